/*
 * Drives the start-up channel as a set of reactions: requests queue messages, and
 * OnMessageReceived turns each reply into a virtual hook that a derived class overrides. A
 * download is pulled by the unit: StartDownload opens the file and announces its size, then each
 * message 7 makes SendPiece read and queue one piece until message 9 or an oversized request
 * closes the file. The boot and restart flags outlive a link re-initialisation, and OnLinkUp uses
 * them to choose its hook.
 */
#include "instrument/CommStartupFE.h"

#include <cstring>
#include <filesystem>

#include "instrument/WireBytes.h"

using namespace NWire;

CCommStartupFE::CCommStartupFE(CCommDataLink* pLink)
    : CCommStartupBase(pLink)
    , CCommMonitor(pLink)
    , m_pDataLink(pLink)
{
    CCommMonitor::Register();
}

CCommStartupFE::~CCommStartupFE()
{
    // Done here, while the buffers and the overrides of this class still exist; in a base
    // destructor virtual calls would no longer reach them.
    Unregister();
}

void CCommStartupFE::ResetLink()
{
    // With both flags cleared first, the next OnLinkUp ends in OnLinkReady.
    m_bBoot = 0;
    m_bRestart = 0;
    if (m_pDataLink != nullptr)
        m_pDataLink->Initialize();
}

void CCommStartupFE::RequestBoot()
{
    // At most one of the two flags is set; the later request wins.
    m_bBoot = 1;
    m_bRestart = 0;
    QueueMessage(0, m_Empty, 0);
}

void CCommStartupFE::RequestRestart()
{
    m_bBoot = 0;
    m_bRestart = 1;
    QueueMessage(2, m_Empty, 0);
}

void CCommStartupFE::RequestIdentify() { QueueMessage(4, m_Empty, 0); }
void CCommStartupFE::SendMessage11() { QueueMessage(11, m_Empty, 0); }
void CCommStartupFE::AcknowledgeCounters() { QueueMessage(13, m_Empty, 0); }

void CCommStartupFE::StartDownload(const CStr& path, BYTE nKind)
{
    // A new download replaces a running one without calling OnDownloadDone for it.
    if (m_File.is_open())
        m_File.close();
    m_Download = SDownloadRecord{nKind, 0};
    const std::filesystem::path file(path.ToUtf8());
    m_File.open(file, std::ios::binary);
    if (m_File.is_open()) {
        std::error_code error;
        const auto nSize = std::filesystem::file_size(file, error);
        m_Download.nSize = error || nSize > 0xFFFFFFFFu ? 0 : static_cast<DWORD>(nSize);
    }
    // A file that does not open is still announced, with size 0, and ends at once with result 2;
    // no message 6 is queued, so the unit hears nothing of it.
    if (!m_File.is_open()) {
        OnDownloadOpened(path, m_Download);
        OnDownloadDone(nKind, 2);
        return;
    }
    // Byte 0 is the kind and bytes 1 to 4 the size. The bytes live in a member because the
    // transport is given a pointer that must outlast this call.
    m_DownloadBytes[0] = nKind;
    PutU32(m_DownloadBytes + 1, m_Download.nSize);
    QueueMessage(6, m_DownloadBytes, 5);
    OnDownloadOpened(path, m_Download);
}

bool CCommStartupFE::ParseAddressBytes(const CStr& text, BYTE bytes[4])
{
    const std::u16string& s = text.ToU16String();
    std::size_t at = 0;
    for (int nPart = 0; nPart < 4; ++nPart) {
        BYTE value = 0;
        // A part without digits counts as 0, so "10..0.7" gives 10, 0, 0, 7. A part of 300 runs 3,
        // 30, 300 and is stored as 44.
        while (at < s.size() && s[at] >= u'0' && s[at] <= u'9') {
            value = static_cast<BYTE>(value * 10 + (s[at] - u'0'));
            ++at;
        }
        bytes[nPart] = value;
        if (nPart < 3) {
            if (at >= s.size() || s[at] != u'.')
                return false;
            ++at;
        }
    }
    return true;
}

bool CCommStartupFE::SendAddress(const CStr& address, const CStr& secondAddress)
{
    BYTE first[4], second[4];
    // Both texts are parsed into locals first, so a bad second address leaves m_Address as it was.
    if (!ParseAddressBytes(address, first) || !ParseAddressBytes(secondAddress, second))
        return false;
    std::memcpy(m_Address, first, 4);
    std::memcpy(m_Address + 4, second, 4);
    return QueueMessage(10, m_Address, 8);
}

void CCommStartupFE::OnIdentify(const BYTE*) {}
void CCommStartupFE::OnIdentityRecord(const BYTE*) {}
void CCommStartupFE::OnBoardInfo(const BYTE*) {}
void CCommStartupFE::OnDownloadOpened(const CStr&, const SDownloadRecord&) {}
void CCommStartupFE::OnDownloadProgress(DWORD, DWORD) {}
void CCommStartupFE::OnDownloadDone(BYTE, BYTE) {}
void CCommStartupFE::OnBootLinkUp() {}
void CCommStartupFE::OnRestartLinkUp() {}
void CCommStartupFE::OnLinkReady() {}
void CCommStartupFE::OnCounters(const BYTE*) {}
void CCommStartupFE::OnReady(const BYTE*, DWORD) {}

void CCommStartupFE::OnLinkUp()
{
    // The flags are cleared before the hook runs, so a boot or restart requested from inside the
    // hook stays set for the next link-up.
    if (m_bBoot != 0) {
        m_bBoot = 0;
        m_bRestart = 0;
        OnBootLinkUp();
    } else if (m_bRestart != 0) {
        m_bBoot = 0;
        m_bRestart = 0;
        OnRestartLinkUp();
    } else {
        OnLinkReady();
    }
}

