/*
 * Builds a gas adsorption sample from its parts, reads and writes them as one subset file, and
 * passes the editors', reports' and analysis' questions on to the part that knows the answer. The
 * constructor creates the parts, stops if one is not valid, links the collected data to the
 * conditions, and only then attaches to the file. A failed read is judged by the file's last
 * error, which is therefore cleared before a part is read. A record that is there but unreadable
 * is noted, and a noted failure blocks writing back to the sample's own file. Method files take a
 * shorter path through reading and writing, without collected data or log.
 */
#include "sample/GasAdsSample.h"
#include "core/EditorRegistry.h"
#include "core/Seams.h"

#include <initializer_list>

#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/OptionKeys.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "sample/DegasCond.h"
#include "sample/GasAdsMethod.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/NewSampleIDControl.h"
#include "sample/ReportOptionsSlot.h"
#include "sample/SampleLog.h"
#include "sample/SampleTube.h"
#include "storage/BaseRequest.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileAttributes.h"
#include "storage/FileManager.h"
#include "storage/SubsetFile.h"

namespace {

// Parts of different classes walked in one loop.
using PartList = std::initializer_list<CCoordSubset*>;

// Filled through SetIsothermMolWeightLookup and asked in ReadAllParts; while it is empty the
// adsorptive keeps its own molecular weight.
CSeamSlot<IsothermMolWeightLookup> g_MolWeightLookup("Isotherm molecular weight lookup", "sample");

// Older model identifiers of this program's files: a file whose attribute 0
// or 8 holds `oldModel` and whose collected data were written by a program
// whose name begins with `product` takes `newModel`. The table is empty:
// every model this program wrote is current.
struct SModelRemap {
    const char16_t* oldModel;
    const char16_t* product;
    const char16_t* newModel;
};
// The one null row is there because an array cannot have zero elements; RepairOlderFile passes
// over any row whose oldModel is null.
constexpr SModelRemap kModelRemaps[] = {{nullptr, nullptr, nullptr}};

// Character by character: a longer prefix never matches.
bool StartsWith(const CStr& text, const CStr& prefix)
{
    const std::u16string t = text.ToU16String();
    const std::u16string p = prefix.ToU16String();
    // The size test keeps a longer prefix out: "AB" against the prefix "ABC" fails at 3 <= 2. An
    // empty prefix matches every text.
    return p.size() <= t.size() && t.compare(0, p.size(), p) == 0;
}

// Clears the file's last error so that the next part's read can be judged
// by it.
void ClearError(CSubsetFile* pFile)
{
    // Null is accepted so that callers can pass GetSubsetFile() on without a test of their own.
    if (pFile != nullptr)
        pFile->ClearLastError();
}

// A record that is there but could not be read (damaged, or newer than this
// program): any error other than a missing record.
bool ReadWasRefused(CSubsetFile* pFile)
{
    if (pFile == nullptr)
        return false;
    const int error = pFile->GetLastError();
    // A missing record does not count as refused, so a file that simply lacks a part is not marked
    // as having a read failure.
    return error != 0 && error != NSubsetFile::ERR_NOT_FOUND;
}

// The caller owns the sample and has to ask IsValid() itself: the object is returned even when its
// construction stopped early.
std::unique_ptr<CCoordSubset> CreateSample(const CFileSpec& spec, LONG kind)
{
    return std::make_unique<CGasAdsSample>(GetFileManager(), spec, kind);
}

std::unique_ptr<CCoordSubset> CreateAdsorptive(const CFileSpec& spec, LONG kind)
{
    return std::make_unique<CAnalysisCondAdsorptiveData>(GetFileManager(), spec, kind);
}

} // namespace

IIsothermMolWeightSource::~IIsothermMolWeightSource() = default;

void SetIsothermMolWeightLookup(IsothermMolWeightLookup pLookup)
{
    g_MolWeightLookup.Set(pLookup);
}

// ---- construction ------------------------------------------------------------------------------

CGasAdsSample::CGasAdsSample(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode)
    : CSampleBase(pManager, fileSpec, openMode)
{
    // LinkParts uses the parts without testing them, so an incomplete sample has to leave here. It
    // stays alive with some parts null, and the writing and copying methods then answer 0 because
    // HasAllParts() fails.
    CreateParts();
    if (!HasAllParts())
        return;
    LinkParts();
    CSubsetFile* pFile = GetSubsetFile();
    // Cleared so that the test after AttachToFile() judges that call alone and not a leftover of
    // the parts' reads.
    ClearError(pFile);
    AttachToFile();
    if (ReadWasRefused(pFile))
        NoteReadFailure(kDataId, IDS_PART_SAMPLE);
    // The repair compares the program text of the collected data, so it can run only after these
    // have been read.
    if (IsValid())
        RepairOlderFile();
    // An adsorptive still unchosen takes the installed nitrogen.
    if (IsValid() && m_pAdsorptive != nullptr)
        m_pAdsorptive->LoadDefaultAdsorptive(CStr(kDefaultGasFormula));
}

