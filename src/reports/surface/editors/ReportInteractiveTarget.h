#pragma once
// CReportTypeTarget: what an interactive range editor needs of a report
// type and of the data sets it shows (CInteractiveTarget), filled from the
// report type, its sample's report options and the data sets: the report's
// pressure range, the first data set's point exclusions, the overlay
// switches, the interactive mode and the isotherm drawn into the range
// window.
#include "reportui/graph/InteractiveReport.h"

class CReportOptionsBase;
class CReportType;
class GADList;

class CReportTypeTarget : public CInteractiveTarget {
public:
    // The data sets stay the caller's.
    CReportTypeTarget(CReportType& type, GADList& dataSets) : m_type(type), m_dataSets(dataSets) {}

    WORD GetReportCode() const override;
    std::size_t GetDataSetCount() const override;
    void GetPressureRange(double& dLow, double& dHigh) const override;
    void SetPressureRange(double dLow, double dHigh, bool bRelative) override;
    void GetPointFlags(bool bAdsorption, std::vector<std::uint16_t>& flags) const override;
    void SetPointFlags(bool bAdsorption, const std::vector<std::uint16_t>& flags) override;
    double ToDisplayPressure(double dStored) const override;
    double FromDisplayPressure(double dShown) const override;
    bool GetShowOverlays() const override;
    void SetShowOverlays(bool bOn) override;
    bool GetShowImportedData() const override;
    void SetShowImportedData(bool bOn) override;
    void SetInteractiveMode(bool bOn) override;
    // Whether the sample's report options select the type; a set selects
    // or deselects its code there.
    bool IsReportSelected() const override;
    void SetReportSelected(bool bSelected) override;
    // Whether the sample's report options name an overlay file.
    bool HasOverlayFiles() const override;
    // The report options' overlay-file chooser.
    bool SelectOverlayFiles() override;
    // The report options' imported pore-size distributions and their paste
    // from the clipboard.
    std::size_t GetImportedCount() const override;
    bool PasteImportedData() override;
    // The report type's isotherm pane (CReportType::BuildIsothermPane): both
    // branches of the sample and, with bOverlays, of every overlay, the
    // branch the range is picked on first, x as relative or absolute
    // pressure in the user's unit; a second call refills the curves.
    void DrawIsotherm(CReportModel& model, CReportGraphData& graph, bool bAdsorption, bool bRelative,
                      bool bOverlays) override;

private:
    CReportOptionsBase* GetOptions() const;

    CReportType& m_type;
    GADList& m_dataSets;
};
