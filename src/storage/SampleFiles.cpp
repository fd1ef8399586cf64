/*
 * Holds the fallback answers used while nothing is installed, and the slot through which an
 * installed object replaces them. GetSampleFiles looks in the slot on each call, so a change made
 * by SetSampleFiles counts from the next call on. The name sequence is a member of the object, so
 * an installed object does not continue the numbers of the default one.
 */
#include "storage/SampleFiles.h"

#include <cstdio>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/Seams.h"

namespace {
// "%1% was not reported": the file's name.
constexpr UINT IDS_NOT_REPORTED = 4543;

CSampleFiles g_DefaultSampleFiles;
CSeamSlot<CSampleFiles*> g_pSampleFiles("Sample files", "storage");
} // namespace

CSampleFiles::~CSampleFiles() = default;

bool CSampleFiles::IsSample(const CCoordSubset&) const { return false; }
bool CSampleFiles::CanReport(CCoordSubset&) { return false; }
WORD CSampleFiles::GetReportKindCount(CCoordSubset&) { return 0; }
CStr CSampleFiles::GetVersionNote(CCoordSubset&) { return CStr(); }
CStr CSampleFiles::GetDescription(CCoordSubset&) { return CStr(); }
void CSampleFiles::SetDescription(CCoordSubset&, const CStr&) {}
void CSampleFiles::SetSampleIdentifier(CCoordSubset&, const CStr&) {}
void CSampleFiles::InitNewSampleText(CCoordSubset&) {}
bool CSampleFiles::ReportedOwnFailure(CCoordSubset&) { return false; }
bool CSampleFiles::ImportOlderFile(CCoordSubset&, CStr&, const CFileSpec&, LONG) { return false; }
bool CSampleFiles::GetNewSampleName(CCoordSubset&, CStr&, CStr&) { return false; }

CFileSpec CSampleFiles::MakeNewSampleFileSpec(const CFileSpec& spec)
{
    CFileSpec result(spec);
    // Only peeks at the sequence: repeated calls give the same name until GetNextSampleID(true) is
    // called.
    result.SetBaseName(GetNextSampleID(false));
    return result;
}

CStr CSampleFiles::GetNextSampleID(bool bAdvance)
{
    char text[32];
    // Four digits are a minimum, not a limit: 7 gives "SMP-0007", 12345 gives "SMP-12345".
    std::snprintf(text, sizeof text, "SMP-%04ld", static_cast<long>(m_nNextId));
    if (bAdvance)
        ++m_nNextId;
    return CStr::FromUtf8(text);
}

void CSampleFiles::ReportSampleFile(const CFileSpec& spec, const CReportDest&, bool, bool)
{
    LogPostMessage(MakeFormatFromId(IDS_NOT_REPORTED) % spec.GetFileName());
}

CSampleFiles& GetSampleFiles()
{
    CSampleFiles* pFiles = g_pSampleFiles.Get();
    return pFiles ? *pFiles : g_DefaultSampleFiles;
}

void SetSampleFiles(CSampleFiles* pFiles)
{
    g_pSampleFiles.Set(pFiles);
}
