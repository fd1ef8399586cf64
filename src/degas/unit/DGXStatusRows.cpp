/*
 * Keeps one row per port from state and text reports, and turns button clicks into operation
 * requests. OnPortState and OnPortText store what arrives and then fire the change callback;
 * OnButton later reads the stored state code to choose what the check button sends. The window
 * geometry is computed on its own and shares no state with the rows.
 */
#include "degas/unit/DGXStatusRows.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Logger.h"
#include "degas/unit/ComDGXOp.h"

SDGXStatusLayout SDGXStatusLayout::Make(int cx, int cy, int nLineHeight, int nCharWidth)
{
    SDGXStatusLayout l;
    l.lineHeight = nLineHeight;
    l.charWidth = nCharWidth;
    // A window below the minimum is laid out at the minimum size, so columns and buttons never
    // slide over each other; negative sizes end up here too.
    l.width = std::max(std::max(cx, 0), MinWidth(nCharWidth));
    l.height = std::max(std::max(cy, 0), MinHeight(nLineHeight));
    l.rowHeight = 3 * nLineHeight;
    l.labelColumn = 6 * nCharWidth;
    l.textColumn = 16 * nCharWidth;
    const int w = 12 * nCharWidth;
    const int h = l.rowHeight - nLineHeight;
    for (std::size_t i = 0; i < l.rowTop.size(); ++i) {
        const int top = static_cast<int>(i) * l.rowHeight;
        l.rowTop[i] = top;
        // Half a line is left above and below the two-line button. With 16-pixel lines, row 1
        // starts at 48 and its buttons run from 56 to 88.
        const int y = top + nLineHeight / 2;
        auto at = [&](int x) { return SDGXRect{x, y, x + w, y + h}; };
        // Buttons hang from the right edge. With 8-pixel characters and the minimum width of 912
        // they start at 552, 672 and 792, each 96 wide with a gap of 24.
        l.check[i] = at(l.width - 45 * nCharWidth);
        l.skip[i] = at(l.width - 30 * nCharWidth);
        l.cancel[i] = at(l.width - 15 * nCharWidth);
    }
    return l;
}

CDGXStatusRows::CDGXStatusRows(CComDGXOpFE* pChannel, Asker asker)
    : m_pChannel(pChannel), m_Asker(std::move(asker))
{
    if (!m_Asker)
        m_Asker = [](const CStr& question) { return LogAskYesNo(question) == LOG_ANSWER_YES; };
    // States 0 to 2 leave the caption alone, so a row needs one before its first report.
    for (SRow& row : m_Rows)
        row.checkText.LoadResString(IDS_CHECK);
}

CDGXStatusRows::~CDGXStatusRows() { DetachFromSource(); }

SDGXButtons CDGXStatusRows::ButtonsFor(std::int32_t nCode)
{
    // The values stand in the order skip, cancel, check, caption id.
    switch (nCode) {
    case 0:
    case 1:
    case 2:
        return {false, false, false, 0};
    case 12:
    case 13:
    case 14:
        return {true, true, true, IDS_CHECK};
    case 16:
        return {false, true, true, IDS_END_CHECK};
    case 18:
        return {false, true, false, IDS_CHECK};
    case 19:
        return {false, false, true, IDS_CHECK_AGAIN};
    default:
        return {true, true, false, IDS_CHECK};
    }
}

void CDGXStatusRows::OnPortState(int nPort, std::int32_t nCode, const CStr& text)
{
    if (!IsDegasPortKex(nPort))
        return;
    SRow& row = m_Rows[static_cast<std::size_t>(nPort)];
    row.code = nCode;
    row.state = text;
    row.buttons = ButtonsFor(nCode);
    if (row.buttons.checkText != 0)
        row.checkText.LoadResString(row.buttons.checkText);
    // Comes last, so that the callback finds the row complete.
    if (m_Changed)
        m_Changed(nPort);
}

void CDGXStatusRows::OnPortText(int nPort, const CStr& text)
{
    if (!IsDegasPortKex(nPort))
        return;
    m_Rows[static_cast<std::size_t>(nPort)].message = text;
    if (m_Changed)
        m_Changed(nPort);
}

bool CDGXStatusRows::Ask(UINT nId, int nPort) const { return m_Asker(CStr(MakeFormatFromId(nId) % (nPort + 1))); }

int CDGXStatusRows::OnButton(int nId)
{
    if (m_pChannel == nullptr)
        return 0;
    // Id 104 gives port index 4, asks about port 5 and returns 14 once the request is sent.
    if (nId >= kCancelBase && nId < kSkipBase) {
        const int p = nId - kCancelBase;
        if (!IsDegasPortKex(p) || !Ask(IDS_ASK_CANCEL, p))
            return 0;
        return m_pChannel->CancelPort(p) ? CComDGXOpTypes::kCancelPort : 0;
    }
    if (nId >= kSkipBase && nId < kCheckBase) {
        const int p = nId - kSkipBase;
        if (!IsDegasPortKex(p) || !Ask(IDS_ASK_SKIP, p))
            return 0;
        return m_pChannel->SkipStage(p) ? CComDGXOpTypes::kSkipStage : 0;
    }
    if (nId >= kCheckBase && nId < kCheckBase + 100) {
        const int p = nId - kCheckBase;
        if (!IsDegasPortKex(p))
            return 0;
        const std::int32_t code = m_Rows[static_cast<std::size_t>(p)].code;
        if (code == 16 || code == 19)
            return m_pChannel->SkipStage(p) ? CComDGXOpTypes::kSkipStage : 0;
        return m_pChannel->CheckPort(p) ? CComDGXOpTypes::kCheckPort : 0;
    }
    return 0;
}
