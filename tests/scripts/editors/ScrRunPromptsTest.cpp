// The operator prompts of a running script against a far end of the script
// channel: a wait prompt made anew at every change of its status fields,
// its OK and Cancel as continue and abort, the default value prompt with
// the channel's range and the value sent as a float, the select-valve
// step's prompt with only the allowed valves and the valve's name written
// into the run sample, and pictures of the prompts.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrValveSteps.h"
#include "scripts/editors/ScrEditorsTestUtil.h"
#include "scripts/editors/ScrRunPrompts.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "storage/FileManager.h"
#include "support/TestSupport.h"
#include "ui/ZVEditField.h"

namespace fs = std::filesystem;

namespace {

using screditorstest::Enabled;
using screditorstest::SaveShot;

// A missing control gives an empty string instead of a null access, so a comparison with an
// expected text fails with a readable message.
std::string Text(CDialog& dlg, UINT nID)
{
    CWnd* pControl = dlg.GetDlgItem(int(nID));
    return pControl != nullptr ? CStr(pControl->GetWindowText()).ToUtf8() : std::string();
}

// Types a value the way an operator does and commits it. False means that the control took no text
// or that the field is not a CZVEditField. Callers wrap it in ASSERT_TRUE because the checks after
// it rest on the committed value.
bool Type(CMessageFormDlg& dlg, UINT nID, const char16_t* text)
{
    if (!platform::test::TypeText(&dlg, int(nID), text))
        return false;
    auto* pField = dynamic_cast<CZVEditField*>(dlg.FindField(nID));
    if (pField == nullptr)
        return false;
    // Typing alone leaves the focus in the field. Calling the handler directly stands for the user
    // moving on, so that the range check has run before a test looks at OK.
    pField->OnKillFocus(nullptr);
    return true;
}

// A run monitor cut down to its prompts: the run, log and file hooks do nothing, so what a test
// sees comes from the prompt handling and the channel alone. The texts are fixed, and the wait
// text repeats the kind and number it was asked for, which lets a test check that both came
// through.
class CTestMon : public CScrAnlMon {
public:
    CTestMon(CScrCommTransport* pChannel) : CScrAnlMon(nullptr, pChannel, 0, CStr(u"Unit 1")) {}
    int nWaitOpened = 0;
    CStr GetPromptTitle() override { return CStr(u"Unit 1 - Service Test"); }
    CStr GetWaitPromptText(BYTE nKind, WORD nPrompt) override
    {
        // Counts requests for the text as a measure of prompts opened. A prompt that was kept and
        // reused would leave the count unchanged.
        ++nWaitOpened;
        return CStr::FromUtf8("Connect the reference volume (prompt " + std::to_string(nPrompt) + ", kind " +
                              std::to_string(nKind) + ").");
    }
    CStr GetValuePromptText(WORD, WORD) override { return CStr(u"Enter the reference pressure."); }
    bool HasRunFile() const override { return false; }
    int GetEntryState() const override { return 0; }
    void SetEntryState(int) override {}
    bool CompileScript(CScrScriptBase&) override { return true; }
    WORD GetStepCount() override { return 0; }
    void OnFlushStart() override {}
    void OnRunStart() override {}
    void OnRunLogStart() override {}
    void StoreRecords(const BYTE*, DWORD, WORD) override {}
    void OnLogComplete() override {}
    void OnLogStart() override {}
    void OnRunComplete() override {}
    void SaveRunFile() override {}
};

class ScrRunPromptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        // std::to_string and number parsing follow the C locale. With a decimal comma,
        // "5:12.500000" would not match.
        std::setlocale(LC_ALL, "C");
        // The medium must not lose messages here, because the tests compare the exact list that
        // arrived.
        medium.SetReliable(true);
        InstallHaldenScriptKind();
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // Counterpart of InstallHaldenScriptKind in SetUp: the step prototypes are shared state
        // and must not reach the next test.
        ReleaseStepPrototypes();
        platform::PumpMessages();
    }
    // The ids the far end received since the last call (a value as "5:<float>").
    std::vector<std::string> Sent()
    {
        // The condition is never true, so it cannot end the run early, and messages still under
        // way get their time to arrive before the list is read.
        medium.Run([] { return false; }, 50, 200);
        std::vector<std::string> out;
        for (std::size_t i = nSeen; i < far.received.size(); ++i) {
            std::string text = std::to_string(far.received[i].id);
            // Only a four-byte message with id 5 is read as a float; another length shows as the
            // bare id. memcpy avoids reading a float through a byte pointer that may be
            // misaligned. For example, 12.5 becomes "5:12.500000", since to_string writes six
            // decimals.
            if (far.received[i].id == 5 && far.received[i].bytes.size() == 4) {
                float value = 0;
                std::memcpy(&value, far.received[i].bytes.data(), 4);
                text += ":" + std::to_string(value);
            }
            out.push_back(text);
        }
        // Moves the mark past what was returned, so the next call reports only newer messages and
        // one answer is never counted twice.
        nSeen = far.received.size();
        return out;
    }

    // The order of declaration matters: the links take ends of the medium, and the transports take
    // the links. Members are built from top to bottom and destroyed in reverse, so nothing
    // outlives what it points to.
    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    CScrCommTransport channel{&a};
    CRecordingTransport far{&b, 2};
    std::size_t nSeen = 0;
};

