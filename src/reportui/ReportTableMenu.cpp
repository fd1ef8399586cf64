// The table window's context menu, its commands, the column and title
// dialogs and the copy of the table's text to the clipboard.
#include <algorithm>

#include "platform/ui/Menu.h"
#include "platform/ui/Shell.h"
#include "reports/model/ReportTableData.h"
#include "reportui/DialogNumbers.h"
#include "reportui/ReportTableDialogs.h"
#include "reportui/ReportTableWin.h"
#include "reportui/ReportTextStreams.h"
#include "reportui/RptFontDialog.h"

namespace {

// Positions in the popup of menu 201.
constexpr UINT kPosColumnName = 0;
constexpr UINT kPosColumnWidth = 1;
constexpr UINT kPosMoveMenu = 3;
constexpr UINT kPosJustifyMenu = 4;
constexpr UINT kPosVisibilityMenu = 6;
constexpr UINT kPosHeadingFont = 9;
constexpr UINT kPosTitle = 11;

void EnableByPosition(CMenu& menu, UINT nPosition, bool bOn)
{
    menu.EnableMenuItem(nPosition, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
}

} // namespace

// Accepts an index into the table's full column list, hidden columns included; -1, the value for
// no selection, fails.
bool CReportTableWin::IsValidColumn(int nColumn) const
{
    return Table() != nullptr && nColumn >= 0 && static_cast<std::size_t>(nColumn) < Table()->GetInfoCount();
}

// Takes the heading up to its first bracket and makes one menu line of it. "Area\n(mAU)" is cut to
// "Area\n", the line feed becomes a space and the trim removes it, leaving "Area"; the trim must
// therefore follow the replacement. Without a bracket find returns npos and substr keeps the whole
// heading.
std::u16string CReportTableWin::ColumnMenuLabel(const CStr& heading)
{
    std::u16string text = heading.ToU16String();
    text = text.substr(0, text.find(u'('));
    std::replace_if(text.begin(), text.end(), [](char16_t c) { return c == u'\b' || c == u'\n' || c == u'\r'; }, u' ');
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    // An ampersand shows as itself, not as the mark of a mnemonic.
    std::u16string label;
    for (char16_t c : text) {
        label.push_back(c);
        if (c == u'&')
            label.push_back(c);
    }
    return label;
}

void CReportTableWin::FillContextMenu(CMenu& popup)
{
    CReportTableData* pTable = Table();
    const int nCount = pTable != nullptr ? static_cast<int>(pTable->GetInfoCount()) : 0;
    const bool bHeadings = pTable != nullptr && pTable->IsTableFlagSet(0);
    const bool bTitle = pTable != nullptr && pTable->IsTableFlagSet(3);
    const bool bColumn = IsValidColumn(m_nSelectedColumn);

    // Moving works on table positions, so left is grey at index 0 and right at nCount - 1, whether
    // or not the neighbour is visible.
    if (CMenu* pMove = popup.GetSubMenu(static_cast<int>(kPosMoveMenu))) {
        pMove->EnableMenuItem(kCmdMoveLeft, MF_BYCOMMAND | (bColumn && m_nSelectedColumn > 0 ? MF_ENABLED : MF_GRAYED));
        pMove->EnableMenuItem(kCmdMoveRight,
                              MF_BYCOMMAND | (bColumn && m_nSelectedColumn < nCount - 1 ? MF_ENABLED : MF_GRAYED));
    }
    // Command ids are the base plus the table index, not a running number of the items listed, so
    // a skipped null entry leaves the later ids correct for RunCommand. Both methods cap the list
    // at kMaxListedColumns.
    if (CMenu* pVisibility = popup.GetSubMenu(static_cast<int>(kPosVisibilityMenu))) {
        const int nListed = std::min(nCount, kMaxListedColumns);
        for (int i = 0; i < nListed; ++i) {
            const STableColumnInfo* p = pTable->GetInfo(static_cast<std::size_t>(i));
            if (p == nullptr)
                continue;
            const std::u16string label = ColumnMenuLabel(p->m_strHeading);
            if (p->IsVisible())
                pVisibility->AppendMenu(MF_STRING | MF_CHECKED, kCmdHideColumn + static_cast<UINT>(i), label.c_str());
            else
                pVisibility->AppendMenu(MF_STRING, kCmdShowColumn + static_cast<UINT>(i), label.c_str());
        }
        // AppendMenu adds at the end, so position 0 is still the first item the menu resource
        // brought along; it goes once the columns are listed.
        pVisibility->DeleteMenu(0, MF_BYPOSITION);
    }
    for (UINT nPosition : {kPosColumnName, kPosColumnWidth, kPosMoveMenu, kPosJustifyMenu})
        EnableByPosition(popup, nPosition, bHeadings && bColumn);
    EnableByPosition(popup, kPosVisibilityMenu, bHeadings);
    EnableByPosition(popup, kPosHeadingFont, bHeadings);
    EnableByPosition(popup, kPosTitle, bTitle);
}

void CReportTableWin::ShowContextMenu(CPoint point)
{
    if (!IsInteractive() || Table() == nullptr || GetSafeHwnd() == nullptr)
        return;
    CMenu menu;
    if (!menu.LoadMenu(kMenuId))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    FillContextMenu(*pPopup);
    // The point comes in client coordinates and the menu wants screen ones. The window is the
    // menu's owner, so the chosen command comes back through OnCommand.
    ClientToScreen(&point);
    pPopup->TrackPopupMenu(TPM_LEFTBUTTON, point.x, point.y, this);
}

void CReportTableWin::Refit()
{
    FitToContent();
    RespondToChange(0);
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

// Returns true for a command the table knows even when there was nothing to do, such as a move
// left from column 0, and false without a table or for another id.
bool CReportTableWin::RunCommand(UINT nCommand)
{
    CReportTableData* pTable = Table();
    if (pTable == nullptr)
        return false;
    const int nCount = static_cast<int>(pTable->GetInfoCount());
    // Read before a dialog opens: the dialog takes the focus, OnKillFocus then sets
    // m_nSelectedColumn to -1, and the edit must still reach the column chosen.
    const int nSelected = m_nSelectedColumn;
    STableColumnInfo* pSelected = IsValidColumn(nSelected) ? pTable->GetInfo(static_cast<std::size_t>(nSelected)) : nullptr;
    auto remeasure = [this] {
        MeasureTable(nullptr);
        if (GetSafeHwnd() != nullptr)
            Invalidate();
    };
    switch (nCommand) {
    case kCmdColumnName:
        if (pSelected != nullptr)
            EditColumnName(nSelected);
        return true;
    case kCmdMoveLeft:
        if (pSelected != nullptr && nSelected > 0) {
            // Both moves pass the lower index first: column 2 to the left and column 1 to the
            // right both give the pair 1, 2.
            pTable->MoveColumnInfo(static_cast<std::uint32_t>(nSelected - 1), static_cast<std::uint32_t>(nSelected));
            remeasure();
        }
        return true;
    case kCmdMoveRight:
        if (pSelected != nullptr && nSelected + 1 < nCount) {
            pTable->MoveColumnInfo(static_cast<std::uint32_t>(nSelected), static_cast<std::uint32_t>(nSelected + 1));
            remeasure();
        }
        return true;
    case kCmdJustifyLeft:
    case kCmdJustifyRight:
    case kCmdJustifyCenter:
        if (pSelected != nullptr) {
            if (nCommand == kCmdJustifyLeft)
                pSelected->ClearJustify();
            else if (nCommand == kCmdJustifyRight)
                pSelected->SetJustifyRight();
            else
                pSelected->SetJustifyCenter();
            remeasure();
        }
        return true;
    case kCmdDataFont:
    case kCmdHeadingFont: {
        const bool bData = nCommand == kCmdDataFont;
        ReportFont font = bData ? pTable->GetDataFont() : pTable->GetHeadingFont();
        if (EditReportFont(font, this, 0)) {
            if (bData)
                pTable->SetDataFont(font);
            else
                pTable->SetHeadingFont(font);
        }
        Refit();
        return true;
    }
    case kCmdCopy:
        CopyToClipboard();
        return true;
    case kCmdColumnWidth:
        if (pSelected != nullptr)
            EditColumnWidth(nSelected);
        return true;
    case kCmdTitle:
        EditTitle();
        return true;
    default: break;
    }
    // Ids past the listed columns are refused, so GetInfo gets an index below the count: with 3
    // columns the base plus 2 passes and plus 3 does not. The hide range is tested first, so the
    // two bases must lie at least kMaxListedColumns apart.
    const int nListed = std::min(nCount, kMaxListedColumns);
    if (nCommand >= kCmdHideColumn && nCommand < kCmdHideColumn + static_cast<UINT>(nListed)) {
        pTable->GetInfo(nCommand - kCmdHideColumn)->SetVisible(false);
        Refit();
        // Comes after Refit because the walk uses the block count that the measuring sets, and
        // after hiding because the hidden column must no longer be a stop.
        MoveSelection(true);
        return true;
    }
    if (nCommand >= kCmdShowColumn && nCommand < kCmdShowColumn + static_cast<UINT>(nListed)) {
        pTable->GetInfo(nCommand - kCmdShowColumn)->SetVisible(true);
        Refit();
        return true;
    }
    return false;
}

int CReportTableWin::EditColumnName(int nColumn)
{
    if (!IsValidColumn(nColumn))
        return IDCANCEL;
    STableColumnInfo* pInfo = Table()->GetInfo(static_cast<std::size_t>(nColumn));
    CRSColumnNameDlg dialog(this);
    dialog.m_strHeading = pInfo->m_strHeading;
    const auto result = static_cast<int>(dialog.DoModal());
    if (result == IDOK && Table() != nullptr)
        pInfo->m_strHeading = dialog.m_strHeading;
    Refit();
    return result;
}

int CReportTableWin::EditColumnWidth(int nColumn)
{
    if (!IsValidColumn(nColumn))
        return IDCANCEL;
    const STableColumnInfo* pInfo = Table()->GetInfo(static_cast<std::size_t>(nColumn));
    CRSColumnResizeDlg dialog(this);
    // Widths are stored in hundredths of an inch: 125 is shown as 1.25.
    dialog.m_dWidth = pInfo->m_nColumnWidth / 100.0;
    const auto result = static_cast<int>(dialog.DoModal());
    std::int32_t nWidth = 0;
    // The modal loop handles other messages, so the table is fetched again and may be gone by now.
    // A failed conversion keeps the old width.
    if (result == IDOK && Table() != nullptr && InchesToHundredths(dialog.m_dWidth, nWidth))
        Table()->SetColumnWidth(static_cast<std::uint32_t>(nColumn), nWidth);
    Refit();
    return result;
}

int CReportTableWin::EditTitle()
{
    if (Table() == nullptr)
        return IDCANCEL;
    CRSTableTitleDlg dialog(this);
    dialog.m_text = Table()->GetTitle();
    dialog.m_font = Table()->GetTitleFont();
    const auto result = static_cast<int>(dialog.DoModal());
    // A font picked in the dialog sits in its own copy until this point, so cancelling drops text
    // and font together.
    if (result == IDOK && Table() != nullptr) {
        Table()->SetTitleText(dialog.m_text);
        Table()->SetTitleFont(dialog.m_font);
    }
    Refit();
    return result;
}

void CReportTableWin::CopyToClipboard()
{
    // The text goes on the clipboard without the terminating zero that the
    // clipboard's memory block carries elsewhere.
    CWideTextStream stream;
    WriteText(stream);
    platform::SetClipboardText(stream.GetText());
}

BOOL CReportTableWin::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A menu choice has a zero high word; accelerators and control notices with a nonzero code go
    // straight to CWnd.
    if (HIWORD(wParam) != 0)
        return CWnd::OnCommand(wParam, lParam);
    // Notices of the table wait while the command changes it.
    SetDeferChanges(true);
    RunCommand(LOWORD(wParam));
    SetDeferChanges(false);
    TakeFocus();
    return CWnd::OnCommand(wParam, lParam);
}
