// The option dialogs of the process-control reports driven headless, with
// pictures: the control chart (1071, 1127 secured) with its graph dialog
// (1072), the regression (1070, 1126 secured), the variable combo box, the
// logo and sample choosers; what OK stores, what Cancel keeps, the messages
// that keep a dialog open, and the settings Save writes and a new report
// reads back from the data file. Also the variable chooser's second page
// under option key 16.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Defaults.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/ParallelQueue.h"
#include "core/SettingsTestUtil.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "reportui/reportout/ReportDestEditors.h"
#include "spc/RirOveSPCManager.h"
#include "spc/SPCChooser.h"
#include "spc/SPCReport.h"
#include "spc/editors/ControlGraphEdit.h"
#include "spc/editors/SPCControlEdit.h"
#include "spc/editors/SPCEditors.h"
#include "spc/editors/SPCEditorsTestUtil.h"
#include "spc/editors/SPCMenuCommands.h"
#include "spc/editors/SPCRegressionEdit.h"
#include "spc/editors/SPCReportDialogs.h"
#include "spc/editors/SPCReportSubEdit.h"
#include "spc/editors/SPCVarComboBox.h"
#include "spc/editors/SPCVariableEditors.h"
#include "storage/FileManager.h"
#include "storage/FileManagerTestUtil.h"
#include "storage/FileSubsystem.h"
#include "storage/PostWatch.h"
#include "support/TestSupport.h"
#include "ui/FileListSelector.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVListCtrlField.h"

namespace fs = std::filesystem;
using halden::test::CPostWatch;

namespace {

using spceditorstest::SaveShot;

// The sample chooser's OK button.
constexpr UINT kChooserOK = CZVFormDialog::kOKButtonId;

CFileSpec Spec(const fs::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

// Builds the list the dialogs choose from. A new list already holds one entry, shown as
// ListTitle(0), so the given ids start at index 1: ListOf({108, 135, 146}) has 146 at index 3,
// which is also its row in the variable boxes.
std::unique_ptr<CBaseSPCVarList> ListOf(std::initializer_list<short> ids)
{
    auto list = std::make_unique<CRirOveSPCVarList>(nullptr);
    for (short id : ids)
        list->AddVariable(CRirOveSPCVariable(id, kSPCDefaultFirstParameter, 0.0));
    return list;
}

CRirOveSPCVariable Variable(short id) { return CRirOveSPCVariable(id, kSPCDefaultFirstParameter, 0.0); }

// Takes the expected text from the variable class itself, so the tests check which variable a
// control shows and not how its title is worded.
std::string ListTitle(short id) { return CRirOveSPCVariable(id).ListBoxTitle().ToUtf8(); }

// A control that is not on the form gives false too, so only a true result also proves that the
// control exists.
bool Enabled(CWnd& view, UINT nID)
{
    CWnd* pWnd = view.GetDlgItem(static_cast<int>(nID));
    return pWnd && (pWnd->GetStyle() & WS_DISABLED) == 0;
}

std::string Text(CWnd& view, UINT nID)
{
    CWnd* pWnd = view.GetDlgItem(static_cast<int>(nID));
    if (!pWnd)
        return "<none>";
    CStr text(pWnd->GetWindowText());
    text.Trim();
    return text.ToUtf8();
}

// Gives -2 when the field is missing or is no combo box, which stays distinct from the -1 of a box
// with nothing selected.
int Selection(CZVBaseView& view, UINT nID)
{
    auto* pBox = dynamic_cast<CZVComboBoxField*>(view.FindField(nID));
    return pBox ? pBox->GetSelection() : -2;
}

// The user moves into the field, types the text and leaves the field for
// the OK button, which takes the text over.
void Type(CZVFormDialog& dialog, UINT nID, const std::u16string& text)
{
    CZVField* pField = dialog.FindField(nID);
    // The assertion leaves Type only; the calling test goes on and fails at its later checks.
    ASSERT_NE(pField, nullptr) << nID;
    pField->SetFocus();
    platform::PumpMessages();
    EXPECT_TRUE(platform::test::TypeText(&dialog, static_cast<int>(nID), text)) << nID;
    platform::PumpMessages();
    if (CZVButtonField* pOK = dialog.GetOKField())
        pOK->SetFocus();
    platform::PumpMessages();
}

// Pumps the messages after the click, so that posted work is done before the caller checks
// anything. When the button opens a modal dialog, the call comes back after that dialog has
// closed; the action for it must therefore be registered before the click.
bool Click(CWnd& dialog, UINT nID)
{
    const bool clicked = platform::test::ClickControl(&dialog, static_cast<int>(nID));
    platform::PumpMessages();
    return clicked;
}

// Gives the tests a file manager, an SPC manager and a data file in a fresh folder, with the real
// dialogs installed. A test registers an action with OnNextModalDialog and then opens the dialog;
// the action runs inside the modal call, clicks and types, and has to close the dialog itself with
// OK or Cancel. Nested dialogs work the same way, with their action registered from within the
// outer one. After the call the test looks at the report and often builds a second one from the
// data file to see what was saved.
class SPCReportDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settingstest::WriteSettings("[private]\n[public]\n");
        m_pDefaults = std::make_unique<CDefaults>();
        m_Folder = halden::test::FreshFolder();
        m_Samples = m_Folder / "samples";
        fs::create_directories(m_Samples);
        m_pSubsystem = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
        // Points the samples location at the test's own folder, so that the sample chooser lists
        // the files that Sample writes there.
        m_pSubsystem->GetSamplesLocation()->SetFolder(CStr::FromUtf8(m_Samples.string() + "/"));
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        // As in the program: the manager holds the data file from the start.
        m_pSPC = std::make_unique<CRirOveSPCManager>(m_pManager.get(), CStr::FromUtf8(m_Folder.string() + "/"));
        m_Data = Spec(m_Folder / "SPC_DATA.dat");
        // Has to run for each test again, because TearDown takes the sample chooser and the list
        // editors away.
        InstallSPCEditors();
    }
    void TearDown() override
    {
        // The chooser, the editors and the option key live outside the fixture. Without these
        // resets a test that sets secured mode, or removes the chooser, would change the ones that
        // run after it.
        SetSPCSampleChooser(nullptr);
        SetSPCVarListEditors({});
        ClearOptionKey(kOptionKeySecuredMode);
        // Released in the reverse order of creation: the SPC manager was built on the file
        // manager's pointer.
        m_pSPC.reset();
        m_pManager.reset();
        m_pSubsystem.reset();
        m_pDefaults.reset();
    }

