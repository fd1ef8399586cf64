#pragma once
// CSubsetFile: one open container file. It opens the file or prepares a new
// one in memory, reads and writes the records of the parts that live in it,
// keeps the directory and the free-space list current, holds the file
// attributes, and creates the segments (records of open-ended length).
//
// File layout: a 32-byte header (CFileHeader) followed by labelled records
// (CRecordLabel + the bytes of one data container's Write). The directory
// (code 101, CDirectory) maps codes to places and holds the free-space list;
// the header points at it. The attributes are the record with code 100.
//
// Writing rules that keep measured data safe (numbered; the code cites them):
//   R1 A record is serialized in memory first; its label, its place and the
//      directory always carry the size actually produced, so a part whose
//      GetSize is wrong can never write over its neighbours (error 1006).
//   R2 Nothing the committed directory names is ever written over: not a
//      record (a rewrite of the same size moves like any other), not the
//      directory with its free list, not an open segment. New bytes go to
//      regions the committed directory lists as free, or past its used end.
//   R3 A region that stops being used (a record that moved or was deleted,
//      the old directory, a shifted segment's old place) becomes free only
//      in the next directory, so it is reused only after that commit. Its
//      "FREE  " label is a hint that nothing reads back: it is written after
//      that commit, a few at a time, when the write hold ends or the file
//      closes, and only while the whole region is still free; a region
//      written over meanwhile gets none. A crash before it leaves the old
//      label in a free region, as a crash right after the commit would.
//   R4 The commit: the data and the new directory (at a new place) are
//      synced, then the 32-byte header that names the directory is written
//      and synced. The header write is the commit point; a crash before it
//      leaves the old file, after it the new one. Between commits the file
//      on the disk is the last committed one.
//   R5 When commits happen: at the end of every record write outside a
//      commit group (CSubsetFile::CCommitGroup, held over a save), at the end
//      of the group, when a segment closes, for a segment that stays open
//      at its first write a second after the last commit, and right after a
//      commit that calls for a compaction (R12).
//   R6 A new file is written as a temporary file in the same folder and
//      renamed to its name (never over a file that appeared meanwhile) once
//      its first commit is complete; the folder is synced then.
//   R7 A writer holds an open-file-description lock on the file (one byte
//      past any offset the format can reach) from its first write, or from
//      a write hold, until the file closes or the hold ends; another open of
//      the file, in this or another program, is then refused with 1000. The
//      writer takes no other lock, and a reader (any other open of the file)
//      takes none at all. A reader reads the header and the commit counter
//      in the label of the directory it names (the two unused bytes there),
//      reads what that directory names, and then reads header and counter
//      again. When they are the same, no commit came in between, and so the
//      writer wrote nothing over the bytes it read: between commits it
//      writes only where the committed directory names nothing (R2), a
//      place becomes reusable only with the commit of a directory that
//      lists it free (R3), and that commit's header write has returned
//      before anything goes there (R4), so a read that met such a write
//      ended after the header changed, and the header read after it sees
//      the change. When they differ, the reader follows the new directory
//      and reads again (a few times at once, then a millisecond apart;
//      error EBUSY after about two seconds of commits one after another).
//      An error in what it read (a label that does not match, a record its
//      part refuses) counts only when the state held. A state is the
//      directory's place and size, the header's time and the counter: to
//      take a changed state for the old one, 65,536 commits (the counter
//      wraps) would have to fall within one second and one read. A header
//      read while it is being written can only differ from both states or
//      look like the old one (then nothing was reused yet). The holder of
//      the write hold reads without these checks: nobody else commits the
//      file meanwhile.
//   R8 Everything read from a file (header, directory counts and places, free
//      list, label sizes, segment sizes) is checked against the file before it
//      is used; a damaged file gives an error, never a crash or a huge
//      allocation. A free list that contradicts the entries is rebuilt from
//      them (logged), and the next commit writes the corrected directory.
//   R9 A record that cannot be read is an error; only a record that the file
//      does not hold at all is taken from the default file of its kind.
//   R10 A record written outside a commit group commits at once with the
//      new directory. When one free region holds both, the record and, right
//      behind it, the directory take it and leave with one write. Else the
//      directory takes the first free region that holds it, the record the
//      first that holds the record, and what finds none goes to the used
//      end (both together, in one write, when neither finds one). Either way
//      both are synced before the header (R4).
//   R11 Free space at the end of what a commit's state uses (its directory,
//      records and segments) leaves that directory's free list, and once the
//      header is synced the file is cut there, but for as many bytes as
//      that commit wrote (room the next commit's writes take again rather
//      than grow the file anew); the rest goes when the write hold ends or
//      the file closes. Only a state already replaced named the bytes cut
//      off; a reader of that state sees the new header when it checks again
//      (R7), as after any reuse of a freed place. A cut that does not happen
//      (a crash, a failed call) leaves bytes past the end that no directory
//      names.
//   R12 A commit that leaves more than a third of the file free (an eighth
//      at the end of a commit group), and more than twice the room of its
//      largest record and a directory (what rewrites leave free from commit
//      to commit), is followed by a compaction: from the
//      top of the file down, each record or closed segment is copied into
//      the first free region below it that holds it (keeping one for the
//      directory), until one finds none; then a commit names the copies.
//      That is an ordinary commit (R2 to R4, R11): the copies go where the
//      committed directory names nothing, their old places become free with
//      it, and the file's free end is cut off.
//
// Error numbers (GetLastError): 2 no such file and it may not be created;
// below 1000 a runtime error number; 13 write on a read-only file; 1001 no
// stream or the code is not in the directory; 1002 the record's place cannot
// be reached; 1003 the label (or the directory) does not match the file;
// 1004 another holder refused to hand over its data; 1000 another program
// (or another open of the file) writes it; 1005 not a container
// file; 1006 a record was not written as asked; 1009 the segments could not
// be copied. 1002, 1003, 1004 and runtime errors are posted through the error
// log with the file's name; 1006 posts its own text.
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "core/Event.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "storage/BaseZVI.h"
#include "storage/Directory.h"
#include "storage/FileAttributes.h"
#include "storage/FileHeader.h"
#include "storage/FileZVI.h"
#include "storage/RecordLabel.h"
#include "storage/Segment.h"
#include "storage/SubsetFileBuffer.h"
#include "storage/SubsetFileIO.h"

