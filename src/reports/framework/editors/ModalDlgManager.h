#pragma once
// CModalDlgManager: remembers the modal dialog a window has open, so that
// the dialog is ended when the window goes away before the dialog returns
// (a report window closed while its axis dialog runs, for example). The
// window calls set just before it runs the dialog and clear right after the
// dialog returns; the manager's destructor ends a dialog still remembered
// with IDABORT (3).
class CDialog;

class CModalDlgManager {
public:
    CModalDlgManager() = default;
    virtual ~CModalDlgManager();
    CModalDlgManager(const CModalDlgManager&) = delete;
    CModalDlgManager& operator=(const CModalDlgManager&) = delete;

    void set(CDialog* pDialog) { m_pDialog = pDialog; }
    void clear() { m_pDialog = nullptr; }
    CDialog* GetOpenDialog() const { return m_pDialog; }

private:
    CDialog* m_pDialog = nullptr;
};
