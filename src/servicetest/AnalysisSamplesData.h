#pragma once
// CAnalysisSamplesData: the ordered list of the data files one run works on,
// one entry per file (the ports of an analysis, the one test of a service
// test). Each entry holds the file, the file object opened from it (shared
// with the editor frame that shows it, if any), the frame that shows it, the
// entry's command mark and run status (read and written by the run states)
// and the assigned bit (a file was set and the field group has not taken it
// in yet).
//
// Rules:
//  1. An entry index is selectable when it is below the entry count and, in
//     single-entry mode, equal to the current entry. Every entry operation
//     does nothing (false, 0, null, an empty file) for another index.
//  2. The ready flag is set by the first object that enters an empty list
//     and cleared by an object whose status has a bit of the not-ready mask,
//     or by emptying the list; it is not recomputed over all entries.
//  3. A file is accepted when its status (file attribute 3, a C number:
//     decimal, "0x" hexadecimal, leading 0 octal; empty counts as 8) has a
//     bit of the accepted-status mask.
//  4. The list never deletes a file. When it lets go of an object that an
//     open frame shows, the frame gets it back; only the follower's handlers
//     on that frame are removed, other listeners of the frame stay.
//
// Stored record (after the version byte 1): u8 inner version 1, u16 ready
// flag, then one CFileSpec record per entry. Another inner version fails
// the read (the defaults apply); a file that no longer exists reads back as
// an empty specification.
//
// Errors (posted): 4988 the file is held by another entry (name and
// extension); 3738 status not accepted (path); 5026 folder missing (path);
// 5027 file may not be written (path); 3605 object could not be made
// (base name, as a message); 4989 more files chosen than entries (count).
//
// User-interface thread only.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "core/DataContainer.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "runlink/RunSampleList.h"

class CContainer;
class CRunListFollower;
class CSampleBase;

class CAnalysisSamplesData : public CDataContainer, public CRunSampleList {
public:
    enum : UINT {
        IDS_CREATED_FROM_DEFAULT = 4173,
        IDS_OBJECT_FAILED = 3605,
        IDS_STATUS_NOT_ACCEPTED = 3738,
        IDS_BROWSE_CAPTION = 3866,
        IDS_DUPLICATE = 4988,
        IDS_TOO_MANY = 4989,
        IDS_FOLDER_MISSING = 5026,
        IDS_NOT_WRITABLE = 5027,
    };
    // Access kinds of the objects the list opens.
    enum : LONG { ACCESS_READ = 3, ACCESS_EDIT = 4, ACCESS_SHARED = 10 };
    static constexpr BYTE kInnerVersion = 1;
    static constexpr DWORD kEmptyStatus = 8;

    CAnalysisSamplesData(WORD nDataCode, int nEntryCount, DWORD nNotReadyMask, DWORD nAcceptedMask);
    CAnalysisSamplesData(const CAnalysisSamplesData& other);
    CAnalysisSamplesData& operator=(const CAnalysisSamplesData&) = delete;
    // Lets go of every entry's object (rule 4).
    ~CAnalysisSamplesData() override;

    // ---- record ---------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // ---- virtual operations the list adds, in slot order ------------------------------
    // Does nothing here (the service test's list ends a sequence with it).
    void SetStopMark(bool bStop) override;
    // Each open frame that shows an entry's file is asked to close at once;
    // false as soon as one refuses.
    virtual bool CanCloseEntryFiles();
    // Opens the entry's object on the file (see the rules above).
    virtual void LoadEntry(int i, const CFileSpec& file, LONG nAccess, bool bMustExist);
    // The file chooser for entries a, a + 1, ...; false when cancelled or
    // refused.
    virtual bool BrowseForEntries(int a, bool bSeveral);
    // False when another entry holds the file (4988 posted).
    virtual bool CheckDuplicate(int i, const CFileSpec& file);
    // The data code of the files the entries hold, which LoadEntry opens
    // and the field group's New button makes: the list's own data code here.
    virtual WORD GetEntryFileCode() const { return m_nDataCode; }