// Receives the file errors of a container file.
class CSubsetFileErrorNotifyInterface {
public:
    virtual ~CSubsetFileErrorNotifyInterface();
    virtual void NotifyError(int code) = 0;
};

// Where a file whose record for a part is missing takes the record from:
// the default file of the part's kind (the file manager implements it). Null
// until the file manager installs itself; without it a missing record simply
// leaves the part at its defaults.
class CSubsetFileDefaultSourceInterface {
public:
    virtual ~CSubsetFileDefaultSourceInterface();
    // Reads the part's record from the default file of `code`; nonzero on
    // success.
    virtual WORD ReadFromDefaultFile(CFileZVI& part, WORD code) = 0;
};
void SetSubsetFileDefaultSource(CSubsetFileDefaultSourceInterface* pSource);
CSubsetFileDefaultSourceInterface* GetSubsetFileDefaultSource();

// The directory attribute cache that learns of every attribute write (the
// file manager routes it to the cache of the file's folder). Null until it
// is installed; then nothing is updated.
class CSubsetFileAttributeCacheInterface {
public:
    virtual ~CSubsetFileAttributeCacheInterface();
    virtual void UpdateFile(const CFileSpec& file, const CFAttrGroup& group, __time64_t lastWriteTime) = 0;
};
void SetSubsetFileAttributeCache(CSubsetFileAttributeCacheInterface* pCache);
CSubsetFileAttributeCacheInterface* GetSubsetFileAttributeCache();

