// The unit's side of the degas channels (used by the demonstration unit):
// each request reaches its handler only with its own payload length; the
// instrument object's diagnostics hook and the operation source's sample
// hook.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Bytes.h"
#include "degas/unit/ComDGXMan.h"
#include "degas/unit/ComDGXOp.h"
#include "degas/unit/InstrumentDGX.h"
#include "instrument/ScrCommTransport.h"

using namespace degastest;

namespace {

// Acts as the unit's end of the operation channel: each handler appends its request code, and for
// some its decoded arguments, to calls, so a test can tell from the text which handler ran and
// what it was given.
class COpUnit : public CComDGXOpDemoBase {
public:
    COpUnit() : CComDGXOpDemoBase(nullptr) {}
    std::vector<std::string> calls;

protected:
    void OnOpenRequest() override { calls.push_back("0"); }
    void OnReadCalibrationRequest(std::int32_t n) override { calls.push_back("1 " + std::to_string(n)); }
    // Byte 71 is the last of the 72-byte record. With payload bytes numbered from 1 it reads 72,
    // which shows that the pointer covers the record to its end.
    void OnWriteCalibrationRequest(const BYTE* p) override { calls.push_back("2 " + std::to_string(p[71])); }
    void OnEndInitialisationRequest() override { calls.push_back("3"); }
    void OnSetPressureScaleRequest(float f, std::int32_t d) override
    {
        calls.push_back("4 " + std::to_string(f) + " " + std::to_string(d));
    }
    void OnSetVacuumLevelRequest(float, std::int32_t) override { calls.push_back("5"); }
    void OnRequest6(const BYTE*) override { calls.push_back("6"); }
    void OnReadVacuumGaugeRequest() override { calls.push_back("7"); }
    void OnReadTransducerRequest() override { calls.push_back("8"); }
    void OnStatusRequest() override { calls.push_back("9"); }
    void OnStartDegasRequest(const BYTE*) override { calls.push_back("10"); }
    void OnEvacuateRequest(const BYTE*) override { calls.push_back("11"); }
    void OnBackfillRequest(const BYTE*) override { calls.push_back("12"); }
    void OnCheckPortRequest(std::int32_t n) override { calls.push_back("13 " + std::to_string(n)); }
    void OnCancelPortRequest(std::int32_t n) override { calls.push_back("14 " + std::to_string(n)); }
    void OnReleasePortRequest(std::int32_t n) override { calls.push_back("15 " + std::to_string(n)); }
    void OnSkipStageRequest(std::int32_t n) override { calls.push_back("16 " + std::to_string(n)); }
};

} // namespace

