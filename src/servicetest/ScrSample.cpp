/*
 * Ties the five parts of a script test file into one sample that is opened, read, written, edited
 * and reported as a unit. The constructor creates the parts in a fixed order, links those that
 * need each other and only then attaches to the file. Reading and writing walk the parts in that
 * same order and stop at the first failure. Editing and reporting are passed on to the parts or to
 * the report functions. Free functions register the factories that open samples by code and search
 * for unused names for new tests.
 */
#include "servicetest/ScrSample.h"

#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>

#include "core/EditorRegistry.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "sample/SampleLog.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrScriptEditing.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/ScrSampleReports.h"
#include "storage/FileAttributes.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/SubsetFile.h"

namespace {

using PartList = std::initializer_list<CCoordSubset*>;

constexpr UINT IDS_NUMBERS_USED = 4722;
constexpr WORD kLastNumber = 59999;

void ClearError(CSubsetFile* pFile)
{
    if (pFile != nullptr)
        pFile->ClearLastError();
}

// The object is returned even when opening failed, so the caller has to test IsValid; the final
// true has the failure reported to the user.
std::unique_ptr<CCoordSubset> CreateAnalyzerSample(const CFileSpec& spec, LONG kind)
{
    return std::make_unique<CScrSample>(0, GetFileManager(), spec, kind, true);
}

std::unique_ptr<CCoordSubset> CreateDegasSample(const CFileSpec& spec, LONG kind)
{
    return std::make_unique<CScrSample>(1, GetFileManager(), spec, kind, true);
}

// Prefix "A", unit "12345" and counter 7 give "A123400007.SVT". A unit shorter than four
// characters is used whole. The buffer suffices because a WORD has at most five digits.
CFileSpec NameInFolder(const CFileSpec& folder, const CStr& prefix, const CStr& unitText, WORD nCounter)
{
    const std::u16string& unit = unitText.ToU16String();
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05u", unsigned(nCounter));
    CFileSpec spec(folder);
    spec.SetFileName(prefix + CStr(std::u16string_view(unit).substr(0, 4)) + CStr::FromUtf8(digits) + CStr(u".SVT"));
    return spec;
}

// The script of a test file, read through the stored form.
bool ReadScriptOfSample(int nKind, const CFileSpec& spec, CScrAnlScript& script)
{
    // Opened without automatic reporting, since a failure is reported below.
    CScrSample sample(nKind, GetFileManager(), spec, CSampleBase::MODE_READ, false);
    if (!sample.IsValid() || !sample.HasAllParts()) {
        sample.ReportOpenError();
        return false;
    }
    // The script belongs to the sample, which is destroyed on return, so its content is carried
    // over to the caller's object through a memory stream.
    std::stringstream bytes;
    if (sample.GetConditions()->GetScript().Write(bytes) == 0)
        return false;
    return script.Read(bytes) != 0;
}

} // namespace

// ---- construction ----------------------------------------------------------------------------------------

CScrSample::CScrSample(int nKind, CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                       bool bReportErrors)
    : CSampleBase(pManager, fileSpec, openMode), m_nKind(nKind)
{
    // When the open was refused no part is created, so all part pointers stay null and the methods
    // below must allow for that.
    if (IsOpenResultOK()) {
        CreateParts();
        if (HasAllParts()) {
            // The links need both ends to exist: the information gets the log, and the report
            // options get the registry owned by the conditions.
            m_pInfo->SetSampleLog(m_pSampleLog.get());
            m_pReportOpt->SetRecordRegistry(m_pCond->GetRecordDataRegistry());
            ClearError(GetSubsetFile());
            AttachToFile();
        }
    }
    if (bReportErrors && !IsValid())
        ReportOpenError();
}

CScrSample::~CScrSample()
{
    // Parts go in reverse order of creation while the sample is still intact. The report options
    // hold the conditions' registry and the information holds the log, so each user goes before
    // what it points to.
    m_pCollected.reset();
    m_pReportOpt.reset();
    m_pCond.reset();
    m_pInfo.reset();
    m_pSampleLog.reset();
}

// Stops at the first part that is not valid and leaves the later pointers null. There is no return
// value; callers learn the outcome from HasAllParts, which also checks the log.
void CScrSample::CreateParts()
{
    const auto valid = [](const CCoordSubset* p) { return p != nullptr && p->IsValid(); };
    m_pInfo = std::make_unique<CScrSampleInfo>(m_nKind, this);
    if (!valid(m_pInfo.get()))
        return;
    m_pCond = std::make_unique<CScrAnalysisCond>(m_nKind, this);
    if (!valid(m_pCond.get()))
        return;
    m_pReportOpt = std::make_unique<CScrReportOpt>(m_nKind, this);
    if (!valid(m_pReportOpt.get()))
        return;
    m_pCollected = std::make_unique<CScrCollectedData>(this);
    if (!valid(m_pCollected.get()))
        return;
    m_pSampleLog = std::make_unique<CSampleLog>(this);
}