namespace NSubsetFile {

// Error numbers of the container file.
enum : int {
    ERR_NO_FILE = 2,
    ERR_LOCKED = 1000,
    ERR_READ_ONLY = 13,
    ERR_NOT_FOUND = 1001,
    ERR_SEEK = 1002,
    ERR_LABEL = 1003,
    ERR_REFUSED = 1004,
    ERR_NOT_CONTAINER = 1005,
    ERR_SIZE = 1006,
    ERR_NOT_REGULAR = 1007, // a folder, device or pipe, not an ordinary file
    ERR_COPY_SEGMENTS = 1009,
};

// Access types a file is opened with.
enum : LONG {
    ACCESS_READ = 1,        // an existing file, read-only
    ACCESS_READ_WRITE = 2,  // read-write; a missing file is prepared in memory
    ACCESS_READ_FORCED = 3, // read-only, chosen by the file manager
};

// Whether the file posts an error of this number itself when it meets it
// (it keeps the others without a word: read-only, not found, not a
// container, failed segment copy); the caller posts those.
bool PostsOwnError(int code);

// Segment codes.
inline constexpr WORD kFirstSegmentCode = 2000;
inline constexpr WORD kLastSegmentCode = 3409;
// Room an open write segment makes for records at a time.
inline constexpr std::int32_t kSegmentShift = 65536;
inline constexpr std::size_t kShiftChunk = 16384;
// The write lock byte (R7): past any offset a container file can use.
inline constexpr std::int64_t kHoldLockByte = std::int64_t(1) << 40;
// Where the commit counter sits in the directory's label (R7).
inline constexpr std::size_t kCounterInLabel = 10;

// A data-container adapter over a directory data block or an attribute
// holder, for reading a file without a CSubsetFile.
template <class TBlock>
class TData : public CDataContainer {
public:
    explicit TData(TBlock& block) : m_Block(block) {}
    void SetDefaults() override { m_Block.SetDefaults(); }
    DWORD GetSize() const override { return 1 + m_Block.GetSize(); }
    WORD ReadData(std::istream& is) override { return m_Block.ReadData(is, GetVersion()); }
    WORD WriteData(std::ostream& os) override { return m_Block.WriteData(os); }
    BYTE GetCurrentVersion() const override { return 2; }

private:
    TBlock& m_Block;
};

// Reads the record `code` expected at `offset` with `size` bytes after its
// label into `object`. Returns 0 or the error number: 1001 (no stream, no
// entry or no object), 1002 (place not reachable), 1003 (label or size does
// not match the file), a runtime error number when the bytes could not be
// read, and `refusedError` when the object's Read refused them (0: the
// runtime error number, EIO when there is none). The record's bytes are
// checked against the stream's length before anything is allocated, and the
// object reads from exactly those bytes.
int ReadRecord(std::istream* pStream, WORD code, std::int32_t offset, std::int32_t size, CDataContainer* pObject,
               int refusedError = 0);
// The same through a container file's IO; the bytes are read into `pBlock`
// when given (else into a block of its own).
int ReadRecord(CSubsetFileIO* pIO, WORD code, std::int32_t offset, std::int32_t size, CDataContainer* pObject,
               int refusedError = 0, CRecordBlock* pBlock = nullptr);

// The length of a seekable stream, -1 when it cannot tell.
std::int64_t StreamLength(std::istream& is);

} // namespace NSubsetFile

// The segment threshold of a kind of file, by file extension: a file whose
// owner keeps ordinary records at 2,000 and above (codes from 2,000 are
// segments by default) is opened with its own threshold, so that the
// directory is checked, repaired and extended with the right record sizes
// from the first read on. The threshold is not stored in the file.
// Registers the threshold for files named with the mask's extension
// ("*.EXT"); a repeat replaces it.
void RegisterSegmentThreshold(const CStr& mask, WORD threshold);
// The registered threshold for the file's extension (case ignored), else
// 2,000.
WORD GetSegmentThresholdFor(const CFileSpec& fileSpec);
// Forgets every registration (between tests).
void ClearSegmentThresholds();

class CSubsetFile : public CBaseZVI, public CSubsetFileErrorNotifyInterface {
public:
    // The block a reader without the write hold reads ahead.
    static constexpr std::size_t kSegmentReadAhead = 512 * 1024;

    // Opens the file, or prepares it in memory when it does not exist, its
    // folder exists and the access type is 2 (or the secured mode is on);
    // with the segment threshold registered for its extension.
    CSubsetFile(Hub* pOwner, const CFileSpec& fileSpec, const SEventSourceKey& fileKey, LONG accessType);
    CSubsetFile(const CSubsetFile&) = delete;
    CSubsetFile& operator=(const CSubsetFile&) = delete;
    // Detaches every open segment and closes the file.
    ~CSubsetFile() override;

    // The file answers the hub like a data object that is never concerned.
    void OnFileEvent(const SEventSourceKey& key, CBaseRequest& request) override;
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    // Keeps the code as the last error and posts it with the file's name.
    void NotifyError(int code) override;

