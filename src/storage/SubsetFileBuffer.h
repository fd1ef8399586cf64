#pragma once
// Stream buffers over one block of memory, through which a container file's
// records are serialized and parsed without further copies.
//
// CRecordWriteBuffer: a part's Write lands in one growing block behind room
// kept for the record's label; the label is filled in place and the whole
// record leaves the block with one positioned write. The block starts at the
// size the part announces (GetSize), so a part that keeps its size right is
// serialized without a single reallocation; one that writes more still gets
// every byte (the block doubles), and its true size is what the file uses.
//
// CRecordReadBuffer: an input stream buffer over bytes that were read from
// the file straight into a block; the part parses from them in place. It
// seeks within the block as a string stream does (positions count from the
// block's start), and answers in_avail() with the bytes left, so readers can
// size their containers from what is actually there.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <streambuf>

#include "storage/SubsetFileIO.h"

// A block of memory without zero-fill that records are serialized into or
// read into. A container file keeps one for writing and one for reading, so
// that a large record does not cost fresh pages every time.
class CRecordBlock {
public:
    CRecordBlock() = default;
    explicit CRecordBlock(std::size_t size) { Reserve(size); }
    CRecordBlock(const CRecordBlock&) = delete;
    CRecordBlock& operator=(const CRecordBlock&) = delete;

    // Room for `size` bytes, the first `keep` kept; false when the memory
    // cannot be had (the block is then as it was).
    bool Reserve(std::size_t size, std::size_t keep = 0);
    // Gives the memory back when the block is larger than `limit`.
    void Trim(std::size_t limit);
    char* Data() { return m_pBytes.get(); }
    std::size_t Capacity() const { return m_nCapacity; }

private:
    std::unique_ptr<char[]> m_pBytes;
    std::size_t m_nCapacity = 0;
    bool m_bInUse = false;
    friend class CRecordBlockUse;
};

// Marks a kept block as in use for one record; a nested record of the same
// file (a part that reads or writes another part meanwhile) then takes a
// block of its own. A kept block larger than 64 MiB goes back afterwards.
class CRecordBlockUse {
public:
    explicit CRecordBlockUse(CRecordBlock& kept) : m_pBlock(kept.m_bInUse ? &m_Own : &kept), m_pKept(&kept)
    {
        if (m_pBlock == m_pKept)
            m_pKept->m_bInUse = true;
    }
    CRecordBlockUse(const CRecordBlockUse&) = delete;
    CRecordBlockUse& operator=(const CRecordBlockUse&) = delete;
    ~CRecordBlockUse();
    CRecordBlock& Get() { return *m_pBlock; }

private:
    CRecordBlock m_Own;
    CRecordBlock* m_pBlock;
    CRecordBlock* m_pKept;
};

class CRecordWriteBuffer : public std::streambuf {
public:
    // Keeps `prefix` bytes in front and room for `expected` bytes after them,
    // in `block` (which must outlive the buffer) or in a block of its own.
    CRecordWriteBuffer(std::size_t prefix, std::size_t expected, CRecordBlock* block = nullptr);
    CRecordWriteBuffer(const CRecordWriteBuffer&) = delete;
    CRecordWriteBuffer& operator=(const CRecordWriteBuffer&) = delete;

