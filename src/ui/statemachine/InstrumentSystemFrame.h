#pragma once
// CInstrumentSystemFrame: the MDI child frame of an instrument window. From
// top to bottom it shows an optional header, the state view (in the state
// area), a status bar of 23 pixels, the wizard's button row and an optional
// bottom view; without a button row there is no status bar. Its close box
// presses the wizard's button 2 or 3 (the first that is usable and enabled)
// instead of closing, and it reports its closing and its destruction to its
// controller, which keeps the window's placement.
#include "ui/ZVViewFrame.h"

class CInstrumentControllerBase;
class CWizzardButtonView;
class CWizzardHandler;
class CWizzardView;
class CZVButtonField;

class CInstrumentSystemFrame : public CZVViewFrame {
public:
    // The status bar's height under the button row.
    static constexpr int kStatusBarHeight = 23;

    explicit CInstrumentSystemFrame(CInstrumentControllerBase* pController);
    ~CInstrumentSystemFrame() override;

    void SetStatusText(const CStr& strText) override;
    // Passes the notice to the wizard's handler when there is a button row.
    void OnFrameNotify(WORD nFlag, DWORD dwValue) override;
    // Registers with the controller and makes room for the header (0), the
    // state view (1) and the button row (2).
    bool CreateViews() override;
    void OnClosing() override;
    bool CanClose() override;
    void OnDestroying() override;
    void OnSizeChanged(UINT nType, int cx, int cy) override;
    void OnActivated(BOOL bActivate, CWnd* pActivated, CWnd* pDeactivated) override;

    // The window's first client size.
    virtual int GetInitialHeight() = 0;
    virtual int GetInitialWidth() = 0;
    // The client size the window opens at: its first size, larger where the
    // current step's view needs more to show its whole form (or picture)
    // without a scroll bar, with the rows around the state area.
    CSize GetOpeningClientSize();
    // Returns to the first step; nothing here.
    virtual void ResetStep() {}
    // A new height of the bottom view; nothing here.
    virtual void SetBottomHeight(int) {}

    // Lets the handler create the button row and the state-view host in
    // this frame (a wizard frame does so while it is built).
    void CreateHandlerViews(CWizzardHandler* pHandler);
    // Asks the controller to destroy the frame.
    void CloseByController();
    // Forgets the button row and takes it out of the view list.
    void DropButtonView(CWizzardButtonView* pView);

    void SetHeaderView(CWnd* pHeader) { m_pHeaderView = pHeader; }
    CWnd* GetHeaderView() const { return m_pHeaderView; }
    void SetWizardView(CWizzardView* pHost) { m_pWizardView = pHost; }
    CWizzardView* GetWizardView() const { return m_pWizardView; }
    CWizzardButtonView* GetButtonView() const { return m_pButtonView; }
    // The bottom view; the frame deletes it when its window goes.
    void SetBottomView(CZVFrameInterface* pView) { m_pBottomView = pView; }
    CZVFrameInterface* GetBottomView() const { return m_pBottomView; }
    const CRect& GetStateArea() const { return m_rectStateArea; }
    bool IsMinimized() const { return m_bMinimized != 0; }
    CInstrumentControllerBase* GetController() const { return m_pController; }

protected:
    // 2 x (height + external leading) of the dialog font: the height of the
    // header's and of the button row's line.
    static int GetLineHeight(CWnd* pWnd);
    // The height of the rows above and below the state area: the header, the
    // button row with its status bar, the bottom view.
    int GetRowsHeight();

    CWnd* m_pHeaderView = nullptr;
    CWizzardView* m_pWizardView = nullptr;
    CZVFrameInterface* m_pBottomView = nullptr;
    CWizzardButtonView* m_pButtonView = nullptr;
    BYTE m_bMinimized = 0;
    CInstrumentControllerBase* m_pController;
    CRect m_rectStateArea;
};
