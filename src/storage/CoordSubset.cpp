/*
 * Implements the parts of a container file as a tree: the root holds the file, and nested parts
 * reach it and the capability map through the root. Construction opens the file and picks the map;
 * attaching then sets the attached flag and registers the part's hub key, and without that flag
 * loading, saving and switching return 0. The hub's access kinds decide who may write, and a part
 * that holds the file for editing answers data requests with its current state. The object factory
 * at the end maps codes to creators and chooses the object that fits a given file.
 */
#include "storage/CoordSubset.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <filesystem>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "storage/BaseRequest.h"
#include "storage/FileAccess.h"
#include "storage/FileManager.h"
#include "storage/ShellServices.h"
#include "storage/SubsetFile.h"

namespace {

// String ids.
constexpr UINT IDS_FOLDER_MISSING = 5026;
constexpr UINT IDS_OBJECT_FILE_NOT_WRITABLE = 5027;

// The attribute layout version every root part writes.
constexpr const char16_t* kLayoutVersion = u"V01.00";

// Data codes with a companion code they also accept.
constexpr WORD kCodeCompanionOwner = 501;
constexpr WORD kCodeCompanion = 341;

// The map is built on the first call, so an object registered during static initialisation finds
// it ready whatever the order in which the program's modules are initialised.
std::map<WORD, SObjectFactoryEntry>& Factory()
{
    static std::map<WORD, SObjectFactoryEntry> factory;
    return factory;
}

bool SamePath(const CFileSpec& left, const CFileSpec& right)
{
    // The path texts must match exactly; paths that differ only in letter case count as different
    // files, and saving to such a path takes the route for another file.
    return left.GetPath().ToU16String() == right.GetPath().ToU16String();
}

bool DirectoryExists(const CFileSpec& spec)
{
    try {
        return spec.DirectoryExists();
    } catch (const std::exception&) {
        // A folder that cannot be examined counts as missing, so the caller can still report a
        // problem instead of passing on an exception.
        return false;
    }
}

} // namespace

// ---- construction ----------------------------------------------------------------------

CCoordSubset::CCoordSubset(CFileManager* pManager, const CFileSpec& fileSpec, LONG kind, bool useCache)
    : CFileZVI(pManager)
    , m_pManager(pManager)
    , m_FileSpec(fileSpec)
{
    if (m_pManager)
        m_pFile = m_pManager->OpenForPart(this, fileSpec, kind, useCache);
    if (m_pFile && m_pFile->HasStream())
        CompleteAttributes();
    // Comes last because the choice of the map reads the model attributes that CompleteAttributes
    // may just have filled in.
    SetUpCapabilities();
}

CCoordSubset::CCoordSubset(CCoordSubset* pParent)
    : CFileZVI(pParent ? pParent->GetHub() : nullptr)
    , m_pManager(pParent ? pParent->m_pManager : nullptr)
    , m_pParent(pParent)
{
    // The list only links the child and does not own it. Each destructor clears the other side's
    // link, so parent and child may be destroyed in either order.
    if (m_pParent)
        m_pParent->m_Children.push_back(this);
}

CCoordSubset::CCoordSubset(CFileManager* pManager)
    : CFileZVI(pManager)
    , m_pManager(pManager)
{
}

