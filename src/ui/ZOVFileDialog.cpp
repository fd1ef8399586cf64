/*
 * Passes the caller's strings to the platform file dialog as UTF-16 and replaces the OK label only
 * when a non-empty one is given.
 */
#include "ui/ZOVFileDialog.h"

CZOVFileDialog::CZOVFileDialog(bool bOpen, const CStr& defaultExtension, const CStr& fileName, DWORD flags,
                               const CStr& filter, CWnd* pParent, DWORD, const CStr* pOkLabel)
    : CFileDialog(bOpen, defaultExtension.ToU16String(), fileName.ToU16String(), flags, filter.ToU16String(), pParent)
    , m_pOkLabel(pOkLabel)
{
    if (m_pOkLabel && !m_pOkLabel->IsEmpty())
        SetOkButtonLabel(m_pOkLabel->ToU16String());
}
