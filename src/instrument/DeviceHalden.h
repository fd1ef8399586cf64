#pragma once
// The analyzer's device-operation channel (channel 1): single device
// operations as requests 0 to 27, replies 100 to 110.
//
// A reply goes to the requester that asked for it, kept in a table of one
// entry per request kind and port (a new request of the kind replaces the
// entry); replies 109 and 110 go to two fixed receivers instead. The entry
// is cleared before the requester is called, so that it may send its next
// request from inside the call.
//
// Every reply is checked against its layout before anybody reads it:
//
//   reply  at least  port field
//   100    516       -
//   101    0         -
//   102    1         byte 0
//   103    16        int32 at 0
//   104    12        int16 at 0
//   105    8004      int16 at 0; uint16 entry count at 2, at most 1000
//   106    12        int16 at 0
//   107    16008     uint16 at 0; uint16 point count at 2, at most 1000
//   108    20        int16 at 0
//   109    4         -
//   110    1         -
//
// A shorter reply, or a port outside 0 to 2, is dropped with an error-log
// line; so is a reply nobody waits for (without the line). Messages of other
// ids, or longer than kMaxReply, are not received at all.
//
// Nothing is lost silently: a request the transport queue refuses makes its
// sending operation return false (and clears its entry); a request discarded
// by a link reset, or waiting for a reply when the link resets, is reported
// to its requester through OnRequestLost, so that polls and data requests
// can go out again.
//
// Requesters withdraw (CancelRequests); a CDeviceHaldenNotify withdraws from
// every channel it asked in its destructor, so a late reply never reaches a
// destroyed object.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "instrument/ReceiveBuffer.h"
#include "comm/CommTransport.h"
#include "logs/InstConfigBase.h"
#include "platform/Types.h"

class CDeviceHalden;

class CDeviceHaldenNotify {
public:
    CDeviceHaldenNotify() = default;
    virtual ~CDeviceHaldenNotify();
    CDeviceHaldenNotify(const CDeviceHaldenNotify&) = delete;
    CDeviceHaldenNotify& operator=(const CDeviceHaldenNotify&) = delete;

    virtual void OnStatus(const BYTE* /*pData*/, DWORD /*nSize*/) {}
    virtual void OnReading(float /*value*/) {}
    virtual void OnAnalysisBlockAccepted(int /*nPort*/) {}
    virtual void OnCalibrationAccepted() {}
    virtual void OnPortData103(const BYTE* /*pData*/, DWORD /*nSize*/) {}
    virtual void OnPortData104(const BYTE* /*pData*/, DWORD /*nSize*/) {}
    virtual void OnPortData105(const BYTE* /*pData*/, DWORD /*nSize*/) {}
    virtual void OnPortData106(const BYTE* /*pData*/, DWORD /*nSize*/) {}
    virtual void OnPortData107(const BYTE* /*pData*/, DWORD /*nSize*/) {}
    virtual void OnPortData108(const BYTE* /*pData*/, DWORD /*nSize*/) {}
    virtual void OnState(bool /*bOn*/) {}
    // The request (its id) was discarded by a link reset or its reply will
    // not come after one; the requester's entry is already cleared.
    virtual void OnRequestLost(BYTE /*nRequest*/) {}

private:
    friend class CDeviceHalden;
    std::vector<CDeviceHalden*> m_Devices;
};

// The channel is a handle on its unit's configuration (GetConfig), which
// the unit set-up passes when it creates the channel.
class CDeviceHalden : public CCommOperationBase, public CInstConfigData {
public:
    static constexpr DWORD kMaxReply = 64 * 1024;
    static constexpr DWORD kCalibrationBlock = 244;
    static constexpr DWORD kAnalysisBlock = 8376;
    static constexpr int kPorts = 3;

    CDeviceHalden(CCommDataLink* pLink, std::shared_ptr<CInstConfigBase> pConfig);
    ~CDeviceHalden() override;

