/*
 * Keeps a TCP link up with a state machine driven by the socket's events and a single one-shot
 * timer, whose meaning when it runs out depends on m_eState. Most ways of losing the connection
 * meet in Close followed by SendAnnouncement, which begins the cycle again. Outgoing frames go to
 * the socket at once and are tracked by size in m_Outgoing, so that written byte counts can be
 * turned back into frame notices. Incoming bytes pass through m_Reader. The announcement socket
 * and its settings are shared by all live layers.
 */
#include "comm/CommPhysicalTCP.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

#include "comm/CommTiming.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "platform/net/Socket.h"

namespace {

// The live layers, newest first.
std::vector<CCommPhysicalTCP*>& LiveLayers()
{
    static std::vector<CCommPhysicalTCP*> s_layers;
    return s_layers;
}

SAnnounceSettings g_Announce;
// A socket of the window system's event loop: deleted with the last layer,
// never by the process's exit, which may come after the application object.
platform::net::CUdpSender* g_pAnnounceSocket = nullptr;

// The first number from 1125 on that no live layer uses.
UINT FreeMessageNumber()
{
    // With 1125 and 1127 in use the result is 1126. The constructor calls this before the new
    // layer joins the list, so its own unset number is not compared.
    for (UINT n = CCommPhysicalTCP::kFirstMessage;; ++n) {
        const auto& layers = LiveLayers();
        if (std::none_of(layers.begin(), layers.end(),
                         [n](const CCommPhysicalTCP* p) { return p->GetMessageNumber() == n; }))
            return n;
    }
}

// The limit counts UTF-8 bytes, not characters of the original text.
std::string NarrowCut(const CStr& text, std::size_t nMax)
{
    std::string narrow = text.ToUtf8();
    if (narrow.size() > nMax)
        narrow.resize(nMax);
    return narrow;
}

// "AB" becomes 41 42 00 00 and "12345" keeps the bytes of "1234"; a text of four bytes or more
// leaves no terminating zero.
void KeepFour(const CStr& text, BYTE out[4])
{
    const std::string narrow = text.ToUtf8();
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = i < narrow.size() ? static_cast<BYTE>(narrow[i]) : 0;
}

} // namespace

CCommPhysicalTCPNotify::~CCommPhysicalTCPNotify() = default;
void CCommPhysicalTCPNotify::OnConnected(CCommPhysicalTCP*) {}
void CCommPhysicalTCPNotify::OnFailed(CCommPhysicalTCP*, int) {}
void CCommPhysicalTCPNotify::OnClosed(CCommPhysicalTCP*) {}

CCommPhysicalTCP::CCommPhysicalTCP(CCommPhysicalTCPNotify* pNotify)
    : m_pNotify(pNotify)
    , m_nMessage(FreeMessageNumber())
{
    m_Timer.SetHandler(this);
    LiveLayers().insert(LiveLayers().begin(), this);
}

CCommPhysicalTCP::~CCommPhysicalTCP()
{
    m_Timer.Cancel();
    // The owner is going or gone: it hears nothing more.
    m_pNotify = nullptr;
    Close();
    // The layer leaves the list before the test below, so the last one finds it empty. When others
    // remain, the socket is merely closed and the next announcement opens it again.
    auto& layers = LiveLayers();
    layers.erase(std::remove(layers.begin(), layers.end(), this), layers.end());
    // The shared socket goes with the last layer, well before the event
    // loop it belongs to.
    if (layers.empty())
        delete std::exchange(g_pAnnounceSocket, nullptr);
    else
        CloseAnnounceSocket();
}

void CCommPhysicalTCP::SetAddresses(const CStr& model, const CStr& serial, const CStr& analyzerAddress,
                                    std::uint16_t port, const CStr& localAddress)
{
    KeepFour(model, m_Model);
    KeepFour(serial, m_Serial);
    m_strAddress = NarrowCut(analyzerAddress, 31);
    m_nPort = port;
    m_strLocal = NarrowCut(localAddress, 31);
}

void CCommPhysicalTCP::SetAnnounceSettings(const SAnnounceSettings& settings)
{
    g_Announce = settings;
    // An open socket is still bound to the old local port; closing it makes the next announcement
    // open it with the new settings.
    CloseAnnounceSocket();
}

SAnnounceSettings CCommPhysicalTCP::GetAnnounceSettings()
{
    return g_Announce;
}

