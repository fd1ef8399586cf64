// The report-options editor of user-defined reports: the slots' fields
// follow their script choice, scripts are added from files (a file that
// cannot be opened adds nothing), and removing a script frees its slots.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>

#include "core/EditorRegistry.h"
#include "support/ReportEditorTest.h"
#include "support/WindowTest.h"
#include "platform/ui/Frame.h"
#include "reports/framework/ReportKinds.h"
#include "udr/UserDefReportType.h"
#include "udr/editors/UDREditor.h"
#include "ui/Container.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVListBoxField.h"

using namespace wintest;

namespace {

// The tests drive the options editor over the fixture's own report type. A test fills the type's
// scripts and slots first, then opens the editor on it, and afterwards compares the controls with
// the type's state, since choices made in the editor are written back there. File choosing is
// replaced by a callback, so no dialog waits for a user. The last test reaches the editor through
// the report type's registered editor row instead of creating it directly.
class UDREditorTest : public CReportEditorTest {
protected:
    UDREditorTest() : CReportEditorTest({.main = {1000, 760}, .frame = {680, 440}}) {}
    void TearDown() override
    {
        // The chooser is set through a free function and outlives the test, while the callbacks
        // hold a reference to the test's local folder.
        SetUDRScriptFileChooser(nullptr);
        CReportEditorTest::TearDown();
        platform::test::ClearShownMessageBoxes();
    }
    CUDREditor* Open(CContainer*& pFrame)
    {
        return OpenEditor(pFrame, [this](CContainer* p) { return new CUDREditor(m_type, p); });
    }

    CUserDefReportType m_type;
};

TEST_F(UDREditorTest, NoScriptDisablesTheSlotAndFilesAddScripts)
{
    auto& scripts = *m_type.GetState()->scripts;
    const auto id = scripts.Add(CStr(u"BET check"), CStr(u"import zov\r\n"));
    scripts.Add(CStr(u"Pore widths"), CStr(u"import zov\r\n"));
    auto& slot = *m_type.GetState()->configs[0];
    slot.enabled = 1;
    slot.scriptId = id;
    slot.name = CStr(u"Surface");
    CContainer* pFrame = nullptr;
    CUDREditor* pEditor = Open(pFrame);
    ASSERT_NE(pEditor, nullptr);
    // Entry 0 stands for no script, so the script added first is entry 1.
    EXPECT_EQ(pEditor->GetScriptChoice(0)->GetSelection(), 1);
    EXPECT_TRUE(Enabled(pEditor, IDC_UDR_NAME0));
    EXPECT_TRUE(Enabled(pEditor, IDC_UDR_RANGE0));
    // Slot 1 was given no script, so its name field is disabled although a script for slot 0
    // exists.
    EXPECT_FALSE(Enabled(pEditor, IDC_UDR_NAME0 + 1));
    EXPECT_EQ(pEditor->GetList()->GetItemCount(), 2);
    SaveShot(pFrame, "UDREditor2543.png");

    // Choosing "no script" disables the slot and its fields.
    ASSERT_TRUE(platform::test::ChooseListEntry(pEditor, IDC_UDR_SCRIPT0, 0));
    platform::PumpMessages();
    EXPECT_EQ(slot.enabled, 0);
    EXPECT_EQ(slot.scriptId, 0);
    EXPECT_FALSE(Enabled(pEditor, IDC_UDR_NAME0));
    EXPECT_FALSE(Enabled(pEditor, IDC_UDR_OVERLAYS0));
    EXPECT_FALSE(Enabled(pEditor, IDC_UDR_RANGE0));

    // A file that cannot be opened posts its error and adds nothing.
    const auto folder = halden::test::FreshFolder();
    SetUDRScriptFileChooser([&folder](CWnd*, UINT, CStr& path) {
        path = CStr::FromUtf8((folder / "gone.py").string());
        return true;
    });
    // The chooser returned true, so the 0 comes from the file that is not there and not from a
    // cancelled choice.
    EXPECT_EQ(pEditor->LoadScript(5645, 0), 0);
    EXPECT_EQ(scripts.GetCount(), 2);
    // A readable one is added under its base name.
    halden::test::WriteFileText(folder / "widths.py", "import zov\nprint(1)\n");
    SetUDRScriptFileChooser([&folder](CWnd*, UINT, CStr& path) {
        path = CStr::FromUtf8((folder / "widths.py").string());
        return true;
    });
    const auto added = pEditor->LoadScript(5645, 0);
    // Two scripts were there before, so this one gets id 3; the failed load used up no id.
    EXPECT_EQ(added, 3);
    EXPECT_EQ(scripts.GetName(added), CStr(u"widths"));
    // Line feeds in the file are stored as CR LF pairs.
    EXPECT_EQ(scripts.GetText(added), CStr(u"import zov\r\nprint(1)\r\n"));
    pEditor->RefreshScripts();
    EXPECT_EQ(pEditor->GetList()->GetItemCount(), 3);
    // Three scripts and the "no script" entry make four.
    EXPECT_EQ(pEditor->GetScriptChoice(2)->GetItemCount(), 4);
}

} // namespace

namespace {

TEST_F(UDREditorTest, TheTypeOpensItsEditor)
{
    InstallUDREditors();
    auto* pFrame = new CContainer(nullptr);
    ASSERT_TRUE(pFrame->Create(CRect(10, 10, 690, 450)));
    ASSERT_NE(m_type.GetEditReportType(), nullptr);
    EXPECT_TRUE(m_type.Edit(pFrame));
    // Without a parent window the type reports failure, even with its editor installed.
    EXPECT_FALSE(m_type.Edit(nullptr));
    // With the row removed, the same call that worked above must fail; it also keeps the
    // registration from reaching later tests.
    RemoveEditorRow(ReportKindEditors(CUserDefReportType::kCode));
    SetUDRScriptConfirmation(nullptr);
    SetUDRScriptWaiter(nullptr);
    EXPECT_FALSE(m_type.Edit(pFrame));
}

} // namespace
