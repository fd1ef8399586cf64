/*
 * Passes the frame's questions and commands about gas-adsorption samples on to the code that
 * answers them. Every method but ReportSampleFile forwards its arguments unchanged to the
 * same-named method of m_files and hands back its result. No check or state is added here, so a
 * change of behaviour belongs in the code called.
 */
#include "sample/editors/GasAdsFrameServices.h"

#include "sample/SampleReports.h"

bool CGasAdsFrameServices::IsSample(const CCoordSubset& part) const { return m_files.IsSample(part); }
bool CGasAdsFrameServices::CanReport(CCoordSubset& sample) { return m_files.CanReport(sample); }
WORD CGasAdsFrameServices::GetReportKindCount(CCoordSubset& sample) { return m_files.GetReportKindCount(sample); }
CStr CGasAdsFrameServices::GetVersionNote(CCoordSubset& sample) { return m_files.GetVersionNote(sample); }
CStr CGasAdsFrameServices::GetDescription(CCoordSubset& part) { return m_files.GetDescription(part); }

void CGasAdsFrameServices::SetDescription(CCoordSubset& part, const CStr& text)
{
    m_files.SetDescription(part, text);
}

void CGasAdsFrameServices::SetSampleIdentifier(CCoordSubset& sample, const CStr& text)
{
    m_files.SetSampleIdentifier(sample, text);
}

void CGasAdsFrameServices::InitNewSampleText(CCoordSubset& sample) { m_files.InitNewSampleText(sample); }
bool CGasAdsFrameServices::ReportedOwnFailure(CCoordSubset& sample) { return m_files.ReportedOwnFailure(sample); }

// `report` is filled through the reference, if at all, by m_files.
bool CGasAdsFrameServices::ImportOlderFile(CCoordSubset& sample, CStr& report, const CFileSpec& source, LONG nOption)
{
    return m_files.ImportOlderFile(sample, report, source, nOption);
}

// The folder and base name come back through the two references, beside the bool result.
bool CGasAdsFrameServices::GetNewSampleName(CCoordSubset& sample, CStr& folder, CStr& baseName)
{
    return m_files.GetNewSampleName(sample, folder, baseName);
}

CFileSpec CGasAdsFrameServices::MakeNewSampleFileSpec(const CFileSpec& spec)
{
    return m_files.MakeNewSampleFileSpec(spec);
}

CStr CGasAdsFrameServices::GetNextSampleID(bool bAdvance) { return m_files.GetNextSampleID(bAdvance); }

// The leading :: is needed: without it the name would find this method again and recurse without
// end.
void CGasAdsFrameServices::ReportSampleFile(const CFileSpec& spec, const CReportDest& dest, bool bConfirm,
                                            bool bExport)
{
    ::ReportSampleFile(spec, dest, bConfirm, bExport);
}
