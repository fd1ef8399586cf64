// The f-ratio option editor in a frame of its own: the plot check governs
// the plot's fields, the autoscale checks their limits; choosing a
// reference sample copies its rows, in table order, into the report's
// reference table; a cancelled chooser or an unreadable file changes
// nothing; and its picture.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

#include "support/ReportEditorTest.h"
#include "support/WindowTest.h"
#include "core/OptionKeys.h"
#include "platform/ui/Frame.h"
#include "reports/surface/FPlotReportType.h"
#include "reports/surface/editors/FPlotEditor.h"
#include "ui/Container.h"
#include "ui/ZVButtonField.h"

using namespace wintest;

namespace {

// An editor whose reference sample is a table the test gives.
class CGivenReferenceEditor : public CFPlotEditor {
public:
    using CFPlotEditor::CFPlotEditor;
    // Takes the place of the file read, so a test can drive an accepted choice without a sample
    // file on disk. It empties the table first, because a new reference replaces the old rows and
    // is not added to them; returning true stands for a file that could be read.
    bool LoadReferenceSample(const CFileSpec& /*file*/, GAD::PointTable& table) override
    {
        table.RemoveAll();
        for (const CZVPoint& p : given)
            table.Append(p);
        return true;
    }
    std::vector<CZVPoint> given;
};

class FPlotEditorTest : public CReportEditorTest {
protected:
    FPlotEditorTest() : CReportEditorTest({.main = {900, 700}, .frame = {630, 410}}) {}
    void SetUp() override
    {
        CReportEditorTest::SetUp();
        m_pType = std::make_unique<CFPlot>(nullptr, CFileSpec(), 3, *FindReportKind(RC_FRATIO));
        // The display name differs from the file's stem, so a test can tell whether the editor
        // shows the path or the name.
        m_pType->SetReferenceFile(CFileSpec(u"/lab/ref/Alumina.SMP"));
        m_pType->DisplayName() = CStr(u"Alumina standard");
    }
    // E lets a test open a subclass such as CGivenReferenceEditor in the same way. The editor gets
    // a raw pointer to m_pType, so this may be called only after SetUp has made the type.
    template <class E = CFPlotEditor>
    E* NewEditor()
    {
        CContainer* pFrame = nullptr;
        return OpenEditor(pFrame, [this](CContainer* p) { return new E(IDD_FPLOT_OPTIONS, p, m_pType.get()); });
    }

    std::unique_ptr<CFPlot> m_pType;
};

TEST_F(FPlotEditorTest, PlotCheckGovernsThePlotFields)
{
    // Flag 2 holds the automatic x check. It is cleared before the editor is made, so that the
    // form opens with manual x limits.
    m_pType->PlotOptions().SelectFlag(2) = 0;
    CFPlotEditor* pEditor = NewEditor();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->GetReferenceText(), CStr(u"/lab/ref/Alumina.SMP"));
    // Plot on, x manual, y automatic.
    EXPECT_TRUE(Enabled(pEditor, IDC_FPLOT_X_MIN));
    EXPECT_TRUE(Enabled(pEditor, IDC_FPLOT_X_MAX));
    EXPECT_FALSE(Enabled(pEditor, IDC_FPLOT_Y_MIN));
    EXPECT_FALSE(Enabled(pEditor, IDC_FPLOT_Y_MAX));
    SaveShot(pEditor->GetParent(), "FPlotEditor.png");

    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FPLOT_PLOT));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetPlotFlag(), 0);
    // With the plot off even the x limits are disabled, although x is still manual: the plot check
    // outranks the autoscale checks.
    for (UINT nId : {IDC_FPLOT_X_MIN, IDC_FPLOT_X_MAX, IDC_FPLOT_Y_MIN, IDC_FPLOT_Y_MAX, IDC_FPLOT_OVERLAYS,
                     IDC_FPLOT_AUTO_X, IDC_FPLOT_AUTO_Y})
        EXPECT_FALSE(Enabled(pEditor, nId)) << nId;
    EXPECT_TRUE(Enabled(pEditor, IDC_FPLOT_TABLE));

    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FPLOT_PLOT));
    // Flag 2 goes from 0 to 1 here, so x min is disabled although the plot is on again.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FPLOT_AUTO_X));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->PlotOptions().SelectFlag(2), 1);
    EXPECT_FALSE(Enabled(pEditor, IDC_FPLOT_X_MIN));
    // The y axis started as automatic, so the same kind of click works the other way round and
    // enables its limits.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FPLOT_AUTO_Y));
    platform::PumpMessages();
    EXPECT_TRUE(Enabled(pEditor, IDC_FPLOT_Y_MIN));
    EXPECT_TRUE(Enabled(pEditor, IDC_FPLOT_OVERLAYS));
}

