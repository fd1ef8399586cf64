#pragma once
// Sockets on the user-interface thread: a TCP stream and a UDP sender,
// over Qt Network, reporting through callbacks.
//
// Everything happens on the thread that runs the event loop (the
// application's message loop; tests pump it with ProcessNetworkEvents).
// Callbacks never run inside the call that caused them, except where said.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::net {

class CTcpStream {
public:
    struct SEvents {
        std::function<void()> onConnected;
        // Bytes wait to be read (also after RequestReadCheck).
        std::function<void()> onReadable;
        // n more bytes went to the operating system; also from inside Write
        // when the system took them at once.
        std::function<void(std::size_t)> onWritten;
        // The peer closed the connection, or it broke.
        std::function<void()> onClosed;
        // A socket error (a nonzero code); a failed connect reports only this.
        std::function<void(int)> onError;
    };

    explicit CTcpStream(SEvents events);
    ~CTcpStream();
    CTcpStream(const CTcpStream&) = delete;
    CTcpStream& operator=(const CTcpStream&) = delete;

    // Starts a non-blocking connect to a dotted IPv4 address; false when the
    // address is no address.
    bool Connect(const std::string& address, std::uint16_t port);
    // Drops the connection at once, without callbacks; unsent bytes are lost.
    void Abort();
    bool IsConnected() const;

    std::size_t BytesAvailable() const;
    // Reads at most n bytes; the count read.
    std::size_t Read(void* pBuffer, std::size_t n);
    // Hands n bytes to the socket (all of them are kept) and passes on to
    // the system what it takes now, reporting that through onWritten before
    // returning; false when not connected.
    bool Write(const void* pData, std::size_t n);
    // Bytes handed over and not yet gone to the operating system.
    std::size_t BytesToWrite() const;
    // Asks for onReadable once more, from the event loop.
    void RequestReadCheck();

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_p;
};

class CUdpSender {
public:
    CUdpSender();
    ~CUdpSender();
    CUdpSender(const CUdpSender&) = delete;
    CUdpSender& operator=(const CUdpSender&) = delete;

    // Opens the socket bound to a local dotted address (empty: any) and
    // port (0: any); broadcasts are allowed. False on failure.
    bool Open(const std::string& localAddress, std::uint16_t localPort);
    bool IsOpen() const;
    void Close();
    // Sends one datagram; false when it could not be sent.
    bool SendTo(const void* pData, std::size_t n, const std::string& address, std::uint16_t port);

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_p;
};

// An event loop for programs without a window (tests, tools): creates the
// application object when there is none.
void EnsureNetworkEventLoop();
// Runs the event loop for about nMilliseconds (at least one pass).
void ProcessNetworkEvents(int nMilliseconds);

} // namespace platform::net
