#pragma once
// CModalDlgManager: the holder of the modal dialog that is open for a
// window. A window that is destroyed while its dialog runs ends that dialog
// with kEndedByOwner, and the code that ran the dialog must then touch
// neither the window nor anything it owned. No Qt here.
#include "platform/ui/Dialog.h"

class CModalDlgManager {
public:
    static constexpr int kEndedByOwner = 3;

    CModalDlgManager() = default;
    virtual ~CModalDlgManager()
    {
        if (m_pDialog != nullptr)
            m_pDialog->EndDialog(kEndedByOwner);
    }
    CModalDlgManager(const CModalDlgManager&) = delete;
    CModalDlgManager& operator=(const CModalDlgManager&) = delete;

    void SetModalDialog(CDialog* pDialog) { m_pDialog = pDialog; }
    CDialog* GetModalDialog() const { return m_pDialog; }

    // Runs the dialog modally, registered for its run; the result, or
    // kEndedByOwner when the owner went meanwhile (the manager is then gone
    // too and is not touched again).
    static INT_PTR Run(CModalDlgManager* pManager, CDialog& dialog)
    {
        if (pManager != nullptr)
            pManager->SetModalDialog(&dialog);
        const INT_PTR result = dialog.DoModal();
        if (result != kEndedByOwner && pManager != nullptr)
            pManager->SetModalDialog(nullptr);
        return result;
    }

private:
    CDialog* m_pDialog = nullptr;
};