    std::unique_ptr<CSPCControl> Control(std::initializer_list<short> ids)
    {
        // The constructor reads the settings stored in the data file. That is why the tests build
        // a second report to find out whether Save wrote something.
        return std::make_unique<CSPCControl>(m_pManager.get(), m_Data, ListOf(ids));
    }
    std::unique_ptr<CSPCRegression> Regression(std::initializer_list<short> ids)
    {
        return std::make_unique<CSPCRegression>(m_pManager.get(), m_Data, ListOf(ids));
    }
    // A sample file of the sample folder, as the file chooser lists it.
    fs::path Sample(const char* name)
    {
        const fs::path path = m_Samples / name;
        // The entry 0 with HALDEN-1 matches the include condition that the sample chooser test
        // sets; without such a match the file would not be listed there.
        halden::test::filemgr::WriteContainer(path, {300}, {{0, CStr(u"HALDEN-1")}, {3, CStr(u"8")}, {4, CStr(u"")}});
        return path;
    }

    std::unique_ptr<CDefaults> m_pDefaults;
    fs::path m_Folder;
    fs::path m_Samples;
    std::unique_ptr<CFileSubsystem> m_pSubsystem;
    std::unique_ptr<CFileManager> m_pManager;
    std::unique_ptr<CRirOveSPCManager> m_pSPC;
    CFileSpec m_Data;
};

