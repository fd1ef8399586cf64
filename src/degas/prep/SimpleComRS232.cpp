/*
 * Carries the link's bytes over a serial port whose device is looked up in the settings. The
 * constructor opens it and turns a failure into link state 6 or 8, which the creator sees through
 * IsUsable. After that the base class drives the port from its timers through the four byte
 * operations at the end.
 */
#include "degas/prep/SimpleComRS232.h"

#include <boost/format.hpp>

#include "core/Format.h"
#include "core/SettingsFile.h"

CSimpleComRS232::CSimpleComRS232(int nComPort)
    : CSimpleComRS232(nComPort, CSettingsFile(MakePublicSettingsFileSpec()))
{
}

CSimpleComRS232::CSimpleComRS232(int nComPort, const CSettingsFile& settings)
    : m_nComPort(nComPort)
{
    Configure(GetDevicePath(settings, nComPort));
}

CSimpleComRS232::~CSimpleComRS232()
{
    // The timers' handlers reach the port through virtual calls, so they have to stop while this
    // class and its port still exist.
    StopTimers();
    m_Port.Close();
}

std::string CSimpleComRS232::GetDevicePath(const CSettingsFile& settings, int nComPort)
{
    const CStr key((boost::wformat(L"COM%d") % nComPort).str().c_str());
    // COM numbers count from 1 and the ttyS devices from 0, so COM1 falls back to /dev/ttyS0.
    const CStr fallback((boost::wformat(L"/dev/ttyS%d") % (nComPort - 1)).str().c_str());
    CStr device;
    ProfileGetStringNamed(settings, CStr(u"SerialPorts"), key, device, 512, fallback);
    device.Trim();
    return std::string(device.GetNarrow());
}

void CSimpleComRS232::Configure(const std::string& devicePath)
{
    switch (m_Port.Open(devicePath, kBaudRate)) {
    case platform::serial::CSerialPort::RESULT_OK:
        break;
    case platform::serial::CSerialPort::RESULT_OPEN_FAILED:
        SetState(STATE_OPEN_FAILED);
        break;
    case platform::serial::CSerialPort::RESULT_SETUP_FAILED:
        SetState(STATE_SETUP_FAILED);
        break;
    }
}

CStr CSimpleComRS232::GetDescription() const
{
    return CStr(MakeFormatFromId(IDS_DESCRIPTION) % m_nComPort);
}

void CSimpleComRS232::WriteBytes(const std::string& text)
{
    (void)m_Port.Write(text.data(), text.size());   // a failed write shows as a missing reply
}

std::size_t CSimpleComRS232::ReadBytes(char* pBuffer, std::size_t n)
{
    return m_Port.Read(pBuffer, n);
}

bool CSimpleComRS232::OutputQueued() const
{
    return m_Port.BytesToWrite() > 0;
}

void CSimpleComRS232::DiscardInput()
{
    m_Port.DiscardInput();
}
