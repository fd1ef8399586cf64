#include "storage/FileManager.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <exception>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "storage/FAttrDirectory.h"
#include "storage/FileAccess.h"
#include "storage/ShellServices.h"

const char16_t* const CFileManager::kDataReductionModels[2] = {u"HALDEN-DR", u"HALDEN-DR-S"};

namespace {

// The folder's attribute cache cannot be had; its files open without it.
constexpr UINT IDS_NO_FOLDER_CACHE = 4884;

// The managers alive, oldest first; the newest is the program's.
std::vector<CFileManager*>& LiveManagers()
{
    static std::vector<CFileManager*> managers;
    return managers;
}

// Guards the reading from a default file against re-entry: the default file
// itself may lack the record and ask again.
bool g_bReadingFromDefault = false;

// Files in a folder the user may read but not write open read-only.
bool IsFolderWritable(const CFileSpec& spec)
{
    const std::filesystem::path folder = std::filesystem::path(spec.GetPath().ToFileSystem()).parent_path();
    return folder.empty() || ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

bool NFileAccess::IsWritable(const CFileSpec& spec)
{
    try {
        return spec.IsWritable();
    } catch (const std::exception&) {
        return false;
    }
}

CFileManager* GetFileManager()
{
    const auto& managers = LiveManagers();
    return managers.empty() ? nullptr : managers.back();
}

FileDataList::~FileDataList() = default;

CFileManager::CFileManager(const CStr& modelText, bool noCache)
    : m_bNoCache(noCache ? 1 : 0)
{
    m_ModelTexts[0] = modelText;
    LiveManagers().push_back(this);
    SetSubsetFileDefaultSource(this);
    SetSubsetFileAttributeCache(this);
}

CFileManager::~CFileManager()
{
    // The next newest manager, if any, takes over the container files'
    // services again.
    auto& managers = LiveManagers();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
    CFileManager* pNext = managers.empty() ? nullptr : managers.back();
    if (GetSubsetFileDefaultSource() == this)
        SetSubsetFileDefaultSource(pNext);
    if (GetSubsetFileAttributeCache() == this)
        SetSubsetFileAttributeCache(pNext);

    for (auto& [code, pFile] : m_DefaultFiles) {
        if (pFile)
            Release(nullptr, pFile);
    }
    m_DefaultFiles.clear();
    m_pCurrentDefaultFile = nullptr;
    // Files still held by parts at this point are closed with the manager:
    // their parts cannot use them without the manager anyway.
    while (!m_OpenFiles.m_Entries.empty()) {
        std::unique_ptr<FileData> entry = std::move(m_OpenFiles.m_Entries.back());
        m_OpenFiles.m_Entries.pop_back();
        delete entry->m_pFile;
    }
    m_pCurrentCache = nullptr;
    m_Caches.clear();
}

// ---- files ----------------------------------------------------------------------------

FileData* CFileManager::FindEntry(const CSubsetFile* pFile) const
{
    for (const auto& entry : m_OpenFiles.m_Entries) {
        if (entry->m_pFile == pFile)
            return entry.get();
    }
    return nullptr;
}

void CFileManager::RemoveEntry(const CSubsetFile* pFile)
{
    auto& entries = m_OpenFiles.m_Entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [pFile](const std::unique_ptr<FileData>& entry) { return entry->m_pFile == pFile; }),
                  entries.end());
}

CSubsetFile* CFileManager::FindOpenFile(const SEventSourceKey& fileKey) const
{
    for (const auto& entry : m_OpenFiles.m_Entries) {
        if (entry->m_FileKey == fileKey)
            return entry->m_pFile;
    }
    return nullptr;
}

CSubsetFile* CFileManager::FindOpenFile(const CFileSpec& spec) const
{
    for (const auto& entry : m_OpenFiles.m_Entries) {
        if (entry->m_FileSpec.GetPath().ToU16String() == spec.GetPath().ToU16String())
            return entry->m_pFile;
    }
    return nullptr;
}

