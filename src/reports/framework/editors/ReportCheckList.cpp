/*
 * Shows report types as checkable rows and carries a changed check back to the options. Filling
 * stores each type's list position as the item value, and the other two functions go from row to
 * type through that value. Both sides must therefore use options with the same report list.
 */
#include "reports/framework/editors/ReportCheckList.h"

#include "core/OptionKeys.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportType.h"
#include "ui/ZVCheckListBoxField.h"

void FillReportCheckList(CZVCheckListBoxField& list, const CReportOptionsBase& options)
{
    const CReportListBase& types = options.GetReportList();
    for (WORD i = 0; i < types.GetCount(); ++i) {
        const CReportTypeBase* pType = types.GetAt(i);
        // A type with option key 0 needs no key and is listed. Skipped types make rows and
        // positions differ: if position 1 is skipped, row 1 holds position 2.
        if (!pType || (pType->GetOptionKey() != 0 && !IsOptionKeyOn(pType->GetOptionKey())))
            continue;
        list.AddItem(pType->GetTitle(), static_cast<LONG>(i), options.IsReportTypeSelected(i));
    }
}

CReportTypeBase* ReportTypeOfEntry(CZVCheckListBoxField& list, const CReportOptionsBase& options, int nIndex)
{
    if (nIndex < 0 || nIndex >= list.GetItemCount())
        return nullptr;
    const LONG nPosition = list.GetItemData(nIndex);
    const CReportListBase& types = options.GetReportList();
    if (nPosition < 0 || nPosition >= static_cast<LONG>(types.GetCount()))
        return nullptr;
    return types.GetAt(static_cast<WORD>(nPosition));
}

bool ApplyReportCheck(CZVCheckListBoxField& list, CReportOptionsBase& options, int nIndex)
{
    const CReportTypeBase* pType = ReportTypeOfEntry(list, options, nIndex);
    if (!pType)
        return false;
    const WORD nPosition = static_cast<WORD>(list.GetItemData(nIndex));
    const bool bChecked = list.IsChecked(nIndex);
    // Equal states change nothing, so a repeated event does not select a code twice.
    if (bChecked == options.IsReportTypeSelected(nPosition))
        return false;
    if (bChecked)
        options.SelectReport(pType->GetReportCode());
    else
        options.DeselectReport(pType->GetReportCode());
    return true;
}
