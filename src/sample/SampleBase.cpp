/*
 * Ties a sample's status and file attributes to its file and to the other holders of that file.
 * The open mode decides nearly everything: who may have the file, what a save writes, and whether
 * a status change goes straight to the file's attributes or is first put to the other holders. Two
 * members carry state between calls: the first read failure, which blocks saving over the own file
 * and editing, and the remembered status, which the destructor puts back unless a save succeeded.
 * Writing ends by telling the hub's holders and then a process-wide list of observers.
 */
#include "sample/SampleBase.h"

#include <set>
#include <string>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "sample/NewSampleIDControl.h"
#include "sample/SampleInformationBase.h"
#include "sample/SampleLog.h"
#include "storage/BaseRequest.h"
#include "storage/FileAttributes.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

namespace {

// Head of an intrusive list linked through m_pNext. Observers enter and leave it in their
// constructor and destructor, so the list owns none of them.
CSampleBaseEvtNotify* g_pFirstObserver = nullptr;

bool SameFilePath(const CFileSpec& left, const CFileSpec& right)
{
    return left.GetPath() == right.GetPath();
}

} // namespace

// ---- observers ----------------------------------------------------------------------------

CSampleBaseEvtNotify::CSampleBaseEvtNotify()
    : m_pNext(g_pFirstObserver)
{
    // The newest observer becomes the head, so NotifyAll tells observers in reverse order of
    // construction, and one built during a notification is not reached by that round.
    g_pFirstObserver = this;
}

CSampleBaseEvtNotify::~CSampleBaseEvtNotify()
{
    // Walks the links rather than the observers: pp is the address of the pointer that leads to
    // the current one, so removing the head and removing a later observer are the same assignment.
    for (CSampleBaseEvtNotify** pp = &g_pFirstObserver; *pp != nullptr; pp = &(*pp)->m_pNext) {
        if (*pp == this) {
            *pp = m_pNext;
            break;
        }
    }
}

void CSampleBaseEvtNotify::NotifyAll(const CFileSpec& ownFile, const CFileSpec& writtenFile)
{
    for (CSampleBaseEvtNotify* p = g_pFirstObserver; p != nullptr;) {
        CSampleBaseEvtNotify* pNext = p->m_pNext;   // an observer may go while it is told
        p->OnSampleWritten(ownFile, writtenFile);
        p = pNext;
    }
}

// ---- construction ----------------------------------------------------------------------------

CSampleBase::CSampleBase(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode)
    : CCoordSubset(pManager, fileSpec, openMode, true)
{
    if (GetSubsetFile() == nullptr && pManager != nullptr) {
        // Only a station or editing open asks further; in another mode a missing file leaves the
        // open result as the base class set it.
        const bool bStation = openMode == MODE_PREP || openMode == MODE_DEGAS;
        const bool bEdit = openMode == MODE_EDIT;
        if (bStation || bEdit) {
            // Another holder kept the file: ask the holders whether they let
            // a station (2) or an editor (18) have it; either way the
            // manager's refusal counts.
            bool bRefused = pManager->GetLastOpenError() == CFileManager::ERR_REFUSED;
            // The holders are asked only when the manager has not refused already and knows a key
            // for the path. A single refusing answer to the broadcast is enough to fail the open.
            const SEventSourceKey key = pManager->FindKey(0, fileSpec.GetPath());
            if (!bRefused && !key.IsEmpty()) {
                CBaseRequest question(CBaseRequest::REQ_ACCESS, bStation ? 2 : 18);
                bRefused = pManager->BroadcastRequest(this, key, question) == CBaseZVI::ANSWER_REFUSE;
            }
            if (bRefused) {
                const WORD code = bStation ? OPEN_REFUSED_STATION : OPEN_REFUSED_EDIT;
                // The code sits above the low four bits, beside the failure kind. ReportOpenError
                // shifts right by four to get it back, so both places must change together.
                m_wOpenResult = WORD(OPEN_KIND_FAILURE | (code << 4));
            }
        }
    }
    m_pIDControl = std::make_unique<NewSampleIDControl>(this);
}

CSampleBase::CSampleBase(CCoordSubset* pParent)
    : CCoordSubset(pParent)
{
    m_pIDControl = std::make_unique<NewSampleIDControl>(this);
}

