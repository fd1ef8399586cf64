/*
 * Carries manual commands to the device and instrument state to the sinks. A command is checked,
 * sent, then told as text to the observers, while a status block is compared with the stored one,
 * stored, and broadcast item by item. Broadcast and Replay both deliver through SendItem, which
 * reads the stored state, so state must be stored before it is broadcast. Lists hold plain
 * pointers, and each walk registers its position or target so that a party can leave during a
 * callback. Connect and Disconnect on either side keep the flag and the list in step.
 */
#include "manualcontrol/ManualSrc.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "analysiscond/AnalysisCondValues.h"
#include "core/DateTime.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "instrument/DeviceHalden.h"
#include "logs/InstLog.h"

namespace {

constexpr DWORD kOffsetValves = 0;
constexpr DWORD kOffsetFloats = 4;      // temperature, then six readings
constexpr DWORD kOffsetSeconds = 32;    // their second values
constexpr DWORD kOffsetServo = 64;
constexpr DWORD kOffsetElevator = 72;
constexpr DWORD kOffsetCalibration = 76;
// These numbers index the change marks, and SendItem recognises valves and pressures by range.
// Valves must therefore end just below 17, and pressures must fill 18 to 23, just below the servo
// item.
constexpr int kFirstValveItem = 0;
constexpr int kTemperatureItem = 17;
constexpr int kFirstPressureItem = 18;
constexpr int kServoItem = 24;
constexpr int kElevatorItem = 25;
constexpr int kCalibrationItem = 26;
constexpr int kGasName1Item = 27;
constexpr int kDeviceValueItem = 30;
constexpr int kDeviceFlagItem = 31;

// Assembles the value byte by byte, so neither alignment nor the host's byte order matters. Bytes
// 01 00 01 00 give 0x00010001, which as a valve mask has valves 1 and 17 set. Each byte is widened
// before its shift so that a high top byte cannot overflow a signed int.
DWORD U32At(const BYTE* p, DWORD offset)
{
    p += offset;
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

WORD U16At(const BYTE* p, DWORD offset)
{
    return static_cast<WORD>(p[offset] | (p[offset + 1] << 8));
}

// Reinterprets the bits without converting the number: bytes 00 00 80 3F form 0x3F800000, which is
// 1.0.
float FloatAt(const BYTE* p, DWORD offset)
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(U32At(p, offset)));
}

CStr Text(UINT nId)
{
    CStr text;
    text.LoadResString(nId);
    return text;
}

// Removes the entry from a list of parties, keeping the positions of the
// walks under way over it pointing at the same remaining entries.
template <class T>
void RemoveParty(std::vector<T*>& list, T* pParty, std::vector<int*>& positions)
{
    const auto it = std::find(list.begin(), list.end(), pParty);
    if (it == list.end())
        return;
    const int nIndex = static_cast<int>(it - list.begin());
    list.erase(it);
    // With A, B, C, D and a walk at 2 (C), removing C sets the position to 1, and the loop's own
    // increment brings it back to 2, now D. Removing A also gives 1, where C now stands, and
    // removing D changes nothing. An entry at 0 that removes itself leaves -1 for a moment, so
    // positions must be signed.
    for (int* pPosition : positions)
        if (*pPosition >= nIndex)
            --*pPosition;
}

} // namespace

// ---- sinks and observers ----------------------------------------------------------------

CManualSnk::CManualSnk(CManualSrc* pSource) : m_pSource(pSource) {}

// The source holds a plain pointer to the sink, so a connected sink must leave the list before its
// memory goes. RemoveSink calls none of the sink's virtual operations, which matters because the
// derived part is already destroyed here.
CManualSnk::~CManualSnk()
{
    Disconnect();
}

void CManualSnk::OnValve(int, int) {}
void CManualSnk::OnManifoldTemperature(double, double) {}
void CManualSnk::OnPressure(int, double, double) {}
void CManualSnk::OnServo(const SManualServo&) {}
void CManualSnk::OnElevator(const SManualElevator&) {}
void CManualSnk::OnCalibrationBlock(const BYTE*) {}
void CManualSnk::OnGasName1(const CStr&) {}
void CManualSnk::OnGasName2(const CStr&) {}
void CManualSnk::OnGasName3(const CStr&) {}
void CManualSnk::OnDeviceValue(float) {}
void CManualSnk::OnDeviceFlag(std::int32_t) {}
void CManualSnk::OnUpdateEnd() {}

