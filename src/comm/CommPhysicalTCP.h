#pragma once
// The physical layer over TCP to an analyzer (or a networked degas unit).
//
// The connection cycle: a 12-byte UDP announcement (model text 4 bytes,
// serial text 4 bytes, the analyzer's IPv4 address 4 bytes, first number
// first), 2 s later a non-blocking connect, 3 s allowed for it; once
// connected the frames go length-prefixed (TcpFrameReader.h). Any failure
// on the way (connect not done in 3 s, the peer closing, a send error, a
// length word out of range) closes the socket and starts again with the
// announcement. The owner hears OnConnected, OnFailed and OnClosed while it
// is attached; once detached the layer reconnects by itself.
//
// States (m_eState): 0 closed, 1 announced (2 s until the connect),
// 2 connecting, 3 connected, 5 restart asked, 6 the announcement could not
// be sent.
//
// The announcement goes to "AnnounceAddress" (255.255.255.255) port
// "AnnouncePort" (7) from local port "AnnounceLocalPort" (1234), settings of
// section "private" with those defaults; an empty address sends none.
//
// Chosen on purpose:
//   - Restart reconnects only when the connection is down: a reset of the
//     data link over a working connection keeps it (closing it would lose
//     whatever is in flight, and no one resends that).
//   - A close forgets any half-read frame, so a new connection never
//     continues an old one; a reconnection tells the data link, which
//     resets before any data goes.
//   - A frame is sent when every byte of it has gone to the operating
//     system; AbortSend only forgets the notice: bytes handed to the socket
//     are never taken back (that would break the framing).
//   - Window-message numbers (1125 on) stay distinct among live layers.
//   - The ARP cache is not flushed (logged as skipped) and SO_DEBUG is not
//     set.
//
// Single-threaded: socket events, timers and the data link run on the
// user-interface thread.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "comm/CommPhysical.h"
#include "comm/TcpFrameReader.h"
#include "core/Str.h"
#include "core/TimeOneShot.h"

class CCommPhysicalTCP;
class CSettingsFile;
namespace platform::net {
class CTcpStream;
class CUdpSender;
} // namespace platform::net

class CCommPhysicalTCPNotify {
public:
    virtual ~CCommPhysicalTCPNotify();
    virtual void OnConnected(CCommPhysicalTCP* pLayer);
    virtual void OnFailed(CCommPhysicalTCP* pLayer, int nCode);
    virtual void OnClosed(CCommPhysicalTCP* pLayer);
};

// Where and how the announcement goes (program-wide).
struct SAnnounceSettings {
    std::string address = "255.255.255.255";
    std::uint16_t port = 7;
    std::uint16_t localPort = 1234;
};

class CCommPhysicalTCP : public CCommPhysical, public CTimeOneShotEvH {
public:
    enum EState : int {
        STATE_CLOSED = 0,
        STATE_ANNOUNCED = 1,
        STATE_CONNECTING = 2,
        STATE_CONNECTED = 3,
        STATE_RESTART = 5,
        STATE_ANNOUNCE_FAILED = 6,
    };
    static constexpr UINT kFirstMessage = 1125;
    static constexpr DWORD kAnnounceWait = 2000;
    static constexpr DWORD kConnectWait = 3000;
    static constexpr DWORD kRestartWait = 2000;
    static constexpr int kMaxAnnounceFailures = 5;
    static constexpr std::uint16_t kDefaultTcpPort = 1040;

    explicit CCommPhysicalTCP(CCommPhysicalTCPNotify* pNotify);
    ~CCommPhysicalTCP() override;

    // Model and serial keep their first four bytes (shorter ones are padded
    // with zero bytes), the analyzer's address at most 31 characters, the
    // local address at most 31 (empty: any).
    void SetAddresses(const CStr& model, const CStr& serial, const CStr& analyzerAddress, std::uint16_t port,
                      const CStr& localAddress);
    void StartAnnouncement();
    void DetachNotify() { m_pNotify = nullptr; }

    // The program-wide announcement target.
    static void SetAnnounceSettings(const SAnnounceSettings& settings);
    static SAnnounceSettings GetAnnounceSettings();
    // Reads "AnnounceAddress", "AnnouncePort" and "AnnounceLocalPort" of
    // section "private".
    static SAnnounceSettings ReadAnnounceSettings(const CSettingsFile& settings);
    // The unit's "TCPPort" (1040) of its section.
    static std::uint16_t ReadTcpPort(const CSettingsFile& settings, const CStr& section);

    // CCommPhysical.
    void Restart() override;
    bool IsCompressionOff() const override { return true; }
    // Reliable by default; a unit set to "LinkAcknowledged" makes the link
    // run its CRC, acknowledgements and resends over TCP as well.
    bool IsReliable() const override { return m_bReliable; }
    void SetReliable(bool bReliable) { m_bReliable = bReliable; }
    void SendFrame(const BYTE* pLink, std::size_t nLink, const BYTE* pUpper, std::size_t nUpper, const BYTE* pData,
                   std::size_t nData) override;
    void AbortSend() override;
    bool HasFailed() const override { return m_dwError != 0; }
    void GetStateText(std::string& text) const override;

    void OnTimeOut() override;

    EState GetState() const { return m_eState; }
    UINT GetMessageNumber() const { return m_nMessage; }
    // The 12 bytes of the announcement.
    void BuildAnnouncement(BYTE bytes[12]) const;
    const std::string& GetLocalAddress() const { return m_strLocal; }
    int GetConnectCount() const { return m_nConnects; }
    int GetRecvError() const { return dm_iRecvError; }

private:
    void SendAnnouncement();
    void Connect();
    void Close();
    void Receive();
    void OnSocketConnected();
    void OnSocketReadable();
    void OnSocketWritten(std::size_t n);
    void OnSocketClosed();
    void OnSocketError(int nCode);
    void OnRingSlotFreed() override;
    static platform::net::CUdpSender* AnnounceSocket();
    static void CloseAnnounceSocket();

    CCommPhysicalTCPNotify* m_pNotify;
    BYTE m_Model[4] = {0, 0, 0, 0};
    BYTE m_Serial[4] = {0, 0, 0, 0};
    std::string m_strAddress;
    std::uint16_t m_nPort = kDefaultTcpPort;
    std::string m_strLocal;

    // The frames handed to the socket and not yet gone: their sizes, and
    // whether their notice was taken back.
    struct SOutgoing {
        std::size_t nSize;
        bool bAborted;
    };
    std::deque<SOutgoing> m_Outgoing;
    WORD m_uiStart = 0;   // bytes of the oldest frame gone
    WORD m_uiSize = 0;    // its size
    BYTE m_SendBuffer[2 + CCommPhysical::kMaxFrame];

    CTcpFrameReader m_Reader;
    bool m_bReading = false;
    bool m_bRingFull = false;
    std::unique_ptr<platform::net::CTcpStream> m_pSocket;
    CTimeOneShot m_Timer;
    UINT m_nMessage;
    int m_nAnnounceFailures = 0;
    int m_nConnects = 0;
    bool m_bArpLogged = false;
    EState m_eState = STATE_CLOSED;
    bool m_bReliable = true;
    int dm_iSendError = 0;
    int dm_iRecvError = 0;
};
