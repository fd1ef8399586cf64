// What a prep station sends and what its unit file holds: the first byte
// chooses the reader, the rest is its input.
//   'S'  a status payload: the strict parser, then the dispatch to a station
//        object through the channel
//   'Q'  identification replies: the channel takes the input as the serial
//        reply and then as every identity reply, and the identity parser
//        and the display form read it directly
//   'A'  a station's sample array (after its version byte)
//   'R'  one port's sample record (with its version byte)
// No sample kind is registered, so a stored path never opens a file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "degas/prep/TornellCom.h"
#include "degas/prep/TornellReplies.h"
#include "degas/prep/TornellSample.h"
#include "degas/prep/TornellSampleArray.h"

namespace {

volatile unsigned g_nSink = 0;

class CToucher : public CTornellSnk {
public:
    bool OnIdentify(const CStr& second, const CStr& first, const CStr& serial) override
    {
        g_nSink = g_nSink + static_cast<unsigned>(second.GetLength() + first.GetLength() + serial.GetLength());
        return true;
    }
    void OnReadings(int p, std::uint16_t t, std::uint16_t s, bool v) override
    {
        g_nSink = g_nSink + static_cast<unsigned>(p + t + s + (v ? 1 : 0));
    }
    void OnSoak(int p, std::uint16_t n, std::uint16_t m) override { g_nSink = g_nSink + static_cast<unsigned>(p + n + m); }
    void OnMessageT(int p, std::uint16_t m, std::uint16_t a, std::uint16_t b) override
    {
        g_nSink = g_nSink + static_cast<unsigned>(p + m + a + b);
    }
};

class CFactory : public ITornellSampleFactory {
public:
    std::shared_ptr<CTornellSample> CreatePortSample() override { return std::make_shared<CTornellSampleGas>(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0]) {
    case 'Q': {
        std::string first, second;
        ParseTornellIdentity(input, first, second);
        g_nSink = g_nSink + static_cast<unsigned>(MakeStationText(first).GetLength() + MakeStationText(second).GetLength());
        CToucher snk;
        CTornellCom channel(nullptr, 1);
        channel.SetNotify(&snk);
        channel.Identify();
        for (int i = 0; i < 4; ++i)
            channel.OnReply(input);
        for (int i = 0; i < 3; ++i)
            channel.OnTimeout();
        break;
    }
    case 'A': {
        CFactory factory;
        CTornellSampleArray array(&factory);
        std::istringstream is(input);
        if (array.ReadData(is) != 0) {
            std::ostringstream os;
            (void)array.WriteData(os);
        }
        break;
    }
    case 'R': {
        CTornellSampleGas record;
        std::istringstream is(input);
        (void)record.Read(is);
        g_nSink = g_nSink + record.GetSize();
        break;
    }
    default: {
        TornellStatusReply reply;
        (void)ParseTornellStatus(input, reply);
        CToucher snk;
        CTornellCom channel(nullptr, 0);
        channel.SetNotify(&snk);
        channel.OnData(input);
        break;
    }
    }
    return 0;
}
