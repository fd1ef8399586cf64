#pragma once
// The classic file dialog with a caller-given label on its OK button.
#include "core/Str.h"
#include "platform/ui/FileDialog.h"

class CZOVFileDialog : public CFileDialog {
public:
    // The label is not owned and may be null; an empty label keeps the
    // dialog's own.
    CZOVFileDialog(bool bOpen, const CStr& defaultExtension, const CStr& fileName, DWORD flags, const CStr& filter,
                   CWnd* pParent, DWORD structSize, const CStr* pOkLabel);

private:
    const CStr* m_pOkLabel;
};
