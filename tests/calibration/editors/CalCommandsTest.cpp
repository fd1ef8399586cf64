// The calibration commands of an analyzer unit: what the manifold
// temperature, transducer scale and reset commands send, write into the
// event log and post, their menu rule also for a command posted while
// greyed, and pictures of the three dialogs and the reset question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

#include "CalTestSupport.h"
#include "calibration/editors/CalCommands.h"
#include "core/Event.h"
#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "platform/ui/Dialog.h"
#include "support/Screenshot.h"
#include "ui/statemachine/InstrumentControllerBase.h"

using namespace caltest;

namespace {

// Drives the calibration commands straight through their handlers and checks the traces they
// leave: requests to the analyzer, entries in the log and posted messages. A dialog is answered by
// a callback registered before the command runs, because the handler returns only after its modal
// dialog has closed. Requests() hands out what was sent since its previous call, so a test can
// count afresh after another command. Analyzer replies are simulated by setting values and flags
// on the shared manual-control object. The picture helper accepts a saved shot above 1000 bytes.
void Picture(CWnd* pWnd, const char* pszName)
{
    EXPECT_GT(halden::test::ShotFileSize(halden::test::SaveShot(pWnd, pszName)), 1000u) << pszName;
}

// Builds the expected text from the same string resource the command uses, so a change of wording
// does not break the comparisons.
std::string FormattedText(UINT nId, const CStr& arg)
{
    return CStr(MakeFormatFromId(nId) % arg).ToUtf8();
}

class CalCommandsTest : public CalUnitTest {
protected:
    // The menu's command as a button or an accelerator posts it.
    void Command(CCalCommandBase& command)
    {
        // The handler is called without asking IsEnabled() first. A greyed command therefore has
        // to refuse by itself, which the test of the greyed states relies on.
        zEvent event;
        event.id = command.GetCommandId();
        command.OnCommand(&event);
    }
};

// Confirming the untouched dialog must give one request, one log entry and one post. The default
// is displayed as 298.78 K and sent as 25.63, since 298.78 - 273.15 = 25.63.
TEST_F(CalCommandsTest, TheTemperatureConfirmedUnchangedSendsItsDefaultInCelsiusWithTheTime)
{
    CCalTemp command(config, &manual, log);
    EXPECT_EQ(command.GetCommandId(), static_cast<UINT>(config->GetUnitIndex() + 34));
    bool bShown = false;
    platform::test::OnNextModalDialog([&](CDialog& d) {
        bShown = true;
        // The unit is held while the dialog is open and must be free again once the command has
        // returned.
        EXPECT_TRUE(config->IsBusy());
        EXPECT_EQ(d.GetDlgItemText(CCalTempDlg::IDC_TEMPERATURE), u"298.78");
        EXPECT_NE(CStr(d.GetWindowText()).ToUtf8().find(config->GetDisplayName().ToUtf8()), std::string::npos);
        Picture(&d, "caltempdlg.png");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    // The send time cannot be known exactly, so it is bracketed by clock readings taken just
    // before and just after the command.
    const std::int32_t nBefore = NowSeconds();
    Command(command);
    const std::int32_t nAfter = NowSeconds();
    EXPECT_TRUE(bShown);
    EXPECT_FALSE(config->IsBusy());
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].id, 11);
    // The payload is a four-byte float temperature followed by a 32-bit time in seconds at offset
    // 4.
    ASSERT_EQ(requests[0].bytes.size(), 8u);
    EXPECT_FLOAT_EQ(NWire::GetFloat(requests[0].bytes.data()), 25.63f);
    const std::int32_t nSent = NWire::GetI32(requests[0].bytes.data() + 4);
    EXPECT_GE(nSent, nBefore);
    EXPECT_LE(nSent, nAfter);
    ASSERT_EQ(log->entries.size(), 1u);
    // The log carries the value in the unit on display, here kelvin, although the request carries
    // Celsius.
    EXPECT_EQ(log->entries[0].text, CStr(MakeFormatFromId(CCalTemp::IDS_LOG) % CStr(u"298.78") % CStr(u"K")).ToUtf8());
    // Log entry and request share one timestamp, so the two can be matched later.
    EXPECT_EQ(log->entries[0].nTime, nSent);
    ASSERT_EQ(pLog->posts.size(), 1u);
    EXPECT_EQ(pLog->Utf8(0), FormattedText(CCalTemp::IDS_NOTICE, config->GetDisplayName()));
    EXPECT_TRUE(info->IsCopyPending());
}

// Cancel must leave no trace at all: the busy mark is removed again and the copy flag stays unset.
TEST_F(CalCommandsTest, ACancelledTemperatureSendsAndLogsNothingAndFreesTheUnit)
{
    CCalTemp command(config, &manual, log);
    platform::test::OnNextModalDialog([&](CDialog& d) { EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL)); });
    Command(command);
    EXPECT_FALSE(config->IsBusy());
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(log->entries.empty());
    EXPECT_TRUE(pLog->posts.empty());
    EXPECT_FALSE(info->IsCopyPending());
}