// The sample information goes first because LinkParts gave it plain pointers to the tube and the
// log. The adsorptive is not owned: it lies inside the analysis conditions, so its pointer is only
// set to null.
CGasAdsSample::~CGasAdsSample()
{
    m_pSmpInfo.reset();
    m_pTube.reset();
    m_pDegas.reset();
    m_pAnalysisCond.reset();
    m_pReportOptions.reset();
    m_pCollected.reset();
    m_pAdsorptive = nullptr;
}

// Creates the parts one after another and returns at the first one that is not valid, which leaves
// the later ones null. HasAllParts() tells the caller how it ended.
void CGasAdsSample::CreateParts()
{
    CSubsetFile* pFile = GetSubsetFile();
    // Judges the part just constructed. An invalid part ends the creation, while a refused read is
    // only noted under the part's code and name. Clearing the error afterwards keeps it from being
    // charged to the next part.
    auto made = [&](CCoordSubset* pPart, WORD code, UINT nameId) {
        if (pPart == nullptr || !pPart->IsValid())
            return false;
        if (ReadWasRefused(pFile))
            NoteReadFailure(code, nameId);
        ClearError(pFile);
        return true;
    };
    ClearError(pFile);
    m_pSmpInfo = std::make_unique<CGasAdsSmpInfo>(this);
    if (!made(m_pSmpInfo.get(), CGasAdsSmpInfo::kDataId, IDS_PART_SAMPLE_INFORMATION))
        return;
    m_pTube = std::make_unique<CSampleTube>(this);
    if (!made(m_pTube.get(), CSampleTube::kDataId, IDS_PART_SAMPLE_TUBE))
        return;
    m_pDegas = std::make_unique<CDegasCond>(this, CDegasCond::kDataId);
    if (!made(m_pDegas.get(), CDegasCond::kDataId, IDS_PART_DEGAS_CONDITIONS))
        return;
    m_pAnalysisCond = std::make_unique<CGasAdsAnalysisCond>(this);
    // This points into the analysis conditions and lives exactly as long as they do; replacing
    // m_pAnalysisCond would require setting it again.
    m_pAdsorptive = &m_pAnalysisCond->GetAdsorptiveData();
    if (!made(m_pAnalysisCond.get(), CGasAdsAnalysisCond::kDataId, IDS_PART_ANALYSIS_CONDITIONS))
        return;
    m_pCollected = std::make_unique<CGasAdsCollectedData>(this);
    if (!made(m_pCollected.get(), CGasAdsCollectedData::kDataId, IDS_PART_COLLECTED_DATA))
        return;
    m_pReportOptions = CreateReportOptionsPart(*this);
    m_pReportOptions->SetReportSample(this);
    if (!made(m_pReportOptions.get(), CGasAdsReportOpt::kDataId, IDS_PART_REPORT_OPTIONS))
        return;
    m_pSampleLog = std::make_unique<CSampleLog>(this);
    (void)made(m_pSampleLog.get(), CSampleLog::kDataId, IDS_PART_SAMPLE_LOG);
}

// The gate in front of the code that uses the parts without null tests, such as LinkParts,
// WriteParts and CopyFromFile. The adsorptive is tested for null only.
bool CGasAdsSample::HasAllParts() const
{
    auto valid = [](const CCoordSubset* p) { return p != nullptr && p->IsValid(); };
    return valid(m_pSmpInfo.get()) && valid(m_pTube.get()) && valid(m_pDegas.get()) &&
           valid(m_pAnalysisCond.get()) && m_pAdsorptive != nullptr && valid(m_pCollected.get()) &&
           valid(m_pReportOptions.get()) && valid(m_pSampleLog.get());
}