TEST_F(FPlotEditorTest, ReferenceRowsAreCopiedInTableOrder)
{
    GAD dataSet(nullptr);
    // Pressures rise over three rows and fall over two, matching the branch counts 3 and 2. Sorted
    // by pressure, 0.3 would stand at index 1; in table order it stays at index 4.
    for (const auto& [p, q] : {std::pair{0.1, 20.0}, {0.5, 40.0}, {0.9, 60.0}, {0.6, 50.0}, {0.3, 30.0}})
        dataSet.GetPoints().Append(CPressureData(p * 760.0, p, q, 0.0, 0));
    dataSet.SetBranchCount(0, 3);
    dataSet.SetBranchCount(1, 2);
    GAD::PointTable table;
    // An old row that the copy has to remove: the count afterwards is 5, not 6. The second pass
    // likewise starts with the five rows of the first.
    table.Append(CZVPoint(7.0, 7.0));
    // A mass of zero cannot be a divisor, so the quantities are then copied as they are: 20.0
    // stays 20.0, while a mass of 2.0 gives 10.0.
    for (double mass : {0.0, 2.0}) {
        dataSet.SetProperty(GAD::PROP_SAMPLE_MASS, mass);
        CFPlotEditor::CopyReferencePoints(dataSet, table);
        ASSERT_EQ(table.GetCount(), 5);
        const double divisor = mass > 0.0 ? mass : 1.0;
        EXPECT_EQ(table.GetAt(0), CZVPoint(0.1, 20.0 / divisor));
        EXPECT_EQ(table.GetAt(3), CZVPoint(0.6, 50.0 / divisor));
        EXPECT_EQ(table.GetAt(4), CZVPoint(0.3, 30.0 / divisor));
    }
}

TEST_F(FPlotEditorTest, CancelledChooserOnlyEnablesTheButtonAgain)
{
    CFPlotEditor* pEditor = NewEditor();
    ASSERT_NE(pEditor, nullptr);
    int nAsked = 0;
    // The chooser disables the button itself, so finding it enabled after the click shows that the
    // editor turns it on again even when the choice is cancelled.
    pEditor->SetChooser([&nAsked, pEditor](CWnd*, CFileSpec&) {
        ++nAsked;
        pEditor->GetBrowseButton()->Enable(false);
        return false;
    });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FPLOT_BROWSE));
    platform::PumpMessages();
    EXPECT_EQ(nAsked, 1);
    EXPECT_TRUE(Enabled(pEditor, IDC_FPLOT_BROWSE));
    EXPECT_EQ(m_pType->GetReferenceFile().GetPath(), CStr(u"/lab/ref/Alumina.SMP"));
    EXPECT_EQ(m_pType->GetReferenceTable().GetCount(), 1);
    EXPECT_FALSE(pEditor->IsModified());
}

TEST_F(FPlotEditorTest, UnreadableFileChangesNothing)
{
    const std::filesystem::path bad = halden::test::HomeFolder() / "NotASample.SMP";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the editor tries to read it.
    std::ofstream(bad) << "not a sample file";
    CFPlotEditor* pEditor = NewEditor();
    ASSERT_NE(pEditor, nullptr);
    // Here the choice is accepted and only the read fails. Path, name and rows may therefore be
    // replaced only once the read has succeeded.
    pEditor->SetChooser([&bad](CWnd*, CFileSpec& chosen) {
        chosen = CFileSpec(CStr::FromUtf8(bad.string()));
        return true;
    });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FPLOT_BROWSE));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetReferenceFile().GetPath(), CStr(u"/lab/ref/Alumina.SMP"));
    EXPECT_EQ(m_pType->DisplayName(), CStr(u"Alumina standard"));
    EXPECT_EQ(m_pType->GetReferenceTable().GetCount(), 1);
    EXPECT_EQ(pEditor->GetReferenceText(), CStr(u"/lab/ref/Alumina.SMP"));
    EXPECT_FALSE(pEditor->IsModified());
}

TEST_F(FPlotEditorTest, ChosenSampleBecomesTheReference)
{
    SetOptionKey(kOptionKeySecuredMode);
    auto* pEditor = NewEditor<CGivenReferenceEditor>();
    ASSERT_NE(pEditor, nullptr);
    // The secured mode shows the display name...
    EXPECT_EQ(pEditor->GetReferenceText(), CStr(u"Alumina standard"));
    // The rows must be in place before the click, since LoadReferenceSample runs while the click
    // is handled.
    pEditor->given = {CZVPoint(0.05, 10.0), CZVPoint(0.3, 25.0)};
    pEditor->SetChooser([](CWnd*, CFileSpec& chosen) {
        chosen = CFileSpec(u"/lab/ref/Silica-12.SMP");
        return true;
    });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FPLOT_BROWSE));
    platform::PumpMessages();
    ClearOptionKey(kOptionKeySecuredMode);
    EXPECT_EQ(m_pType->GetReferenceFile().GetPath(), CStr(u"/lab/ref/Silica-12.SMP"));
    // The new name is the file name without folder and extension, and replaces the name given in
    // SetUp.
    EXPECT_EQ(m_pType->DisplayName(), CStr(u"Silica-12"));
    ASSERT_EQ(m_pType->GetReferenceTable().GetCount(), 2);
    EXPECT_EQ(m_pType->GetReferenceTable().GetAt(1), CZVPoint(0.3, 25.0));
    // ...and, after a choice, the full path.
    EXPECT_EQ(pEditor->GetReferenceText(), CStr(u"/lab/ref/Silica-12.SMP"));
    EXPECT_TRUE(pEditor->IsModified());
}

} // namespace
