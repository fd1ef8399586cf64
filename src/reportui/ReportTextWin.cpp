/*
 * Shows a report's text item in a rich edit control, keeps the two in step, prints the text and
 * runs the context menu. Item changes arrive through RespondToChange, which reloads the control
 * from the item. The user's edits go back through StoreEdits when focus is lost, before a menu
 * command changes the item, and when the window is destroyed. The control's modify flag tells
 * whether there is anything to store, and m_bStoring keeps a store from reloading the control.
 */
#include "reportui/ReportTextWin.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/Menu.h"
#include "reports/model/ReportTextData.h"
#include "reportui/ReportTextStreams.h"
#include "reportui/RptFontDialog.h"

CReportTextWin::CReportTextWin() = default;

CReportTextWin::~CReportTextWin()
{
    // Destroying the window here, while the object is still a CReportTextWin, lets OnDestroy store
    // pending edits; from a base destructor the override would no longer be reached.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CReportTextData* CReportTextWin::GetTextItem() const
{
    // The kind check is what makes the cast valid. The result is null with no item or one of
    // another kind, so callers test it.
    CReportDataItemBase* pItem = GetItem();
    return pItem != nullptr && pItem->GetKind() == CReportDataItemBase::kText ? static_cast<CReportTextData*>(pItem)
                                                                                : nullptr;
}

// ---------------------------------------------------------------------------
// Item-window operations.

bool CReportTextWin::CreateWindow(CReportDataItemBase* pItem, CWnd* pParent)
{
    AttachToParent(pItem, pParent);
    const CRect r = pItem != nullptr ? WindowRectInParent() : CRect();
    const auto nId = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(this));
    if (!CRptRichEditCtrl::Create(r, pParent, nId))
        return false;
    // The control shows the item from the start, so that fitting the item
    // to its content measures the text and not an empty control.
    RespondToChange(kChangeRedraw);
    return true;
}

void CReportTextWin::RespondToChange(std::int32_t nCode)
{
    FollowChange(nCode);
    // A notice raised while StoreEdits writes to the item stops here; going on would replace the
    // text and caret the user is working with.
    if (m_bStoring)
        return;
    // A plain text takes the item's alignment and font at every notice. An
    // RTF text keeps its own formats, but for the notice of a new alignment
    // or font, which then become part of the stored text.
    CReportTextData* pItem = GetTextItem();
    const bool bRich = pItem != nullptr && !pItem->IsPlainText();
    const bool bAlign = nCode == CReportTextData::kAlignSet;
    const bool bFont = nCode == CReportTextData::kFontSet;
    OnTextChanged();
    if (!bRich || bAlign)
        OnAlignmentChanged();
    if (!bRich || bFont)
        OnFontChanged();
    OnOptionsChanged();
    if (bRich && (bAlign || bFont)) {
        // OnTextChanged has just cleared the modify flag and StoreEdits does nothing without it,
        // so it is set by hand to get the new format stored.
        SetModify(TRUE);
        StoreEdits();
    }
}

void CReportTextWin::OnRectChanged() { PlaceWindowAtItem(); }

void CReportTextWin::OnMoved() { MoveWindowToItem(); }

void CReportTextWin::OnResized() { SizeWindowToItem(); }

void CReportTextWin::FitToContent()
{
    if (GetSafeHwnd() != nullptr)
        SetDeviceHeight(CRichEditCtrl::GetContentHeight(), false);
}

void CReportTextWin::OnTextChanged()
{
    CReportTextData* pItem = GetTextItem();
    if (pItem == nullptr || GetSafeHwnd() == nullptr)
        return;
    if (!pItem->IsPlainText()) {
        StreamInText(pItem->GetText());
    } else {
        SetText(pItem->GetText().ToU16String());
        ApplyCharFormat(pItem->GetFont().ToCharFormat());
        SetSel(GetTextLength(), GetTextLength());
    }
    // Loading is not an edit: with the flag left set, the next StoreEdits would write the
    // unchanged text back to the item.
    SetModify(FALSE);
}

void CReportTextWin::OnFontChanged()
{
    if (CReportTextData* pItem = GetTextItem(); pItem != nullptr && GetSafeHwnd() != nullptr)
        ApplyCharFormat(pItem->GetFont().ToCharFormat());
}

void CReportTextWin::OnAlignmentChanged()
{
    if (CReportTextData* pItem = GetTextItem(); pItem != nullptr && GetSafeHwnd() != nullptr)
        SetAlignment(pItem->GetAlignment());
}

void CReportTextWin::OnOptionsChanged()
{
    // Bits 2 to 6 of the text flags become option bits 0 to 4, so flags of 0x2C give 0x0B.
    if (CReportTextData* pItem = GetTextItem(); pItem != nullptr && GetSafeHwnd() != nullptr)
        SetControlOptions((pItem->GetTextFlags() >> 2) & 0x1F);
}

