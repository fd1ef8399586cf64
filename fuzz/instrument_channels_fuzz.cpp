// Arbitrary pieces as the analyzer's messages on the start-up,
// device-operation and script channels, mixed with requests, observers
// coming and going, link resets and arbitrary firmware files. Every receiver reads every byte it is handed, so a reply
// passed on shorter than its layout shows up as an out-of-bounds read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "instrument/DeviceHalden.h"
#include "instrument/InstInitStartup.h"
#include "instrument/ScrCommTransport.h"
#include "instrument/ScrScriptHalden.h"

namespace {

// Touch stores its sums here; because the variable is volatile, the compiler cannot drop the byte
// reads as having no effect.
volatile unsigned g_nSink = 0;

void Touch(const BYTE* p, DWORD n)
{
    unsigned sum = 0;
    for (DWORD i = 0; i < n; ++i)
        sum += p[i];
    g_nSink = g_nSink + sum;
}

// Reads what the layout of each reply promises.
class CToucher : public CDeviceHaldenNotify {
public:
    // Stays null until the entry point sets it, so OnRequestLost tests it first.
    CDeviceHalden* pDevice = nullptr;
    // The first call reads 516 bytes whatever n says, so a shorter status block is read past its
    // end.
    void OnStatus(const BYTE* p, DWORD n) override { Touch(p, 516); Touch(p, n); }
    void OnPortData103(const BYTE* p, DWORD) override { Touch(p, 16); }
    void OnPortData104(const BYTE* p, DWORD) override { Touch(p, 12); }
    // Bytes 2 and 3 hold a little-endian entry count, with 8 bytes per entry after a 4-byte head:
    // a count of 3 reads 28 bytes.
    void OnPortData105(const BYTE* p, DWORD) override { Touch(p, 4 + 8u * (p[2] | (p[3] << 8))); }
    void OnPortData106(const BYTE* p, DWORD) override { Touch(p, 12); }
    // Same count field, but an 8-byte head and 16 bytes per entry: a count of 2 reads 40 bytes.
    void OnPortData107(const BYTE* p, DWORD) override { Touch(p, 8 + 16u * (p[2] | (p[3] << 8))); }
    void OnPortData108(const BYTE* p, DWORD) override { Touch(p, 20); }
    // Asks again at once, as a status poll does.
    void OnRequestLost(BYTE) override
    {
        // This calls back into the device from within its own notification, so the device must
        // accept a new request while it is reporting a lost one.
        if (pDevice != nullptr)
            pDevice->RequestStatus(this);
    }
};

// Overrides nothing; it is there to be attached and later destroyed while the script channel is in
// use.
class CStateToucher : public CScrStateNotify {
public:
    using CScrStateNotify::CScrStateNotify;
};

class CDataToucher : public CScrDataNotify {
public:
    using CScrDataNotify::CScrDataNotify;
    void OnRecord(const BYTE* p, DWORD n) override { Touch(p, n); }
    void OnDataReply(const BYTE* p, DWORD n) override { Touch(p, n); }
};

class COwner : public CCommInstInitBase {
public:
    CStr GetUnitName() const override { return CStr(u"Unit"); }
    void OnStartupDone(bool) override {}
    void PostUnitMessage(UINT) override {}
    UINT GetFirmwareQuestionId(const CStr&, const CStr&) override { return 0; }
    bool OnLinkTimeout(unsigned) override { return false; }
    void ShowIdentityText(const CStr&) override {}
    void ShowFirmwareText(const CStr&) override {}
    void ShowProgressText(UINT) override {}
    void* GetDialogWindow() override { return nullptr; }
    void CloseStartupDialog() override {}
};

std::string FirmwarePath()
{
    // The process id keeps fuzzers running side by side from overwriting each other's file.
    return (std::filesystem::temp_directory_path() / ("instrument_channels_" + std::to_string(getpid()) + ".bin"))
        .string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Locals are destroyed in reverse order: the receivers go before the device and script they
    // were given, and the owner outlives the startup object that points to it.
    COwner owner;
    CInstInitStartup startup(nullptr, &owner, nullptr);
    const std::string firmware = FirmwarePath();
    CDeviceHalden device(nullptr, nullptr);
    CScrCommTransport script(nullptr);
    auto toucher = std::make_unique<CToucher>();
    toucher->pDevice = &device;
    device.SetReadingReceiver(toucher.get());
    device.SetStateReceiver(toucher.get());
    auto state = std::make_unique<CStateToucher>(&script);
    auto watcher = std::make_unique<CDataToucher>(&script);
    state->Attach();
    watcher->Attach();

    std::size_t at = 0;
    while (at < size) {
        // The low four bits choose the action and the high four are its parameter: 0x23 is case 3
        // with port 2.
        const BYTE op = data[at++];
        switch (op & 0x0F) {
        case 0:
        case 1:
        case 11:
        case 12: {
            // A frame payload for one of the channels, or a firmware file:
            // [u16 length][bytes].
            if (at + 2 > size) {
                // A cut-off length field ends the run, since this makes the loop condition false.
                at = size;
                break;
            }
            std::size_t n = data[at] | (data[at + 1] << 8);
            at += 2;
            // A length beyond the input is cut to what is left: 300 with 10 bytes remaining
            // becomes 10.
            if (n > size - at)
                n = size - at;
            if ((op & 0x0F) == 12) {
                // The stream is a temporary, closed at the end of this statement, so the bytes are
                // on file before CheckFirmware opens it.
                std::ofstream(firmware, std::ios::binary | std::ios::trunc)
                    .write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(n));
                startup.CheckFirmware(CFileSpec(CStr::FromUtf8(firmware)));
            } else {
                // Action 11 goes to startup, 1 to script and 0 to device; the casts give the
                // branches one common type.
                CCommTransport& channel = (op & 0x0F) == 11 ? static_cast<CCommTransport&>(startup)
                                          : (op & 1)        ? static_cast<CCommTransport&>(script)
                                                            : device;
                channel.OnFrameData(data + at, n);
            }
            at += n;
            break;
        }
        case 2:
            // Once case 8 has dropped the toucher, get() yields null and the request goes out
            // without a receiver.
            device.RequestStatus(toucher.get());
            break;
        case 3: {
            const int nPort = (op >> 4) % 4;
            device.RequestPortData17(nPort, toucher.get());
            device.RequestPortData18(nPort, toucher.get());
            device.RequestPortData21(nPort, toucher.get());
            break;
        }
        case 4: {
            // The call takes a bare pointer, so the buffer must have the full block size.
            std::vector<BYTE> block(CDeviceHalden::kAnalysisBlock, 0);
            block[0] = static_cast<BYTE>(op >> 4);
            device.SendAnalysisBlock(block.data(), toucher.get());
            std::vector<BYTE> calibration(CDeviceHalden::kCalibrationBlock, 0);
            device.SendCalibrationBlock(calibration.data(), toucher.get());
            break;
        }
        case 5:
            script.RequestRecords(0, watcher.get());
            break;
        case 6:
            script.RequestData(1, 2, watcher.get());
            break;
        case 7:
            device.OnLinkReset();
            script.OnLinkReset();
            startup.OnLinkReset();
            startup.OnLinkUp();
            break;
        // 0x18 drops the toucher and 0x08 the watcher; repeating either does nothing.
        case 8:
            // The requester goes away; a late reply must not reach it.
            if (op & 0x10)
                toucher.reset();
            else
                watcher.reset();
            break;
        case 9:
            state.reset();
            break;
        case 10: {
            // The script dies with this block, so the transport must not keep pointers into it
            // after SendScript returns.
            CScrScriptHalden s(64);
            s.AddScriptStart();
            script.SendScript(s, 0xFFFF);
            break;
        }
        default:
            break;
        }
    }
    std::error_code error;
    // The error_code overload does not throw, and the file is absent whenever no action 12 wrote
    // it.
    std::filesystem::remove(firmware, error);
    return 0;
}
