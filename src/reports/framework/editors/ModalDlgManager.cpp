/*
 * Ends a dialog that is still remembered when its manager is destroyed.
 */
#include "reports/framework/editors/ModalDlgManager.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/WinConst.h"

CModalDlgManager::~CModalDlgManager()
{
    if (m_pDialog != nullptr) {
        m_pDialog->EndDialog(IDABORT);
        m_pDialog = nullptr;
    }
}
