#pragma once
// The analyzer's status source and its sinks.
//
// CStatusSrc keeps the last per-port part of the status reply
// (SPortStatusBlock), compares each new one with it and raises one
// notification on every CStatusSnk for each of 38 change items that changed,
// in increasing item number, with arguments taken from the new part:
//
//   item      raised when (fields of port p)           sink operation
//   0-2       SetPortSample(p), never by a reply        OnPortSample
//   3-5       run code, held or run value               OnPortState
//   6         any port's active flag                    OnActiveFlags
//   7-9       in-progress, progress count or total      OnPortProgress
//   10-12     pressures-valid or pressure               OnPortPressures
//   13-15     quantity-valid or quantity                OnPortQuantity
//   16-18     Po-valid or Po                            OnPortSatPressure
//   19-21     in-progress or time                       OnPortTime
//   22-24     message number or its parameters          OnPortMessage
//   25        any port's Quorlen flag                   OnQuorlenRequest
//   26        any port's held flag                      OnHeldFlags
//   27        any port's in-progress flag               OnProgressFlags
//   28-30     free-space availability                   OnFreeSpaceAvailable
//   31-33     Po availability                           OnSatPressureAvailable
//   34-36     point availability                        OnPointsAvailable
//   37        unit value, when the stored one is not 0  OnUnitValue
//
// Floats compare as floats (a NaN always differs); the second pressure is
// not compared (it travels with items 10-12). Every sink gets OnStatusBlock
// with the whole reply before any item of that reply.
//
// A sink that attaches is at once brought up to date with all 38 items. A
// sink may attach or detach itself or another sink from inside any
// notification: the remaining sinks of the item are neither skipped nor
// told twice, and a replay stops when its sink goes. The list grows as
// needed.
//
// With a port's sample the source keeps what the program reads the port's
// readings against (SPortSampleBasis): where the program and not the
// analyzer fixes it, the saturation pressure that the sample's reports use.
// A port that is cleared keeps the basis of its last sample, as its
// readings are still that sample's.
//
// The source also carries an analysis's per-port data requests (device
// requests 17 to 22) with one pending requester per port (a new request
// replaces it; a detaching sink is forgotten), hands each data reply
// (103 to 108) to that requester only, and sends the port commands
// (23 to 26) and the close-all-valves command.
//
// Plain C++; everything runs on the user-interface thread.
#include <array>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "instrument/DeviceHalden.h"
#include "platform/Types.h"
#include "status/PortStatus.h"

class CStatusSrc;
class CInstConfigBase;

// What the program reads a port's readings against.
struct SPortSampleBasis {
    double poInUse = 0.0;   // mmHg; 0: the analyzer's own saturation pressure is the one in use
};

class CStatusSnk {
public:
    // Not attached yet.
    explicit CStatusSnk(CStatusSrc* pSource);
    CStatusSnk(const CStatusSnk&) = delete;
    CStatusSnk& operator=(const CStatusSnk&) = delete;

