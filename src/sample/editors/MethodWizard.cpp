#include "sample/editors/MethodWizard.h"

#include <utility>

#include "core/Logger.h"

namespace {

constexpr UINT IDS_NOT_AVAILABLE = 3814;

MethodWizardOpener& TheOpener()
{
    static MethodWizardOpener s_opener;
    return s_opener;
}

} // namespace

void SetMethodWizardOpener(MethodWizardOpener opener)
{
    TheOpener() = std::move(opener);
}

bool OpenMethodWizard(CWnd* pParent)
{
    if (TheOpener()) {
        (void)TheOpener()(pParent);
        return true;
    }
    LogPostNoticeId(IDS_NOT_AVAILABLE);
    return true;
}