bool CScrSample::HasAllParts() const
{
    const auto valid = [](const CCoordSubset* p) { return p != nullptr && p->IsValid(); };
    return valid(m_pInfo.get()) && valid(m_pCond.get()) && valid(m_pReportOpt.get()) && valid(m_pCollected.get()) &&
           valid(m_pSampleLog.get());
}

WORD CScrSample::ReportOpenError()
{
    if (IsValid())
        return 0;
    // The open result packs two values: the low four bits are the category, the rest the code. For
    // example 0x25 gives category 5 and code 2.
    const WORD nCategory = WORD(GetOpenResult() & 0x0F);
    const WORD nCode = WORD(GetOpenResult() >> 4);
    const CStr path = GetFileSpec().GetPath();
    if (nCategory == 4 || nCategory == 5) {
        const CSubsetFile* pFile = GetSubsetFile();
        // With no file object the message shows error number 0.
        const int nError = pFile != nullptr ? pFile->GetLastError() : 0;
        LogPostError(CStr(MakeFormatFromId(IDS_OPEN_FAILED) % path % nError));
    } else if (nCode == OPEN_REFUSED_STATION || nCode == OPEN_REFUSED_EDIT) {
        LogPostError(CStr(MakeFormatFromId(IDS_IN_USE) % path));
    }
    return 0;
}

// ---- reading and writing ---------------------------------------------------------------------------------

WORD CScrSample::ReadParts(CSubsetFile* pFile)
{
    // The base is read first, then the parts in the order WriteParts stores them; changing one
    // order without the other would make existing files unreadable.
    WORD result = CSampleBase::ReadParts(pFile);
    for (CCoordSubset* pPart : PartList{m_pInfo.get(), m_pCond.get(), m_pReportOpt.get(), m_pCollected.get(),
                                        m_pSampleLog.get()}) {
        if (!result)
            break;
        // A missing part counts as a failed read.
        result = pPart != nullptr ? pPart->ReadParts(pFile) : WORD(0);
    }
    // A failure midway leaves some parts filled and others not, so everything goes back to
    // defaults.
    if (!result)
        SetDefaults();
    return result;
}

WORD CScrSample::WriteParts(CSubsetFile* pFile)
{
    if (!IsValid() || pFile == nullptr || !HasAllParts())
        return 0;
    // After a failed read the parts hold defaults; writing them to the sample's own file would
    // replace the data that could not be read. Writing to another file is still allowed.
    if (IsOwnFile(pFile) && HasReadFailure())
        return 0;
    // Naming CCoordSubset skips the CSampleBase step here; that one runs last, once every part is
    // written and the model attribute is set.
    WORD result = CCoordSubset::WriteParts(pFile);
    for (CCoordSubset* pPart : PartList{m_pInfo.get(), m_pCond.get(), m_pReportOpt.get(), m_pCollected.get(),
                                        m_pSampleLog.get()}) {
        if (!result)
            return 0;
        result = pPart->WriteParts(pFile);
    }
    if (!result)
        return 0;
    if (IsRootPart()) {
        if (CFileManager* pManager = GetManager())
            pFile->SetAttribute(FATTR_MODEL, pManager->GetModelText(GetCode()));
    }
    return CSampleBase::WriteParts(pFile);
}

WORD CScrSample::WriteStationParts(CSubsetFile* pFile)
{
    if (pFile == nullptr || !HasAllParts())
        return 0;
    // The log is written only if the recorded data succeeded. The other three parts are not
    // touched.
    WORD result = m_pCollected->WriteParts(pFile);
    if (result)
        result = m_pSampleLog->WriteParts(pFile);
    if (result && IsRootPart())
        pFile->WriteAttributes();
    return result;
}

void CScrSample::SetDefaults()
{
    CSampleBase::SetDefaults();
    // Parts may be missing here, because a failed read also ends in this method.
    for (CCoordSubset* pPart : PartList{m_pInfo.get(), m_pCond.get(), m_pReportOpt.get(), m_pCollected.get(),
                                        m_pSampleLog.get()})
        if (pPart != nullptr)
            pPart->SetDefaults();
}

bool CScrSample::ReplaceParts(const CFileSpec& spec)
{
    if (GetStatus() != STATUS_NO_DATA || !HasAllParts())
        return false;
    bool ok = true;
    // The load stands before "&& ok" so that every part is tried even after one has failed. Parts
    // that did load keep their new content although the result is false.
    for (CCoordSubset* pPart : PartList{m_pInfo.get(), m_pCond.get(), m_pReportOpt.get()})
        ok = pPart->LoadFromFile(spec, MODE_READ) != 0 && ok;
    return ok;
}

