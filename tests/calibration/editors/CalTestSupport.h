#pragma once
// An analyzer unit for the calibration commands and wizards: its
// configuration, calibration state, manual operations and script channel
// over a reliable link whose far ends record what the analyzer is sent; the
// service mode on; the unit's event log and the posted messages recorded;
// questions answered as the test says.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calibration/CalInfo.h"
#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "core/Defaults.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "instrument/HaldenUnit.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/ScrCommTransport.h"
#include "instrument/WireBytes.h"
#include "logs/InstLog.h"
#include "manualcontrol/ManualSrc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestHooks.h"
#include "storage/FileManager.h"
#include "support/LogUIDouble.h"
#include "support/InstLogDouble.h"
#include "support/TestSupport.h"

namespace caltest {

namespace fs = std::filesystem;

// Questions shown in a real message box, as the program's log window
// shows them (its answer then counts); every other post is answered with
// the record's whenNoAnswer (0 OK, 2 Cancel).
inline void ShowQuestions(SLogUIRecord& record)
{
    record.answer = [&record](const CStr& text, int nKind) -> int {
        if (nKind == LOG_KIND_OKCANCEL)
            return MessageBox(nullptr, text.ToU16String(), u"Halden", MB_OKCANCEL | MB_ICONQUESTION) == IDOK
                       ? LOG_ANSWER_OK
                       : LOG_ANSWER_CANCEL;
        return record.whenNoAnswer;
    };
}

inline void SetServiceModeSetting(bool bOn)
{
    ProfileWriteStringIdx(CSettingsFile(MakePrivateSettingsFileSpec()), SETTINGS_PRIVATE, CStr(u"StartServiceMode"),
                          CStr(bOn ? u"1" : u"0"));
}

// The time now as the calibration requests carry it.
inline std::int32_t NowSeconds()
{
    CDateTime now;
    now.SetNow();
    return static_cast<std::int32_t>(now.GetTime());
}

// The unit and its recorders; Begin and End bracket a test.
class CCalUnitWorld {
public:
    void Begin()
    {
        medium.SetReliable(true);
        AttachLogUIDouble(pLog, "calibration.LOG");
        SetServiceModeSetting(true);
        defaults = std::make_unique<CDefaults>();
        info = std::make_unique<CCalInfo>(config, &manual, &device, nullptr, config->GetCalibrationFileSpec(),
                                          &manager);
        config->SetCalInfo(info.get());
        Settle();
        far.received.clear();
        pLog->posts.clear();
    }
    void End()
    {
        config->SetCalInfo(nullptr);
        info.reset();
        defaults.reset();
        SetServiceModeSetting(false);
        GetLogger()->Detach();
    }
    void Settle() { medium.Run([] { return false; }, 50, 200); }
    // The device requests the analyzer received since the last call.
    std::vector<CRecordingTransport::SMessage> Requests()
    {
        Settle();
        auto messages = far.received;
        far.received.clear();
        return messages;
    }
    // The script channel's messages since the last call, by id.
    std::vector<CRecordingTransport::SMessage> ScriptMessages()
    {
        Settle();
        auto messages = farScript.received;
        farScript.received.clear();
        return messages;
    }

    CVirtualClock clock;
    CFileManager manager{CStr(u"HALDEN-1"), false};
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    std::shared_ptr<CInstConfigHalden> config = MakeHaldenUnit(3, u"4711");
    CDeviceHalden device{&a, config};
    CScrCommTransport script{&a};
    CRecordingTransport far{&b, 1};
    CRecordingTransport farScript{&b, CScrCommTransport::kDefaultChannel};
    CManualSrc manual{nullptr, &device};
    std::unique_ptr<CDefaults> defaults;
    std::unique_ptr<CCalInfo> info;
    std::shared_ptr<CInstLogDouble> log = std::make_shared<CInstLogDouble>();
    std::shared_ptr<SLogUIRecord> pLog = std::make_shared<SLogUIRecord>();
};

class CalUnitTest : public ::testing::Test, public CCalUnitWorld {
protected:
    void SetUp() override { Begin(); }
    void TearDown() override { End(); }
};

// The number of restart tasks running (defined in CalVolumeTest.cpp).
int RunningTasks();

// The other part the crash tests keep beside a wizard's in the unit's
// status file.
inline constexpr WORD kOtherPartCode = 1999;
inline const std::string kOtherPartBody = "other part";

// What a crash test has seen of the pictures of a wizard's saves: the
// picture file, the save in progress, whether pictures are checked, and the
// counts of pictures, old records and new ones.
struct SPictureCheck {
    fs::path picture;
    unsigned nVersion = 0;
    bool bActive = false;
    long nPictures = 0, nOld = 0, nNew = 0;
};

} // namespace caltest