TEST_F(CalCommandsTest, WithCelsiusShownTheLogCarriesCelsiusAndTheRequestStaysInCelsius)
{
    CBaseUnits& units = CBaseUnits::Instance();
    // The active unit belongs to a shared instance, so the old one is remembered for putting back.
    const short nWas = units.GetActiveUnit(AbsTemp_T::Instance());
    units.SetActiveUnit(AbsTemp_T::Instance(), 53);   // degrees Celsius
    CCalTemp command(config, &manual, log);
    platform::test::OnNextModalDialog([&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CCalTempDlg::IDC_TEMPERATURE), u"25.63");
        EXPECT_TRUE(platform::test::TypeText(&d, CCalTempDlg::IDC_TEMPERATURE, u"31"));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    Command(command);
    // Restored before the first ASSERT, because a failing ASSERT leaves the function and would
    // carry Celsius over into later tests.
    units.SetActiveUnit(AbsTemp_T::Instance(), nWas);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The typed 31 goes out unconverted, whereas the log shows it with two decimals as 31.00.
    EXPECT_FLOAT_EQ(NWire::GetFloat(requests[0].bytes.data()), 31.0f);
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_NE(log->entries[0].text.find("31.00"), std::string::npos) << log->entries[0].text;
    EXPECT_NE(log->entries[0].text.find("°C"), std::string::npos) << log->entries[0].text;
}

// The first check stands for bit 0x10 and the next four for 0x01, 0x02, 0x04 and 0x08. Checks {1,
// 1, 0, 0, 0} thus give 0x10 + 0x01 = 0x11, and {0, 1, 1, 1, 0} give 0x01 + 0x02 + 0x04 = 0x07.
TEST_F(CalCommandsTest, TheScaleMaskFollowsTheCheckedTransducersAndNoneSendsNothing)
{
    struct SCase {
        WORD checks[5];
        int nMask;
    };
    // A mask of -1 marks the case where no transducer is checked and no request may go out.
    const SCase cases[] = {
        {{1, 1, 0, 0, 0}, 0x11},
        {{0, 0, 0, 0, 1}, 0x08},
        {{0, 1, 1, 1, 0}, 0x07},
        {{0, 0, 0, 0, 0}, -1},
    };
    // One command object serves all the cases, so the pending time of an earlier request is still
    // there when the empty case runs.
    CCalPressScale command(config, &manual, log);
    EXPECT_EQ(command.GetCommandId(), static_cast<UINT>(config->GetUnitIndex() + 35));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nMask);
        const std::int64_t nPendingBefore = command.GetPendingTime();
        platform::test::OnNextModalDialog([&](CDialog& d) {
            // The cast to a reference throws if another kind of dialog opens, so the test cannot
            // go on with the wrong one.
            auto& dialog = dynamic_cast<CCalPressScaleDlg&>(d);
            EXPECT_EQ(dialog.GetMask(), 0x10);   // 105 starts checked
            dialog.SetChecks(c.checks);
            if (c.nMask == 0x11)
                Picture(&d, "calpressscaledlg.png");
            EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
        });
        Command(command);
        EXPECT_FALSE(config->IsBusy());
        const auto requests = Requests();
        if (c.nMask < 0) {
            EXPECT_TRUE(requests.empty());
            // Confirming with nothing checked must not disturb the request already pending from
            // the case before.
            EXPECT_EQ(command.GetPendingTime(), nPendingBefore);
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].id, 8);
        // Pressure sits at offset 0, the time at 4 and the 16-bit mask at 8.
        ASSERT_EQ(requests[0].bytes.size(), 12u);
        EXPECT_FLOAT_EQ(NWire::GetFloat(requests[0].bytes.data()), 760.0f);
        // The time sent is the one the command keeps as pending; the completion is logged under it
        // later.
        EXPECT_EQ(NWire::GetI32(requests[0].bytes.data() + 4), static_cast<std::int32_t>(command.GetPendingTime()));
        EXPECT_EQ(NWire::GetU16(requests[0].bytes.data() + 8), c.nMask);
        EXPECT_TRUE(log->entries.empty());   // logged only on completion
    }
}