TEST_F(SPCReportDialogsTest, ControlChartOptionsStoredAtOkAndSavedToTheDataFile)
{
    auto report = Control({108, 135, 146});
    // OK is refused without samples, so one is named here. The file itself is not created: the
    // dialog looks at the list and not at the disk.
    report->GetSampleList().SetFiles({Spec(m_Samples / "a.SMP")});
    report->GetGraph(1).SetVariable(Variable(108));
    EXPECT_EQ(report->GetDest().GetFileSpec().GetFileName().ToUtf8(), "*.RPT");
    // A whole path of 120 characters is kept.
    const std::u16string logo = u"/" + std::u16string(119, u'l');
    // The expectations sit in the action below. Should no dialog open, none of them would run, and
    // this flag makes the test fail in that case.
    bool shown = false;
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        shown = true;
        // The cast to a reference throws when another dialog comes up, so the action cannot go on
        // with the wrong form.
        auto& d = dynamic_cast<CSPCControlEdit&>(dialog);
        EXPECT_EQ(d.GetTemplateId(), CSPCControlEdit::IDD);
        // The file name's wildcard gave way to the report's base name.
        EXPECT_EQ(report->GetDest().GetFileSpec().GetName().ToUtf8(), "SPCReport");
        EXPECT_EQ(Text(d, CSPCControlEdit::IDC_GRAPH1_VARIABLE), ListTitle(0));
        EXPECT_EQ(Text(d, CSPCControlEdit::IDC_GRAPH2_VARIABLE), ListTitle(108));
        EXPECT_EQ(Text(d, CSPCReportSubEdit::IDC_LOGO_FILE), "zovlogo.emf");
        EXPECT_TRUE(Enabled(d, CSPCReportSubEdit::IDC_TITLE));
        // The id of the button is the first id plus the axis kind, so the buttons have to stand in
        // the order of the kind values.
        EXPECT_TRUE(Click(d, CSPCControlEdit::IDC_XAXIS_FIRST + static_cast<UINT>(kSPCXMinutes)));
        EXPECT_TRUE(Click(d, CSPCReportSubEdit::IDC_SHOW_TITLE));
        // The title is shown by default; one click switches it off, and the text field follows at
        // once.
        EXPECT_FALSE(Enabled(d, CSPCReportSubEdit::IDC_TITLE));
        EXPECT_TRUE(Click(d, CSPCReportSubEdit::IDC_PRINT_TABLE));
        Type(d, CSPCReportSubEdit::IDC_LOGO_FILE, logo);
        Type(d, CSPCReportSubEdit::IDC_LOGO_WIDTH, u"3.5");

        // Registered from within the outer action, which has already been used up, so this one
        // waits for the graph dialog that the button below opens.
        platform::test::OnNextModalDialog([&](CDialog& graphDialog) {
            auto& g = dynamic_cast<CControlGraphEdit&>(graphDialog);
            EXPECT_EQ(CStr(g.GetWindowText()).ToUtf8(), "Control Chart Graph 1");
            EXPECT_EQ(Selection(g, CControlGraphEdit::IDC_VARIABLE), 0);
            // On a fresh graph neither number can be edited; a field opens up when the button
            // beside it is chosen, as the centre value shows below.
            EXPECT_FALSE(Enabled(g, CControlGraphEdit::IDC_CENTER_VALUE));
            EXPECT_FALSE(Enabled(g, CControlGraphEdit::IDC_NSIGMA));
            // Row 3 is variable 146, since row 0 stands for no variable.
            EXPECT_TRUE(platform::test::ChooseListEntry(&g, CControlGraphEdit::IDC_VARIABLE, 3));
            platform::PumpMessages();
            EXPECT_EQ(g.GetSelectedIndex(), 3);
            EXPECT_TRUE(Click(g, CControlGraphEdit::IDC_CENTER_VALUE_BUTTON));
            EXPECT_TRUE(Enabled(g, CControlGraphEdit::IDC_CENTER_VALUE));
            Type(g, CControlGraphEdit::IDC_CENTER_VALUE, u"12.5");
            EXPECT_TRUE(Click(g, CControlGraphEdit::IDC_LIMIT_VALUES_BUTTON));
            // Choosing limit values leaves the sigma field closed, as the two are alternatives.
            EXPECT_FALSE(Enabled(g, CControlGraphEdit::IDC_NSIGMA));
            Type(g, CControlGraphEdit::IDC_UPPER, u"20");
            Type(g, CControlGraphEdit::IDC_LOWER, u"-2");
            EXPECT_TRUE(Click(g, CControlGraphEdit::IDC_AXIS));   // automatic off
            // The ids of the axis fields follow that of the check box; offset 3 is the maximum, as
            // GetMaximum confirms further down.
            Type(g, CControlGraphEdit::IDC_AXIS + 3, u"40");
            SaveShot(&g, "SPCControlGraphEdit.png");
            EXPECT_TRUE(Click(g, IDOK));
        });
        EXPECT_TRUE(Click(d, CSPCControlEdit::IDC_GRAPH1));
        // After OK in the graph dialog the outer form has to show the new variable, without being
        // opened again.
        EXPECT_EQ(Text(d, CSPCControlEdit::IDC_GRAPH1_VARIABLE), ListTitle(146));
        SaveShot(&d, "SPCControlEdit.png");
        // Save comes before OK and writes the file while the form is still open. What the second
        // report reads below therefore includes the typed texts and the graph settings made so
        // far.
        EXPECT_TRUE(Click(d, CSPCReportSubEdit::IDC_SAVE));
        EXPECT_TRUE(Click(d, IDOK));
    });
    // The result is true for OK and false for Cancel; the menu command uses it to decide whether
    // to queue a print job.
    EXPECT_TRUE(EditSPCReportOptions(nullptr, *report));
    EXPECT_TRUE(shown);
    EXPECT_EQ(report->m_nXAxisKind, kSPCXMinutes);
    EXPECT_EQ(report->m_bShowTitle, 0);
    EXPECT_EQ(report->m_bPrintTable, 1);
    EXPECT_EQ(report->m_LogoFile.ToU16String(), logo);
    EXPECT_EQ(report->m_dLogoWidth, 3.5);
    const CControlGraph& graph = report->GetGraph(0);
    EXPECT_EQ(graph.GetVariable().GetId(), 146);
    EXPECT_EQ(graph.m_nCenter, CControlGraph::kCenterValue);
    EXPECT_EQ(graph.m_dCenterValue, 12.5);
    EXPECT_EQ(graph.m_nLimit, CControlGraph::kLimitValues);
    EXPECT_EQ(graph.m_dUpperLimit, 20.0);
    EXPECT_EQ(graph.m_dLowerLimit, -2.0);
    EXPECT_FALSE(graph.GetAxisOptions().IsAutomatic());
    EXPECT_EQ(graph.GetAxisOptions().GetMaximum().GetValue(), 40.0);
    EXPECT_EQ(report->GetGraph(1).GetVariable().GetId(), 108);

    // Save wrote the settings as they were: a new report reads them back.
    CSPCControl again(m_pManager.get(), m_Data, ListOf({108, 135, 146}));
    EXPECT_EQ(again.m_nXAxisKind, kSPCXMinutes);
    EXPECT_EQ(again.m_bShowTitle, 0);
    EXPECT_EQ(again.m_bPrintTable, 1);
    EXPECT_EQ(again.m_LogoFile.ToU16String(), logo);
    EXPECT_EQ(again.m_dLogoWidth, 3.5);
    // The base name was put in for the wildcard when the dialog opened, so that is the name that
    // went into the file.
    EXPECT_EQ(again.GetDest().GetFileSpec().GetName().ToUtf8(), "SPCReport");
    EXPECT_EQ(again.GetGraph(0).GetVariable().GetId(), 146);
    EXPECT_EQ(again.GetGraph(0).m_dCenterValue, 12.5);
    EXPECT_EQ(again.GetGraph(0).m_dLowerLimit, -2.0);
    EXPECT_EQ(again.GetGraph(0).GetAxisOptions().GetMaximum().GetValue(), 40.0);
    EXPECT_EQ(again.GetGraph(1).GetVariable().GetId(), 108);
    ASSERT_EQ(again.GetSampleList().GetFiles().size(), 1u);
}

