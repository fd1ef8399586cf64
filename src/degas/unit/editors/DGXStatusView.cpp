/*
 * Shows one row per degas port, with its message, state and three buttons, and passes clicks on.
 * The rows object holds the texts and button states and calls back when a port changes; the view
 * then updates that port's buttons, repaints and renews its accessible description. Clicks travel
 * the other way, as button ids handed to the rows object. Positions come from a layout that is
 * recomputed on each size change and shared by the buttons and the drawing, which goes through a
 * memory bitmap.
 */
#include "degas/unit/editors/DGXStatusView.h"

#include "core/Event.h"
#include "core/Str.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WinConst.h"
#include "ui/DialogFonts.h"
#include "ui/ZVButtonField.h"

namespace {

int LineHeight()
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    return tm.tmHeight + tm.tmExternalLeading;
}

int CharWidth() { return GetHeavyDialogFontMetrics().tmAveCharWidth; }

CRect ToRect(const SDGXRect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

} // namespace

int CDGXStatusView::GetMinWidth() { return SDGXStatusLayout::MinWidth(CharWidth()); }

int CDGXStatusView::GetMinHeight() { return SDGXStatusLayout::MinHeight(LineHeight()); }

// The order matters: the buttons exist before the change callback is set, and the callback is set
// before the rows attach to the source, so a report arriving from then on finds buttons to update.
// With a null source the rows are shown but not attached.
CDGXStatusView::CDGXStatusView(CWnd* pFrame, const CRect& rect, CComDGXOpFE* pChannel, COperDGXSrc* pSource,
                               COLORREF textColour, COLORREF background, CDGXStatusRows::Asker asker)
    : CZVDrawView(pFrame, rect, background),
      m_pRows(std::make_unique<CDGXStatusRows>(pChannel, std::move(asker))),
      m_textColour(textColour)
{
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    // The rows keep their least size: a smaller window scrolls over them, so
    // that every port's buttons stay within reach.
    SetContentSize(CSize(GetMinWidth(), GetMinHeight()));
    // A first layout at size zero gives the buttons rectangles to be created with; the
    // OnSizeChanged call below replaces them with ones for the real client area.
    m_Layout = SDGXStatusLayout::Make(0, 0, LineHeight(), CharWidth());
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;
    auto make = [&](int nId, const CStr& strText, const SDGXRect& r) {
        SZVFieldCreate create;
        create.pView = this;
        create.nID = static_cast<UINT>(nId);
        create.strText = strText;
        create.rect = ToRect(r);
        create.dwStyle = style;
        auto* pButton = new CZVButtonField(create);
        AddField(pButton);
        pButton->AddHandler<EVT_CLICK>(this, &CDGXStatusView::OnButton);
        return pButton;
    };
    // Each id is a base plus the port index, so a single click handler can serve all the buttons
    // and the id alone tells which port and action was meant.
    for (int p = 0; p < kDegasPortsKex; ++p) {
        const auto i = static_cast<std::size_t>(p);
        m_Cancel[i] = make(CDGXStatusRows::kCancelBase + p, CStr(u"Cancel"), m_Layout.cancel[i]);
        m_Skip[i] = make(CDGXStatusRows::kSkipBase + p, CStr(u"Skip"), m_Layout.skip[i]);
        m_Check[i] = make(CDGXStatusRows::kCheckBase + p, CStr(static_cast<UINT>(CDGXStatusRows::IDS_CHECK)), m_Layout.check[i]);
    }
    m_pRows->SetChanged([this](int nPort) {
        ApplyButtons(nPort);
        if (::IsWindow(GetSafeHwnd())) {
            InvalidateRect(nullptr, FALSE);
            SetAccessibleDescription(GetShownText().ToU16String());
        }
    });
    if (pSource != nullptr)
        m_pRows->Attach(pSource);
    if (::IsWindow(GetSafeHwnd()))
        SetAccessibleDescription(GetShownText().ToU16String());
    // Stays empty when there is no window, so the layout is then made for a size of 0 by 0.
    CRect client(0, 0, 0, 0);
    if (::IsWindow(GetSafeHwnd()))
        GetClientRect(&client);
    OnSizeChanged(0, client.Width(), client.Height());
    ShowWindow(SW_SHOW);
}

// The callback captures this view, so the source is detached first and the callback then cleared;
// after that the rows cannot call into a view being destroyed.
CDGXStatusView::~CDGXStatusView()
{
    m_pRows->DetachFromSource();
    m_pRows->SetChanged({});
}

// Gives one line per port, in the form "1: state label, state; message label, message" but without
// that comma, and with a newline between ports. The number is a single character made from '1'
// plus the index.
CStr CDGXStatusView::GetShownText() const
{
    const std::u16string state = CStr(static_cast<UINT>(CDGXStatusRows::IDS_STATE_LABEL)).ToU16String();
    const std::u16string message = CStr(static_cast<UINT>(CDGXStatusRows::IDS_MESSAGE_LABEL)).ToU16String();
    std::u16string text;
    for (int p = 0; p < kDegasPortsKex; ++p) {
        const CDGXStatusRows::SRow& row = m_pRows->Row(p);
        if (!text.empty())
            text += u'\n';
        text += static_cast<char16_t>(u'1' + p);
        text += u": " + state + u" " + row.state.ToU16String() + u"; " + message + u" " + row.message.ToU16String();
    }
    return CStr(std::move(text));
}

CZVButtonField* CDGXStatusView::GetButton(int nId) const { return dynamic_cast<CZVButtonField*>(FindField(static_cast<UINT>(nId))); }

