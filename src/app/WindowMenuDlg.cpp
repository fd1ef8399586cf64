/*
 * Shows the main frame's visible child windows in a list box and turns button clicks into actions
 * on the selected one. The vector of window handles runs parallel to the list box rows, so a row
 * number is also the index into the vector, and both are rebuilt together. Before use, the
 * selected handle is looked up again among the frame's current children, so a window that has gone
 * meanwhile gives null and not a stale pointer.
 */
#include "app/WindowMenuDlg.h"

#include <algorithm>

#include "app/MainFrameBase.h"
#include "ui/ZVViewFrame.h"

CWindowMenuDlg::CWindowMenuDlg(CMainFrameBase* pFrame) : CDialog(kTemplateId, pFrame), m_pFrame(pFrame) {}

LRESULT CWindowMenuDlg::ListMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    CWnd* pList = GetDlgItem(kList);
    // Without the list control the answer is -1, the value of LB_ERR, which GetChosenWindow reads
    // as no selection.
    return pList != nullptr ? pList->SendMessage(message, wParam, lParam) : -1;
}

BOOL CWindowMenuDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* pHelp = GetDlgItem(kHelp))
        pHelp->ShowWindow(SW_HIDE);
    FillList();
    // The active window is chosen first.
    if (CMDIChildWnd* pActive = m_pFrame->MDIGetActive()) {
        const auto it = std::find(m_Windows.begin(), m_Windows.end(), pActive->m_hWnd);
        if (it != m_Windows.end())
            ListMessage(LB_SETCURSEL, static_cast<WPARAM>(it - m_Windows.begin()), 0);
    }
    return TRUE;
}

void CWindowMenuDlg::FillList()
{
    // Taken before the vector and the rows are cleared, because the selection is resolved through
    // both.
    const HWND hChosen = GetChosenWindow() != nullptr ? GetChosenWindow()->m_hWnd : nullptr;
    // The Window menu's order first, then windows that have not been in the
    // menu yet, topmost first.
    const std::vector<CMDIChildWnd*> children = m_pFrame->GetMDIChildren();
    auto isShownChild = [&children](HWND h) {
        return std::any_of(children.begin(), children.end(),
                           [h](CMDIChildWnd* c) { return c != nullptr && c->m_hWnd == h && c->IsWindowVisible(); });
    };
    m_Windows.clear();
    for (HWND h : m_pFrame->GetWindowOrder())
        if (isShownChild(h))
            m_Windows.push_back(h);
    // The search in the vector keeps a window already taken from the menu order from being listed
    // twice.
    for (CMDIChildWnd* pChild : children)
        if (pChild != nullptr && pChild->IsWindowVisible() &&
            std::find(m_Windows.begin(), m_Windows.end(), pChild->m_hWnd) == m_Windows.end())
            m_Windows.push_back(pChild->m_hWnd);

    ListMessage(LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < m_Windows.size(); ++i) {
        const CWnd* pWnd = CWnd::FromHandle(m_Windows[i]);
        const std::u16string title = pWnd != nullptr ? pWnd->GetWindowText() : std::u16string();
        // A row is added even for an empty title, since leaving one out would shift the later rows
        // against the vector. For the same reason the list box must not sort its rows.
        ListMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
        if (m_Windows[i] == hChosen)
            ListMessage(LB_SETCURSEL, i, 0);
    }
    for (int id : {kActivate, kSave, kClose, kMinimize, kCascade, kTile})
        if (CWnd* pButton = GetDlgItem(id))
            pButton->EnableWindow(!m_Windows.empty());
}

CWnd* CWindowMenuDlg::GetChosenWindow() const
{
    const LRESULT index = ListMessage(LB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= m_Windows.size())
        return nullptr;
    const HWND h = m_Windows[static_cast<std::size_t>(index)];
    for (CMDIChildWnd* pChild : m_pFrame->GetMDIChildren())
        if (pChild != nullptr && pChild->m_hWnd == h)
            return pChild;
    return nullptr;
}

BOOL CWindowMenuDlg::OnCmdMsg(UINT id, int code)
{
    // The list's notifications end here. Only a double-click on a row that still stands for a
    // window does something.
    if (static_cast<int>(id) == kList) {
        if (code == LBN_DBLCLK && GetChosenWindow() != nullptr) {
            m_pFrame->MDIActivate(GetChosenWindow());
            EndDialog(IDOK);
        }
        return TRUE;
    }
    if (code != BN_CLICKED)
        return CDialog::OnCmdMsg(id, code);
    CWnd* pChosen = GetChosenWindow();
    switch (static_cast<int>(id)) {
    case kActivate:
        if (pChosen != nullptr) {
            m_pFrame->MDIActivate(pChosen);
            EndDialog(IDOK);
        }
        return TRUE;
    case kSave:
        if (pChosen != nullptr) {
            m_pFrame->MDIActivate(pChosen);
            // The command goes to the frame and names no window, so the chosen one has to be
            // active first. The dialog stays open.
            m_pFrame->SendMessage(WM_COMMAND, CMainFrameBase::ID_FILE_SAVE, 0);
        }
        return TRUE;
    case kClose:
        if (pChosen != nullptr) {
            const auto& open = m_pFrame->GetOpenContainers();
            auto* pFile = dynamic_cast<CZVViewFrame*>(pChosen);
            // A frame among the open containers goes through CloseContainer and is removed only
            // when that succeeds; other windows get WM_CLOSE and decide for themselves.
            if (pFile != nullptr && std::find(open.begin(), open.end(), pFile) != open.end()) {
                if (CMainFrameBase::CloseContainer(pFile))
                    m_pFrame->RemoveChildFrame(pFile);
            } else {
                pChosen->SendMessage(WM_CLOSE);
            }
            // Runs whether or not the window closed. One that stayed is selected again, while one
            // that went resolves to null and leaves no row selected.
            FillList();
        }
        return TRUE;
    case kMinimize:
        if (pChosen != nullptr)
            pChosen->ShowWindow(SW_MINIMIZE);
        return TRUE;
    case kCascade:
        m_pFrame->MDICascade();
        return TRUE;
    case kTile:
        m_pFrame->MDITile();
        return TRUE;
    default:
        return CDialog::OnCmdMsg(id, code);
    }
}