TEST(ComDGXOpDemoBase, ARequestReachesItsHandlerOnlyWithItsPayloadLength)
{
    struct SCase {
        BYTE code;
        DWORD length;
        std::string call;   // empty: dropped
    };
    // Payload byte i holds i + 1, so a four-byte argument of 01 02 03 04, low byte first, is
    // 0x04030201 = 67305985. For request 4 the same bytes form a float too small to show in six
    // decimals, and bytes 05 to 08 give 0x08070605 = 134678021. Several requests are also tried
    // with a length that is too short or too long; codes 17 and 100 reach no handler.
    const std::vector<SCase> cases = {
        {0, 0, "0"}, {0, 5, "0"},   // requests without payload are not checked
        {1, 4, "1 67305985"}, {1, 3, ""}, {1, 8, ""},
        {2, 72, "2 72"}, {2, 71, ""},
        {3, 0, "3"}, {4, 8, "4 0.000000 134678021"}, {4, 4, ""}, {5, 8, "5"}, {6, 8, "6"}, {6, 9, ""},
        {7, 0, "7"}, {8, 0, "8"}, {9, 0, "9"}, {9, 152, "9"},
        {10, 704, "10"}, {10, 703, ""}, {11, 48, "11"}, {11, 32, ""}, {12, 32, "12"}, {12, 48, ""},
        {13, 4, "13 67305985"}, {14, 4, "14 67305985"}, {15, 4, "15 67305985"}, {16, 4, "16 67305985"},
        {16, 0, ""}, {17, 0, ""}, {100, 8, ""},
    };
    for (const SCase& c : cases) {
        // A fresh unit for each case keeps the calls of one case out of the next comparison.
        COpUnit unit;
        // At least one byte is allocated, so data() points at real storage even for length 0; the
        // length passed on stays the case's own.
        std::vector<BYTE> payload(std::max<DWORD>(c.length, 1), 0);
        for (DWORD i = 0; i < c.length; ++i)
            payload[i] = static_cast<BYTE>(i + 1);
        unit.DispatchRequest(c.code, payload.data(), c.length);
        EXPECT_EQ(unit.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
            << int(c.code) << " " << c.length;
    }
}

// Code 0 reaches the status handler without a payload, code 1 hands the script handler the payload
// length, and code 2 reaches neither, so three dispatches leave two calls.
TEST(ComDGXManDemoBase, StatusRequestsAndScriptsReachTheirHandlers)
{
    class CUnit : public CComDGXManDemoBase {
    public:
        CUnit() : CComDGXManDemoBase(nullptr) {}
        std::vector<std::string> calls;

    protected:
        void OnStatusRequest() override { calls.push_back("status"); }
        void OnScript(DWORD n, const BYTE*) override { calls.push_back("script " + std::to_string(n)); }
    } unit;
    const BYTE record[16] = {};
    unit.DispatchRequest(0, record, 0);
    unit.DispatchRequest(1, record, 16);
    unit.DispatchRequest(2, record, 16);
    EXPECT_EQ(unit.calls, (std::vector<std::string>{"status", "script 16"}));
}

namespace {

// A diagnostics record: a sink of the operation source that must leave it
// before the source goes.
class CDiagnostics : public COperDGXSnk {
public:
    // Static, so the count can still be read after the record itself is destroyed.
    static inline int s_nAlive = 0;
    static inline int s_nStatus = 0;
    CDiagnostics() { ++s_nAlive; }
    ~CDiagnostics() override { --s_nAlive; }
    void OnStatusChanged() override { ++s_nStatus; }
};

// Notes the port alone, so a null sample is enough to see whether a call was passed on.
class CSamples : public COperDGXPortSamples {
public:
    std::vector<int> ports;
    void SetPortSample(int nPort, const std::shared_ptr<CGasAdsSample>&) override { ports.push_back(nPort); }
};

} // namespace

TEST(InstrumentDGX, ADataPartGoesBeforeTheSources)
{
    // The counter outlives its instances, so it is set back here for the exact counts below to
    // hold when the test is repeated.
    CDiagnostics::s_nStatus = 0;
    const std::vector<BYTE> op0(152, 0);
    const std::vector<BYTE> man0(192, 0);
    {
        CInstrumentDGX instrument(nullptr, nullptr, op0.data(), nullptr, man0.data(), nullptr);
        auto pDiagnostics = std::make_shared<CDiagnostics>();
        pDiagnostics->Attach(instrument.GetOperationSource());
        instrument.AddDataPart(std::move(pDiagnostics));
        EXPECT_EQ(CDiagnostics::s_nAlive, 1);
        EXPECT_EQ(CDiagnostics::s_nStatus, 1);   // its replay
        // These bytes equal the ones the instrument was built with, yet the count rises from 1 to
        // 2: the first block after construction notifies even when nothing differs.
        instrument.OnOperationStatus(op0.data());
        EXPECT_EQ(CDiagnostics::s_nStatus, 2);
        EXPECT_FALSE(instrument.IsCycleOutstanding());
        // Without channels a tick sends nothing and starts no cycle.
        instrument.OnPollTimer();
        EXPECT_FALSE(instrument.IsCycleOutstanding());

        CSamples samples;
        instrument.GetOperationSource()->SetPortSample(3, nullptr);   // no table: nothing
        instrument.GetOperationSource()->SetPortSampleTable(&samples);
        instrument.GetOperationSource()->SetPortSample(3, nullptr);
        EXPECT_EQ(samples.ports, std::vector<int>{3});
        // samples is declared after the instrument and so is destroyed before it; taking the table
        // out first keeps the source from holding a pointer to a dead object.
        instrument.GetOperationSource()->SetPortSampleTable(nullptr);
    }
    EXPECT_EQ(CDiagnostics::s_nAlive, 0);
}