// Copies the row's flags to the buttons. A port outside the valid range is ignored, since it would
// index past the arrays; the check button's caption is renewed too, because it belongs to the row
// and can change.
void CDGXStatusView::ApplyButtons(int nPort)
{
    if (!IsDegasPortKex(nPort))
        return;
    const auto i = static_cast<std::size_t>(nPort);
    const CDGXStatusRows::SRow& row = m_pRows->Row(nPort);
    if (m_Skip[i] != nullptr)
        m_Skip[i]->EnableWindow(row.buttons.skip);
    if (m_Cancel[i] != nullptr)
        m_Cancel[i]->EnableWindow(row.buttons.cancel);
    if (m_Check[i] != nullptr) {
        m_Check[i]->EnableWindow(row.buttons.check);
        m_Check[i]->SetWindowText(row.checkText.ToU16String());
    }
}

int CDGXStatusView::OnButton(zEvent* pEvt)
{
    if (pEvt != nullptr)
        m_pRows->OnButton(static_cast<int>(pEvt->id));
    return 0;
}

// The layout must be remade before the buttons move, since their new rectangles come from it.
void CDGXStatusView::OnSizeChanged(UINT, int cx, int cy)
{
    m_Layout = SDGXStatusLayout::Make(cx, cy, LineHeight(), CharWidth());
    if (::IsWindow(GetSafeHwnd()))
        InvalidateRect(nullptr, FALSE);
    for (std::size_t i = 0; i < m_Check.size(); ++i) {
        const std::pair<CZVButtonField*, SDGXRect> buttons[] = {
            {m_Check[i], m_Layout.check[i]}, {m_Skip[i], m_Layout.skip[i]}, {m_Cancel[i], m_Layout.cancel[i]}};
        for (const auto& [pButton, r] : buttons) {
            if (pButton == nullptr)
                continue;
            // Moved without repainting; the second loop invalidates the row's buttons once all of
            // them are in place.
            pButton->MoveWindow(ToRect(r), FALSE);
        }
        for (const auto& [pButton, r] : buttons)
            if (pButton != nullptr)
                pButton->Invalidate(TRUE);
    }
}

// Draws with the pen, font and colours that OnDraw has selected. Each row starts with a line
// across its top edge at T.
void CDGXStatusView::Draw(CDC* pDC)
{
    const SDGXStatusLayout& l = m_Layout;
    const int L = l.lineHeight;
    const int W = l.charWidth;
    const CStr strMessage(static_cast<UINT>(CDGXStatusRows::IDS_MESSAGE_LABEL));
    const CStr strState(static_cast<UINT>(CDGXStatusRows::IDS_STATE_LABEL));
    const UINT centred = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    for (int i = 0; i < kDegasPortsKex; ++i) {
        const CDGXStatusRows::SRow& row = m_pRows->Row(i);
        const int T = l.rowTop[static_cast<std::size_t>(i)];
        pDC->MoveTo(0, T);
        pDC->LineTo(l.width, T);
        // The number sits half a line lower than the message, centred between the two text lines.
        // With L = 16 and T = 0 the message takes 8 to 24, the number 16 to 32, and the state runs
        // from 24 to the row's end.
        CRect number(W, T + L, 4 * W, T + 2 * L);
        pDC->DrawText(std::u16string(1, static_cast<char16_t>(u'1' + i)), &number, centred | DT_RIGHT);
        CRect label(l.labelColumn, T + L / 2, l.textColumn, T + L + L / 2);
        pDC->DrawText(strMessage.ToU16String(), &label, centred);
        CRect text(l.textColumn, T + L / 2, l.width, T + L + L / 2);
        pDC->DrawText(row.message.ToU16String(), &text, centred);
        CRect label2(l.labelColumn, T + L + L / 2, l.textColumn, T + l.rowHeight);
        pDC->DrawText(strState.ToU16String(), &label2, centred);
        CRect text2(l.textColumn, T + L + L / 2, l.width, T + l.rowHeight);
        pDC->DrawText(row.state.ToU16String(), &text2, centred);
    }
}

// Paints the whole layout into a bitmap and copies it over in one step, so no half-drawn rows
// appear. The size is the layout's, not the client area's, because the content can be larger than
// the window and scroll.
void CDGXStatusView::OnDraw(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    const int cx = m_Layout.width;
    const int cy = m_Layout.height;
    if (cx <= 0 || cy <= 0)
        return;
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC, cx, cy))
        return;
    CBitmap* pOldBitmap = memory.SelectObject(&bitmap);
    memory.SetWindowOrg(0, 0);
    memory.SetBkColor(m_background);
    memory.SetTextColor(m_textColour);
    memory.SetBkMode(TRANSPARENT);
    memory.FillSolidRect(CRect(0, 0, cx, cy), m_background);
    CPen pen(PS_SOLID, 1, m_textColour);
    CPen* pOldPen = memory.SelectObject(&pen);
    CFont* pOldFont = memory.SelectObject(GetHeavyDialogFont());
    Draw(&memory);
    // The old font and pen go back before the local pen is destroyed, as GDI objects must not be
    // deleted while selected. The bitmap stays selected until BitBlt has read from it.
    memory.SelectObject(pOldFont);
    memory.SelectObject(pOldPen);
    pDC->BitBlt(0, 0, cx, cy, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(pOldBitmap);
}

// Reports the background as erased, since OnDraw fills it in the bitmap; erasing here as well
// would make the rows flicker.
BOOL CDGXStatusView::OnEraseBkgnd(CDC*) { return TRUE; }
