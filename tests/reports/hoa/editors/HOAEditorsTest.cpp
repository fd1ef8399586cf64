// The heat-of-adsorption dialog and its quantity-list editor as a user
// meets them: samples listed by temperature, each path once, new samples
// with every quantity checked, shortened names, marks that survive a
// shrinking and growing quantity list, the state file written on OK and
// after Report but never on Cancel, a failed report that leaves the dialog
// usable, definitions saved and loaded; the editor's range fill, insert,
// append, delete and refused entries; and pictures of the three forms.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reportui/reportout/ReportOutWindows.h"
#include "support/WindowTest.h"
#include "core/Format.h"
#include "reports/hoa/HOAQuantityList.h"
#include "reports/hoa/editors/HOAHenrySource.h"
#include "reports/hoa/editors/HOAReportEditor.h"
#include "reports/hoa/editors/HOAReportRun.h"
#include "reports/hoa/editors/HOAVolumeEditor.h"
#include "reportui/reportout/ReportDestEditors.h"

using namespace wintest;
namespace fs = std::filesystem;

// Drives the two dialogs through their real controls and compares the grids, the quantity list,
// the posted messages and the state file with what is expected. Run and RunEditor queue a
// callback, open the dialog modally and let the callback act and close it; EditQuantities nests
// the quantity editor inside the report dialog in the same way. Each fixture works in its own
// folder, which serves as the program folder and takes the definition and list files. LoadIsotherm
// supplies computed isotherms, so the failed reports need no sample files.
UINT hoatest::CHenrySource::LoadIsotherm(const std::string& path, SHOAIsotherm& isotherm, std::string&)
{
    // The loading is h times the pressure, so at a fixed quantity ln p changes with 1/T by -20/R,
    // which is the 20 kJ/mol heat. At 298.15 K, R times T is 2.479, the exponent 8.068 and h about
    // 3.19.
    constexpr double kGasConstantKJ = 0.00831441;
    // The stem has to start with a number: "/data/298.15.SMP" gives 298.15, while a name such as
    // "kept.SMP" would make stod throw. The file itself is never opened.
    const double t = std::stod(fs::path(path).stem().string());
    const double h = 1e-3 * std::exp(20.0 / (kGasConstantKJ * t));
    isotherm.dSaturationPressure = 760.0;
    // Relative pressures run from 0.02 to 0.8 of 760. At 298.15 K the quantities then run from
    // about 48.5 to 1940, so the 100 to 300 asked for below lie inside the curve. Points are
    // appended, so the caller passes an empty isotherm.
    for (int i = 1; i <= 40; ++i)
        isotherm.points.emplace_back(0.02 * i, h * 0.02 * i * 760.0);
    return 0;
}

