#pragma once
// The far end of the device-operation channel of a demonstration unit: a
// simulated analyzer state that the program polls, a simulated calibration
// block, and a simulated analysis on each of the three ports that moves on
// one step with every status poll (request 0).
//
// Status block (reply 100, 516 bytes):
//   0    int32 valve state bits
//   4    8 floats: 25, 1000, 20, 30, 40, 12.34, 9.2, 25 at the start
//   40   6 floats: the floats at 8 to 28 as they were at the start
//   The readings at 8 to 28 (manifold, ports 1 to 3, saturation-pressure
//   tube, low-pressure transducer) follow the valves at every poll: an open
//   valve moves the pressures it joins halfway together (an inlet halfway
//   to its supply), and a port under analysis reads its last point; the
//   tube then reads (at 24 and 56) the saturation pressure of that point.
//   64   float servo target (760); 68 uint16 servo mode; 70 uint16 servo open
//   72   elevator: raised, lowered, raising, lowering (one byte each)
//   76   the calibration block, 244 bytes (int32 at 228 kept by 14 and 15)
//   324  3 port records of 52 bytes:
//          0 running, 1 suspended, 2 active, 3-5 set with every point,
//          6 uint16 33 while active, 24 uint16 points taken, 26 uint16
//          total points, 28 float pressure, 32 float relative pressure,
//          36 float quantity adsorbed per gram of the sample (cm³/g STP,
//          below), 40 float saturation pressure, 44 uint16
//          seconds since the start (run time, below), 46 waiting for the
//          operator, 47 display phase (2 measuring, 3 finishing), 48 int32
//          progress in percent
//   480  per port: uint16 first free-space value ready, uint16 second ready
//   492  per port: byte saturation pressure ready, byte, uint16 count
//   504  per port: uint16 points taken, uint16 adsorption points taken
//
// Port replies:
//   103 [int32 port][uint16 tag of the first value][uint16 tag of the
//       second value][float first value][float second value]; the first
//       value is port + 11.1234 (phase 1), the second port + 28.1234
//   104 [uint16 port][uint16 count][float saturation pressure][int32 tag];
//       740 until the first measurement
//   105 [uint16 port][uint16 count][1000 x (float pressure, int32 tag)]
//   106 the 104 buffer with the request's value at 2
//   107 [uint16 port][uint16 points][uint16 adsorption points][2 bytes]
//       [1000 x point]
//   108 [uint16 port][uint16 point index][point]
//   a point: [float pressure][float quantity][int32 tag][int32 value]
// Run time: the demonstration analyzer runs an analysis of hours in a
// minute or two, so its run time passes kTimeScale times faster than its
// clock: a second on the clock is a minute of the run. A tag is the time of
// a reading as the analyzer stamps it, whole minutes of run time since the
// port's run started (the reports show it as the point's elapsed time,
// h:min); the port record's time is the seconds of run time (the status
// views show it as the elapsed time, min:s). So the status views and the
// reports tell the same time of a point, and the points of a run get tags
// of their own (a tag of 0 reads as no time at all).
//
// A run: phase 0 start, 1 and 2 free space, 3 saturation pressure, 4 the
// operator, 5 points, 6 finishing; each step waits about 4 ticks. A block
// of more than 1000 points runs 1000; a port outside 0 to 2 in a request or
// a block is ignored.
//
// The saturation pressure of a run is the p° of the port's block (offset
// 68: the entered p°, the initial p° of a single measurement, or 1000 with
// absolute targets), or 760 when the block holds none above 0. The tube
// reads it whenever it measures (the 104 buffer and every entry of the 105
// list), so a run reaches its targets whichever of the readings the program
// takes for p°.
//
// Point k of port n at the block's target t: pressure p = t p°, the
// point's quantity q = p / 10 (the amount of the 107 and 108 points), and
// in the port record the relative pressure t and the quantity adsorbed per
// gram, (q - p / 40) / m with m the block's sample mass (offset 4), or 0
// when m is not above 0.
#include <cstdint>
#include <functional>
#include <vector>

#include "comm/CommTransport.h"
#include "platform/Types.h"
#include "sim/SimJournal.h"
#include "sim/SimReplies.h"