    // ---- records ------------------------------------------------------------
    // Reads the record of the object's code into it; nonzero on success. A
    // record the file does not hold is taken from the default file of its
    // kind (never for codes 101 and 102); a damaged one is an error.
    WORD ReadSubset(CFileZVI& object);
    // As ReadSubset, but when `shared` is set and another part holds the
    // same record, that holder supplies its current data.
    WORD ReadSubsetShared(CFileZVI& object, bool shared);
    // As ReadSubsetShared, with the record of `code` in place of the
    // object's own code: for an object whose record may be stored under a
    // sibling code of its family.
    WORD ReadSubsetShared(CFileZVI& object, bool shared, WORD code);
    // Writes the part's record under its code; the part's Write result, 0 on
    // failure.
    WORD WriteSubset(CFileZVI& part);
    // Writes the attributes record (a commit of its own outside a commit
    // group) and tells the attribute cache.
    // Nothing without a stream or on a read-only file.
    void WriteAttributes();
    // Removes a record's entry; the next commit takes the removal to the
    // disk, and its space is reusable after that.
    void DeleteRecord(WORD code);
    // DeleteRecord for every code of 200 and above.
    void DeletePartRecords();
    std::set<WORD> GetCodes() const;
    // The entry's size (label included for a segment); 0 when absent.
    LONG GetRecordSize(WORD code) const;

    // ---- attributes ---------------------------------------------------------
    CStr GetAttribute(short number) const;
    void SetAttribute(short number, const CStr& text);
    void GetAttributeValues(CFAttrValueList& values) const;
    void SetAttributeValue(const CFAttrValue& value);
    void SetAttributeValues(const CFAttrValueList& values);
    bool MatchAttributes(const CFAttrValueList& values, bool skipStatus = false) const;
    bool HasAttribute(const CFAttrValue& value) const;
    CFAttrGroup& GetAttributeGroup();
    const CFAttrGroup& GetAttributeGroup() const;
    // Attribute 3 as a decimal number.
    void SetStatusAttribute(int status);

    // ---- commits ----------------------------------------------------------------
    // Holds the commits of every record write made meanwhile to one commit at
    // its end (R5): a save of several records is then all old or all new.
    class CCommitGroup {
    public:
        explicit CCommitGroup(CSubsetFile* pFile);
        CCommitGroup(const CCommitGroup&) = delete;
        CCommitGroup& operator=(const CCommitGroup&) = delete;
        ~CCommitGroup();
        // Ends the group now; false when its commit failed.
        bool Commit();

    private:
        CSubsetFile* m_pFile;
    };
    // Commits what was written since the last commit (R4); true when nothing
    // was pending.
    bool Commit();
    // Whether bytes were written that no commit names yet.
    bool HasUncommittedChanges() const { return m_bDirty; }
    // How many commits this object made (a test's view of R5).
    unsigned GetCommitCount() const { return m_nCommits; }

    // ---- write hold (R7) -----------------------------------------------------------
    // Takes the file's write lock; false (last error 1000) when another open
    // of the file holds it. A file prepared in memory takes it at creation.
    bool TakeWriteHold();
    // Lets the lock go (nothing uncommitted may be left).
    void DropWriteHold();
    bool HasWriteHold() const { return m_bWriteHold; }

    // ---- stream -------------------------------------------------------------
    // The good state of the file's IO (0 without one). Everything written is
    // already in the system; nothing is buffered here.
    WORD Flush();
    // Re-reads the directory when another program committed the file anew
    // (R7); the good state.
    WORD Reopen();
    // Whether the file was repaired when it was read (R8): its free list
    // contradicted its entries.
    bool WasSalvaged() const { return m_bSalvaged; }

    // ---- holders ------------------------------------------------------------
    // The file manager counts the holders up when it hands the file out.
    WORD AddHolder() { return ++m_wOpenCount; }
    // Detaches segments whose owner no longer holds the file, counts the
    // holders down and returns the count.
    WORD Release();
    WORD GetOpenCount() const { return m_wOpenCount; }
    // Changes the access kind of the part's registration for this file.
    void SetShareKind(CBaseZVI& part, LONG kind);
    // The access kind of the part's registration for this file (0: none).
    LONG GetAccessKindOf(const CBaseZVI& part) const;
    void SetSegmentThreshold(WORD code);
    WORD GetSegmentThreshold() const;

