// Arbitrary replies on a degas unit's operation and manual channels (as link
// frames and as whole messages), mixed with requests, requesters that go
// away, link resets, and arbitrary statuses fed to the two fan-outs while
// sinks come, go and leave during notifications. Every receiver reads every
// byte its layout promises, so a record passed on short shows up as an
// out-of-bounds read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "degas/unit/ComDGXMan.h"
#include "degas/unit/ComDGXOp.h"
#include "degas/unit/ManualDGX.h"
#include "degas/unit/OperDGX.h"

namespace {

// Volatile, so the compiler must keep each store to it and with that the byte reads whose sum ends
// up here.
volatile unsigned g_nSink = 0;

void Touch(const BYTE* p, DWORD n)
{
    unsigned sum = 0;
    for (DWORD i = 0; i < n; ++i)
        sum += p[i];
    g_nSink = g_nSink + sum;
}

class COpToucher : public CComDGXOpFENotify {
public:
    void OnOpen(const BYTE* p) override { Touch(p, 8); }
    void OnCalibration(const BYTE* p) override { Touch(p, 72); }
    void OnStatus(const BYTE* p) override { Touch(p, 152); }
    void OnSetResult(std::int32_t n) override { g_nSink = g_nSink + static_cast<unsigned>(n); }
};

class CManToucher : public CComDGXManFENotify {
public:
    void OnStatus(const BYTE* p) override { Touch(p, 192); }
};

// On a change notification this sink can detach another sink, itself, or both, so the source's set
// of sinks shrinks while a notification is being delivered.
class CManualSink : public CManualDGXSnk {
public:
    CManualDGXSnk* pVictim = nullptr;
    bool bLeave = false;
    void OnStatus(const BYTE* p) override { Touch(p, 192); }
    void OnServo(const SServoStateDGX* p) override { Touch(reinterpret_cast<const BYTE*>(p), sizeof *p); }
    void OnPortStartRequest(const std::vector<int>& ports) override
    {
        for (int n : ports)
            g_nSink = g_nSink + static_cast<unsigned>(n);
    }
    void OnAnyChange() override
    {
        if (pVictim != nullptr)
            pVictim->Detach();
        if (bLeave)
            Detach();
    }
};

class COperSink : public COperDGXSnk {
public:
    COperDGXSnk* pVictim = nullptr;
    void OnPortState(int, std::int32_t, const CStr& text) override { g_nSink = g_nSink + static_cast<unsigned>(text.GetLength()); }
    void OnStatusChanged() override
    {
        if (pVictim != nullptr)
            pVictim->DetachFromSource();
    }
};

// Returns n bytes whatever is left: missing ones stay zero, and at advances only over bytes really
// taken, so it never passes size. With 10 bytes left and n = 152, the result is those 10 bytes and
// 142 zeros.
std::vector<BYTE> Take(const std::uint8_t* data, std::size_t size, std::size_t& at, std::size_t n)
{
    std::vector<BYTE> out(n, 0);
    for (std::size_t i = 0; i < n && at < size; ++i)
        out[i] = data[at++];
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Declaration order matters: locals are destroyed in reverse, so the sinks go first, then the
    // two sources, then the requesters, and the channels whose addresses the sources were given go
    // last.
    CComDGXOpFE op(nullptr);
    CComDGXManFE man(nullptr);
    auto opA = std::make_unique<COpToucher>();
    auto opB = std::make_unique<COpToucher>();
    auto manA = std::make_unique<CManToucher>();
    const std::vector<BYTE> zero(192, 0);
    auto manual = std::make_unique<CManualDGXSrc>(zero.data(), &man);
    auto oper = std::make_unique<COperDGXSrc>(zero.data(), &op, nullptr);
    CManualSink m1, m2, m3;
    COperSink o1, o2;
    m1.pVictim = &m2;
    o1.pVictim = &o2;

    std::size_t at = 0;
    while (at < size) {
        const BYTE cmd = data[at++];
        // The low four bits pick the action and the high bits carry its arguments. For example,
        // 0x36 is case 6 with bit 0x10 set and (0x36 >> 5) & 7 = 1, so opA asks for
        // ReadVacuumGauge.
        switch (cmd & 0x0F) {
        case 0:
        case 1: {
            // [u16 length][bytes] as the payload of a link frame.
            const std::vector<BYTE> head = Take(data, size, at, 2);
            // Low byte first: 0x34 0x01 gives 308. The clamp below cannot underflow, because at is
            // never above size.
            std::size_t n = head[0] | (head[1] << 8);
            n = std::min(n, size - at);
            // The cast gives both branches the common base type, so the conditional yields a
            // reference to the real channel.
            CCommTransport& channel = (cmd & 1) ? static_cast<CCommTransport&>(man) : op;
            channel.OnFrameData(data + at, n);
            at += n;
            break;
        }
        case 2:
        case 3: {
            // [code][u8 length][bytes] as a whole reply.
            const std::vector<BYTE> head = Take(data, size, at, 2);
            // The body keeps its announced length of 0 to 255 even when the input runs out, as
            // Take pads it with zeros.
            const std::vector<BYTE> body = Take(data, size, at, head[1]);
            if (cmd & 1)
                man.DispatchReply(head[0], body.data(), static_cast<DWORD>(body.size()));
            else
                op.DispatchReply(head[0], body.data(), static_cast<DWORD>(body.size()));
            break;
        }
        case 4:
            if (manual)
                manual->OnStatus(Take(data, size, at, 192).data());
            break;
        case 5:
            if (oper)
                oper->Update(Take(data, size, at, 152).data());
            break;
        case 6: {
            COpToucher* p = (cmd & 0x10) ? opA.get() : opB.get();
            switch ((cmd >> 5) & 7) {
            case 0: op.RequestStatus(p); break;
            case 1: op.ReadVacuumGauge(p); break;
            case 2: op.ReadTransducer(p); break;
            case 3: op.Open(p); break;
            case 4: op.ReadCalibration(1, p); break;
            case 5: op.SetPressureScale(1.0f, 0, p); break;
            case 6: op.EndInitialisation(p); break;
            default: man.RequestStatus(manA.get()); break;
            }
            break;
        }
        case 7:
            // A requester goes away and another takes its place.
            if (cmd & 0x10)
                opA = std::make_unique<COpToucher>();
            else if (cmd & 0x20)
                opB = std::make_unique<COpToucher>();
            else
                manA = std::make_unique<CManToucher>();
            break;
        case 8:
            op.OnLinkReset();
            man.OnLinkReset();
            break;
        case 9:
            if (manual) {
                // A repeated case 9 calls Attach on sinks that may still be attached, and also
                // puts back those detached during a notification.
                m1.Attach(manual.get());
                m2.Attach(manual.get());
                m3.bLeave = (cmd & 0x10) != 0;
                m3.Attach(manual.get());
            }
            if (oper) {
                o1.Attach(oper.get());
                o2.Attach(oper.get());
            }
            break;
        case 10:
            // The source may be destroyed with sinks still attached; the later cases test the
            // pointer for null.
            if (cmd & 0x10)
                manual.reset();
            else
                oper.reset();
            break;
        case 11:
            // Only a missing source is rebuilt, and the sinks join it at the next case 9.
            if (!manual)
                manual = std::make_unique<CManualDGXSrc>(zero.data(), &man);
            if (!oper)
                oper = std::make_unique<COperDGXSrc>(zero.data(), &op, nullptr);
            break;
        case 12:
            if (oper) {
                // Port numbers run from -4 to 11, so negative ones are tried too.
                oper->SetPortText((cmd >> 4) - 4, CStr(u"text"));
                oper->SetOutgasRate(static_cast<float>(cmd));
            }
            break;
        case 13:
            if (manual) {
                // Here the port is -1 to 6 and the valve -3 to 12; 0x1D gives port -1, a true
                // second flag and valve -2.
                manual->AcknowledgePortRequests(true, (cmd & 0x10) != 0, {(cmd >> 5) - 1});
                manual->CloseValve((cmd >> 4) - 3);
            }
            break;
        default:
            op.CheckPort(cmd >> 4);
            break;
        }
    }
    return 0;
}