// A reading is rounded to the displayed decimals before it is stored, and one outside the limits
// is refused with the old value kept. For example 759.996 becomes 760.00, while 1012.3 is turned
// down and leaves 760.
TEST_F(CalCommandsTest, ReadingsFillThePressureWithinItsLimitsOnly)
{
    {
        // The pressure is declared before the dialog that writes into it, so it outlives the
        // dialog.
        DCalManifoldPress pressure;
        CCalPressScaleDlg dialog(config, &manual, pressure);
        EXPECT_TRUE(dialog.TakeReading(759.996f));
        CStr text;
        pressure.FormatForDisplay(text);
        EXPECT_EQ(text.ToUtf8(), "760.00");
        EXPECT_FALSE(dialog.TakeReading(1012.3f));
        EXPECT_DOUBLE_EQ(pressure.GetValue(), 760.0);
        // A reading through the manual-control channel (device reply 109).
        manual.SetDeviceValue(800.004f);
        // The tolerance proves the rounding: an unrounded 800.004 would be off by 0.004, far more
        // than 1e-4.
        EXPECT_NEAR(pressure.GetValue(), 800.0, 1e-4);
    }
    {
        // The 10 Torr pressure keeps four decimals, so 9.00004 is stored as 9.0000, and 7.9
        // already lies outside its limits.
        DCalPress10Torr pressure;
        CCalPress10TorrDlg dialog(config, &manual, pressure);
        EXPECT_TRUE(dialog.TakeReading(9.00004f));
        CStr text;
        pressure.FormatForDisplay(text);
        EXPECT_EQ(text.ToUtf8(), "9.0000");
        EXPECT_FALSE(dialog.TakeReading(7.9f));
        EXPECT_NEAR(pressure.GetValue(), 9.0, 1e-6);
    }
}

