/*
 * Turns the status calls of a script channel into two text lines and a progress bar, and paints
 * them. The channel's callbacks store the state, step, count and pause; OnStatusDone then runs
 * Update, which works out the texts and the percentage from these. A one-shot timer refreshes the
 * time text of a timed step between two statuses. Each setter ends in Redraw, which only
 * invalidates the window, and Draw reads the model when the paint comes. Model and view hold plain
 * pointers to each other, so the one destroyed first clears the other's.
 */
#include "servicetest/editors/ScrWndStatus.h"

#include <algorithm>
#include <cstdio>

#include "core/Defaults.h"
#include "core/Stopwatch.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlStep.h"
#include "ui/DialogFonts.h"

namespace {

constexpr int kServiceModeKey = 6;

} // namespace

bool CScrWndStatus::IsServiceMode() const
{
    // Without defaults the answer is false, so GetLineCaption leaves the step caption empty.
    const CDefaults* pDefaults = GetDefaults();
    return pDefaults != nullptr && pDefaults->IsServiceMode();
}

// ---- the model --------------------------------------------------------------------------------------

CScrWndStatus::CScrWndStatus(CScrCommTransport* pChannel) : CScrStateNotify(pChannel)
{
    m_Timer.SetHandler(this);
    m_Captions[0] = CStr(IDS_TITLE_CAPTION);
    m_Captions[1] = CStr(IDS_STEP_CAPTION);
    m_nStepStart = GetMonotonicTicks();
    // Comes last because attaching replays the channel's status into this object at once: the
    // timer's handler, the captions and the step clock must be ready by then.
    Attach();
}

CScrWndStatus::~CScrWndStatus()
{
    m_Timer.Cancel();
    Detach();
    if (m_pView != nullptr) {
        // The view forgets the model before its window goes, so that its destructor cannot call
        // SetView on a model that is being destroyed.
        m_pView->ForgetModel();
        m_pView->DestroyWindow();
    }
}

void CScrWndStatus::OnPaused(bool bPaused)
{
    // A repeated report must not get through: a second "paused" would move m_nPausedAt, and a
    // second "running" would add the same pause twice. Example: start 1000, paused at 4000,
    // resumed at 9000 moves the start to 6000, so 3000 ms still count as spent.
    if (bPaused == m_bPaused)
        return;
    m_bPaused = bPaused;
    // The step's clock stands still while paused.
    if (bPaused)
        m_nPausedAt = GetMonotonicTicks();
    else
        m_nStepStart += GetMonotonicTicks() - m_nPausedAt;
}

std::uint64_t CScrWndStatus::GetStepElapsed() const
{
    const std::uint64_t nNow = m_bPaused ? m_nPausedAt : GetMonotonicTicks();
    // The values are unsigned: a start later than now gives 0, not a huge number.
    return nNow > m_nStepStart ? nNow - m_nStepStart : 0;
}

void CScrWndStatus::ResetStepStart()
{
    m_nStepStart = GetMonotonicTicks();
    // When a new step arrives during a pause, its elapsed time is 0 and the resume adds only the
    // part of the pause that follows this moment.
    m_nPausedAt = m_nStepStart;
}

int CScrWndStatus::StepWait(WORD nStep, double& value) const
{
    value = 0;
    const CScrAnlStep* pStep = m_pScript != nullptr ? m_pScript->GetStep(nStep) : nullptr;
    if (pStep == nullptr)
        return 0;
    // Seconds are asked first, so a step that answers to both counts as seconds. Without a wait
    // the value goes back to 0, whatever the questions left in it.
    if (pStep->GetWaitSeconds(value))
        return 1;
    if (pStep->GetWaitMinutes(value))
        return 2;
    value = 0;
    return 0;
}

void CScrWndStatus::StartStepTimer(WORD nStep)
{
    double value = 0;
    const int nWait = StepWait(nStep, value);
    if (nWait == 0)
        return;
    m_Timer.Start(kRefreshMs);
    // The duration is kept in milliseconds: 1.5 minutes gives 90000. Zero and negative values are
    // caught first, because a negative double has no defined conversion to an unsigned type.
    if (value <= 0)
        m_nStepDuration = 0;
    else
        m_nStepDuration = static_cast<std::uint64_t>(value * (nWait == 1 ? 1000.0 : 60000.0));
}

void CScrWndStatus::OnStepPosition(WORD nStep, WORD)
{
    // The step's clock starts again only with a new step: a status that
    // changes something else leaves the time spent as it is.
    if (nStep != m_nStep)
        ResetStepStart();
    // Stored before the script is looked at, so Update finds the position even when the script
    // comes later; OnPromptRequest below also reads it.
    m_nStep = nStep;
    if (m_pScript == nullptr || m_pScript->GetStep(nStep) == nullptr)
        return;
    double value = 0;
    if (StepWait(nStep, value) != 0)
        OnPromptRequest(true, 0, 0);
    StartStepTimer(nStep);
}