    // ---- segments -------------------------------------------------------------
    // A new write segment with the first free code from 2000 + first up to
    // 3409 (possibly already failed; see CSeqFileSegment for the codes).
    std::unique_ptr<CWriteSegment> CreateSegment(CBaseZVI* pOwner, WORD first);
    // The same when `code` is the first free code from 2000; else error 6.
    std::unique_ptr<CWriteSegment> CreateSegmentWithCode(WORD code, CBaseZVI* pOwner);
    // A read segment on an existing segment; with the check, the owner must
    // still hold the file.
    std::unique_ptr<CReadSegment> OpenReadSegment(CBaseZVI* pOwner, WORD code, bool check);
    // Copies every segment into the target under the same codes; 0 (last
    // error 1009) when a copy cannot be started.
    WORD CopySegments(CBaseZVI* pOwner, CSubsetFile& target);

    // ---- side records ------------------------------------------------------------
    // A side record is a segment that a part keeps beside its own record
    // (a script too long for it, say); the part's record names its code.
    // Replacing one keeps the file sound when the order is: write the new
    // side record and close it, write the part's record naming it, and only
    // then free the old one; a stop anywhere leaves the part with a side
    // record that is still there.
    //
    // A new side record with the first free code from 2000 + base up to
    // 3409 (3100 for base 1100); GetCode tells it. It fails (see
    // CSeqFileSegment) when every code is taken, another segment is being
    // written or the file is read-only.
    std::unique_ptr<CWriteSegment> CreateSideRecord(CBaseZVI* pPart, WORD base);
    // A read segment over the stored side record `code`; it fails with
    // SEG_NO_RECORD when the code is not a segment code or the file holds
    // no such record.
    std::unique_ptr<CReadSegment> OpenSideRecord(CBaseZVI* pPart, WORD code);
    // Frees the side record `code` and commits that (with the enclosing
    // commit group, when one is open). False, and nothing freed, when the
    // code is not a segment code, the file holds no such record, the file is
    // read-only, or the record is still open for writing. Segments still
    // open for reading on it fail (SEG_NO_RECORD).
    bool FreeSideRecord(WORD code);
    // Commits what was written (unless a commit group is open: its end
    // commits) and answers whether the file's IO is good. Transfers here are
    // positioned, so there is no stream position to rewind.
    bool FlushAndRewind();

    // ---- state ----------------------------------------------------------------
    bool IsValid() const { return m_bValid != 0; }
    bool IsReadOnly() const { return m_bReadOnly != 0; }
    bool HasStream() const { return m_pIO != nullptr; }
    int GetLastError() const { return m_nLastError; }
    void ClearLastError() { m_nLastError = 0; }
    const CFileSpec& GetFileSpec() const { return m_FileSpec; }
    const SEventSourceKey& GetFileKey() const { return m_FileKey; }
    LONG GetAccessType() const { return m_nAccessType; }
    const CFileHeader& GetHeader() const { return m_Header; }
    // Null when the file is not valid.
    const CDirectory* GetDirectory() const { return m_pDirectory.get(); }
    CDirectory* GetDirectory() { return m_pDirectory.get(); }
    CFAttrSubset* GetAttributes() { return m_pAttributes.get(); }

private:
    friend class CSeqFileSegment;
    friend class CReadSegment;
    friend class CWriteSegment;

    // A region whose record moved or was deleted; it joins the free list
    // with the next directory write.
    struct SPendingFree {
        std::int32_t nOffset;
        std::int32_t nLength;
        std::int32_t nLabelSize;   // size for its "FREE  " label; -1: write none
    };

