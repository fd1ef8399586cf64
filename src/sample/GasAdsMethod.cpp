/*
 * Reads and writes methods and the default sample, and turns their identifier controls into file
 * names for new samples. A name starts from a numbering object and a template object, which may
 * differ, and is checked against a listing of the target folder before the caller's spec changes.
 * The functions that make or fill samples build on this and fall back on the default sample held
 * by the file subsystem. That object is shared, so a sequence moved here is seen by the next
 * caller.
 */
#include "sample/GasAdsMethod.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "core/DataLocation.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "reports/framework/ReportKinds.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/NewSampleIDControl.h"
#include "sample/ReportOptionsSlot.h"
#include "storage/FileAttributes.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/SubsetFile.h"

namespace {

constexpr UINT kIdsCreatedFromDefault = 4173;
// No free name (%1% the folder, %2% the identifier template).
constexpr UINT kIdsNoFreeName = 4417;
constexpr UINT kIdsFolderMissing = 5026;
constexpr UINT kIdsNotWritable = 5027;
constexpr UINT kIdsMethodMissing = 13154;

// The names of a folder's files, upper-cased: a proposal counts as taken
// when a file of that name exists in any letter case.
std::set<std::u16string> TakenNames(const CFileSpec& spec)
{
    std::set<std::u16string> names;
    // The error code overloads keep a missing or unreadable folder from throwing: the loop ends
    // and the names gathered so far are returned.
    std::error_code ec;
    const std::filesystem::path folder(spec.GetDriveDirectory().ToUtf8());
    // Without a folder the set is empty, so each proposal counts as free.
    if (folder.empty())
        return names;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        CStr name = CStr::FromUtf8(it->path().filename().string());
        name.MakeUpper();
        names.insert(name.ToU16String());
    }
    return names;
}

// Folds the name exactly as TakenNames does; if only one side were upper-cased, "a1.smp" and
// "A1.SMP" would pass as different files.
bool IsTaken(const std::set<std::u16string>& names, const CFileSpec& spec)
{
    CStr name = spec.GetFileName();
    name.MakeUpper();
    return names.count(name.ToU16String()) != 0;
}

// How many identifiers the template's digit positions give before the
// sequence comes round again.
std::uint64_t CycleLength(const NewSampleIDControl& control)
{
    // Each "~" stands for one digit: a template with three of them repeats after 10 * 10 * 10 =
    // 1000 identifiers, and one with none has a cycle of 1.
    int marks = 0;
    for (int i = 0; i < control.m_IDTemplate.GetLength(); ++i)
        if (control.m_IDTemplate.GetAt(i) == u'~')
            ++marks;
    // Ten digits would give 10000000000 identifiers, more than the 32-bit sequence can count, so
    // the counter's own range of 4294967296 is the limit. That number itself needs the 64-bit
    // result type.
    if (marks >= 10)
        return std::uint64_t(1) << 32;
    std::uint64_t length = 1;
    for (int i = 0; i < marks; ++i)
        length *= 10;
    return length;
}

// The folder of the samples location, or an empty string while the file subsystem or that location
// does not exist.
CStr DataFolder()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    if (pFiles == nullptr || pFiles->GetSamplesLocation() == nullptr)
        return CStr();
    return pFiles->GetSamplesLocation()->GetFolder();
}

// Two specs without a path would compare equal, so an empty left side is refused first. Testing
// one side is enough, as the right one must then have the same path.
bool SameNonEmptyPath(const CFileSpec& left, const CFileSpec& right)
{
    return !left.IsEmpty() && left.GetPath() == right.GetPath();
}

} // namespace

// ---- method --------------------------------------------------------------------------------------

CGasAdsMethod::CGasAdsMethod(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode)
    : CGasAdsSample(pManager, fileSpec, openMode)
{
}

CGasAdsMethod::~CGasAdsMethod() = default;

