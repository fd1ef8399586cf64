#pragma once
// The numbered messages a report type collects while it calculates, and the
// rows its error page shows.
//
// Messages follow the "number- text" convention. While error reporting is
// off (the summary and user-defined report types switch it off while they
// run other types' calculations) nothing is stored. Clear starts the list of
// a new calculation, so that the error page shows that calculation's
// messages only.
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class CReportErrorList {
public:
    // The error page of a type that never stored a message. (A failed
    // calculation always leaves a reason, CReportType::CalculateSets: the
    // page says so in words rather than show an internal note.)
    static constexpr const char16_t* kNoInitialization = u"No calculation of this report has recorded a message.";
    // The error page of a type whose list was emptied since its last message.
    static constexpr const char16_t* kNoErrors = u"The last calculation of this report recorded no message.";
    static constexpr const char16_t* kNoDataPrefix = u"1001-  INTERNAL ERROR: No sample data items passed to class ";
    static constexpr const char16_t* kOutOfMemory = u"1002-  INTERNAL: Memory Exhausted Generating This Report";

    // 1 when the text was stored, 0 while error reporting is off.
    WORD AddError(const CStr& text);
    // The string with that id, added as AddError does; 0 at once, without
    // loading, while error reporting is off.
    WORD AddErrorRes(UINT nStringId);
    // Message 1001 followed directly by the type's key.
    WORD ReportNoData(const CStr& key);
    // Message 1002.
    WORD ReportOutOfMemory();

    void SetErrorReporting(bool on) { m_bReportErrors = on ? 1 : 0; }
    bool IsErrorReporting() const { return m_bReportErrors != 0; }
    // Empties the list; whether a message was ever stored is kept.
    void Clear() { m_aErrors.clear(); }

    const std::vector<CStr>& GetErrors() const { return m_aErrors; }
    const CStr& GetLastError() const { return m_strLastError; }
    bool ErrorsAdded() const { return m_bErrorsAdded != 0; }
    // The rows of the error page: kNoInitialization when no message was ever
    // stored, kNoErrors when the list is empty, else every message in the
    // order added.
    std::vector<CStr> GetPageRows() const;

private:
    CStr m_strLastError;
    std::vector<CStr> m_aErrors;
    WORD m_bErrorsAdded = 0;
    BYTE m_bReportErrors = 1;
};
