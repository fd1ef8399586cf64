/*
 * Collects a report type's messages; the other adding methods end in AddError, which alone stores
 * text and sets m_bErrorsAdded.
 */
#include "reports/framework/ReportErrorList.h"

WORD CReportErrorList::AddError(const CStr& text)
{
    if (m_bReportErrors == 0)
        return 0;
    m_bErrorsAdded = 1;
    m_strLastError = text;
    m_aErrors.push_back(text);
    return 1;
}

WORD CReportErrorList::AddErrorRes(UINT nStringId)
{
    if (m_bReportErrors == 0)
        return 0;
    CStr text;
    text.LoadResString(nStringId);
    return AddError(text);
}

WORD CReportErrorList::ReportNoData(const CStr& key)
{
    CStr text(kNoDataPrefix);
    text.Append(key);
    return AddError(text);
}

WORD CReportErrorList::ReportOutOfMemory() { return AddError(CStr(kOutOfMemory)); }

std::vector<CStr> CReportErrorList::GetPageRows() const
{
    // Tested before the list itself, because a list that never held a message is empty too and
    // would otherwise show kNoErrors.
    if (m_bErrorsAdded == 0)
        return {CStr(kNoInitialization)};
    if (m_aErrors.empty())
        return {CStr(kNoErrors)};
    return m_aErrors;
}
