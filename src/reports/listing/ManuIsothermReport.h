#pragma once
// The manufacturing isotherm (type code 111, settings part 322; offered in
// the service mode, option key 6): an isotherm measured on an empty or
// reference tube drawn against the acceptance limits of the instrument
// family, in up to four graphs, so that a technician sees whether the
// instrument passes.
//
//   graph 0  quantity per gram against relative pressure, the desorption
//            branch folded back beyond 1 (x = 2.000001 - p/p0)
//   graph 1  apparent volume (quantity x 760 / absolute pressure) against
//            relative pressure, limits relative to the calibration volume
//   graph 2  no limits
//   graph 3  low relative pressures, up to 0.35
//
// Record, version 1 (after the version byte and the settings block,
// little-endian): 4 x u16 graph selection (graph k printed when its word
// is 1), u16 overlay option (nonzero: every data set is drawn), f64
// calibration volume in cm³.
#include <array>
#include <memory>
#include <vector>

#include "platform/Types.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportType.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "reports/framework/ManuIsothermSets.h"

class CIdFlagMap;

// The instrument families with their own limit tables.
enum class EManuLimitFamily { A, B, C, D };

// The family of a file: capability 1037 or a program text holding
// "Talvis": A; capability 1024: B; capability 1033 or "Corvale": C; else D.
EManuLimitFamily ChooseManuLimitFamily(const CIdFlagMap& capabilities, const CStr& programText);

class CManuIsothermReport : public CReportType {
public:
    static constexpr WORD kDataId = 322;
    static constexpr BYTE kVersion = 1;
    static constexpr int kGraphCount = 4;
    static constexpr int kDataSetCount = 26;
    static constexpr int kPathChars = 54;
    static constexpr DWORD kFieldBytes = 18;
    static constexpr double kDefaultVolume = 400.0;
    // The graph-1 limits are drawn this far (cm³) outside the tolerance.
    static constexpr double kVolumeMargin = 0.05;
    static constexpr double kFoldOffset = 2.000001;
    static constexpr LONG kCapabilityTalvis = 1037;
    static constexpr LONG kCapabilityB = 1024;
    static constexpr LONG kCapabilityCorvale = 1033;
    // Colours, red in the low byte.
    static constexpr DWORD kTeal = 0x00808000;
    static constexpr DWORD kBlue = 0x00FF0000;
    static constexpr DWORD kRed = 0x000000FF;
    // The curve colours of several data sets, by data-set index mod 16.
    static const std::array<DWORD, 16> kPalette;

    CManuIsothermReport(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                        const SReportKindInfo& kind);
    CManuIsothermReport(const CManuIsothermReport& other, CCoordSubset* pOwner);
    ~CManuIsothermReport() override;

    // ---- record ------------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- report type -------------------------------------------------------------------------
    WORD GetCode() const override { return kDataId; }
    UINT GetEditorFormID() const override { return 11063; }
    CStr GetKey() const override { return CStr(u"ManuIsotherm"); }
    CStr GetTitle() const override { return CStr(u"Manufacturing Isotherm"); }
    // (1 with the error page) + the graphs selected.
    int GetSubReportCount() const override;
    CStr GetSubReportTitle(int nIndex) const override;
    bool WantsAllDataSets() const override { return true; }
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;

    // ---- the pieces --------------------------------------------------------------------------
    // Empties the four limit sets and fills them with the family's tables.
    void SetupLimits(EManuLimitFamily family);
    // The family of the first data set's sample and of this type's file.
    EManuLimitFamily FamilyOf(const GAD& dataSet) const;
    // Limit set k (0 to 3), or null.
    SManuIsothermLimitSet* GetGraphLimits(int k);
    const SManuIsothermLimitSet* GetGraphLimits(int k) const;
    WORD* GetGraphSelection(int k);
    // The limit set of sub-report n; -1 for the error page.
    int GetSubReportGraph(int nIndex) const;
    const SManuIsothermPointSet* GetPointSet(int i) const;
    bool HasErrorPage() const { return m_wErrorPage != 0; }
    WORD GetNoDataFlag(int i) const;

    // y of a limit point in stored units: a scaled set's y times the
    // calibration volume, on graph 1 then moved outward by kVolumeMargin.
    double LimitY(int nGraph, double y) const;
    // The points (stored units) of data set i's adsorption (or desorption)
    // curve on graph k: adsorption rows 0 to n - 1; desorption, when there
    // are more rows than n, rows n - 1 (0 when n is 0) to the last at
    // x = 2.000001 - p/p0. y per gram, or per atmosphere on a scaled set.
    std::vector<CZVPoint> DataCurve(int nGraph, int i, bool bAdsorption) const;
    // The data sets drawn: all with the overlay option on, else the first.
    int DrawnCount(int nDataSets) const;

    std::array<WORD, kGraphCount> m_aGraphs{};
    WORD m_wOverlays = 1;
    double m_dVolume = kDefaultVolume;

protected:
    CReportDataItemBase* PrintGraph(int k, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                    CReportDataItemBase* pAfter);

    std::vector<SManuIsothermLimitSet> m_limits;
    WORD m_wErrorPage = 0;
    std::array<WORD, kDataSetCount> m_aNoData{};
    std::array<std::unique_ptr<SManuIsothermPointSet>, kDataSetCount> m_aPoints;
};

class CManuIsotherm : public CManuIsothermReport, public CBexaEditReportType {
public:
    CManuIsotherm(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CManuIsotherm(const CManuIsotherm& other, CCoordSubset* pOwner);
    ~CManuIsotherm() override;

    CEditReportType* GetEditReportType() override { return this; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    // Opens the editor that the editors' library registers; false without one.
    bool Edit(void* pParentWindow) override;
};