CSampleBase::~CSampleBase()
{
    // Undoes status changes that were never saved. If the file said 1 and SetStatus made it 3, the
    // remembered 1 goes back into the attribute; after a successful save the remembered value is 0
    // and the 3 stays. This must run in the destructor body, while the base class still gives
    // access to the file.
    if (m_wRememberedStatus != 0 && IsRootPart()) {
        if (CSubsetFile* pFile = GetSubsetFile())
            pFile->SetAttribute(FATTR_STATUS, StatusText(m_wRememberedStatus));
    }
    m_pIDControl.reset();
    m_pSampleLog.reset();
}

// ---- helpers --------------------------------------------------------------------------------

CStr CSampleBase::StatusText(WORD status)
{
    return CStr::FromUtf8(std::to_string(status));
}

// Turns the status attribute's text into a number, with 0 for "no usable status". Empty text, text
// without a leading number and values above 65535 all give 0: "4" gives 4, "70000" gives 0.
// Callers that load a status turn this 0 into STATUS_NO_DATA.
WORD CSampleBase::StatusOfFile(CSubsetFile& file)
{
    const std::string text = file.GetAttribute(FATTR_STATUS).ToUtf8();
    unsigned long value = 0;
    try {
        value = text.empty() ? 0 : std::stoul(text);
    } catch (...) {
        value = 0;
    }
    return value > 0xFFFF ? WORD(0) : WORD(value);
}

bool CSampleBase::IsOwnFile(const CSubsetFile* pFile) const
{
    const CSubsetFile* pOwn = GetSubsetFile();
    // The same file may be open through another CSubsetFile object, so an equal path counts as
    // well as an equal pointer.
    return pFile != nullptr &&
           (pFile == pOwn || (pOwn != nullptr && SameFilePath(pFile->GetFileSpec(), pOwn->GetFileSpec())));
}

// Sends a status to the holders of this sample's file. With bAsk their answer comes back; without
// it they are only told and the result is ANSWER_NOT_CONCERNED. The same value is returned when
// there is no hub or no file key, and SetStatus takes it as consent.
int CSampleBase::SendStatusRequest(LONG code, WORD status, bool bAsk)
{
    Hub* pHub = GetHub();
    const SEventSourceKey key = GetFileName();
    if (pHub == nullptr || key.IsEmpty())
        return CBaseZVI::ANSWER_NOT_CONCERNED;
    CodeRequest request(1, code);
    const DWORD value = status;
    request.SetCodes(status, 1, &value);
    if (bAsk)
        return pHub->BroadcastRequest(this, key, request);
    pHub->NotifyHolders(this, key, request);
    return CBaseZVI::ANSWER_NOT_CONCERNED;
}

void CSampleBase::NoteReadFailure(WORD code, UINT partNameId)
{
    // Only the first failure is kept and logged, so several parts failing in one read give one
    // message. The code must not be 0, since 0 means that nothing failed.
    if (m_wReadFailedCode != 0)
        return;
    m_wReadFailedCode = code;
    LogPostError(CStr(MakeFormatFromId(IDS_READ_FAILED) % CStr(partNameId) % GetFileSpec().GetPath()));
}

// ---- hub ---------------------------------------------------------------------------------------

