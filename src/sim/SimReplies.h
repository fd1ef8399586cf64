#pragma once
// The replies a simulator has queued on its transport: each one is a copy
// of its own, kept until the transport reports it sent or discarded (the
// transport does not copy, and the simulator's state moves on meanwhile).
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "comm/CommTransport.h"
#include "platform/Types.h"

class CSimReplies {
public:
    void Send(CCommTransport& transport, BYTE id, const BYTE* pData, DWORD nSize)
    {
        std::unique_ptr<BYTE[]> pCopy(new BYTE[std::max<DWORD>(nSize, 1)]());
        if (nSize != 0)
            std::memcpy(pCopy.get(), pData, nSize);
        const BYTE* p = pCopy.get();
        m_Replies.emplace(p, std::move(pCopy));
        transport.QueueMessage(id, p, nSize);
    }
    void Release(const BYTE* pData) { m_Replies.erase(pData); }

private:
    std::map<const BYTE*, std::unique_ptr<BYTE[]>> m_Replies;
};
