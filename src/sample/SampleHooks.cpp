/*
 * Keeps one process-wide pointer to the installed hooks and looks it up on each GetSampleHooks
 * call, so SetSampleHooks takes effect from the next call while a reference fetched earlier still
 * means the former object.
 */
#include "sample/SampleHooks.h"

#include <cstdio>

#include "storage/CoordSubset.h"
#include "storage/ReportDest.h"

namespace {
CSampleHooksStandIn g_StandIn;
CSampleHooks* g_pHooks = nullptr;
} // namespace

CSampleHooks::~CSampleHooks() = default;

bool CSampleHooksStandIn::IsSample(const CCoordSubset&) const { return false; }
bool CSampleHooksStandIn::CanReport(CCoordSubset&) { return false; }
WORD CSampleHooksStandIn::GetReportKindCount(CCoordSubset&) { return 0; }
CStr CSampleHooksStandIn::GetVersionNote(CCoordSubset&) { return CStr(); }

CStr CSampleHooksStandIn::GetDescription(CCoordSubset&) { return CStr(); }
void CSampleHooksStandIn::SetDescription(CCoordSubset&, const CStr&) {}

void CSampleHooksStandIn::SetSampleIdentifier(CCoordSubset&, const CStr&) {}
void CSampleHooksStandIn::InitNewSampleText(CCoordSubset&) {}
bool CSampleHooksStandIn::ReportedOwnFailure(CCoordSubset&) { return false; }
bool CSampleHooksStandIn::ImportOlderFile(CCoordSubset&, CStr&, const CFileSpec&, LONG) { return false; }
bool CSampleHooksStandIn::GetNewSampleName(CCoordSubset&, CStr&, CStr&) { return false; }

CFileSpec CSampleHooksStandIn::MakeNewSampleFileSpec(const CFileSpec& spec)
{
    CFileSpec result(spec);
    // Passing false peeks at the number, so asking for a file name does not use it up.
    result.SetBaseName(GetNextSampleID(false));
    return result;
}

CStr CSampleHooksStandIn::GetNextSampleID(bool bAdvance)
{
    char text[32];
    // %04ld pads to four digits but does not cut: 7 gives SMP-0007 and 12345 gives SMP-12345.
    std::snprintf(text, sizeof text, "SMP-%04ld", static_cast<long>(m_nNextId));
    if (bAdvance)
        ++m_nNextId;
    return CStr::FromUtf8(text);
}

// The pointer is taken by value, so the empty body still destroys the object.
void CSampleHooksStandIn::ReportSample(std::unique_ptr<CCoordSubset>, const CReportDest&, bool, bool) {}

CSampleHooks& GetSampleHooks()
{
    return g_pHooks ? *g_pHooks : g_StandIn;
}

void SetSampleHooks(CSampleHooks* pHooks)
{
    g_pHooks = pHooks;
}