SAnnounceSettings CCommPhysicalTCP::ReadAnnounceSettings(const CSettingsFile& settings)
{
    SAnnounceSettings result;
    CStr address;
    ProfileGetString(settings, SETTINGS_PRIVATE, CStr(u"AnnounceAddress"), address, 64,
                     CStr::FromUtf8(result.address));
    result.address = address.ToUtf8();
    // A value outside 0 to 65535 falls back to the default: 70000 for "AnnouncePort" gives 7. Zero
    // is accepted here, while ReadTcpPort refuses it.
    auto port = [&](const char16_t* key, std::uint16_t nDefault) {
        int value = nDefault;
        ProfileGetInt(settings, SETTINGS_PRIVATE, CStr(key), value, nDefault);
        return value >= 0 && value <= 65535 ? static_cast<std::uint16_t>(value) : nDefault;
    };
    result.port = port(u"AnnouncePort", result.port);
    result.localPort = port(u"AnnounceLocalPort", result.localPort);
    return result;
}

std::uint16_t CCommPhysicalTCP::ReadTcpPort(const CSettingsFile& settings, const CStr& section)
{
    int value = kDefaultTcpPort;
    ProfileGetIntNamed(settings, section, CStr(u"TCPPort"), value, kDefaultTcpPort);
    return value > 0 && value <= 65535 ? static_cast<std::uint16_t>(value) : kDefaultTcpPort;
}

platform::net::CUdpSender* CCommPhysicalTCP::AnnounceSocket()
{
    if (!g_pAnnounceSocket)
        g_pAnnounceSocket = new platform::net::CUdpSender();
    return g_pAnnounceSocket;
}

void CCommPhysicalTCP::CloseAnnounceSocket()
{
    if (g_pAnnounceSocket)
        g_pAnnounceSocket->Close();
}

void CCommPhysicalTCP::BuildAnnouncement(BYTE bytes[12]) const
{
    std::memcpy(bytes, m_Model, 4);
    std::memcpy(bytes + 4, m_Serial, 4);
    int part[4] = {0, 0, 0, 0};
    if (std::sscanf(m_strAddress.c_str(), "%d.%d.%d.%d", &part[0], &part[1], &part[2], &part[3]) < 1)
        part[0] = 0;
    for (int i = 0; i < 4; ++i)
        bytes[8 + i] = static_cast<BYTE>(part[i]);
}

void CCommPhysicalTCP::StartAnnouncement()
{
    SendAnnouncement();
}

void CCommPhysicalTCP::SendAnnouncement()
{
    BYTE bytes[12];
    BuildAnnouncement(bytes);
    bool bSent = true;
    // With an empty address no socket is touched and bSent stays true, so the state becomes
    // STATE_ANNOUNCED and the connect still follows after the usual wait.
    if (!g_Announce.address.empty()) {
        platform::net::CUdpSender* pSocket = AnnounceSocket();
        if (!pSocket->IsOpen() && !pSocket->Open(m_strLocal, g_Announce.localPort)) {
            if (m_pNotify != nullptr)
                m_pNotify->OnFailed(this, 0);
            return;
        }
        bSent = pSocket->SendTo(bytes, sizeof bytes, g_Announce.address, g_Announce.port);
    }
    if (bSent) {
        m_eState = STATE_ANNOUNCED;
        m_nAnnounceFailures = 0;
    } else {
        m_eState = STATE_ANNOUNCE_FAILED;
        // The fifth failure in a row goes to the owner, and the return skips the timer start
        // below, so this call does not schedule another try. The count starts again from 0.
        if (++m_nAnnounceFailures >= kMaxAnnounceFailures) {
            m_nAnnounceFailures = 0;
            if (m_pNotify != nullptr) {
                m_eState = STATE_CONNECTING;
                m_pNotify->OnFailed(this, 0);
                return;
            }
            // Nobody to tell: a detached layer keeps trying.
        }
    }
    // One wait serves both outcomes: OnTimeOut connects after STATE_ANNOUNCED and announces again
    // after STATE_ANNOUNCE_FAILED.
    m_Timer.Start(NCommTiming::Scaled(kAnnounceWait));
}

void CCommPhysicalTCP::Connect()
{
    if (!m_bArpLogged) {
        m_bArpLogged = true;
        LogPostLogOnly(CStr(u"Instrument link: the ARP cache is not flushed before connecting (skipped)."));
    }
    // The stream is built once and used again for later connections, since Close aborts it without
    // deleting it. Its callbacks hold this, which is valid as long as the layer owns the stream.
    if (!m_pSocket) {
        platform::net::CTcpStream::SEvents events;
        events.onConnected = [this] { OnSocketConnected(); };
        events.onReadable = [this] { OnSocketReadable(); };
        events.onWritten = [this](std::size_t n) { OnSocketWritten(n); };
        events.onClosed = [this] { OnSocketClosed(); };
        events.onError = [this](int nCode) { OnSocketError(nCode); };
        m_pSocket = std::make_unique<platform::net::CTcpStream>(std::move(events));
    }
    if (!m_pSocket->Connect(m_strAddress, m_nPort)) {
        if (m_pNotify != nullptr)
            m_pNotify->OnFailed(this, 0);
        return;
    }
    m_eState = STATE_CONNECTING;
    m_Timer.Start(NCommTiming::Scaled(kConnectWait));
}