TEST_F(ScrRunPromptsTest, EveryChangeMakesANewWaitPromptAndItsButtonsContinueOrAbort)
{
    CTestMon mon(&channel);
    mon.GetCtrl().OnPromptRequest(true, 1, 7);
    ASSERT_NE(mon.GetWaitPrompt(), nullptr);
    ASSERT_NE(mon.GetWaitPrompt()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(Text(*mon.GetWaitPrompt(), IDC_SCR_PROMPT_TEXT), "Connect the reference volume (prompt 7, kind 1).");
    SaveShot(mon.GetWaitPrompt(), "ScrWaitPrompt1062.png");
    // The same request again: the open prompt goes and a new one comes.
    mon.GetCtrl().OnPromptRequest(true, 1, 7);
    EXPECT_EQ(mon.nWaitOpened, 2);
    ASSERT_NE(mon.GetWaitPrompt(), nullptr);
    EXPECT_TRUE(platform::test::ClickControl(mon.GetWaitPrompt(), IDOK));
    // OK reaches the far end as message 4 and Cancel, further down, as message 9. Comparing the
    // whole list also proves that replacing the first prompt sent no answer of its own.
    EXPECT_EQ(Sent(), std::vector<std::string>{"4"});
    // A request with the flag off closes the prompt and clears the monitor's pointer, so a pointer
    // fetched earlier must not be used after this call.
    mon.GetCtrl().OnPromptRequest(false, 0, 0);
    EXPECT_EQ(mon.GetWaitPrompt(), nullptr);
    mon.GetCtrl().OnPromptRequest(true, 2, 8);
    ASSERT_NE(mon.GetWaitPrompt(), nullptr);
    EXPECT_TRUE(platform::test::ClickControl(mon.GetWaitPrompt(), IDCANCEL));
    EXPECT_EQ(Sent(), std::vector<std::string>{"9"});
}

TEST_F(ScrRunPromptsTest, TheDefaultValuePromptTakesTheChannelsRangeAndSendsTheValue)
{
    // The width counts digits without the decimal point. Width 9 with 4 decimals leaves 5 digits
    // before the point, hence 99999.9999; 7 with 2 and 5 with 0 also leave 5.
    EXPECT_DOUBLE_EQ(CScrWaitPromptDataDefault::LargestValue(9, 4), 99999.9999);
    EXPECT_DOUBLE_EQ(CScrWaitPromptDataDefault::LargestValue(5, 0), 99999.0);
    EXPECT_DOUBLE_EQ(CScrWaitPromptDataDefault::LargestValue(7, 2), 99999.99);
    CTestMon mon(&channel);
    mon.GetCtrl().OnValueRequest(true, 2);   // width 9, 4 decimals
    auto* pPrompt = mon.GetValuePrompt();
    ASSERT_NE(pPrompt, nullptr);
    ASSERT_NE(pPrompt->GetSafeHwnd(), nullptr);
    EXPECT_EQ(Text(*pPrompt, IDC_SCR_PROMPT_TEXT), "Enter the reference pressure.");
    // 100000 lies just above the limit and turns OK off, while the limit itself, typed next, is
    // accepted: the upper bound is inclusive.
    ASSERT_TRUE(Type(*pPrompt, IDC_SCR_PROMPT_VALUE, u"100000"));
    EXPECT_FALSE(Enabled(*pPrompt, IDOK));
    ASSERT_TRUE(Type(*pPrompt, IDC_SCR_PROMPT_VALUE, u"99999.9999"));
    EXPECT_TRUE(Enabled(*pPrompt, IDOK));
    ASSERT_TRUE(Type(*pPrompt, IDC_SCR_PROMPT_VALUE, u"12.5"));
    SaveShot(pPrompt, "ScrValuePrompt1063.png");
    EXPECT_TRUE(platform::test::ClickControl(pPrompt, IDOK));
    EXPECT_EQ(Sent(), std::vector<std::string>{"5:12.500000"});
    mon.GetCtrl().OnValueRequest(true, 2);
    ASSERT_NE(mon.GetValuePrompt(), nullptr);
    EXPECT_TRUE(platform::test::ClickControl(mon.GetValuePrompt(), IDCANCEL));
    EXPECT_EQ(Sent(), std::vector<std::string>{"9"});
}

TEST_F(ScrRunPromptsTest, TheValvePromptOffersTheAllowedValvesAndNamesTheChosenOneInTheSample)
{
    const fs::path folder = halden::test::FreshFolder();
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CScrSample sample(0, &manager, CFileSpec(CStr::FromUtf8((folder / "V.SVT").string())), CSampleBase::MODE_EDIT,
                      true);
    ASSERT_TRUE(sample.IsValid());
    // The "#" is the place where the chosen valve's name goes. The stored text "port #" becomes
    // "port 4" once the prompt is answered.
    sample.GetScrSampleInfo()->SetPromptValue(1, CStr(u"port #"));
    std::unique_ptr<NScrSelectValve::CStep> step(NScrSelectValve::CreateSelectValveStep(new CScrAnlSelectValveConfig));
    // Flags count from 0 and valve names from 1 here: flag 3 belongs to button 1004 (1001 + 3), is
    // sent as 3.0 and is named "4" in the sample.
    step->m_Data.flags[3] = 1;
    step->m_Data.flags[5] = 1;
    step->m_Data.prompt = CStr(u"Choose the port's valve.");

    CTestMon mon(&channel);
    auto prompt = std::make_unique<CScrValveDataPrompt>(*step, CStr(u"Unit 1"), &sample);
    prompt->SetController(&mon.GetCtrl());
    ASSERT_TRUE(prompt->CreateModeless(nullptr));
    for (int v = 0; v < 17; ++v)
        EXPECT_EQ(Enabled(*prompt, UINT(1001 + v)), v == 3 || v == 5) << v;
    // The first allowed valve is chosen beforehand, so OK works without a click.
    EXPECT_TRUE(prompt->IsDlgButtonChecked(1004));
    EXPECT_EQ(Text(*prompt, 1018), "Choose the port's valve.");
    EXPECT_FLOAT_EQ(prompt->GetValue(), 3.0f);
    SaveShot(prompt.get(), "ScrValvePrompt14074.png");
    EXPECT_TRUE(platform::test::ClickControl(prompt.get(), IDOK));
    EXPECT_EQ(Sent(), std::vector<std::string>{"5:3.000000"});
    EXPECT_EQ(sample.GetScrSampleInfo()->GetPromptValue(1).ToUtf8(), "port 4");

    // A prompt that allows no valve keeps OK off: only Cancel (abort) remains.
    std::unique_ptr<NScrSelectValve::CStep> none(NScrSelectValve::CreateSelectValveStep(new CScrAnlSelectValveConfig));
    auto closed = std::make_unique<CScrValveDataPrompt>(*none, CStr(u"Unit 1"), &sample);
    closed->SetController(&mon.GetCtrl());
    ASSERT_TRUE(closed->CreateModeless(nullptr));
    EXPECT_FALSE(Enabled(*closed, IDOK));
    // With no valve to choose, the value is -1, which lies outside the indexes 0 to 16 and cannot
    // be taken for the first valve.
    EXPECT_FLOAT_EQ(closed->GetValue(), -1.0f);
    EXPECT_TRUE(platform::test::ClickControl(closed.get(), IDCANCEL));
    EXPECT_EQ(Sent(), std::vector<std::string>{"9"});
    // The abort leaves the sample's text as the earlier answer wrote it.
    EXPECT_EQ(sample.GetScrSampleInfo()->GetPromptValue(1).ToUtf8(), "port 4");
}

TEST_F(ScrRunPromptsTest, TheFarEndsStatusOpensAndClosesThePrompts)
{
    std::vector<std::vector<BYTE>> statuses;
    // Builds a status message, delivers it and lets the windows react. The wait flag and the value
    // flag are separate bytes, so one status can close one prompt and open the other. Only the low
    // byte of the prompt and channel numbers is written, so they must stay below 256. A failed
    // ASSERT in here leaves the lambda, not the test.
    const auto status = [&](BYTE bWait, WORD nPrompt, BYTE bValue, WORD nChannel) {
        std::vector<BYTE> s(28, 0);
        s[4] = 1;
        s[12] = bWait;
        s[13] = 1;
        s[14] = BYTE(nPrompt);
        s[18] = bValue;
        s[20] = BYTE(nChannel);
        // The copy lives until the test ends, so the bytes handed to the transport stay valid
        // however long it reads them. Growth of the outer vector moves the inner ones without
        // moving their bytes.
        statuses.push_back(s);
        ASSERT_TRUE(far.QueueMessage(11, statuses.back().data(), DWORD(statuses.back().size())));
        medium.Run([] { return false; }, 50, 200);
        platform::PumpMessages();
    };
    CTestMon mon(&channel);
    status(0, 0, 0, 0);
    ASSERT_TRUE(mon.ResumeRun());
    EXPECT_EQ(mon.GetWaitPrompt(), nullptr);
    status(1, 3, 0, 0);
    ASSERT_NE(mon.GetWaitPrompt(), nullptr);
    EXPECT_EQ(Text(*mon.GetWaitPrompt(), IDC_SCR_PROMPT_TEXT), "Connect the reference volume (prompt 3, kind 1).");
    EXPECT_TRUE(platform::test::ClickControl(mon.GetWaitPrompt(), IDOK));
    EXPECT_EQ(Sent(), std::vector<std::string>{"4"});
    // The unit takes the answer back: the prompt goes; a value is asked.
    status(0, 3, 1, 2);
    EXPECT_EQ(mon.GetWaitPrompt(), nullptr);
    ASSERT_NE(mon.GetValuePrompt(), nullptr);
    EXPECT_TRUE(platform::test::ClickControl(mon.GetValuePrompt(), IDCANCEL));
    EXPECT_EQ(Sent(), std::vector<std::string>{"9"});
    // The channel number is still 2, but the value flag is off: the flag alone decides whether the
    // prompt stays open.
    status(0, 3, 0, 2);
    EXPECT_EQ(mon.GetValuePrompt(), nullptr);
}

} // namespace
