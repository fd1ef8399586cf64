#pragma once
// The summary report (code 100): the headline results of the other report
// types of one sample on a single page, with up to four pass/fail checks.
//
// Record (after the version byte and the settings block of
// CReportTypeBase), version 9, little-endian, every item a 16-bit word
// (nonzero: shown), the pressures 8-byte doubles:
//   output word 0, single-point area, its pressure (from version 8),
//   BET, Langmuir, t-plot micropore and external area, BJH adsorption and
//   desorption area, adsorption total volume and its pressure, desorption
//   total volume and its pressure, t-plot micropore volume, BJH adsorption
//   and desorption volume, average width 4V/A, BJH adsorption and
//   desorption width (from version 2), Freundlich, Temkin, alpha-s (from
//   3), DFT pore size and surface energy (from 4), nanoparticle size (from
//   6), HK volume and width, DR area and volume, DA area and volume, MP
//   area, volume and hydraulic radius (from 2), the four pass/fail records
//   (from 5), the six Dollimore-Heal words (from 7), DFT dual model (9).
// The body after the settings block is 100 bytes plus the four nested
// pass/fail records. Versions 0 and 1 hold the output word alone; the items
// then come from the summary markers the older records of the other types
// left (SummaryMarkers.h).
//
// The type also keeps, unstored, the results of its own calculations: the
// single-point area with the pressure it was taken at, the total pore
// volumes with the pore widths at their pressures, the 4V/A widths and the
// name of the surface area they used.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportType.h"
#include "reports/framework/SummaryRows.h"
#include "reports/listing/SummaryPassFail.h"
#include "reports/mesopore/BexaEditReportType.h"

class CReportListBase;
class CReportOptionsBase;
class CReportParamTable;

class CSummaryReportType : public CReportType {
public:
    static constexpr WORD kDataId = 306;
    static constexpr BYTE kVersion = 9;
    static constexpr UINT kFormId = 11136;
    static constexpr int kPassFailCount = 4;
    // The body after the settings block without the pass/fail records.
    static constexpr DWORD kItemBytes = 100;

    // Item indexes of the single-point access.
    enum EPointItem : int { ITEM_ADS_VOLUME = 0, ITEM_DES_VOLUME = 1, ITEM_SINGLE_POINT_AREA = 2 };

    CSummaryReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CSummaryReportType(const CSummaryReportType& other, CCoordSubset* pOwner);

    // ---- record ----------------------------------------------------------------------------
    void SetDefaults() override;

    // ---- the summary page and the control charts (SummaryRows.h) -----------------------
    // The summary's own results: single-point area, total pore volumes,
    // 4V/A widths.
    std::optional<double> GetChartValue(EKindValue which, GADList& dataSets) override;
    // Its total pore volumes and 4V/A widths, from the BET (else Langmuir)
    // results of the list.
    void PrepareChartValues(GADList& dataSets) override;
    // Every item on, the pressures 0.3, 0.95 and 0.95, each pass/fail record
    // its defaults; output word 0 untouched.
    virtual void SetItemDefaults();
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- the report-type interface ------------------------------------------------------------
    WORD GetCode() const override { return kDataId; }
    UINT GetEditorFormID() const override { return kFormId; }
    CStr GetKey() const override { return CStr(u"SummaryReportType"); }
    CStr GetTitle() const override { return CStr(u"Summary Report"); }
    UINT GetTypeStringID() const override { return 7632; }
    int GetSubReportCount() const override { return m_wOutput != 0 ? 1 : 0; }
    bool HasOptions() const override { return true; }
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    // The settings tables of the report-options printout.
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    // The older report options' reader: the items of the summary markers
    // (the reader cleared them when it began the record, so only this
    // file's selections count).
    void ApplyLegacySelections(CReportListBase& list) override;
    void SetPointPressure(int nWhich, double dValue) override { SetItemPressure(nWhich, dValue); }

