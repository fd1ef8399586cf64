#pragma once
// A serial port on the user-interface thread, over Qt SerialPort: opened by
// device path (a pseudo-terminal serves as well as a real port), set to a
// line setting, written without blocking and read from what has arrived.
//
// Bytes move while the message loop runs: Write queues them (BytesToWrite
// tells what still waits to go out) and arriving bytes are collected for
// Read. Nothing is reported through callbacks; the owner polls.
#include <cstddef>
#include <memory>
#include <string>

namespace platform::serial {

class CSerialPort {
public:
    enum EResult { RESULT_OK = 0, RESULT_OPEN_FAILED = 1, RESULT_SETUP_FAILED = 2 };

    CSerialPort();
    // Purges both directions and closes the port.
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens the device for reading and writing, exclusively, and sets
    // nBaud, 8 data bits, no parity, 1 stop bit and no flow control (neither
    // hardware nor XON/XOFF), DTR and RTS off. A port that opened but could
    // not be set up is closed again.
    EResult Open(const std::string& devicePath, int nBaud);
    bool IsOpen() const;
    void Close();

    // Queues the bytes; false when the port is not open or refused them.
    bool Write(const void* pData, std::size_t n);
    // Bytes written and not yet passed to the device.
    std::size_t BytesToWrite() const;
    // Takes at most n bytes of what has arrived, without waiting; the count.
    std::size_t Read(void* pBuffer, std::size_t n);
    // Drops every byte that has arrived and not been read, in the port and
    // in the device's input queue.
    void DiscardInput();

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_p;
};

} // namespace platform::serial
