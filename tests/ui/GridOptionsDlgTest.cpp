// The grid options dialog: it shows the stored flags and styles (a style
// outside its two choices as plain), Cancel leaves everything as it was, OK
// hands the edited copies back, and through the application defaults the
// confirmed options are kept and written to the settings file.
#include "FieldsTest.h"

#include <filesystem>
#include <memory>
#include <string>

#include "core/Defaults.h"
#include "core/SettingsFile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "support/TestSupport.h"
#include "ui/GridOptionsDlg.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVRadioField.h"

using namespace fieldtest;

namespace {

// Ids of the H1 to H4 check boxes, in the order of bHorz. They do not run in sequence (H1 is 1111,
// H2 is 1110, H3 is 1119), so a box has to be reached through its index here and not by counting
// up from the first id.
constexpr UINT kHorzIds[4] = {1111, 1110, 1119, 1118};
// The same for V1 to V4 and bVert: V1 is 1113, V4 is 1120.
constexpr UINT kVertIds[4] = {1113, 1112, 1121, 1120};

// Takes the flags H1 to H4, then V1 to V4, then the horizontal and the vertical style. The styles
// come in as plain numbers so that a test can store values outside the two choices, such as 7 or
// -1.
SGridOptions MakeOptions(BYTE h1, BYTE h2, BYTE h3, BYTE h4, BYTE v1, BYTE v2, BYTE v3, BYTE v4, LONG horzStyle,
                         LONG vertStyle)
{
    SGridOptions options;
    const BYTE horz[4] = {h1, h2, h3, h4};
    const BYTE vert[4] = {v1, v2, v3, v4};
    for (int i = 0; i < 4; ++i) {
        options.bHorz[i] = horz[i];
        options.bVert[i] = vert[i];
    }
    // Cast without a range check: a 7 stays a 7 in the options, which the tests of odd styles
    // depend on.
    options.eHorzStyle = static_cast<EGridStyle>(horzStyle);
    options.eVertStyle = static_cast<EGridStyle>(vertStyle);
    return options;
}

// Uses EXPECT and not ASSERT, so one run reports each flag and style that differs, the flags by
// their names H1 to V4.
void ExpectSameOptions(const SGridOptions& actual, const SGridOptions& expected)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(actual.bHorz[i], expected.bHorz[i]) << "H" << i + 1;
        EXPECT_EQ(actual.bVert[i], expected.bVert[i]) << "V" << i + 1;
    }
    EXPECT_EQ(actual.eHorzStyle, expected.eHorzStyle);
    EXPECT_EQ(actual.eVertStyle, expected.eVertStyle);
}

bool Checked(CDialog& dlg, UINT nId)
{
    return dlg.IsDlgButtonChecked(static_cast<int>(nId)) == BST_CHECKED;
}

// The main window's services of the application as far as the grid
// options go: the dialog over the test's window; nothing else is asked.
class CGridDialogServices : public CMainWindowServices {
public:
    explicit CGridDialogServices(CWnd* pParent) : m_pParent(pParent) {}
    void CheckMenuItem(UINT, bool) override {}
    void PostMainWindowMessage(UINT, std::uintptr_t, std::intptr_t) override {}
    bool SetMainWindowTimer(UINT, UINT) override { return false; }
    void KillMainWindowTimer(UINT) override {}
    void SetRestrictedMenus(bool) override {}
    // The one service with an effect here. It returns the dialog's own answer, true for OK and
    // false for Cancel, which tells the caller whether the options were confirmed.
    bool EditGridOptions(SGridOptions& options) override { return RunGridOptionsDialog(m_pParent, options); }
    bool ServiceModePasswordPrompt(const CStr&) override { return false; }
    bool RunOptionsPassword(int) override { return false; }

private:
    CWnd* m_pParent;
};