CCoordSubset::CCoordSubset(const CCoordSubset& other)
    : CFileZVI(other)
    , m_pManager(other.m_pManager)
    , m_bAttached(other.m_bAttached)
    , m_pParent(other.m_pParent)
    , m_Key(other.m_Key)
    , m_strName(other.m_strName)
    , m_FileSpec(other.m_FileSpec)
    , m_ScratchFile(other.m_ScratchFile)
    , m_RelatedFileTypes(other.m_RelatedFileTypes)
    , m_pCapabilities(other.m_pCapabilities)
{
    // The other's nested parts stay the other's: sharing them would leave
    // the copy holding parts destroyed with their owner.
    if (m_pParent)
        m_pParent->m_Copies.push_back(this);

    // The other may be its file's last holder and go first: a copy of a part
    // that holds a file holds the same file too, for reading (access kind 3:
    // a second write hold would be refused, and the copy edits nothing in
    // place), and lets go of it when it goes. When that hold is refused the
    // copy has no file and is not attached.
    CFileManager* pManager = other.GetManager();
    if (other.m_pFile == nullptr || pManager == nullptr)
        return;
    CSubsetFile* pFile =
        pManager->Open(this, other.m_pFile->GetFileSpec(), Hub::ACCESS_READ, false, NSubsetFile::ACCESS_READ);
    // The hold counts only when the manager returns the very object that the other part uses. A
    // different one is released at once and the copy ends up unattached, just as after a refusal.
    if (pFile == other.m_pFile) {
        m_pFile = pFile;
        return;
    }
    if (pFile != nullptr)
        pManager->Release(this, pFile);
    m_bAttached = 0;
}

CCoordSubset::CCoordSubset(const CCoordSubset& other, CCoordSubset* pParent)
    : CCoordSubset(other)
{
    // The delegated constructor listed this object among the copies of the other part's parent.
    // That entry must go before m_pParent changes, because the destructor cleans only the lists of
    // the current parent and would leave a dangling pointer in the old one.
    if (m_pParent)
        std::erase(m_pParent->m_Copies, this);
    m_pParent = pParent;
    if (m_pParent)
        m_pParent->m_Children.push_back(this);
}

CCoordSubset::~CCoordSubset()
{
    if (m_pParent) {
        std::erase(m_pParent->m_Children, this);
        std::erase(m_pParent->m_Copies, this);
    }
    // Children that outlive this part become roots of their own. The test leaves alone a child
    // whose parent pointer has meanwhile been changed.
    for (CCoordSubset* pChild : m_Children) {
        if (pChild->m_pParent == this)
            pChild->m_pParent = nullptr;
    }
    for (CCoordSubset* pCopy : m_Copies)
        pCopy->m_pParent = nullptr;
    if (CFileManager* pManager = GetManager())
        pManager->ReleaseAll(this);
    // The scratch file is removed after the holds are released, since a file still open may refuse
    // deletion. The overload with an error code keeps a failed removal from throwing out of the
    // destructor.
    if (!m_ScratchFile.IsEmpty()) {
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(m_ScratchFile.GetPath().ToFileSystem()), ec);
    }
}

void CCoordSubset::CompleteAttributes()
{
    // Files written before the model attributes existed get them from the
    // folder's cache; only the attributes in memory change here.
    CStr model = m_pFile->GetAttribute(FATTR_MODEL);
    if (model.IsEmpty()) {
        model = m_pManager->GetAttributeText(m_FileSpec, FATTR_MODEL);
        if (!model.IsEmpty())
            m_pFile->SetAttribute(FATTR_MODEL, model);
    }
    CStr capabilityModel = m_pFile->GetAttribute(FATTR_CAPABILITY_MODEL);
    if (capabilityModel.IsEmpty()) {
        capabilityModel = m_pManager->GetAttributeText(m_FileSpec, FATTR_CAPABILITY_MODEL);
        // The capability model is looked for in the file, then in the cache, then in the model
        // completed above. If the file has neither attribute and the cache knows only the model
        // "A", both attributes become "A".
        if (capabilityModel.IsEmpty())
            capabilityModel = m_pFile->GetAttribute(FATTR_MODEL);
        if (!capabilityModel.IsEmpty())
            m_pFile->SetAttribute(FATTR_CAPABILITY_MODEL, capabilityModel);
    }
}

