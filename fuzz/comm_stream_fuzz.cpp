// Arbitrary bytes as the TCP stream from an analyzer, into the frame reader,
// the data link and message transports on three channels; the link's
// timers are run as the input says. Nothing may crash, read out of bounds
// or leak, and whatever the far end sends the link goes on working.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "comm/CommDataLink.h"
#include "comm/CommTransport.h"
#include "comm/TcpFrameReader.h"

namespace {

// A physical layer over the fuzzer's bytes: sending is done at once.
class CStreamPhysical : public CCommPhysical {
public:
    bool bReliable = true;
    bool IsReliable() const override { return bReliable; }
    bool IsCompressionOff() const override { return bReliable; }
    void SendFrame(const BYTE*, std::size_t nLink, const BYTE*, std::size_t nUpper, const BYTE*,
                   std::size_t nData) override
    {
        nSentBytes += nLink + nUpper + nData;
        bPending = true;
    }
    void AbortSend() override { bPending = false; }
    // The frame given last has gone.
    void Finish()
    {
        if (bPending) {
            bPending = false;
            NotifyFrameSent();
        }
    }
    bool bPending = false;
    std::size_t nSentBytes = 0;
};

class CFuzzTransport : public CCommTransport {
public:
    CFuzzTransport(CCommDataLink* pLink, int nChannel, bool bBuffers)
        : CCommTransport(pLink, nChannel)
        , m_bBuffers(bBuffers)
    {
    }
    bool AcceptMessageSize(BYTE, DWORD nSize) override { return nSize <= 1u << 20; }
    BYTE* AllocReceiveBuffer(BYTE, DWORD nSize) override
    {
        if (!m_bBuffers)
            return nullptr;
        m_Buffer.assign(nSize, 0);
        return m_Buffer.data();
    }
    void OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize) override
    {
        if (pBuffer != nullptr && nSize != 0)
            m_nSum += pBuffer[nSize - 1];
        // Answer, as a channel of the program does.
        if (id < 8)
            QueueMessage(static_cast<BYTE>(id + 100), m_Reply, sizeof m_Reply);
    }
    void OnReceivePiece(BYTE, const BYTE* pData, DWORD nLength) override
    {
        if (nLength != 0)
            m_nSum += pData[0];
    }

private:
    bool m_bBuffers;
    std::vector<BYTE> m_Buffer;
    BYTE m_Reply[300] = {};
    unsigned m_nSum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    CStreamPhysical physical;
    physical.bReliable = (data[0] & 1) == 0;
    const std::size_t chunk = 1 + (data[1] % 64);
    CCommDataLink link(&physical);
    CFuzzTransport startup(&link, 0, true);
    CFuzzTransport operation(&link, 1, false);
    CFuzzTransport script(&link, 2, true);
    if ((data[0] & 2) != 0)
        link.Initialize();
    CTcpFrameReader reader;
    std::size_t at = 2;
    while (at < size) {
        const std::size_t end = at + chunk < size ? at + chunk : size;
        std::size_t pos = at;
        const CTcpFrameReader::EResult result = reader.Pump(
            physical, [&] { return end - pos; },
            [&](BYTE* p, std::size_t n) {
                const std::size_t take = n < end - pos ? n : end - pos;
                for (std::size_t i = 0; i < take; ++i)
                    p[i] = data[pos + i];
                pos += take;
                return take;
            });
        if (result == CTcpFrameReader::READ_BAD_LENGTH) {
            // The layer drops the connection and the next one starts afresh.
            reader.Reset(physical);
            physical.AbortSend();
            link.OnPhysicalReconnected();
        }
        physical.Finish();
        // Now and then a time-out, as the input's bytes say.
        const BYTE b = data[at];
        if ((b & 0xF0) == 0xF0)
            link.OnTimeOut(b & 0x1F);
        if (b == 0xEF)
            link.OnTimeOut(CCommDataLink::kPollTimer);
        physical.Finish();
        at = pos > at ? pos : end;
    }
    reader.Reset(physical);
    return 0;
}