CSubsetFile* CFileManager::Open(CBaseZVI* pPart, const CFileSpec& spec, LONG mode, bool useCache, LONG accessType)
{
    CSubsetFile* pOpen = FindOpenFile(spec);
    SEventSourceKey key;
    InitEventSourceKey(key, 0, spec.GetPath());

    // The part asks the other holders of the file for the access it wants.
    bool bHeldBefore = false;
    if (pPart) {
        bHeldBefore = pOpen && IsRegistered(pPart, key);
        const SEventSourceKey granted = SendRequest(pPart, 0, spec.GetPath(), mode);
        if (granted.IsEmpty()) {
            m_nLastOpenError = ERR_REFUSED;
            if (bHeldBefore)
                Release(pPart, pOpen);
            return nullptr;
        }
    }
    // Gives back what the part was granted above; a part that held the file
    // before lets go of it altogether, so that its hold and the open count
    // stay in step.
    auto giveBack = [&]() {
        if (!pPart)
            return;
        if (bHeldBefore)
            Release(pPart, pOpen);
        else
            RemoveResponder(pPart, key);
    };

    if (mode == ACCESS_READ_NO_CACHE)
        useCache = false;
    // A folder whose attribute cache cannot be had (a folder the user may
    // not write, a database another program keeps busy) still lets its files
    // open; they are only not listed through the cache, and the user is told
    // once per folder.
    if (useCache && !m_bNoCache && !GetDirectoryCache(spec))
        NoticeNoCache(spec);
    const bool bWriteHold = mode == ACCESS_WRITE || mode == ACCESS_WRITE_SECURED;

    if (pOpen) {
        if (pOpen->IsReadOnly() && mode != ACCESS_READ && mode != ACCESS_EDIT_SHARED &&
            mode != ACCESS_READ_NO_CACHE) {
            m_nLastOpenError = ERR_READ_ONLY;
            giveBack();
            return nullptr;
        }
        // A write hold is also a lock on the file against other programs.
        if (bWriteHold && !pOpen->IsReadOnly() && !pOpen->TakeWriteHold()) {
            m_nLastOpenError = ERR_REFUSED;
            giveBack();
            return nullptr;
        }
        if (!bHeldBefore)
            pOpen->AddHolder();
        return pOpen;
    }

    LONG type = accessType;
    if (mode == ACCESS_READ_NO_CACHE || !NFileAccess::IsWritable(spec) || !IsFolderWritable(spec))
        type = NSubsetFile::ACCESS_READ_FORCED;
    if (IsOptionKeyOn(kOptionKeySecuredMode) && (mode == ACCESS_EDIT_SHARED || mode == ACCESS_WRITE_SECURED))
        type = NSubsetFile::ACCESS_READ_FORCED;

    auto pFile = std::make_unique<CSubsetFile>(this, spec, key, type);
    if (!pFile->IsValid()) {
        m_nLastOpenError = pFile->GetLastError();
        pFile.reset();
        giveBack();
        return nullptr;
    }
    if (bWriteHold && !pFile->IsReadOnly() && !pFile->TakeWriteHold()) {
        // Another program writes the file: refused as a second writer here is.
        m_nLastOpenError = ERR_REFUSED;
        pFile.reset();
        giveBack();
        return nullptr;
    }
    pFile->AddHolder();
    auto entry = std::make_unique<FileData>();
    entry->m_FileSpec = spec;
    entry->m_pFile = pFile.release();
    entry->m_FileKey = key;
    m_OpenFiles.m_Entries.push_back(std::move(entry));
    return m_OpenFiles.m_Entries.back()->m_pFile;
}

CSubsetFile* CFileManager::OpenForPart(CBaseZVI* pPart, const CFileSpec& spec, LONG mode, bool useCache)
{
    return Open(pPart, spec, mode, useCache, NSubsetFile::ACCESS_READ_WRITE);
}

int CFileManager::Release(CBaseZVI* pPart, CSubsetFile* pFile)
{
    FileData* pEntry = pFile ? FindEntry(pFile) : nullptr;
    if (!pEntry)
        return 0;
    if (pPart) {
        if (!IsRegistered(pPart, pEntry->m_FileKey))
            return 0;
        const LONG kind = GetKind(pPart, pEntry->m_FileKey);
        RemoveResponder(pPart, pEntry->m_FileKey);
        // The writer lets go: other programs may write the file again.
        if (kind == ACCESS_WRITE || kind == ACCESS_WRITE_SECURED)
            pFile->DropWriteHold();
    }
    const WORD count = pFile->Release();
    if (count > 0)
        return count;
    if (m_pCurrentDefaultFile == pFile)
        m_pCurrentDefaultFile = nullptr;
    for (auto& [code, pDefault] : m_DefaultFiles) {
        if (pDefault == pFile)
            pDefault = nullptr;
    }
    RemoveEntry(pFile);
    delete pFile;
    return 0;
}