// Picks the map by the first case that applies: the capability model when the manager reports
// model code 0, then the file's model, then the current map. CreateObjectForCode therefore selects
// the current model before it creates an object.
void CCoordSubset::SetUpCapabilities()
{
    const CFAttrValue capabilityModel(FATTR_CAPABILITY_MODEL, CStr());
    const CFAttrValue model(FATTR_MODEL, CStr());
    if (m_pManager && m_pManager->IsModelCode(0) && m_pFile && m_pFile->HasAttribute(capabilityModel)) {
        // The data-reduction edition works with the map of the model that
        // wrote the file.
        const CStr text = m_pFile->GetAttribute(FATTR_CAPABILITY_MODEL);
        // An unregistered text sets no map and does not fall back to the current one; GetPartMap
        // then returns an empty map, in which every lookup is false.
        if (IsRegisteredModelText(text))
            m_pCapabilities = GetModelCapabilities(text);
        return;
    }
    if (m_pFile && m_pFile->HasAttribute(model)) {
        CStr text = m_pFile->GetAttribute(FATTR_MODEL);
        // A registered model that this program does not accept is replaced by the manager's own
        // model text. An unregistered text is passed on unchanged and yields the current map.
        if (IsRegisteredModelText(text) && m_pManager && !m_pManager->AcceptsModelText(text))
            text = m_pManager->GetModelText(0);
        m_pCapabilities = GetModelCapabilities(text);
        return;
    }
    m_pCapabilities = GetCurrentCapabilities();
}

// ---- hub --------------------------------------------------------------------------------

void CCoordSubset::OnFileEvent(const SEventSourceKey&, CBaseRequest&) {}

// Handles two keys: the file key for access requests and the part's own key for data requests. An
// unattached part takes no side in either.
int CCoordSubset::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    if (!m_bAttached)
        return CBaseZVI::ANSWER_NOT_CONCERNED;
    const SEventSourceKey fileKey = GetFileName();
    // Without a file the key is empty; the check keeps it from matching a request whose key is
    // empty too.
    if (!fileKey.IsEmpty() && key == fileKey) {
        if (request.GetCode() != CBaseRequest::REQ_ACCESS)
            return CBaseZVI::ANSWER_NOT_CONCERNED;
        switch (request.GetValue()) {
        case Hub::ACCESS_READ:
            return CBaseZVI::ANSWER_AGREE;
        case Hub::ACCESS_WRITE:
            // Only a holder with the write kind refuses another writer. If this part's root holds
            // the file with ACCESS_READ, a request for ACCESS_WRITE is agreed to, so readers do
            // not block a writer, while a second writer is turned down.
            return GetAccessKind() == Hub::ACCESS_WRITE ? CBaseZVI::ANSWER_REFUSE : CBaseZVI::ANSWER_AGREE;
        default:
            return CBaseZVI::ANSWER_NOT_CONCERNED;
        }
    }
    if (!m_Key.IsEmpty() && key == m_Key && request.GetCode() == CBaseRequest::REQ_DATA) {
        // A part that merely reads is not concerned, so it never offers its data in place of the
        // state held by an editor.
        const LONG kind = GetAccessKind();
        if (kind == Hub::ACCESS_WRITE || kind == Hub::ACCESS_EDIT_SHARED) {
            // The holder that edits the record hands over its current data.
            if (request.GetKind() != CBaseRequest::KIND_DATA)
                return CBaseZVI::ANSWER_REFUSE;
            auto& dataRequest = static_cast<CDataRequest&>(request);
            return Write(dataRequest.GetStream()) ? CBaseZVI::ANSWER_AGREE : CBaseZVI::ANSWER_REFUSE;
        }
    }
    return CBaseZVI::ANSWER_NOT_CONCERNED;
}

// ---- attaching --------------------------------------------------------------------------

WORD CCoordSubset::AttachToFile()
{
    if (CSubsetFile* pFile = GetSubsetFile()) {
        // The flag must be set before reading, because ReadParts returns 0 for an unattached part.
        m_bAttached = 1;
        pFile->Reopen();
        if (Hub* pHub = GetHub())
            m_Key = pHub->SendRequest(this, GetCode(), GetFileSpec().GetPath(), Hub::ACCESS_HOLD);
        // The qualified name fixes the call to this class's ReadParts, even where a derived class
        // has its own.
        CCoordSubset::ReadParts(pFile);
    }
    // Runs with or without a file, so OnAttached is also called for a part that stayed unattached.
    ClearRelatedFileTypes();
    return OnAttached();
}