TEST_F(SPCReportDialogsTest, CancelKeepsTheGraphAndTheDestination)
{
    auto report = Control({108, 146});
    report->GetSampleList().SetAllSamples(true);
    // Refers to the graph inside the report and not to a copy, so the checks after the dialogs see
    // the report's own state.
    CControlGraph& graph = report->GetGraph(0);
    graph.SetVariable(Variable(108));
    graph.m_nLimit = CControlGraph::kLimitValues;
    graph.m_dUpperLimit = 5.0;
    graph.m_dLowerLimit = 1.0;
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        auto& d = dynamic_cast<CSPCControlEdit&>(dialog);
        platform::test::OnNextModalDialog([&](CDialog& graphDialog) {
            auto& g = dynamic_cast<CControlGraphEdit&>(graphDialog);
            EXPECT_EQ(Selection(g, CControlGraphEdit::IDC_VARIABLE), 1);
            EXPECT_TRUE(Enabled(g, CControlGraphEdit::IDC_UPPER));
            // Three changes of different kinds, a typed limit, another variable and another limit
            // button, must all be dropped by the Cancel below.
            Type(g, CControlGraphEdit::IDC_UPPER, u"9");
            EXPECT_TRUE(platform::test::ChooseListEntry(&g, CControlGraphEdit::IDC_VARIABLE, 2));
            EXPECT_TRUE(Click(g, CControlGraphEdit::IDC_LIMIT_SIGMA_BUTTON));
            EXPECT_TRUE(Click(g, IDCANCEL));
        });
        EXPECT_TRUE(Click(d, CSPCControlEdit::IDC_GRAPH1));
        EXPECT_EQ(Text(d, CSPCControlEdit::IDC_GRAPH1_VARIABLE), ListTitle(108));
        EXPECT_TRUE(Click(d, IDC_RPTDEST_FILE));
        // The destination changes in the report with the click and does not wait for OK. Cancel
        // therefore has to put the old one back, which is checked after the dialog.
        EXPECT_EQ(report->GetDest().GetKind(), REPORT_DEST_FILE);
        EXPECT_TRUE(Click(d, IDCANCEL));
    });
    EXPECT_FALSE(EditSPCReportOptions(nullptr, *report));
    EXPECT_EQ(graph.GetVariable().GetId(), 108);
    EXPECT_EQ(graph.m_nLimit, CControlGraph::kLimitValues);
    EXPECT_EQ(graph.m_dUpperLimit, 5.0);
    EXPECT_EQ(graph.m_dLowerLimit, 1.0);
    EXPECT_EQ(report->GetDest().GetKind(), REPORT_DEST_SCREEN);
    // Opening the dialog replaced the wildcard with a base name, so Cancel has to undo that change
    // as well.
    EXPECT_EQ(report->GetDest().GetFileSpec().GetFileName().ToUtf8(), "*.RPT");
    // Nothing was saved.
    CSPCControl again(m_pManager.get(), m_Data, ListOf({108, 146}));
    // A report without stored settings starts with variable 0 in its graphs; finding 108 here
    // would mean that something was written.
    EXPECT_EQ(again.GetGraph(0).GetVariable().GetId(), 0);
}

TEST_F(SPCReportDialogsTest, ControlChartNeedsAVariableAndSamples)
{
    auto report = Control({108});
    // Collects the messages posted from here on. Its count runs through the whole test, so the
    // numbers below are totals.
    CPostWatch posts;
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        auto& d = dynamic_cast<CSPCControlEdit&>(dialog);
        EXPECT_TRUE(Click(d, IDOK));
        EXPECT_TRUE(posts.AnyContains(CStr(kSPCErrorNoVariable).ToUtf8()));
        // Samples are missing as well, yet one message appears: the check for variables comes
        // first and ends the attempt. The dialog stays open for the next steps.
        EXPECT_EQ(posts.Count(), 1u);
        // Only graph 3 gets a variable.
        platform::test::OnNextModalDialog([&](CDialog& graphDialog) {
            EXPECT_TRUE(platform::test::ChooseListEntry(&graphDialog, CControlGraphEdit::IDC_VARIABLE, 1));
            EXPECT_TRUE(Click(graphDialog, IDOK));
        });
        EXPECT_TRUE(Click(d, CSPCControlEdit::IDC_GRAPH3));
        // One variable in a graph is enough, and it need not be in the first one.
        EXPECT_EQ(Text(d, CSPCControlEdit::IDC_GRAPH3_VARIABLE), ListTitle(108));
        EXPECT_TRUE(Click(d, IDOK));
        EXPECT_TRUE(posts.AnyContains(CStr(kSPCErrorNoSample).ToUtf8()));
        EXPECT_EQ(posts.Count(), 2u);
        // All samples, with no file chosen, will do.
        platform::test::OnNextModalDialog([&](CDialog& chooser) {
            // The expected title is built from the same text resource and the report's title, so
            // it follows a change of the wording.
            const std::string title = FormatToStr(MakeFormatFromId(CSPCReportSubEdit::IDS_SAMPLES_TITLE) %
                                                  report->GetReportTitle()).ToUtf8();
            EXPECT_EQ(CStr(chooser.GetWindowText()).ToUtf8(), title);
            // With no file chosen and the all-samples box off there is nothing to accept, so OK is
            // closed until the box is ticked.
            EXPECT_FALSE(Enabled(chooser, kChooserOK));
            EXPECT_TRUE(Click(chooser, CFileListSelector::IDC_USE_ALL));
            SaveShot(&chooser, "SPCSampleChooser.png");
            EXPECT_TRUE(Click(chooser, kChooserOK));
        });
        EXPECT_TRUE(Click(d, CSPCReportSubEdit::IDC_SAMPLES));
        // OK in the chooser changes the report at once, while the options dialog is still open.
        EXPECT_TRUE(report->GetSampleList().GetAllSamples());
        EXPECT_TRUE(Click(d, IDOK));
    });
    EXPECT_TRUE(EditSPCReportOptions(nullptr, *report));
    // Still the two messages from before: the last OK was accepted without a third.
    EXPECT_EQ(posts.Count(), 2u);
    EXPECT_EQ(report->GetGraph(2).GetVariable().GetId(), 108);
    EXPECT_EQ(report->GetGraph(0).GetVariable().GetId(), 0);
    // Taking all samples is a flag of its own and does not fill the list of files.
    EXPECT_TRUE(report->GetSampleList().GetFiles().empty());
}