namespace {

using hoatest::CHenrySource;

// Builds the expected text from the same resource the program uses, so a reworded message does not
// break the tests. The format must have one place, for the path.
std::u16string CannotOpenAs(UINT nId, const fs::path& path)
{
    return FormatToStr(MakeFormatFromId(nId) % CStr::FromUtf8(path.string())).ToU16String();
}

// The same for the general message of a definition or list file that cannot be opened.
std::u16string CannotOpen(const fs::path& path)
{
    return FormatToStr(MakeFormatFromId(IDS_HOA_CANNOT_OPEN) % CStr::FromUtf8(path.string())).ToU16String();
}

// A control that does not exist counts as not enabled, so a wrong id fails the expectation instead
// of dereferencing null.
bool Enabled(CWnd& dlg, UINT nId)
{
    CWnd* pItem = dlg.GetDlgItem(static_cast<int>(nId));
    return pItem != nullptr && pItem->IsWindowEnabled() != FALSE;
}

// Shared by the tests of both dialogs; the quantity editor's fixture derives from it.
class HOAEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        InstallReportOutWindows(nullptr, nullptr);
        // Tests that expect no state file after Cancel rely on starting in a folder without one.
        m_folder = halden::test::FreshFolder();
    }

    // The program folder is set before Init so that the dialog is set up against the test's
    // folder. The false selects the plain state file, the one StateFile names.
    std::unique_ptr<CHOAReportEditor> Make()
    {
        auto pDlg = std::make_unique<CHOAReportEditor>(m_pTop);
        pDlg->SetProgramFolder(m_folder.string() + "/", false);
        pDlg->Init();
        return pDlg;
    }

    // Runs the dialog; `look` drives it and closes it.
    static bool Run(CHOAReportEditor& dlg, const std::function<void(CHOAReportEditor&)>& look)
    {
        // The callback must be queued before RunModal, which returns only once the dialog is
        // closed; a callback that forgets to close it would leave the test hanging.
        platform::test::OnNextModalDialog([&](CDialog& shown) { look(static_cast<CHOAReportEditor&>(shown)); });
        const bool bOK = dlg.RunModal();
        // A count above 0 would mean that a queued callback never met its dialog, and its
        // expectations would have been skipped unnoticed.
        EXPECT_EQ(platform::test::PendingModalActions(), 0);
        return bOK;
    }

    // Clicks Quantities; `edit` works on the quantity editor, which then
    // closes with OK.
    static void EditQuantities(CHOAReportEditor& dlg, const std::function<void(CHOAVolumeEditor&)>& edit)
    {
        // Queued before the click, because the click on Quantities opens the editor modally and
        // comes back only after the OK below.
        platform::test::OnNextModalDialog([&](CDialog& shown) {
            auto& editor = static_cast<CHOAVolumeEditor&>(shown);
            edit(editor);
            EXPECT_TRUE(platform::test::ClickControl(&editor, IDOK));
        });
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDC_HOA_QUANTITIES));
    }

    // Reads the names as the grid shows them, in row order, so it checks sorting and shortening
    // together.
    static std::vector<std::string> Names(CHOAReportEditor& dlg)
    {
        std::vector<std::string> names;
        for (int i = 0; i < dlg.GetGrid()->GetDataRowCount(); ++i)
            names.push_back(Trimmed(dlg.GetGrid()->GetCellText(i, 0).ToU16String()));
        return names;
    }

    // Counts k over the quantity columns only, not over the grid columns that SetCheckCell takes.
    static std::vector<bool> Checks(CHOAReportEditor& dlg, int i)
    {
        std::vector<bool> checks;
        for (int k = 0; k < dlg.GetGrid()->GetQuantityColumnCount(); ++k)
            checks.push_back(dlg.GetGrid()->IsChecked(i, k));
        return checks;
    }

    // The name used when the program folder is set as not secured.
    fs::path StateFile() const { return m_folder / "hoastate"; }

    fs::path m_folder;
};