// Registers the part as AttachToFile does but neither reopens the file nor reads records, so the
// part's data stays as it is.
WORD CCoordSubset::AttachWithoutReading()
{
    if (GetSubsetFile()) {
        m_bAttached = 1;
        if (Hub* pHub = GetHub())
            m_Key = pHub->SendRequest(this, GetCode(), GetFileSpec().GetPath(), Hub::ACCESS_HOLD);
    }
    ClearRelatedFileTypes();
    return OnAttached();
}

// The hub key is made from the code and the path, so every attached part of the tree needs a new
// one when the file changes. The old key's registration is removed first, or the part would go on
// answering for the old path. An unattached part is skipped, but its children are still visited.
void CCoordSubset::RekeyTree(const CStr& path)
{
    if (m_bAttached) {
        if (Hub* pHub = GetHub()) {
            if (!m_Key.IsEmpty())
                pHub->RemoveResponder(this, m_Key);
            m_Key = pHub->SendRequest(this, GetCode(), path, Hub::ACCESS_HOLD);
        }
    }
    for (CCoordSubset* pChild : m_Children)
        pChild->RekeyTree(path);
}

// ---- access -----------------------------------------------------------------------------

CCoordSubset* CCoordSubset::GetRoot()
{
    CCoordSubset* pPart = this;
    while (pPart->m_pParent)
        pPart = pPart->m_pParent;
    return pPart;
}

const CCoordSubset* CCoordSubset::GetRoot() const
{
    const CCoordSubset* pPart = this;
    while (pPart->m_pParent)
        pPart = pPart->m_pParent;
    return pPart;
}

CSubsetFile* CCoordSubset::GetSubsetFile() const
{
    // A nested part has no file of its own to offer; the answer comes from the root, so a change
    // of the root's m_pFile takes effect for the whole tree at once.
    return GetRoot()->m_pFile;
}

CFileSpec CCoordSubset::GetFileSpec() const
{
    if (const CSubsetFile* pFile = GetSubsetFile())
        return pFile->GetFileSpec();
    return m_FileSpec;
}

SEventSourceKey CCoordSubset::GetFileName() const
{
    if (const CSubsetFile* pFile = GetSubsetFile())
        return pFile->GetFileKey();
    return SEventSourceKey();
}

LONG CCoordSubset::GetAccessKind() const
{
    const CSubsetFile* pFile = GetSubsetFile();
    const Hub* pHub = GetHub();
    if (!pFile || !pHub)
        return 0;
    // The hub is asked about the root because the root is the holder of the file; nested parts
    // share its kind. The result is 0 without a file or hub.
    return pHub->GetKind(GetRoot(), pFile->GetFileKey());
}

int CCoordSubset::GetFileError() const
{
    const CSubsetFile* pFile = GetSubsetFile();
    return pFile ? pFile->GetLastError() : 0;
}

bool CCoordSubset::IsDefaultFile() const
{
    CFileSpec defaultFile;
    if (!GetShellServices().GetDefaultObjectFile(GetCode(), defaultFile))
        return false;
    return SamePath(GetFileSpec(), defaultFile);
}

bool CCoordSubset::AcceptsCode(WORD code) const
{
    const WORD own = GetCode();
    // The relation works one way: code 501 accepts 341, but 341 does not accept 501.
    return code == own || (own == CODE_SAMPLE && code == CODE_METHOD) ||
           (own == kCodeCompanionOwner && code == kCodeCompanion);
}

// Searches depth first: each child is tested, then its whole subtree, before the next sibling. A
// match below the first child therefore wins over a second child with the same code. The part
// itself is not tested.
CCoordSubset* CCoordSubset::FindPart(WORD code) const
{
    for (CCoordSubset* pChild : m_Children) {
        if (pChild->GetCode() == code)
            return pChild;
        if (CCoordSubset* pFound = pChild->FindPart(code))
            return pFound;
    }
    return nullptr;
}

