#pragma once
// The histogram item of a data report: how often the recorded values of up
// to six channels fall into equal bins of a fixed range, linear or
// logarithmic, drawn as bars against a "Counts" axis. It counts every
// record of its record table (no record window). Values that are not
// finite fall into no bin and no counter.
//
// Stored record, version 4 (after the version byte; little-endian): the
// show-if conditions record; 6 x i16 channels; the title (CStr record);
// 6 x u16 enabled; u16 linear scale; f64 minimum; f64 maximum; u16 bins.
// Version 3 keeps an i32 condition number in place of the conditions,
// older ones none; version 1 keeps the title as 64 narrow characters.
#include <cstdint>

#include "scriptreports/ScrRecordWindow.h"
#include "scriptreports/ScrRptItem.h"
#include "scripts/ScrShowIf.h"

class CReportGraphData;
class HistogramScale;

class CScrRptHistogram : public CScrRptItem, public CScrShowIfBase {
public:
    static constexpr int kHistograms = 6;
    static constexpr UINT IDS_DEFAULT_TITLE = 4507;
    static constexpr UINT IDS_SETTINGS_HEADING = 4506;
    static constexpr std::size_t kNarrowTitle = 64;
    // The lower end of a logarithmic range whose end is not above 0.
    static constexpr double kLogFloor = 1e-30;

    explicit CScrRptHistogram(int nInstrumentKind);
    CScrRptHistogram(const CScrRptHistogram& other) = default;
    ~CScrRptHistogram() override;

    // ---- item ------------------------------------------------------------------------------------------
    CStr GetTitle() const override { return m_Title; }
    short GetItemKind() const override { return KIND_HISTOGRAM; }
    bool Edit(CWnd* pParent, const CScrRecordSet* pRecordSet, void* pUnused) override;
    CWnd* CreateView(CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                     CSampleLog* pLog) override;
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                    const CScrRecordSet* pRecordSet, CScrCollTableData* pTable, CSampleLog* pLog,
                                    bool bSuppress, const CStr& reportTitle) override;
    CReportDataItemBase* AddSettings(CReportTypeData& page, CReportModel& model,
                                     CReportDataItemBase* pAfter) override;
    bool IsShown(const CScrConditionOutcomes* pOutcomes) const override { return CScrShowIfBase::IsShown(pOutcomes); }

    // ---- calculation -------------------------------------------------------------------------------
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                    const CScrRecordSet* pRecordSet, CScrRecordReader* pReader, bool bSuppress);
    void SetUpAxesAndCurves(CReportGraphData& graph, CReportModel& model, const CScrRecordSet* pRecordSet) const;
    void SetUpCurves(CReportGraphData& graph, CReportModel& model) const;
    // Counts every record into the enabled histograms' curves; empty curves
    // over no records or when a channel is not recorded.
    void FillBins(CReportGraphData& graph, const CScrRecordSet* pRecordSet, CScrRecordReader* pReader) const;
    // The accumulator of the stored range and bins.
    void InitScale(HistogramScale& scale) const;

    // ---- fields -----------------------------------------------------------------------------------------
    int GetInstrumentKind() const { return m_nInstrumentKind; }
    void SetTitle(const CStr& title) { m_Title = title; }
    CStr* GetTitleValue() { return &m_Title; }
    short m_Channels[kHistograms];
    WORD m_Enabled[kHistograms];
    WORD m_wLinear = 1;
    double m_dMinimum = 0.0;
    double m_dMaximum = 1.0;
    WORD m_wBins = 128;

    // ---- record ----------------------------------------------------------------------------------------
    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 4; }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    int m_nInstrumentKind;
    CStr m_Title;
};
