#include "ui/ContainerFrames.h"

#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "storage/CoordSubset.h"
#include "ui/Container.h"

CContainer* OpenEditorFrame(CCoordSubset& part)
{
    if (!part.HasEditorFrame())
        return nullptr;
    // A file frame opens below the main window: without one there is no
    // frame, and nothing is made that no window would ever delete.
    if (dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()) == nullptr)
        return nullptr;
    // The frame takes the part over only once it exists: a frame that fails
    // goes with its window and must not take the part with it.
    auto* pFrame = new CContainer(&part, false);
    if (!pFrame->Create(CRect()))
        return nullptr;
    pFrame->TakeOwnership(true, nullptr);
    return pFrame;
}