// The identifier control is read before the sample's parts, and without it the read ends with 0
// and the other parts are not touched.
WORD CGasAdsMethod::ReadParts(CSubsetFile* pFile)
{
    if (!IsValid() || pFile == nullptr)
        return 0;
    // Cleared so that the error looked at below comes from this read and not from an earlier one.
    pFile->ClearLastError();
    if (!GetIDControl().ReadParts(pFile)) {
        const int error = pFile->GetLastError();
        // A record that is simply not there is no read failure. Only another error is noted, and a
        // noted failure later stops WriteParts from writing to the same file.
        if (error != 0 && error != NSubsetFile::ERR_NOT_FOUND)
            NoteReadFailure(NewSampleIDControl::kDataId, IDS_PART_SAMPLE_ID);
        return 0;
    }
    return CGasAdsSample::ReadParts(pFile);
}

WORD CGasAdsMethod::WriteParts(CSubsetFile* pFile)
{
    // After a failed read the object may hold defaults in place of what the file contains, so
    // writing back to its own file is refused. Writing to a different file stays possible.
    if (!IsValid() || pFile == nullptr || (IsOwnFile(pFile) && HasReadFailure()))
        return 0;
    if (!GetIDControl().WriteParts(pFile))
        return 0;
    return CGasAdsSample::WriteParts(pFile);
}

std::unique_ptr<CCoordSubset> CreateMethodForFile(const CFileSpec& spec, LONG openMode)
{
    return std::make_unique<CGasAdsMethod>(GetFileManager(), spec, openMode);
}

// ---- default sample ---------------------------------------------------------------------------------

CGasAdsDefaultSample::CGasAdsDefaultSample(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode)
    : CGasAdsSample(pManager, fileSpec, openMode)
{
}

CGasAdsDefaultSample::~CGasAdsDefaultSample() = default;

// Calls the CSampleBase version directly and not the CGasAdsSample one, because just the parts
// listed below are to be read back.
WORD CGasAdsDefaultSample::ReadParts(CSubsetFile* pFile)
{
    WORD result = CSampleBase::ReadParts(pFile);
    // The list order is the read order. The casts give the different part types the one pointer
    // type that a braced list needs.
    for (CCoordSubset* pPart : {static_cast<CCoordSubset*>(GetGasAdsSmpInfo()),
                                static_cast<CCoordSubset*>(GetAnalysisCond()),
                                static_cast<CCoordSubset*>(GetAdsorptiveData()),
                                static_cast<CCoordSubset*>(GetReportOptions()),
                                static_cast<CCoordSubset*>(&GetIDControl())}) {
        // Once the result is 0 the remaining parts are skipped, and a part that does not exist
        // counts as a failure.
        if (result)
            result = pPart != nullptr ? pPart->ReadParts(pFile) : WORD(0);
    }
    return result;
}

WORD CGasAdsDefaultSample::WriteParts(CSubsetFile* pFile)
{
    // The same guard as in the method: no write to the own file after a failed read.
    if (!IsValid() || pFile == nullptr || (IsOwnFile(pFile) && HasReadFailure()))
        return 0;
    if (!GetIDControl().WriteParts(pFile))
        return 0;
    return CGasAdsSample::WriteParts(pFile);
}

std::vector<double> CGasAdsDefaultSample::GetFirstUseTargets()
{
    std::vector<double> targets;
    // Counted in whole thousandths and divided once, so no rounding error builds up: i = 0 gives
    // 50 / 1000 = 0.05, i = 1 gives 0.075 and i = 10 gives 300 / 1000 = 0.3.
    for (int i = 0; i <= 10; ++i)
        targets.push_back((50 + 25 * i) / 1000.0);
    return targets;
}

std::vector<WORD> CGasAdsDefaultSample::GetFirstUseReports()
{
    return {RC_SUMMARY, RC_ISOTHERM, RC_BET, RC_LANGMUIR, RC_TPLOT};
}

bool CGasAdsDefaultSample::SetFirstUseValues(const CFileSpec& adsorptiveFile)
{
    return SetFirstUseValues(*this, adsorptiveFile);
}

