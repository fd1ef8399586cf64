// The export options of a report of chosen files: the bits of
// "ExportFlags", the dialog's boxes for each kind of chosen files, what OK
// and Cancel store, the destination beside the options, and a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "reportui/reportout/ReportOutWindows.h"
#include "support/WindowTest.h"
#include "core/SettingsFile.h"
#include "reports/framework/editors/ExportOptsEditor.h"
#include "reports/model/ExportOpts.h"
#include "reportui/reportout/ReportDestEditors.h"
#include "storage/ReportDest.h"
#include "ui/ZVCheckField.h"

using namespace wintest;

namespace {

CSettingsFile Settings()
{
    return CSettingsFile(MakePrivateSettingsFileSpec());
}

// Reads the key as raw text. The default "<missing>" tells an absent key from one that holds an
// empty text.
std::string StoredFlags()
{
    CStr text;
    ProfileGetString(Settings(), SETTINGS_PRIVATE, CStr(kExportFlagsKey), text, 64, CStr(u"<missing>"));
    return text.ToUtf8();
}

// Takes text and not a number, so that a test can store what WriteExportFlags(int) could not, such
// as "7x" or an empty value.
void StoreFlags(const char16_t* pszText)
{
    ProfileWriteStringIdx(Settings(), SETTINGS_PRIVATE, CStr(kExportFlagsKey), CStr(pszText));
}

class ExportOptsEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // The settings file outlives a single test, so it is removed before and after each one. A
        // test therefore starts without the key unless it stores one.
        RemoveSettings();
        InstallReportOutWindows(nullptr, nullptr);
    }
    void TearDown() override
    {
        RemoveSettings();
        EditorWindowTest::TearDown();
    }
    static void RemoveSettings()
    {
        std::error_code ec;
        // With the error code given, a file that is not there is no failure and nothing is thrown.
        std::filesystem::remove(std::filesystem::path(MakePrivateSettingsFileSpec().GetPath().ToUtf8()), ec);
    }

    // The state of a box as the user sees it.
    struct SBox {
        bool checked;
        bool enabled;
        // Lets one EXPECT_EQ compare the tick and the enabled state together.
        bool operator==(const SBox&) const = default;
    };
    static SBox Box(CDialog& dlg, UINT nId)
    {
        auto* pButton = static_cast<CButton*>(dlg.GetDlgItem(static_cast<int>(nId)));
        // Only BST_CHECKED counts as ticked; an indeterminate box would read as not ticked.
        return {pButton->GetCheck() == BST_CHECKED, pButton->IsWindowEnabled() != FALSE};
    }

    // Runs the handler; `look` sees the dialog, then OK or Cancel closes it.
    bool Run(bool bSampleOrMethod, bool bSample, bool bAnyParts, bool bConfirm,
             const std::function<void(CExportOptsEditor&)>& look = nullptr)
    {
        // The action has to be registered before ShowExportOptions, which does not return until
        // the dialog closes. Capturing by reference works because the action runs inside that
        // call, while the arguments of Run are still alive.
        platform::test::OnNextModalDialog([&](CDialog& dlg) {
            auto& editor = static_cast<CExportOptsEditor&>(dlg);
            // A failed ASSERT inside `look` leaves only `look`, so the click below still closes
            // the dialog and the test cannot hang in it.
            if (look)
                look(editor);
            EXPECT_TRUE(platform::test::ClickControl(&dlg, bConfirm ? IDOK : IDCANCEL));
        });
        // The result is true when the user cancelled, so a successful OK gives false.
        const bool bCancelled =
            ShowExportOptions(m_pTop, &m_Dest, &m_Options, bSampleOrMethod, bSample, bAnyParts, IDD_EXPORT_OPTIONS);
        // Nothing pending means the dialog really opened. Without this check, a dialog that never
        // came up would skip the expectations in `look` unnoticed.
        EXPECT_EQ(platform::test::PendingModalActions(), 0);
        return bCancelled;
    }

    // The dialog gets the addresses of this and of m_Options, so the tests read the outcome of a
    // run from these two members.
    CReportDest m_Dest{REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1};
    CExportOpts m_Options;
};

