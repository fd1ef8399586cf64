/*
 * Remembers a view's owning frame, which must outlive the view, because the destructor calls it.
 */
#include "ui/ZVFrameInterface.h"

#include "ui/ZVViewFrame.h"

CZVFrameInterface::CZVFrameInterface(CWnd* pOwnerFrame) : m_pOwnerFrame(pOwnerFrame) {}

CZVFrameInterface::~CZVFrameInterface()
{
    if (auto* pFrame = dynamic_cast<CZVViewFrame*>(m_pOwnerFrame))
        pFrame->RemoveView(this);
}
