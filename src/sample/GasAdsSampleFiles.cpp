/*
 * Answers questions about an open record by finding out at run time what the record is. A sample
 * is asked itself; a record of another kind gets a neutral answer, such as false, 0, an empty text
 * or its plain name. Requests that concern no open record go on to free functions of the same
 * name, or to the default sample. InstallSampleFiles hands one object to the storage layer, and
 * the class adds no state of its own to it.
 */
#include "sample/GasAdsSampleFiles.h"

#include "collecteddata/GasAdsCollectedData.h"
#include "sample/GasAdsMethod.h"
#include "sample/SampleInformationBase.h"
#include "sample/SampleReports.h"

namespace {

CSampleBase* AsSample(CCoordSubset& part)
{
    // Casting the address instead of the reference turns a mismatch into a null pointer; a
    // reference cast would throw std::bad_cast.
    return dynamic_cast<CSampleBase*>(&part);
}

} // namespace

bool CGasAdsSampleFiles::IsSample(const CCoordSubset& part) const
{
    return dynamic_cast<const CSampleBase*>(&part) != nullptr;
}

bool CGasAdsSampleFiles::CanReport(CCoordSubset& part)
{
    auto* pSample = dynamic_cast<CGasAdsSample*>(&part);
    // This comes before the status tests, so a sample that is invalid or lacks a part is refused
    // even when its status is entered data.
    if (pSample == nullptr || !pSample->IsValid() || !pSample->HasAllParts())
        return false;
    // A sample of entered data without points yet offers its interactive
    // reports too: the isotherm's import is where its points come from.
    return pSample->IsReportable() || pSample->GetStatus() == CSampleBase::STATUS_ENTERED;
}

WORD CGasAdsSampleFiles::GetReportKindCount(CCoordSubset& part)
{
    CSampleBase* pSample = AsSample(part);
    return pSample != nullptr ? static_cast<WORD>(pSample->CountSelectedReports()) : WORD(0);
}

CStr CGasAdsSampleFiles::GetVersionNote(CCoordSubset& part)
{
    CSampleBase* pSample = AsSample(part);
    if (pSample == nullptr || pSample->GetSampleInfo() == nullptr)
        return CStr();
    return pSample->GetSampleInfo()->GetSuffixText(pSample->GetSuffixIndex());
}

CStr CGasAdsSampleFiles::GetDescription(CCoordSubset& part)
{
    if (CSampleBase* pSample = AsSample(part))
        return pSample->GetDescription();
    return part.GetName();
}

void CGasAdsSampleFiles::SetDescription(CCoordSubset& part, const CStr& text)
{
    // The same test as in GetDescription, so a text set here is read back from the same place.
    if (CSampleBase* pSample = AsSample(part))
        pSample->SetDescription(text);
    else
        part.SetName(text);
}

void CGasAdsSampleFiles::SetSampleIdentifier(CCoordSubset& part, const CStr& text)
{
    // A method's "$" marks are its template for the samples made from it:
    // opening (and saving) the method keeps them.
    if (dynamic_cast<CGasAdsMethod*>(&part) != nullptr)
        return;
    if (CSampleBase* pSample = AsSample(part))
        pSample->FillSampleIdentifier(text);
}

void CGasAdsSampleFiles::InitNewSampleText(CCoordSubset& part)
{
    if (CSampleBase* pSample = AsSample(part))
        pSample->MarkCreatedFromDefault();
}

bool CGasAdsSampleFiles::ReportedOwnFailure(CCoordSubset& part)
{
    CSampleBase* pSample = AsSample(part);
    return pSample != nullptr && !pSample->IsOpenResultOK();
}

bool CGasAdsSampleFiles::ImportOlderFile(CCoordSubset& part, CStr& report, const CFileSpec& source, LONG)
{
    auto* pSample = dynamic_cast<CGasAdsSample*>(&part);
    return pSample != nullptr && pSample->ImportOlderData(report, source) != 0;
}

bool CGasAdsSampleFiles::GetNewSampleName(CCoordSubset& part, CStr& folder, CStr& baseName)
{
    CSampleBase* pSample = AsSample(part);
    if (pSample == nullptr)
        return false;
    CFileSpec spec(pSample->GetFileSpec());
    spec.SetFileName(CStr(CGasAdsSample::kFileMask));
    // The path with the wildcard name is kept for comparison: if the call leaves it unchanged, no
    // name was made, and "*.SMP" must not reach the caller as a base name. On false, folder and
    // baseName stay untouched.
    const CStr before = spec.GetPath();
    if (!MakeNewSampleFileSpecForMethod(spec, pSample->GetFileSpec()) || spec.GetPath() == before)
        return false;
    folder = spec.GetDriveDirectory();
    baseName = spec.GetName();
    return true;
}

CFileSpec CGasAdsSampleFiles::MakeNewSampleFileSpec(const CFileSpec& spec)
{
    CFileSpec result(spec);
    (void)::MakeNewSampleFileSpec(result, nullptr, nullptr);
    return result;
}

CStr CGasAdsSampleFiles::GetNextSampleID(bool bAdvance)
{
    CSampleBase* pDefault = GetDefaultSample();
    return pDefault != nullptr ? ::GetNextSampleID(*pDefault, bAdvance, CStr()) : CStr();
}

// The "::" in the call is essential: without it the name would find this member again and recurse
// without end.
void CGasAdsSampleFiles::ReportSampleFile(const CFileSpec& spec, const CReportDest& dest, bool bConfirm,
                                          bool bExport)
{
    ::ReportSampleFile(spec, dest, bConfirm, bExport);
}

void InstallSampleFiles()
{
    // Static because only its address is handed over; a later call installs the same object again.
    static CGasAdsSampleFiles s_files;
    SetSampleFiles(&s_files);
}