// Goes both ways: flags to options, then options back to flags. The bits are 1 captions, 2 sample
// log, 4 parameter parts, 8 and 16 the two kinds of collected data, and 32 pass-on. For example, 5
// = 1 + 4 turns on captions and parameter parts. The value -1 has every bit set, so its low six
// bits give 63.
TEST(ExportFlags, OneBitPerOption)
{
    const struct {
        int flags;
        WORD captions, log, parameters, collected1, collected2, passOn;
        int written;
    } cases[] = {
        {5, 1, 0, 1, 0, 0, 0, 5},
        {63, 1, 1, 1, 1, 1, 1, 63},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {2, 0, 1, 0, 0, 0, 0, 2},
        {8, 0, 0, 0, 1, 0, 0, 8},
        {16, 0, 0, 0, 0, 1, 0, 16},
        {32, 0, 0, 0, 0, 0, 1, 32},
        {64 + 128 + 5, 1, 0, 1, 0, 0, 0, 5},  // higher bits are dropped
        {-1, 1, 1, 1, 1, 1, 1, 63},
    };
    for (const auto& c : cases) {
        // Names the row by its flags value when one of the checks below fails.
        SCOPED_TRACE(c.flags);
        CExportOpts options;
        SetExportOptionsFromFlags(options, c.flags);
        EXPECT_EQ(options.Captions(), c.captions);
        EXPECT_EQ(options.SampleLog(), c.log);
        EXPECT_EQ(options.ParameterParts(), c.parameters);
        EXPECT_EQ(options.CollectedData1(), c.collected1);
        EXPECT_EQ(options.CollectedData2(), c.collected2);
        EXPECT_EQ(options.PassOn(), c.passOn);
        EXPECT_EQ(GetExportOptionsFlags(options), c.written);
    }
}

// Five is the fallback for a missing key, an empty text, text that is no number, trailing letters
// and a number too large for an int. Blanks around a number are accepted, and a negative number is
// returned as it stands.
TEST_F(ExportOptsEditorTest, StoredValueOrFive)
{
    // Has to come before the first StoreFlags, which would create the file.
    EXPECT_EQ(ReadExportFlags(), 5);  // no settings file
    const struct {
        const char16_t* text;
        int value;
    } cases[] = {{u"63", 63}, {u" 12 ", 12}, {u"", 5}, {u"abc", 5}, {u"7x", 5}, {u"99999999999", 5}, {u"-1", -1}};
    for (const auto& c : cases) {
        StoreFlags(c.text);
        EXPECT_EQ(ReadExportFlags(), c.value) << CStr(c.text).ToUtf8();
    }
    WriteExportFlags(36);
    EXPECT_EQ(StoredFlags(), "36");
}

// The fallback 5 = 1 + 4 ticks captions and parameter parts only. OK writes the key even though
// the user changed nothing and no key existed.
TEST_F(ExportOptsEditorTest, SamplesWithoutAKeyStartFromFiveAndOKStoresIt)
{
    const bool bCancelled = Run(true, true, true, true, [](CExportOptsEditor& dlg) {
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_CAPTIONS), (SBox{true, true}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_PARAMETERS), (SBox{true, true}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_PASS_ON), (SBox{false, true}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_COLLECTED), (SBox{false, true}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_COLLECTED_READINGS), (SBox{false, true}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_SAMPLE_LOG), (SBox{false, true}));
    });
    EXPECT_FALSE(bCancelled);
    EXPECT_EQ(StoredFlags(), "5");
}

// The extra bits are lost on the way through the dialog: 127 = 64 + 63 and 255 = 128 + 64 + 63
// both come back as 63.
TEST_F(ExportOptsEditorTest, SixtyThreeTurnsEverythingOnAndIsWrittenBackAsSixtyThree)
{
    for (const char16_t* pszStored : {u"63", u"127", u"255"}) {
        StoreFlags(pszStored);
        const bool bCancelled = Run(true, true, true, true, [](CExportOptsEditor& dlg) {
            // Relies on the ids of the option boxes being consecutive, from the parameter parts up
            // to the captions. A box with an id outside that run would go unchecked here.
            for (UINT nId = IDC_EXPOPT_PARAMETERS; nId <= IDC_EXPOPT_CAPTIONS; ++nId)
                EXPECT_EQ(Box(dlg, nId), (SBox{true, true})) << nId;
        });
        EXPECT_FALSE(bCancelled);
        EXPECT_EQ(StoredFlags(), "63") << CStr(pszStored).ToUtf8();
    }
}

