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
// Writing rules that keep measured data safe:
//   - A record is serialized in memory first; its label, its place and the
//     directory always carry the size actually produced, so a part whose
//     GetSize is wrong can never write over its neighbours (the mismatch is
//     reported as error 1006).
//   - A record of unchanged size is rewritten in place. Otherwise it is
//     written at a new place first (first fit in the free list, else at the
//     used end), then the directory is written, and only the directory that
//     records the move also lists the old region as free. Regions given back
//     by DeleteRecord likewise become reusable once a directory without the
//     record is on the disk. A crash in between leaves the old record
//     reachable through the old directory.
//   - When the directory itself moves it is written at its new place first;
//     the header that points at it is rewritten afterwards.
//   - Everything read from a file (header, directory counts and places, free
//     list, label sizes, segment sizes) is checked against the file before it
//     is used; a damaged file gives an error, never a crash or a huge
//     allocation.
//   - A record that cannot be read is an error; only a record that the file
//     does not hold at all is taken from the default file of its kind.
//
// Error numbers (GetLastError): 2 no such file and it may not be created;
// below 1000 a runtime error number; 13 write on a read-only file; 1001 no
// stream or the code is not in the directory; 1002 the record's place cannot
// be reached; 1003 the label (or the directory) does not match the file;
// 1004 another holder refused to hand over its data; 1005 not a container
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
    ERR_READ_ONLY = 13,
    ERR_NOT_FOUND = 1001,
    ERR_SEEK = 1002,
    ERR_LABEL = 1003,
    ERR_REFUSED = 1004,
    ERR_NOT_CONTAINER = 1005,
    ERR_SIZE = 1006,
    ERR_COPY_SEGMENTS = 1009,
};

// Access types a file is opened with.
enum : LONG {
    ACCESS_READ = 1,        // an existing file, read-only
    ACCESS_READ_WRITE = 2,  // read-write; a missing file is prepared in memory
    ACCESS_READ_FORCED = 3, // read-only, chosen by the file manager
};

// Segment codes.
inline constexpr WORD kFirstSegmentCode = 2000;
inline constexpr WORD kLastSegmentCode = 3409;
// Room an open write segment makes for records at a time.
inline constexpr std::int32_t kSegmentShift = 65536;
inline constexpr std::size_t kShiftChunk = 16384;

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

// The length of a seekable stream, -1 when it cannot tell.
std::int64_t StreamLength(std::istream& is);

} // namespace NSubsetFile

class CSubsetFile : public CBaseZVI, public CSubsetFileErrorNotifyInterface {
public:
    // Opens the file, or prepares it in memory when it does not exist, its
    // folder exists and the access type is 2 (or the secured mode is on).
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
    // Writes the part's record under its code; the part's Write result, 0 on
    // failure.
    WORD WriteSubset(CFileZVI& part);
    // Writes the attributes record, flushes and tells the attribute cache.
    // Nothing without a stream or on a read-only file.
    void WriteAttributes();
    // Removes a record's entry; its space becomes reusable with the next
    // directory write, which also takes the removal to the disk.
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

    // ---- stream -------------------------------------------------------------
    // Flushes, clears the error state and rewinds; the good state (0 without
    // a stream).
    WORD Flush();
    // Flushes, closes and reopens the file for reading and writing; with the
    // secured mode on only flushes. The good state.
    WORD Reopen();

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

    // ---- state ----------------------------------------------------------------
    bool IsValid() const { return m_bValid != 0; }
    bool IsReadOnly() const { return m_bReadOnly != 0; }
    bool HasStream() const { return m_pStream != nullptr; }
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
    bool ReadDirectory();
    // Creates the file on disk (first write): header, then the directory.
    bool CreateOnDisk();
    // Writes the directory in place, or at a new place followed by the
    // header; the pending regions become free in the same write.
    bool WriteDirectory();
    // Space for n bytes: first fit, else before an open write segment
    // (shifting it), else the used end. 0 on failure.
    std::int32_t Allocate(std::int64_t n, bool& bShifted);
    std::int32_t ShiftWriteSegment(int entryIndex, std::int64_t n);
    std::int64_t UsedEnd() const;
    bool IsSegmentCode(WORD code) const;

    // Raw positioned transfers on the stream; false on failure (the stream
    // is cleared again, errno kept for the caller).
    bool WriteAt(std::int64_t offset, const void* data, std::size_t count);
    bool WriteAt(std::int64_t offset, const std::string& bytes) { return WriteAt(offset, bytes.data(), bytes.size()); }
    std::size_t ReadAt(std::int64_t offset, void* data, std::size_t count, bool& bFailed);
    bool FlushStream();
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
    void SegmentRead(CReadSegment& segment, void* data, WORD n, WORD* pCount);
    WORD FirstFreeSegmentCode(WORD from) const;

    WORD m_bReadOnly = 0;
    WORD m_wOpenCount = 0;
    CFileSpec m_FileSpec;
    SEventSourceKey m_FileKey;
    std::unique_ptr<std::fstream> m_pStream;
    WORD m_bValid = 0;
    int m_nLastError = 0;
    CFileHeader m_Header;
    std::unique_ptr<CFAttrSubset> m_pAttributes;
    std::unique_ptr<CDirectory> m_pDirectory;
    LONG m_nAccessType;
    CSeqFileSegment* m_pSegments = nullptr;   // head of the open segments
    std::vector<SPendingFree> m_Pending;
    bool m_bCreatedHere = false;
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