// Needs every part to exist. The links are set first, then the collected data are read with them
// in place, and the upgrades come last because they work on what that read brought in.
void CGasAdsSample::LinkParts()
{
    m_pSmpInfo->m_pSampleLog = m_pSampleLog.get();
    m_pSmpInfo->m_pSampleTube = m_pTube.get();
    m_pCollected->SetSampleInformation(m_pSmpInfo.get());
    m_pCollected->SetSampleTube(&m_pTube->GetData());
    m_pCollected->SetAdsorptive(m_pAdsorptive, &m_pAnalysisCond->GetPoAndT());
    LinkCollectedData();

    // The linked values take part in the collected data's own read.
    CSubsetFile* pFile = GetSubsetFile();
    ClearError(pFile);
    m_pCollected->LoadFromFile(GetFileSpec(), MODE_READ);
    if (ReadWasRefused(pFile))
        NoteReadFailure(CGasAdsCollectedData::kDataId, IDS_PART_COLLECTED_DATA);

    if (LookUpCapability(GetPartMap(), CAP_COLLECTED_UPGRADES))
        m_pCollected->RunUpgrades(m_pAnalysisCond->GetFreespace().m_eType);
    CGasCollPressTable& table = m_pCollected->GetPressTable();
    // A version 1 table still carries point selections per report, which the upgrade passes to the
    // report options; those must therefore exist by now. A table without rows has nothing to pass
    // on.
    if (table.GetRowCount() >= 1 && table.GetVersion() == 1) {
        table.UpgradeVersion1(*m_pReportOptions, *m_pCollected);
    }
}

// Hands the current conditions and adsorptive properties to the collected data. The factor flag is
// worked out at the moment of the call, so the link must be renewed when the adsorptive has been
// read again; ReadAllParts and CopyFromFile do so before they read the collected data.
void CGasAdsSample::LinkCollectedData()
{
    if (!m_pCollected || !m_pAnalysisCond || m_pAdsorptive == nullptr)
        return;
    const BYTE bUseFactor =
        m_pAdsorptive->GetCompressibilityCorrection() == CGasAdsAdsorptiveData::CORRECTION_BY_FACTOR ? 1 : 0;
    m_pCollected->LinkAnalysisConditions(m_pAnalysisCond->GetPoAndT(), m_pAnalysisCond->GetFreespace(), bUseFactor,
                                         m_pAdsorptive->GetNonIdealityFactor(), m_pAdsorptive->GetPropertyFileName(),
                                         m_pAdsorptive->GetCompressibilityData(), DPortVolume(0.0));
}

void CGasAdsSample::RepairOlderFile()
{
    CSubsetFile* pFile = GetSubsetFile();
    if (pFile == nullptr || !m_pCollected)
        return;
    for (const SModelRemap& remap : kModelRemaps) {
        if (remap.oldModel == nullptr)
            continue;
        const CStr oldModel(remap.oldModel);
        // Either attribute is enough to mark the file as old; the program text then decides
        // whether this row applies. Both attributes and the sample's capabilities change together
        // so that they keep naming the same model. No WriteAttributes() follows here.
        const bool bOld = pFile->GetAttribute(FATTR_MODEL) == oldModel ||
                          pFile->GetAttribute(FATTR_CAPABILITY_MODEL) == oldModel;
        if (bOld && StartsWith(m_pCollected->GetProgramText(), CStr(remap.product))) {
            const CStr newModel(remap.newModel);
            SetCapabilitiesFromText(newModel);
            pFile->SetAttribute(FATTR_MODEL, newModel);
            pFile->SetAttribute(FATTR_CAPABILITY_MODEL, newModel);
        }
    }
}

// ---- hub -----------------------------------------------------------------------------------------

namespace {

// The hooks are fetched again at each call, and either may be null when no editor is registered;
// Edit and SimpleEdit then answer 0.
CGasAdsSample::SEditorHooks SampleEditorHooks()
{
    return GetEditors<CGasAdsSample::SEditorHooks>(RecordEditors(CGasAdsSample::kDataId));
}

} // namespace

WORD CGasAdsSample::Edit(CContainer* pContainer)
{
    return SampleEditorHooks().pEdit ? SampleEditorHooks().pEdit(*this, pContainer) : 0;
}

WORD CGasAdsSample::SimpleEdit(CContainer* pContainer)
{
    return SampleEditorHooks().pSimpleEdit ? SampleEditorHooks().pSimpleEdit(*this, pContainer) : 0;
}

// Answers a request to open this sample's file for its collected data only. A sample opened in
// another mode agrees, since it can share the file with such a writer; one already in that mode
// refuses, so there are never two of them. Everything else goes to the base class.
int CGasAdsSample::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    if (IsValid() && request.GetKind() != CBaseRequest::KIND_CODES && request.GetCode() == CBaseRequest::REQ_ACCESS &&
        request.GetValue() == MODE_COLLECTED_ONLY && key == GetFileName())
        return GetOpenMode() == MODE_COLLECTED_ONLY ? CBaseZVI::ANSWER_REFUSE : CBaseZVI::ANSWER_AGREE;
    return CSampleBase::RespondToRequest(key, request);
}

