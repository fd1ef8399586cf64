#include "ui/DialogTemplateSize.h"

#include "core/Logger.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"

namespace {

constexpr UINT IDS_TEMPLATE_MISSING = 4107;

} // namespace

CDialogTemplateSize::CDialogTemplateSize(UINT nTemplateId)
{
    CDialog dialog;
    if (!dialog.Create(nTemplateId, AfxGetMainWnd())) {
        // Kind 1: the log window does not show the notice a second time while
        // the first one is still open.
        LogPostNoticeId(IDS_TEMPLATE_MISSING);
        return;
    }
    CRect rect;
    dialog.GetWindowRect(&rect);
    dialog.DestroyWindow();
    m_size = CSize(rect.Width(), rect.Height());
    m_bValid = true;
}
