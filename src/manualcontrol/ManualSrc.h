#pragma once
// The analyzer's manual-control source and its two kinds of parties.
//
// CManualSrc is the one path between manual control and the analyzer. In
// one direction it turns valve, servo-valve and elevator actions into
// device requests on the unit's device channel (and forwards the
// calibration wizards' requests), and tells every CManualNotify of each
// manual command as a text. In the other it keeps the instrument block of
// the last status reply, finds what changed at each poll and hands every
// change to its sinks (CManualSnk) as numbered items:
//
//   item        sink operation          from the 320-byte block (little-endian)
//   0 to 16     OnValve(item + 1, bit)  valve mask, uint32 at 0
//   17          OnManifoldTemperature   floats at 4 and 32 (the second is not compared)
//   18 to 23    OnPressure(item - 18)   floats at 8 + 4i and 40 + 4i (the second is not compared)
//   24          OnServo                 target float, mode uint16, open uint16 at 64
//   25          OnElevator              raised, lowered, rising, lowering bytes at 72
//   26          OnCalibrationBlock      the 244 bytes at 76
//   27 to 29    OnGasName1 to 3         the gas names (SetGasName1 to 3)
//   30, 31      OnDeviceValue, Flag     unsolicited device messages 109 and 110
//   32          OnUpdateEnd             after the items of one poll
//
// A float that is not a number compares as changed, so its item is reported
// at every poll. A poll that changes nothing reaches no sink.
//
// A sink or an observer may connect or disconnect itself (or another one)
// while it is being told: a broadcast never skips or repeats a remaining
// sink, and a replay stops when its sink goes. The lists grow as needed.
//
// Valve numbers are those of the schematic: valve n (1 to 17) is bit n - 1
// of the masks, valve 0 the empty mask; any other number is refused before
// anything is sent or told. Elevator commands are 0 stop, 1 raise, 2 lower;
// others are refused the same way.
//
// In the secured mode (option key 9) every command text is also written to
// the unit's event log as a service event with its audit copy, when the
// instrument object has given the source its log.
//
// Plain C++; everything runs on the user-interface thread.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class CDeviceHalden;
class CManualSrc;
namespace NInstLog {
class CInstLogBase;
}

// The servo valve as the analyzer reports it.
struct SManualServo {
    float target = 0.0f;   // mmHg
    WORD nMode = 0;
    WORD nOpen = 0;
};

// The elevator as the analyzer reports it: each flag nonzero when set.
struct SManualElevator {
    BYTE bRaised = 0;
    BYTE bLowered = 0;
    BYTE bRising = 0;
    BYTE bLowering = 0;
};

class CManualSnk {
public:
    // Not yet connected.
    explicit CManualSnk(CManualSrc* pSource);
    CManualSnk(const CManualSnk&) = delete;
    CManualSnk& operator=(const CManualSnk&) = delete;

    // Virtual operations in slot order, all doing nothing here.
    // Disconnects when connected.
    virtual ~CManualSnk();
    virtual void OnValve(int nNumber, int nOpen);
    virtual void OnManifoldTemperature(double value, double second);
    virtual void OnPressure(int nIndex, double value, double second);
    virtual void OnServo(const SManualServo& servo);
    virtual void OnElevator(const SManualElevator& elevator);
    // The 244 bytes of the calibration block.
    virtual void OnCalibrationBlock(const BYTE* pBlock);
    virtual void OnGasName1(const CStr& strName);
    virtual void OnGasName2(const CStr& strName);
    virtual void OnGasName3(const CStr& strName);
    virtual void OnDeviceValue(float value);
    virtual void OnDeviceFlag(std::int32_t nFlag);
    virtual void OnUpdateEnd();

    // Marks the sink connected and adds it to the source, which replays
    // every item to it before this returns.
    void Connect();
    // Leaves the source (when connected).
    void Disconnect();
    // The source replays every item to this sink.
    void ReplayAll();
    bool IsConnected() const { return m_nConnected != 0; }
    CManualSrc* GetSource() const { return m_pSource; }

private:
    friend class CManualSrc;
    short m_nConnected = 0;
    CManualSrc* m_pSource;
};

class CManualNotify {
public:
    explicit CManualNotify(CManualSrc* pSource);
    CManualNotify(const CManualNotify&) = delete;
    CManualNotify& operator=(const CManualNotify&) = delete;

    // Virtual operations in slot order.
    // Disconnects when connected.
    virtual ~CManualNotify();
    // The text of a manual command that was just sent; nothing here.
    virtual void OnManualCommand(const CStr& strText);

    void Connect();
    void Disconnect();
    bool IsConnected() const { return m_nConnected != 0; }
    CManualSrc* GetSource() const { return m_pSource; }

private:
    friend class CManualSrc;
    short m_nConnected = 0;
    CManualSrc* m_pSource;
};

