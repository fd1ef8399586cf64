#pragma once
// The prep stations' link over a serial port: 19200 baud, 8 data bits, no
// parity, 1 stop bit, no flow control, reads that return at once.
//
// A COM number names the device through the settings: section
// "SerialPorts", key "COM<n>", by default "/dev/ttyS<n-1>".
#include <string>

#include "degas/prep/SimpleCom.h"
#include "platform/serial/SerialPort.h"

class CSettingsFile;

class CSimpleComRS232 : public CSimpleCom {
public:
    static constexpr int kBaudRate = 19200;
    static constexpr UINT IDS_DESCRIPTION = 11123;

    // Opens and sets up the port of the COM number named in the program's
    // public settings file; failures leave state 6 or 8.
    explicit CSimpleComRS232(int nComPort);
    CSimpleComRS232(int nComPort, const CSettingsFile& settings);
    // Purges and closes the port; no timer calls back afterwards.
    ~CSimpleComRS232() override;

    // String 11123 with the COM number.
    CStr GetDescription() const override;
    int GetComPort() const { return m_nComPort; }

    // The device of a COM number.
    static std::string GetDevicePath(const CSettingsFile& settings, int nComPort);

protected:
    void WriteBytes(const std::string& text) override;
    std::size_t ReadBytes(char* pBuffer, std::size_t n) override;
    bool OutputQueued() const override;
    void DiscardInput() override;

private:
    void Configure(const std::string& devicePath);

    int m_nComPort;
    platform::serial::CSerialPort m_Port;
};
