#pragma once
// CDialogTemplateSize: the size on screen of a dialog template, measured
// before an editor opens its window. The dialog is created once, hidden,
// under the main window, and destroyed again at once. An editor whose
// template is missing must not open: the measurement is then invalid and the
// user gets a notice (string 4107), which is not repeated while it is still
// on screen.
#include "platform/ui/WinDefs.h"

class CDialogTemplateSize {
public:
    explicit CDialogTemplateSize(UINT nTemplateId);

    bool IsValid() const { return m_bValid; }
    // The dialog's window size in pixels; (0, 0) when it could not be made.
    CSize GetSize() const { return m_size; }

private:
    CSize m_size;
    bool m_bValid = false;
};