TEST_F(CalCommandsTest, TheReadButtonAsksTheAnalyzerAndAReadingShowsInTheOpenDialog)
{
    // Without this transducer the command is greyed and would refuse to open its dialog.
    config->Set10mmHgTransducer(true);
    CCalPress10Torr command(config, &manual, log);
    platform::test::OnNextModalDialog([&](CDialog& d) {
        EXPECT_TRUE(platform::test::ClickControl(&d, CCalPressDlgBase::IDC_READ));
        // Stands in for the analyzer's answer to the read request while the dialog is still open;
        // 9.12344 is rounded to 9.1234.
        manual.SetDeviceValue(9.12344f);
        EXPECT_EQ(d.GetDlgItemText(CCalPressDlgBase::IDC_PRESSURE), u"9.1234");
        Picture(&d, "calpress10torrdlg.png");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    Command(command);
    const auto requests = Requests();
    // The read button sends request 27 at once, and OK then sends request 8 with the rounded
    // reading.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].id, 27);
    EXPECT_EQ(requests[1].id, 8);
    EXPECT_FLOAT_EQ(NWire::GetFloat(requests[1].bytes.data()), 9.1234f);
    // The 10 mmHg transducer has a bit of its own, 32 or 0x20, beyond the five of the scale
    // dialog.
    EXPECT_EQ(NWire::GetU16(requests[1].bytes.data() + 8), 32);
}

// Walks the pending time through its states: zero ignores a completion, a request sets it, flag 0
// keeps it, and flag 1 logs once and clears it.
TEST_F(CalCommandsTest, OnlyACompletionWithARequestPendingIsLoggedWithTheRequestsTime)
{
    CCalPressScale command(config, &manual, log);
    // A completion that arrives with no request pending must not be logged as a calibration.
    manual.SetDeviceFlag(1);
    EXPECT_TRUE(log->entries.empty());
    EXPECT_TRUE(pLog->posts.empty());
    EXPECT_FALSE(info->IsCopyPending());

    // Sends directly, without the dialog, since only the handling of the reply matters here.
    command.SendRequest(760.0, 0x10);
    const std::int64_t nPending = command.GetPendingTime();
    ASSERT_NE(nPending, 0);
    manual.SetDeviceFlag(0);   // not complete: stays pending
    EXPECT_TRUE(log->entries.empty());
    EXPECT_EQ(command.GetPendingTime(), nPending);
    manual.SetDeviceFlag(1);
    ASSERT_EQ(log->entries.size(), 1u);
    // The entry bears the time of the request, not the time at which the completion arrived.
    EXPECT_EQ(log->entries[0].nTime, nPending);
    EXPECT_EQ(log->entries[0].text, FormattedText(CCalPressScale::IDS_DONE, config->GetDisplayName()));
    ASSERT_EQ(pLog->posts.size(), 1u);
    EXPECT_EQ(pLog->Utf8(0), log->entries[0].text);
    EXPECT_TRUE(info->IsCopyPending());
    EXPECT_EQ(command.GetPendingTime(), 0);
    // A repeated completion finds the pending time at zero, so no second entry appears.
    manual.SetDeviceFlag(1);
    EXPECT_EQ(log->entries.size(), 1u);
}

TEST_F(CalCommandsTest, ResetCancelledSendsAndWritesNothing)
{
    CCalReset command(config, &manual, log);
    EXPECT_EQ(command.GetCommandId(), static_cast<UINT>(config->GetUnitIndex() + 44));
    // Sets the answer that the log double gives to the question, so no box has to be clicked.
    pLog->whenNoAnswer = LOG_ANSWER_CANCEL;
    Command(command);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(log->entries.empty());
    ASSERT_EQ(pLog->posts.size(), 1u);   // the question only
    EXPECT_EQ(pLog->Utf8(0), CStr(CCalReset::IDS_QUESTION).ToUtf8());
    EXPECT_FALSE(info->IsCopyPending());
}

// With the answer left at the fixture's default the reset goes ahead. The order 9 before 10 is
// part of what is checked.
TEST_F(CalCommandsTest, ResetConfirmedLogsAndSendsNineThenTenWithTheCopyFlag)
{
    CCalReset command(config, &manual, log);
    Command(command);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].id, 9);
    EXPECT_EQ(requests[1].id, 10);
    EXPECT_TRUE(requests[0].bytes.empty());
    EXPECT_TRUE(info->IsCopyPending());
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].text, FormattedText(CCalReset::IDS_DONE, config->GetDisplayName()));
    // Post 0 is the question and post 1 the notice, which has the same text as the log entry.
    ASSERT_EQ(pLog->posts.size(), 2u);
    EXPECT_EQ(pLog->Utf8(1), log->entries[0].text);
}

