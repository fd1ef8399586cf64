#pragma once
// The far end of the start-up channel of a demonstration unit: answers
// identification, firmware download and restart as an analyzer would.
//
// Device block (2132 bytes, zero at the start); its first 84 bytes are the
// identity record:
//   0   int32 1
//   4   int32 application present: 1 after a restart (request 2), 0 after
//       a boot (request 0)
//   8   int32 CRC-16 of the last download (0 at the start of a download)
//   12  "Demo Boot Block"   [32, zero-terminated]
//   44  "Demo Application"  [32, zero-terminated]
//   85  "mmddyy000/00000/00" (the board information only)
//
//   request               answer
//   0  boot               application := 0; reply 1
//   2  restart            application := 1; reply 3
//   4  identify           variant 0: reply 14, the first 84 bytes
//                         variant 1: reply 16, the whole block
//   6  [kind][u32 size]   a download starts: reply 7 for the first piece
//   8  a piece            CRC continued over it and stored; reply 7 for
//                         the next piece or, at the end, reply 9 [0]
//   10 [8 address bytes]  kept; no answer
//   11                    reply 15 [4 zero bytes]: the unit is ready
//
// Reply 7 is [u32 offset][u32 length]; pieces are 31744 bytes, the last one
// cut at the announced size. A piece that comes outside a download is
// ignored.
#include <cstdint>
#include <vector>

#include "comm/CommTransport.h"
#include "platform/Types.h"
#include "sim/SimReplies.h"

class CSimulateStartupArm : public CCommStartupBase {
public:
    static constexpr DWORD kDeviceBlock = 2132;
    static constexpr DWORD kIdentityRecord = 84;
    static constexpr DWORD kPiece = 31744;

    enum EVariant : int { kAnalyzer = 0, kDegas = 1 };

    CSimulateStartupArm(CCommDataLink* pLink, int nVariant);
    ~CSimulateStartupArm() override;

    const BYTE* GetDeviceBlock() const { return m_Block; }
    const BYTE* GetAddressBytes() const { return m_Address; }
    bool IsDownloading() const { return m_bDownloading; }

    // The transport's side.
    bool AcceptMessageSize(BYTE id, DWORD nSize) override;
    BYTE* AllocReceiveBuffer(BYTE id, DWORD nSize) override;
    void OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize) override;
    void OnMessageSent(BYTE id, const BYTE* pData, DWORD nSize) override;
    void OnMessageDiscarded(BYTE id, const BYTE* pData, DWORD nSize) override;

private:
    void Reply(BYTE id, const BYTE* pData, DWORD nSize);
    void AskPiece();
    void OnPiece(const BYTE* pData, DWORD nSize);

    int m_nVariant;
    BYTE m_Block[kDeviceBlock] = {};
    BYTE m_Address[8] = {};
    DWORD m_nTotal = 0;
    DWORD m_nOffset = 0;
    DWORD m_nLength = 0;
    bool m_bDownloading = false;
    BYTE m_nResult = 0;
    std::vector<BYTE> m_Receive;
    CSimReplies m_Replies;
};
