// The editing side of the sub-report definitions.
#include "reports/model/BaseReport.h"

#include "ui/Container.h"
#include "ui/Editor.h"

// Opens the view as a child frame of the parent editor's container; without a parent or container
// it returns false.
bool CBaseReport::ShowEditor(WORD nViewId, CZVIEditor* pParent) const
{
    CContainer* pContainer = pParent != nullptr ? pParent->GetOwnerContainer() : nullptr;
    if (pContainer == nullptr)
        return false;
    return pContainer->ShowOpenChildFrame(nViewId) >= 0;
}
