#pragma once
// The state framework of the instrument windows and wizards.
//
// CWizzardState is one state: it has an owner (the manager that contains it),
// a status (0 idle, 3 active), four button handlers, entry and exit actions,
// a factory for the view that shows it, and persistence hooks. A state that
// has no answer of its own forwards queries and requests to its owner, so a
// state at any depth reaches the handler's buttons and views; a state without
// an owner answers false, 0 or none and drops the request.
//
// CWizzardStateMgr holds one current sub-state at a time (owned) with its
// index, and switches among them. CWizzardHandler, the top of a hierarchy,
// adds the four push buttons (visible and enabled flags, captions), the
// transition table from (state index, event) to the next index, and the two
// views a frame shows: the button row and the state-view host.
//
// Everything here runs on the user-interface thread.
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class CWnd;
class CZVFrameInterface;
class CWizzardButtonView;
class CWizzardView;
class CWizzardStateMgr;
class CWizzardHandler;

class CWizzardState {
public:
    enum EStatus : std::int32_t {
        STATUS_IDLE = 0,
        STATUS_ACTIVE = 3,
    };

    explicit CWizzardState(CWizzardStateMgr* pOwner);
    virtual ~CWizzardState();
    CWizzardState(const CWizzardState&) = delete;
    CWizzardState& operator=(const CWizzardState&) = delete;

    // Visible and enabled (answered by the handler).
    virtual bool IsButtonEnabled(int nButton);
    // Events 0 to 3 go to the handler of that button; others do nothing.
    virtual void OnButtonEvent(int nButton);
    virtual void OnButtonEvent1() {}
    virtual void OnButtonEvent0() {}
    virtual void OnButtonEvent2() {}
    virtual void OnButtonEvent3() {}
    virtual void OnEntry();
    virtual void OnExit();
    virtual void EnableButton(int nButton, WORD bEnable);
    virtual void SetButtonText(int nButton, const CStr& strText);
    virtual void UpdateView();
    // The view that shows this state inside the state-view host; none here.
    virtual CZVFrameInterface* CreateStateView(CWizzardView* pHost);
    // The state view now shown; forwarded.
    virtual CZVFrameInterface* GetStateWindow();
    // A notice passed on from the instrument frame; ignored here.
    virtual void OnFrameNotify(WORD nFlag, DWORD dwValue);
    // Persistence: the number of bytes WriteState writes, and the two
    // directions (nothing here). ReadState returns false on a short read.
    virtual UINT GetStateSize();
    virtual bool ReadState(std::istream& is);
    virtual bool WriteState(std::ostream& os);
    // Re-attaches a restored state to its running work: active, true.
    virtual bool Resume();
    virtual void OnStateChanged();
    virtual CWizzardButtonView* GetButtonView();

    CWizzardStateMgr* GetOwner() const { return m_pOwner; }
    std::int32_t GetStatus() const { return m_nStatus; }

protected:
    CWizzardStateMgr* m_pOwner;
    std::int32_t m_nStatus = STATUS_IDLE;
};

class CWizzardStateMgr : public CWizzardState {
public:
    explicit CWizzardStateMgr(CWizzardStateMgr* pOwner);
    // Deletes the current sub-state without its exit action.
    ~CWizzardStateMgr() override;

    void OnButtonEvent(int nButton) override;
    void OnEntry() override;
    void OnExit() override;
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;
    UINT GetStateSize() override;
    // Leaves and deletes the current sub-state without entering anything or
    // notifying, then reads the 16-bit index; no sub-state is created.
    bool ReadState(std::istream& is) override;
    // Exactly 2 bytes: the current index, signed 16-bit little-endian.
    bool WriteState(std::ostream& os) override;
    bool Resume() override;
    // An event for the transition table; nothing here.
    virtual void OnEvent(int nEvent);

    // Replaces the current sub-state (taking ownership of pState, which may
    // be none): the old one is exited, its view cancelled and removed when
    // the host builds a new one, and deleted; the new one is entered and the
    // change announced only when bEnter is nonzero; the view is refreshed
    // always.
    void SetCurrentState(CWizzardState* pState, int nIndex, WORD bEnter);
    int GetCurrentIndex() const { return m_nCurrentIndex; }
    CWizzardState* GetCurrentState() const { return m_pCurrentState; }

    // Kept for derived handlers (the analysis wizard keeps its header here).
    CWnd* m_pView = nullptr;

protected:
    std::int16_t m_nCurrentIndex = -1;
    CWizzardState* m_pCurrentState = nullptr;
};

// One row of a handler's transition table.
struct STransition {
    std::uint16_t nFrom = 0;
    std::uint16_t nEvent = 0;
    std::uint16_t nTo = 0;
};

class CZVViewFrame;

class CWizzardHandler : public CWizzardStateMgr {
public:
    // Default captions of buttons 0 to 3.
    static constexpr UINT kCaptionIds[4] = {4360, 4361, 4362, 4363};
    static constexpr int kButtonCount = 4;

    CWizzardHandler();
    // The button row forgets the handler, the host forgets it and is deleted;
    // the current sub-state is deleted without its exit action.
    ~CWizzardHandler() override;

    bool IsButtonEnabled(int nButton) override;
    // Drops the button view from its frame and posts WM_CLOSE to the frame,
    // then leaves the current sub-state.
    void OnExit() override;
    void EnableButton(int nButton, WORD bEnable) override;
    void SetButtonText(int nButton, const CStr& strText) override;
    // Refreshes the host, then makes the first usable of buttons 1, 0, 2, 3
    // the button row's active field.
    void UpdateView() override;
    CZVFrameInterface* GetStateWindow() override;
    void OnStateChanged() override {}
    CWizzardButtonView* GetButtonView() override { return m_pButtonView; }
    // Applies the first row (in insertion order) whose from index is the
    // current index and whose event is nEvent: to 0 exits (closes the
    // wizard), any other index creates and enters that state.
    void OnEvent(int nEvent) override;
    virtual void ShowButton(int nButton, WORD bShow);
    // Creates the button row in the frame and makes it the active view.
    virtual CWizzardButtonView* CreateButtonView(CZVViewFrame* pFrame);
    // Creates the state-view host once; returns the existing or new one.
    virtual CWizzardView* CreateWizardView(CZVViewFrame* pFrame);
    virtual CWizzardView* GetWizardView() { return m_pWizardView; }
    // A new sub-state for the index, owned by this handler; none here.
    virtual CWizzardState* CreateState(int nIndex);

    void AddTransition(int nFrom, int nEvent, int nTo);
    const std::vector<STransition>& GetTransitions() const { return m_Transitions; }
    void DetachButtonView() { m_pButtonView = nullptr; }
    void DetachWizardView() { m_pWizardView = nullptr; }

    WORD IsButtonVisible(int nButton) const;
    WORD GetButtonEnabledFlag(int nButton) const;
    CStr GetButtonText(int nButton) const;

protected:
    static bool IsButtonIndex(int nButton) { return nButton >= 0 && nButton < kButtonCount; }

    std::vector<STransition> m_Transitions;
    WORD m_Visible[kButtonCount] = {1, 1, 1, 1};
    WORD m_Enabled[kButtonCount] = {1, 1, 1, 1};
    CStr m_Captions[kButtonCount];
    CWizzardButtonView* m_pButtonView = nullptr;
    CWizzardView* m_pWizardView = nullptr;
};
