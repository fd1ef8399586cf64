#pragma once
// The start-up channel (channel 0 of an analyzer's link) and the link's
// monitor: identification, firmware download and restart.
//
//   id  direction  payload
//   0   out        none: boot for a firmware download
//   1   in         ignored: the link is re-initialised
//   2   out        none: restart after a download
//   3   in         ignored: as 1
//   4   out        none: identify
//   5   in         identify block, 2137 bytes
//   6   out        [byte kind][uint32 file size]: a download starts
//   7   in         [uint32 offset][uint32 length]: the next piece, please
//   8   out        the requested bytes of the file
//   9   in         [byte result]: the download has ended
//   10  out        [4 address bytes][4 second-address bytes]
//   11  out        none: after an identification in mode 1
//   12  in         counter report, 19 bytes
//   13  out        none: the counters were logged
//   14  in         identity record, 84 bytes
//   15  in         up to 10 bytes, ignored: the unit is ready
//   16  in         board information, 2132 bytes
//
// Incoming messages go into one fixed buffer per id; a message longer than
// its buffer, or of another id, is not received. The part of a buffer that
// a shorter message did not fill reads as zero.
//
// A piece request outside a download is ignored; a range past the end of
// the file is cut at the end; a piece longer than 64 KiB ends the download
// with result 0xFF. Piece buffers are freed when sent or discarded.
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>

#include "comm/CommTransport.h"
#include "core/Str.h"
#include "platform/Types.h"

class CCommStartupFE : public CCommStartupBase, public CCommMonitor {
public:
    static constexpr DWORD kIdentifyBlock = 2137;
    static constexpr DWORD kIdentityRecord = 84;
    static constexpr DWORD kBoardInfo = 2132;
    static constexpr DWORD kCounterReport = 19;
    static constexpr DWORD kMaxPiece = 64 * 1024;
    static constexpr BYTE kPieceTooLong = 0xFF;

    struct SDownloadRecord {
        BYTE nKind = 0;
        DWORD nSize = 0;
    };

    explicit CCommStartupFE(CCommDataLink* pLink);
    ~CCommStartupFE() override;

    void ResetLink();
    void RequestBoot();
    void RequestRestart();
    void RequestIdentify();
    void SendMessage11();
    void AcknowledgeCounters();
    void StartDownload(const CStr& path, BYTE nKind);
    // Message 10 with both addresses; false when a text does not parse or
    // the link refused the message.
    bool SendAddress(const CStr& address, const CStr& secondAddress);
    // Four dot-separated decimal parts, each accumulated modulo 256; after
    // the fourth part nothing is checked.
    static bool ParseAddressBytes(const CStr& text, BYTE bytes[4]);

    bool IsBootRequested() const { return m_bBoot != 0; }
    bool IsRestartRequested() const { return m_bRestart != 0; }
    bool IsDownloading() const { return m_File.is_open(); }
    const SDownloadRecord& GetDownloadRecord() const { return m_Download; }

    // The handshake's operations; nothing here.
    virtual void OnIdentify(const BYTE* pBlock);
    virtual void OnIdentityRecord(const BYTE* pRecord);
    virtual void OnBoardInfo(const BYTE* pData);
    virtual void OnDownloadOpened(const CStr& path, const SDownloadRecord& record);
    virtual void OnDownloadProgress(DWORD nOffset, DWORD nLength);
    virtual void OnDownloadDone(BYTE nKind, BYTE nResult);
    virtual void OnBootLinkUp();
    virtual void OnRestartLinkUp();
    virtual void OnLinkReady();
    virtual void OnCounters(const BYTE* pReport);
    virtual void OnReady(const BYTE* pData, DWORD nSize);

    // The monitor's side.
    void OnLinkUp() override;
    bool OnLinkTimeout(unsigned nRetryCount) override;

    // The transport's side.
    void OnMessageSent(BYTE id, const BYTE* pData, DWORD nSize) override;
    void OnMessageDiscarded(BYTE id, const BYTE* pData, DWORD nSize) override;
    bool AcceptMessageSize(BYTE id, DWORD nSize) override;
    BYTE* AllocReceiveBuffer(BYTE id, DWORD nSize) override;
    void OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize) override;

private:
    BYTE* ReceiveBuffer(BYTE id, DWORD& nCapacity);
    void SendPiece();
    void EndDownload(BYTE nResult);

    CCommDataLink* m_pDataLink;
    BYTE m_bBoot = 0;
    BYTE m_bRestart = 0;
    SDownloadRecord m_Download;
    BYTE m_DownloadBytes[5] = {};
    DWORD m_nOffset = 0;
    DWORD m_nLength = 0;
    std::ifstream m_File;
    std::map<const BYTE*, std::unique_ptr<BYTE[]>> m_Pieces;
    BYTE m_Address[8] = {};
    BYTE m_Empty[1] = {};

    BYTE m_Rcv5[kIdentifyBlock] = {};
    BYTE m_Rcv7[8] = {};
    BYTE m_Rcv9[1] = {};
    BYTE m_Rcv12[kCounterReport] = {};
    BYTE m_Rcv14[kIdentityRecord] = {};
    BYTE m_Rcv15[10] = {};
    BYTE m_Rcv16[kBoardInfo] = {};
};