    // ---- item selection -----------------------------------------------------------------------
    void SetItemPressure(int nIndex, double dValue);
    double GetItemPressure(int nIndex) const;
    void SetPressureItem(int nIndex, WORD nOn);
    bool IsPressureItemOn(int nIndex) const;
    // Every item word (not output word 0, the pressures or the pass/fail
    // records) := the low byte of nOn.
    void SetAllItems(WORD nOn);
    // Switches on the items of one report type; other codes change nothing.
    void SelectItemsForType(WORD nCode);
    // The items of the legacy table from the summary markers.
    void ApplyLegacyMarkers();
    // The answer of the data-set position test: `selected` holds each list
    // entry's own selection test.
    static bool IsDataSetAllowed(WORD nPosition, const std::vector<bool>& selected, WORD nHead, WORD nTail);

    // The item words in stored order (the doubles excluded), for the
    // selection operations and the editor's bindings.
    std::vector<WORD*> GetItemWords();
    // Whether the item's word is on.
    bool IsItemOn(ESummaryItem item) const;

    // ---- calculations --------------------------------------------------------------------------
    bool CalcSinglePointArea(GAD& dataSet);
    bool CalcSinglePointVolumes(GADList& dataSets, CReportOptionsBase* pOptions);
    bool CalcAveragePoreWidths(GADList& dataSets, CReportOptionsBase* pOptions, CReportType* pBET,
                               CReportType* pLangmuir);
    // The pore width (Å) at a relative pressure from the options' BJH
    // adsorption type; 0 without one.
    static double GetPoreWidthAtPressure(CReportOptionsBase* pOptions, double x, const CStr& adsorptive);
    void NoteAreaSources(CReportType* pBET, CReportType* pLangmuir);
    // 6 / (S ρ) × 10000 Å; 0 when S ρ is 0.
    static double MakeNanoparticleSize(double dArea, double dDensity);
    // The quantity (liquid volume per gram) on a branch at x by smooth
    // interpolation over the points the summary does not exclude; nullopt
    // when x lies outside the points or the quantity is not above 0.
    static std::optional<double> VolumeAtPressure(GAD& dataSet, double x, int nBranch);
    // The sample density (g/cm³) of the first data set's sample; 0 without.
    static double GetSampleDensity(GADList& dataSets);
    // The live table of the isotherm interactive editor.
    void PrintSinglePointTable(CReportParamTable& table, GADList& dataSets);

    double GetSinglePointArea() const { return m_dSinglePointArea; }
    bool IsSinglePointAreaValid() const { return m_bSinglePointArea; }
    // The relative pressure the single-point area is printed at: the
    // setting, or in the automatic mode the pressure of the point the last
    // calculation chose.
    double GetSinglePointPressureShown() const { return m_dSinglePointShown; }
    double GetAdsTotalVolume() const { return m_aVolume[0]; }
    double GetDesTotalVolume() const { return m_aVolume[1]; }
    bool IsVolumeFound(int nBranch) const { return nBranch >= 0 && nBranch < 2 && m_aFound[nBranch] != 0; }
    double GetPoreWidthAtVolume(int nBranch) const { return nBranch == 1 ? m_aWidth[1] : m_aWidth[0]; }
    bool IsAverageWidthValid(int nBranch) const
    {
        return nBranch >= 0 && nBranch < 2 && m_aAverageValid[nBranch] != 0;
    }
    double GetAverageWidth(int nBranch) const { return nBranch == 1 ? m_aAverage[1] : m_aAverage[0]; }
    const CStr& GetAreaSourceName() const { return m_strAreaSource; }
    bool IsBETResultValid() const { return m_bBETValid != 0; }
    bool IsLangmuirResultValid() const { return m_bLangmuirValid != 0; }

    // The value of a pass/fail record's kind (nullopt: not available) and
    // the label its row carries.
    std::optional<double> GetPassFailValue(const CSummaryPassFail& record, GADList& dataSets, CStr& label);

