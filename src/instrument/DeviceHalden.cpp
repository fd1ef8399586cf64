/*
 * Matches the device's replies to the objects that asked for them. Send records the requester in a
 * slot, by kind of request and often by port, and keeps the payload alive in m_Outgoing until the
 * transport reports it sent or discarded; Dispatch checks a reply, empties its slot and calls the
 * requester. Readings and states go to standing receivers instead. Devices and notify objects list
 * each other in m_Known and m_Devices, and both lists must change together so that either side can
 * be destroyed first.
 */
#include "instrument/DeviceHalden.h"

#include <algorithm>
#include <string>

#include "core/Logger.h"
#include "instrument/WireBytes.h"

using namespace NWire;

namespace {

void LogDroppedReply(BYTE id, const char* why)
{
    // The text is widened character by character, which holds only for plain ASCII reasons.
    const std::string text = "Device channel: reply " + std::to_string(id) + " dropped (" + why + ")";
    LogPostLogOnly(CStr(std::u16string(text.begin(), text.end())));
}

std::vector<BYTE> Float(double value)
{
    // The wire carries 4-byte floats, so a double loses precision here.
    std::vector<BYTE> bytes(4);
    PutFloat(bytes.data(), static_cast<float>(value));
    return bytes;
}

void Append(std::vector<BYTE>& bytes, const std::vector<BYTE>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

std::vector<BYTE> I32(std::int32_t value)
{
    std::vector<BYTE> bytes(4);
    PutI32(bytes.data(), value);
    return bytes;
}

std::vector<BYTE> U16(WORD value)
{
    std::vector<BYTE> bytes(2);
    PutU16(bytes.data(), value);
    return bytes;
}

} // namespace

CDeviceHaldenNotify::~CDeviceHaldenNotify()
{
    // Forget removes the device from m_Devices.
    while (!m_Devices.empty())
        m_Devices.back()->Forget(this);
}

CDeviceHalden::CDeviceHalden(CCommDataLink* pLink, std::shared_ptr<CInstConfigBase> pConfig)
    : CCommOperationBase(pLink), CInstConfigData(std::move(pConfig))
{
}

CDeviceHalden::~CDeviceHalden()
{
    // Leaves the link first, then removes this device from every notify object, whose destructor
    // would otherwise call Forget on a dead device.
    Unregister();
    for (CDeviceHaldenNotify* pNotify : m_Known)
        std::erase(pNotify->m_Devices, this);
}

void CDeviceHalden::Know(CDeviceHaldenNotify* pNotify)
{
    // A null or already known object is ignored, so each pair is listed once on both sides.
    if (pNotify == nullptr || std::find(m_Known.begin(), m_Known.end(), pNotify) != m_Known.end())
        return;
    m_Known.push_back(pNotify);
    pNotify->m_Devices.push_back(this);
}

void CDeviceHalden::Forget(CDeviceHaldenNotify* pNotify)
{
    // Clears the slots, receivers and queued messages that name the object before the lists forget
    // it, leaving no pointer to it in the device.
    CancelRequests(pNotify);
    std::erase(m_Known, pNotify);
    std::erase(pNotify->m_Devices, this);
}

void CDeviceHalden::CancelRequests(CDeviceHaldenNotify* pNotify)
{
    if (pNotify == nullptr)
        return;
    // Only the pointers are cleared: queued messages still go out, and their replies find an empty
    // slot and are dropped. The object stays in m_Known, so it can send again.
    for (CDeviceHaldenNotify*& p : m_Pending)
        if (p == pNotify)
            p = nullptr;
    if (m_pReadingReceiver == pNotify)
        m_pReadingReceiver = nullptr;
    if (m_pStateReceiver == pNotify)
        m_pStateReceiver = nullptr;
    for (auto& [pData, outgoing] : m_Outgoing)
        if (outgoing.pRequester == pNotify)
            outgoing.pRequester = nullptr;
}

void CDeviceHalden::SetReadingReceiver(CDeviceHaldenNotify* pNotify)
{
    Know(pNotify);
    m_pReadingReceiver = pNotify;
}

void CDeviceHalden::SetStateReceiver(CDeviceHaldenNotify* pNotify)
{
    Know(pNotify);
    m_pStateReceiver = pNotify;
}

bool CDeviceHalden::Send(BYTE id, std::vector<BYTE> payload, int nSlot, CDeviceHaldenNotify* pRequester)
{
    // A slot holds one requester, and a later request for the same slot takes the place of the
    // earlier one. The slot is filled before queueing because a discard can arrive during
    // QueueMessage.
    if (nSlot != SLOT_NONE) {
        Know(pRequester);
        m_Pending[nSlot] = pRequester;
        m_PendingId[nSlot] = id;
    }
    // Every message gets a buffer of its own (one byte at least), so that
    // its address names it when the transport reports it sent or discarded.
    SOutgoing outgoing;
    outgoing.pBytes.reset(new BYTE[std::max<std::size_t>(payload.size(), 1)]);
    std::copy(payload.begin(), payload.end(), outgoing.pBytes.get());
    outgoing.nSlot = nSlot;
    outgoing.pRequester = pRequester;
    // The address is taken before the move; moving the unique_ptr keeps the bytes where they are,
    // so it remains valid as the map key.
    const BYTE* pData = outgoing.pBytes.get();
    m_Outgoing.emplace(pData, std::move(outgoing));
    // While m_bQueueing is set, OnMessageDiscarded records a refusal in m_bRefused instead of
    // calling the requester, and the result below reports it.
    m_bQueueing = true;
    m_bRefused = false;
    QueueMessage(id, pData, static_cast<DWORD>(payload.size()));
    m_bQueueing = false;
    return !m_bRefused;
}

bool CDeviceHalden::SendPort(BYTE id, int nPort, int nSlot, CDeviceHaldenNotify* pRequester)
{
    // The port is added to the slot number, so a port out of range would touch another request's
    // slot. Port 2 of SLOT_17 waits in SLOT_17 + 2.
    if (nPort < 0 || nPort >= kPorts)
        return false;
    return Send(id, {static_cast<BYTE>(nPort)}, nSlot + nPort, pRequester);
}

bool CDeviceHalden::SendValuePort(BYTE id, std::int16_t nValue, int nPort, int nSlot, CDeviceHaldenNotify* pRequester)
{
    if (nPort < 0 || nPort >= kPorts)
        return false;
    // Four bytes: the value in 0 and 1, the port in 2, and 3 left zero.
    std::vector<BYTE> payload(4, 0);
    PutI16(payload.data(), nValue);
    payload[2] = static_cast<BYTE>(nPort);
    return Send(id, std::move(payload), nSlot + nPort, pRequester);
}

bool CDeviceHalden::RequestStatus(CDeviceHaldenNotify* pRequester) { return Send(0, {}, SLOT_STATUS, pRequester); }

bool CDeviceHalden::SendValveMasks(std::int32_t nMaskA, std::int32_t nMaskB)
{
    std::vector<BYTE> payload = I32(nMaskA);
    Append(payload, I32(nMaskB));
    return Send(1, std::move(payload), SLOT_NONE, nullptr);
}

bool CDeviceHalden::SendValveMask(std::int32_t nMask) { return Send(2, I32(nMask), SLOT_NONE, nullptr); }

bool CDeviceHalden::SendServo(WORD nFlag, WORD nValue, double value)
{
    std::vector<BYTE> payload = U16(nFlag);
    Append(payload, U16(nValue));
    Append(payload, Float(value));
    return Send(3, std::move(payload), SLOT_NONE, nullptr);
}

bool CDeviceHalden::SendServoEnable(bool bOn) { return Send(4, {static_cast<BYTE>(bOn ? 1 : 0)}, SLOT_NONE, nullptr); }
bool CDeviceHalden::SendRequest5(BYTE nValue) { return Send(5, {nValue}, SLOT_NONE, nullptr); }
bool CDeviceHalden::SendRequest6(double value) { return Send(6, Float(value), SLOT_NONE, nullptr); }
bool CDeviceHalden::SendElevator(BYTE nCommand) { return Send(7, {nCommand}, SLOT_NONE, nullptr); }

bool CDeviceHalden::SendPressureCalibration(double value, std::int32_t nValue, WORD nWord)
{
    std::vector<BYTE> payload = Float(value);
    Append(payload, I32(nValue));
    Append(payload, U16(nWord));
    // The three fields take 4 + 4 + 2 = 10 bytes; two zero bytes fill the message to 12.
    payload.resize(12, 0);
    return Send(8, std::move(payload), SLOT_NONE, nullptr);
}

bool CDeviceHalden::SendServoCalibration9() { return Send(9, {}, SLOT_NONE, nullptr); }
bool CDeviceHalden::SendServoCalibration10() { return Send(10, {}, SLOT_NONE, nullptr); }

bool CDeviceHalden::SendTemperatureCalibration(double value, std::int32_t nValue)
{
    std::vector<BYTE> payload = Float(value);
    Append(payload, I32(nValue));
    return Send(11, std::move(payload), SLOT_NONE, nullptr);
}

bool CDeviceHalden::SendPortVolumes(const double values[3], std::int32_t nValue)
{
    // Three floats and the integer make 3 * 4 + 4 = 16 bytes.
    std::vector<BYTE> payload;
    for (int i = 0; i < 3; ++i)
        Append(payload, Float(values[i]));
    Append(payload, I32(nValue));
    return Send(12, std::move(payload), SLOT_NONE, nullptr);
}

bool CDeviceHalden::SendVolumes(const double values[3], std::int32_t nValue)
{
    std::vector<BYTE> payload;
    for (int i = 0; i < 3; ++i)
        Append(payload, Float(values[i]));
    Append(payload, I32(nValue));
    return Send(13, std::move(payload), SLOT_NONE, nullptr);
}

bool CDeviceHalden::SendCalibrationBlock(const BYTE* pBlock, CDeviceHaldenNotify* pRequester)
{
    // The pointer must lead to kCalibrationBlock readable bytes, which are copied. This message
    // and 15 share one slot, since reply 101 answers whichever is waiting.
    if (pBlock == nullptr)
        return false;
    return Send(14, std::vector<BYTE>(pBlock, pBlock + kCalibrationBlock), SLOT_CALIBRATION, pRequester);
}

bool CDeviceHalden::SendCalibrationBlock15(const BYTE* pBlock, CDeviceHaldenNotify* pRequester)
{
    if (pBlock == nullptr)
        return false;
    return Send(15, std::vector<BYTE>(pBlock, pBlock + kCalibrationBlock), SLOT_CALIBRATION, pRequester);
}

bool CDeviceHalden::SendAnalysisBlock(const BYTE* pBlock, CDeviceHaldenNotify* pRequester)
{
    if (pBlock == nullptr)
        return false;
    // The block names its own port in its first word. The value is unsigned, so only the upper
    // bound needs a test, and the same port picks the slot that reply 102 empties.
    const int nPort = GetU16(pBlock);
    if (nPort >= kPorts)
        return false;
    return Send(16, std::vector<BYTE>(pBlock, pBlock + kAnalysisBlock), SLOT_BLOCK + nPort, pRequester);
}

bool CDeviceHalden::RequestPortData17(int nPort, CDeviceHaldenNotify* pRequester)
{
    return SendPort(17, nPort, SLOT_17, pRequester);
}
bool CDeviceHalden::RequestPortData18(int nPort, CDeviceHaldenNotify* pRequester)
{
    // Requests 18, 19 and 20 share one slot per port, and whichever of the replies 104, 105 and
    // 106 comes first for that port empties it. Requests 21 and 22 share theirs in the same way
    // for 107 and 108.
    return SendPort(18, nPort, SLOT_18_20, pRequester);
}
bool CDeviceHalden::RequestPortData19(int nPort, CDeviceHaldenNotify* pRequester)
{
    return SendPort(19, nPort, SLOT_18_20, pRequester);
}
bool CDeviceHalden::RequestPortData20(std::int16_t nValue, int nPort, CDeviceHaldenNotify* pRequester)
{
    return SendValuePort(20, nValue, nPort, SLOT_18_20, pRequester);
}
bool CDeviceHalden::RequestPortData21(int nPort, CDeviceHaldenNotify* pRequester)
{
    return SendPort(21, nPort, SLOT_21_22, pRequester);
}
bool CDeviceHalden::RequestPortData22(std::int16_t nValue, int nPort, CDeviceHaldenNotify* pRequester)
{
    return SendValuePort(22, nValue, nPort, SLOT_21_22, pRequester);
}

bool CDeviceHalden::SendRunControl23(WORD nPortMask) { return Send(23, U16(nPortMask), SLOT_NONE, nullptr); }
bool CDeviceHalden::SendRunControl24(WORD nPortMask) { return Send(24, U16(nPortMask), SLOT_NONE, nullptr); }
bool CDeviceHalden::SendRunControl25(WORD nPortMask) { return Send(25, U16(nPortMask), SLOT_NONE, nullptr); }
bool CDeviceHalden::SendRunControl26(WORD nPortMask) { return Send(26, U16(nPortMask), SLOT_NONE, nullptr); }
bool CDeviceHalden::RequestReading() { return Send(27, {}, SLOT_NONE, nullptr); }

// Only the payload is freed; the slot stays filled, as the reply is still to come.
void CDeviceHalden::OnMessageSent(BYTE, const BYTE* pData, DWORD) { m_Outgoing.erase(pData); }

void CDeviceHalden::OnMessageDiscarded(BYTE id, const BYTE* pData, DWORD)
{
    const auto it = m_Outgoing.find(pData);
    if (it == m_Outgoing.end())
        return;
    // Slot and requester are copied out because the erase destroys the entry they sit in.
    const int nSlot = it->second.nSlot;
    CDeviceHaldenNotify* pRequester = it->second.pRequester;
    m_Outgoing.erase(it);
    if (m_bQueueing)
        m_bRefused = true;
    // If the slot no longer holds this requester, it was answered, cancelled or taken over by
    // another, and there is nobody to tell.
    if (nSlot == SLOT_NONE || pRequester == nullptr || m_Pending[nSlot] != pRequester)
        return;
    m_Pending[nSlot] = nullptr;
    // A refusal is told by the sending operation's result; a request lost
    // later is told here.
    if (!m_bQueueing)
        pRequester->OnRequestLost(id);
}

void CDeviceHalden::OnLinkReset()
{
    // Every waiting requester, whether its request was still queued or had
    // gone out, is told once, after the queue is empty, so that a request
    // it sends again from inside the call is not lost in turn.
    std::vector<std::pair<CDeviceHaldenNotify*, BYTE>> lost;
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (m_Pending[i] != nullptr) {
            // The slots are emptied before the base class resets the link, so a discard reported
            // during the reset finds no requester and tells nobody twice. An object waiting in two
            // slots gets one entry for each, with that request's id.
            lost.emplace_back(m_Pending[i], m_PendingId[i]);
            m_Pending[i] = nullptr;
        }
    CCommOperationBase::OnLinkReset();
    for (const auto& [pRequester, id] : lost)
        if (std::find(m_Known.begin(), m_Known.end(), pRequester) != m_Known.end())
            pRequester->OnRequestLost(id);
}

// Doubles as the list of known replies: -1 means unknown, while 0 for reply 101 means that an
// empty message is complete.
long CDeviceHalden::MinReplySize(BYTE id)
{
    switch (id) {
    case 100: return 516;
    case 101: return 0;
    case 102: return 1;
    case 103: return 16;
    case 104: return 12;
    case 105: return 8004;
    case 106: return 12;
    case 107: return 16008;
    case 108: return 20;
    case 109: return 4;
    case 110: return 1;
    default: return -1;
    }
}

bool CDeviceHalden::AcceptMessageSize(BYTE id, DWORD nSize)
{
    // Only unknown ids and oversized messages are turned away here. A reply that is too short is
    // let in, so that Dispatch can log it.
    return MinReplySize(id) >= 0 && nSize <= kMaxReply;
}

BYTE* CDeviceHalden::AllocReceiveBuffer(BYTE id, DWORD nSize)
{
    if (!AcceptMessageSize(id, nSize))
        return nullptr;
    return m_receive.Alloc(nSize);
}

void CDeviceHalden::OnReceiveDiscarded(BYTE, BYTE* pBuffer, DWORD)
{
    m_receive.Discarded(pBuffer);
}

void CDeviceHalden::OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize)
{
    // Declared outside the call so that bytes Take hands over to it live until Dispatch returns; a
    // receiver that needs them longer must copy them.
    std::unique_ptr<BYTE[]> pHeld;
    const BYTE* p = m_receive.Take(pBuffer, nSize, pHeld);
    if (p == nullptr)
        return;   // accepted messages always get a buffer
    Dispatch(id, p, nSize);
}