class GridOptionsDlgTest : public FieldsTest {
protected:
    // Takes the services away before the base class tears down, since they hold a pointer to the
    // test's window. The settings file is removed so that no test starts with the options of an
    // earlier one.
    void TearDown() override
    {
        SetMainWindowServices(nullptr);
        std::error_code ec;
        // With an error code, remove does not throw; most tests here write no settings file of
        // their own.
        std::filesystem::remove(SettingsPath(), ec);
        FieldsTest::TearDown();
    }
    static std::filesystem::path SettingsPath()
    {
        return std::filesystem::path(MakePublicSettingsFileSpec().GetPath().ToUtf8());
    }
};

TEST_F(GridOptionsDlgTest, ShowsTheStoredFlagsAndStyles)
{
    // The two booleans are the choices expected on screen, kept apart from the stored styles
    // because they can differ: a stored 7 or -1 is expected as plain, only 1 as styled.
    struct SCase {
        const char* name;
        SGridOptions options;
        bool bHorzStyled;
        bool bVertStyled;
    };
    const SCase cases[] = {
        {"mixed flags, styled then plain", MakeOptions(1, 0, 1, 0, 0, 1, 0, 1, 1, 0), true, false},
        {"all set, plain then styled", MakeOptions(1, 1, 1, 1, 1, 1, 1, 1, 0, 1), false, true},
        {"none set, style 7 shows as plain", MakeOptions(0, 0, 0, 0, 0, 0, 0, 0, 7, 1), false, true},
        {"style -1 shows as plain", MakeOptions(0, 1, 1, 0, 1, 0, 0, 1, 1, -1), true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SGridOptions options = c.options;
        bool bRan = false;
        // The handler has to be set before the dialog is run, because RunGridOptionsDialog returns
        // only once the dialog is closed. The handler itself must therefore end with a click that
        // closes it.
        platform::test::OnNextModalDialog([&](CDialog& dlg) {
            bRan = true;
            EXPECT_EQ(CStr(dlg.GetWindowText()), CStr(u"Grid lines"));
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(Checked(dlg, kHorzIds[i]), c.options.bHorz[i] != 0) << "H" << i + 1;
                EXPECT_EQ(Checked(dlg, kVertIds[i]), c.options.bVert[i] != 0) << "V" << i + 1;
            }
            // Both buttons of each pair are checked, so a style that left neither or both of them
            // set would fail.
            EXPECT_EQ(Checked(dlg, 1114), !c.bHorzStyled);
            EXPECT_EQ(Checked(dlg, 1115), c.bHorzStyled);
            EXPECT_EQ(Checked(dlg, 1116), !c.bVertStyled);
            EXPECT_EQ(Checked(dlg, 1117), c.bVertStyled);
            EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
        });
        EXPECT_FALSE(RunGridOptionsDialog(Top(), options));
        // Without this, a handler that was never called would let its expectations go unchecked.
        EXPECT_TRUE(bRan);
        // Cancel hands back the options exactly as given, odd styles too.
        ExpectSameOptions(options, c.options);
    }
}

TEST_F(GridOptionsDlgTest, CancelAfterEditingChangesNothing)
{
    const SGridOptions before = MakeOptions(1, 0, 1, 0, 0, 0, 0, 0, 1, 0);
    SGridOptions options = before;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        // Had these clicks been kept, H would go from 1 0 1 0 to 0 1 1 0, V from 0 0 0 0 to 1 0 0
        // 1, and the styles from 1 0 to 0 1.
        for (UINT nId : {1111u, 1110u, 1113u, 1120u, 1114u, 1117u})
            EXPECT_TRUE(platform::test::ClickControl(&dlg, static_cast<int>(nId))) << nId;
        // Shows that the clicks did reach the controls; otherwise unchanged options after Cancel
        // would prove nothing.
        EXPECT_FALSE(Checked(dlg, 1111));
        EXPECT_TRUE(Checked(dlg, 1117));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_FALSE(RunGridOptionsDialog(Top(), options));
    ExpectSameOptions(options, before);
}

