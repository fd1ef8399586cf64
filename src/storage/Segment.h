#pragma once
// Segments: records of a container file whose length is not known when
// writing starts (codes 2000 to 3409). The owner streams bytes into a write
// segment, which the file keeps at its end so that it can grow; a read
// segment reads them back. Each file keeps its open segments in one list.
// A write segment's data become part of the file with the next commit: when
// it closes, when a record is written meanwhile, and at its first write a
// second after the last commit (see SubsetFile.h, R5); a crash loses at most
// what was written since.
//
// A segment's entry in the directory has the label's offset and the size of
// label plus data; the label's own size field stays 0. Data start is entry
// offset + 18, data length entry size - 18.
//
// Status (a ResultCode): kind 5 and code 0 while healthy; kind 1 and one of
// these codes after a failure:
//   0  closed (detached from its file)
//   1  the owner no longer holds the file
//   2  another segment of the file is open for writing
//   3  no file, or no segment of that code
//   4  fewer bytes than asked could be read, and no partial read accepted
//   5  stream failure, a write on a segment not open for writing, or a write
//      that moved fewer bytes than asked
//   6  no free segment code left, or the code asked for is not the next one
//   8  the data passed 40,100,000 bytes
//   9  the file is read-only or could not be created
// A failed segment stays failed and detached. Errors are returned, never
// posted. The caller owns a segment and destroys it when done.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Types.h"
#include "storage/ResultCode.h"
#include "storage/SubsetFileBuffer.h"

class CBaseZVI;
class CSubsetFile;

class CSeqFileSegment {
public:
    enum : int {
        SEG_CLOSED = 0,
        SEG_NOT_HELD = 1,
        SEG_WRITER_OPEN = 2,
        SEG_NO_RECORD = 3,
        SEG_SHORT_READ = 4,
        SEG_STREAM = 5,
        SEG_NO_CODE = 6,
        SEG_TOO_LONG = 8,
        SEG_READ_ONLY = 9,
    };
    static constexpr std::int64_t kMaxDataLength = 40100000;

    CSeqFileSegment(const CSeqFileSegment&) = delete;
    CSeqFileSegment& operator=(const CSeqFileSegment&) = delete;
    // Detaches the segment from its file.
    virtual ~CSeqFileSegment();

    // Unlinks the segment from its file; status {1, 0} unless it had failed.
    void Close();

    ResultCode GetStatus() const { return m_Status; }
    bool IsOK() const { return m_Status.IsOK(); }
    int GetErrorCode() const { return m_Status.IsOK() ? -1 : m_Status.GetCode(); }
    WORD GetCode() const { return m_wCode; }
    bool IsWriting() const { return m_bWriting != 0; }
    bool IsAttached() const { return m_pFile != nullptr; }
    CSubsetFile* GetFile() const { return m_pFile; }
    CBaseZVI* GetOwner() const { return m_pOwner; }
    std::int64_t GetDataStart() const { return m_nStart; }
    std::int64_t GetDataLength() const { return m_nLength; }
    std::int64_t GetPosition() const { return m_nPosition; }
    // Bytes moved by the last Read or Write.
    DWORD GetLastTransfer() const { return m_nLastTransfer; }

protected:
    CSeqFileSegment(CSubsetFile* pFile, CBaseZVI* pOwner, WORD code, bool bWriting);
    // Status {1, code} and detached.
    void Fail(int code);

private:
    friend class CSubsetFile;
    void Detach();

    CSeqFileSegment** m_ppPrev = nullptr;   // the pointer that points here
    CSeqFileSegment* m_pNext = nullptr;
    CBaseZVI* m_pOwner;
    CSubsetFile* m_pFile;
    std::int64_t m_nStart = 0;
    std::int64_t m_nLength = 0;
    std::int64_t m_nPosition = 0;
    DWORD m_nLastTransfer = 0;
    ResultCode m_Status;
    WORD m_wCode;
    WORD m_bWriting;
};

class CReadSegment : public CSeqFileSegment {
public:
    // Reads at most n bytes from the current position, never past the data.
    // `pCount`, when given, receives the bytes read and allows a partial
    // read. Returns the status.
    ResultCode Read(void* pBuffer, WORD n, WORD* pCount = nullptr);
    // Bytes left between the position and the end of the data.
    std::int64_t GetRemaining() const { return GetDataLength() - GetPosition(); }

private:
    friend class CSubsetFile;
    friend class CSeqSegmentStreambuff;
    CReadSegment(CSubsetFile* pFile, CBaseZVI* pOwner, WORD code) : CSeqFileSegment(pFile, pOwner, code, false) {}
    // Read with a partial read allowed, of any size: a stream buffer fills
    // itself, or the caller's memory, with one call. What the segment read
    // ahead comes first; the rest is read from the file straight into
    // `pBuffer`, never through the block read ahead (a stream buffer is a
    // block read ahead of its own, and one check against other programs'
    // commits serves each fill).
    ResultCode ReadBlock(void* pBuffer, std::size_t n, std::size_t* pCount);
    // Bytes read ahead of the position by a reader without the write hold
    // (one check against other programs' commits serves a whole block): the
    // block's bytes [m_nAheadUsed, m_nAheadSize) are the data from the
    // position on. A segment never changes the bytes it has, so they stay
    // valid when another program commits. The block is not zero-filled and
    // is kept for the segment's next fetch.
    CRecordBlock m_Ahead;
    std::size_t m_nAheadSize = 0;
    std::size_t m_nAheadUsed = 0;
};

class CWriteSegment : public CSeqFileSegment {
public:
    // Writes n bytes at the end of the data and returns the status.
    ResultCode Write(const void* pBuffer, WORD n);

private:
    friend class CSubsetFile;
    CWriteSegment(CSubsetFile* pFile, CBaseZVI* pOwner, WORD code) : CSeqFileSegment(pFile, pOwner, code, true) {}
};