// ---- reading -----------------------------------------------------------------------------------------

WORD CGasAdsSample::ReadAllParts(CSubsetFile* pFile, WORD& failedCode, UINT& failedName)
{
    // The codes stay 0 unless a record was refused, so a caller can tell a damaged or newer record
    // from a missing one: both give the result 0, but only the first names a part.
    failedCode = 0;
    failedName = 0;
    if (!IsValid() || pFile == nullptr)
        return 0;
    // The lookup and the source it returns may both be null. This uses the report options as they
    // stand before the reads below.
    if (const IsothermMolWeightLookup pLookup = g_MolWeightLookup.Get();
        pLookup != nullptr && m_pReportOptions && m_pAdsorptive != nullptr) {
        if (const IIsothermMolWeightSource* pIsotherm = pLookup(*m_pReportOptions);
            pIsotherm != nullptr && pIsotherm->UsesAdsorbateMolWeight())
            m_pAdsorptive->GetMolecularWeight() = DAdsorbateMolWeight(pIsotherm->GetAdsorbateMolWeight());
    }
    WORD result = 1;
    // After the first failure the remaining steps do nothing, so the code and name reported belong
    // to the first part that failed. A null part counts as a failure without a code, because the
    // error has just been cleared.
    auto step = [&](CCoordSubset* pPart, WORD code, UINT nameId, auto read) {
        if (!result)
            return;
        ClearError(pFile);
        if (pPart == nullptr || !read(pPart)) {
            result = 0;
            if (ReadWasRefused(pFile)) {
                failedCode = code;
                failedName = nameId;
            }
        }
    };
    auto partRead = [&](CCoordSubset* pPart) { return pPart->ReadParts(pFile) != 0; };
    // The base class is named on purpose: a virtual ReadParts call on this object would come back
    // into ReadAllParts without end.
    step(this, kDataId, IDS_PART_SAMPLE, [&](CCoordSubset*) { return CSampleBase::ReadParts(pFile) != 0; });
    step(m_pSmpInfo.get(), CGasAdsSmpInfo::kDataId, IDS_PART_SAMPLE_INFORMATION, partRead);
    step(m_pTube.get(), CSampleTube::kDataId, IDS_PART_SAMPLE_TUBE, partRead);
    step(m_pDegas.get(), CDegasCond::kDataId, IDS_PART_DEGAS_CONDITIONS, partRead);
    step(m_pAnalysisCond.get(), CGasAdsAnalysisCond::kDataId, IDS_PART_ANALYSIS_CONDITIONS, partRead);
    // Has to stand between the analysis conditions and the collected data, whose read makes use of
    // the linked values.
    LinkCollectedData();
    step(m_pReportOptions.get(), CGasAdsReportOpt::kDataId, IDS_PART_REPORT_OPTIONS, partRead);
    if (IsMethodFile(pFile->GetFileSpec())) {
        // A method file never holds measured data or a log: they are not
        // missing there but empty.
        if (result) {
            m_pCollected->SetDefaults();
            m_pSampleLog->SetDefaults();
        }
        return result;
    }
    step(m_pCollected.get(), CGasAdsCollectedData::kDataId, IDS_PART_COLLECTED_DATA, partRead);
    step(m_pSampleLog.get(), CSampleLog::kDataId, IDS_PART_SAMPLE_LOG, partRead);
    return result;
}

// After a failure the sample goes to its defaults, so no mixture of old and newly read values is
// left in the parts that are reset. Only a refused record is noted; a missing one just gives 0.
WORD CGasAdsSample::ReadParts(CSubsetFile* pFile)
{
    WORD failedCode = 0;
    UINT failedName = 0;
    const WORD result = ReadAllParts(pFile, failedCode, failedName);
    if (!result) {
        SetDefaults();
        if (failedCode != 0)
            NoteReadFailure(failedCode, failedName);
    }
    return result;
}

// ---- writing --------------------------------------------------------------------------------------------

bool CGasAdsSample::IsMethodFile(const CFileSpec& spec)
{
    CFileSpec method;
    // The extension alone decides; the star only gives the pattern a name in front of it. The
    // content of the file is not looked at.
    method.SetFileName(CStr(u"*") + CStr(kMethodExtension));
    return spec.SameExtension(method);
}

WORD CGasAdsSample::GetCollectedRowCount() const
{
    return m_pCollected ? m_pCollected->GetRowCount() : WORD(0);
}