    // Virtual operations in slot order; each does nothing here.
    // Detaches when attached.
    virtual ~CStatusSnk();
    // bNoSecondValues: the sample's pressures are absolute; views leave the
    // second pressure and Po empty.
    virtual void OnPortSample(int nPort, WORD nLoaded, const CStr& strFileName, const CStr& strDescription,
                              BYTE bNoSecondValues);
    virtual void OnPortState(int nPort, BYTE nRunCode, bool bHeld, DWORD nRunValue);
    virtual void OnPortProgress(int nPort, BYTE nInProgress, WORD nCount, WORD nTotal);
    virtual void OnPortPressures(int nPort, BYTE nValid, float pressure, float secondPressure);
    virtual void OnPortQuantity(int nPort, BYTE nValid, float quantity);
    virtual void OnPortSatPressure(int nPort, BYTE nValid, float satPressure);
    virtual void OnPortMessage(int nPort, BYTE nInProgress, CStr strText);
    virtual void OnHeldFlags(BYTE bHeld0, BYTE bHeld1, BYTE bHeld2);
    virtual void OnActiveFlags(BYTE bActive0, BYTE bActive1, BYTE bActive2);
    virtual void OnProgressFlags(BYTE bProgress0, BYTE bProgress1, BYTE bProgress2);
    virtual void OnPortTime(int nPort, BYTE nInProgress, int nMinutes, int nSeconds);
    // Raised by nothing; kept for the sinks that fill it.
    virtual void OnReserved(std::int32_t n1, std::int32_t n2, std::int32_t n3, std::int32_t n4);
    virtual void OnFreeSpaceAvailable(int nPort, WORD nFirst, WORD nSecond);
    virtual void OnSatPressureAvailable(int nPort, BYTE bTable, BYTE bSingle, WORD nTableCount);
    virtual void OnPointsAvailable(int nPort, WORD nReady, WORD nMeasured);
    // The data replies, valid only during the call; their lengths are those
    // the device channel checked.
    virtual void OnFreeSpaceReply(const BYTE* pReply, DWORD nSize);           // 103
    virtual void OnSatPressureReply(const BYTE* pReply, DWORD nSize);         // 104
    virtual void OnSatPressureEntryReply(const BYTE* pReply, DWORD nSize);    // 106
    virtual void OnSatPressureTableReply(const BYTE* pReply, DWORD nSize);    // 105
    virtual void OnPointReply(const BYTE* pReply, DWORD nSize);               // 108
    virtual void OnPointsReply(const BYTE* pReply, DWORD nSize);              // 107
    virtual void OnQuorlenRequest(BYTE bWant0, BYTE bWant1, BYTE bWant2);
    virtual void OnUnitValue(float value);
    // The whole 516-byte status reply, before its items.
    virtual void OnStatusBlock(const BYTE* pReply, DWORD nSize);

    // Marks the sink attached and joins the source, which replays all 38
    // items before this returns.
    void Attach();
    void Detach();
    bool IsAttached() const { return m_bAttached != 0; }
    CStatusSrc* GetSource() const { return m_pSource; }

private:
    friend class CStatusSrc;
    CStatusSrc* m_pSource;
    std::int32_t m_bAttached = 0;
};

class CStatusSrc : public CDeviceHaldenNotify {
public:
    static constexpr int kItemCount = 38;
    static constexpr int kPorts = SPortStatusBlock::kPorts;
    static constexpr UINT IDS_PORT_PREPARED = 13243;
    static constexpr WORD kPreparedMessage = 33;
    static constexpr UINT kMessageBase = 13210;   // message n is string 13210 + n
    static constexpr WORD kMaxReplyCount = 1000;

    // The stored part starts from the 196 bytes (zeros for null). The device
    // is the unit's channel (not owned; null sends nothing).
    CStatusSrc(CDeviceHalden* pDevice, std::shared_ptr<CInstConfigBase> pConfig, const BYTE* pInitialPart);
    // Every sink still attached is let go (it will not call back).
    ~CStatusSrc() override;
    CStatusSrc(const CStatusSrc&) = delete;
    CStatusSrc& operator=(const CStatusSrc&) = delete;

    // ---- sinks -----------------------------------------------------------------------
    // Appends the sink (once) and replays items 0 to 37 to it.
    void AttachSink(CStatusSnk* pSink);
    void DetachSink(CStatusSnk* pSink);
    int GetSinkCount() const { return static_cast<int>(m_Sinks.size()); }