// Starts from 5 = 1 + 4. The parameter parts are clicked off and on again, so their 4 stays. The
// readings add 16, the sample log adds 2 and the captions lose their 1, which leaves 2 + 4 + 16 =
// 22.
TEST_F(ExportOptsEditorTest, TheUsersChoiceIsStoredBitByBit)
{
    StoreFlags(u"5");
    const bool bCancelled = Run(true, true, true, true, [](CExportOptsEditor& dlg) {
        // Parameter parts off: the pass-on box goes with it.
        ASSERT_TRUE(platform::test::ClickControl(&dlg, IDC_EXPOPT_PARAMETERS));
        platform::PumpMessages();
        EXPECT_FALSE(Box(dlg, IDC_EXPOPT_PASS_ON).enabled);
        ASSERT_TRUE(platform::test::ClickControl(&dlg, IDC_EXPOPT_PARAMETERS));
        platform::PumpMessages();
        EXPECT_TRUE(Box(dlg, IDC_EXPOPT_PASS_ON).enabled);
        ASSERT_TRUE(platform::test::ClickControl(&dlg, IDC_EXPOPT_COLLECTED_READINGS));
        ASSERT_TRUE(platform::test::ClickControl(&dlg, IDC_EXPOPT_SAMPLE_LOG));
        ASSERT_TRUE(platform::test::ClickControl(&dlg, IDC_EXPOPT_CAPTIONS));
        platform::PumpMessages();
    });
    EXPECT_FALSE(bCancelled);
    EXPECT_EQ(m_Options.Captions(), 0);
    EXPECT_EQ(m_Options.SampleLog(), 1);
    EXPECT_EQ(m_Options.CollectedData2(), 1);
    EXPECT_EQ(m_Options.PassOn(), 0);
    EXPECT_EQ(StoredFlags(), std::to_string(2 + 4 + 16));
}

// The sample log stored in the key is neither shown nor used for these files, while the captions
// box still follows the key. The options end with parameter parts and pass-on, which would be 4 +
// 32 = 36 as flags, but the key keeps its 2.
TEST_F(ExportOptsEditorTest, OnlyConditionsFilesShowTheirFixedChoiceAndLeaveTheKey)
{
    StoreFlags(u"2");  // the sample log only: captions off
    const bool bCancelled = Run(false, false, true, true, [](CExportOptsEditor& dlg) {
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_PARAMETERS), (SBox{true, false}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_PASS_ON), (SBox{true, true}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_SAMPLE_LOG), (SBox{false, false}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_COLLECTED), (SBox{false, false}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_COLLECTED_READINGS), (SBox{false, false}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_CAPTIONS), (SBox{false, true}));
    });
    EXPECT_FALSE(bCancelled);
    EXPECT_EQ(StoredFlags(), "2");
    EXPECT_EQ(m_Options.ParameterParts(), 1);
    EXPECT_EQ(m_Options.PassOn(), 1);
    EXPECT_EQ(m_Options.SampleLog(), 0);

    // Files of no kind with parts: the pass-on option is off and disabled.
    const bool bCancelled2 = Run(false, false, false, true, [](CExportOptsEditor& dlg) {
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_PASS_ON), (SBox{false, false}));
    });
    EXPECT_FALSE(bCancelled2);
    EXPECT_EQ(StoredFlags(), "2");
}

