#pragma once
// CFileManager: the request hub of all file-backed data objects and the
// owner of every open container file.
//
// It opens each container file once and lends the same CSubsetFile to every
// part that works on it, counting the holders and deleting the file when the
// last one lets go. Before it lends a file it registers the part with the hub
// under the file's key {0, path} with the access kind the part asked for;
// the other holders may refuse (one writer per file).
//
// Access kinds (open modes): 1 ordinary hold, 3 read, 4 write, 5 write in the
// secured mode, 10 editable without an exclusive claim, 512 read-only
// without the directory cache. Access types handed to the file: 1 or 3 read
// only, 2 read-write (a missing file is prepared in memory).
//
// It keeps one attribute cache per folder and answers attribute and
// file-list questions through it, the default file of each data code (from
// which parts take the records their own file lacks) and the model texts by
// data code (code 0: the program's own).
//
// A folder where no database can be made (one the user may read but not
// write, something else in the database's place) still gets a cache: it
// lists the folder from the files themselves and keeps what it read in
// memory.
//
// Last open errors: 1000 refused by another holder, 13 read-only file asked
// for writing, otherwise the file's own error. The manager posts one notice
// per folder whose attribute cache cannot be had (its files open without it)
// and nothing else.
//
// The manager installs itself, when it is created, as the program's file
// manager, as the container files' default-record source and as the
// receiver of their attribute writes; the newest manager alive wins (a
// destroyed manager hands these back to the newest one still alive). Used on
// the user-interface thread only.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "storage/FileAttributes.h"
#include "storage/FileListEntry.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

class CFAttrDirectory;

// One open container file.
struct FileData {
    CFileSpec m_FileSpec;            // the path it was opened with
    CSubsetFile* m_pFile = nullptr;  // deleted when its open count reaches 0
    SEventSourceKey m_FileKey;       // {0, path}
};

// The open files, in the order they were opened.
class FileDataList {
public:
    FileDataList() = default;
    FileDataList(const FileDataList&) = delete;
    FileDataList& operator=(const FileDataList&) = delete;
    virtual ~FileDataList();

    std::vector<std::unique_ptr<FileData>> m_Entries;
};