WORD CGasAdsSample::WriteCollectedData(CSubsetFile* pFile)
{
    return m_pCollected ? m_pCollected->WriteParts(pFile) : WORD(0);
}

WORD CGasAdsSample::WriteParts(CSubsetFile* pFile)
{
    if (!IsValid() || pFile == nullptr || !HasAllParts())
        return 0;
    CSubsetFile* pOwn = GetSubsetFile();
    const bool bOwn = IsOwnFile(pFile);
    // A part that was refused holds something other than its record, so writing it back would
    // destroy data that a newer program could still read. Saving to a different file is still
    // allowed.
    if (bOwn && HasReadFailure())
        return 0;
    // The copy of the own file's segments goes ahead of the parts' writes; done afterwards it
    // could put old records over the new ones.
    if (!bOwn && pOwn != nullptr && pOwn->HasStream() && !pOwn->CopySegments(this, *pFile))
        return 0;

    // This skips CSampleBase's own WriteParts, which is called as the very last step, once the
    // attributes are written.
    WORD result = CCoordSubset::WriteParts(pFile);
    for (CCoordSubset* pPart : PartList{m_pSmpInfo.get(), m_pTube.get(), m_pDegas.get(), m_pAnalysisCond.get(),
                                        m_pReportOptions.get()}) {
        if (result)
            result = pPart->WriteParts(pFile);
    }
    if (!result)
        return 0;

    if (IsMethodFile(pFile->GetFileSpec())) {
        // This changes the sample in memory too, not just the file: after saving as a method its
        // status is STATUS_NO_DATA.
        SetStatus(STATUS_NO_DATA);
        pFile->SetAttribute(FATTR_KIND, CStr(kMethodKindText));
    } else {
        result = m_pCollected->WriteParts(pFile);
        if (result)
            result = m_pSampleLog->WriteParts(pFile);
        if (!result)
            return 0;
        if (IsRootPart()) {
            // The family that created the file stays with it.
            if (pOwn != nullptr && !bOwn) {
                // An own file without a capability model gets its plain model first, so that the
                // copy never receives an empty text in place of a known one. FATTR_MODEL is set
                // separately further down, from the file manager.
                if (pOwn->GetAttribute(FATTR_CAPABILITY_MODEL).IsEmpty())
                    pOwn->SetAttribute(FATTR_CAPABILITY_MODEL, pOwn->GetAttribute(FATTR_MODEL));
                pFile->SetAttribute(FATTR_CAPABILITY_MODEL, pOwn->GetAttribute(FATTR_CAPABILITY_MODEL));
            }
            WORD status = GetStatus();
            // A copy taken during an analysis is not itself running. With 12 collected rows it is
            // marked complete, with 0 rows as having no data. Only the text written to the copy
            // differs; this sample's status stays STATUS_RUNNING.
            if (status == STATUS_RUNNING && !bOwn && GetOpenMode() != MODE_PREP)
                status = GetCollectedRowCount() >= 1 ? WORD(STATUS_COMPLETE) : WORD(STATUS_NO_DATA);
            pFile->SetAttribute(FATTR_STATUS, StatusText(status));
            pFile->SetAttribute(FATTR_KIND, CStr(kSampleKindText));
        }
    }
    // Only the root part may set the file's attributes. They are all set before the single
    // WriteAttributes() call, and a new attribute has to go ahead of it as well.
    if (IsRootPart()) {
        if (CFileManager* pManager = GetManager())
            pFile->SetAttribute(FATTR_MODEL, pManager->GetModelText(GetCode()));
        pFile->SetAttribute(FATTR_DESCRIPTION, GetDescription());
        pFile->SetAttribute(FATTR_DIRTY, CStr(kDirtyText));
        pFile->WriteAttributes();
    }
    return CSampleBase::WriteParts(pFile);
}

// Writes the collected data, the log and the report options, and stops at the first failure. The
// information, tube, degas and analysis condition records are not touched, and the attributes
// follow only when all three writes succeeded.
WORD CGasAdsSample::WriteStationParts(CSubsetFile* pFile)
{
    if (!HasAllParts())
        return 0;
    WORD result = WriteCollectedData(pFile);
    if (result)
        result = m_pSampleLog->WriteParts(pFile);
    if (result)
        result = m_pReportOptions->WriteParts(pFile);
    if (result && IsRootPart())
        pFile->WriteAttributes();
    return result;
}

