/*
 * Builds the summary page as a chain of tables and blocks, each linked after the item before it.
 * At most one table is open at a time; m_pLast holds the item that the next one follows. Tables
 * open lazily with their first row, so a section to which nobody adds anything leaves no trace on
 * the page. Whatever hands out the page or its last item closes the open table first, which keeps
 * the chain in order.
 */
#include "reports/framework/SummaryRows.h"

#include "core/BaseUnits.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportType.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"

CSummaryRows::CSummaryRows(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                           CReportDataItemBase* pAfter, ItemTest isOn)
    : m_Page(page), m_Model(model), m_DataSets(dataSets), m_pLast(pAfter), m_IsOn(std::move(isOn))
{
}

CSummaryRows::~CSummaryRows() = default;

void CSummaryRows::BeginSection(ESummarySection section, UINT nTitle)
{
    // The old table is closed before the title changes, so the next Table call cannot add to the
    // previous section.
    CloseTable();
    m_eSection = section;
    m_nSectionTitle = nTitle;
}

void CSummaryRows::EndSection() { CloseTable(); }

void CSummaryRows::CloseTable()
{
    if (m_pTable == nullptr)
        return;
    // The table's data item has to be noted before the builder is destroyed, since the next item
    // links after it.
    m_pLast = &m_pTable->GetTableData();
    m_pTable.reset();
}

GAD* CSummaryRows::GetFirstDataSet() const { return m_DataSets.GetCount() > 0 ? m_DataSets.GetAt(0) : nullptr; }

bool CSummaryRows::Calculates(CReportType& type) { return type.Calculate(m_DataSets) != 0; }

CReportParamTable& CSummaryRows::Table()
{
    if (m_pTable == nullptr)
        return OpenTable(m_nSectionTitle);
    return *m_pTable;
}

CReportParamTable& CSummaryRows::OpenTable(UINT nTitle)
{
    CloseTable();
    // The new table also becomes the current one: later AddValueRow, AddTextRow and AddHeadingRow
    // calls go into it until something closes it.
    m_pTable = std::make_unique<CReportParamTable>(&m_Page, m_pLast, CStr(nTitle), kTableLeft, kTableRight, m_Model);
    m_bPrinted = true;
    return *m_pTable;
}

void CSummaryRows::AddHeadingRow(UINT nTitle) { Table().AddRow(CStr(nTitle), CStr(u" ")); }

void CSummaryRows::AddValueRow(UINT nLabel, const TFormattedNumeric<double>& value)
{
    CReportParamTable& table = Table();
    table.AddValueRow(nLabel, value);
    table.AddBlankRow();
}

void CSummaryRows::AddTextRow(const CStr& label, const CStr& value)
{
    CReportParamTable& table = Table();
    table.AddRow(label, value);
    table.AddBlankRow();
}

void CSummaryRows::AddBlock(CReportDataItemBase* pBlock)
{
    CloseTable();
    // A null block leaves the chain where it was, so the next item still links after the last real
    // one.
    if (pBlock != nullptr)
        m_pLast = pBlock;
    m_bPrinted = true;
}

CReportTypeData& CSummaryRows::GetPage()
{
    CloseTable();
    return m_Page;
}

CReportDataItemBase* CSummaryRows::GetLast()
{
    // Without this, an open table would be missing from m_pLast and a caller's block would link in
    // front of it.
    CloseTable();
    return m_pLast;
}

CStr CSummaryRows::UnitText(CUnitsType type) { return CBaseUnits::Instance().GetUnitLabel(CUnitList(type), 1); }

CStr CSummaryRows::WithUnits(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.FormatWithUnits(text, 0);
    return text;
}

CStr CSummaryRows::EditText(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.FormatForEdit(text);
    return text;
}

CStr CSummaryRows::UnitsOf(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.GetUnitsText(text);
    return text;
}

CStr CSummaryRows::PoreDimensionText()
{
    CStr text = UnitText(BJHPoreDim_T::Instance());
    text.MakeLower();
    return text;
}

CReportType* FindReportTypeIn(const CReportListBase& list, WORD nCode)
{
    // The cast yields null both for a code the list lacks and for an entry that is not a
    // CReportType.
    return dynamic_cast<CReportType*>(list.FindByCode(nCode));
}

CReportType* FindReportTypeIn(CReportOptionsBase* pOptions, WORD nCode)
{
    return pOptions != nullptr ? FindReportTypeIn(pOptions->GetReportList(), nCode) : nullptr;
}
