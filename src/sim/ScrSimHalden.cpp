/*
 * Turns the instrument opcodes of a running script into calls on the device simulator and into
 * entries of the channel's record set 0. Execute decodes each record from a zero-padded copy and
 * StoreEntry writes the result values. The analysis opcodes steer the runner through the channel's
 * hold flag.
 */
#include "sim/ScrSimHalden.h"

#include <algorithm>
#include <cstring>

#include "instrument/WireBytes.h"
#include "sim/SimulateOper.h"

using NWire::GetFloat;
using NWire::GetI16;
using NWire::GetU16;
using NWire::GetU32;

void CScrSimHalden::StoreEntry(CScrCommTransportSim& channel, const float* pValues, int nValues)
{
    BYTE* pEntry = channel.NewEntry(0);
    // A record set declared with fewer values takes just the leading ones.
    const int n = std::min(nValues, channel.GetStore().GetValues(0));
    for (int i = 0; i < n; ++i)
        NWire::PutFloat(pEntry + 4 + 4 * i, pValues[i]);
    channel.CommitEntry(0);
}

void CScrSimHalden::Execute(CScrCommTransportSim& channel, std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload)
{
    if (m_pDevice == nullptr)
        return;
    // The last field read below ends at byte 20, so 32 bytes cover these layouts.
    BYTE p[32] = {};
    if (pPayload != nullptr)
        std::memcpy(p, pPayload, std::min<DWORD>(nLength, sizeof p));
    switch (nOpcode) {
    case kServo: m_pDevice->SetServo(p[0], p[8], GetFloat(p + 16)); break;
    case kElevator: m_pDevice->MoveElevator(static_cast<signed char>(p[0])); break;
    // The record has the closing mask first, while SetValves takes the opening mask first.
    case kSetValves: m_pDevice->SetValves(GetU32(p + 4), GetU32(p)); break;
    case kPortVolumes:
        for (int i = 0; i < GetI16(p); ++i) {
            for (int k = 1; k <= 3; ++k) {
                const float value = static_cast<float>(k) + static_cast<float>(i) / 5000.0F;
                StoreEntry(channel, &value, 1);
            }
        }
        break;
    case kVolume: {
        const float v = GetFloat(p + 16);
        for (int i = 0; i < GetI16(p); ++i) {
            const float fi = static_cast<float>(i);
            // With V = 2, i = 1 stores 3, 2, 0.0003 and 0.0002.
            const float values[4] = {fi + v, fi + v / 2.0F, (fi + v) * 0.0001F, (fi + v / 2.0F) * 0.0001F};
            StoreEntry(channel, values, 4);
        }
        break;
    }
    case kStartAnalysis:
        channel.SetHold(true);
        m_pDevice->StartAnalysis(GetU16(p));
        break;
    case kWaitAnalysisEnd: {
        bool bRunning = false;
        for (int i = 0; i < CSimulateOper::kPorts; ++i)
            bRunning = bRunning || m_pDevice->GetPhase(i) != 0;
        channel.SetHold(bRunning);
        break;
    }
    default: break;
    }
}