void CManualSnk::Connect()
{
    if (m_nConnected || !m_pSource)
        return;
    // Set before AddSink, because the replay runs inside that call. A sink that disconnects itself
    // during the replay would otherwise find the flag clear, and Disconnect would return without
    // removing it.
    m_nConnected = 1;
    m_pSource->AddSink(this);
}

void CManualSnk::Disconnect()
{
    if (!m_nConnected)
        return;
    // Cleared first, so a second Disconnect, such as the one from the destructor, returns at once.
    m_nConnected = 0;
    if (m_pSource)
        m_pSource->RemoveSink(this);
}

void CManualSnk::ReplayAll()
{
    if (m_pSource)
        m_pSource->Replay(this);
}

CManualNotify::CManualNotify(CManualSrc* pSource) : m_pSource(pSource) {}

CManualNotify::~CManualNotify()
{
    Disconnect();
}

void CManualNotify::OnManualCommand(const CStr&) {}

void CManualNotify::Connect()
{
    if (m_nConnected || !m_pSource)
        return;
    m_nConnected = 1;
    // Unlike a sink, an observer gets no replay: it hears only the commands told after it has
    // joined.
    m_pSource->AddNotify(this);
}

void CManualNotify::Disconnect()
{
    if (!m_nConnected)
        return;
    m_nConnected = 0;
    if (m_pSource)
        m_pSource->RemoveNotify(this);
}

// ---- the source -------------------------------------------------------------------------

CManualSrc::CManualSrc(const BYTE* pInitialBlock, CDeviceHalden* pDevice) : m_pDevice(pDevice)
{
    if (pInitialBlock)
        std::memcpy(m_Block.data(), pInitialBlock, kBlockSize);
}

CManualSrc::~CManualSrc()
{
    // The parties are cleared directly rather than through Disconnect, which would erase entries
    // from the list this loop is walking. With the flag at 0 and no source, their later Disconnect
    // and Connect calls do nothing.
    for (CManualSnk* pSink : m_Sinks) {
        pSink->m_nConnected = 0;
        pSink->m_pSource = nullptr;
    }
    for (CManualNotify* pNotify : m_Notifies) {
        pNotify->m_nConnected = 0;
        pNotify->m_pSource = nullptr;
    }
}

bool CManualSrc::ValveMask(int nValve, DWORD& nMask)
{
    if (nValve < 0 || nValve > kMaxValve)
        return false;
    // Valve 17 gives 1 << 16, or 0x10000. Valve 0 is handled apart because its shift count would
    // be -1.
    nMask = nValve == 0 ? 0 : DWORD(1) << (nValve - 1);
    return true;
}

const CStr& CManualSrc::GetGasName(int nIndex) const
{
    // Static, so that the reference returned for an index outside 0 to 2 stays valid after the
    // call.
    static const CStr s_empty;
    return nIndex >= 0 && nIndex < 3 ? m_strGasNames[nIndex] : s_empty;
}

// Writes the log entry, where one is due, before any observer runs, then walks the observers. The
// commands call it whether or not the device took the request, so a text alone does not prove that
// anything was sent.
void CManualSrc::Tell(const CStr& strText)
{
    if (m_pEventLog && IsOptionKeyOn(kOptionKeySecuredMode)) {
        CDateTime now;
        now.SetNow();
        m_pEventLog->LogMessage(INSTLOG_SERVICE, now, strText, true);
    }
    int nPosition = 0;
    // Registering the position lets RemoveNotify correct it when an observer leaves during the
    // call. The size is read again at each step, so an observer added meanwhile is told too.
    m_Tellings.push_back(&nPosition);
    for (; nPosition < static_cast<int>(m_Notifies.size()); ++nPosition)
        m_Notifies[static_cast<size_t>(nPosition)]->OnManualCommand(strText);
    // The entry is the address of a local and must go before the return. It is looked up by
    // address because a command given from within an observer adds its own entry.
    m_Tellings.erase(std::find(m_Tellings.begin(), m_Tellings.end(), &nPosition));
}