const CIdFlagMap& CCoordSubset::GetPartMap() const
{
    // The result is a reference, so the fallback must be static to outlive the call.
    static const CIdFlagMap empty;
    const CCoordSubset* pRoot = GetRoot();
    return pRoot->m_pCapabilities ? *pRoot->m_pCapabilities : empty;
}

bool CCoordSubset::IsRelatedFile(const CFileSpec& fileSpec) const
{
    const CShellServices& shell = GetShellServices();
    if (!shell.IsMainFrameWindow())
        return false;
    for (const SObjectTag& tag : m_RelatedFileTypes) {
        const CStr mask = shell.GetFileTypeMask(tag.nCode);
        // A type without a mask is passed over; it must not count as matching every file.
        if (!mask.IsEmpty() && fileSpec.HasExtensionOf(mask))
            return true;
    }
    return false;
}

void CCoordSubset::SetCapabilitiesFromText(const CStr& modelText)
{
    if (IsRegisteredModelText(modelText))
        m_pCapabilities = GetModelCapabilities(modelText);
}

bool CCoordSubset::CanEdit() const
{
    const LONG kind = GetAccessKind();
    return kind == Hub::ACCESS_WRITE || kind == Hub::ACCESS_EDIT_SHARED;
}

// ---- reading and writing ------------------------------------------------------------------

WORD CCoordSubset::ReportOpenError()
{
    if (m_bAttached)
        return m_bAttached;
    // The context state takes precedence over the file's error. With neither set nothing is
    // logged, and the result is still 0.
    int code = GetContextState();
    if (code == 0)
        code = GetFileError();
    if (code != 0)
        LogPostErrorCode(code, GetFileSpec());
    return 0;
}

WORD CCoordSubset::ReadParts(CSubsetFile* pFile)
{
    if (!m_bAttached || !pFile)
        return 0;
    // On success the result is passed on unchanged. A result of 0 leads to SetDefaults, so the
    // part does not go on with whatever a failed read left behind, and the caller still gets 0.
    const WORD result = pFile->ReadSubsetShared(*this, true, GetStoredCode(*pFile));
    if (result)
        return result;
    SetDefaults();
    return 0;
}

WORD CCoordSubset::GetStoredCode(const CSubsetFile&) const
{
    return GetCode();
}

WORD CCoordSubset::WriteParts(CSubsetFile* pFile)
{
    if (!m_bAttached || !pFile)
        return 0;
    return pFile->WriteSubset(*this);
}

void CCoordSubset::WriteRootAttributes(CSubsetFile& file, const CStr& kindText, const CStr& description)
{
    // Without a manager an empty model is stored, which CompleteAttributes treats as missing on
    // the next opening. The four values are set first and then written by a single WriteAttributes
    // call.
    file.SetAttribute(FATTR_MODEL, m_pManager ? m_pManager->GetModelText(GetCode()) : CStr());
    file.SetAttribute(FATTR_LAYOUT_VERSION, CStr(kLayoutVersion));
    file.SetAttribute(FATTR_KIND, kindText);
    file.SetAttribute(FATTR_DESCRIPTION, description);
    file.WriteAttributes();
}

