#pragma once
// The receive buffer of one channel: made for an accepted message, handed to
// its dispatch and freed after it, even when a receiver sends the next
// request (whose reply takes a new buffer).
#include <algorithm>
#include <memory>

#include "platform/Types.h"

class CReceiveBuffer {
public:
    BYTE* Alloc(DWORD nSize)
    {
        m_pBuffer.reset(new BYTE[std::max<DWORD>(nSize, 1)]);
        return m_pBuffer.get();
    }
    void Discarded(const BYTE* pBuffer)
    {
        if (pBuffer == m_pBuffer.get())
            m_pBuffer.reset();
    }
    // The bytes of a received message: its buffer, moved into `held` for the
    // dispatch, or an empty block for a message of 0 bytes (which comes
    // without a buffer). Null for a message that should have had a buffer.
    const BYTE* Take(BYTE* pBuffer, DWORD nSize, std::unique_ptr<BYTE[]>& held)
    {
        if (pBuffer != nullptr && pBuffer == m_pBuffer.get())
            held = std::move(m_pBuffer);
        static const BYTE kEmpty[1] = {0};
        if (pBuffer == nullptr && nSize != 0)
            return nullptr;
        return pBuffer != nullptr ? pBuffer : kEmpty;
    }

private:
    std::unique_ptr<BYTE[]> m_pBuffer;
};