int CSampleBase::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    if (!IsValid())
        return CBaseZVI::ANSWER_NOT_CONCERNED;
    // The base class is asked first, and its answer stands for each request not decided below. A
    // request counts as ours when its key is the file's or this sample's registration key.
    const int answer = CCoordSubset::RespondToRequest(key, request);
    const SEventSourceKey fileKey = GetFileName();
    const bool bFile = !fileKey.IsEmpty() && key == fileKey;
    const bool bOwnKey = !GetRegistrationKey().IsEmpty() && key == GetRegistrationKey();
    if (!bFile && !bOwnKey)
        return answer;
    const LONG mode = GetOpenMode();
    if (request.GetKind() == CBaseRequest::KIND_CODES) {
        // The kind check just made is what allows this static_cast.
        auto& codes = static_cast<CodeRequest&>(request);
        const bool bAnswers = mode == MODE_EDIT || mode == MODE_SHARED;
        if (codes.GetCode() == REQ_QUERY_STATUS) {
            if (!bAnswers)
                return CBaseZVI::ANSWER_NOT_CONCERNED;
            const DWORD value = GetStatus();
            // The status travels back inside the request itself; ANSWER_AGREE tells the asker that
            // it has been filled in.
            codes.SetCodes(GetStatus(), 1, &value);
            return CBaseZVI::ANSWER_AGREE;
        }
        if (codes.GetCode() == REQ_SET_STATUS) {
            if (!bAnswers)
                return CBaseZVI::ANSWER_NOT_CONCERNED;
            // Counterpart of the question a MODE_PREP sample sends from SetStatus. An editing
            // holder that gets it records the status in the file and announces REQ_STATUS_CHANGED
            // in turn.
            SetStatus(codes.GetWord());
            return CBaseZVI::ANSWER_AGREE;
        }
        return answer;
    }
    if (bFile && request.GetCode() == CBaseRequest::REQ_ACCESS) {
        // Values 5 and 8 mirror each other: 5 is refused by a MODE_PREP holder and 8 by a
        // MODE_DEGAS holder, and both by an editor unless it is shown in a container. Other
        // values, such as the 2 and 18 the constructor sends, keep the base class's answer.
        switch (request.GetValue()) {
        case 4:
            return (mode == MODE_EDIT || mode == MODE_DEGAS) ? CBaseZVI::ANSWER_REFUSE : answer;
        case 5:
            return (mode != MODE_PREP && (mode != MODE_EDIT || m_bShownInContainer)) ? CBaseZVI::ANSWER_AGREE
                                                                                    : CBaseZVI::ANSWER_REFUSE;
        case 8:
            return (mode != MODE_DEGAS && (mode != MODE_EDIT || m_bShownInContainer)) ? CBaseZVI::ANSWER_AGREE
                                                                                     : CBaseZVI::ANSWER_REFUSE;
        default:
            break;
        }
    }
    return answer;
}

WORD CSampleBase::ReportOpenError()
{
    if (!IsOpenResultOK()) {
        const WORD code = WORD(m_wOpenResult >> 4);
        // These two codes are set only by this class's constructor, so their messages are given
        // here; other failures go to the base class.
        if (code == OPEN_REFUSED_STATION || code == OPEN_REFUSED_EDIT) {
            const UINT id = code == OPEN_REFUSED_STATION ? IDS_REFUSED_STATION : IDS_REFUSED_EDIT;
            LogPostError(CStr(MakeFormatFromId(id) % GetFileSpec().GetPath()));
            return 0;
        }
    }
    return CCoordSubset::ReportOpenError();
}

// ---- saving ---------------------------------------------------------------------------------------

WORD CSampleBase::SaveToFile(const CFileSpec& fileSpec)
{
    if (!IsValid())
        return 0;
    CSubsetFile* pOwn = GetSubsetFile();
    // An empty file name means the sample's own file, as does a path equal to it.
    const bool bOwn = fileSpec.IsEmpty() || (pOwn != nullptr && SameFilePath(fileSpec, pOwn->GetFileSpec()));
    if (bOwn) {
        // What a failed read left in memory never replaces the file.
        if (HasReadFailure() || pOwn == nullptr)
            return 0;
        const LONG mode = GetOpenMode();
        WORD result = 0;
        if (mode == MODE_DEGAS || mode == MODE_PREP) {
            // The group makes the station's writes take effect together. A failed Commit turns the
            // result into 0, whatever the writers returned.
            CSubsetFile::CCommitGroup group(pOwn);
            result = mode == MODE_DEGAS ? WriteParts(pOwn) : WriteStationParts(pOwn);
            if (!group.Commit())
                result = 0;
        } else {
            result = CCoordSubset::SaveToFile(fileSpec);
        }
        // The file now holds the current status, so the destructor must not put the earlier one
        // back.
        if (result)
            m_wRememberedStatus = 0;
        return result;
    }
    const WORD result = CCoordSubset::SaveToFile(fileSpec);
    // Saved as another file that it now holds: that file has what the
    // sample has in memory.
    if (result && GetSubsetFile() != pOwn)
        m_wReadFailedCode = 0;
    return result;
}

WORD CSampleBase::WriteStationParts(CSubsetFile*)
{
    // The base has nothing of its own to write for a station, and reports success so that the
    // commit result decides the save.
    return 1;
}

WORD CSampleBase::Flush()
{
    CSubsetFile* pFile = GetSubsetFile();
    const LONG mode = GetOpenMode();
    if (!IsValid() || pFile == nullptr || (mode != MODE_EDIT && mode != MODE_PREP) || pFile->IsReadOnly())
        return 0;
    return pFile->Flush();
}

// ---- reading and writing -----------------------------------------------------------------------------

