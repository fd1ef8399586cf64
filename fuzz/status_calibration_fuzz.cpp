// Fuzz target: arbitrary bytes as the analyzer's status replies, as a
// calibration record and as a gas-name record.
//
// The input, cut into 196-byte per-port parts, is fed to a status source
// one part after the other: the items raised by a part are in strictly
// increasing order and every argument is in its range; a sink attached
// afterwards hears all 38 items once each. The whole input is also read as a
// calibration record and as a gas-name record (a version byte, then the
// record): a record that reads is written again as version 2 and reads
// back the same; a version-2 calibration record writes its own bytes.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calibration/CalData.h"
#include "calibration/CalGasSel.h"
#include "status/StatusSrc.h"

namespace {

class COrderSink : public CStatusSnk {
public:
    using CStatusSnk::CStatusSnk;
    std::vector<int> items;
    void Port(int p, int nItem)
    {
        if (p < 0 || p > 2)
            std::abort();
        items.push_back(nItem);
    }
    void OnPortSample(int p, WORD, const CStr&, const CStr&, BYTE) override { Port(p, p); }
    void OnPortState(int p, BYTE, bool, DWORD) override { Port(p, 3 + p); }
    void OnActiveFlags(BYTE, BYTE, BYTE) override { items.push_back(6); }
    void OnPortProgress(int p, BYTE, WORD, WORD) override { Port(p, 7 + p); }
    void OnPortPressures(int p, BYTE, float, float) override { Port(p, 10 + p); }
    void OnPortQuantity(int p, BYTE, float) override { Port(p, 13 + p); }
    void OnPortSatPressure(int p, BYTE, float) override { Port(p, 16 + p); }
    void OnPortTime(int p, BYTE, int m, int s) override
    {
        if (m < 0 || m > 65535 / 60 || s < 0 || s > 59)
            std::abort();
        Port(p, 19 + p);
    }
    void OnPortMessage(int p, BYTE, CStr) override { Port(p, 22 + p); }
    void OnQuorlenRequest(BYTE, BYTE, BYTE) override { items.push_back(25); }
    void OnHeldFlags(BYTE, BYTE, BYTE) override { items.push_back(26); }
    void OnProgressFlags(BYTE, BYTE, BYTE) override { items.push_back(27); }
    void OnFreeSpaceAvailable(int p, WORD, WORD) override { Port(p, 28 + p); }
    void OnSatPressureAvailable(int p, BYTE, BYTE, WORD) override { Port(p, 31 + p); }
    void OnPointsAvailable(int p, WORD, WORD) override { Port(p, 34 + p); }
    void OnUnitValue(float) override { items.push_back(37); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    CStatusSrc source(nullptr, nullptr, nullptr);
    COrderSink sink(&source);
    sink.Attach();
    for (std::size_t at = 0; at + SPortStatusBlock::kSize <= size; at += SPortStatusBlock::kSize) {
        sink.items.clear();
        source.UpdatePortStatus(data + at);
        for (std::size_t i = 1; i < sink.items.size(); ++i)
            if (sink.items[i - 1] >= sink.items[i])
                std::abort();
    }
    COrderSink late(&source);
    late.Attach();
    if (late.items.size() != static_cast<std::size_t>(CStatusSrc::kItemCount))
        std::abort();
    for (std::size_t i = 0; i < late.items.size(); ++i)
        if (late.items[i] != static_cast<int>(i))
            std::abort();

    if (size == 0)
        return 0;
    // The calibration record: after the version byte, version 1 or 2. A
    // record that reads writes back to as many bytes as a version-2 record
    // holds, and reads back the same.
    if (input[0] == 1 || input[0] == 2) {
        std::istringstream is(input.substr(1));
        SCalBlock block;
        if (CCalData::ReadBlock(is, static_cast<BYTE>(input[0]), block)) {
            std::ostringstream os;
            if (!CCalData::WriteBlock(os, block) || os.str().size() != SCalBlock::kSize)
                std::abort();
            if (input[0] == 2 && os.str() != input.substr(1, SCalBlock::kSize))
                std::abort();
            std::istringstream again(os.str());
            SCalBlock back;
            if (!CCalData::ReadBlock(again, 2, back) || !(back == block))
                std::abort();
        }
    }

    // The gas names: after the version byte, version 1 or 2.
    if (input[0] == 1 || input[0] == 2) {
        std::istringstream is(input.substr(1));
        std::array<CStr, CCalGasSel::kNames> names;
        if (CCalGasSel::ReadNames(is, static_cast<BYTE>(input[0]), names)) {
            std::ostringstream os;
            if (!CCalGasSel::WriteNames(os, names))
                std::abort();
            std::istringstream again(os.str());
            std::array<CStr, CCalGasSel::kNames> back;
            if (!CCalGasSel::ReadNames(again, 2, back) || back != names)
                std::abort();
        }
    }
    return 0;
}