class CSimulateOper : public CCommOperationBase {
public:
    static constexpr int kPorts = 3;
    static constexpr DWORD kStatusBlock = 516;
    static constexpr DWORD kCalibration = 76;   // offset in the status block
    static constexpr DWORD kCalibrationBlock = 244;
    static constexpr DWORD kPortRecords = 324;
    static constexpr DWORD kPortRecord = 52;
    static constexpr DWORD kAnalysisBlock = 8376;
    static constexpr int kMaxPoints = 1000;
    static constexpr float kReading = 735.0F;
    static constexpr int kReadings = 6;
    static constexpr DWORD kReadingsAt = 8;
    // The second group of the same readings (it reads what the first does
    // after every poll), and the place of the saturation-pressure tube's
    // reading in each group.
    static constexpr DWORD kSecondReadingsAt = 40;
    static constexpr int kTubeReading = 4;
    static constexpr float kSupplyPressure = 800.0F;
    static constexpr float kVaporPressure = 17.5F;
    // The saturation pressure of a run whose block gives none.
    static constexpr float kDefaultSaturationPressure = 760.0F;
    // Run time passes this many times faster than the clock.
    static constexpr std::int64_t kTimeScale = 60;

    explicit CSimulateOper(CCommDataLink* pLink);
    ~CSimulateOper() override;

    // The script operations that act on the analyzer.
    void SetServo(BYTE nOpen, BYTE nMode, float target);
    void SetValves(std::uint32_t nSetMask, std::uint32_t nClearMask);
    void MoveElevator(signed char nCommand);
    void StartAnalysis(WORD nPortMask);
    int GetPhase(int nPort) const;

    const BYTE* GetStatusBlock() const { return m_Status; }
    bool IsHolding(int nPort) const;
    // One status poll's worth of simulated time.
    void Tick();

    // The clock of the time tags, in milliseconds (a steady clock unless a
    // test gives its own).
    using Clock = std::function<std::int64_t()>;
    void SetClock(Clock clock);

    // Where the requests and replies are written down; none by default.
    void SetJournal(SimJournal* pJournal) { m_pJournal = pJournal; }

    // The transport's side.
    bool AcceptMessageSize(BYTE id, DWORD nSize) override;
    BYTE* AllocReceiveBuffer(BYTE id, DWORD nSize) override;
    void OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize) override;
    void OnMessageSent(BYTE id, const BYTE* pData, DWORD nSize) override;
    void OnMessageDiscarded(BYTE id, const BYTE* pData, DWORD nSize) override;

private:
    SimJournal* m_pJournal = nullptr;
    struct SPort {
        BYTE r103[16] = {};
        BYTE r104[12] = {};
        std::vector<BYTE> r105;
        std::vector<BYTE> r107;
        BYTE r108[20] = {};
        std::vector<BYTE> block;
        int nPhase = 0;
        int nPhaseTicks = 0;
        bool bHold = false;
        std::int64_t nStartedAt = 0; // the clock when the run started
    };

    BYTE* Record(int nPort) { return m_Status + kPortRecords + kPortRecord * static_cast<DWORD>(nPort); }
    BYTE* Calibration() { return m_Status + kCalibration; }
    void ResetPort(int nPort);
    void MoveReadings();
    void StopPort(int nPort);
    void TickPort(int nPort);
    void Advance(int nPort);
    void MeasureSaturation(int nPort);
    void TakePoint(int nPort);
    int TotalPoints(int nPort) const;
    // The p° the port's run measures and doses against.
    float RunSaturationPressure(int nPort) const;
    // Seconds of run time from the port's start to the tick under way.
    std::int64_t RunSeconds(int nPort) const;
    // The time tag of a reading taken now: minutes of run time since the
    // run started.
    WORD TimeTag(int nPort) const;
    void Reply(BYTE id, const BYTE* pData, DWORD nSize);
    // p holds the request's payload, zero-filled to the longest layout.
    void Request(BYTE id, const BYTE* p);

    BYTE m_Status[kStatusBlock] = {};
    SPort m_Ports[kPorts];
    std::vector<BYTE> m_Receive;
    CSimReplies m_Replies;
    Clock m_Clock;
    std::int64_t m_nTickTime = 0;   // the clock when the tick under way began
};
