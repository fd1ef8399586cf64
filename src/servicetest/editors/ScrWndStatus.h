#pragma once
// CScrWndStatus and CScrStatusView: the status strip of a script window.
// The model follows the script channel's status (it is one of its state
// observers) and keeps two captioned lines (the running test's title; the
// current step, with the time spent in a timed step) and the progress with
// its text ("%d%% of Steps Complete"); the view draws them.
//
// During a run the strip follows each status: at step s of n steps the bar
// shows s / n x 100 (truncated); when the step reaches the count it shows
// 100 % and the next status empties it. A timed step refreshes its time
// text every 0.5 s, never counting past the step's duration; while the unit
// reports the script paused the step's clock and text stand still and the
// bar turns dark red. The step caption is shown only in the service mode.
//
// The script handed through the channel is a CScrAnlScript (the channel
// carries it as an opaque pointer).
//
// User-interface thread only.
#include <cstdint>

#include "core/OptionKeys.h"
#include "core/Str.h"
#include "core/TimeOneShot.h"
#include "instrument/ScrCommTransport.h"
#include "platform/Types.h"
#include "ui/ZVDrawView.h"

class CScrAnlScript;
class CScrStatusView;

class CScrWndStatus : public CScrStateNotify, public CTimeOneShotEvH {
public:
    static constexpr UINT IDS_TITLE_CAPTION = 4522;
    static constexpr UINT IDS_STEP_CAPTION = 4524;
    static constexpr UINT IDS_STEP_SECONDS = 5210;   // step number, elapsed, duration
    static constexpr UINT IDS_STEP_MINUTES = 5211;
    static constexpr WORD kUnknownCount = 65535;
    static constexpr DWORD kRefreshMs = 500;

    // Attaches to the channel (which replays its status at once).
    explicit CScrWndStatus(CScrCommTransport* pChannel);
    ~CScrWndStatus() override;
    // Leaves the channel it follows, goes idle (empty step text, empty bar,
    // step count unknown) and follows the new channel, which replays its
    // status at once. Nothing when it follows that channel already.
    void Follow(CScrCommTransport* pChannel);

    // ---- the channel's status ----------------------------------------------------------------
    void OnScriptState(int nState) override { m_nScriptState = nState; }
    void OnPaused(bool bPaused) override;
    void OnStepPosition(WORD nStep, WORD nValue) override;
    void OnStepNumber(WORD nCount) override { m_nStepCount = nCount; }
    void OnPromptRequest(bool bActive, BYTE nKind, WORD nValue) override;
    void OnStatusDone() override { Update(); }
    void OnScript(const CStr& title, const CScript* pScript) override;
    // The 0.5 s refresh of a timed step.
    void OnTimeOut() override;

    // ---- the texts --------------------------------------------------------------------------------
    void SetLineCaption(int nLine, const CStr& text);
    void SetLineText(int nLine, const CStr& text);
    void SetProgress(WORD nPercent, const CStr& text, bool bPaused);
    // Line 1's caption is empty outside the service mode.
    CStr GetLineCaption(int nLine) const;
    CStr GetLineText(int nLine) const;
    WORD GetPercent() const { return m_nPercent; }
    const CStr& GetPercentText() const { return m_strPercent; }
    bool IsPaused() const { return m_bPaused; }
    bool IsBarPaused() const { return m_bBarPaused; }
    WORD GetCurrentStep() const { return m_nStep; }
    WORD GetStepCount() const { return m_nStepCount; }
    int GetScriptState() const { return m_nScriptState; }
    const CTimeOneShot& GetTimer() const { return m_Timer; }
    // "<step>. <time text>" of a timed step in seconds (false) or minutes.
    CStr FormatStepTime(bool bMinutes) const;
    // Milliseconds since the step (or its wait) began, not counting pauses.
    std::uint64_t GetStepElapsed() const;

    void SetView(CScrStatusView* pView) { m_pView = pView; }
    CScrStatusView* GetView() const { return m_pView; }
    CScrStatusView* CreateView(const CRect& rect, CWnd* pParent);

    // Refreshes the texts from the status.
    void Update();

protected:
    // The program's service mode.
    virtual bool IsServiceMode() const;

private:
    // The current step's wait: 0 none, 1 seconds, 2 minutes, with its value.
    int StepWait(WORD nStep, double& value) const;
    void StartStepTimer(WORD nStep);
    void ResetStepStart();
    void Redraw();

    CStr m_strPercent;
    WORD m_nPercent = 0;
    CStr m_Captions[2];
    CStr m_Texts[2];
    WORD m_nStep = 0;
    WORD m_nStepCount = kUnknownCount;
    bool m_bPaused = false;
    bool m_bBarPaused = false;
    int m_nScriptState = 0;
    CStr m_strStepLine;
    CTimeOneShot m_Timer;
    std::uint64_t m_nStepStart = 0;
    std::uint64_t m_nPausedAt = 0;
    std::uint64_t m_nStepDuration = 0;
    const CScrAnlScript* m_pScript = nullptr;
    CScrStatusView* m_pView = nullptr;
};

class CScrStatusView : public CZVDrawView, public COptionKeyNotify {
public:
    static constexpr COLORREF kText = RGB(0, 0, 0);
    static constexpr COLORREF kBackground = RGB(128, 255, 255);
    static constexpr COLORREF kBar = RGB(0, 0, 128);
    static constexpr COLORREF kBarPaused = RGB(192, 0, 0);

    CScrStatusView(CWnd* pParent, const CRect& rect, CScrWndStatus* pModel);
    ~CScrStatusView() override;

    void Draw(CDC* pDC) override;
    void OnOptionKeyChanged(int nKey, BYTE nState) override;
    // 86 average characters of the heavy dialog font.
    int GetPreferredWidth() override;
    // Six lines of that font x 0.8.
    int GetPreferredHeight() override;
    void ForgetModel() { m_pModel = nullptr; }
    int GetRedrawCount() const { return m_nRedraws; }
    void CountRedraw() { ++m_nRedraws; }
    // The bar's colour of the last drawing.
    COLORREF GetLastBarColour() const { return m_lastBar; }

private:
    CScrWndStatus* m_pModel;
    int m_nRedraws = 0;
    COLORREF m_lastBar = kBar;
};