class CManualSrc {
public:
    static constexpr DWORD kBlockSize = 320;
    static constexpr DWORD kCalibrationSize = 244;
    static constexpr int kItemCount = 33;
    static constexpr int kItemUpdateEnd = 32;
    static constexpr int kMaxValve = 17;
    // Message strings of the command texts.
    static constexpr UINT IDS_OPEN_VALVE = 13030;    // %1% the valve number
    static constexpr UINT IDS_CLOSE_VALVE = 13031;
    static constexpr UINT IDS_PULSE_VALVE = 13032;
    static constexpr UINT IDS_SERVO = 13033;         // %1% on/off, %2% value, %3% units, %4% mode
    static constexpr UINT IDS_SERVO_ON = 13034;
    static constexpr UINT IDS_SERVO_OFF = 13035;
    static constexpr UINT IDS_SERVO_MODE0 = 13028;
    static constexpr UINT IDS_SERVO_MODE1 = 13029;
    static constexpr UINT IDS_CLOSE_SERVO_ON = 13038;
    static constexpr UINT IDS_CLOSE_SERVO_OFF = 13039;
    static constexpr UINT IDS_ELEVATOR = 13040;      // + the command

    // The block is copied (320 bytes; a null block starts from zeros). The
    // device is the unit's channel and is not owned; it may be null, and
    // then commands send nothing but are still told.
    CManualSrc(const BYTE* pInitialBlock, CDeviceHalden* pDevice);
    // Every party still connected is let go (it keeps no reference).
    ~CManualSrc();
    CManualSrc(const CManualSrc&) = delete;
    CManualSrc& operator=(const CManualSrc&) = delete;

    // ---- commands --------------------------------------------------------------------
    // Each sends one device request and tells the text to every notify
    // observer in list order; false when refused (number outside its range:
    // nothing sent, nothing told) or when the channel did not take it.
    bool OpenValve(int nValve);
    bool CloseValve(int nValve);
    bool PulseValve(int nValve);
    bool SetServo(int nFlag, double value, int nMode);
    bool CloseServo(int nValue);
    bool MoveElevator(int nCommand);

    // The calibration wizards' requests, sent as they stand, without text.
    bool CalRequest8(double value, std::int32_t nValue, WORD nWord);
    bool CalRequest9();
    bool CalRequest10();
    bool CalRequest11(double value, std::int32_t nValue);
    bool CalRequest12(const double values[3], std::int32_t nValue);
    bool CalRequest13(const double values[3], std::int32_t nValue);
    bool CalRequest27();

    // ---- the analyzer's state --------------------------------------------------------
    // The first 320 bytes of a status reply (a null block is ignored).
    void UpdateStatus(const BYTE* pBlock);
    // Unsolicited device messages 109 and 110: item 30 or 31, no item 32.
    void SetDeviceValue(float value);
    void SetDeviceFlag(std::int32_t nFlag);
    // Item 27, 28 or 29, then item 32.
    void SetGasName1(const CStr& strName);
    void SetGasName2(const CStr& strName);
    void SetGasName3(const CStr& strName);

    // ---- parties ---------------------------------------------------------------------
    // Appends the sink (once) and replays every item to it.
    void AddSink(CManualSnk* pSink);
    void RemoveSink(CManualSnk* pSink);
    void Replay(CManualSnk* pSink);
    void AddNotify(CManualNotify* pNotify);
    void RemoveNotify(CManualNotify* pNotify);

    // The unit's event log for the secured mode's trace (not owned beyond
    // the shared reference; may be empty).
    void SetEventLog(std::shared_ptr<NInstLog::CInstLogBase> pLog) { m_pEventLog = std::move(pLog); }

    const BYTE* GetBlock() const { return m_Block.data(); }
    float GetDeviceValue() const { return m_DeviceValue; }
    std::int32_t GetDeviceFlag() const { return m_nDeviceFlag; }
    const CStr& GetGasName(int nIndex) const;
    int GetSinkCount() const { return static_cast<int>(m_Sinks.size()); }
    int GetNotifyCount() const { return static_cast<int>(m_Notifies.size()); }

    // The mask of valve n: 1 << (n - 1) for 1 to 17, 0 for 0; false for
    // any other number.
    static bool ValveMask(int nValve, DWORD& nMask);
    // The change marks between two blocks (items 0 to 26).
    static std::array<bool, kItemCount> CompareBlocks(const BYTE* pOld, const BYTE* pNew);

private:
    void Broadcast(int nItem);
    void SendItem(CManualSnk* pSink, int nItem);
    void Tell(const CStr& strText);

    CDeviceHalden* m_pDevice;
    std::array<BYTE, kBlockSize> m_Block{};
    float m_DeviceValue = 0.0f;
    std::int32_t m_nDeviceFlag = 0;
    CStr m_strGasNames[3];
    std::vector<CManualSnk*> m_Sinks;
    // The positions of the broadcasts under way and the sinks being
    // replayed to (null once removed); nested calls each have their entry.
    std::vector<int*> m_Broadcasts;
    std::vector<CManualSnk**> m_Replays;
    std::vector<CManualNotify*> m_Notifies;
    std::vector<int*> m_Tellings;
    std::shared_ptr<NInstLog::CInstLogBase> m_pEventLog;
};