TEST_F(SPCReportDialogsTest, SamplesChosenInOrderAndACancelledChoiceKeepsThem)
{
    // The condition has to match the entry that Sample writes into its files, or the chooser would
    // have no rows to offer.
    m_pManager->SetIncludeConditions({{0, CStr(u"HALDEN-1"), 2}});
    Sample("a.SMP");
    const fs::path b = Sample("b.SMP");
    const fs::path c = Sample("c.SMP");
    CSPCSampleList list;
    list.SetFiles({Spec(b)});
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        auto& chooser = dynamic_cast<CFileListSelector&>(dialog);
        CZVListCtrlField* pFolder = chooser.GetListField();
        ASSERT_NE(pFolder, nullptr);
        // The chosen file is not offered again.
        std::vector<std::u16string> rows;
        for (int i = 0; i < pFolder->GetItemCount(); ++i)
            rows.push_back(pFolder->GetItemText(i, 0));
        ASSERT_EQ(rows, (std::vector<std::u16string>{u"a.SMP", u"c.SMP"}));
        pFolder->ClearSelection(-1);
        // Row 1 is c.SMP, because b.SMP is already chosen and left out of the rows. The old
        // selection is cleared first so that just this file is added.
        pFolder->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_EQ(chooser.OnAdd(nullptr), 1);
        EXPECT_TRUE(Click(chooser, kChooserOK));
    });
    EXPECT_TRUE(list.Edit(CStr(u"Samples")));
    ASSERT_EQ(list.GetFiles().size(), 2u);
    // The added file is expected ahead of the one that was there: the list {b} with c added
    // becomes {c, b}.
    EXPECT_EQ(list.GetFiles()[0].GetPath().ToUtf8(), c.string());
    EXPECT_EQ(list.GetFiles()[1].GetPath().ToUtf8(), b.string());

    // Cancel keeps the files and the all-samples flag.
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        // The box is ticked before Cancel, so the checks below show that the flag is dropped too,
        // and not merely that nothing happened.
        EXPECT_TRUE(Click(dialog, CFileListSelector::IDC_USE_ALL));
        EXPECT_TRUE(Click(dialog, IDCANCEL));
    });
    EXPECT_FALSE(list.Edit(CStr(u"Samples")));
    EXPECT_EQ(list.GetFiles().size(), 2u);
    EXPECT_FALSE(list.GetAllSamples());
    // Without a chooser nothing runs and nothing changes.
    SetSPCSampleChooser(nullptr);
    // The result is false as after Cancel, so a caller treats a missing chooser like a choice that
    // was given up.
    EXPECT_FALSE(list.Edit(CStr(u"Samples")));
    EXPECT_EQ(list.GetFiles().size(), 2u);
}

