#pragma once
// A variable of a summary report: one named number computed from the
// records of one record set, either a one-variable statistic of a channel
// or a two-variable statistic of an x/y pair. Sub-report formulas use it by
// name.
//
// Stored record, version 1 (after the version byte; little-endian): the
// record-set name, name and label (CStr records); i16 decimals; u16 show
// flag; the one-variable choice record (7 bytes); the two-variable choice
// record (29 bytes); i32 statistic kind; i32 copy number; u16 one-variable
// statistic; u16 two-variable statistic.
#include <cstdint>
#include <memory>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "scriptreports/ScrStatChoice.h"

class CScrRecordDataRegistry;
class CScrRptSummary;
class CSymExpressionContextScrFormula;
class CWnd;

class CScrRptSummaryVar : public CDataContainer, public C2DCommonDataInterface {
public:
    enum EStat : std::int32_t { STAT_1D = 0, STAT_2D = 1 };
    static constexpr UINT IDS_ELAPSED_UNIT = 3672;

    CScrRptSummaryVar(int nInstrumentKind, CScrRptSummary* pOwner);
    // The stored fields and the copy number; kind and owner of the source.
    CScrRptSummaryVar(const CScrRptSummaryVar& other);
    ~CScrRptSummaryVar() override;

    int GetInstrumentKind() const { return m_nKind; }
    CScrRptSummary* GetOwner() const { return m_pOwner; }
    CStr GetName() const { return m_Name; }
    CStr GetLabel() const { return m_Label; }
    CStr GetRecordSetName() const { return m_SetName; }
    short GetDecimals() const { return m_nDecimals; }
    bool IsShownInReport() const { return m_wShow != 0; }
    std::int32_t GetCopyNumber() const { return m_nCopy; }
    EStat GetStatKind() const { return m_eStat; }
    WORD GetStat1D() const { return m_nStat1D; }
    virtual WORD* GetStat2D() { return &m_nStat2D; }
    WORD GetStat2DValue() const { return m_nStat2D; }

    void SetName(const CStr& name) { m_Name = name; }
    void SetLabel(const CStr& label) { m_Label = label; }
    void SetRecordSetName(const CStr& name) { m_SetName = name; }
    void SetDecimals(short n) { m_nDecimals = n; }
    void SetShownInReport(bool bShown) { m_wShow = bShown ? 1 : 0; }
    void SetStatKind(EStat kind) { m_eStat = kind; }
    void SetStat1D(WORD n) { m_nStat1D = n; }
    void SetStat2D(WORD n) { m_nStat2D = n; }

    // The fields as the dialog binds them.
    CStr* GetNameValue() { return &m_Name; }
    CStr* GetLabelValue() { return &m_Label; }
    short* GetDecimalsValue() { return &m_nDecimals; }
    WORD* GetShowValue() { return &m_wShow; }
    std::int32_t* GetStatKindValue() { return reinterpret_cast<std::int32_t*>(&m_eStat); }
    CScr1DComboBoxData& GetChoice1D() { return m_Choice1D; }
    const CScr1DComboBoxData& GetChoice1D() const { return m_Choice1D; }
    CScr2DComboBoxData& GetChoice2D() { return m_Choice2D; }
    const CScr2DComboBoxData& GetChoice2D() const { return m_Choice2D; }

    // Raises this variable's copy number and returns a copy named and
    // labelled "<text>-Copy<n>" with copy number 0.
    std::unique_ptr<CScrRptSummaryVar> Copy();
    // The dialog on a snapshot; true when confirmed.
    bool Edit(CWnd* pParent, CScrRecordDataRegistry* pRegistry);
    // The unit of the channel (kind 0), "y unit/x unit" (kind 1; the x unit
    // of time is minutes), empty for any other kind.
    CStr GetUnitText() const;
    // The value over the context's registry and recorded data; lists the
    // variable and records data errors in the context.
    double Evaluate(CSymExpressionContextScrFormula& context) const;

    // ---- C2DCommonDataInterface ----------------------------------------------------------
    double* GetRangeHigh() override { return &m_Choice2D.m_dRangeHigh; }
    double* GetRangeLow() override { return &m_Choice2D.m_dRangeLow; }
    short GetXKind() override { return m_Choice2D.m_nXKind; }
    short* GetXChannel() override { return &m_Choice2D.m_nXChannel; }
    short* GetYChannel() override { return &m_Choice2D.m_nYChannel; }
    WORD* GetRangeFilter() override { return &m_Choice2D.m_wRangeFilter; }

    // ---- record ----------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    int m_nKind;
    CScrRptSummary* m_pOwner;
    std::int32_t m_nCopy = 0;
    CStr m_SetName;
    CStr m_Name;
    CStr m_Label;
    short m_nDecimals = 9;
    WORD m_wShow = 0;
    CScr1DComboBoxData m_Choice1D;
    CScr2DComboBoxData m_Choice2D;
    EStat m_eStat = STAT_1D;
    WORD m_nStat1D = 0;
    WORD m_nStat2D = 0;
};