// Drops everything that belongs to the connection: the records of outgoing frames, the count of
// the oldest one and any half-read frame. OnClosed comes last, when the state is already
// STATE_CLOSED. The timer is left alone, so a caller that may have one running cancels it first.
void CCommPhysicalTCP::Close()
{
    AbortSend();
    if (m_pSocket)
        m_pSocket->Abort();
    m_Outgoing.clear();
    m_uiStart = 0;
    m_uiSize = 0;
    m_Reader.Reset(*this);
    m_eState = STATE_CLOSED;
    if (m_pNotify != nullptr)
        m_pNotify->OnClosed(this);
}

void CCommPhysicalTCP::Restart()
{
    // A working connection stays: only a link that is down is built again.
    if (m_eState == STATE_CONNECTED)
        return;
    // Nothing is torn down yet; OnTimeOut does the closing and the new announcement when the wait
    // is over.
    m_eState = STATE_RESTART;
    m_Timer.Start(NCommTiming::Scaled(kRestartWait));
}

void CCommPhysicalTCP::OnTimeOut()
{
    // A socket error is acted on here, not when it happens. With an owner attached it is reported
    // and the cycle stops, as no timer is started; a detached layer goes on to the switch and
    // carries on by itself.
    if (m_dwError != 0 && m_pNotify != nullptr) {
        m_pNotify->OnFailed(this, 0);
        return;
    }
    switch (m_eState) {
    case STATE_ANNOUNCED:
        Connect();
        break;
    case STATE_CONNECTING:
        Close();
        SendAnnouncement();
        break;
    case STATE_CONNECTED:
        // While connected the timer serves as a poll, so input is also looked for when no readable
        // event has come.
        Receive();
        m_Timer.Start(NCommTiming::Scaled(kConnectWait));
        break;
    case STATE_RESTART:
        Close();
        SendAnnouncement();
        break;
    case STATE_ANNOUNCE_FAILED:
        SendAnnouncement();
        break;
    case STATE_CLOSED:
        break;
    }
}

void CCommPhysicalTCP::OnSocketConnected()
{
    m_dwError = 0;
    // A connection reported after the state has moved on, for example by Restart, is ignored.
    if (m_eState != STATE_CONNECTING)
        return;
    m_Timer.Cancel();
    // The socket is shared, but a layer that is still announcing opens it again when it next needs
    // it.
    CloseAnnounceSocket();
    m_Reader.Reset(*this);
    m_eState = STATE_CONNECTED;
    m_Timer.Start(NCommTiming::Scaled(kConnectWait));
    ++m_nConnects;
    if (m_pNotify != nullptr)
        m_pNotify->OnConnected(this);
    // The first connection is no reconnection, so the count must be at least 2. The state is
    // tested again because OnConnected may have closed the layer.
    if (m_nConnects > 1 && m_eState == STATE_CONNECTED)
        NotifyReconnected();
}

void CCommPhysicalTCP::OnSocketReadable()
{
    m_dwError = 0;
    Receive();
}

// Spreads the written bytes over the queued frames, oldest first. With frames of 10 and 20 bytes,
// a report of 25 completes the first and leaves m_uiStart at 15 in the second; a further 5
// completes that one.
void CCommPhysicalTCP::OnSocketWritten(std::size_t n)
{
    m_dwError = 0;
    while (n > 0 && !m_Outgoing.empty()) {
        SOutgoing& front = m_Outgoing.front();
        const std::size_t take = std::min(n, front.nSize - m_uiStart);
        m_uiStart = static_cast<WORD>(m_uiStart + take);
        n -= take;
        if (m_uiStart < front.nSize)
            break;
        // The flag is copied because pop_front ends the life of front. The counters are brought up
        // to date before the notice, since a frame sent in answer to it adds to m_Outgoing.
        const bool bAborted = front.bAborted;
        m_Outgoing.pop_front();
        m_uiStart = 0;
        m_uiSize = m_Outgoing.empty() ? 0 : static_cast<WORD>(m_Outgoing.front().nSize);
        if (!bAborted)
            NotifyFrameSent();
    }
}