void CFileManager::ReleaseAll(CBaseZVI* pPart)
{
    if (!pPart)
        return;
    std::vector<SEventSourceKey> keys;
    GetKeys(pPart, keys);
    for (const SEventSourceKey& key : keys) {
        if (key.nCode != 0)
            continue;   // a part's own record, not a file
        if (CSubsetFile* pFile = FindOpenFile(key))
            Release(pPart, pFile);
    }
}

// ---- default files ------------------------------------------------------------------------

void CFileManager::OpenDefaultFile(WORD code)
{
    const auto open = m_DefaultFiles.find(code);
    if (open != m_DefaultFiles.end()) {
        CSubsetFile* pFile = open->second;
        m_DefaultFiles.erase(open);
        if (pFile) {
            if (m_pCurrentDefaultFile == pFile)
                m_pCurrentDefaultFile = nullptr;
            Release(nullptr, pFile);
        }
    }
    const auto path = m_DefaultFilePaths.find(code);
    if (path == m_DefaultFilePaths.end())
        return;
    const LONG mode = IsOptionKeyOn(kOptionKeySecuredMode) ? ACCESS_READ_NO_CACHE : ACCESS_HOLD;
    CSubsetFile* pFile = Open(nullptr, path->second, mode, true, NSubsetFile::ACCESS_READ);
    m_DefaultFiles[code] = pFile;
    m_pCurrentDefaultFile = pFile;
}

void CFileManager::SetDefaultFile(const CFileSpec& spec, WORD code)
{
    m_DefaultFilePaths[code] = spec;
    OpenDefaultFile(code);
}

WORD CFileManager::ReadFromDefaultFile(CFileZVI& part, WORD code)
{
    if (g_bReadingFromDefault || !m_pCurrentDefaultFile)
        return 0;
    const std::set<WORD> codes = m_pCurrentDefaultFile->GetCodes();
    if (codes.find(code) == codes.end())
        return 0;
    g_bReadingFromDefault = true;
    const WORD result = m_pCurrentDefaultFile->ReadSubsetShared(part, true);
    g_bReadingFromDefault = false;
    return result;
}

// ---- model texts --------------------------------------------------------------------------

CStr CFileManager::GetModelText(WORD code) const
{
    auto it = m_ModelTexts.find(code);
    if (it != m_ModelTexts.end())
        return it->second;
    it = m_ModelTexts.find(0);
    return it != m_ModelTexts.end() ? it->second : CStr();
}

void CFileManager::SetModelText(WORD code, const CStr& text)
{
    m_ModelTexts[code] = text;
}

bool CFileManager::IsModelCode(WORD code) const
{
    const std::u16string text = GetModelText(code).ToU16String();
    return std::any_of(std::begin(kDataReductionModels), std::end(kDataReductionModels),
                       [&text](const char16_t* model) { return text == model; });
}

bool CFileManager::AcceptsModelText(const CStr& text) const
{
    if (IsModelCode(0))
        return true;
    return std::any_of(m_ModelTexts.begin(), m_ModelTexts.end(), [&text](const auto& item) {
        return item.second.ToU16String() == text.ToU16String();
    });
}

// ---- attribute caches ---------------------------------------------------------------------

void CFileManager::SetIncludeConditions(const CFAttrValueList& conditions)
{
    m_IncludeConditions = conditions;
    // Caches made before (the start-up reads files of the program folder
    // before the conditions are known) list by them too.
    for (const auto& pCache : m_Caches)
        pCache->SetDefaultInclude(conditions);
}

CFAttrDirectory* CFileManager::GetDirectoryCache(const CFileSpec& path)
{
    for (const auto& pCache : m_Caches) {
        if (pCache->ServesFolder(path))
            return pCache.get();
    }
    auto pCache = std::make_unique<CFAttrDirectory>(this, path, m_IncludeConditions);
    if (!pCache->IsValid())
        return nullptr;
    m_Caches.push_back(std::move(pCache));
    return m_Caches.back().get();
}

bool CFileManager::SelectCache(const CFileSpec& path)
{
    if (m_pCurrentCache && m_pCurrentCache->ServesFolder(path))
        return true;
    m_pCurrentCache = GetDirectoryCache(path);
    return m_pCurrentCache != nullptr;
}