CRect CReportTextWin::GetPrintedRect(CDC* pDC, std::int32_t nPage)
{
    const PagePiece* pPiece = GetPiece(nPage);
    if (pPiece == nullptr || pDC == nullptr)
        return {};
    const int nScreenY = GetScreenResolutionY() > 0 ? GetScreenResolutionY() : 96;
    CRect r = pPiece->rect;
    // Moves the text down by four screen pixels converted to the printer's resolution: at 600 dots
    // per inch and a 96 dpi screen, 600 x 4 / 96 = 25 dots. Multiplying first keeps the integer
    // division from losing the fraction early.
    r.OffsetRect(0, pDC->GetDeviceCaps(LOGPIXELSY) * 4 / nScreenY);
    return r;
}

CRect CReportTextWin::PrintPage(CDC* pDC, std::int32_t nPage, const CRect& area)
{
    if (!HasPiece(nPage) || pDC == nullptr)
        return {};
    const CRect result = GetPrinterRect(pDC); // also takes the printer's resolutions
    const CRect text = ToTwips(GetPrintedRect(pDC, nPage));
    const CRect page = ToTwips(area);
    FormatRange(pDC, text, page, 0, -1, true);
    return result;
}

void CReportTextWin::WriteText(CWideTextStream& stream)
{
    stream.Write(u"\r\n");
    // The lines come from the control, not the item, so edits not yet stored are written too.
    const int nLines = GetLineCount();
    for (int i = 0; i < nLines; ++i)
        stream.Write(GetLine(i));
    stream.Write(u"\r\n");
}

void CReportTextWin::WriteECD(CEcdWriter& writer) { (void)writer; }

// ---------------------------------------------------------------------------
// Edits, menu and commands.

void CReportTextWin::StoreEdits()
{
    CReportTextData* pItem = GetTextItem();
    if (pItem == nullptr || GetSafeHwnd() == nullptr || !GetModify())
        return;
    m_bStoring = true;
    pItem->SetRichText(StreamOutText());
    m_bStoring = false;
    SetModify(FALSE);
}

bool CReportTextWin::LoadContextMenu(CMenu& menu) const
{
    // Success also promises a popup at position 0, which ShowContextMenu uses without another
    // test.
    return menu.LoadMenu(kMenuId) != FALSE && menu.GetSubMenu(0) != nullptr;
}

void CReportTextWin::ShowContextMenu(CPoint point)
{
    if (!IsInteractive() || GetSafeHwnd() == nullptr)
        return;
    CMenu menu;
    if (!LoadContextMenu(menu))
        return;
    ClientToScreen(&point);
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTBUTTON, point.x, point.y, this);
}

bool CReportTextWin::RunCommand(UINT nID)
{
    CReportTextData* pItem = GetTextItem();
    switch (nID) {
    case ID_TEXT_ALIGN_LEFT:
    case ID_TEXT_ALIGN_CENTER:
    case ID_TEXT_ALIGN_RIGHT:
        if (pItem != nullptr) {
            // A change notice from the item reloads the control from the stored text, so typing
            // not stored by now would be lost.
            StoreEdits();
            if (nID == ID_TEXT_ALIGN_LEFT)
                pItem->SetAlignLeft();
            else if (nID == ID_TEXT_ALIGN_CENTER)
                pItem->SetLayoutMode();
            else
                pItem->SetAlignRight();
        }
        break;
    case ID_TEXT_FONT:
        if (pItem != nullptr) {
            StoreEdits();
            // The dialog works on a copy, so cancelling it leaves the item's font as it was.
            ReportFont font = pItem->GetFont();
            if (EditReportFont(font, this, 0))
                pItem->SetFontRecord(font);
        }
        break;
    case ID_TEXT_COPY: {
        long nStart = 0;
        long nEnd = 0;
        GetSel(nStart, nEnd);
        // With nothing selected the whole text is copied. A caret at 5 gives start and end 5,
        // everything is selected for the copy, and the caret then returns to 5.
        if (nStart == nEnd)
            SetSel(0, -1);
        Copy();
        SetSel(nStart, nEnd);
        break;
    }
    default:
        return false;
    }
    TakeFocus();
    return true;
}

BOOL CReportTextWin::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Ids that RunCommand does not know go on to the base class.
    if (RunCommand(LOWORD(wParam)))
        return TRUE;
    return CRptRichEditCtrl::OnCommand(wParam, lParam);
}

void CReportTextWin::OnRButtonDown(UINT flags, CPoint point)
{
    if (!IsInteractive())
        return;
    ShowContextMenu(point);
    // Its own menu in place of the control's.
    CRichEditCtrl::OnRButtonDown(flags, point);
}

void CReportTextWin::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_F9 && GetKeyState(VK_SHIFT) < 0) {
        ShowContextMenu(CPoint(0, 0));
        return;
    }
    CRptRichEditCtrl::OnKeyDown(key, repeat, flags);
}

void CReportTextWin::OnKillFocus(CWnd* pNewWnd)
{
    StoreEdits();
    CRptRichEditCtrl::OnKillFocus(pNewWnd);
}

void CReportTextWin::OnDestroy()
{
    // Must come before the base handler, while the control can still stream its text out.
    StoreEdits();
    CRptRichEditCtrl::OnDestroy();
}

LRESULT CReportTextWin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // A message HandleMessage takes never reaches the control; its result is returned as it
    // stands.
    if (HandleMessage(message, wParam, lParam, &result))
        return result;
    return CRptRichEditCtrl::WindowProc(message, wParam, lParam);
}
