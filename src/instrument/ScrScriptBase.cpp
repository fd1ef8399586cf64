/*
 * Builds a script by appending opcode records to one fixed-size buffer. Each Add method reserves
 * its record through BeginRecord, directly or by way of AddGeneric, and then fills in the zeroed
 * payload it gets back. BeginRecord alone checks the capacity and advances the length, so records
 * lie in the order of the calls and a refused one leaves the buffer as it was.
 */
#include "instrument/ScrScriptBase.h"

#include <cstring>

#include "instrument/WireBytes.h"

using NWire::PutI16;
using NWire::PutI32;

// Capacity 0 still allocates one byte, but m_nCapacity stays 0, so every record is refused.
CScrScriptBase::CScrScriptBase(DWORD nCapacity)
    : m_pBuffer(new BYTE[nCapacity == 0 ? 1 : nCapacity]())
    , m_nCapacity(nCapacity)
{
}

CScrScriptBase::~CScrScriptBase() = default;

std::unique_ptr<BYTE[]> CScrScriptBase::Detach()
{
    // With the buffer moved out, a later Add call is refused and sets the overflow flag.
    m_nLength = 0;
    m_nCapacity = 0;
    return std::move(m_pBuffer);
}

BYTE* CScrScriptBase::BeginRecord(std::int32_t nOpcode, DWORD nPayload)
{
    // Summed in 64 bits so that a huge payload cannot wrap past the check. With capacity 1024, a
    // 16-byte record at length 1000 ends at 1016 and is written; at length 1008 it would end at
    // 1024 and is refused.
    const std::uint64_t nRecord = std::uint64_t{kRecordHead} + nPayload;
    if (!m_pBuffer || std::uint64_t{m_nLength} + nRecord >= m_nCapacity) {
        m_bOverflow = 1;
        return nullptr;
    }
    BYTE* p = m_pBuffer.get() + m_nLength;
    PutI32(p, nOpcode);
    PutI32(p + 4, static_cast<std::int32_t>(nPayload));
    std::memset(p + kRecordHead, 0, nPayload);
    m_nLength += static_cast<DWORD>(nRecord);
    return p + kRecordHead;
}

void CScrScriptBase::AddGeneric(std::int32_t nOpcode, std::int16_t a, std::int16_t b, const BYTE* pExtra,
                                DWORD nExtra)
{
    // With nExtra = 5 the payload is 8 + 8 bytes, the last 3 of them padding.
    BYTE* p = BeginRecord(nOpcode, 8 + ScrSlot(nExtra));
    if (p == nullptr)
        return;
    PutI16(p, a);
    PutI16(p + 2, b);
    if (nExtra != 0)
        std::memcpy(p + 8, pExtra, nExtra);
}

void CScrScriptBase::AddScriptStart() { BeginRecord(kScriptStart, 0); }
void CScrScriptBase::AddStepNumber16(WORD nStep) { AddGeneric(kStepNumber16, static_cast<std::int16_t>(nStep), 0); }
void CScrScriptBase::AddRepeatStart(WORD nCount) { AddGeneric(kRepeatStart, static_cast<std::int16_t>(nCount), 0); }
void CScrScriptBase::AddRepeatEnd() { BeginRecord(kRepeatEnd, 0); }
void CScrScriptBase::AddAnalysisMark() { BeginRecord(kAnalysisMark, 0); }
void CScrScriptBase::AddDoIfEnd() { BeginRecord(kDoIfEnd, 0); }
void CScrScriptBase::AddRecordStop() { BeginRecord(kRecordStop, 0); }

void CScrScriptBase::AddConditionalRepeat(WORD nLimit, WORD nVariant, const BYTE* pBlock, WORD nBlock)
{
    // A null block counts as length 0, so AddGeneric copies nothing from it.
    AddGeneric(kConditionalRepeat, static_cast<std::int16_t>(nLimit), static_cast<std::int16_t>(nVariant), pBlock,
               pBlock != nullptr ? nBlock : 0);
}

void CScrScriptBase::AddDataRecord(const BYTE* pData, WORD nData)
{
    AddGeneric(kDataRecord, 0, 0, pData, pData != nullptr ? nData : 0);
}

void CScrScriptBase::AddRecordSetCount(WORD nSets)
{
    AddGeneric(kRecordSetCount, static_cast<std::int16_t>(nSets), 0);
}

void CScrScriptBase::AddRecordSetSize(WORD nSet, WORD nChannels)
{
    AddGeneric(kRecordSetSize, static_cast<std::int16_t>(nSet), static_cast<std::int16_t>(nChannels));
}

void CScrScriptBase::AddRecordStart(std::int32_t nIntervalMs, WORD nSet, const std::int16_t* pChannels,
                                    WORD nChannels)
{
    // Keeps the stored count equal to the number of channels really written.
    if (pChannels == nullptr)
        nChannels = 0;
    // Three channels take 6 bytes, padded to 8, which makes a payload of 16.
    BYTE* p = BeginRecord(kRecordStart, 8 + ScrSlot(2u * nChannels));
    if (p == nullptr)
        return;
    PutI32(p, nIntervalMs);
    PutI16(p + 4, static_cast<std::int16_t>(nSet));
    PutI16(p + 6, static_cast<std::int16_t>(nChannels));
    for (WORD i = 0; i < nChannels; ++i)
        PutI16(p + 8 + 2 * i, pChannels[i]);
}

void CScrScriptBase::AddStoreRecording(WORD nSet, const std::int16_t* pChannels, WORD nChannels)
{
    if (pChannels == nullptr)
        nChannels = 0;
    BYTE* p = BeginRecord(kStoreRecording, 8 + ScrSlot(2u * nChannels));
    if (p == nullptr)
        return;
    // Set and count come first here and bytes 4 to 7 stay zero, unlike in AddRecordStart.
    PutI16(p, static_cast<std::int16_t>(nSet));
    PutI16(p + 2, static_cast<std::int16_t>(nChannels));
    for (WORD i = 0; i < nChannels; ++i)
        PutI16(p + 8 + 2 * i, pChannels[i]);
}

void CScrScriptBase::AddStepNumber(WORD nStep) { AddGeneric(kStepNumber, static_cast<std::int16_t>(nStep), 0); }