// Reads records from the given file while the part goes on holding its own; m_pFile and m_FileSpec
// do not change. An empty path, or the path of the own file, simply reads the own file again.
WORD CCoordSubset::LoadFromFile(const CFileSpec& fileSpec, LONG kind)
{
    if (!m_bAttached || !m_pManager)
        return 0;
    CSubsetFile* pOwn = GetSubsetFile();
    if (fileSpec.IsEmpty() || (pOwn && SamePath(fileSpec, pOwn->GetFileSpec())))
        return ReadParts(pOwn);

    const LONG accessType =
        IsOptionKeyOn(kOptionKeySecuredMode) ? NSubsetFile::ACCESS_READ_FORCED : NSubsetFile::ACCESS_READ;
    CSubsetFile* pOther = m_pManager->Open(this, fileSpec, kind, false, accessType);
    if (!pOther)
        return 0;
    // The part's own file keeps its model attributes whatever the other
    // file's records bring along.
    const CStr model = pOwn ? pOwn->GetAttribute(FATTR_MODEL) : CStr();
    const CStr capabilityModel = pOwn ? pOwn->GetAttribute(FATTR_CAPABILITY_MODEL) : CStr();
    // Must stay between the saving and the restoring of the two model attributes, and before the
    // release, since pOther is needed while the records are read.
    const WORD result = ReadParts(pOther);
    if (pOwn) {
        if (!model.IsEmpty())
            pOwn->SetAttribute(FATTR_MODEL, model);
        if (!capabilityModel.IsEmpty())
            pOwn->SetAttribute(FATTR_CAPABILITY_MODEL, capabilityModel);
    }
    m_pManager->Release(this, pOther);
    return result;
}

// Saves in place for an empty or equal path, otherwise writes a complete new file. After a
// successful write a root part normally moves to the new file; in the exceptional cases below it
// only leaves a copy there. A result of 0 means that nothing was saved.
WORD CCoordSubset::SaveToFile(const CFileSpec& fileSpec)
{
    if (!m_bAttached || !m_pManager)
        return 0;
    const bool bSecured = IsOptionKeyOn(kOptionKeySecuredMode);
    CSubsetFile* pOwn = GetSubsetFile();
    if (fileSpec.IsEmpty() || (pOwn && SamePath(fileSpec, pOwn->GetFileSpec()))) {
        // Saving in place needs the write hold.
        const LONG kind = GetAccessKind();
        if (kind == Hub::ACCESS_WRITE || (bSecured && kind == Hub::ACCESS_WRITE_SECURED)) {
            Flush();
            // Every record of the save reaches the file in one commit.
            CSubsetFile::CCommitGroup group(pOwn);
            const WORD written = WriteParts(pOwn);
            // Records that were written but not committed do not count as saved, so a failed
            // commit turns the result into 0.
            return group.Commit() ? written : 0;
        }
        return 0;
    }

    // The target is opened while the old file is still held, so a refusal here leaves the part
    // exactly as it was.
    CSubsetFile* pTarget = m_pManager->OpenForPart(this, fileSpec, Hub::ACCESS_WRITE, true);
    if (!pTarget)
        return 0;
    CCoordSubset* pParent = m_pParent;
    m_pParent = nullptr;   // written as a root part of the new file
    WORD result = 0;
    {
        CSubsetFile::CCommitGroup group(pTarget);
        // Deleting the old records and writing the new ones belong to the same commit group, so
        // the removal is not committed separately from the records that replace it.
        pTarget->DeletePartRecords();
        result = WriteParts(pTarget);
        if (!group.Commit())
            result = 0;
    }
    // The parent is put back before IsDefaultFile and the test for a nested part, which both
    // depend on the part's real place in the tree.
    m_pParent = pParent;

    // A nested part, the default object of its code and every part in the
    // secured mode keep their old file.
    if (m_pParent || IsDefaultFile() || bSecured) {
        // m_pFile still points to the old file, so giving up the target is all that is needed.
        m_pManager->Release(this, pTarget);
        return result;
    }
    if (!result) {
        // A failed write leaves the part where it was, holding its old file
        // as before; the half-written file is not taken on.
        const int error = pTarget->GetLastError();
        m_pManager->Release(this, pTarget);
        if (!NSubsetFile::PostsOwnError(error))
            LogPostErrorCode(error, fileSpec);
        return 0;
    }

    Hub* pHub = GetHub();
    LONG oldKind = (pOwn && pHub) ? pHub->GetKind(this, pOwn->GetFileKey()) : 0;
    // A part without an earlier hold keeps the new file for writing. Otherwise the old kind
    // carries over: a part that held its file with ACCESS_READ goes back to reading after the
    // save, although the target was opened for writing.
    if (oldKind == 0)
        oldKind = Hub::ACCESS_WRITE;
    // The old file is let go only here, once the new one is known to be complete; every earlier
    // exit still relies on it.
    if (pOwn)
        m_pManager->Release(this, pOwn);
    m_pFile = pTarget;
    if (oldKind != Hub::ACCESS_EDIT_SHARED && pHub)
        pHub->SetKind(this, pTarget->GetFileKey(), oldKind);
    m_FileSpec = fileSpec;
    RekeyTree(pTarget->GetFileSpec().GetPath());
    return result;
}