WORD CGasAdsSample::SaveToFile(const CFileSpec& fileSpec)
{
    if (!IsValid() || !HasAllParts())
        return 0;
    CSubsetFile* pOwn = GetSubsetFile();
    // An empty file name means the sample's own file, as does a name with the same path.
    const bool bOwn = fileSpec.IsEmpty() || (pOwn != nullptr && fileSpec.GetPath() == pOwn->GetFileSpec().GetPath());
    // In this mode other holders may have the same file open (see RespondToRequest), so only the
    // collected data go back and the other parts' records are left alone. Saving to a different
    // path takes the full route below.
    if (bOwn && GetOpenMode() == MODE_COLLECTED_ONLY) {
        if (HasReadFailure() || pOwn == nullptr)
            return 0;
        CSubsetFile::CCommitGroup group(pOwn);
        WORD result = WriteCollectedData(pOwn);
        if (result && IsRootPart())
            pOwn->WriteAttributes();
        // The write counts only when the commit succeeds too; a failed commit turns a good result
        // into 0.
        return group.Commit() ? result : 0;
    }
    return CSampleBase::SaveToFile(fileSpec);
}

void CGasAdsSample::SetDefaults()
{
    CSampleBase::SetDefaults();
    if (m_pSmpInfo)
        m_pSmpInfo->SetDefaults();
    if (m_pAnalysisCond)
        m_pAnalysisCond->SetDefaults();
    if (m_pAdsorptive != nullptr)
        m_pAdsorptive->SetDefaults();
    if (m_pReportOptions)
        m_pReportOptions->SetDefaults();
    if (m_pCollected)
        m_pCollected->SetDefaults();
    CSubsetFile* pFile = GetSubsetFile();
    // Only an empty model is filled in; a model the file already carries is kept, because it tells
    // which program the file came from.
    if (pFile != nullptr && pFile->GetAttribute(FATTR_MODEL).IsEmpty() && GetManager() != nullptr)
        pFile->SetAttribute(FATTR_MODEL, GetManager()->GetModelText(GetCode()));
    if (pFile != nullptr && IsRootPart() && GetOpenMode() == MODE_EDIT)
        pFile->SetAttribute(FATTR_DIRTY, CStr(kDirtyText));
}

// ---- status and the collected-data header -----------------------------------------------------------------

void CGasAdsSample::SetStatus(WORD status)
{
    CSampleBase::SetStatus(status);
    // An analysis starts: the Horvath-Kawazoe report takes the parameter
    // set named by the adsorptive.
    if (status == STATUS_RUNNING && m_pReportOptions && m_pAdsorptive != nullptr)
        m_pReportOptions->UseAdsorptiveParameterSet(m_pAdsorptive->GetFormula());
}

void CGasAdsSample::OnStatusChanged(void*, WORD status)
{
    // Both statuses mean that there are no measured points, so the collected data are dropped. The
    // order matters for entered points: InitForEnteredPoints comes after the defaults, which would
    // otherwise overwrite the values taken from the analysis conditions.
    if ((status == STATUS_ENTERED || status == STATUS_NO_DATA) && m_pCollected) {
        m_pCollected->SetDefaults();
        if (status == STATUS_ENTERED) {
            m_pCollected->GetPressTable().SetDefaults();
            // Entered points are of this sample: their Po and temperature
            // start from its analysis conditions, not from the program's
            // defaults (an argon sample at 87.3 K is not reported at 77.3 K).
            if (m_pAnalysisCond)
                m_pCollected->GetPoAndT().InitForEnteredPoints(m_pAnalysisCond->GetPoAndT());
        }
    }
}

// This getter and the ones below test their part because a construction that stopped early leaves
// parts null; the answer is then an empty text, 0 or an empty time.
CStr CGasAdsSample::GetDescription() const
{
    return m_pSmpInfo ? m_pSmpInfo->GetDescription() : CStr();
}

void CGasAdsSample::SetDescription(const CStr& text)
{
    if (m_pSmpInfo)
        m_pSmpInfo->SetDescription(text);
}

WORD CGasAdsSample::GetSuffixIndex() const
{
    return m_pSmpInfo ? m_pSmpInfo->GetSuffixIndex() : WORD(0);
}

CStr CGasAdsSample::GetSourceName() const
{
    return m_pSmpInfo ? m_pSmpInfo->m_SourceName : CStr();
}

CSampleInformationBase* CGasAdsSample::GetSampleInfo() { return m_pSmpInfo.get(); }
const CSampleInformationBase* CGasAdsSample::GetSampleInfo() const { return m_pSmpInfo.get(); }