WORD CSampleBase::ReadParts(CSubsetFile* pFile)
{
    const WORD result = CCoordSubset::ReadParts(pFile);
    if (pFile != nullptr) {
        const WORD status = StatusOfFile(*pFile);
        // The status comes from the file's attribute, not from a record, and is taken after the
        // base class has read the parts.
        m_wStatus = status == 0 ? WORD(STATUS_NO_DATA) : status;
    }
    return result;
}

WORD CSampleBase::WriteParts(CSubsetFile* pFile)
{
    if (pFile == nullptr)
        return 1;
    // The attributes describe the whole file, so a sample nested in another part leaves them
    // alone.
    if (IsRootPart()) {
        const LONG mode = GetOpenMode();
        // In other modes the status attribute stays as SetStatus left it. A station writes it only
        // while the sample is running.
        if (mode == MODE_EDIT || (mode == MODE_PREP && GetStatus() == STATUS_RUNNING))
            pFile->SetAttribute(FATTR_STATUS, StatusText(GetStatus()));
        pFile->SetAttribute(FATTR_DESCRIPTION, GetDescription());
        pFile->SetAttribute(FATTR_LAYOUT_VERSION, CStr(kLayoutVersionText));
        // A file already marked as a method keeps that kind; any other becomes a sample.
        if (pFile->GetAttribute(FATTR_KIND) != CStr(kMethodKindText))
            pFile->SetAttribute(FATTR_KIND, CStr(kSampleKindText));
        pFile->SetAttribute(kSourceNameAttribute, GetSourceName());
        pFile->WriteAttributes();
    }
    if (Hub* pHub = GetHub()) {
        const SEventSourceKey key = pFile->GetFileKey();
        if (!key.IsEmpty()) {
            CBaseRequest written(REQ_DATA_WRITTEN, 0);
            pHub->NotifyHolders(this, key, written);
        }
    }
    CSubsetFile* pOwn = GetSubsetFile();
    // Observers get both names because they differ when the sample is saved as another file. They
    // are told after the attributes are written.
    CSampleBaseEvtNotify::NotifyAll(pOwn != nullptr ? pOwn->GetFileSpec() : GetFileSpec(), pFile->GetFileSpec());
    return 1;
}

// Sample and method records can stand in for each other. If the file has this object's own code,
// that is used; if it has only the other of the two, the other is returned; with neither, the own
// code comes back.
WORD CSampleBase::GetStoredCode(const CSubsetFile& file) const
{
    const WORD own = GetCode();
    if (own != CODE_SAMPLE && own != CODE_METHOD)
        return own;
    const std::set<WORD> codes = file.GetCodes();
    if (codes.count(own) != 0)
        return own;
    const WORD other = own == CODE_SAMPLE ? WORD(CODE_METHOD) : WORD(CODE_SAMPLE);
    return codes.count(other) != 0 ? other : own;
}

bool CSampleBase::CanEdit() const
{
    return !HasReadFailure() && CCoordSubset::CanEdit();
}

void CSampleBase::SetDefaults()
{
    m_wStatus = STATUS_NO_DATA;
    // Defaults are a new starting point, so the destructor has no earlier status to restore.
    m_wRememberedStatus = 0;
    CSubsetFile* pFile = GetSubsetFile();
    if (IsRootPart() && pFile != nullptr && GetOpenMode() == MODE_EDIT) {
        pFile->SetAttribute(FATTR_STATUS, StatusText(STATUS_NO_DATA));
        pFile->SetAttribute(FATTR_DESCRIPTION, GetDescription());
        pFile->SetAttribute(FATTR_LAYOUT_VERSION, CStr(kLayoutVersionText));
        pFile->SetAttribute(FATTR_KIND, CStr(kSampleKindText));
        pFile->SetAttribute(kSourceNameAttribute, GetSourceName());
    }
    if (m_pSampleLog)
        m_pSampleLog->SetDefaults();
}

// The stream is ignored, as the base record holds no data; WriteData likewise writes nothing and
// only reports the stream's state.
WORD CSampleBase::ReadData(std::istream&)
{
    if (CSubsetFile* pFile = GetSubsetFile()) {
        const WORD status = StatusOfFile(*pFile);
        m_wStatus = status == 0 ? WORD(STATUS_NO_DATA) : status;
    }
    return 1;
}

WORD CSampleBase::WriteData(std::ostream& os)
{
    return os.good() ? 1 : 0;
}

// ---- status -------------------------------------------------------------------------------------------

