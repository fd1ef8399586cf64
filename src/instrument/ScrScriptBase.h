#pragma once
// The compiled instrument script: the one binary buffer in which a sequence
// of operations travels to the analyzer (script message 3).
//
// The buffer is a plain sequence of little-endian records, no header and no
// terminator:
//
//   offset  width    field
//   0       int32    opcode
//   4       int32    payload length in bytes (a multiple of 8)
//   8       ...      payload
//
// Generic records (opcodes 0x7FF0 to 0x7FFD) have an 8-byte head
// [int16 A][int16 B][int32 0], optionally followed by a 16-bit array or a
// data block padded to a multiple of 8; records without payload have length
// 0. Record 0x7FFA's head is [int32 interval ms][int16 set][int16 n] instead.
//
// Capacity rule: a record is written only when the length after it stays
// strictly below the capacity (a record that would fill the buffer exactly
// is refused too). A refused record sets the overflow flag and writes
// nothing; later, smaller records that fit are still written, so the flag,
// not the length, says whether the script is complete. The buffer never
// grows. Pad bytes are written as zero.
#include <cstdint>
#include <memory>

#include "platform/Types.h"

class CScrScriptBase {
public:
    // Opcodes of the generic records.
    enum : std::int32_t {
        kScriptStart = 0x7FF0,
        kStepNumber16 = 0x7FF1,
        kRepeatStart = 0x7FF2,
        kRepeatEnd = 0x7FF3,
        kAnalysisMark = 0x7FF4,
        kConditionalRepeat = 0x7FF5,
        kDataRecord = 0x7FF6,
        kDoIfEnd = 0x7FF7,
        kRecordSetCount = 0x7FF8,
        kRecordSetSize = 0x7FF9,
        kRecordStart = 0x7FFA,
        kRecordStop = 0x7FFB,
        kStoreRecording = 0x7FFC,
        kStepNumber = 0x7FFD,
    };
    static constexpr DWORD kRecordHead = 8;
    // Capacities the callers use.
    static constexpr DWORD kAnalysisStartCapacity = 1024;
    static constexpr DWORD kOperationCapacity = 2048;
    static constexpr DWORD kStepScriptCapacity = 1024000;

    explicit CScrScriptBase(DWORD nCapacity);
    virtual ~CScrScriptBase();
    CScrScriptBase(const CScrScriptBase&) = delete;
    CScrScriptBase& operator=(const CScrScriptBase&) = delete;

    DWORD GetLength() const { return m_nLength; }
    DWORD GetCapacity() const { return m_nCapacity; }
    // The bytes written so far (null after Detach).
    const BYTE* GetBuffer() const { return m_pBuffer.get(); }
    // Hands the buffer to the caller; afterwards the builder owns nothing
    // and its length is 0.
    std::unique_ptr<BYTE[]> Detach();

    bool IsOverflowed() const { return m_bOverflow != 0; }
    bool IsRecordSetLimitExceeded() const { return m_bRecordSetLimit != 0; }
    void SetRecordSetLimitExceeded() { m_bRecordSetLimit = 1; }

    void AddScriptStart();
    void AddStepNumber16(WORD nStep);
    void AddRepeatStart(WORD nCount);
    void AddRepeatEnd();
    void AddAnalysisMark();
    // nBlock bytes of condition (16 for the degas unit's repeat).
    void AddConditionalRepeat(WORD nLimit, WORD nVariant, const BYTE* pBlock, WORD nBlock);
    void AddDataRecord(const BYTE* pData, WORD nData);
    // The analyzer's do-if: an 8-byte condition block as a data record.
    void AddDoIfStart(const BYTE* pCondition8) { AddDataRecord(pCondition8, 8); }
    void AddDoIfEnd();
    void AddRecordSetCount(WORD nSets);
    void AddRecordSetSize(WORD nSet, WORD nChannels);
    void AddRecordStart(std::int32_t nIntervalMs, WORD nSet, const std::int16_t* pChannels, WORD nChannels);
    void AddRecordStop();
    void AddStoreRecording(WORD nSet, const std::int16_t* pChannels, WORD nChannels);
    void AddStepNumber(WORD nStep);

protected:
    // Reserves a record of the opcode with a zeroed payload of nPayload bytes
    // (a multiple of 8) and returns the payload, or null (overflow flag set)
    // when the record does not fit.
    BYTE* BeginRecord(std::int32_t nOpcode, DWORD nPayload);
    // A generic record: the 8-byte head and an optional variable part.
    void AddGeneric(std::int32_t nOpcode, std::int16_t a, std::int16_t b, const BYTE* pExtra = nullptr,
                    DWORD nExtra = 0);

private:
    std::unique_ptr<BYTE[]> m_pBuffer;
    DWORD m_nCapacity;
    DWORD m_nLength = 0;
    BYTE m_bRecordSetLimit = 0;
    BYTE m_bOverflow = 0;
};

// Rounds a field size up to its slot of a multiple of 8 bytes.
constexpr DWORD ScrSlot(DWORD nSize) { return (nSize + 7) / 8 * 8; }