bool CManualSrc::OpenValve(int nValve)
{
    DWORD nMask = 0;
    if (!ValveMask(nValve, nMask))
        return false;
    // The two masks are closing, then opening: valve 5 sends 0 and 16 here, while CloseValve sends
    // 16 and 0.
    const bool bSent = m_pDevice && m_pDevice->SendValveMasks(0, static_cast<std::int32_t>(nMask));
    Tell(FormatToStr(MakeFormatFromId(IDS_OPEN_VALVE) % nValve));
    return bSent;
}

bool CManualSrc::CloseValve(int nValve)
{
    DWORD nMask = 0;
    if (!ValveMask(nValve, nMask))
        return false;
    const bool bSent = m_pDevice && m_pDevice->SendValveMasks(static_cast<std::int32_t>(nMask), 0);
    Tell(FormatToStr(MakeFormatFromId(IDS_CLOSE_VALVE) % nValve));
    return bSent;
}

bool CManualSrc::PulseValve(int nValve)
{
    DWORD nMask = 0;
    if (!ValveMask(nValve, nMask))
        return false;
    const bool bSent = m_pDevice && m_pDevice->SendValveMask(static_cast<std::int32_t>(nMask));
    Tell(FormatToStr(MakeFormatFromId(IDS_PULSE_VALVE) % nValve));
    return bSent;
}

// The device gets the value as passed in. Only the text goes through the pressure type, so the
// user's choice of unit does not alter the request.
bool CManualSrc::SetServo(int nFlag, double value, int nMode)
{
    const bool bSent =
        m_pDevice && m_pDevice->SendServo(nFlag != 0 ? 1 : 0, static_cast<WORD>(nMode), value);
    // The target in the user's pressure unit, as a number.
    const DPressureAbs target(value);
    CStr strUnits;
    target.GetUnitsText(strUnits);
    Tell(FormatToStr(MakeFormatFromId(IDS_SERVO) % Text(nFlag != 0 ? IDS_SERVO_ON : IDS_SERVO_OFF) %
                     target.GetDisplayValue() % strUnits % Text(nMode != 0 ? IDS_SERVO_MODE1 : IDS_SERVO_MODE0)));
    return bSent;
}

bool CManualSrc::CloseServo(int nValue)
{
    const bool bSent = m_pDevice && m_pDevice->SendServoEnable(nValue != 0);
    Tell(Text(nValue != 0 ? IDS_CLOSE_SERVO_ON : IDS_CLOSE_SERVO_OFF));
    return bSent;
}

bool CManualSrc::MoveElevator(int nCommand)
{
    if (nCommand < 0 || nCommand > 2)
        return false;
    const bool bSent = m_pDevice && m_pDevice->SendElevator(static_cast<BYTE>(nCommand));
    // The command is added to the string number, so the strings for 0, 1 and 2 must stay at 13040,
    // 13041 and 13042, in that order.
    Tell(Text(IDS_ELEVATOR + static_cast<UINT>(nCommand)));
    return bSent;
}

// This and the requests below return false without a device and tell the observers nothing, so
// they leave no entry in the event log either.
bool CManualSrc::CalRequest8(double value, std::int32_t nValue, WORD nWord)
{
    return m_pDevice && m_pDevice->SendPressureCalibration(value, nValue, nWord);
}
bool CManualSrc::CalRequest9() { return m_pDevice && m_pDevice->SendServoCalibration9(); }
bool CManualSrc::CalRequest10() { return m_pDevice && m_pDevice->SendServoCalibration10(); }
bool CManualSrc::CalRequest11(double value, std::int32_t nValue)
{
    return m_pDevice && m_pDevice->SendTemperatureCalibration(value, nValue);
}
bool CManualSrc::CalRequest12(const double values[3], std::int32_t nValue)
{
    return m_pDevice && m_pDevice->SendPortVolumes(values, nValue);
}
bool CManualSrc::CalRequest13(const double values[3], std::int32_t nValue)
{
    return m_pDevice && m_pDevice->SendVolumes(values, nValue);
}
bool CManualSrc::CalRequest27() { return m_pDevice && m_pDevice->RequestReading(); }

// ---- status -----------------------------------------------------------------------------

