#include "storage/ReportDest.h"

CReportDest::CReportDest(LONG nKind, const CFileSpec& spec, LONG nCopies, LONG nValue1, LONG nValue2, LONG nValue3)
    : m_nKind(nKind), m_nCopies(nCopies), m_nValue1(nValue1), m_nValue2(nValue2), m_nValue3(nValue3)
{
    SetFileSpec(spec);
}

void CReportDest::SetFileSpec(const CFileSpec& spec)
{
    m_FileSpec = spec;
    if (m_FileSpec.GetFileName().IsEmpty())
        m_FileSpec.SetFileName(u"*.rep");
}

void CReportDest::SetFileSpecText(const CStr& path)
{
    SetFileSpec(CFileSpec(path));
}