// Here the key decides even the boxes the user cannot change: 36 = 4 + 32 ticks the disabled
// parameter box, and 1 leaves it clear. Unlike with conditions files, OK writes the key, so
// ticking the captions turns 36 into 37.
TEST_F(ExportOptsEditorTest, OnlyMethodFilesTakeTheKeyAndThePassOnBoxFollowsTheParameterParts)
{
    StoreFlags(u"36");  // parameter parts and pass-on
    const bool bCancelled = Run(true, false, true, true, [](CExportOptsEditor& dlg) {
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_PARAMETERS), (SBox{true, false}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_PASS_ON), (SBox{true, true}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_SAMPLE_LOG), (SBox{false, false}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_COLLECTED), (SBox{false, false}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_CAPTIONS), (SBox{false, true}));
        ASSERT_TRUE(platform::test::ClickControl(&dlg, IDC_EXPOPT_CAPTIONS));
        platform::PumpMessages();
    });
    EXPECT_FALSE(bCancelled);
    EXPECT_EQ(StoredFlags(), "37");

    StoreFlags(u"1");  // parameter parts off: pass-on disabled with it
    const bool bCancelled2 = Run(true, false, true, true, [](CExportOptsEditor& dlg) {
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_PARAMETERS), (SBox{false, false}));
        EXPECT_EQ(Box(dlg, IDC_EXPOPT_PASS_ON), (SBox{false, false}));
    });
    EXPECT_FALSE(bCancelled2);
    EXPECT_EQ(StoredFlags(), "1");
}

// Covers both states of the key: a stored 5 survives a click on the sample log, and a missing key
// is not created.
TEST_F(ExportOptsEditorTest, CancelWritesNothingAndAbandonsTheRun)
{
    StoreFlags(u"5");
    const bool bCancelled = Run(true, true, true, false, [](CExportOptsEditor& dlg) {
        ASSERT_TRUE(platform::test::ClickControl(&dlg, IDC_EXPOPT_SAMPLE_LOG));
        platform::PumpMessages();
    });
    EXPECT_TRUE(bCancelled);
    EXPECT_EQ(StoredFlags(), "5");
    RemoveSettings();
    EXPECT_TRUE(Run(true, true, true, false));
    EXPECT_EQ(StoredFlags(), "<missing>");
}

TEST_F(ExportOptsEditorTest, TheDestinationIsEditedBesideTheOptions)
{
    const std::filesystem::path folder = halden::test::HomeFolder() / "exports";
    std::filesystem::create_directories(folder);
    // Starts as a printer destination with 2 copies, but already carries a folder and a .rep
    // pattern for the switch to a file.
    m_Dest = CReportDest(REPORT_DEST_PRINTER, CFileSpec(CStr(folder.u16string() + u"/*.rep")), 1, 2, 0, 1);
    StoreFlags(u"63");
    const bool bCancelled = Run(true, true, true, true, [&](CExportOptsEditor& dlg) {
        ASSERT_NE(dlg.GetDestEditor(), nullptr);
        EXPECT_TRUE(static_cast<CButton*>(dlg.GetDlgItem(IDC_RPTDEST_PRINTER))->GetCheck() == BST_CHECKED);
        EXPECT_TRUE(dlg.GetDlgItem(IDC_RPTDEST_COPIES)->IsWindowEnabled());
        EXPECT_TRUE(dlg.GetDlgItem(IDC_RPTDEST_SPIN)->IsWindowEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_RPTDEST_FOLDER)->IsWindowEnabled());
        EXPECT_EQ(Trimmed(dlg.GetDlgItem(IDC_RPTDEST_COPIES)->GetWindowText()), "2");
        SaveShot(&dlg, "ExportOptions12900.png");
        // Switching to a file swaps the enabled controls: the folder button comes on and the
        // copies spinner goes off.
        ASSERT_TRUE(platform::test::ClickControl(&dlg, IDC_RPTDEST_FILE));
        platform::PumpMessages();
        EXPECT_TRUE(dlg.GetDlgItem(IDC_RPTDEST_FOLDER)->IsWindowEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_RPTDEST_SPIN)->IsWindowEnabled());
        ASSERT_TRUE(platform::test::ChooseListEntry(&dlg, IDC_RPTDEST_FORMAT, 3));
        platform::PumpMessages();
    });
    EXPECT_FALSE(bCancelled);
    EXPECT_EQ(m_Dest.GetKind(), REPORT_DEST_FILE);
    // The extension follows the format entry chosen in the dialog and replaces the .rep given at
    // the start.
    EXPECT_EQ(m_Dest.GetFileSpec().GetExtension().ToUtf8(), ".TXT");
    // Editing the destination leaves the option flags as they were.
    EXPECT_EQ(StoredFlags(), "63");
}

} // namespace
