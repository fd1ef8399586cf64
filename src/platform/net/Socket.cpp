/*
 * Turns Qt's TCP and UDP sockets into plain calls and callbacks. A stream wires its signals once,
 * when it is built; Connect then zeroes two byte counts, Write raises the first, and ReportWritten
 * passes the growth of sent bytes to onWritten, whether it was reached from Write or from the
 * event loop. Signals are blocked wherever a call would otherwise report on itself. The UDP sender
 * has no callbacks and answers through return values.
 */
#include "platform/net/Socket.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace platform::net {

struct CTcpStream::SImpl {
    QTcpSocket socket;
    SEvents events;
    // Bytes handed to the socket, and of them those reported gone, since
    // the last connect.
    std::uint64_t nHanded = 0;
    std::uint64_t nReported = 0;

    // Reports the bytes that went to the operating system since the last
    // report: what was handed over and is no longer waiting in the socket.
    void ReportWritten()
    {
        const std::uint64_t waiting = static_cast<std::uint64_t>(std::max<qint64>(socket.bytesToWrite(), 0));
        // With 1000 bytes handed over and 300 waiting, 700 are gone; if 500 were reported before,
        // onWritten gets 200. The min keeps the unsigned subtraction from wrapping.
        const std::uint64_t gone = nHanded - std::min(waiting, nHanded);
        if (gone <= nReported)
            return;
        const std::uint64_t n = gone - nReported;
        // Stored before the callback, because onWritten may call Write, which comes back here and
        // would report the same bytes twice.
        nReported = gone;
        if (events.onWritten)
            events.onWritten(static_cast<std::size_t>(n));
    }
};

CTcpStream::CTcpStream(SEvents events)
    : m_p(std::make_unique<SImpl>())
{
    m_p->events = std::move(events);
    SImpl* p = m_p.get();
    QObject::connect(&p->socket, &QTcpSocket::connected, &p->socket, [p] {
        // Frames are small and answered: no waiting to fill a segment.
        p->socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (p->events.onConnected)
            p->events.onConnected();
    });
    QObject::connect(&p->socket, &QTcpSocket::readyRead, &p->socket, [p] {
        if (p->events.onReadable)
            p->events.onReadable();
    });
    QObject::connect(&p->socket, &QTcpSocket::bytesWritten, &p->socket, [p](qint64) { p->ReportWritten(); });
    QObject::connect(&p->socket, &QTcpSocket::disconnected, &p->socket, [p] {
        if (p->events.onClosed)
            p->events.onClosed();
    });
    QObject::connect(&p->socket, &QTcpSocket::errorOccurred, &p->socket, [p](QAbstractSocket::SocketError error) {
        // An orderly close by the peer is no error: onClosed tells of it.
        if (error == QAbstractSocket::RemoteHostClosedError)
            return;
        if (p->events.onError)
            p->events.onError(static_cast<int>(error) + 1);
    });
}

CTcpStream::~CTcpStream()
{
    // The events member is destroyed before the socket, so a socket still connected then would
    // signal its closing into a destroyed callback.
    Abort();
}

bool CTcpStream::Connect(const std::string& address, std::uint16_t port)
{
    // Comes before the address check, so a refused address still ends the old connection.
    Abort();
    QHostAddress host;
    if (!host.setAddress(QString::fromStdString(address)))
        return false;
    // Must follow the abort: it empties the socket's buffer, and old counts would make the lost
    // bytes look sent.
    m_p->nHanded = 0;
    m_p->nReported = 0;
    m_p->socket.connectToHost(host, port);
    return true;
}

void CTcpStream::Abort()
{
    // Qt's abort emits disconnected before it returns; the blocker keeps that from reaching
    // onClosed.
    const QSignalBlocker blocker(&m_p->socket);
    m_p->socket.abort();
}

bool CTcpStream::IsConnected() const
{
    return m_p->socket.state() == QAbstractSocket::ConnectedState;
}

std::size_t CTcpStream::BytesAvailable() const
{
    const qint64 n = m_p->socket.bytesAvailable();
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t CTcpStream::Read(void* pBuffer, std::size_t n)
{
    const qint64 got = m_p->socket.read(static_cast<char*>(pBuffer), static_cast<qint64>(n));
    // Qt answers -1 for a failed read; it becomes 0, the same as nothing to read.
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool CTcpStream::Write(const void* pData, std::size_t n)
{
    if (!IsConnected())
        return false;
    if (m_p->socket.write(static_cast<const char*>(pData), static_cast<qint64>(n)) != static_cast<qint64>(n))
        return false;
    // Counted before the flush, so that ReportWritten sees these bytes. If 100 are handed to an
    // idle stream and the system takes 40, onWritten gets 40 now and the rest later.
    m_p->nHanded += n;
    // Straight on to the operating system as far as it takes the bytes, and
    // what went is reported at once.
    {
        const QSignalBlocker blocker(&m_p->socket);
        m_p->socket.flush();
    }
    m_p->ReportWritten();
    return true;
}

std::size_t CTcpStream::BytesToWrite() const
{
    const qint64 n = m_p->socket.bytesToWrite();
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void CTcpStream::RequestReadCheck()
{
    SImpl* p = m_p.get();
    QMetaObject::invokeMethod(
        &p->socket,
        [p] {
            // Checked when the queued call runs, since the bytes may have been read meanwhile. Qt
            // drops the call if the socket is destroyed first.
            if (p->events.onReadable && p->socket.bytesAvailable() > 0)
                p->events.onReadable();
        },
        Qt::QueuedConnection);
}

struct CUdpSender::SImpl {
    QUdpSocket socket;
    bool bOpen = false;
};

CUdpSender::CUdpSender()
    : m_p(std::make_unique<SImpl>())
{
}

CUdpSender::~CUdpSender()
{
    Close();
}

bool CUdpSender::Open(const std::string& localAddress, std::uint16_t localPort)
{
    // An open sender is closed first, so a failed Open leaves it closed, not on its former port.
    Close();
    QHostAddress local(QHostAddress::AnyIPv4);
    if (!localAddress.empty() && !local.setAddress(QString::fromStdString(localAddress)))
        return false;
    m_p->bOpen = m_p->socket.bind(local, localPort);
    return m_p->bOpen;
}

bool CUdpSender::IsOpen() const
{
    return m_p->bOpen;
}

void CUdpSender::Close()
{
    if (!m_p->bOpen)
        return;
    m_p->socket.close();
    m_p->bOpen = false;
}

bool CUdpSender::SendTo(const void* pData, std::size_t n, const std::string& address, std::uint16_t port)
{
    QHostAddress target;
    if (!m_p->bOpen || !target.setAddress(QString::fromStdString(address)))
        return false;
    return m_p->socket.writeDatagram(static_cast<const char*>(pData), static_cast<qint64>(n), target, port) ==
           static_cast<qint64>(n);
}

void EnsureNetworkEventLoop()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    // Qt keeps references to argc and argv as long as the application object lives, so they are
    // static.
    static int argc = 1;
    static char name[] = "halden";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* s_pApp = new QCoreApplication(argc, argv);
    (void)s_pApp;
}

void ProcessNetworkEvents(int nMilliseconds)
{
    // Callbacks run nested inside this call until the timer quits the loop.
    QEventLoop loop;
    QTimer::singleShot(nMilliseconds < 0 ? 0 : nMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace platform::net