WORD CGasAdsSample::GetSampleType() const
{
    return m_pSmpInfo ? m_pSmpInfo->m_SampleType : WORD(0);
}

CDateTime CGasAdsSample::GetStartTime() const
{
    return m_pCollected ? m_pCollected->GetStartTime() : CDateTime();
}

CDateTime CGasAdsSample::GetEndTime() const
{
    return m_pCollected ? m_pCollected->GetEndTime() : CDateTime();
}

CStr CGasAdsSample::GetStartTimeText() const
{
    return m_pCollected ? m_pCollected->GetStartTimeText() : CStr();
}

CStr CGasAdsSample::GetEndTimeText() const
{
    return m_pCollected ? m_pCollected->GetEndTimeText() : CStr();
}

WORD CGasAdsSample::GetUnitNumber() const
{
    return m_pCollected ? m_pCollected->GetUnitNumber() : WORD(0);
}

// Without collected data the base class supplies the letter, unlike the neighbouring getters with
// their empty answers.
char CGasAdsSample::GetInstrumentKindLetter() const
{
    return m_pCollected ? m_pCollected->GetInstrumentKindLetter() : CSampleBase::GetInstrumentKindLetter();
}

CStr CGasAdsSample::GetInstrumentName() const
{
    return m_pCollected ? m_pCollected->GetInstrumentName() : CStr();
}

WORD CGasAdsSample::GetHeaderOption() const
{
    return m_pCollected ? m_pCollected->GetHeaderOption() : WORD(0);
}

void CGasAdsSample::SetStartTime(__time64_t time)
{
    if (m_pCollected)
        m_pCollected->SetStartTime(time);
}

void CGasAdsSample::SetEndTime(__time64_t time)
{
    if (m_pCollected)
        m_pCollected->SetEndTime(time);
}

void CGasAdsSample::SetUnitNumber(WORD number)
{
    if (m_pCollected)
        m_pCollected->SetUnitNumber(number);
}

void CGasAdsSample::SetInstrumentKind(BYTE code)
{
    if (m_pCollected)
        m_pCollected->SetInstrumentKind(code);
}

void CGasAdsSample::SetInstrumentName(const CStr& text)
{
    if (m_pCollected)
        m_pCollected->SetInstrumentName(text);
}

void CGasAdsSample::SetHeaderOption()
{
    if (m_pCollected)
        m_pCollected->SetHeaderOption(1);
}

// ---- replacing and copying ----------------------------------------------------------------------------------

WORD CGasAdsSample::ReplaceFromFile(const CFileSpec& spec, bool force)
{
    if (!IsValid() || !HasAllParts())
        return 0;
    // Without force, only a sample with no data or one that is merely degassed may be replaced; in
    // any other status its conditions could belong to points already collected or entered.
    if (!force && GetStatus() != STATUS_NO_DATA && GetStatus() != STATUS_DEGASSED)
        return 0;
    // These two words stay with this sample. They are saved here because loading the sample
    // information overwrites them, and they are put back even when a load has failed.
    const WORD sampleType = m_pSmpInfo->m_SampleType;
    const WORD auxWord = m_pSmpInfo->m_AuxWord;
    const bool bSecured = IsOptionKeyOn(kOptionKeySecuredMode);
    auto suffixes = std::make_unique<CSampleInformationBase::SuffixTexts>();
    if (bSecured)
        m_pSmpInfo->CopySuffixTextsTo(*suffixes);

    WORD result = 1;
    // The collected data and the log are left out of the list: conditions and report options are
    // replaced, measurements are not. After the first failure the remaining parts are not loaded.
    for (CCoordSubset* pPart : PartList{m_pSmpInfo.get(), m_pTube.get(), m_pDegas.get(), m_pAnalysisCond.get(),
                                        m_pAdsorptive, m_pReportOptions.get()}) {
        if (result)
            result = pPart->LoadFromFile(spec, MODE_READ);
    }
    {
        // The old per-report point selections of the other file reach this
        // sample's report ranges.
        CGasAdsCollectedData other(GetManager(), spec, MODE_READ);
        CGasCollPressTable& table = other.GetPressTable();
        if (other.IsValid() && table.GetRowCount() >= 1 && table.GetVersion() == 1) {
            table.UpgradeVersion1(*m_pReportOptions, other);
        }
    }
    PoAndTDC& po = m_pAnalysisCond->GetPoAndT();
    if (!LookUpCapability(GetPartMap(), CAP_PO_SELECTION_5) && po.GetPoSelection() == 1)
        po.SetPoSelection(5);
    m_pSmpInfo->m_SampleType = sampleType;
    m_pSmpInfo->m_AuxWord = auxWord;
    if (bSecured)
        m_pSmpInfo->CopySuffixTextsFrom(*suffixes);
    GetIDControl().LoadFromFile(spec, MODE_READ);
    return result;
}