    // The whole block: prefix and the bytes written after it.
    char* Data() { return pbase() - m_nPrefix; }
    std::size_t Size() const { return m_nPrefix + static_cast<std::size_t>(pptr() - pbase()); }
    // The bytes written after the prefix.
    std::size_t Written() const { return Size() - m_nPrefix; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;

private:
    // Room for `more` bytes past the put position; false when it cannot be
    // had (the stream then fails).
    bool Reserve(std::size_t more);
    // Moves the put position n bytes on.
    void Advance(std::size_t n);

    std::unique_ptr<CRecordBlock> m_pOwn;
    CRecordBlock* m_pBlock;
    std::size_t m_nPrefix;
};

// CRecordDirectWriteBuffer: a large record written straight into its place
// in the file. The label and the first bytes collect in a 64 KiB block; a
// piece of at least that size leaves from the part's own memory, together
// with what the block holds, in one gathered write. The place has room for
// the size the part announced; a part that writes more is caught before a
// byte passes that room: what is already in the file is read back into a
// record block (Spilled()), which takes the rest, and the caller places the
// record anew as it places any record serialized in memory.
class CRecordDirectWriteBuffer : public std::streambuf {
public:
    // The record's place is `offset` (the label's `prefix` bytes first) with
    // room for `room` bytes after the label; `staging` (outliving the buffer)
    // holds what is not yet written.
    CRecordDirectWriteBuffer(CSubsetFileIO& io, std::int64_t offset, std::size_t prefix, std::size_t room,
                             CRecordBlock& staging);
    CRecordDirectWriteBuffer(const CRecordDirectWriteBuffer&) = delete;
    CRecordDirectWriteBuffer& operator=(const CRecordDirectWriteBuffer&) = delete;

    // Writes what the block still holds; false on failure (errno says why).
    bool Finish();
    // The bytes written after the label.
    std::size_t Written() const;
    // Whether a file operation failed (errno was kept in Error()).
    bool Failed() const { return m_nError != 0; }
    int Error() const { return m_nError; }
    // The whole record in memory (label room first) once the part wrote
    // more than the room; null before.
    CRecordWriteBuffer* Spilled() { return m_pSpill.get(); }
    // The label's bytes in the block: the caller fills them in before the
    // part writes, since they leave with the first bytes.
    char* Label() { return m_Staging.Data(); }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;

private:
    // Writes the block's bytes (and `more` after them) to the file.
    bool Drain(const char* more, std::size_t count);
    // Moves the record into memory; false when that failed.
    bool Spill();
    std::size_t Staged() const { return static_cast<std::size_t>(pptr() - m_Staging.Data()); }

    CSubsetFileIO& m_IO;
    std::int64_t m_nOffset;
    std::size_t m_nPrefix;
    std::size_t m_nRoom;
    CRecordBlock& m_Staging;
    std::size_t m_nInFile = 0;   // bytes of the record (label included) already in the file
    int m_nError = 0;
    std::unique_ptr<CRecordWriteBuffer> m_pSpill;
};

// CRecordDirectReadBuffer: a large record parsed straight from the file. A
// part's large reads land in its own memory with one positioned read; small
// ones are served from a 64 KiB block kept out of sight, so that in_avail()
// always answers the bytes left in the record (readers size their
// containers by it and then read them whole). Positions and seeks behave as
// in CRecordReadBuffer (the record's first byte is position 0).
class CRecordDirectReadBuffer : public std::streambuf {
public:
    // The record's `size` bytes at `offset`; `staging` outlives the buffer.
    CRecordDirectReadBuffer(CSubsetFileIO& io, std::int64_t offset, std::size_t size, CRecordBlock& staging);
    CRecordDirectReadBuffer(const CRecordDirectReadBuffer&) = delete;
    CRecordDirectReadBuffer& operator=(const CRecordDirectReadBuffer&) = delete;

    // The error of a read that failed or came up short (EIO then); 0 if none.
    int Error() const { return m_nError; }

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* s, std::streamsize n) override;
    std::streamsize showmanyc() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    // Takes the one byte underflow showed into the position.
    void Settle();
    // Fills the block from the position on; false at the end or on failure.
    bool Stage();

    CSubsetFileIO& m_IO;
    std::int64_t m_nOffset;
    std::size_t m_nSize;
    CRecordBlock& m_Staging;
    std::size_t m_nPosition = 0;   // record position (with the get area empty)
    std::size_t m_nStagedAt = 0;   // record position of the block's first byte
    std::size_t m_nStaged = 0;     // bytes in the block
    int m_nError = 0;
};

class CRecordReadBuffer : public std::streambuf {
public:
    // Reads `size` bytes at `data` (which must outlive the buffer).
    CRecordReadBuffer(const char* data, std::size_t size);
    CRecordReadBuffer(const CRecordReadBuffer&) = delete;
    CRecordReadBuffer& operator=(const CRecordReadBuffer&) = delete;

protected:
    std::streamsize showmanyc() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};
