#pragma once
// The prep station's link over TCP, through an analyzer: one connection to
// the peer's dotted IPv4 address, started without waiting for its outcome
// (a connection that fails shows up as missing replies).
//
// The port is a setting: section "private", key "PrepStationTCPPort",
// by default 52000.
#include <cstdint>
#include <string>

#include "degas/prep/SimpleCom.h"
#include "platform/net/Socket.h"

class CSettingsFile;

class CSimpleComTCP : public CSimpleCom {
public:
    static constexpr std::uint16_t kDefaultTcpPort = 52000;

    // Connects to the address and port; an address that is no dotted IPv4
    // address leaves state 6.
    CSimpleComTCP(const CStr& address, WORD wLinkId, std::uint16_t nPort);
    ~CSimpleComTCP() override;

    // The peer address.
    CStr GetDescription() const override { return m_Address; }
    WORD GetLinkId() const { return m_wLinkId; }

    static std::uint16_t ReadTcpPort(const CSettingsFile& settings);

protected:
    void WriteBytes(const std::string& text) override;
    std::size_t ReadBytes(char* pBuffer, std::size_t n) override;
    void DiscardInput() override;
    std::size_t ReadChunk() const override { return 255; }

private:
    CStr m_Address;
    WORD m_wLinkId;
    platform::net::CTcpStream m_Stream;
};
