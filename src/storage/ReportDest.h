#pragma once
// Where a report goes: the screen (kind 0), a printer, a file or an export,
// with the file it is written to and the option the destination dialog
// chose. This is the part the file chooser needs: construction, copy, the
// file and the option value.
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CReportDest {
public:
    // The chooser builds (0, empty, 1, 1, 0, 1). An empty file name becomes
    // "*.rep"; the option value starts at 0.
    CReportDest(LONG nKind, const CFileSpec& spec, LONG nCopies, LONG nValue1, LONG nValue2, LONG nValue3);
    CReportDest(const CReportDest& other) = default;
    CReportDest& operator=(const CReportDest& other) = default;

    LONG GetKind() const { return m_nKind; }
    void SetKind(LONG nKind) { m_nKind = nKind; }
    LONG GetCopies() const { return m_nCopies; }
    // The three values given at construction (their meaning belongs to the
    // destination dialogs).
    LONG GetValue1() const { return m_nValue1; }
    LONG GetValue2() const { return m_nValue2; }
    LONG GetValue3() const { return m_nValue3; }
    const CFileSpec& GetFileSpec() const { return m_FileSpec; }
    // Sets the destination's file (an empty name becomes "*.rep").
    void SetFileSpec(const CFileSpec& spec);
    // The file from a path text.
    void SetFileSpecText(const CStr& path);
    short GetOptionValue() const { return m_nOption; }
    void SetOptionValue(short nOption) { m_nOption = nOption; }

private:
    LONG m_nKind;
    CFileSpec m_FileSpec;
    LONG m_nCopies;
    LONG m_nValue1;
    LONG m_nValue2;
    LONG m_nValue3;
    short m_nOption = 0;
};
