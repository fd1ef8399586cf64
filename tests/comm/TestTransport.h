#pragma once
// A transport that records what happens to its messages, for the link tests.
#include <functional>
#include <string>
#include <vector>

#include "comm/CommTransport.h"

class CRecordingTransport : public CCommTransport {
public:
    struct SMessage {
        BYTE id;
        std::vector<BYTE> bytes;
        bool bHadBuffer;
    };
    struct SPiece {
        BYTE id;
        DWORD nLength;
    };

    CRecordingTransport(CCommDataLink* pLink, int nChannel) : CCommTransport(pLink, nChannel) {}

    // Give receive buffers (the default) or let the bytes come piece by
    // piece.
    bool bGiveBuffers = true;
    // Refuse messages above this size.
    DWORD nAcceptLimit = 0xFFFFFFFF;

    std::vector<SMessage> received;
    std::vector<SPiece> pieces;
    std::vector<BYTE> pieceBytes;
    std::vector<std::pair<BYTE, const BYTE*>> sent;
    std::vector<std::pair<BYTE, const BYTE*>> discarded;
    std::vector<std::pair<BYTE, DWORD>> receiveDiscarded;
    int nLinkResets = 0;

    void OnLinkReset() override
    {
        ++nLinkResets;
        CCommTransport::OnLinkReset();
    }
    // Called in OnMessageSent, after the record.
    std::function<void()> onSent;

    void OnMessageSent(BYTE id, const BYTE* pData, DWORD) override
    {
        sent.emplace_back(id, pData);
        if (onSent)
            onSent();
    }
    void OnMessageDiscarded(BYTE id, const BYTE* pData, DWORD) override { discarded.emplace_back(id, pData); }
    bool AcceptMessageSize(BYTE, DWORD nSize) override { return nSize <= nAcceptLimit; }
    // A buffer given out becomes the received message's bytes as it is
    // (no copy); without buffers, room for the pieces is made at once.
    BYTE* AllocReceiveBuffer(BYTE, DWORD nSize) override
    {
        if (!bGiveBuffers) {
            pieceBytes.reserve(pieceBytes.size() + nSize);
            return nullptr;
        }
        m_Buffers.emplace_back(nSize);
        return m_Buffers.back().data();
    }
    void OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize) override
    {
        SMessage message{id, {}, pBuffer != nullptr};
        if (pBuffer != nullptr) {
            auto it = m_Buffers.end();
            while (it != m_Buffers.begin() && (it - 1)->data() != pBuffer)
                --it;
            if (it != m_Buffers.begin() && (it - 1)->size() == nSize) {
                message.bytes = std::move(*(it - 1));
                m_Buffers.erase(it - 1);
            } else {
                message.bytes.assign(pBuffer, pBuffer + nSize);
            }
        } else {
            message.bytes.swap(pieceBytes);
        }
        pieceBytes.clear();
        received.push_back(std::move(message));
    }
    void OnReceiveDiscarded(BYTE id, BYTE*, DWORD nSize) override { receiveDiscarded.emplace_back(id, nSize); }
    void OnReceivePiece(BYTE id, const BYTE* pData, DWORD nLength) override
    {
        pieces.push_back({id, nLength});
        pieceBytes.insert(pieceBytes.end(), pData, pData + nLength);
    }

private:
    std::vector<std::vector<BYTE>> m_Buffers;
};