void CScrWndStatus::OnPromptRequest(bool bActive, BYTE, WORD)
{
    double value = 0;
    if (bActive && m_nScriptState == 1 && m_pScript != nullptr && StepWait(m_nStep, value) != 0)
        m_Timer.Start(kRefreshMs);
}

void CScrWndStatus::OnScript(const CStr& title, const CScript* pScript)
{
    // The script is borrowed, not owned: the channel has to announce a null script before the old
    // one is destroyed. With null, Update empties the step line and the bar.
    m_Texts[0] = title;
    // The channel carries the test's step script as an opaque pointer.
    m_pScript = reinterpret_cast<const CScrAnlScript*>(pScript);
    Redraw();
    Update();
}

CStr CScrWndStatus::FormatStepTime(bool bMinutes) const
{
    const double unit = bMinutes ? 60000.0 : 1000.0;
    // Time beyond the wait is cut: 45 s into a 30 s wait at step index 2 shows step 3 with 30 of
    // 30.
    const std::uint64_t nElapsed = std::min(GetStepElapsed(), m_nStepDuration);
    const CStr format(bMinutes ? IDS_STEP_MINUTES : IDS_STEP_SECONDS);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format.ToUtf8().c_str(), static_cast<int>(m_nStep) + 1,
                  static_cast<double>(nElapsed) / unit, static_cast<double>(m_nStepDuration) / unit);
    return CStr::FromUtf8(buffer);
}

void CScrWndStatus::Follow(CScrCommTransport* pChannel)
{
    // The same channel counts as followed only while attached, so a call after a failed Attach
    // tries again.
    if (pChannel == GetChannel() && (IsAttached() || pChannel == nullptr))
        return;
    // The old channel is left before the reset and the new one joined after it; otherwise old
    // calls could refill the cleared fields, or the reset would wipe the new channel's replay.
    Detach();
    m_Timer.Cancel();
    m_nScriptState = 0;
    m_nStep = 0;
    m_nStepCount = kUnknownCount;
    m_bPaused = false;
    m_nStepDuration = 0;
    ResetStepStart();
    m_pScript = nullptr;
    m_strStepLine = CStr();
    SetLineText(0, CStr());
    Update();
    Rebind(pChannel);
    (void)Attach();   // none, or all 20 places taken: the strip stays idle
}

void CScrWndStatus::OnTimeOut()
{
    // Returning without a new start ends the refresh; the next Update in state 1 starts it again
    // for a timed step.
    if (m_bPaused)
        return;
    m_Timer.Start(kRefreshMs);
    double value = 0;
    const int nWait = StepWait(m_nStep, value);
    if (nWait != 0)
        SetLineText(1, FormatStepTime(nWait == 2));
}

void CScrWndStatus::Update()
{
    m_Timer.Cancel();
    if (m_nScriptState == 1 && m_pScript != nullptr) {
        // A count of 0 goes straight to the finished branch, so the division below never meets
        // zero.
        if (m_nStep < m_nStepCount) {
            // Step 2 of 7 gives 200 / 7 = 28. With the count still unknown (65535) the early steps
            // show 0.
            const WORD nPercent = static_cast<WORD>(static_cast<unsigned>(m_nStep) * 100u / m_nStepCount);
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%d%% of Steps Complete", static_cast<int>(nPercent));
            m_strStepLine = m_pScript->GetStepLine(m_nStep);
            if (m_pScript->GetStep(m_nStep) != nullptr) {
                StartStepTimer(m_nStep);
                double value = 0;
                const int nWait = StepWait(m_nStep, value);
                if (nWait != 0)
                    m_strStepLine = FormatStepTime(nWait == 2);
            }
            SetLineText(1, m_strStepLine);
            SetProgress(nPercent, CStr::FromUtf8(buffer), m_bPaused);
        } else {
            // The step line of the last step stays visible beside the full bar. State 2 makes the
            // next Update take the idle branch, unless the channel has reported state 1 again.
            m_nStep = 0;
            SetLineText(1, m_strStepLine);
            SetProgress(100, CStr(u"100% of Steps Complete"), m_bPaused);
            m_nScriptState = 2;
        }
    } else {
        SetLineText(1, CStr());
        SetProgress(0, CStr(), false);
    }
}

void CScrWndStatus::SetLineCaption(int nLine, const CStr& text)
{
    if (nLine != 0 && nLine != 1)
        return;
    m_Captions[nLine] = text;
    Redraw();
}

void CScrWndStatus::SetLineText(int nLine, const CStr& text)
{
    if (nLine != 0 && nLine != 1)
        return;
    m_Texts[nLine] = text;
    Redraw();
}