    // ---- settings -------------------------------------------------------------------------------
    WORD m_wOutput = 1;
    WORD m_wSinglePointArea = 1;
    double m_dSinglePointPressure = 0.3;
    WORD m_wBETArea = 1;
    WORD m_wLangmuirArea = 1;
    WORD m_wTPlotMicroporeArea = 1;
    WORD m_wTPlotExternalArea = 1;
    WORD m_wBJHAdsArea = 1;
    WORD m_wBJHDesArea = 1;
    WORD m_wAdsTotalVolume = 1;
    double m_dAdsTotalVolumePressure = 0.95;
    WORD m_wDesTotalVolume = 1;
    double m_dDesTotalVolumePressure = 0.95;
    WORD m_wTPlotMicroporeVolume = 1;
    WORD m_wBJHAdsVolume = 1;
    WORD m_wBJHDesVolume = 1;
    WORD m_wAverageWidth = 1;
    WORD m_wBJHAdsWidth = 1;
    WORD m_wBJHDesWidth = 1;
    WORD m_wFreundlich = 1;
    WORD m_wTemkin = 1;
    WORD m_wAlphaS = 1;
    WORD m_wDFTPoreSize = 1;
    WORD m_wDFTSurfaceEnergy = 1;
    WORD m_wNanoparticleSize = 1;
    WORD m_wHKPoreVolume = 1;
    WORD m_wHKPoreWidth = 1;
    WORD m_wDRArea = 1;
    WORD m_wDRVolume = 1;
    WORD m_wDAArea = 1;
    WORD m_wDAVolume = 1;
    WORD m_wMPArea = 1;
    WORD m_wMPVolume = 1;
    WORD m_wMPHydraulicRadius = 1;
    std::array<CSummaryPassFail, kPassFailCount> m_PassFail;
    WORD m_wDHAdsArea = 1;
    WORD m_wDHDesArea = 1;
    WORD m_wDHAdsVolume = 1;
    WORD m_wDHDesVolume = 1;
    WORD m_wDHAdsWidth = 1;
    WORD m_wDHDesWidth = 1;
    WORD m_wDFTDualModel = 1;

private:
    void ClearResults();
    CReportDataItemBase* PrintPage(CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                   CReportDataItemBase* pAfter);

    BYTE m_bSinglePointArea = 0;
    double m_dSinglePointArea = 0.0;
    double m_dSinglePointShown = 0.0;
    std::array<BYTE, 2> m_aFound{};
    std::array<double, 2> m_aVolume{};
    std::array<double, 2> m_aWidth{};
    std::array<BYTE, 2> m_aAverageValid{};
    std::array<double, 2> m_aAverage{};
    CStr m_strAreaSource;
    BYTE m_bBETValid = 0;
    BYTE m_bLangmuirValid = 0;
};

class CSummaryReport : public CSummaryReportType, public CBexaEditReportType {
public:
    // Offsets in the report block (at 8286) of an older ".VQT" record.
    static constexpr std::size_t kVqtBlock = 8286;
    static constexpr std::size_t kVqtBET = 10;
    static constexpr std::size_t kVqtLangmuir = 11;
    static constexpr std::size_t kVqtTPlot = 13;
    static constexpr std::size_t kVqtBJH = 63;
    static constexpr std::size_t kVqtBJHBranches = 86;

    CSummaryReport(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CSummaryReport(const CSummaryReport& other, CCoordSubset* pOwner);

    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    CEditReportType* GetEditReportType() override { return this; }
    // Opens the editor that the editors' library registers; false without.
    bool Edit(void* pParentWindow) override;
    void ImportOldSettings1(CStr& notes, const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings2(const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings3(CStr& notes, const BYTE* pRecord, std::size_t nSize, int nArgument) override;

private:
    // The Freundlich to nanoparticle words and the HK to MP words := 0.
    void ClearImportedGroups();
};