void CSampleBase::SetStatus(WORD status)
{
    m_wStatus = status;
    const LONG mode = GetOpenMode();
    const bool bSecured = IsOptionKeyOn(kOptionKeySecuredMode);
    CSubsetFile* pFile = GetSubsetFile();
    // Outside secured mode a MODE_SHARED sample changes only its value in memory: no attribute is
    // set and no holder is told.
    if (mode == MODE_EDIT || mode == MODE_DEGAS || (bSecured && mode == MODE_SHARED)) {
        if (IsRootPart() && pFile != nullptr) {
            // Remembers only the value from before the first change: with 1 in the file, setting 3
            // and then 4 still remembers 1.
            if (m_wRememberedStatus == 0)
                m_wRememberedStatus = StatusOfFile(*pFile);
            pFile->SetAttribute(FATTR_STATUS, StatusText(status));
            // Secured mode writes the attributes at once instead of leaving them for the next
            // save.
            if (bSecured)
                pFile->WriteAttributes();
        }
        SendStatusRequest(REQ_STATUS_CHANGED, status, false);
    } else if (mode == MODE_PREP) {
        // A station first asks the holders to take the status, and sets the attribute itself only
        // if they agree or none is concerned. After a refusal the file keeps its status, though
        // m_wStatus already has the new one.
        const int answer = SendStatusRequest(REQ_SET_STATUS, status, true);
        if ((answer == CBaseZVI::ANSWER_AGREE || answer == CBaseZVI::ANSWER_NOT_CONCERNED) && IsRootPart() &&
            pFile != nullptr) {
            pFile->SetAttribute(FATTR_STATUS, StatusText(status));
            if (bSecured)
                pFile->WriteAttributes();
        }
    }
}

void CSampleBase::OnStatusChanged(void*, WORD) {}

void CSampleBase::OnStateRequest(void* pWindow, DWORD stateBits)
{
    // Only the low 16 bits are passed on: 0x00010004 arrives as 4.
    OnStatusChanged(pWindow, static_cast<WORD>(stateBits));
}

// ---- description and the collected-data header (the base has no parts) --------------------------------

CStr CSampleBase::GetDescription() const { return CStr(); }
void CSampleBase::SetDescription(const CStr&) {}
WORD CSampleBase::GetSuffixIndex() const { return 0; }
CStr CSampleBase::GetSourceName() const { return CStr(); }
CDateTime CSampleBase::GetStartTime() const { return CDateTime(); }
CDateTime CSampleBase::GetEndTime() const { return CDateTime(); }
CStr CSampleBase::GetStartTimeText() const { return CStr(); }
CStr CSampleBase::GetEndTimeText() const { return CStr(); }
WORD CSampleBase::GetUnitNumber() const { return 0; }
char CSampleBase::GetInstrumentKindLetter() const { return 'A'; }
CStr CSampleBase::GetInstrumentName() const { return CStr(); }
WORD CSampleBase::GetHeaderOption() const { return 0; }
void CSampleBase::SetStartTime(__time64_t) {}
void CSampleBase::SetEndTime(__time64_t) {}
void CSampleBase::SetUnitNumber(WORD) {}
void CSampleBase::SetInstrumentKind(BYTE) {}
void CSampleBase::SetInstrumentName(const CStr&) {}
void CSampleBase::SetHeaderOption() {}
WORD CSampleBase::ReplaceFromFile(const CFileSpec&, bool) { return 0; }
WORD CSampleBase::CopyFromFile(const CFileSpec&) { return 0; }

void CSampleBase::AddVersionLogEntry(const CStr& text, WORD version)
{
    CSampleInformationBase* pInfo = GetSampleInfo();
    if (pInfo == nullptr)
        return;
    // 65535 asks for the next version: with a suffix index of 2 the entry gets 3.
    if (version == 65535)
        version = WORD(GetSuffixIndex() + 1);
    CSampleInformationBase::SSuffixText entry;
    entry.text = CStr(MakeFormat(CStr(u"%s    %s")) % pInfo->m_AuxText3 % text);
    entry.n = version == 0 ? WORD(1) : version;
    pInfo->SetSuffixText(entry);
    if (m_pSampleLog) {
        CDateTime now;
        now.SetNow();
        m_pSampleLog->AddEntry(
            now, CStr(MakeFormat(CStr(u"%s  %s  Version %u: %s")) % pInfo->m_AuxText3 % GetDescription() % version % text),
            1);
    }
}