void CScrWndStatus::SetProgress(WORD nPercent, const CStr& text, bool bPaused)
{
    m_nPercent = nPercent;
    m_strPercent = text;
    // The bar has its own copy of the pause, so its colour changes with the next SetProgress and
    // not with OnPaused itself.
    m_bBarPaused = bPaused;
    Redraw();
}

CStr CScrWndStatus::GetLineCaption(int nLine) const
{
    if (nLine == 0)
        return m_Captions[0];
    if (nLine == 1)
        return IsServiceMode() ? m_Captions[1] : CStr();
    return CStr();
}

CStr CScrWndStatus::GetLineText(int nLine) const
{
    return nLine == 0 || nLine == 1 ? m_Texts[nLine] : CStr();
}

CScrStatusView* CScrWndStatus::CreateView(const CRect& rect, CWnd* pParent)
{
    m_pView = new CScrStatusView(pParent, rect, this);
    return m_pView;
}

void CScrWndStatus::Redraw()
{
    if (m_pView != nullptr && ::IsWindow(m_pView->GetSafeHwnd())) {
        m_pView->CountRedraw();
        // No erasing is needed, since Draw covers the whole client area.
        m_pView->Invalidate(FALSE);
    }
}

// ---- the view --------------------------------------------------------------------------------------

CScrStatusView::CScrStatusView(CWnd* pParent, const CRect& rect, CScrWndStatus* pModel)
    : CZVDrawView(pParent, rect, kBackground), m_pModel(pModel)
{
}

CScrStatusView::~CScrStatusView()
{
    if (m_pModel != nullptr)
        m_pModel->SetView(nullptr);
}

int CScrStatusView::GetPreferredWidth()
{
    return GetHeavyDialogFontMetrics().tmAveCharWidth * 86;
}

int CScrStatusView::GetPreferredHeight()
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    // A line of 24 pixels gives 115.
    return static_cast<int>((tm.tmHeight + tm.tmExternalLeading) * 6 * 0.8);
}

void CScrStatusView::OnOptionKeyChanged(int nKey, BYTE)
{
    if (nKey == kServiceModeKey && ::IsWindow(GetSafeHwnd())) {
        CountRedraw();
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CScrStatusView::Draw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    if (W <= 0 || H <= 0)
        return;
    // Drawn off screen, then copied in one piece.
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, W, H);
    CBitmap* pOldBitmap = memory.SelectObject(&bitmap);
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    const int cw = tm.tmAveCharWidth;
    const int lh = tm.tmHeight + tm.tmExternalLeading;
    // A tenth of the width between the side margins: W = 860 and cw = 10 give 82, so the four
    // cells start at 20, 61, 389 and 430. The last is wider than the room left and is clipped at
    // the bitmap's edge.
    const int u = (W - 4 * cw) / 10;
    CBrush background(kBackground);
    CBrush* pOldBrush = memory.SelectObject(&background);
    memory.FillSolidRect(client, kBackground);
    memory.Rectangle(client);
    CFont* pOldFont = memory.SelectObject(GetHeavyDialogFont());
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(kText);
    const CStr caption0 = m_pModel != nullptr ? m_pModel->GetLineCaption(0) : CStr();
    const CStr text0 = m_pModel != nullptr ? m_pModel->GetLineText(0) : CStr();
    const CStr caption1 = m_pModel != nullptr ? m_pModel->GetLineCaption(1) : CStr();
    const CStr text1 = m_pModel != nullptr ? m_pModel->GetLineText(1) : CStr();
    const UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX;
    int x = 2 * cw;
    const int top = lh / 2;
    const int bottom = lh / 2 + lh;
    auto cell = [&](const CStr& text, int nWidth) {
        CRect r(x, top, x + nWidth, bottom);
        const std::u16string s = text.ToU16String();
        memory.DrawText(s, &r, nFormat);
        x += nWidth;
    };
    cell(caption0, u / 2);
    cell(text0, 4 * u);
    cell(caption1, u / 2);
    cell(text1, 10 * u);
    const bool bPaused = m_pModel != nullptr && m_pModel->IsBarPaused();
    m_lastBar = bPaused ? kBarPaused : kBar;
    DrawProgressBar(&memory, static_cast<WORD>(2 * cw), static_cast<WORD>(2 * lh), static_cast<WORD>(W - 2 * cw),
                    static_cast<WORD>(4 * lh), m_lastBar,
                    m_pModel != nullptr ? m_pModel->GetPercentText() : CStr(),
                    m_pModel != nullptr ? m_pModel->GetPercent() : 0);
    pDC->BitBlt(0, 0, W, H, &memory, 0, 0, SRCCOPY);
    // The old objects go back in before the locals are destroyed, because GDI does not delete a
    // brush or bitmap that is still selected.
    memory.SelectObject(pOldFont);
    memory.SelectObject(pOldBrush);
    memory.SelectObject(pOldBitmap);
}