    bool OpenExisting();
    // ReadSubset with the record of `code`.
    WORD ReadSubsetAs(CFileZVI& object, WORD code);
    // Reads the directory m_Header names into m_pDirectory, `counter` being
    // the commit counter in its label; 0 or the error number (not posted:
    // the caller first makes sure that no commit came meanwhile, R7).
    // `rebuilt` tells whether its free list had to be rebuilt.
    int ReadDirectory(int counter, bool& rebuilt);
    // Checks the directory against the file; a free list that contradicts
    // the entries is rebuilt (R8), and `rebuilt` set.
    bool CheckDirectory(bool& rebuilt);
    // Marks the file repaired and logs it.
    void LogSalvage();
    // Creates the file on disk (first write), R6.
    bool CreateOnDisk();
    // A record that commits at once, written together with the directory
    // that names it (R10; R2 and R4 as for any commit).
    struct SLeadRecord {
        WORD wCode;
        int nIndex;                   // its entry, -1 for a new one
        CRecordWriteBuffer* pBuffer;  // label room and data
    };
    // Writes the directory at a new place and commits it (R4); with a lead
    // record, that record too (R10). Free space at the state's end is cut
    // off (R11). When it fails before the commit point, everything is as
    // before the call (the lead record was never entered).
    bool WriteDirectory(const SLeadRecord* pLead = nullptr);
    // WriteDirectory, then a compaction when much of the file is free
    // (R12).
    bool CommitDirectory(const SLeadRecord* pLead = nullptr);
    // Whether so much of the file is free that it compacts itself (R12):
    // the share is smaller after a save.
    bool IsLoose(bool save) const;
    // Moves records from the top of the file into free regions below them
    // and commits that (R12).
    void Compact();
    // Copies `length` bytes of the file from `from` to `to` (regions that
    // do not overlap); false when it could not (the error is posted).
    bool CopyBytes(std::int64_t from, std::int64_t to, std::int64_t length);
    // Space for n bytes that the committed directory does not name: first
    // fit, else past the used end (shifting an open write segment there). 0
    // on failure.
    std::int32_t Allocate(std::int64_t n);
    // Copies the open write segment up, to a place that does not overlap its
    // old one, so that at least n bytes become free in front of it.
    bool ShiftWriteSegment(int entryIndex, std::int64_t n);
    // The end of everything the file uses: the state in memory, the
    // committed directory and the regions still to be freed.
    std::int64_t UsedEnd() const;
    // The end of what the directory in memory names (its own record aside),
    // and of a large record's room while its part writes.
    std::int64_t StateEnd() const;
    // The bytes of a commit's directory (`directory` bytes with its label)
    // and lead record (`lead` bytes, 0 for none) that no free region of
    // `free` takes as WriteDirectory places them.
    static std::int64_t Unplaced(CFreeList free, std::int64_t lead, std::int64_t directory);
    bool IsSegmentCode(WORD code) const;
    // After a change: commits unless a group is open.
    bool EndChange();
    // Re-reads the directory when the file was committed by someone else;
    // open segments follow their records, and those whose record is gone
    // fail. False when the file was committed anew but its state could not
    // be read (this file then keeps the old one).
    bool RefreshIfChanged();
    // The committed header and the commit counter of the directory it names
    // (-1 when unreadable); false when the header cannot be read.
    bool ReadCommittedState(CFileHeader& header, int& counter);
    // Whether that is the state this file last read or committed.
    bool IsCommittedState(const CFileHeader& header, int counter) const;
    static bool SameState(const CFileHeader& a, int counterA, const CFileHeader& b, int counterB);
    // Whether the file on the disk is still in that committed state (R7).
    bool IsStillCommitted(const CFileHeader& header, int counter);
    // Whether this file holds the write hold, so that no commit of another
    // program can meet its reads.
    bool ReadsAlone() const;
    // Waits a moment before a later try of a read another commit disturbed.
    static void PauseBeforeTry(int attempt);
    // Whether the file on the disk was committed since (or cannot tell).
    bool CommittedAnew();
    // The commit counter in the directory label at `offset`; -1 if unreadable.
    int ReadCommitCounter(std::int32_t offset);