    // ---- status ----------------------------------------------------------------------
    // Compares the 196 bytes with the stored part and raises the changes.
    void UpdatePortStatus(const BYTE* pPart);
    // OnStatusBlock on every sink.
    void SendStatusBlock(const BYTE* pReply, DWORD nSize);
    // Stores the port's sample values and raises item nPort. A loaded
    // sample brings its basis; a cleared port keeps the one it had.
    void SetPortSample(int nPort, WORD nLoaded, const CStr& strFileName, const CStr& strDescription,
                       BYTE bNoSecondValues, const SPortSampleBasis& basis = {});
    // The basis of the port's readings (the empty basis for a port outside
    // 0 to 2 or one that never had a sample).
    SPortSampleBasis GetPortSampleBasis(int nPort) const;
    // The port's message becomes 33 and every sink is told the prepared text
    // (string 13243) at once.
    void PostPortMessage(int nPort);
    const SPortStatusBlock& GetStoredPart() const { return m_Stored; }
    // The text of the port's current message (empty for message 0).
    CStr GetMessageText(int nPort) const;

    // ---- data requests and port commands ------------------------------------------
    // Each makes the requester the port's pending requester and sends the
    // request; false (and no requester) for a port outside 0 to 2, without a
    // device, or when the channel refused it.
    bool RequestFreeSpace(int nPort, CStatusSnk* pRequester);                           // 17
    bool RequestSatPressure(int nPort, CStatusSnk* pRequester);                         // 18
    bool RequestSatPressureTable(int nPort, CStatusSnk* pRequester);                    // 19
    bool RequestSatPressureEntry(int nPort, WORD nEntry, CStatusSnk* pRequester);       // 20
    bool RequestPoints(int nPort, CStatusSnk* pRequester);                              // 21
    bool RequestPoint(int nPort, WORD nIndex, CStatusSnk* pRequester);                  // 22
    CStatusSnk* GetPendingRequester(int nPort) const;
    // Port masks: bit i for port i.
    bool ContinuePorts(WORD nPortMask);   // 23
    bool SuspendPorts(WORD nPortMask);    // 24
    bool ResumePorts(WORD nPortMask);     // 25
    bool CancelPorts(WORD nPortMask);     // 26
    // Request 4 with 0 (servo off), then request 1 closing valves 1 to 17.
    bool CloseAllValves();

    // ---- device replies --------------------------------------------------------------
    void OnPortData103(const BYTE* pData, DWORD nSize) override;
    void OnPortData104(const BYTE* pData, DWORD nSize) override;
    void OnPortData105(const BYTE* pData, DWORD nSize) override;
    void OnPortData106(const BYTE* pData, DWORD nSize) override;
    void OnPortData107(const BYTE* pData, DWORD nSize) override;
    void OnPortData108(const BYTE* pData, DWORD nSize) override;

    // The items that differ between two parts (items 0 to 2 never).
    static std::array<bool, kItemCount> CompareParts(const SPortStatusBlock& stored, const SPortStatusBlock& next);

private:
    enum EReply { REPLY_103, REPLY_104, REPLY_105, REPLY_106, REPLY_107, REPLY_108 };
    struct SPortSample {
        WORD nLoaded = 0;
        CStr strFileName;
        CStr strDescription;
        BYTE bNoSecondValues = 0;
        SPortSampleBasis basis;
    };
    struct SDispatch {
        std::ptrdiff_t nAt;   // the sink being told
        std::ptrdiff_t nEnd;  // one past the last sink to tell
    };

    void Raise(int nItem);
    void SendItem(CStatusSnk* pSink, int nItem);
    bool SetPending(int nPort, CStatusSnk* pRequester);
    template <class FSend>
    bool SendRequest(int nPort, CStatusSnk* pRequester, FSend&& send);
    void Route(EReply eReply, int nPort, const BYTE* pData, DWORD nSize);
    template <class F>
    void ForEachSink(F&& tell);

    CDeviceHalden* m_pDevice;
    std::shared_ptr<CInstConfigBase> m_pConfig;
    std::vector<CStatusSnk*> m_Sinks;
    std::vector<CStatusSnk**> m_Replays;   // replay targets under way (null once detached)
    std::vector<SDispatch*> m_Dispatches;   // broadcasts under way
    std::array<CStatusSnk*, kPorts> m_Pending{};
    SPortStatusBlock m_Stored;
    std::array<SPortSample, kPorts> m_Samples;
};