CStr CFileManager::GetAttributeText(const CFileSpec& path, short number)
{
    return SelectCache(path) ? m_pCurrentCache->GetAttributeText(path, number) : CStr();
}

void CFileManager::GetAttributeValues(const CFileSpec& path, CFAttrValueList& values)
{
    if (SelectCache(path))
        m_pCurrentCache->GetAttributeValues(path, values);
}

__time64_t CFileManager::GetFileTime(const CFileSpec& path)
{
    return SelectCache(path) ? m_pCurrentCache->GetFileTime(path) : 0;
}

bool CFileManager::SetFileAttribute(const CFileSpec& path, short number, const CStr& text)
{
    return SelectCache(path) && m_pCurrentCache->SetFileAttribute(path, CFAttrValue(number, text));
}

LONG CFileManager::GetSequenceNumber(const CFileSpec& path)
{
    return SelectCache(path) && m_pCurrentCache->HasDatabase() ? m_pCurrentCache->GetSequenceNumber()
                                                               : kNoCacheSequenceNumber;
}

bool CFileManager::IncrementSequenceNumber(const CFileSpec& path)
{
    return SelectCache(path) && m_pCurrentCache->IncrementSequenceNumber();
}

void CFileManager::NoticeNoCache(const CFileSpec& spec)
{
    // A folder that does not exist has no cache to miss.
    try {
        if (!spec.DirectoryExists())
            return;
    } catch (const std::exception&) {
        return;
    }
    const CStr folder = spec.GetDriveDirectory();
    if (!m_NoCacheFolders.insert(folder.ToU16String()).second)
        return;
    LogPostNotice(CStr(MakeFormatFromId(IDS_NO_FOLDER_CACHE) % folder));
}

int CFileManager::GetFileLists(const CFileSpec& spec, std::vector<SFileListEntry>& entries,
                               const CFAttrValueList& include, const CFAttrValueList& exclude)
{
    CShellServices& shell = GetShellServices();
    if (!shell.IsShellLibrary(spec)) {
        if (!SelectCache(spec))
            return CFAttrDirectory::RESULT_NO_FOLDER;
        const int result = m_pCurrentCache->ListFiles(entries, include, exclude);
        const CStr folder = spec.GetDriveDirectory();
        for (SFileListEntry& entry : entries)
            entry.m_strFolder = folder;
        return result;
    }

    std::vector<CFileSpec> folders;
    if (shell.GetShellLibraryFolders(spec, folders) < 0 || folders.empty())
        return CFAttrDirectory::RESULT_NO_FOLDER;
    int result = CFAttrDirectory::RESULT_NO_FOLDER;
    for (const CFileSpec& folder : folders) {
        if (!SelectCache(folder))
            return CFAttrDirectory::RESULT_NO_FOLDER;
        std::vector<SFileListEntry> scratch;
        result = m_pCurrentCache->ListFiles(scratch, include, exclude);
        const CStr folderText = folder.GetDriveDirectory();
        for (SFileListEntry& entry : scratch) {
            entry.m_strFolder = folderText;
            entries.push_back(std::move(entry));
        }
    }
    return result;
}

void CFileManager::RefreshDirectory(const CFileSpec& path)
{
    if (!SelectCache(path))
        return;
    CFAttrDirectory* pCache = m_pCurrentCache;
    const LONG number = pCache->GetSequenceNumber();
    pCache->MarkStale();   // every changed file is read, whatever the folder's time
    std::vector<SFileListEntry> scratch;
    GetFileLists(path, scratch, CFAttrValueList(), CFAttrValueList());
    // The number is kept, but never taken back below one that another
    // program has handed out meanwhile.
    if (pCache->GetSequenceNumber() < number)
        pCache->SetSequenceNumber(number);
}

bool CFileManager::PrepareDirectory(const CFileSpec& path)
{
    try {
        if (!path.DirectoryExists())
            path.CreateDirectory();
    } catch (const std::exception&) {
        return false;
    }
    return SelectCache(path);
}

void CFileManager::UpdateFile(const CFileSpec& file, const CFAttrGroup& group, __time64_t lastWriteTime)
{
    // Only a cache already open for the folder takes the attributes; a
    // folder without one reads the file when its cache is made.
    for (const auto& pCache : m_Caches) {
        if (pCache->ServesFolder(file)) {
            pCache->UpdateFile(file, group, lastWriteTime);
            return;
        }
    }
}