    // Writes a record serialized in memory (label room first) at a new
    // place; false when it could not (the error is posted).
    bool PlaceRecord(WORD code, int index, CRecordWriteBuffer& buffer);
    // A record announced large, written straight from the part's memory.
    WORD WriteLargeRecord(CFileZVI& part, DWORD expected);
    // The entry of `code` to write over, -1 for a new one, or (error posted)
    // a negative value below -1 when the directory has no room for it.
    int FindEntryForWrite(WORD code);
    // Enters a written record into the directory (entry `index`, or a new
    // one when negative); its old place is freed at the next commit (R3).
    void EnterRecord(WORD code, int index, std::int32_t offset, std::int32_t size);
    // Returns a place taken since the last commit that stays unused.
    void GiveBack(std::int32_t offset, std::int64_t length);
    void DropLabelsIn(std::int64_t offset, std::int64_t count);
    // Cuts the file at the end of what it uses (R11), when this file holds
    // the write hold.
    void CutFreeEnd();
    // Cuts the file at `end` when it is longer.
    void CutAt(std::int64_t end);
    // Writes the "FREE  " labels of the regions freed by earlier commits
    // that are still wholly free (R3).
    void WriteFreeLabels();
    // Raw positioned transfers; false on failure (errno kept for the caller).
    // A write drops the label still to be written into the bytes it covers.
    bool WriteAt(std::int64_t offset, const void* data, std::size_t count);
    // Two pieces, the second right behind the first, with one call.
    bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                  std::size_t secondCount);
    std::size_t ReadAt(std::int64_t offset, void* data, std::size_t count, bool& bFailed);
    bool SyncFile();
    bool WriteHeader();
    // The runtime error number of the failed operation (EIO when the
    // runtime did not say).
    static int CurrentErrno();
    void PostSizeMismatch(WORD code, std::size_t written, DWORD expected);

    // Segments.
    void LinkSegment(CSeqFileSegment& segment);
    void RefreshSegments(WORD code);
    CSeqFileSegment* FindWriteSegment() const;
    std::unique_ptr<CWriteSegment> StartSegment(WORD code, CBaseZVI* pOwner);
    // 0 when a new write segment may begin; else the error that refuses it
    // (a read-only or unopened file, a writer already open).
    int NewSegmentRefusal() const;
    // A write segment that failed with the error before it began.
    static std::unique_ptr<CWriteSegment> FailedSegment(CBaseZVI* pOwner, WORD code, int error);
    void SegmentWrite(CWriteSegment& segment, const void* data, WORD n);
    // A write segment closes: its data are committed (R5).
    void SegmentClosing(CSeqFileSegment& segment);
    // Reads up to n bytes of the segment's data, checked against commits by
    // other programs; `pCount` (allowing a partial read) receives how many.
    // What the segment read ahead comes first. `bReadAhead`: a reader
    // without the write hold fetches a small rest through the segment's
    // block read ahead; else every byte goes from the file straight to
    // `data`.
    void SegmentRead(CReadSegment& segment, void* data, std::size_t n, std::size_t* pCount, bool bReadAhead);
    // Reads n bytes (fewer at the end of the data) from the segment's
    // position into data, checked against commits of other programs; false
    // when the segment failed.
    bool SegmentFetch(CReadSegment& segment, char* data, std::size_t n, std::size_t& got);
    WORD FirstFreeSegmentCode(WORD from) const;

    WORD m_bReadOnly = 0;
    WORD m_wOpenCount = 0;
    CFileSpec m_FileSpec;
    SEventSourceKey m_FileKey;
    std::unique_ptr<CSubsetFileIO> m_pIO;
    WORD m_bValid = 0;
    int m_nLastError = 0;
    CFileHeader m_Header;
    std::unique_ptr<CFAttrSubset> m_pAttributes;
    std::unique_ptr<CDirectory> m_pDirectory;
    LONG m_nAccessType;
    CSeqFileSegment* m_pSegments = nullptr;   // head of the open segments
    std::vector<SPendingFree> m_Pending;
    std::vector<SPendingFree> m_Unlabelled;   // free since a commit, label not yet written (R3)
    bool m_bDirty = false;          // bytes written that no commit names yet
    int m_nGroupDepth = 0;
    bool m_bSaving = false;         // the commit at the end of a commit group
    unsigned m_nCommits = 0;
    bool m_bWriteHold = false;
    bool m_bSalvaged = false;
    WORD m_wCommitCounter = 0;      // of the committed directory's label
    std::int64_t m_nLastCommitTime = 0;   // steady clock, milliseconds
    std::int64_t m_nReservedEnd = 0;      // end of a large record's room while its part writes
    // The end of what this object wrote since it opened the file or last cut
    // it: a commit asks for the file's length only when it may cut (R11).
    std::int64_t m_nWrittenEnd = 0;
    CRecordBlock m_ReadBlock;       // kept between records (see CRecordBlock)
    CRecordBlock m_DirectoryBlock;  // the directory record encoded at each commit
    CRecordBlock m_WriteBlock;
};

// Reads the attributes of a container file from an already open input
// stream, without a CSubsetFile or hub (for the file chooser).
class CSubsetFileAttributeReader {
public:
    explicit CSubsetFileAttributeReader(std::istream& is);

    bool IsValid() const { return m_bValid; }
    const CFileHeader& GetHeader() const { return m_Header; }
    const CFAttrGroup& GetGroup() const { return m_Attributes.GetGroup(); }
    const CStr& GetText(short number) const { return GetGroup().GetText(number); }

private:
    bool m_bValid = false;
    CFileHeader m_Header;
    CFAttrSubsetData m_Attributes;
};