CDeviceHaldenNotify* CDeviceHalden::TakeRequester(int nSlot)
{
    // The slot is emptied before the caller runs the callback, so a request sent from inside it
    // can use the same slot. A second reply finds null and is ignored.
    CDeviceHaldenNotify* p = m_Pending[nSlot];
    m_Pending[nSlot] = nullptr;
    return p;
}

void CDeviceHalden::Dispatch(BYTE id, const BYTE* p, DWORD nSize)
{
    // All checks come before any slot is touched, so a dropped reply leaves its requester waiting
    // for a later one or for a link reset.
    const long nMin = MinReplySize(id);
    if (nMin < 0)
        return;
    if (nSize < static_cast<DWORD>(nMin)) {
        LogDroppedReply(id, "too short");
        return;
    }
    // The count is read only once the size is known to cover it. It does not shorten the message:
    // a reply 105 with a count of 10 still needs its full 8004 bytes.
    if ((id == 105 || id == 107) && GetU16(p + 2) > 1000) {
        LogDroppedReply(id, "count above 1000");
        return;
    }
    int nPort = 0;
    switch (id) {
    case 102: nPort = p[0]; break;
    // The 32-bit value is tested here and turned into -1 when out of range, and the common check
    // below then drops the reply.
    case 103: nPort = GetI32(p) < 0 || GetI32(p) > 2 ? -1 : GetI32(p); break;
    case 104: case 105: case 106: case 108: nPort = GetI16(p); break;
    // Read as unsigned, so the bytes FF FF give 65535 and fail the upper bound, where the signed
    // read of the case above would give -1 and fail the lower one.
    case 107: nPort = GetU16(p); break;
    default: break;
    }
    // Replies without a port keep nPort at 0 and pass.
    if (nPort < 0 || nPort >= kPorts) {
        LogDroppedReply(id, "port outside 0 to 2");
        return;
    }
    CDeviceHaldenNotify* pTo = nullptr;
    switch (id) {
    case 100:
        if ((pTo = TakeRequester(SLOT_STATUS)) != nullptr)
            pTo->OnStatus(p, nSize);
        break;
    case 101:
        if ((pTo = TakeRequester(SLOT_CALIBRATION)) != nullptr)
            pTo->OnCalibrationAccepted();
        break;
    case 102:
        if ((pTo = TakeRequester(SLOT_BLOCK + nPort)) != nullptr)
            pTo->OnAnalysisBlockAccepted(nPort);
        break;
    case 103:
        if ((pTo = TakeRequester(SLOT_17 + nPort)) != nullptr)
            pTo->OnPortData103(p, nSize);
        break;
    case 104:
        if ((pTo = TakeRequester(SLOT_18_20 + nPort)) != nullptr)
            pTo->OnPortData104(p, nSize);
        break;
    case 105:
        if ((pTo = TakeRequester(SLOT_18_20 + nPort)) != nullptr)
            pTo->OnPortData105(p, nSize);
        break;
    case 106:
        if ((pTo = TakeRequester(SLOT_18_20 + nPort)) != nullptr)
            pTo->OnPortData106(p, nSize);
        break;
    case 107:
        if ((pTo = TakeRequester(SLOT_21_22 + nPort)) != nullptr)
            pTo->OnPortData107(p, nSize);
        break;
    case 108:
        if ((pTo = TakeRequester(SLOT_21_22 + nPort)) != nullptr)
            pTo->OnPortData108(p, nSize);
        break;
    case 109:
        // The receiver is not taken out as a requester is: it gets every reading until it is
        // replaced or cancelled.
        if (m_pReadingReceiver != nullptr)
            m_pReadingReceiver->OnReading(GetFloat(p));
        break;
    case 110:
        if (m_pStateReceiver != nullptr)
            m_pStateReceiver->OnState(p[0] != 0);
        break;
    default:
        break;
    }
}
