#pragma once
// CWindowMenuDlg: the window manager of the Window menu's "&More
// Windows...": the main frame's open document windows, in the Window
// menu's order, with Activate (also a double-click; closes the dialog),
// Save (the frame's save command for that window), Close Window (asked as
// the File menu's Close asks), Minimize, Cascade, Tile and OK. Its help
// button (16921) is hidden when it opens. Modal, over the main frame.
#include <vector>

#include "platform/ui/Dialog.h"

class CMainFrameBase;

class CWindowMenuDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 16920;
    static constexpr int kList = 16910;
    static constexpr int kActivate = 16911;
    static constexpr int kSave = 16912;
    static constexpr int kClose = 16913;
    static constexpr int kMinimize = 16914;
    static constexpr int kCascade = 16915;
    static constexpr int kTile = 16916;
    static constexpr int kHelp = 16921;

    explicit CWindowMenuDlg(CMainFrameBase* pFrame);

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(UINT id, int code) override;

    // The windows listed, in list order.
    const std::vector<HWND>& GetListedWindows() const { return m_Windows; }

private:
    // Lists the frame's document windows again, keeping the selection's
    // window when it is still there.
    void FillList();
    LRESULT ListMessage(UINT message, WPARAM wParam, LPARAM lParam) const;
    // The chosen window, or null.
    CWnd* GetChosenWindow() const;

    CMainFrameBase* m_pFrame;
    std::vector<HWND> m_Windows;
};