    // Requests. Those with a reply record the requester first; every one
    // returns false when the transport queue refused the message.
    bool RequestStatus(CDeviceHaldenNotify* pRequester);                        // 0
    bool SendValveMasks(std::int32_t nMaskA, std::int32_t nMaskB);              // 1
    bool SendValveMask(std::int32_t nMask);                                     // 2
    bool SendServo(WORD nFlag, WORD nValue, double value);                      // 3
    bool SendServoEnable(bool bOn);                                             // 4
    bool SendRequest5(BYTE nValue);                                             // 5
    bool SendRequest6(double value);                                            // 6
    bool SendElevator(BYTE nCommand);                                           // 7
    bool SendPressureCalibration(double value, std::int32_t nValue, WORD nWord); // 8, reply 110
    bool SendServoCalibration9();                                               // 9
    bool SendServoCalibration10();                                              // 10
    bool SendTemperatureCalibration(double value, std::int32_t nValue);         // 11
    bool SendPortVolumes(const double values[3], std::int32_t nValue);          // 12
    bool SendVolumes(const double values[3], std::int32_t nValue);              // 13
    // 14 and 15: a 244-byte block (copied).
    bool SendCalibrationBlock(const BYTE* pBlock, CDeviceHaldenNotify* pRequester);
    bool SendCalibrationBlock15(const BYTE* pBlock, CDeviceHaldenNotify* pRequester);
    // 16: the 8376-byte block (copied); its first uint16 is the port. A port
    // outside 0 to 2 sends nothing and returns false.
    bool SendAnalysisBlock(const BYTE* pBlock, CDeviceHaldenNotify* pRequester);
    bool RequestPortData17(int nPort, CDeviceHaldenNotify* pRequester);
    bool RequestPortData18(int nPort, CDeviceHaldenNotify* pRequester);
    bool RequestPortData19(int nPort, CDeviceHaldenNotify* pRequester);
    bool RequestPortData20(std::int16_t nValue, int nPort, CDeviceHaldenNotify* pRequester);
    bool RequestPortData21(int nPort, CDeviceHaldenNotify* pRequester);
    bool RequestPortData22(std::int16_t nValue, int nPort, CDeviceHaldenNotify* pRequester);
    bool SendRunControl23(WORD nPortMask);
    bool SendRunControl24(WORD nPortMask);
    bool SendRunControl25(WORD nPortMask);
    bool SendRunControl26(WORD nPortMask);
    bool RequestReading();                                                      // 27, reply 109

    void SetReadingReceiver(CDeviceHaldenNotify* pNotify);
    void SetStateReceiver(CDeviceHaldenNotify* pNotify);
    // Clears every entry, receiver place and in-flight request of the
    // requester.
    void CancelRequests(CDeviceHaldenNotify* pNotify);

    // The transport's side.
    void OnLinkReset() override;
    void OnMessageSent(BYTE id, const BYTE* pData, DWORD nSize) override;
    void OnMessageDiscarded(BYTE id, const BYTE* pData, DWORD nSize) override;
    bool AcceptMessageSize(BYTE id, DWORD nSize) override;
    BYTE* AllocReceiveBuffer(BYTE id, DWORD nSize) override;
    void OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize) override;
    void OnReceiveDiscarded(BYTE id, BYTE* pBuffer, DWORD nSize) override;

    // The smallest valid length of a reply (-1 for an id that is no reply).
    static long MinReplySize(BYTE id);

private:
    friend class CDeviceHaldenNotify;
    enum ESlot {
        SLOT_NONE = -1,
        SLOT_STATUS = 0,
        SLOT_CALIBRATION = 1,
        SLOT_BLOCK = 2,      // + port
        SLOT_17 = 5,         // + port
        SLOT_18_20 = 8,      // + port
        SLOT_21_22 = 11,     // + port
        SLOT_COUNT = 14,
    };
    struct SOutgoing {
        std::unique_ptr<BYTE[]> pBytes;
        int nSlot = SLOT_NONE;
        CDeviceHaldenNotify* pRequester = nullptr;
    };

    bool Send(BYTE id, std::vector<BYTE> payload, int nSlot, CDeviceHaldenNotify* pRequester);
    bool SendPort(BYTE id, int nPort, int nSlot, CDeviceHaldenNotify* pRequester);
    bool SendValuePort(BYTE id, std::int16_t nValue, int nPort, int nSlot, CDeviceHaldenNotify* pRequester);
    void Dispatch(BYTE id, const BYTE* p, DWORD nSize);
    CDeviceHaldenNotify* TakeRequester(int nSlot);
    void Know(CDeviceHaldenNotify* pNotify);
    void Forget(CDeviceHaldenNotify* pNotify);

    CDeviceHaldenNotify* m_Pending[SLOT_COUNT] = {};
    BYTE m_PendingId[SLOT_COUNT] = {};
    CDeviceHaldenNotify* m_pReadingReceiver = nullptr;
    CDeviceHaldenNotify* m_pStateReceiver = nullptr;
    std::vector<CDeviceHaldenNotify*> m_Known;
    std::map<const BYTE*, SOutgoing> m_Outgoing;
    CReceiveBuffer m_receive;
    bool m_bQueueing = false;
    bool m_bRefused = false;
};