TEST_F(SPCReportDialogsTest, LogoChosenByItsWholePathAndACancelChangesNothing)
{
    auto report = Control({108});
    // The blanks and the long folder name show that the path comes through whole, neither cut
    // short nor split.
    const fs::path picture = m_Folder / "pictures with a long folder name" / "company logo.png";
    fs::create_directories(picture.parent_path());
    // Plain text will do as content, since the test follows the path and does not draw the
    // picture.
    halden::test::WriteFileText(picture, "picture");
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        auto& d = dynamic_cast<CSPCControlEdit&>(dialog);
        // File dialogs have their own hook, apart from the one for modal dialogs, so this action
        // is not used up by the options form.
        platform::test::OnNextFileDialog([&](CShellFileDialog& chooser) { chooser.PressCancel(); });
        EXPECT_TRUE(Click(d, CSPCReportSubEdit::IDC_LOGO_BROWSE));
        EXPECT_EQ(report->m_LogoFile.ToUtf8(), "zovlogo.emf");
        // A cancelled browse must not mark the form as changed; the same check is true after the
        // accepted one below.
        EXPECT_FALSE(d.IsModified());
        platform::test::OnNextFileDialog([&](CShellFileDialog& chooser) {
            // Bitmaps, PNG pictures and SVG drawings are offered.
            std::vector<std::u16string> patterns;
            for (const auto& type : chooser.GetFileTypes())
                patterns.push_back(type.second);
            EXPECT_EQ(patterns, (std::vector<std::u16string>{u"*.BMP", u"*.png", u"*.svg"}));
            chooser.SetFileName(picture.u16string());
            EXPECT_TRUE(chooser.PressOk());
        });
        EXPECT_TRUE(Click(d, CSPCReportSubEdit::IDC_LOGO_BROWSE));
        // The path goes into the report as soon as the file is chosen, before OK in the form, and
        // the text field shows the same path.
        EXPECT_EQ(report->m_LogoFile.ToUtf8(), picture.string());
        EXPECT_EQ(Text(d, CSPCReportSubEdit::IDC_LOGO_FILE), picture.string());
        EXPECT_TRUE(d.IsModified());
        // The logo group follows its check box.
        EXPECT_TRUE(Click(d, CSPCReportSubEdit::IDC_SHOW_LOGO));
        // The logo is shown by default, so the single click above switched it off; the file name,
        // the browse button and both sizes have to close together.
        for (UINT nID : {CSPCReportSubEdit::IDC_LOGO_FILE, CSPCReportSubEdit::IDC_LOGO_BROWSE,
                         CSPCReportSubEdit::IDC_LOGO_HEIGHT, CSPCReportSubEdit::IDC_LOGO_WIDTH})
            EXPECT_FALSE(Enabled(d, nID)) << nID;
        EXPECT_TRUE(Click(d, IDCANCEL));
    });
    EXPECT_FALSE(EditSPCReportOptions(nullptr, *report));
    // No file dialog action is left over, so both clicks on the browse button really opened a
    // chooser.
    EXPECT_EQ(platform::test::PendingFileDialogActions(), 0);
}

TEST_F(SPCReportDialogsTest, RegressionVariablesChangeAtOnceAndOkChecksThem)
{
    auto report = Regression({108, 119, 121});
    report->GetEntry(0).SetVariable(Variable(108));
    report->GetEntry(1).SetVariable(Variable(119));
    report->GetSampleList().SetFiles({Spec(m_Samples / "a.SMP")});
    CPostWatch posts;
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        auto& d = dynamic_cast<CSPCRegressionEdit&>(dialog);
        EXPECT_EQ(d.GetTemplateId(), CSPCRegressionEdit::IDD);
        // The boxes 1272 to 1275 belong to the entries 0 to 3, and the selection is the index in
        // the variable list: 108 is at 1, 119 at 2. Entry 0 is the independent variable, the
        // others are dependent ones.
        EXPECT_EQ(Selection(d, 1272), 1);
        EXPECT_EQ(Selection(d, 1273), 2);
        EXPECT_EQ(Selection(d, 1274), 0);
        EXPECT_EQ(Selection(d, 1275), 0);
        EXPECT_EQ(CStr(dynamic_cast<CZVComboBoxField*>(d.FindField(1274))->GetItemText(0)).ToUtf8(), ListTitle(0));
        // No dependent variable left: refused.
        EXPECT_TRUE(platform::test::ChooseListEntry(&d, 1273, 0));
        platform::PumpMessages();
        // Unlike a graph of the control chart, which waits for OK in its own dialog, an entry
        // changes in the report with the choice itself.
        EXPECT_EQ(report->GetEntry(1).pVariable->GetId(), 0);
        EXPECT_TRUE(Click(d, IDOK));
        EXPECT_EQ(posts.Count(), 1u);
        EXPECT_TRUE(posts.AnyContains(CStr(kSPCErrorNoVariable).ToUtf8()));
        // A third dependent variable goes into the report at once.
        EXPECT_TRUE(platform::test::ChooseListEntry(&d, 1275, 3));
        platform::PumpMessages();
        // Entries 1 and 2 are empty at this point. A dependent variable in entry 3 alone is enough
        // for the OK further down.
        EXPECT_EQ(report->GetEntry(3).pVariable->GetId(), 121);
        EXPECT_TRUE(Click(d, CSPCRegressionEdit::IDC_LABEL_POINTS));
        EXPECT_TRUE(Click(d, CSPCRegressionEdit::kAxisIds[3]));   // automatic off
        // As in the graph dialog, offset 3 from the axis check box is the maximum; here it is the
        // axis of entry 3.
        Type(d, CSPCRegressionEdit::kAxisIds[3] + 3, u"50");
        SaveShot(&d, "SPCRegressionEdit.png");
        EXPECT_TRUE(Click(d, CSPCReportSubEdit::IDC_SAVE));
        EXPECT_TRUE(Click(d, IDOK));
    });
    EXPECT_TRUE(EditSPCReportOptions(nullptr, *report));
    // The one message is from the refused OK; the second OK went through.
    EXPECT_EQ(posts.Count(), 1u);
    // Serves for both the accepted report and the one read back from the file: empty entries keep
    // their place, so 121 stays in entry 3 and does not move up.
    const short expected[4] = {108, 0, 0, 121};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(report->GetEntry(i).pVariable->GetId(), expected[i]) << i;
    EXPECT_EQ(report->m_bLabelPoints, 1);
    EXPECT_FALSE(report->GetEntry(3).axis.IsAutomatic());
    EXPECT_EQ(report->GetEntry(3).axis.GetMaximum().GetValue(), 50.0);

    CSPCRegression again(m_pManager.get(), m_Data, ListOf({108, 119, 121}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(again.GetEntry(i).pVariable->GetId(), expected[i]) << i;
    EXPECT_EQ(again.m_bLabelPoints, 1);
    EXPECT_EQ(again.GetEntry(3).axis.GetMaximum().GetValue(), 50.0);
}

TEST_F(SPCReportDialogsTest, RegressionNeedsAnIndependentVariableAndCancelKeepsTheDestination)
{
    auto report = Regression({108, 119});
    // A dependent variable without the independent one in entry 0 is not enough, which the first
    // OK shows.
    report->GetEntry(1).SetVariable(Variable(119));
    CPostWatch posts;
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        auto& d = dynamic_cast<CSPCRegressionEdit&>(dialog);
        EXPECT_TRUE(Click(d, IDOK));   // no independent variable
        EXPECT_TRUE(posts.AnyContains(CStr(kSPCErrorNoVariable).ToUtf8()));
        EXPECT_TRUE(platform::test::ChooseListEntry(&d, 1272, 1));
        platform::PumpMessages();
        EXPECT_TRUE(Click(d, IDOK));   // no samples
        EXPECT_TRUE(posts.AnyContains(CStr(kSPCErrorNoSample).ToUtf8()));
        EXPECT_EQ(posts.Count(), 2u);
        EXPECT_TRUE(Click(d, IDC_RPTDEST_PRINTER));
        // As on the control chart's form, the click changes the report straight away, so the check
        // after Cancel is about putting the screen back.
        EXPECT_EQ(report->GetDest().GetKind(), REPORT_DEST_PRINTER);
        EXPECT_TRUE(Click(d, IDCANCEL));
    });
    EXPECT_FALSE(EditSPCReportOptions(nullptr, *report));
    EXPECT_EQ(report->GetDest().GetKind(), REPORT_DEST_SCREEN);
}