TEST_F(HOAEditorTest, SamplesAreListedByTemperatureOnceEachWithEveryQuantityChecked)
{
    auto pDlg = Make();
    const bool bOK = Run(*pDlg, [&](CHOAReportEditor& dlg) {
        // The quantities come first, so the three-character marks of the samples added below have
        // a quantity for each character.
        EditQuantities(dlg, [](CHOAVolumeEditor& editor) { editor.ApplyRange(10.0, 30.0, 3); });
        // Files that cannot be read as samples have the temperature 0 and
        // keep the order in which they were added; a path comes in once.
        const std::string b = (m_folder / "b.SMP").string();
        const std::string a = (m_folder / "a.SMP").string();
        dlg.AddSampleFiles({CStr::FromUtf8(b), CStr::FromUtf8(a), CStr::FromUtf8(b)});
        EXPECT_EQ(Names(dlg), (std::vector<std::string>{"b", "a"}));
        const std::string name40(40, 'x');
        // One character over the longest name shown in full: 40 characters stay as they are, 41
        // are cut to the first 30 and three dots.
        const std::string name41 = "BAX1500-butane-isotherm-at-three-temps-41";
        ASSERT_EQ(name41.size(), 41u);
        // The temperature is handed over here, so these paths need not exist. They are added out
        // of order to make the sorting visible.
        dlg.AddSample(CStr::FromUtf8("/data/" + name41 + ".SMP"), 348.15, CStr(u"111"));
        dlg.AddSample(CStr::FromUtf8("/data/" + name40 + ".SMP"), 298.15, CStr(u"111"));
        dlg.AddSample(CStr(u"/data/c.SMP"), 323.15, CStr(u"111"));
        // The path is already listed, so this call changes nothing: c stays at 323.15, below d,
        // instead of moving up to 77.35.
        dlg.AddSample(CStr(u"/data/c.SMP"), 77.35, CStr(u"111"));
        dlg.AddSample(CStr(u"/data/d.SMP"), 298.15, CStr(u"111"));
        dlg.GetGrid()->Refresh();
        // Equal temperatures keep the order of adding: b before a at 0, and the 40-character name
        // before d at 298.15.
        EXPECT_EQ(Names(dlg), (std::vector<std::string>{"b", "a", name40, "d", "c", name41.substr(0, 30) + "..."}));
        for (int i = 0; i < dlg.GetGrid()->GetDataRowCount(); ++i)
            EXPECT_EQ(Checks(dlg, i), (std::vector<bool>{true, true, true})) << i;
        // Eight entries were offered, and b and c each came twice, which leaves six.
        EXPECT_EQ(dlg.GetSampleCount(), 6u);
        EXPECT_EQ(dlg.GetQuantityCount(), 3u);
        // The index counts from 0, so this is the third quantity, 30, which all samples have
        // checked.
        EXPECT_TRUE(dlg.IsQuantityShared(2));
        SaveShot(&dlg, "hoa_report_editor.png");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_TRUE(bOK);
    // OK wrote the set-up, which the next opening reads.
    ASSERT_TRUE(fs::exists(StateFile()));
    CHOADefinition back;
    // Read straight from the file and not through a second dialog, so the check covers what was
    // written.
    ASSERT_EQ(LoadHOAState(back, m_folder.string() + "/", false), 0);
    EXPECT_EQ(back.m_quantities, (std::vector<double>{10.0, 20.0, 30.0}));
}

TEST_F(HOAEditorTest, ShrinkingAndGrowingTheQuantitiesBringsBackTheMarks)
{
    auto pDlg = Make();
    Run(*pDlg, [&](CHOAReportEditor& dlg) {
        EditQuantities(dlg, [](CHOAVolumeEditor& editor) { editor.ApplyRange(1.0, 3.0, 3); });
        dlg.AddSample(CStr(u"/data/one.SMP"), 77.35, CStr(u"111"));
        dlg.GetGrid()->Refresh();
        // The user clears the third quantity of the sample.
        dlg.GetGrid()->SetCheckCell(0, 4, false);
        // Grid column 4 is quantity 2, since the quantity columns start at grid column 2.
        EXPECT_FALSE(dlg.IsSelected(0, 2));
        // Takes away the quantity 3 whose mark was just cleared; the mark has to outlive its
        // column.
        EditQuantities(dlg, [](CHOAVolumeEditor& editor) { EXPECT_TRUE(editor.GetGrid()->DeleteRow(2)); });
        EXPECT_EQ(Checks(dlg, 0), (std::vector<bool>{true, true}));
        // Appending continues the step of the last two values: 1 and 2 give 3, then 4.
        EditQuantities(dlg, [](CHOAVolumeEditor& editor) {
            EXPECT_TRUE(editor.GetGrid()->AppendRow());
            EXPECT_TRUE(editor.GetGrid()->AppendRow());
        });
        // Position 2 had its mark cleared; position 3 is new.
        EXPECT_EQ(Checks(dlg, 0), (std::vector<bool>{true, true, false, true}));
        // Marks go by position and not by value, and a position never marked before starts as
        // checked.
        EXPECT_EQ(dlg.GetDefinition().m_samples[0].marks, "1101");
        // Cancel of the quantity editor changes nothing.
        platform::test::OnNextModalDialog([](CDialog& shown) {
            auto& editor = static_cast<CHOAVolumeEditor&>(shown);
            // Reset works on the list at once, so the expectations below show that Cancel puts the
            // earlier list back.
            editor.GetGrid()->Reset();
            EXPECT_TRUE(platform::test::ClickControl(&editor, IDCANCEL));
        });
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDC_HOA_QUANTITIES));
        EXPECT_EQ(dlg.GetDefinition().m_quantities, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
        EXPECT_EQ(Checks(dlg, 0), (std::vector<bool>{true, true, false, true}));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_FALSE(fs::exists(StateFile()));
}

// A report with nothing to give says why and leaves the dialog usable with
// its samples, ready for others: one sample gives no isostere; samples of
// one temperature give isosteres without a slope, never a heat of 0.
TEST_F(HOAEditorTest, AFailedReportLeavesTheDialogUsableAndWritesTheState)
{
    // The two paths of the second case differ in their folder, so both are listed, yet their equal
    // names give the same isotherm and the same 1/T, from which no slope can be drawn.
    const struct {
        const char* what;
        std::vector<const char16_t*> samples;
        UINT nMessage;
    } cases[] = {
        {"one sample", {u"/data/298.15.SMP"}, IDS_HOA_NO_ISOSTERE},
        {"two samples of one temperature", {u"/data/298.15.SMP", u"/other/298.15.SMP"}, IDS_HOA_ONE_TEMPERATURE},
    };
    const auto pLog = RecordLog();
    for (const auto& c : cases) {
        // Messages of the case before would otherwise satisfy Posted here.
        pLog->posts.clear();
        // Declared before the dialog, so it is destroyed after the dialog that was given its
        // address.
        CHenrySource source;
        auto pDlg = Make();
        pDlg->SetSampleSource(&source);
        const bool bOK = Run(*pDlg, [&](CHOAReportEditor& dlg) {
            EditQuantities(dlg, [](CHOAVolumeEditor& editor) { editor.ApplyRange(100.0, 300.0, 3); });
            for (const char16_t* path : c.samples)
                dlg.AddSample(CStr(path), 298.15, CStr(u"111"));
            dlg.GetGrid()->Refresh();
            EXPECT_TRUE(platform::test::ClickControl(&dlg, IDC_HOA_REPORT)) << c.what;
            // Checks both ids each time: the expected reason must be posted and the other one must
            // not.
            for (UINT nId : {IDS_HOA_NO_ISOSTERE, IDS_HOA_ONE_TEMPERATURE})
                EXPECT_EQ(Posted(*pLog, nId), nId == c.nMessage) << c.what << ' ' << nId;
            EXPECT_TRUE(dlg.IsWindowVisible()) << c.what;
            for (UINT nId : std::initializer_list<UINT>{IDC_HOA_REPORT, IDC_HOA_SAMPLE_GRID, IDC_HOA_ADD_SAMPLES,
                                                        IDC_HOA_REMOVE_SAMPLE, IDC_HOA_REMOVE_ALL, IDC_HOA_QUANTITIES,
                                                        IDC_HOA_PAGE_TABLE, IDC_HOA_PAGE_HEAT, static_cast<UINT>(IDCANCEL),
                                                        1360u})
                EXPECT_TRUE(Enabled(dlg, nId)) << c.what << ' ' << nId;
            EXPECT_EQ(Names(dlg).size(), c.samples.size()) << c.what;
            EXPECT_TRUE(fs::exists(StateFile())) << c.what;
            // The report wrote this file. Without removing it, the check after the dialog closes
            // could not tell whether Cancel wrote one, and the next case would start in a folder
            // that has one.
            fs::remove(StateFile());
            EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
        });
        EXPECT_FALSE(bOK) << c.what;
        // Cancel writes nothing.
        EXPECT_FALSE(fs::exists(StateFile())) << c.what;
    }
}

TEST_F(HOAEditorTest, RemovingSamplesAndTheDefinitionFiles)
{
    // The answers are used up in order: No for the first click on Remove all, Yes for the second.
    const auto pLog = RecordLog({LOG_ANSWER_NO, LOG_ANSWER_YES});
    const std::string sample = (m_folder / "kept.SMP").string();
    halden::test::WriteFileText(sample, "x");
    const fs::path definition = m_folder / "butane.HOA";
    auto pDlg = Make();
    Run(*pDlg, [&](CHOAReportEditor& dlg) {
        dlg.AddSample(CStr::FromUtf8(sample), 298.15, CStr(u"1"));
        dlg.AddSample(CStr(u"/data/gone.SMP"), 323.15, CStr(u"1"));
        dlg.GetGrid()->Refresh();
        dlg.RemoveSample(1);
        EXPECT_EQ(Names(dlg), (std::vector<std::string>{"kept"}));
        // Saved while kept is the only sample, so loading it after the list was emptied must bring
        // back exactly that row.
        ASSERT_TRUE(dlg.SaveDefinitionPath(CStr::FromUtf8(definition.string())));
        // No keeps the list, Yes empties it; the quantities stay.
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDC_HOA_REMOVE_ALL));
        EXPECT_EQ(dlg.GetSampleCount(), 1u);
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDC_HOA_REMOVE_ALL));
        EXPECT_EQ(dlg.GetSampleCount(), 0u);
        EXPECT_EQ(dlg.GetGrid()->GetDataRowCount(), 0);
        EXPECT_TRUE(dlg.LoadDefinitionPath(CStr::FromUtf8(definition.string())));
        EXPECT_EQ(Names(dlg), (std::vector<std::string>{"kept"}));
        // A loaded definition shows its full path as the window title.
        EXPECT_EQ(dlg.GetWindowText(), definition.u16string());
        EXPECT_FALSE(dlg.LoadDefinitionPath(CStr::FromUtf8((m_folder / "none.HOA").string())));
        ASSERT_FALSE(pLog->posts.empty());
        EXPECT_EQ(pLog->posts.back().text, CannotOpen(m_folder / "none.HOA"));
        // The failed load leaves the samples of the definition loaded before it.
        EXPECT_EQ(Names(dlg), (std::vector<std::string>{"kept"}));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
}

TEST_F(HOAEditorTest, ASampleOpenWithUnsavedChangesIsLeftOutWithItsMessage)
{
    const auto pLog = RecordLog();
    const std::string open = (m_folder / "open.SMP").string();
    halden::test::WriteFileText(open, "x");
    std::vector<std::string> asked;
    // The callback stands in for asking whether a file is open with unsaved changes, and records
    // each question.
    CHOAOpenFileSampleSource source([&](const CStr& path) {
        asked.push_back(path.ToUtf8());
        return path.ToUtf8() == open;
    });
    SHOAIsotherm isotherm;
    std::string message;
    EXPECT_EQ(source.LoadIsotherm(open, isotherm, message), static_cast<UINT>(IDS_HOA_SAMPLE_OPEN_UNSAVED));
    // The source posts this message itself, besides returning its id.
    ASSERT_EQ(pLog->posts.size(), 1u);
    EXPECT_EQ(pLog->posts[0].text, CStr(IDS_HOA_SAMPLE_OPEN_UNSAVED).ToU16String());
    // A file that is not there is not asked about.
    EXPECT_EQ(source.LoadIsotherm((m_folder / "gone.SMP").string(), isotherm, message), IDS_HOA_FILE_MISSING);
    // The missing file was recognised before the callback could be asked.
    EXPECT_EQ(asked, (std::vector<std::string>{open}));

    // In a report the sample is skipped: its message is not repeated in the
    // box of skipped samples.
    CHOADefinition def;
    def.m_quantities = {10.0};
    def.AddSample(open, 77.35, "1");
    def.AddSample((m_folder / "gone.SMP").string(), 87.3, "1");
    CReportDest dest(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1);
    pLog->posts.clear();
    EXPECT_FALSE(RunHOAReport(def, dest, source, nullptr, nullptr));
    // In order: the source's own message, the box that names only the missing file, and the reason
    // there is no report.
    ASSERT_EQ(pLog->posts.size(), 3u);
    EXPECT_EQ(pLog->posts[0].text, CStr(IDS_HOA_SAMPLE_OPEN_UNSAVED).ToU16String());
    EXPECT_EQ(pLog->posts[1].text, CannotOpenAs(IDS_HOA_FILE_MISSING, m_folder / "gone.SMP"));
    EXPECT_EQ(pLog->posts[2].text, CStr(IDS_HOA_NO_ISOSTERE).ToU16String());
}

// ---- the quantity-list editor ------------------------------------------------------------------

class HOAVolumeEditorTest : public HOAEditorTest {
protected:
    // Runs the editor on the list; `edit` drives it and closes it.
    static bool RunEditor(std::vector<double>& list, CWnd* pOwner, const std::function<void(CHOAVolumeEditor&)>& edit)
    {
        // The editor works on the caller's list through this pointer, so the tests can read each
        // change while the dialog is still open.
        CHOAVolumeEditor editor(pOwner, &list);
        platform::test::OnNextModalDialog([&](CDialog& shown) { edit(static_cast<CHOAVolumeEditor&>(shown)); });
        const bool bOK = editor.RunModal();
        EXPECT_EQ(platform::test::PendingModalActions(), 0);
        return bOK;
    }
    static std::vector<std::string> Cells(CHOAVolumeEditor& editor)
    {
        std::vector<std::string> cells;
        for (int i = 0; i < editor.GetGrid()->GetDataRowCount(); ++i)
            cells.push_back(Trimmed(editor.GetGrid()->GetCellText(i, 0).ToU16String()));
        return cells;
    }
};

TEST_F(HOAVolumeEditorTest, RangeFillInsertAppendAndDelete)
{
    // This single default value is the placeholder of an empty list, and the first fill replaces
    // it.
    std::vector<double> list = {kHOAQuantityDefault};
    const bool bOK = RunEditor(list, m_pTop, [&](CHOAVolumeEditor& editor) {
        CHOAVolumeGrid& grid = *editor.GetGrid();
        // The range dialog, as the user fills it in.
        platform::test::OnNextModalDialog([](CDialog& range) {
            EXPECT_TRUE(platform::test::TypeText(&range, IDC_HOARANGE_END, u"2"));
            EXPECT_TRUE(platform::test::TypeText(&range, IDC_HOARANGE_START, u"1"));
            EXPECT_TRUE(platform::test::TypeText(&range, IDC_HOARANGE_POINTS, u"3"));
            SaveShot(&range, "hoa_volume_range.png");
            EXPECT_TRUE(platform::test::ClickControl(&range, IDOK));
        });
        EXPECT_TRUE(platform::test::ClickControl(&editor, IDC_HOAVOL_RANGE));
        EXPECT_EQ(list, (std::vector<double>{1.0, 1.5, 2.0}));
        EXPECT_EQ(Cells(editor).size(), 3u);
        EXPECT_EQ(editor.GetRangePoints(), 3);
        // A second fill adds no value that shows the text of a listed one.
        editor.ApplyRange(1.00001, 2.0, 5);
        // The step is 0.2499975, giving 1.00001, 1.2500075, 1.500005, 1.7500025 and 2. With four
        // decimals the first, third and last read 1.0000, 1.5000 and 2.0000, which are listed
        // already, so only two values are added.
        ASSERT_EQ(list.size(), 5u);
        EXPECT_EQ(list[0], 1.0);
        EXPECT_NEAR(list[1], 1.2500075, 1e-12);
        EXPECT_EQ(list[2], 1.5);
        EXPECT_NEAR(list[3], 1.7500025, 1e-12);
        EXPECT_EQ(list[4], 2.0);
        grid.Reset();
        editor.ApplyRange(1.0, 2.0, 3);
        // Before the first row there is no lower neighbour, and half of the first value is put in:
        // 1.0 gives 0.5.
        EXPECT_TRUE(grid.InsertRow(0));
        EXPECT_EQ(list, (std::vector<double>{0.5, 1.0, 1.5, 2.0}));
        // Between two rows the new value is their mean: 1.0 and 1.5 give 1.25.
        EXPECT_TRUE(grid.InsertRow(2));
        EXPECT_EQ(list, (std::vector<double>{0.5, 1.0, 1.25, 1.5, 2.0}));
        EXPECT_EQ(Cells(editor).size(), 5u);
        EXPECT_EQ(Cells(editor), (std::vector<std::string>{"0.5000", "1.0000", "1.2500", "1.5000", "2.0000"}));
        // Row 0 of the grid field is the heading, so data row i is at i + 1, with its number,
        // counted from 1, in column 0.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Trimmed(grid.GetGridField()->GetItemText(i + 1, 0)), std::to_string(i + 1));
        SaveShot(&editor, "hoa_volume_editor.png");
        // A single value v gets 2v appended.
        grid.Reset();
        bool bShow = true;
        EXPECT_TRUE(grid.ValidateCell(0, 0, CStr(u"3"), bShow));
        EXPECT_TRUE(grid.AppendRow());
        EXPECT_EQ(list, (std::vector<double>{3.0, 6.0}));
        // The placeholder takes no insert; the last row deleted leaves it.
        EXPECT_TRUE(grid.DeleteRow(1));
        // Returns false although the list changes: the 3 gives way to the placeholder and the row
        // count stays 1.
        EXPECT_FALSE(grid.DeleteRow(0));
        EXPECT_EQ(list, (std::vector<double>{kHOAQuantityDefault}));
        EXPECT_EQ(Cells(editor).size(), 1u);
        EXPECT_FALSE(grid.InsertRow(0));
        EXPECT_TRUE(platform::test::ClickControl(&editor, IDOK));
    });
    EXPECT_TRUE(bOK);
}

TEST_F(HOAVolumeEditorTest, OutOfOrderEntriesBlockOKAndCancelRestoresTheList)
{
    const auto pLog = RecordLog();
    std::vector<double> list = {5.0, 7.0};
    const bool bOK = RunEditor(list, m_pTop, [&](CHOAVolumeEditor& editor) {
        CHOAVolumeGrid& grid = *editor.GetGrid();
        editor.ApplyRange(1.0, 2.0, 2);
        // The range is merged into the values already there and not put in their place.
        EXPECT_EQ(list, (std::vector<double>{1.0, 2.0, 5.0, 7.0}));
        grid.Refresh();
        bool bShow = true;
        // Equal to the row above, or the upper limit in the last row.
        EXPECT_FALSE(grid.ValidateCell(1, 0, CStr(u"1"), bShow));
        // The refused value is stored all the same, which leaves 1, 1, 5, 7 and is why OK is
        // blocked next.
        EXPECT_EQ(list[1], 1.0);
        // True says that the click was delivered, not that the dialog closed.
        EXPECT_TRUE(platform::test::ClickControl(&editor, IDOK));
        EXPECT_TRUE(Posted(*pLog, IDS_HOA_INVALID_ENTRY));
        EXPECT_TRUE(editor.IsWindowVisible());
        EXPECT_TRUE(grid.ValidateCell(1, 0, CStr(u"2"), bShow));
        EXPECT_FALSE(grid.ValidateCell(3, 0, CStr(u"10000"), bShow));
        // The upper limit of 10000 is itself excluded; 9999 is still accepted.
        EXPECT_TRUE(grid.ValidateCell(3, 0, CStr(u"9999"), bShow));
        grid.DeleteAllRows();
        EXPECT_EQ(list, (std::vector<double>{kHOAQuantityDefault}));
        EXPECT_TRUE(platform::test::ClickControl(&editor, IDCANCEL));
    });
    EXPECT_FALSE(bOK);
    // Cancel brings back the values the editor was opened with, although range, entries and
    // deletion had all changed this same list.
    EXPECT_EQ(list, (std::vector<double>{5.0, 7.0}));
}

TEST_F(HOAVolumeEditorTest, QuantityListsAreSavedAndLoadedSorted)
{
    const auto pLog = RecordLog();
    const fs::path file = m_folder / "list.QNT";
    // Written out of order, so the sorted list can only come from the loading.
    halden::test::WriteFileText(file, "3\r\n1\r\n2\r\n");
    std::vector<double> list = {kHOAQuantityDefault};
    const bool bOK = RunEditor(list, m_pTop, [&](CHOAVolumeEditor& editor) {
        EXPECT_TRUE(editor.LoadListPath(CStr::FromUtf8(file.string())));
        EXPECT_EQ(list, (std::vector<double>{1.0, 2.0, 3.0}));
        EXPECT_EQ(Cells(editor).size(), 3u);
        EXPECT_TRUE(editor.SaveListPath(CStr::FromUtf8((m_folder / "out.QNT").string())));
        EXPECT_FALSE(editor.LoadListPath(CStr::FromUtf8((m_folder / "none.QNT").string())));
        ASSERT_FALSE(pLog->posts.empty());
        EXPECT_EQ(pLog->posts.back().text, CannotOpen(m_folder / "none.QNT"));
        // The failed load must leave the list as the earlier one made it.
        EXPECT_EQ(list, (std::vector<double>{1.0, 2.0, 3.0}));
        EXPECT_TRUE(platform::test::ClickControl(&editor, IDOK));
    });
    EXPECT_TRUE(bOK);
    std::string text;
    ASSERT_EQ(LoadTextFile((m_folder / "out.QNT").string(), text), 0);
    std::vector<double> back;
    EXPECT_EQ(ReadQuantityList(text, back), 0u);
    // Reads the saved file back without the dialog and compares it with the list OK left behind.
    EXPECT_EQ(back, list);
}

} // namespace