bool CGasAdsDefaultSample::SetFirstUseValues(CGasAdsSample& sample, const CFileSpec& adsorptiveFile)
{
    CGasAdsAnalysisCond* pConditions = sample.GetAnalysisCond();
    CGasAdsReportOpt* pReports = sample.GetReportOptions();
    // Checked before the first change, so a false result leaves the sample as it was.
    if (!sample.IsValid() || pConditions == nullptr || pReports == nullptr)
        return false;
    // The adsorptive as the analysis-conditions editor links a picked file:
    // its values copied into the conditions' own record.
    if (adsorptiveFile.Exists()) {
        constexpr LONG kReadMode = 3;
        CGasAdsAdsorptiveData gas(sample.GetManager(), adsorptiveFile, kReadMode, CGasAdsAdsorptiveData::kDataId,
                                  CStr());
        // An unreadable adsorptive is passed over and the remaining values are still set; it does
        // not make the function fail.
        if (gas.IsValid())
            pConditions->GetAdsorptiveData() = gas;
    }
    CPressureTable& table = pConditions->GetPressureTable();
    // Emptied first, so that the table ends up with the first-use targets alone.
    table.RemoveAll();
    WORD top = 0;
    for (double target : GetFirstUseTargets())
        table.InsertAscending(target, top);
    // The list shrinks with each pass, so the first entry is removed until none is left; a rising
    // index would skip entries.
    while (pReports->GetSelectedCount() > 0)
        pReports->DeselectReport(pReports->GetSelectedCode(0));
    for (WORD code : GetFirstUseReports())
        pReports->SelectReport(code);
    return true;
}

CGasAdsDefaultSample* CreateDefaultSampleForFile(CFileManager* pManager, const CFileSpec& spec, LONG openMode)
{
    // Decided before any object is made on the file, because the save below creates it. An empty
    // spec is not a first use.
    const bool bFirstUse = !spec.IsEmpty() && !spec.Exists();
    CFileSpec gas(spec);
    gas.SetFileName(CStr(CGasAdsDefaultSample::kFirstUseAdsorptive));
    // Only an editing holder writes the file. It writes it with an object
    // of its own that closes the file once written: what a first write
    // leaves to do at the close (the free-space labels, the cut) is done
    // now, and the object the program keeps only reads the file, so that
    // an untouched default sample is not written again when the program
    // ends.
    if (bFirstUse && openMode == CSampleBase::MODE_EDIT) {
        CGasAdsDefaultSample first(pManager, spec, openMode);
        // A failed save is only reported. The file is then still missing, and the second check of
        // Exists below puts the values into the kept object instead.
        if (first.IsValid() && first.SetFirstUseValues(gas) && first.SaveToFile(CFileSpec()) == 0)
            LogPostError(CStr(MakeFormatFromId(kIdsNotWritable) % spec.GetPath()));
    }
    auto* pSample = new CGasAdsDefaultSample(pManager, spec, openMode);
    // A file that was not written: the values for this run.
    if (bFirstUse && !spec.Exists() && pSample->IsValid())
        pSample->SetFirstUseValues(gas);
    return pSample;
}

// Null while there is no file subsystem, no default object, or one that is not a sample, so
// callers have to test the result.
CSampleBase* GetDefaultSample()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    if (pFiles == nullptr)
        return nullptr;
    return dynamic_cast<CSampleBase*>(pFiles->GetDefaultObject(CGasAdsSample::kDataId));
}

// ---- identifiers and names ------------------------------------------------------------------------------

WORD CSampleBase::StoreIDControl()
{
    CSubsetFile* pFile = GetSubsetFile();
    if (!IsValid() || pFile == nullptr || HasReadFailure() || pFile->IsReadOnly())
        return 0;
    // The group holds the identifier record alone; other edits in the object are not written. The
    // write counts only if the commit succeeds too.
    CSubsetFile::CCommitGroup group(pFile);
    const WORD result = m_pIDControl->WriteParts(pFile);
    return group.Commit() ? result : 0;
}

CStr GetNextSampleID(CSampleBase& object, bool bAdvance, const CStr& nameTemplate)
{
    NewSampleIDControl& control = object.GetIDControl();
    return control.MakeSampleID(bAdvance, nameTemplate);
}

