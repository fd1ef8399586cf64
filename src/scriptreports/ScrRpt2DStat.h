#pragma once
// The two-variable statistics item of a data report: a straight line fitted
// through (x, y) points of the recorded data, x being the record time, the
// time since the first record or a channel and y a channel, optionally
// only over an x range, and up to fifteen statistics of the points and the
// line, each a row with its own switch, label, decimals and two limit sets.
//
// Stored record, version 10 (after the version byte; little-endian): the
// show-if record; the channel choice record; 15 x u16 shown flags; the
// title (CStr); set 1: 15 x u16 low on, 15 x u16 high on, 15 x f64 low,
// 15 x f64 high; set 2 likewise; 15 x (decimals CStr, label CStr); 15 x CStr
// each of the below-1, above-1, below-2 and above-2 texts.
// Older versions: 9 the legacy condition number instead of the show-if
// record; 7 the choice without version byte and display units, which follow
// the set-1 high limits; 1 to 6 the x kind (1 to 5: a time flag, nonzero
// for x kind 0 and zero for 2), x and y channel, range filter, low and high,
// the shown flags (11 in version 1, 14 in 2), the title as 64 narrow
// characters, from 4 limit set 1, and from 5 the display units, limit set 2,
// decimals as 15 x 2 and labels as 15 x 16 narrow characters and the 60
// verdict texts.
#include <memory>
#include <utility>

#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrStatCalc.h"
#include "scriptreports/ScrStatChoice.h"
#include "scripts/ScrShowIf.h"

class CReportParamTable;

class CScrRpt2DStat : public CScrRptItem, public C2DCommonDataInterface, public CScrShowIfBase {
public:
    explicit CScrRpt2DStat(int nInstrumentKind);
    CScrRpt2DStat(const CScrRpt2DStat& other) = default;
    ~CScrRpt2DStat() override;

    int GetInstrumentKind() const { return m_nKind; }
    CStr GetTitle() const override { return m_Title; }
    void SetTitle(const CStr& title) { m_Title = title; }
    CStr* GetTitleValue() { return &m_Title; }
    short GetItemKind() const override { return KIND_2D_STAT; }
    CScr2DComboBoxData& GetChoice() { return m_Choice; }
    const CScr2DComboBoxData& GetChoice() const { return m_Choice; }
    CScrStatRows& GetRows() { return m_Rows; }
    const CScrStatRows& GetRows() const { return m_Rows; }

    double* GetRangeHigh() override { return &m_Choice.m_dRangeHigh; }
    double* GetRangeLow() override { return &m_Choice.m_dRangeLow; }
    short GetXKind() override { return m_Choice.m_nXKind; }
    short* GetXChannel() override { return &m_Choice.m_nXChannel; }
    short* GetYChannel() override { return &m_Choice.m_nYChannel; }
    WORD* GetRangeFilter() override { return &m_Choice.m_wRangeFilter; }

    bool Edit(CWnd* pParent, const CScrRecordSet* pRecordSet, void* pUnused) override;
    CWnd* CreateView(CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                     CSampleLog* pLog) override;
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                    const CScrRecordSet* pRecordSet, CScrCollTableData* pTable, CSampleLog* pLog,
                                    bool bSuppress, const CStr& reportTitle) override;
    CReportDataItemBase* AddSettings(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter) override;
    bool IsShown(const CScrConditionOutcomes* pOutcomes) const override { return CScrShowIfBase::IsShown(pOutcomes); }

    std::unique_ptr<CReportParamTable> MakeResultsTable(CReportTypeData* pPage, CReportDataItemBase* pAfter,
                                                        CReportModel& model) const;
    CReportDataItemBase* FillResults(CReportTypeData* pPage, CReportParamTable& table, CReportDataItemBase* pAfter,
                                     CReportModel& model, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                                     bool bSuppress, const CStr& reportTitle) const;
    CStr FormatValue(double value, WORD nStatistic) const;
    CStr GetUnitText(WORD nStatistic) const;
    std::pair<CStr, CStr> MakeResultTexts(WORD nStatistic, double value, bool bSuppress) const;
    CStr DescribeLimits(WORD nStatistic, int nSet) const;
    CStr GetRowLabel(WORD nStatistic) const;
    // Time, elapsed time or the x channel's name.
    CStr GetXName() const;

    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 10; }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    bool ReadOlder(std::istream& is, BYTE version);

    int m_nKind;
    CStr m_Title;
    mutable CScr2DComboBoxData m_Choice;
    CScrStatRows m_Rows{kScr2DStatCount};
};