void CCommPhysicalTCP::OnSocketClosed()
{
    if (m_eState != STATE_CONNECTING && m_eState != STATE_CONNECTED)
        return;
    m_Timer.Cancel();
    Close();
    SendAnnouncement();
}

// Records the code only. HasFailed is true from here until a connect, readable or written event
// clears it, or until OnTimeOut finds it still set and reports it.
void CCommPhysicalTCP::OnSocketError(int nCode)
{
    m_dwError = static_cast<DWORD>(nCode);
}

void CCommPhysicalTCP::SendFrame(const BYTE* pLink, std::size_t nLink, const BYTE* pUpper, std::size_t nUpper,
                                 const BYTE* pData, std::size_t nData)
{
    const std::size_t nContent = nLink + nUpper + nData;
    // A frame that fails this test is dropped without a sent notice. The size limit also keeps the
    // copies below within m_SendBuffer, which has room for kMaxFrame and the two length bytes.
    if (m_eState != STATE_CONNECTED || !m_pSocket || nContent > CCommPhysical::kMaxFrame)
        return;
    // The length word counts itself and goes low byte first: 10 bytes of content give 12, sent as
    // 0C 00.
    const std::size_t nTotal = nContent + 2;
    m_SendBuffer[0] = static_cast<BYTE>(nTotal & 0xFF);
    m_SendBuffer[1] = static_cast<BYTE>(nTotal >> 8);
    BYTE* p = m_SendBuffer + 2;
    if (nLink != 0)
        std::memcpy(p, pLink, nLink);
    p += nLink;
    if (nUpper != 0)
        std::memcpy(p, pUpper, nUpper);
    p += nUpper;
    if (nData != 0)
        std::memcpy(p, pData, nData);
    if (m_Outgoing.empty()) {
        m_uiStart = 0;
        m_uiSize = static_cast<WORD>(nTotal);
    }
    // Counted before the write: the socket may report the bytes gone (and
    // this layer the frame sent) before Write returns.
    m_Outgoing.push_back({nTotal, false});
    if (!m_pSocket->Write(m_SendBuffer, nTotal)) {
        dm_iSendError = -1;
        m_Timer.Cancel();
        Close();
        SendAnnouncement();
    }
}

// Aborted entries stay in the queue because OnSocketWritten still needs their sizes to match the
// byte counts to the right frames.
void CCommPhysicalTCP::AbortSend()
{
    // Bytes handed to the socket go out whole; only their notice is taken
    // back.
    for (SOutgoing& frame : m_Outgoing)
        frame.bAborted = true;
}

void CCommPhysicalTCP::Receive()
{
    // m_bReading turns away a nested call, which could otherwise enter the reader while Pump is
    // still at work.
    if (m_eState != STATE_CONNECTED || !m_pSocket || m_bReading)
        return;
    m_bReading = true;
    platform::net::CTcpStream* pSocket = m_pSocket.get();
    // The last function tells Pump when to give up: after a socket error, or once the handling of
    // a frame has ended the connection.
    const CTcpFrameReader::EResult result = m_Reader.Pump(
        *this, [pSocket] { return pSocket->BytesAvailable(); },
        [pSocket](BYTE* p, std::size_t n) { return pSocket->Read(p, n); },
        [this] { return HasFailed() || m_eState != STATE_CONNECTED; });
    m_bReading = false;
    m_bRingFull = result == CTcpFrameReader::READ_RING_FULL;
    if (result == CTcpFrameReader::READ_BAD_LENGTH) {
        // No frame has such a length: the stream cannot be trusted any more.
        dm_iRecvError = -1;
        m_Timer.Cancel();
        Close();
        SendAnnouncement();
    }
}

void CCommPhysicalTCP::OnRingSlotFreed()
{
    if (m_bRingFull && m_eState == STATE_CONNECTED && m_pSocket) {
        m_bRingFull = false;
        // Bytes may already be waiting in the socket, so a new check is requested instead of
        // relying on further input to arrive.
        m_pSocket->RequestReadCheck();
    }
}

// The send and receive errors stay at -1 once set, for the life of the layer, while the socket
// error shown before them is cleared by later traffic.
void CCommPhysicalTCP::GetStateText(std::string& text) const
{
    std::ostringstream out;
    out << "TCP " << m_strAddress << ":" << m_nPort << " state " << static_cast<int>(m_eState) << " message "
        << m_nMessage << " error " << m_dwError << " send error " << dm_iSendError << " receive error "
        << dm_iRecvError << " frames waiting to go " << m_Outgoing.size();
    text = out.str();
}
