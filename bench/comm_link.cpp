// 1 MiB messages over loopback TCP through the physical layer, the data link
// and the message transport, beside the same bytes written raw to a socket.
// Goal: the link carries at least a third of the raw rate.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <memory>
#include <vector>

#include "comm/CommDataLink.h"
#include "comm/CommPhysicalTCP.h"
#include "comm/CommTransport.h"
#include "platform/net/Socket.h"

namespace {

constexpr std::size_t kMessage = 1u << 20;

// The far end: reads and counts everything.
class CSink {
public:
    CSink()
    {
        m_Server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_Server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* pSocket = m_Server.nextPendingConnection()) {
                QObject::connect(pSocket, &QTcpSocket::readyRead, [this, pSocket] {
                    nBytes += static_cast<std::uint64_t>(pSocket->readAll().size());
                });
            }
        });
    }
    std::uint16_t Port() const { return m_Server.serverPort(); }
    std::uint64_t nBytes = 0;

private:
    QTcpServer m_Server;
};

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The stream bytes of one message: each piece in a frame of its own with the
// length word and the link header; the first piece carries the 5-byte
// prefix.
std::uint64_t StreamBytes(std::size_t nSize)
{
    const std::size_t nPieces = (nSize + 1023) / 1024;
    return nSize + 5 + nPieces * 6;
}

class CCountingTransport : public CCommTransport {
public:
    using CCommTransport::CCommTransport;
    void OnMessageSent(BYTE, const BYTE*, DWORD) override { ++nSent; }
    int nSent = 0;
};

void BM_LinkMessage(benchmark::State& state)
{
    platform::net::EnsureNetworkEventLoop();
    CSink sink;
    SAnnounceSettings none;
    none.address.clear();
    CCommPhysicalTCP::SetAnnounceSettings(none);
    CCommPhysicalTCP layer(nullptr);
    layer.SetAddresses(CStr(u"BNCH"), CStr(u"000"), CStr(u"127.0.0.1"), sink.Port(), CStr());
    layer.StartAnnouncement();
    while (layer.GetState() != CCommPhysicalTCP::STATE_CONNECTED) {
        Pump();
        TimeOneShotTick();
    }
    CCommDataLink link(&layer);
    CCountingTransport transport(&link, 1);
    std::vector<BYTE> message(kMessage, 0x5A);
    for (auto _ : state) {
        const std::uint64_t target = sink.nBytes + StreamBytes(kMessage);
        const int sent = transport.nSent;
        transport.QueueMessage(1, message.data(), static_cast<DWORD>(message.size()));
        while (transport.nSent == sent || sink.nBytes < target)
            Pump();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kMessage));
}
BENCHMARK(BM_LinkMessage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSocket(benchmark::State& state)
{
    platform::net::EnsureNetworkEventLoop();
    CSink sink;
    bool bConnected = false;
    platform::net::CTcpStream::SEvents events;
    events.onConnected = [&] { bConnected = true; };
    platform::net::CTcpStream stream(events);
    stream.Connect("127.0.0.1", sink.Port());
    while (!bConnected)
        Pump();
    std::vector<BYTE> message(kMessage, 0x5A);
    for (auto _ : state) {
        const std::uint64_t target = sink.nBytes + kMessage;
        stream.Write(message.data(), message.size());
        while (sink.nBytes < target)
            Pump();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kMessage));
}
BENCHMARK(BM_RawSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes raw, but written as the link writes them: one frame of
// 1030 bytes at a time, each handed to the system before the next. What the
// link costs beyond this is its own.
void BM_RawSocketFrames(benchmark::State& state)
{
    platform::net::EnsureNetworkEventLoop();
    CSink sink;
    bool bConnected = false;
    platform::net::CTcpStream::SEvents events;
    events.onConnected = [&] { bConnected = true; };
    platform::net::CTcpStream stream(events);
    stream.Connect("127.0.0.1", sink.Port());
    while (!bConnected)
        Pump();
    constexpr std::size_t kFrame = 1030;
    std::vector<BYTE> frame(kFrame, 0x5A);
    for (auto _ : state) {
        const std::uint64_t target = sink.nBytes + StreamBytes(kMessage);
        std::uint64_t nLeft = StreamBytes(kMessage);
        while (nLeft > 0) {
            const std::size_t n = nLeft < kFrame ? static_cast<std::size_t>(nLeft) : kFrame;
            stream.Write(frame.data(), n);
            nLeft -= n;
            while (stream.BytesToWrite() != 0)
                Pump();
        }
        while (sink.nBytes < target)
            Pump();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kMessage));
}
BENCHMARK(BM_RawSocketFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