WORD CGasAdsSample::CopyFromFile(const CFileSpec& spec)
{
    if (!IsValid() || !HasAllParts())
        return 0;
    const bool bSecured = IsOptionKeyOn(kOptionKeySecuredMode);
    auto suffixes = std::make_unique<CSampleInformationBase::SuffixTexts>();
    if (bSecured)
        m_pSmpInfo->CopySuffixTextsTo(*suffixes);
    // The other file is opened as a complete sample first, so that an unreadable one is turned
    // down before any part of this sample is overwritten.
    auto pOther = std::make_unique<CGasAdsSample>(GetManager(), spec, MODE_READ);
    WORD result = pOther->IsValid() && pOther->HasAllParts() && !pOther->HasReadFailure() ? 1 : 0;
    for (CCoordSubset* pPart : {static_cast<CCoordSubset*>(m_pSmpInfo.get()), static_cast<CCoordSubset*>(m_pTube.get()),
                                static_cast<CCoordSubset*>(m_pDegas.get()),
                                static_cast<CCoordSubset*>(m_pAnalysisCond.get()),
                                static_cast<CCoordSubset*>(m_pAdsorptive)}) {
        if (result)
            result = pPart->LoadFromFile(spec, MODE_READ);
    }
    // The link is renewed between the two loops because the collected data read next depend on the
    // conditions and adsorptive just loaded.
    LinkCollectedData();
    for (CCoordSubset* pPart : PartList{m_pReportOptions.get(), m_pCollected.get(), m_pSampleLog.get()}) {
        if (result)
            result = pPart->LoadFromFile(spec, MODE_READ);
    }
    if (bSecured)
        m_pSmpInfo->CopySuffixTextsFrom(*suffixes);
    // The status is taken from the other sample, so this has to come before pOther is released.
    if (result)
        SetStatus(pOther->GetStatus());
    pOther.reset();
    // Some parts may already hold the other file's values when a later one fails; the defaults
    // keep such a mixture from being used as a sample.
    if (!result)
        SetDefaults();
    return result;
}

// ---- the sample as the report framework sees it ----------------------------------------------------

CPressureTableBase* CGasAdsSample::GetCollectedPoints()
{
    // The pointer leads into the collected data, so it must not be kept longer than the sample.
    return m_pCollected ? &m_pCollected->GetPressTable().m_Table : nullptr;
}

WORD CGasAdsSample::PrepareDataSet(GAD& dataSet)
{
    if (!m_pCollected)
        return CGasAdsCollectedData::PREPARE_NO_TEMPERATURE;
    SPreparedCollectedData prepared;
    const WORD code = m_pCollected->PrepareForReport(prepared, m_pReportOptions.get());
    // The prepared data are handed over whatever the code says, so the caller has to look at the
    // code before relying on them. Without collected data the data set is left untouched.
    dataSet.TakePrepared(prepared);
    return code;
}

CStr CGasAdsSample::GetPromptValue(int i) const
{
    // Prompts count from 1 to 4; 0 or 5 gives an empty text. The range is tested before the cast,
    // since 65537 would otherwise become 1 in a WORD.
    return m_pSmpInfo != nullptr && i >= 1 && i <= 4 ? m_pSmpInfo->GetPromptValue(static_cast<WORD>(i)) : CStr();
}

double CGasAdsSample::GetAnalysisTemperature() const
{
    // Here 0.0 stands for the absence of collected data, so callers should not calculate with it
    // as a temperature.
    return m_pCollected ? m_pCollected->GetAnalysisTemperature() : 0.0;
}

const Table2D* CGasAdsSample::GetPropertyTable() const
{
    return m_pCollected ? &m_pCollected->GetFluidData().GetModel() : nullptr;
}

// ---- factories -----------------------------------------------------------------------------------------------

void RegisterSampleFactories()
{
    (void)RegisterObjectFactory(CGasAdsSample::kDataId, &CreateSample, 3);
    (void)RegisterObjectFactory(CGasAdsMethod::kDataId, &CreateMethodForFile, 4);
    (void)CSampleTube::RegisterFactory();
    (void)CDegasCond::RegisterFactory();
    (void)RegisterObjectFactory(CAnalysisCondAdsorptiveData::kDataId, &CreateAdsorptive, 1);
    (void)CGasAdsAnalysisCond::RegisterFactory();
}