TEST_F(SPCReportDialogsTest, SecuredModeFormsSendFilesToTheExportFolder)
{
    // Set before the dialogs are opened, because the key decides which form they use. TearDown
    // clears it again, even when an expectation fails.
    SetOptionKey(kOptionKeySecuredMode);
    auto control = Control({108});
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        auto& d = dynamic_cast<CSPCControlEdit&>(dialog);
        EXPECT_EQ(d.GetTemplateId(), CSPCControlEdit::IDD_SECURED);
        // The secured form has no control for choosing a folder at all, rather than a disabled
        // one; GetDlgItem tells the two apart where Enabled would not.
        EXPECT_EQ(d.GetDlgItem(IDC_RPTDEST_FOLDER), nullptr);
        // Saving the settings stays possible in secured mode.
        EXPECT_TRUE(Enabled(d, CSPCReportSubEdit::IDC_SAVE));
        SaveShot(&d, "SPCControlEditSecured.png");
        EXPECT_TRUE(Click(d, IDCANCEL));
    });
    EXPECT_FALSE(EditSPCReportOptions(nullptr, *control));
    auto regression = Regression({108});
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        auto& d = dynamic_cast<CSPCRegressionEdit&>(dialog);
        EXPECT_EQ(d.GetTemplateId(), CSPCRegressionEdit::IDD_SECURED);
        EXPECT_EQ(d.GetDlgItem(IDC_RPTDEST_FOLDER), nullptr);
        SaveShot(&d, "SPCRegressionEditSecured.png");
        EXPECT_TRUE(Click(d, IDCANCEL));
    });
    EXPECT_FALSE(EditSPCReportOptions(nullptr, *regression));
}

// A dialog with one variable box on form 1072's combo box.
class CVarBoxDialog : public CMessageFormDlg {
public:
    // Keeps a reference to the list and the pointer to the index, so both have to outlive the
    // dialog.
    CVarBoxDialog(const CBaseSPCVarList& list, int* pIndex)
        : CMessageFormDlg(nullptr, CControlGraphEdit::IDD), m_List(list), m_pIndex(pIndex)
    {
    }
    BOOL OnInitDialog() override
    {
        // The box is made and added before the base class runs its own initialization, which then
        // already finds it among the fields.
        m_pBox = MakeSPCVarComboBox(m_List, CControlGraphEdit::IDC_VARIABLE, m_pIndex);
        AddField(m_pBox);
        return CMessageFormDlg::OnInitDialog();
    }
    const CBaseSPCVarList& m_List;
    int* m_pIndex;
    CSPCVarComboBox* m_pBox = nullptr;
};

