// The editing side of the sub-report definitions.
#include "reports/model/BaseReport.h"

#include "ui/Container.h"
#include "ui/Editor.h"

namespace {

constexpr int kShowCommand = 5; // SW_SHOW

} // namespace

bool CBaseReport::ShowEditor(WORD nViewId, CZVIEditor* pParent) const
{
    CContainer* pContainer = pParent != nullptr ? pParent->GetOwnerContainer() : nullptr;
    if (pContainer == nullptr)
        return false;
    const int nIndex = pContainer->FindChildFrame(nViewId);
    if (nIndex < 0)
        return false;
    pContainer->ShowChildFrame(nIndex, kShowCommand);
    return true;
}
