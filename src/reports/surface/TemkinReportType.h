#pragma once
// The Temkin report (type code 114, settings part 325): the quantity
// adsorbed against ln p of the absolute pressure is fitted with a straight
// line; its slope and the analysis temperature give a heat-of-adsorption
// result R·T/slope (optionally times an entered monolayer capacity and
// divided by an entered heat of adsorption), its intercept a binding
// constant, each with its propagated error.
//
//   CTemkinReportTypeBase  settings, their block and the calculation state
//   CTemkinReportType      + CReportType: record, calculation pass, printing
//   CTemkin                + CBexaEditReportType: clone, editor, older records
//
// Record, version 2 (after the version byte, little-endian):
//   the settings block of CReportTypeBase
//   Temkin block, version 3 (127 bytes with the default plot options):
//     u8 block version, i16 capacity flag, f64 monolayer capacity,
//     i16 heat flag, f64 heat of adsorption, i16 table flag,
//     i16 Temkin plot flag, CPlotData Temkin plot options,
//     i16 isotherm plot flag, CPlotData isotherm plot options (version 2 on),
//     3 x i16 further flags (version 3 on)
//   CPressureRange record (a version-1 record: two f64, absolute mmHg)
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "core/FormattedNumeric.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportType.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "reports/model/LineFit.h"
#include "reports/model/PlotData.h"
#include "reports/model/ZVPoint.h"
#include "reports/surface/LineFitIsotherm.h"
#include "reports/surface/LineFitReportType.h"
#include "reports/surface/TemkinFitPass.h"

class CReportErrorList;

// ln of an absolute pressure in mmHg (GasLnPressure_T: factor 1, offset ln
// of the active pressure unit's factor); -12 to 7, default 0; display
// width 8 with 5 decimals, edit 5 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DLnPressureAbs, double);

// The options of the Temkin plot.
class CTemkinPlotOptions : public CPlotData {};

class CTemkinReportTypeBase : public CLineFitIsotherm {
public:
    static constexpr double kGasConstant = 0.00831441; // kJ/(mol K)
    static constexpr BYTE kBlockVersion = 3;
    // Literal text of a failed fit.
    static constexpr UINT IDS_FIT_FAILED = 9203;

    CTemkinReportTypeBase();
    CTemkinReportTypeBase(const CTemkinReportTypeBase& other);
    CTemkinReportTypeBase& operator=(const CTemkinReportTypeBase&) = delete;
    virtual ~CTemkinReportTypeBase();

    // Stored size of the settings block.
    DWORD GetBlockSize() const override;
    void SetBlockDefaults() override;
    WORD ReadBlock(std::istream& is) override;
    WORD WriteBlock(std::ostream& os) override;
    bool HasModelPlot() const override { return m_wTemkinPlot != 0; }
    const CPlotData& GetModelPlot() const override { return m_temkinPlot; }

    // The fit of the transformed table at temperature T (CalculateDataSet
    // at the data set's analysis temperature, failing with string 9203).
    bool FitTemkin(double dTemperature);

    double GetHeatOfAdsorption() const { return m_dHeat; }
    double GetHeatOfAdsorptionError() const { return m_dHeatError; }
    double GetBindingConstant() const { return m_dBinding; }
    double GetBindingConstantError() const { return m_dBindingError; }
    // ---- settings ----------------------------------------------------------------------
    short m_wHeat = 0;
    double m_dHeatOfAdsorption = 1.0;
    short m_wTemkinPlot = 1;
    CTemkinPlotOptions m_temkinPlot;
    BYTE m_bBlockVersion = kBlockVersion;

protected:
    bool FitDataSet(const GAD& dataSet) override;
    void ClearResults() override;

    double m_dHeat = 0.0;
    double m_dHeatError = 0.0;
    double m_dBinding = 0.0;
    double m_dBindingError = 0.0;
};

class CTemkinReportType : public CTemkinReportTypeBase, public CLineFitReportType {
public:
    static constexpr WORD kDataId = 325;
    static constexpr BYTE kVersion = 2;

    CTemkinReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CTemkinReportType(const CTemkinReportType& other, CCoordSubset* pOwner);
    ~CTemkinReportType() override;

    // ---- the summary page and the control charts (SummaryRows.h) -----------------------
    void AddSummaryRows(CSummaryRows& rows) override;

    // ---- record ------------------------------------------------------------------------------
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- report type -------------------------------------------------------------------------
    WORD GetCode() const override { return kDataId; }
    UINT GetEditorFormID() const override { return 11148; }
    CStr GetKey() const override { return CStr(u"TemkinReportType"); }
    CStr GetTitle() const override { return CStr(u"Temkin Reports"); }
    CReportDataItemBase* PrintTable(CReportTypeData& page, CReportModel& model,
                                    CReportDataItemBase* pAfter) override;
    // The checks of data set 0: K below 1, H below 0.
    static bool CheckBindingConstant(double dK) { return dK < 1.0; }
    static bool CheckHeatOfAdsorption(double dH) { return dH < 0.0; }

protected:
    const SLineFitPrint& GetPrintText() const override;
    std::array<SLineFitCheck, 2> GetChecks() const override;
    // The heat-of-adsorption rows.
    void AddSettingRows(CReportParamTable& table) const override;
};

class CTemkin : public CTemkinReportType, public CBexaEditReportType {
public:
    CTemkin(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CTemkin(const CTemkin& other, CCoordSubset* pOwner);
    ~CTemkin() override;

    CEditReportType* GetEditReportType() override { return this; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    bool Edit(void* pParentWindow) override;
    void ImportOldSettings1(CStr& notes, const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings2(const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings3(CStr& notes, const BYTE* pRecord, std::size_t nSize, int nArgument) override;

private:
    void ImportOld();
};


std::unique_ptr<CReportTypeBase> CreateTemkinReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                        LONG openMode, const SReportKindInfo& kind);