TEST_F(SPCReportDialogsTest, VariableBoxShowsTheListAndKeepsAnIndexOutsideIt)
{
    auto list = ListOf({108, 119, 121, 146});
    // The list has five entries with indexes 0 to 4, so 7 lies outside it.
    int index = 7;
    // The installed creator makes the box.
    CZVField* pMade = list->GetComboBox(1223, &index);
    EXPECT_NE(dynamic_cast<CSPCVarComboBox*>(pMade), nullptr);
    // This box was not added to a dialog, so the test has to delete it itself.
    delete pMade;
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        auto& d = dynamic_cast<CVarBoxDialog&>(dialog);
        ASSERT_NE(d.m_pBox, nullptr);
        // Four ids and the entry at index 0 that a new list starts with.
        ASSERT_EQ(d.m_pBox->GetItemCount(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(d.m_pBox->GetItemText(i).ToUtf8(), ListTitle(list->GetItem(static_cast<WORD>(i))->GetId()));
        EXPECT_EQ(d.m_pBox->GetSelection(), -1);   // index 7: nothing selected
        // Storing succeeds with nothing selected and leaves the index alone: it stays 7 and does
        // not become -1, so opening a form does not lose an index that the list cannot show.
        EXPECT_TRUE(d.m_pBox->StoreSelection());
        EXPECT_EQ(index, 7);
        index = 2;
        // A change of the index from outside is not seen by the box until Refill reads it again.
        d.m_pBox->Refill();
        EXPECT_EQ(d.m_pBox->GetSelection(), 2);
        EXPECT_TRUE(platform::test::ChooseListEntry(&d, CControlGraphEdit::IDC_VARIABLE, 4));
        platform::PumpMessages();
        // The choice goes through the pointer into the test's variable at once, without OK; the
        // Cancel below does not matter for it.
        EXPECT_EQ(index, 4);
        EXPECT_TRUE(Click(d, IDCANCEL));
    });
    CVarBoxDialog dialog(*list, &index);
    // The action above runs inside this call, which returns after its click on Cancel.
    dialog.RunModal();
}

TEST_F(SPCReportDialogsTest, ReportCommandsRunTheDialogs)
{
    zMenu menu;
    CSPCMenuCommands commands(*m_pSPC, menu, nullptr, {});
    // Added after the commands object was built, and still offered in the dialogs: 108 is row 1
    // and 119 row 2.
    m_pSPC->GetVarList().AddVariable(Variable(108));
    m_pSPC->GetVarList().AddVariable(Variable(119));
    CParallelQueue& queue = *m_pDefaults->GetIdleQueue4();
    // Cancel: no print job.
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        EXPECT_NE(dynamic_cast<CSPCControlEdit*>(&dialog), nullptr);
        EXPECT_TRUE(Click(dialog, IDCANCEL));
    });
    menu.Raise(nullptr, EVT_MENU_COMMAND, kSPCCommandControlChart);
    EXPECT_TRUE(queue.IsEmpty());
    // A regression set up in its dialog and accepted is queued for printing.
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        auto& d = dynamic_cast<CSPCRegressionEdit&>(dialog);
        // Row 1 gives the independent variable and row 2 the dependent one. Together with the
        // samples chosen below this is the least that OK accepts.
        EXPECT_TRUE(platform::test::ChooseListEntry(&d, 1272, 1));
        EXPECT_TRUE(platform::test::ChooseListEntry(&d, 1273, 2));
        platform::test::OnNextModalDialog([&](CDialog& chooser) {
            EXPECT_TRUE(Click(chooser, CFileListSelector::IDC_USE_ALL));
            EXPECT_TRUE(Click(chooser, kChooserOK));
        });
        EXPECT_TRUE(Click(d, CSPCReportSubEdit::IDC_SAMPLES));
        EXPECT_TRUE(Click(d, IDOK));
    });
    menu.Raise(nullptr, EVT_MENU_COMMAND, kSPCCommandRegression);
    EXPECT_FALSE(queue.IsEmpty());
    // Drops the queued job, so that it does not run once the report's managers are gone.
    queue.CancelAll();
}

TEST(SPCChooserPagesTest, DualModelBoxesHiddenUnderOptionKey16)
{
    constexpr int kNoDualModelKey = 16;
    CRirOveSPCVarList list(nullptr);
    // Set before the chooser opens, so that its second page is built under the key.
    SetOptionKey(kNoDualModelKey);
    platform::test::OnNextModalDialog([&](CDialog& chooser) {
        // The second page opens from the button clicked below, so its action has to be registered
        // before that click.
        platform::test::OnNextModalDialog([&](CDialog& page) {
            for (UINT nID : {1855u, 1856u})
                EXPECT_FALSE(page.GetDlgItem(static_cast<int>(nID))->IsWindowVisible()) << nID;
            // A control beside the hidden boxes is still visible, which shows that the key hides
            // these two and not the whole page.
            EXPECT_TRUE(page.GetDlgItem(1846)->IsWindowVisible());
            EXPECT_TRUE(Click(page, IDOK));
        });
        EXPECT_TRUE(Click(chooser, CGLSPCOptionsEditor::IDC_MORE));
        EXPECT_TRUE(Click(chooser, IDCANCEL));
    });
    EXPECT_FALSE(EditSPCVariableList(nullptr, list));
    // This test has no fixture and so no TearDown; the key has to be cleared here or it would stay
    // set for the tests that follow.
    ClearOptionKey(kNoDualModelKey);
    // Cancel added nothing: the one entry is the one that a new list starts with.
    EXPECT_EQ(list.GetCount(), 1);
}

} // namespace
