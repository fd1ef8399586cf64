/*
 * Runs a serial device at 8 data bits, no parity, one stop bit and no flow control, over Qt's
 * buffered port. Nothing is called back: the owner polls with Read and BytesToWrite. Open must
 * succeed before bytes move; on a closed port the transfers answer false or 0.
 */
#include "platform/serial/SerialPort.h"

#include <QSerialPort>
#include <QString>

#include "platform/net/Socket.h"

namespace platform::serial {

struct CSerialPort::SImpl {
    QSerialPort port;
};

CSerialPort::CSerialPort()
{
    // Comes before the port object is made, which is why that happens here and not in the
    // initializer list.
    platform::net::EnsureNetworkEventLoop();
    m_p = std::make_unique<SImpl>();
}

CSerialPort::~CSerialPort()
{
    Close();
}

CSerialPort::EResult CSerialPort::Open(const std::string& devicePath, int nBaud)
{
    Close();
    m_p->port.setPortName(QString::fromLocal8Bit(devicePath.c_str()));
    if (!m_p->port.open(QIODevice::ReadWrite))
        return RESULT_OPEN_FAILED;
    // Set after opening, so each call answers for the device itself; the first refusal skips the
    // rest.
    const bool ok = m_p->port.setBaudRate(nBaud) && m_p->port.setDataBits(QSerialPort::Data8) &&
                    m_p->port.setParity(QSerialPort::NoParity) && m_p->port.setStopBits(QSerialPort::OneStop) &&
                    m_p->port.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        m_p->port.close();
        return RESULT_SETUP_FAILED;
    }
    // Modem lines off; a pseudo-terminal has none, which is no failure.
    (void)m_p->port.setDataTerminalReady(false);
    (void)m_p->port.setRequestToSend(false);
    m_p->port.clearError();
    return RESULT_OK;
}

bool CSerialPort::IsOpen() const
{
    return m_p->port.isOpen();
}

void CSerialPort::Close()
{
    if (!m_p->port.isOpen())
        return;
    // Needs the port still open. Unsent bytes are dropped, not waited for.
    m_p->port.clear(QSerialPort::AllDirections);
    m_p->port.close();
}

bool CSerialPort::Write(const void* pData, std::size_t n)
{
    if (!m_p->port.isOpen())
        return false;
    const qint64 written = m_p->port.write(static_cast<const char*>(pData), static_cast<qint64>(n));
    // Passes on at once what the device takes now; the rest goes from the
    // message loop.
    (void)m_p->port.flush();
    // True means the port's buffer accepted all n bytes, not that they have left.
    return written == static_cast<qint64>(n);
}

std::size_t CSerialPort::BytesToWrite() const
{
    const qint64 n = m_p->port.isOpen() ? m_p->port.bytesToWrite() : 0;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t CSerialPort::Read(void* pBuffer, std::size_t n)
{
    if (!m_p->port.isOpen() || n == 0)
        return 0;
    const qint64 got = m_p->port.read(static_cast<char*>(pBuffer), static_cast<qint64>(n));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void CSerialPort::DiscardInput()
{
    // Empties Qt's buffer and the driver's; output still waiting is kept.
    if (m_p->port.isOpen())
        m_p->port.clear(QSerialPort::Input);
}

} // namespace platform::serial
