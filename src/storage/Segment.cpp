/*
 * Passes bytes between a segment's user and its file, and ends the tie between the two. Transfers
 * first check the status and the file pointer, then leave the work to CSubsetFile and return the
 * status as it stands afterwards. Close, Fail and the destructor all run Detach, after which
 * transfers return without reaching a file.
 */
#include "storage/Segment.h"

#include "storage/SubsetFile.h"

CSeqFileSegment::CSeqFileSegment(CSubsetFile* pFile, CBaseZVI* pOwner, WORD code, bool bWriting)
    : m_pOwner(pOwner), m_pFile(pFile), m_wCode(code), m_bWriting(bWriting ? 1 : 0)
{
    m_Status.SetSuccess();
}

CSeqFileSegment::~CSeqFileSegment()
{
    Detach();
}

void CSeqFileSegment::Detach()
{
    // A write segment's data become part of the file when it closes.
    if (m_pFile != nullptr && m_bWriting != 0 && m_ppPrev != nullptr)
        m_pFile->SegmentClosing(*this);
    // A null m_ppPrev means not linked, so a repeated Detach changes nothing.
    if (m_ppPrev != nullptr) {
        *m_ppPrev = m_pNext;
        if (m_pNext != nullptr)
            m_pNext->m_ppPrev = m_ppPrev;
    }
    m_ppPrev = nullptr;
    m_pNext = nullptr;
    m_pFile = nullptr;
    if (m_Status.IsOK())
        m_Status.Set(ResultCode::KIND_ERROR, SEG_CLOSED);
}

void CSeqFileSegment::Close()
{
    Detach();
}

void CSeqFileSegment::Fail(int code)
{
    // Must precede Detach, which would otherwise turn a still healthy status into SEG_CLOSED and
    // lose the code.
    m_Status.Set(ResultCode::KIND_ERROR, code);
    Detach();
}

ResultCode CReadSegment::Read(void* pBuffer, WORD n, WORD* pCount)
{
    if (pCount != nullptr)
        *pCount = 0;
    if (!IsOK() || GetFile() == nullptr)
        return GetStatus();
    std::size_t got = 0;
    GetFile()->SegmentRead(*this, pBuffer, n, pCount != nullptr ? &got : nullptr, true);
    if (pCount != nullptr)
        *pCount = static_cast<WORD>(got);
    return GetStatus();
}

ResultCode CReadSegment::ReadBlock(void* pBuffer, std::size_t n, std::size_t* pCount)
{
    *pCount = 0;
    if (!IsOK() || GetFile() == nullptr)
        return GetStatus();
    GetFile()->SegmentRead(*this, pBuffer, n, pCount, false);
    return GetStatus();
}

ResultCode CWriteSegment::Write(const void* pBuffer, WORD n)
{
    if (!IsOK() || GetFile() == nullptr || !IsWriting()) {
        // An earlier failure code is kept; only a healthy segment gets SEG_STREAM.
        if (IsOK())
            Fail(SEG_STREAM);
        return GetStatus();
    }
    GetFile()->SegmentWrite(*this, pBuffer, n);
    return GetStatus();
}