class CFileManager : public Hub,
                     public CSubsetFileDefaultSourceInterface,
                     public CSubsetFileAttributeCacheInterface {
public:
    // The error numbers the manager itself sets.
    enum : LONG { ERR_REFUSED = 1000, ERR_READ_ONLY = 13 };
    // The sequence number answered when a folder has no cache.
    static constexpr LONG kNoCacheSequenceNumber = 100000;
    // The model texts that mark the data-reduction edition of the program.
    static const char16_t* const kDataReductionModels[2];

    CFileManager(const CStr& modelText, bool noCache);
    // Releases the default files, deletes the remaining open files and every
    // directory cache.
    ~CFileManager() override;

    // ---- files ------------------------------------------------------------------
    // The file at `spec`, opened once for all holders. With a part, the part
    // is registered under the file's key with `mode` after the other holders
    // agreed. Null on refusal or failure (GetLastOpenError tells why).
    CSubsetFile* Open(CBaseZVI* pPart, const CFileSpec& spec, LONG mode, bool useCache, LONG accessType);
    // Open with access type 2.
    CSubsetFile* OpenForPart(CBaseZVI* pPart, const CFileSpec& spec, LONG mode, bool useCache);
    // The part (when given) lets go of the file. The remaining open count;
    // 0 also when the part held nothing.
    int Release(CBaseZVI* pPart, CSubsetFile* pFile);
    // Releases every file the part holds.
    void ReleaseAll(CBaseZVI* pPart);
    // The open file with that key, or null.
    CSubsetFile* FindOpenFile(const SEventSourceKey& fileKey) const;
    CSubsetFile* FindOpenFile(const CFileSpec& spec) const;
    std::size_t GetOpenFileCount() const { return m_OpenFiles.m_Entries.size(); }

    // ---- default files ------------------------------------------------------------
    // Reopens the default file of the code, which becomes the current one.
    void OpenDefaultFile(WORD code);
    // Stores the code's default file and opens it.
    void SetDefaultFile(const CFileSpec& spec, WORD code);
    // Reads a part whose record its own file lacks from the current default
    // file; 0 when that file lacks it too, or when called again while
    // already reading from the default file.
    WORD ReadFromDefaultFile(CFileZVI& part, WORD code) override;
    CSubsetFile* GetCurrentDefaultFile() const { return m_pCurrentDefaultFile; }

    // ---- model texts --------------------------------------------------------------
    // The code's model text, else the text of code 0, else empty.
    CStr GetModelText(WORD code) const;
    void SetModelText(WORD code, const CStr& text);
    // Whether the code's model text marks the data-reduction edition.
    bool IsModelCode(WORD code) const;
    // IsModelCode(0), or the text equals one of the stored model texts.
    bool AcceptsModelText(const CStr& text) const;

    // ---- attribute caches --------------------------------------------------------------
    // The conditions every cache lists files by (setting them reaches the
    // caches made already).
    const CFAttrValueList& GetIncludeConditions() const { return m_IncludeConditions; }
    void SetIncludeConditions(const CFAttrValueList& conditions);
    CStr GetAttributeText(const CFileSpec& path, short number);
    void GetAttributeValues(const CFileSpec& path, CFAttrValueList& values);
    __time64_t GetFileTime(const CFileSpec& path);
    bool SetFileAttribute(const CFileSpec& path, short number, const CStr& text);
    LONG GetSequenceNumber(const CFileSpec& path);
    bool IncrementSequenceNumber(const CFileSpec& path);
    // The files of a folder (or of every folder of a shell library) that the
    // conditions select: 0, 1 when a folder has no cache, 5 when its
    // database cannot be used.
    int GetFileLists(const CFileSpec& spec, std::vector<SFileListEntry>& entries,
                     const CFAttrValueList& include, const CFAttrValueList& exclude);
    // Re-reads the changed files of the folder, keeping its sequence number.
    void RefreshDirectory(const CFileSpec& path);
    // Creates the folder when missing; whether a cache for it can be had.
    bool PrepareDirectory(const CFileSpec& path);
    // Makes the cache of the path's folder the current one; false when none
    // can be had.
    bool SelectCache(const CFileSpec& path);
    // The cache of the path's folder, created when needed; null when it
    // cannot be used.
    CFAttrDirectory* GetDirectoryCache(const CFileSpec& path);
    CFAttrDirectory* GetCurrentCache() const { return m_pCurrentCache; }
    // A container file wrote its attributes: the cache of its folder, when
    // one is open, takes them.
    void UpdateFile(const CFileSpec& file, const CFAttrGroup& group, __time64_t lastWriteTime) override;

    bool GetNoCache() const { return m_bNoCache != 0; }

private:
    FileData* FindEntry(const CSubsetFile* pFile) const;
    // A file of a folder whose cache cannot be had opens without it; the
    // user is told once per folder.
    void NoticeNoCache(const CFileSpec& spec);
    void RemoveEntry(const CSubsetFile* pFile);

    FileDataList m_OpenFiles;
    std::vector<std::unique_ptr<CFAttrDirectory>> m_Caches;
    CFAttrDirectory* m_pCurrentCache = nullptr;
    BYTE m_bNoCache;
    CFAttrValueList m_IncludeConditions;
    std::map<WORD, CSubsetFile*> m_DefaultFiles;
    CSubsetFile* m_pCurrentDefaultFile = nullptr;
    std::map<WORD, CStr> m_ModelTexts;
    std::map<WORD, CFileSpec> m_DefaultFilePaths;
    std::set<std::u16string> m_NoCacheFolders;   // folders whose missing cache was noticed
};

// The program's file manager (the newest one created and not yet
// destroyed), or null.
CFileManager* GetFileManager();
