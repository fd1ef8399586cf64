/*
 * Makes an instrument window from a recipe of callbacks and stacks the resulting views from top to
 * bottom. The controller stores the recipe and registers its command; when the window opens,
 * CreateFrame builds a frame whose Open creates the window first and then the views as its
 * children. The views start with empty rectangles and get their places in OnSizeChanged, which
 * shares the pane heights with the initial size calculation.
 */
#include "ui/statemachine/InstrumentSimpleController.h"

#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVDrawView.h"
#include "ui/ZVFrameInterface.h"

CInstrumentSimpleController::CInstrumentSimpleController(std::shared_ptr<CInstrumentWindowUnit> pUnit, void* pContext,
                                                         const SInstrumentWindowInfo& info,
                                                         InstrumentViewCallback pfnMain, int nInitialHeight,
                                                         int nInitialWidth, InstrumentViewCallback pfnBottom,
                                                         int nBottomHeight, InstrumentViewCallback pfnMiddle,
                                                         int nMiddleHeight, bool bGlobalCommand)
    : CInstrumentControllerBase(std::move(pUnit), info, bGlobalCommand)
{
    // Has to be filled before RegisterCommand, which may reopen the window at once and so reach
    // CreateFrame, where the recipe is read.
    m_Recipe = {pContext, pfnMain, nInitialHeight, nInitialWidth, pfnBottom, nBottomHeight, pfnMiddle, nMiddleHeight};
    RegisterCommand();
}

CInstrumentSystemFrame* CInstrumentSimpleController::CreateFrame()
{
    auto* pFrame = new CInstrumentSimpleFrame(this, m_Recipe);
    if (!pFrame->Open()) {
        // No window was made: the frame is still ours to delete.
        if (m_pFrame == pFrame)
            m_pFrame = nullptr;
        delete pFrame;
        return nullptr;
    }
    return pFrame;
}

void CInstrumentSimpleController::OnMenuSetup(UINT nCommandId)
{
    // OnMenuCommand reads this mark back to decide between closing and opening, so it has to
    // follow m_pFrame.
    if (CWnd* pMain = AfxGetMainWnd())
        if (CMenu* pMenu = pMain->GetMenu())
            pMenu->CheckMenuItem(nCommandId, MF_BYCOMMAND | (m_pFrame ? MF_CHECKED : MF_UNCHECKED));
}

void CInstrumentSimpleController::OnCloseCommand(UINT)
{
    // WM_CLOSE takes the same path as the close box, so the window is saved as closed, unlike with
    // CloseFrame.
    if (m_pFrame && ::IsWindow(m_pFrame->GetSafeHwnd()))
        m_pFrame->SendMessage(WM_CLOSE);
}

CInstrumentSimpleFrame::CInstrumentSimpleFrame(CInstrumentControllerBase* pController,
                                               const SInstrumentSimpleRecipe& recipe)
    : CInstrumentSystemFrame(pController),
      m_nInitialHeight(recipe.nInitialHeight),
      m_nInitialWidth(recipe.nInitialWidth),
      m_nBottomHeight(recipe.nBottomHeight),
      m_nMiddleHeight(recipe.nMiddleHeight),
      m_Recipe(recipe)
{
}

bool CInstrumentSimpleFrame::Open()
{
    if (!CreateChild(CRect(0, 0, 0, 0)))
        return false;
    const SInstrumentSimpleRecipe& recipe = m_Recipe;
    const CRect empty(0, 0, 0, 0);
    if (recipe.pfnMain)
        m_pMain = recipe.pfnMain(recipe.pContext, this, empty);
    // A pane without a callback gets height 0, whatever the recipe says, so that the layout leaves
    // no empty strip for it.
    if (recipe.pfnBottom)
        m_pBottom = recipe.pfnBottom(recipe.pContext, this, empty);
    else
        m_nBottomHeight = 0;
    if (recipe.pfnMiddle)
        m_pMiddle = recipe.pfnMiddle(recipe.pContext, this, empty);
    else
        m_nMiddleHeight = 0;
    if (auto* pView = dynamic_cast<CZVBaseView*>(m_pMain))
        pView->FocusActiveField();
    return true;
}

int CInstrumentSimpleFrame::GetInitialHeight()
{
    // A height in the recipe is taken as the total, panes included. Otherwise a main view asking
    // for 300 with panes of 20 and 50 gives 370, and a main view that cannot be asked gives 0.
    if (m_nInitialHeight != 0)
        return m_nInitialHeight;
    auto* pView = dynamic_cast<CZVFrameInterface*>(m_pMain);
    return pView ? pView->GetPreferredHeight() + m_nMiddleHeight + m_nBottomHeight : 0;
}

int CInstrumentSimpleFrame::GetInitialWidth()
{
    if (m_nInitialWidth != 0)
        return m_nInitialWidth;
    auto* pView = dynamic_cast<CZVFrameInterface*>(m_pMain);
    return pView ? pView->GetPreferredWidth() : 0;
}

void CInstrumentSimpleFrame::OnSizeChanged(UINT nType, int cx, int cy)
{
    CInstrumentSystemFrame::OnSizeChanged(nType, cx, cy);
    // Other size types, such as minimising, leave the views where they are.
    if (nType != SIZE_RESTORED && nType != SIZE_MAXIMIZED)
        return;
    // With a height of 400 and panes of 20 and 50, the main view gets 0 to 330, the middle 330 to
    // 350 and the bottom 350 to 400. Sizes can arrive before the views exist, hence the tests.
    if (m_pMain && ::IsWindow(m_pMain->GetSafeHwnd()))
        m_pMain->MoveWindow(0, 0, cx, cy - m_nMiddleHeight - m_nBottomHeight, TRUE);
    if (m_pMiddle && ::IsWindow(m_pMiddle->GetSafeHwnd()))
        m_pMiddle->MoveWindow(0, cy - m_nMiddleHeight - m_nBottomHeight, cx, m_nMiddleHeight, TRUE);
    if (m_pBottom && ::IsWindow(m_pBottom->GetSafeHwnd())) {
        // A draw view is moved by its own method, which takes a rectangle with right and bottom
        // edges instead of a width and height.
        if (auto* pDraw = dynamic_cast<CZVDrawView*>(m_pBottom))
            pDraw->MoveToRect(CRect(0, cy - m_nBottomHeight, cx, cy));
        else
            m_pBottom->MoveWindow(0, cy - m_nBottomHeight, cx, m_nBottomHeight, TRUE);
    }
}

void CInstrumentSimpleFrame::SetBottomHeight(int nHeight)
{
    // Before the window exists the height is just stored; afterwards the layout is run again at
    // the present client size, as if the window had been resized.
    m_nBottomHeight = nHeight;
    if (!::IsWindow(GetSafeHwnd()))
        return;
    CRect client;
    GetClientRect(&client);
    OnSizeChanged(SIZE_RESTORED, client.Width(), client.Height());
}