bool CCommStartupFE::OnLinkTimeout(unsigned) { return true; }

// Called for every message; the address of a fixed member buffer is not in the map, and erasing it
// does nothing.
void CCommStartupFE::OnMessageSent(BYTE, const BYTE* pData, DWORD) { m_Pieces.erase(pData); }

void CCommStartupFE::OnMessageDiscarded(BYTE, const BYTE* pData, DWORD) { m_Pieces.erase(pData); }

BYTE* CCommStartupFE::ReceiveBuffer(BYTE id, DWORD& nCapacity)
{
    switch (id) {
    case 5: nCapacity = sizeof m_Rcv5; return m_Rcv5;
    case 7: nCapacity = sizeof m_Rcv7; return m_Rcv7;
    case 9: nCapacity = sizeof m_Rcv9; return m_Rcv9;
    case 12: nCapacity = sizeof m_Rcv12; return m_Rcv12;
    case 14: nCapacity = sizeof m_Rcv14; return m_Rcv14;
    case 15: nCapacity = sizeof m_Rcv15; return m_Rcv15;
    case 16: nCapacity = sizeof m_Rcv16; return m_Rcv16;
    // A non-null pointer with capacity 0 marks a known id without content, while null marks an
    // unknown id.
    case 1:
    case 3: nCapacity = 0; return m_Empty;   // content ignored
    default: nCapacity = 0; return nullptr;
    }
}

bool CCommStartupFE::AcceptMessageSize(BYTE id, DWORD nSize)
{
    DWORD nCapacity = 0;
    if (ReceiveBuffer(id, nCapacity) == nullptr)
        return false;
    // 1 and 3 carry bytes nobody reads: taken whatever their length, and
    // given no buffer (they come piece by piece and are dropped).
    return id == 1 || id == 3 || nSize <= nCapacity;
}

BYTE* CCommStartupFE::AllocReceiveBuffer(BYTE id, DWORD nSize)
{
    DWORD nCapacity = 0;
    BYTE* p = ReceiveBuffer(id, nCapacity);
    if (p == nullptr || nCapacity == 0 || nSize > nCapacity)
        return nullptr;
    std::memset(p, 0, nCapacity);
    return p;
}

void CCommStartupFE::OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize)
{
    DWORD nCapacity = 0;
    BYTE* p = ReceiveBuffer(id, nCapacity);
    if (p == nullptr)
        return;
    // AllocReceiveBuffer did not run for an empty message, so the buffer still holds the previous
    // one. An empty message 7 thus reads as offset 0, length 0.
    if (pBuffer == nullptr && nCapacity != 0)
        std::memset(p, 0, nCapacity);   // a message of 0 bytes
    switch (id) {
    case 1:
    case 3:
        // Initialize is called directly, not through ResetLink, so that a pending boot or restart
        // flag is still there when the link comes up again.
        if (m_pDataLink != nullptr)
            m_pDataLink->Initialize();
        break;
    case 5: OnIdentify(p); break;
    case 7:
        m_nOffset = GetU32(p);
        m_nLength = GetU32(p + 4);
        SendPiece();
        break;
    case 9: {
        const BYTE nResult = p[0];
        // The file is closed before the hook, which therefore sees IsDownloading as false and may
        // start the next download.
        if (m_File.is_open())
            m_File.close();
        OnDownloadDone(m_Download.nKind, nResult);
        break;
    }
    case 12: OnCounters(p); break;
    case 14: OnIdentityRecord(p); break;
    case 15: OnReady(p, nSize); break;
    case 16: OnBoardInfo(p); break;
    default: break;
    }
}

void CCommStartupFE::EndDownload(BYTE nResult)
{
    if (m_File.is_open())
        m_File.close();
    OnDownloadDone(m_Download.nKind, nResult);
}

void CCommStartupFE::SendPiece()
{
    if (!m_File.is_open())
        return;   // no download running
    if (m_nLength > kMaxPiece) {
        EndDownload(kPieceTooLong);
        return;
    }
    const DWORD nOffset = m_nOffset;
    DWORD nLength = m_nLength;
    // Testing the offset first keeps the subtraction below from wrapping. With a size of 100000, a
    // request for 65536 bytes at 65536 is cut to 34464, and one at 100000 yields an empty piece.
    if (nOffset >= m_Download.nSize)
        nLength = 0;
    else if (nLength > m_Download.nSize - nOffset)
        nLength = m_Download.nSize - nOffset;
    // At least one byte is allocated, so an empty piece also has an address of its own as its key
    // in m_Pieces.
    std::unique_ptr<BYTE[]> pPiece(new BYTE[std::max<DWORD>(nLength, 1)]());
    // An earlier short read leaves the fail bit set, and seekg would then do nothing.
    m_File.clear();
    m_File.seekg(nOffset);
    m_File.read(reinterpret_cast<char*>(pPiece.get()), nLength);
    const DWORD nRead = static_cast<DWORD>(std::max<std::streamsize>(m_File.gcount(), 0));
    if (nRead < nLength)
        nLength = nRead;   // the file shrank: send what is there
    const BYTE* pData = pPiece.get();
    // The piece is stored before it is queued, so a discard reported from inside QueueMessage
    // finds it. pData may be gone after that call, and only the numbers are used.
    m_Pieces.emplace(pData, std::move(pPiece));
    QueueMessage(8, pData, nLength);
    OnDownloadProgress(nOffset, nLength);
}
