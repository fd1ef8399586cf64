#pragma once
// Small helpers shared by the script report dialogs and views.
#include "platform/ui/Wnd.h"
#include "ui/ZVBaseView.h"

namespace NScrRptEditors {

// Registers the field with the view and hands it back with its own type.
template <class T>
T* AddViewField(CZVBaseView& view, T* pField)
{
    view.AddField(pField);
    return pField;
}

// The pane's client rectangle (empty without a pane).
CRect PaneRect(CWnd* pPane);

} // namespace NScrRptEditors
