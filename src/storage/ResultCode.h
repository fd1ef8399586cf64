#pragma once
// ResultCode: a 32-bit result word. The low 16 bits carry the result: the
// kind in bits 0 to 3 and a 12-bit code in bits 4 to 15. The setters leave
// the high 16 bits as they are.
//
// Kinds read as a signed 4-bit number; 5 (success) and 4 count as OK. The
// segments of a container file keep their status in one: kind 5 and code 0
// while healthy, kind 1 with the segment error code after a failure.
#include "platform/Types.h"

class ResultCode {
public:
    enum : int { KIND_ERROR = 1, KIND_OK_WITH_NOTE = 4, KIND_SUCCESS = 5 };

    ResultCode() = default;
    explicit ResultCode(DWORD value) : m_dwValue(value) {}

    // Stores the kind (low 4 bits used) and the code (low 12 bits used).
    void Set(int kind, int code)
    {
        m_dwValue = (m_dwValue & 0xFFFF0000u) | ((static_cast<DWORD>(code) & 0xFFFu) << 4) |
                    (static_cast<DWORD>(kind) & 0xFu);
    }
    // Kind 5, code 0.
    void SetSuccess() { Set(KIND_SUCCESS, 0); }

    // Bits 0 to 3 as a signed 4-bit number (-8 .. 7).
    int GetKind() const
    {
        const int raw = static_cast<int>(m_dwValue & 0xFu);
        return raw >= 8 ? raw - 16 : raw;
    }
    // Bits 4 to 15 (0 .. 4095).
    int GetCode() const { return static_cast<int>((m_dwValue >> 4) & 0xFFFu); }
    bool IsOK() const
    {
        const int kind = GetKind();
        return kind == KIND_SUCCESS || kind == KIND_OK_WITH_NOTE;
    }

    DWORD GetValue() const { return m_dwValue; }
    void SetValue(DWORD value) { m_dwValue = value; }

    bool operator==(const ResultCode& other) const { return m_dwValue == other.m_dwValue; }
    bool operator!=(const ResultCode& other) const { return m_dwValue != other.m_dwValue; }

private:
    DWORD m_dwValue = 0;
};