// Moves the hold to another file without reading its records, so the part's data in memory stays
// as it is. The target is opened before the old file is released, and a refusal changes nothing.
WORD CCoordSubset::SwitchFile(const CFileSpec& fileSpec, LONG kind)
{
    if (!m_bAttached || !m_pManager)
        return 0;
    CSubsetFile* pTarget = m_pManager->OpenForPart(this, fileSpec, kind, true);
    if (!pTarget)
        return 0;
    CSubsetFile* pOwn = GetSubsetFile();
    if (pTarget != pOwn) {
        // The part's hold moves to the other file (asking for the file it
        // already holds only changes the kind of its hold).
        if (pOwn)
            m_pManager->Release(this, pOwn);
        m_pFile = pTarget;
        RekeyTree(pTarget->GetFileSpec().GetPath());
    }
    m_FileSpec = fileSpec;
    return 1;
}

WORD CCoordSubset::Flush()
{
    CSubsetFile* pFile = GetSubsetFile();
    // Only the plain write hold flushes. In SaveToFile a holder with ACCESS_WRITE_SECURED
    // therefore passes this step without effect and goes straight on to writing its parts.
    if (!m_bAttached || !pFile || GetAccessKind() != Hub::ACCESS_WRITE)
        return 0;
    return pFile->IsReadOnly() ? 0 : pFile->Flush();
}

// ---- editors ------------------------------------------------------------------------------

WORD CCoordSubset::Edit(CContainer*) { return 0; }

bool CCoordSubset::HasEditorFrame() const { return CanEdit(); }

WORD CCoordSubset::SimpleEdit(CContainer* pContainer) { return Edit(pContainer); }

// The defaults from here on fit a part without extra editors: the count is 0, and any index gives
// an empty name and no editor.
int CCoordSubset::GetExtraEditorCount() { return 0; }

CStr CCoordSubset::GetExtraEditorName(int) { return CStr(); }

CZVIEditor* CCoordSubset::OpenExtraEditor(CContainer*, int) { return nullptr; }

void CCoordSubset::OnStateRequest(void*, DWORD) {}

CStr CCoordSubset::GetName() const { return m_strName; }

void CCoordSubset::SetName(const CStr& name) { m_strName = name; }

int CCoordSubset::GetVersionNumber() const { return 0; }

void CCoordSubset::SetNumberedText(const CStr&, int) {}

bool CCoordSubset::QueryHook() { return false; }

WORD CCoordSubset::OpenRelatedFile(const CFileSpec&) { return 1; }

WORD CCoordSubset::OnAttached() { return 0; }

// ---- object factory -----------------------------------------------------------------------

bool RegisterObjectFactory(WORD code, ObjectCreator pCreator, int kind)
{
    // The first registration of a code wins; a later one leaves the entry untouched and returns
    // false.
    return Factory().emplace(code, SObjectFactoryEntry{pCreator, kind}).second;
}

const std::map<WORD, SObjectFactoryEntry>& GetObjectFactory()
{
    return Factory();
}

void ClearObjectFactory()
{
    Factory().clear();
}

bool IsRegisteredModelText(const CStr& modelText)
{
    return CapabilityRegistry::Instance().IsRegistered(modelText);
}

