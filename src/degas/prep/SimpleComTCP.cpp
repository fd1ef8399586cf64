/*
 * Carries the link's bytes over a TCP stream that is given no event callbacks, so the reading is
 * left to the base class's timers. OutputQueued keeps its base answer of false, so the link does
 * not wait for the socket to drain.
 */
#include "degas/prep/SimpleComTCP.h"

#include "core/SettingsFile.h"

CSimpleComTCP::CSimpleComTCP(const CStr& address, WORD wLinkId, std::uint16_t nPort)
    : m_Address(address)
    , m_wLinkId(wLinkId)
    , m_Stream(platform::net::CTcpStream::SEvents{})
{
    if (!m_Stream.Connect(std::string(address.GetNarrow()), nPort))
        SetState(STATE_OPEN_FAILED);
}

CSimpleComTCP::~CSimpleComTCP()
{
    StopTimers();
    m_Stream.Abort();
}

std::uint16_t CSimpleComTCP::ReadTcpPort(const CSettingsFile& settings)
{
    int value = kDefaultTcpPort;
    ProfileGetInt(settings, SETTINGS_PRIVATE, CStr(u"PrepStationTCPPort"), value, kDefaultTcpPort);
    // The range is checked before the cast, which would otherwise turn 70000 into port 4464.
    return value > 0 && value <= 65535 ? static_cast<std::uint16_t>(value) : kDefaultTcpPort;
}

void CSimpleComTCP::WriteBytes(const std::string& text)
{
    (void)m_Stream.Write(text.data(), text.size());   // a failed write shows as a missing reply
}

std::size_t CSimpleComTCP::ReadBytes(char* pBuffer, std::size_t n)
{
    return m_Stream.Read(pBuffer, n);
}

void CSimpleComTCP::DiscardInput()
{
    char buffer[256];
    while (m_Stream.Read(buffer, sizeof buffer) > 0) {
    }
}