bool MakeNewSampleFileSpec(CFileSpec& spec, CSampleBase* pMethod, CSampleBase* pTemplate)
{
    // Numbering and naming are chosen separately: the method may supply the sequence while another
    // object supplies the name template, each falling back on the default sample.
    CSampleBase* pNumbering = pMethod != nullptr ? pMethod : GetDefaultSample();
    if (pTemplate == nullptr)
        pTemplate = GetDefaultSample();
    const CStr nameTemplate = pTemplate != nullptr ? pTemplate->GetIDControl().m_NameTemplate : CStr();
    // With nothing to number by, the caller's spec is left as it is and the call still succeeds.
    if (pNumbering == nullptr)
        return true;
    NewSampleIDControl& control = pNumbering->GetIDControl();
    // The folder is listed once, and the whole search compares against that listing instead of
    // asking the file system for each proposal.
    const std::set<std::u16string> taken = TakenNames(spec);
    // The search works on a copy, so the caller's spec changes only when a free name is found.
    CFileSpec proposal = spec;
    // The expanded name is a base name only: a template cannot place the
    // sample outside the folder.
    proposal.SetBaseName(control.MakeSampleID(false, nameTemplate));
    // The current identifier is tried without moving the sequence, so a free first name leaves the
    // numbering untouched.
    if (!IsTaken(taken, proposal)) {
        spec = proposal;
        return true;
    }
    const DWORD start = control.m_Sequence;
    const std::uint64_t cycle = CycleLength(control);
    // Starts at 1 because the current identifier has already been tried: a cycle of 1000 allows
    // 999 further steps, and a template without digits allows none.
    for (std::uint64_t tried = 1; tried < cycle; ++tried) {
        proposal.SetBaseName(control.MakeSampleID(true, nameTemplate));
        if (!IsTaken(taken, proposal)) {
            // The sequence moved in memory; its record goes to the file with
            // the numbering object's next save.
            spec = proposal;
            return true;
        }
    }
    // A search that found nothing puts the sequence back where it began.
    control.SetSequence(start);
    LogPostError(CStr(MakeFormatFromId(kIdsNoFreeName) % spec.GetDriveDirectory() % control.m_IDTemplate));
    return false;
}

bool MakeNewSampleFileSpecForMethod(CFileSpec& spec, const CFileSpec& templateFile)
{
    CFileSpec methodMask;
    methodMask.SetFileName(CStr(CGasAdsMethod::kFileMask));
    // The file is taken for a method by its extension alone; whether it opens as one is tested
    // below.
    if (templateFile.SameExtension(methodMask)) {
        CFileManager* pManager = GetFileManager();
        auto pMethod = std::make_unique<CGasAdsMethod>(pManager, templateFile, CSampleBase::MODE_EDIT);
        // A method that cannot be opened for editing may still be readable, and reading is enough
        // to make a name from it.
        if (!pMethod->IsValid())
            pMethod = std::make_unique<CGasAdsMethod>(pManager, templateFile, CSampleBase::MODE_READ);
        if (!pMethod->IsValid())
            return false;
        const NewSampleIDControl& control = pMethod->GetIDControl();
        // The method's folder and sequence are switched separately. Without its own sequence the
        // default sample numbers the new file, but the name template is the method's in both
        // cases.
        spec.SetDirectoryPath(control.m_OwnFolder != 0 ? control.m_Folder : DataFolder());
        return MakeNewSampleFileSpec(spec, control.m_OwnSequence != 0 ? pMethod.get() : nullptr, pMethod.get());
    }
    CSampleBase* pDefault = GetDefaultSample();
    if (pDefault != nullptr && SameNonEmptyPath(pDefault->GetFileSpec(), templateFile)) {
        spec.SetDirectoryPath(DataFolder());
        return MakeNewSampleFileSpec(spec, nullptr, nullptr);
    }
    return true;
}

// ---- the new-sample roads of the analysis window ----------------------------------------------------------

