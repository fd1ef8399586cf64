#pragma once
// The one-variable statistics item of a data report: up to seven
// statistics of one recorded channel (mean, standard deviation, coefficient
// of variation, minimum, maximum, elapsed time, largest change within a
// window), each a row with its own switch, label, decimals and two limit
// sets whose verdicts state pass or fail.
//
// Stored record, version 8 (after the version byte; little-endian): the
// show-if record; the channel choice record; 7 x u16 shown flags; the title
// (CStr); set 1: 7 x u16 low on, 7 x u16 high on, 7 x f64 low, 7 x f64 high;
// set 2 likewise; 7 x (decimals CStr, label CStr); 7 x CStr each of the
// below-1, above-1, below-2 and above-2 texts.
// Older versions: 7 the legacy condition number instead of the show-if
// record; 5 the channel id alone for the choice, the window minutes after
// the title and the display-unit index after the set-1 high limits; 1 to 4
// the channel id, the shown flags (5 in version 1), the title as 64 narrow
// characters, from 2 the window minutes, from 3 limit set 1, and in 4 the
// display-unit index, limit set 2, decimals as 7 x 2 and labels as 7 x 16
// narrow characters and the 28 verdict texts.
#include <memory>
#include <utility>

#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrStatCalc.h"
#include "scriptreports/ScrStatChoice.h"
#include "scripts/ScrShowIf.h"

class CReportParamTable;

class CScrRpt1DStat : public CScrRptItem, public CScrShowIfBase {
public:
    explicit CScrRpt1DStat(int nInstrumentKind);
    CScrRpt1DStat(const CScrRpt1DStat& other) = default;
    ~CScrRpt1DStat() override;

    int GetInstrumentKind() const { return m_nKind; }
    CStr GetTitle() const override { return m_Title; }
    void SetTitle(const CStr& title) { m_Title = title; }
    CStr* GetTitleValue() { return &m_Title; }
    short GetItemKind() const override { return KIND_1D_STAT; }
    CScr1DComboBoxData& GetChoice() { return m_Choice; }
    const CScr1DComboBoxData& GetChoice() const { return m_Choice; }
    CScrStatRows& GetRows() { return m_Rows; }
    const CScrStatRows& GetRows() const { return m_Rows; }

    bool Edit(CWnd* pParent, const CScrRecordSet* pRecordSet, void* pUnused) override;
    CWnd* CreateView(CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                     CSampleLog* pLog) override;
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                    const CScrRecordSet* pRecordSet, CScrCollTableData* pTable, CSampleLog* pLog,
                                    bool bSuppress, const CStr& reportTitle) override;
    CReportDataItemBase* AddSettings(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter) override;
    bool IsShown(const CScrConditionOutcomes* pOutcomes) const override { return CScrShowIfBase::IsShown(pOutcomes); }

    // The table the result rows go into (title, 75 to 775, labels 0.33).
    std::unique_ptr<CReportParamTable> MakeResultsTable(CReportTypeData* pPage, CReportDataItemBase* pAfter,
                                                        CReportModel& model) const;
    // Rebuilds the rows from every record; the last item appended.
    CReportDataItemBase* FillResults(CReportTypeData* pPage, CReportParamTable& table, CReportDataItemBase* pAfter,
                                     CReportModel& model, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                                     bool bSuppress, const CStr& reportTitle) const;
    CStr FormatValue(double value, WORD nStatistic) const;
    CStr GetUnitText(WORD nStatistic) const;
    std::pair<CStr, CStr> MakeResultTexts(WORD nStatistic, double value, bool bSuppress) const;
    // A limit set's description for the settings (set 1 or 2).
    CStr DescribeLimits(WORD nStatistic, int nSet) const;
    // The row's label, or its default label.
    CStr GetRowLabel(WORD nStatistic) const;
    CStr GetDefaultLabel(WORD nStatistic) const;

    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 8; }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    bool ReadOlder(std::istream& is, BYTE version);

    int m_nKind;
    CStr m_Title;
    CScrStatRows m_Rows{kScr1DStatCount};
    CScr1DComboBoxData m_Choice;
};