// Posts all four commands in each of three forbidden states and checks the traces once at the end,
// so a single command slipping through in any state fails the test.
TEST_F(CalCommandsTest, EveryCommandIsGreyedAndRefusedWhileBusyOutsideTheServiceModeOrWithoutALogOn)
{
    CCalTemp temp(config, &manual, log);
    CCalPressScale scale(config, &manual, log);
    CCalPress10Torr scale10(config, &manual, log);
    CCalReset reset(config, &manual, log);
    CCalCommandBase* commands[] = {&temp, &scale, &scale10, &reset};
    EXPECT_TRUE(temp.IsEnabled());
    EXPECT_TRUE(reset.IsEnabled());
    EXPECT_FALSE(scale10.IsEnabled());   // no 10 mmHg transducer
    // The transducer stays fitted from here on, so a later refusal of the 10 Torr command comes
    // from the state under test.
    config->Set10mmHgTransducer(true);
    EXPECT_TRUE(scale10.IsEnabled());

    // Busy (a wizard holds the unit): nothing opens, nothing is asked.
    config->SetBusy();
    for (CCalCommandBase* pCommand : commands) {
        EXPECT_FALSE(pCommand->IsEnabled());
        Command(*pCommand);
    }
    config->ClearBusy();
    // Outside the service mode.
    defaults.reset();
    // The setting is changed between dropping the old defaults object and building the new one, so
    // it is in place when the new one is constructed.
    SetServiceModeSetting(false);
    defaults = std::make_unique<CDefaults>();
    for (CCalCommandBase* pCommand : commands) {
        EXPECT_FALSE(pCommand->IsEnabled());
        Command(*pCommand);
    }
    // In the secured mode without a logged-on user.
    defaults.reset();
    // Service mode is switched back on first, which leaves the secured mode as the reason for the
    // refusal.
    SetServiceModeSetting(true);
    defaults = std::make_unique<CDefaults>();
    SetOptionKey(kOptionKeySecuredMode);
    for (CCalCommandBase* pCommand : commands) {
        EXPECT_FALSE(pCommand->IsEnabled());
        Command(*pCommand);
    }
    // Cleared before the final checks so that the key does not stay set for other tests.
    ClearOptionKey(kOptionKeySecuredMode);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(pLog->posts.empty());
    EXPECT_TRUE(log->entries.empty());
}

// Formats each message with a made-up name and looks for that name in the result, which catches a
// text that lost its placeholder.
TEST_F(CalCommandsTest, TheMessagesNameTheUnit)
{
    EXPECT_FALSE(CStr(CCalReset::IDS_QUESTION).IsEmpty());
    for (UINT nId : {CCalReset::IDS_DONE, CCalTemp::IDS_NOTICE, CCalPressScale::IDS_DONE, CCalPress10Torr::IDS_DONE})
        EXPECT_NE(FormattedText(nId, CStr(u"Unit X")).find("Unit X"), std::string::npos) << nId;
}

TEST_F(CalCommandsTest, PictureOfTheResetQuestionWhoseCancelSendsNothing)
{
    CCalReset command(config, &manual, log);
    ShowQuestions(*pLog);
    bool bShown = false;
    // The box is looked for until it shows (it is modal: nothing else runs).
    std::function<void()> answer = [&] {
        // The active modal widget is tried first; failing that, the visible top-level windows are
        // searched for a message box.
        QMessageBox* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (pBox == nullptr && pWidget->isVisible())
                pBox = qobject_cast<QMessageBox*>(pWidget);
        if (pBox == nullptr) {
            QTimer::singleShot(20, answer);
            return;
        }
        bShown = true;
        EXPECT_EQ(pBox->text().toStdString(), CStr(CCalReset::IDS_QUESTION).ToUtf8());
        // The box is a plain Qt widget, so the picture is taken by a callback that grabs it and
        // saves it to the given path.
        auto grab = [pBox](const std::filesystem::path& path) {
            return pBox->grab().save(QString::fromStdString(path.string()));
        };
        const std::filesystem::path local = halden::test::SaveShot(grab, "calresetquestion.png");
        EXPECT_GT(halden::test::ShotFileSize(local), 1000u);
        // Clicking Cancel ends the modal loop and lets the command below return.
        pBox->button(QMessageBox::Cancel)->click();
    };
    // Queued before the command starts, because the command blocks in the box and the timer then
    // fires inside its event loop.
    QTimer::singleShot(0, answer);
    {
        platform::test::CModalWindowsShown shown;
        Command(command);
    }
    EXPECT_TRUE(bShown);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(log->entries.empty());
}

} // namespace