std::array<bool, CManualSrc::kItemCount> CManualSrc::CompareBlocks(const BYTE* pOld, const BYTE* pNew)
{
    // All marks start false, and only items 0 to 26 are set below. The gas names, device messages
    // and end item are never marked here, since they do not come from the block.
    std::array<bool, kItemCount> marks{};
    // The exclusive or leaves a 1 for each valve bit that differs: old 0x5 and new 0x4 give 0x1,
    // so only item 0 is marked. Bits above 16 are ignored.
    const DWORD nChanged = U32At(pOld, kOffsetValves) ^ U32At(pNew, kOffsetValves);
    for (int k = 0; k <= 16; ++k)
        marks[static_cast<size_t>(kFirstValveItem + k)] = (nChanged >> k) & 1;
    // Runs from offset 4 (temperature, item 17) to offset 28 (last pressure, item 23).
    for (int i = 0; i < 7; ++i) {
        const DWORD offset = kOffsetFloats + 4 * static_cast<DWORD>(i);
        // Not-a-number compares unequal to itself: reported at every poll.
        marks[static_cast<size_t>(kTemperatureItem + i)] = FloatAt(pOld, offset) != FloatAt(pNew, offset);
    }
    marks[kServoItem] = std::memcmp(pOld + kOffsetServo, pNew + kOffsetServo, 8) != 0;
    marks[kElevatorItem] = std::memcmp(pOld + kOffsetElevator, pNew + kOffsetElevator, 4) != 0;
    marks[kCalibrationItem] = std::memcmp(pOld + kOffsetCalibration, pNew + kOffsetCalibration, kCalibrationSize) != 0;
    return marks;
}

void CManualSrc::UpdateStatus(const BYTE* pBlock)
{
    if (!pBlock)
        return;
    const std::array<bool, kItemCount> marks = CompareBlocks(m_Block.data(), pBlock);
    // The block is stored before the first broadcast because SendItem decodes from it. The marks
    // are a local copy, so a sink that triggers another update does not disturb this loop.
    std::memcpy(m_Block.data(), pBlock, kBlockSize);
    bool bAny = false;
    for (int nItem = 0; nItem < kItemCount; ++nItem)
        if (marks[static_cast<size_t>(nItem)]) {
            Broadcast(nItem);
            bAny = true;
        }
    // The end item follows all the changes, so a sink can gather them and act once in OnUpdateEnd.
    if (bAny)
        Broadcast(kItemUpdateEnd);
}

void CManualSrc::SetDeviceValue(float value)
{
    // Stored first, because the broadcast passes on the member, not the argument.
    m_DeviceValue = value;
    Broadcast(kDeviceValueItem);
}

void CManualSrc::SetDeviceFlag(std::int32_t nFlag)
{
    m_nDeviceFlag = nFlag;
    Broadcast(kDeviceFlagItem);
}

void CManualSrc::SetGasName1(const CStr& strName)
{
    m_strGasNames[0] = strName;
    Broadcast(kGasName1Item);
    Broadcast(kItemUpdateEnd);
}

void CManualSrc::SetGasName2(const CStr& strName)
{
    m_strGasNames[1] = strName;
    Broadcast(kGasName1Item + 1);
    Broadcast(kItemUpdateEnd);
}

void CManualSrc::SetGasName3(const CStr& strName)
{
    m_strGasNames[2] = strName;
    Broadcast(kGasName1Item + 2);
    Broadcast(kItemUpdateEnd);
}

// Works as Tell does, with RemoveSink correcting the position. A sink added during the walk gets
// its replay and is then also reached by this broadcast, so it may receive the item twice.
void CManualSrc::Broadcast(int nItem)
{
    int nPosition = 0;
    m_Broadcasts.push_back(&nPosition);
    for (; nPosition < static_cast<int>(m_Sinks.size()); ++nPosition)
        SendItem(m_Sinks[static_cast<size_t>(nPosition)], nItem);
    m_Broadcasts.erase(std::find(m_Broadcasts.begin(), m_Broadcasts.end(), &nPosition));
}