    // ---- entries ---------------------------------------------------------------------
    int GetEntryCount() const { return m_nEntryCount; }
    // The entry's object, whatever the single-entry mode.
    std::shared_ptr<CSampleBase> GetSampleEntry(int i) const;
    CFileSpec GetEntryFile(int i) const;
    CContainer* GetEntryEditor(int i) const;
    void SetEntryEditor(int i, CContainer* pEditor);
    void SetCommandMark(int i, WORD nMark);
    // The mark's storage (a check field binds to it); null for an index out
    // of the list.
    WORD* GetCommandMarkRef(int i);
    bool IsCommandMarked(int i) const;
    WORD GetRunStatus(int i) const;
    void SetRunStatus(int i, WORD nStatus);
    // The range of the entry's analysis targets the run leaves out (first
    // index, count; count 0 leaves none out). Not stored; the defaults
    // clear it.
    void SetLeftOutTargets(int i, int nFirst, int nCount);
    int GetLeftOutFirst(int i) const;
    int GetLeftOutCount(int i) const;
    void ClearEntryFile(int i);
    bool IsAssigned(int i) const;
    void ClearAssigned(int i);
    bool IsReady() const { return m_bReady != 0; }
    void SetReady(bool bReady) { m_bReady = bReady ? 1 : 0; }
    DWORD GetNotReadyMask() const { return m_nNotReadyMask; }
    DWORD GetAcceptedStatusMask() const { return m_nAcceptedMask; }
    WORD GetDataCode() const { return m_nDataCode; }
    bool IsSingleEntry() const { return m_bSingleEntry != 0; }
    int GetCurrentEntry() const { return m_nCurrentEntry; }
    // Single-entry mode on entry i (when i is at most the entry count).
    void SetSingleEntry(int i);
    bool IsEntrySelectable(int i) const;

    // ---- the run header's view (CRunSampleList) ---------------------------------------
    // Every entry index below the count is a port; the selected flag is the
    // command mark and the status the run status.
    int GetPortCount() const override { return m_nEntryCount; }
    SAnalysisSampleEntry* GetPortEntry(int nPort) override;
    bool IsSinglePort() const override { return IsSingleEntry(); }
    int GetCurrentPort() const override { return m_nCurrentEntry; }

    // ---- run status ------------------------------------------------------------------
    bool CanAbortRun() const { return AnyRunStatus(1); }
    bool CanPauseRun() const { return AnyRunStatus(1); }
    bool CanContinueRun() const { return AnyRunStatus(2); }
    int CountLoadedEntries() const;

    // ---- files and objects -------------------------------------------------------------
    // The entry takes the object (rule 2); without one its file is cleared.
    void SetSample(int i, std::shared_ptr<CSampleBase> pObject);
    // Checks the file (duplicate, status when bCheck), releases the entry
    // and loads it from the file; on success the object's "$" markers take
    // the file's base name, the object saves itself and the assigned bit is
    // set. A refused or failed file leaves the entry without object and
    // file.
    bool SetEntryFile(int i, const CFileSpec& file, bool bMustExist, bool bCheck);
    // Lets go of the entry's object: a frame that shows its file takes it
    // back (rule 4). The object and the frame are forgotten.
    void ReleaseEntry(int i);
    // ReleaseEntry for each selectable entry, when some entry holds an object.
    void ReleaseEntryFiles();
    void ReloadEntry(int i, LONG nAccess, bool bMustExist);
    // LoadEntry for each selectable entry from its own file (must exist);
    // then the ready flag tells whether some entry holds an object.
    void OpenEntryFiles(LONG nAccess);
    // Each entry's object saves itself into its own file; false when a save
    // failed.
    bool SaveEntryFiles();
    // Opens the entry's editor; null when it had one already (brought to the
    // front) or holds no object.
    CContainer* OpenEntryEditor(int i);

    // The file's status by rule 3 (attribute 3 through the file manager).
    static DWORD ReadFileStatus(const CFileSpec& file);
    // Rule 3's parse of an attribute text.
    static DWORD ParseStatusText(const CStr& text);

    // ---- settings of the owner -------------------------------------------------------
    CStr m_strModelKey;     // when not empty, LoadEntry makes it the current model
    CStr m_strChooserText;  // when not empty, the chooser shows it
    // The follower (the field group) told when a frame gets an object back.
    void SetFollower(CRunListFollower* pFollower) { m_pFollower = pFollower; }
    CRunListFollower* GetFollower() const { return m_pFollower; }

protected:
    struct SEntry {
        CFileSpec file;
        std::shared_ptr<CSampleBase> pObject;
        CContainer* pEditor = nullptr;
        // The header's view: the object as its sample, the command mark as
        // the selected flag, the run status.
        SAnalysisSampleEntry header;
        bool bAssigned = false;
        int nLeftOutFirst = 0;
        int nLeftOutCount = 0;
    };

    SEntry* Entry(int i);
    const SEntry* Entry(int i) const;
    bool AnyRunStatus(WORD nStatus) const;
    // Access kind 10 in the secured mode, else 4.
    static LONG EditAccess();

    std::vector<SEntry> m_Entries;
    DWORD m_nNotReadyMask;
    DWORD m_nAcceptedMask;
    int m_nEntryCount;
    WORD m_bReady = 0;
    WORD m_nDataCode;
    BYTE m_bSingleEntry;
    int m_nCurrentEntry = 0;
    CRunListFollower* m_pFollower = nullptr;
};