TEST_F(GridOptionsDlgTest, OkHandsTheEditedCopiesBack)
{
    SGridOptions options = MakeOptions(1, 0, 1, 0, 0, 0, 0, 0, 7, 0);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        // Every box but H1 flips; the horizontal style stays on its shown
        // choice (plain), the vertical one becomes styled.
        for (UINT nId : {1110u, 1119u, 1118u, 1113u, 1112u, 1121u, 1120u, 1117u})
            EXPECT_TRUE(platform::test::ClickControl(&dlg, static_cast<int>(nId))) << nId;
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_TRUE(RunGridOptionsDialog(Top(), options));
    // H 1 0 1 0 becomes 1 1 0 1 and V becomes all ones. The horizontal style was 7 and no button
    // of it was clicked, yet it comes back as 0: OK returns the choice shown, not the number
    // stored.
    ExpectSameOptions(options, MakeOptions(1, 1, 0, 1, 1, 1, 1, 1, 0, 1));
}

TEST_F(GridOptionsDlgTest, OkWithoutChangesGivesTheShownValues)
{
    SGridOptions options = MakeOptions(0, 1, 0, 1, 1, 0, 1, 0, 1, 7);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_TRUE(RunGridOptionsDialog(Top(), options));
    // The flags and the horizontal 1 pass through unchanged, while the vertical 7 turns into 0. So
    // OK alone, without any edit, can change an odd style, where Cancel keeps it.
    ExpectSameOptions(options, MakeOptions(0, 1, 0, 1, 1, 0, 1, 0, 1, 0));
}

TEST_F(GridOptionsDlgTest, TheDefaultsKeepAndWriteWhatWasConfirmed)
{
    // The file must be in place before the defaults are constructed, as nothing later in the test
    // loads it. GridLineStyle holds the horizontal style first, then the vertical.
    halden::test::WriteFileText(SettingsPath(),
                                "[private]\nGridHorz=1 0 1 0\nGridVert=0 0 0 0\nGridLineStyle=7 1\n");
    CDefaults defaults;
    ASSERT_TRUE(defaults.IsValid());
    // EditGridOptions of the defaults reaches the dialog through these services, so they have to
    // be set before the first call. Ownership passes with the pointer; TearDown clears it.
    SetMainWindowServices(std::make_unique<CGridDialogServices>(Top()));

    // Cancel: nothing kept, nothing written.
    const std::string before = halden::test::ReadFileText(SettingsPath());
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(Checked(dlg, 1111));
        EXPECT_TRUE(Checked(dlg, 1114));   // the stored 7 shows as plain
        EXPECT_TRUE(Checked(dlg, 1117));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, 1113));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    defaults.EditGridOptions();
    EXPECT_EQ(halden::test::ReadFileText(SettingsPath()), before);
    // The style is still 7 in memory: showing it as plain does not alter the defaults.
    ExpectSameOptions(defaults.GetGridOptions(), MakeOptions(1, 0, 1, 0, 0, 0, 0, 0, 7, 1));

    // OK: the edited options become the defaults' and are written.
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        // H3 goes off, V1 and V4 go on and the vertical style becomes plain. V1 was also clicked
        // in the cancelled dialog; had that click been kept, this one would switch it off again
        // and the result below would differ.
        EXPECT_TRUE(platform::test::ClickControl(&dlg, 1119));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, 1113));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, 1120));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, 1116));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    defaults.EditGridOptions();
    // The horizontal style went from 7 to 0 without a click, as it was shown as plain when OK was
    // pressed.
    ExpectSameOptions(defaults.GetGridOptions(), MakeOptions(1, 0, 0, 0, 1, 0, 0, 1, 0, 0));
    const std::string after = halden::test::ReadFileText(SettingsPath());
    // Searches for single entries instead of comparing the whole file, so other settings written
    // beside them do not matter. On failure the full text is printed.
    EXPECT_NE(after.find("GridHorz=1 0 0 0"), std::string::npos) << after;
    EXPECT_NE(after.find("GridVert=1 0 0 1"), std::string::npos) << after;
    EXPECT_NE(after.find("GridLineStyle=0 0"), std::string::npos) << after;
}

} // namespace
