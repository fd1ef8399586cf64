#pragma once
// CInstrumentSimpleController and CInstrumentSimpleFrame: a ready-made
// instrument window of up to three views without a state machine: a main
// view on top, an optional middle view and an optional bottom view, each
// made by a callback that receives the controller's context, the frame and
// an empty rectangle and returns a child window of the frame.
#include "ui/statemachine/InstrumentControllerBase.h"
#include "ui/statemachine/InstrumentSystemFrame.h"

class CWnd;

using InstrumentViewCallback = CWnd* (*)(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect);

// The recipe of a simple window.
struct SInstrumentSimpleRecipe {
    void* pContext = nullptr;
    InstrumentViewCallback pfnMain = nullptr;
    int nInitialHeight = 0;
    int nInitialWidth = 0;
    InstrumentViewCallback pfnBottom = nullptr;
    int nBottomHeight = 0;
    InstrumentViewCallback pfnMiddle = nullptr;
    int nMiddleHeight = 0;
};

class CInstrumentSimpleController : public CInstrumentControllerBase {
public:
    // Registers the command at once (and so may reopen the window).
    CInstrumentSimpleController(std::shared_ptr<CInstrumentWindowUnit> pUnit, void* pContext,
                                const SInstrumentWindowInfo& info, InstrumentViewCallback pfnMain,
                                int nInitialHeight, int nInitialWidth, InstrumentViewCallback pfnBottom = nullptr,
                                int nBottomHeight = 0, InstrumentViewCallback pfnMiddle = nullptr,
                                int nMiddleHeight = 0, bool bGlobalCommand = false);

    CInstrumentSystemFrame* CreateFrame() override;
    // Checks the menu item exactly while the window is open.
    void OnMenuSetup(UINT nCommandId) override;
    // Closes the window (as its close box does).
    void OnCloseCommand(UINT nCommandId) override;

    const SInstrumentSimpleRecipe& GetRecipe() const { return m_Recipe; }

private:
    SInstrumentSimpleRecipe m_Recipe;
};

class CInstrumentSimpleFrame : public CInstrumentSystemFrame {
public:
    CInstrumentSimpleFrame(CInstrumentControllerBase* pController, const SInstrumentSimpleRecipe& recipe);
    // Opens the window, then makes the main, bottom and middle views. False
    // when no window could be made: the frame is not deleted then.
    bool Open();

    void OnSizeChanged(UINT nType, int cx, int cy) override;
    // The size the window opens with: the recipe's, or, where the recipe
    // gives none (0), the size the main view asks for, with the middle and
    // bottom panes below it.
    int GetInitialHeight() override;
    int GetInitialWidth() override;
    void SetBottomHeight(int nHeight) override;

    CWnd* GetMainView() const { return m_pMain; }
    CWnd* GetMiddleView() const { return m_pMiddle; }
    CWnd* GetBottomWindow() const { return m_pBottom; }

private:
    CWnd* m_pMain = nullptr;
    CWnd* m_pBottom = nullptr;
    CWnd* m_pMiddle = nullptr;
    int m_nInitialHeight;
    int m_nInitialWidth;
    int m_nBottomHeight;
    int m_nMiddleHeight;
    SInstrumentSimpleRecipe m_Recipe;
};