void CManualSrc::SendItem(CManualSnk* pSink, int nItem)
{
    const BYTE* p = m_Block.data();
    if (nItem >= kFirstValveItem && nItem < kTemperatureItem) {
        // Item 4 is valve 5 and reads bit 4 of the mask, giving 0 or 1.
        pSink->OnValve(nItem + 1, static_cast<int>((U32At(p, kOffsetValves) >> nItem) & 1));
        return;
    }
    if (nItem >= kFirstPressureItem && nItem < kServoItem) {
        const DWORD nIndex = static_cast<DWORD>(nItem - kFirstPressureItem);
        // Item 20 has index 2 and reads offsets 16 and 48. The last, item 23, reads 28 and 60,
        // just below the servo fields at 64.
        pSink->OnPressure(static_cast<int>(nIndex), FloatAt(p, 8 + 4 * nIndex), FloatAt(p, 40 + 4 * nIndex));
        return;
    }
    switch (nItem) {
    case kTemperatureItem:
        pSink->OnManifoldTemperature(FloatAt(p, kOffsetFloats), FloatAt(p, kOffsetSeconds));
        break;
    case kServoItem: {
        SManualServo servo;
        servo.target = FloatAt(p, kOffsetServo);
        servo.nMode = U16At(p, kOffsetServo + 4);
        servo.nOpen = U16At(p, kOffsetServo + 6);
        pSink->OnServo(servo);
        break;
    }
    case kElevatorItem: {
        SManualElevator elevator;
        elevator.bRaised = p[kOffsetElevator];
        elevator.bLowered = p[kOffsetElevator + 1];
        elevator.bRising = p[kOffsetElevator + 2];
        elevator.bLowering = p[kOffsetElevator + 3];
        pSink->OnElevator(elevator);
        break;
    }
    // The pointer leads into the stored block, which the next poll overwrites, so a sink that
    // needs the bytes later must copy them.
    case kCalibrationItem: pSink->OnCalibrationBlock(p + kOffsetCalibration); break;
    case kGasName1Item: pSink->OnGasName1(m_strGasNames[0]); break;
    case kGasName1Item + 1: pSink->OnGasName2(m_strGasNames[1]); break;
    case kGasName1Item + 2: pSink->OnGasName3(m_strGasNames[2]); break;
    case kDeviceValueItem: pSink->OnDeviceValue(m_DeviceValue); break;
    case kDeviceFlagItem: pSink->OnDeviceFlag(m_nDeviceFlag); break;
    case kItemUpdateEnd: pSink->OnUpdateEnd(); break;
    default: break;
    }
}

// ---- parties ----------------------------------------------------------------------------

void CManualSrc::AddSink(CManualSnk* pSink)
{
    if (!pSink)
        return;
    if (std::find(m_Sinks.begin(), m_Sinks.end(), pSink) == m_Sinks.end())
        m_Sinks.push_back(pSink);
    // Runs even when the sink was already listed, so adding it again sends the whole state once
    // more without a second entry.
    Replay(pSink);
}

void CManualSrc::Replay(CManualSnk* pSink)
{
    if (!pSink)
        return;
    CManualSnk* pTarget = pSink;
    // The address of the local target is registered so that RemoveSink can set it to null, which
    // ends the loop before a departed sink is used again. The last item, 32, closes the replay
    // with OnUpdateEnd.
    m_Replays.push_back(&pTarget);
    for (int nItem = 0; nItem < kItemCount && pTarget; ++nItem)
        SendItem(pTarget, nItem);
    m_Replays.erase(std::find(m_Replays.begin(), m_Replays.end(), &pTarget));
}

void CManualSrc::RemoveSink(CManualSnk* pSink)
{
    RemoveParty(m_Sinks, pSink, m_Broadcasts);
    // Done even when the sink was not in the list, since Replay also accepts sinks that were never
    // added. Nested replays to the same sink are all stopped.
    for (CManualSnk** ppTarget : m_Replays)
        if (*ppTarget == pSink)
            *ppTarget = nullptr;
}

void CManualSrc::AddNotify(CManualNotify* pNotify)
{
    if (pNotify && std::find(m_Notifies.begin(), m_Notifies.end(), pNotify) == m_Notifies.end())
        m_Notifies.push_back(pNotify);
}

void CManualSrc::RemoveNotify(CManualNotify* pNotify)
{
    // Only the positions of Tell need correcting, as observers have no replays.
    RemoveParty(m_Notifies, pNotify, m_Tellings);
}