std::unique_ptr<CGasAdsSample> CreateSampleForPort()
{
    CFileSpec spec;
    spec.SetDirectoryPath(DataFolder());
    // The mask supplies the extension; its base name is replaced when the new name is made.
    spec.SetFileName(CStr(CGasAdsSample::kFileMask));
    if (!spec.DirectoryExists()) {
        LogPostError(CStr(MakeFormatFromId(kIdsFolderMissing) % spec.GetPath()));
        return nullptr;
    }
    if (!spec.IsWritable()) {
        LogPostError(CStr(MakeFormatFromId(kIdsNotWritable) % spec.GetPath()));
        return nullptr;
    }
    if (!MakeNewSampleFileSpec(spec, nullptr, nullptr))
        return nullptr;
    // The sequence moves on only after a free name was found, so the next sample starts from the
    // following identifier: if 005 was used, 006 is tried next. A failed call uses up no number.
    if (CSampleBase* pDefault = GetDefaultSample())
        (void)GetNextSampleID(*pDefault, true, CStr());
    // The parts the new file lacks come from the default sample's file, as
    // it stands now.
    if (CFileManager* pManager = GetFileManager())
        pManager->OpenDefaultFile(CGasAdsSample::kDataId);
    // The sample is returned without a validity test, so the caller must check IsValid.
    auto pSample = std::make_unique<CGasAdsSample>(GetFileManager(), spec, CSampleBase::MODE_EDIT);
    pSample->SetDescription(spec.GetName());
    return pSample;
}

std::unique_ptr<CGasAdsSample> CreateSampleFromMethod(const CFileSpec& portFile, const CFileSpec& methodFile)
{
    if (!methodFile.Exists()) {
        LogPostError(CStr(MakeFormatFromId(kIdsMethodMissing) % methodFile.GetFileName()));
        return nullptr;
    }
    auto pSample = std::make_unique<CGasAdsSample>(GetFileManager(), portFile, CSampleBase::MODE_EDIT);
    // A sample that could not be opened is returned without the method's parts and not as null, so
    // the caller must test IsValid as well as the pointer.
    if (pSample->IsValid())
        pSample->ReplaceFromFile(methodFile, true);
    return pSample;
}

// ---- templates --------------------------------------------------------------------------------------------

void CSampleBase::MarkCreatedFromDefault()
{
    if (CSampleInformationBase* pInfo = GetSampleInfo())
        pInfo->m_SourceName = CStr(kIdsCreatedFromDefault);
}

void CSampleBase::FillSampleIdentifier(const CStr& id)
{
    CStr text = id;
    // An empty identifier means the default sample's current one; if there is no default sample
    // the markers are replaced by the empty text.
    if (text.IsEmpty()) {
        if (CSampleBase* pDefault = GetDefaultSample())
            text = pDefault->GetIDControl().GetCurrentSampleID();
    }
    if (CSampleInformationBase* pInfo = GetSampleInfo()) {
        // The prompt markers are numbered from 1 to 3 and all receive the same text.
        for (int i = 1; i <= 3; ++i)
            pInfo->ReplacePromptMarker(i, text);
    }
}

void CSampleBase::ResetSampleFolder()
{
    m_pIDControl->SetFolderToDataFolder();
}

bool CSampleBase::ApplyTemplateFile(const CFileSpec& spec)
{
    // The parts must be replaced first, since the source name and the marker texts changed below
    // belong to the sample information.
    if (!ReplaceFromFile(spec, false))
        return false;
    CSampleBase* pDefault = GetDefaultSample();
    if (pDefault != nullptr && SameNonEmptyPath(pDefault->GetFileSpec(), spec)) {
        MarkCreatedFromDefault();
        FillSampleIdentifier(pDefault->GetIDControl().GetCurrentSampleID());
    } else if (CSampleInformationBase* pInfo = GetSampleInfo()) {
        if (CFileManager* pManager = GetManager())
            pInfo->m_SourceName = pManager->GetAttributeText(spec, FATTR_DESCRIPTION);
        // A method's description is its sample text, and a method made by
        // the wizard keeps only the identifier mark there: the source is
        // then named by the method's file, as the method list names it.
        CStr marks = pInfo->m_SourceName;
        // Works on a copy, so the "$" marks stay in the source name: "$" alone becomes blank and
        // gives way to the file name, while "$ alumina" leaves "alumina" and is kept as it was.
        marks.ReplaceChar(u'$', u' ');
        marks.Trim();
        if (marks.IsEmpty())
            pInfo->m_SourceName = spec.GetName();
        // The method's texts stand for this sample: each "$" becomes its
        // identifier, as it does for a sample made from the method.
        FillSampleIdentifier(GetFileSpec().GetName());
    }
    return true;
}