WORD CScrSample::Edit(CContainer* pContainer)
{
    if (!HasAllParts())
        return 0;
    // The sample is passed twice, as the test file and as its parts interface. Each editor opens
    // only if the one before it did, and those already open are not closed when a later one fails.
    const bool bInfo = m_pInfo->EditInFile(pContainer, this, this) != 0;
    const bool bCond = bInfo && m_pCond->Edit(pContainer) != 0;
    return bCond && m_pReportOpt->Edit(pContainer) != 0 ? 1 : 0;
}

WORD CScrSample::SimpleEdit(CContainer* pContainer)
{
    if (!HasAllParts())
        return 0;
    // The lookup uses the sample's code, so each instrument kind can have its own window.
    const FSimpleEditor pEditor = GetEditors<SEditorHooks>(RecordEditors(GetCode())).pSimpleEdit;
    return pEditor != nullptr ? pEditor(*this, pContainer) : Edit(pContainer);
}

CStr CScrSample::GetDescription() const { return m_pInfo ? m_pInfo->GetDescription() : CStr(); }

void CScrSample::SetDescription(const CStr& text)
{
    if (m_pInfo)
        m_pInfo->SetDescription(text);
}

CSampleInformationBase* CScrSample::GetSampleInfo() { return m_pInfo.get(); }

const CSampleInformationBase* CScrSample::GetSampleInfo() const { return m_pInfo.get(); }

// ---- factory and names -----------------------------------------------------------------------------------

void RegisterScriptSampleFactory(int nKind)
{
    // Whoever opens test files as objects opens them with the threshold
    // their blocks need.
    NScrCollected::RegisterServiceTestFiles();
    // Every kind other than 1 registers under the analyzer code, matching CodeOfKind.
    if (nKind == 1)
        (void)RegisterObjectFactory(CScrSample::kDegasCode, &CreateDegasSample, 3);
    else
        (void)RegisterObjectFactory(CScrSample::kAnalyzerCode, &CreateAnalyzerSample, 3);
}

void InstallScriptSamples()
{
    CScrInstrumentKind::SetInstallHook(&RegisterScriptSampleFactory);
    NScrScriptEditing::SetScriptFileReader(&ReadScriptOfSample);
}

bool NewScriptSampleName(const CFileSpec& folder, const CStr& prefix, CFileSpec& spec, WORD& nCounter,
                         const CStr& unitText)
{
    // On success the counter stays at the number used, so a repeated call gives the same name
    // until a file or results exist for it. A counter that starts above 59999 skips the loop and
    // fails at once. The limit lies below the WORD maximum, so the increment cannot wrap round and
    // loop for ever.
    for (; nCounter <= kLastNumber; ++nCounter) {
        CFileSpec candidate = NameInFolder(folder, prefix, unitText, nCounter);
        // A name is free only when no results of an earlier test of that
        // name are left: the new test's run would write over them.
        if (!candidate.Exists() && !NScrSampleReports::HasRunResults(candidate)) {
            spec = candidate;
            return true;
        }
    }
    nCounter = 0;
    spec = CFileSpec();
    // The message is built with number 0, not with the last one tried.
    LogPostError(CStr(MakeFormatFromId(IDS_NUMBERS_USED) % NameInFolder(folder, prefix, unitText, 0).GetPath()));
    return false;
}

// The result is also empty when the subsystem has no such location.
CFileSpec UserDiagnosticsFolder()
{
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        if (CDataLocation* pLocation = pFiles->GetUserDiagScriptsLocation())
            return pLocation->GetSpec();
    return CFileSpec();
}

bool NewScriptSampleName(const CScrSample&, CFileSpec& spec, WORD& nCounter, const CStr& unitText)
{
    // With an empty prefix the name starts with the unit: "1234" and counter 0 give
    // "123400000.SVT".
    return NewScriptSampleName(UserDiagnosticsFolder(), CStr(), spec, nCounter, unitText);
}

// ---- reports ----------------------------------------------------------------------------------------------

bool CScrSample::ChooseReports() { return m_pReportOpt != nullptr && m_pReportOpt->EditReportList(nullptr); }

int CScrSample::CountSelectedReports()
{
    // Without report options the count is 0, the same as when nothing is marked.
    return m_pReportOpt != nullptr ? m_pReportOpt->GetReportList().GetOutputCount() : 0;
}

void CScrSample::RunReports(CReportModel& model) { NScrSampleReports::PrintReports(*this, model); }

CReportDataItemBase* CScrSample::AddExportItems(CReportTypeData* page, CReportModel* model, const CExportOpts*,
                                                CReportDataItemBase* after)
{
    // Handing back the caller's own item keeps its chain of items usable when nothing is added.
    if (page == nullptr || model == nullptr)
        return after;
    return NScrSampleReports::AddExportItems(*this, *page, *model, after);
}
