#pragma once
// The Freundlich report (type code 113, settings part 324): log10 of the
// quantity adsorbed against log10 of the absolute pressure is fitted with a
// straight line, q = K·p^(1/n): the slope is 1/n, the intercept gives K
// (the quantity in the active unit at one active pressure unit, optionally
// divided by an entered monolayer capacity).
//
//   CFreundlichReportTypeBase  settings, their block and calculation state
//   CFreundlichReportType      + CReportType: record, pass, printing
//   CFreundlich                + CBexaEditReportType: clone, editor, older records
//
// Record, version 3 (after the version byte, little-endian):
//   the settings block of CReportTypeBase
//   Freundlich block, version 3 (117 bytes with the default plot options):
//     u8 block version, i16 capacity flag, f64 monolayer capacity,
//     i16 table flag, i16 Freundlich plot flag, CPlotData Freundlich plot
//     options, i16 isotherm plot flag, CPlotData isotherm plot options
//     (version 2 on), 3 x i16 further flags (version 3 on)
//   CPressureRange record (records of versions 1 and 2: two f64, absolute
//   mmHg)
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

// log10 of an absolute pressure in mmHg (GasLogPressure_T: factor 1, offset
// log10 of the active pressure unit's factor); -5 to 3, default 0; display
// width 7 with 5 decimals, edit width 7 with 5 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DLogPressureAbs, double);

class CFreundlichReportTypeBase : public CLineFitIsotherm {
public:
    static constexpr BYTE kBlockVersion = 3;
    static constexpr UINT IDS_FIT_FAILED = 9150;

    CFreundlichReportTypeBase();
    CFreundlichReportTypeBase(const CFreundlichReportTypeBase& other);
    CFreundlichReportTypeBase& operator=(const CFreundlichReportTypeBase&) = delete;
    virtual ~CFreundlichReportTypeBase();

    virtual CStr GetKey() const { return CStr(u"FreundlichReportTypeBase"); }
    DWORD GetBlockSize() const override;
    void SetBlockDefaults() override;
    WORD ReadBlock(std::istream& is) override;
    WORD WriteBlock(std::ostream& os) override;
    bool HasModelPlot() const override { return m_wFreundlichPlot != 0; }
    const CPlotData& GetModelPlot() const override { return m_freundlichPlot; }

    // The fit of the transformed table (CalculateDataSet, failing with
    // string 9150).
    bool FitFreundlich();

    // n, its error, K and its error of the data set last calculated.
    double GetExponent() const { return m_dExponent; }
    double GetExponentError() const { return m_dExponentError; }
    double GetConstantValue() const { return m_dConstant; }
    double GetConstantError() const { return m_dConstantError; }
    // ---- settings ----------------------------------------------------------------------
    short m_wFreundlichPlot = 1;
    CPlotData m_freundlichPlot;
    BYTE m_bBlockVersion = kBlockVersion;

protected:
    bool FitDataSet(const GAD& dataSet) override;
    void ClearResults() override;
    void SetFreundlichPlotDefaults();

    double m_dExponent = 0.0;
    double m_dExponentError = 0.0;
    double m_dConstant = 0.0;
    double m_dConstantError = 0.0;
};

class CFreundlichReportType : public CFreundlichReportTypeBase, public CLineFitReportType {
public:
    static constexpr WORD kDataId = 324;
    static constexpr BYTE kVersion = 3;

    CFreundlichReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                          const SReportKindInfo& kind);
    CFreundlichReportType(const CFreundlichReportType& other, CCoordSubset* pOwner);
    ~CFreundlichReportType() override;

    // ---- the summary page and the control charts (SummaryRows.h) -----------------------
    void AddSummaryRows(CSummaryRows& rows) override;

    BYTE GetCurrentVersion() const override { return kVersion; }

    WORD GetCode() const override { return kDataId; }
    UINT GetEditorFormID() const override { return 11146; }
    CStr GetKey() const override { return CStr(u"FreundlichReportType"); }
    CStr GetTitle() const override { return CStr(u"Freundlich Reports"); }
    CReportDataItemBase* PrintTable(CReportTypeData& page, CReportModel& model,
                                    CReportDataItemBase* pAfter) override;
    // The checks of data set 0: n below 1, K below 0.
    static bool CheckExponent(double dN) { return dN < 1.0; }
    static bool CheckConstant(double dK) { return dK < 0.0; }

protected:
    const SLineFitPrint& GetPrintText() const override;
    std::array<SLineFitCheck, 2> GetChecks() const override;
};

class CFreundlich : public CFreundlichReportType, public CBexaEditReportType {
public:
    CFreundlich(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CFreundlich(const CFreundlich& other, CCoordSubset* pOwner);
    ~CFreundlich() override;

    CEditReportType* GetEditReportType() override { return this; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    bool Edit(void* pParentWindow) override;
    void ImportOldSettings1(CStr& notes, const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings2(const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings3(CStr& notes, const BYTE* pRecord, std::size_t nSize, int nArgument) override;

private:
    void ImportOld();
};


std::unique_ptr<CReportTypeBase> CreateFreundlichReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                            LONG openMode, const SReportKindInfo& kind);