// Null means that no usable creator is registered or that the creator gave nothing. An object that
// could not open its file is still returned, so the caller must check IsValid. The messages about
// a missing folder or an unwritable file are posted even when report is false.
std::unique_ptr<CCoordSubset> CreateObjectForCode(WORD code, const CFileSpec& fileSpec, LONG kind, bool report)
{
    const auto it = Factory().find(code);
    if (it == Factory().end() || !it->second.pCreator)
        return nullptr;
    if (CFileManager* pManager = GetFileManager()) {
        // Records missing in the new object's file come from the default
        // file of its kind, which becomes the current one.
        pManager->OpenDefaultFile(code);
        // Must precede the creator, because a new object whose file names no model takes the
        // current map in SetUpCapabilities.
        SelectCurrentModel(pManager->GetModelText(code));
    }
    std::unique_ptr<CCoordSubset> pObject = it->second.pCreator(fileSpec, kind);
    if (pObject && !pObject->IsValid()) {
        if (!DirectoryExists(fileSpec))
            LogPostError(CStr(MakeFormatFromId(IDS_FOLDER_MISSING) % fileSpec.GetPath()));
        else if (!NFileAccess::IsWritable(fileSpec))
            LogPostError(CStr(MakeFormatFromId(IDS_OBJECT_FILE_NOT_WRITABLE) % fileSpec.GetPath()));
        else if (report)
            pObject->ReportOpenError();
    }
    return pObject;
}

std::unique_ptr<CCoordSubset> CreateObjectForFile(const CFileSpec& fileSpec, LONG kind, bool report)
{
    CFileManager* pManager = GetFileManager();
    if (!pManager)
        return nullptr;
    // Asked to report, a file that yields no object is named once with what
    // is wrong with it: the file's own errors are posted where they arise,
    // the silent ones (not a container, no part of this program) here.
    auto refuse = [&fileSpec, report](int code) -> std::unique_ptr<CCoordSubset> {
        if (report && !NSubsetFile::PostsOwnError(code))
            LogPostErrorCode(code, fileSpec);
        return nullptr;
    };
    // Clears an older error, so that the code read after a failed Open belongs to this file.
    pManager->SetLastOpenError(0);
    // This hold serves only to list the codes in the file. It is released before the object is
    // created, which then opens the file with the kind the caller asked for.
    CSubsetFile* pFile = pManager->Open(nullptr, fileSpec, Hub::ACCESS_HOLD, true, NSubsetFile::ACCESS_READ);
    if (!pFile) {
        const int code = static_cast<int>(pManager->GetLastOpenError());
        return refuse(code != 0 ? code : NSubsetFile::ERR_NOT_CONTAINER);
    }
    if (!pFile->IsValid()) {
        // The error is read before the release, as the file object may be gone afterwards.
        const int code = pFile->GetLastError();
        pManager->Release(nullptr, pFile);
        return refuse(code != 0 ? code : NSubsetFile::ERR_NOT_CONTAINER);
    }
    const std::set<WORD> codes = pFile->GetCodes();
    pManager->Release(nullptr, pFile);

    WORD mainCode = 0;       // kind 4
    WORD subjectCode = 0;    // kind 3
    WORD otherCode = 0;      // the highest other kind
    int highestOther = INT_MIN;
    // The map runs by ascending code, so among equal kinds the highest code wins. If the file
    // contains code 10 of kind 1 and codes 20 and 30 of kind 2, otherCode becomes 10, then 20,
    // then 30. A kind above 4 also lands in this last group.
    for (const auto& [code, entry] : Factory()) {
        if (codes.find(code) == codes.end())
            continue;
        if (entry.nKind == 4) {
            mainCode = code;
        } else if (entry.nKind == 3) {
            subjectCode = code;
        } else if (entry.nKind >= highestOther) {
            otherCode = code;
            highestOther = entry.nKind;
        }
    }
    // Kind 4 goes before kind 3, and both before any other kind. Zero stands for "none found", so
    // an object registered under code 0 cannot be chosen here.
    const WORD chosen = mainCode ? mainCode : (subjectCode ? subjectCode : otherCode);
    if (!chosen)
        return refuse(NSubsetFile::ERR_NOT_CONTAINER);
    return CreateObjectForCode(chosen, fileSpec, kind, report);
}
