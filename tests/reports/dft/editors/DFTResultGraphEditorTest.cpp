// The options page of a DFT distribution graph (form 11164) driven headless
// in a frame below the main window: the second-quantity list of each kind
// of graph, the plot style and second quantity stored on commit, the axis
// ranges, a stored style out of range shown as the first, the opener behind
// ShowEditor (a child frame of the parent editor's frame per graph, brought
// forward when open), and a picture.
#include <gtest/gtest.h>

#include "support/ReportEditorTest.h"
#include "support/ShotImage.h"
#include "support/WindowTest.h"
#include "core/Format.h"
#include "reports/dft/DFTSubReports.h"
#include "reports/dft/editors/DFTResultGraphEditor.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVView.h"

using namespace wintest;

namespace {

class DFTResultGraphEditorTest : public CReportEditorTest {
protected:
    DFTResultGraphEditorTest() : CReportEditorTest({.main = {900, 640}, .frame = {540, 400}}) {}
    void TearDown() override
    {
        Close();
        CDFTResultGraph::SetEditorOpener(nullptr);
        CReportEditorTest::TearDown();
    }
    // The page goes before the graph it edits.
    void Close()
    {
        if (m_pFrame != nullptr) {
            m_pFrame->DestroyWindow();
            platform::PumpMessages();
            m_pFrame = nullptr;
            m_pPage = nullptr;
        }
    }
    void Open(CDFTResultGraph& graph)
    {
        m_pPage = OpenEditor(m_pFrame, [&graph](CContainer* pFrame) {
            return new CDFTResultGraphEditor(pFrame, graph, nullptr);
        });
        ASSERT_NE(m_pPage, nullptr);
    }
    std::vector<LONG> Choices()
    {
        std::vector<LONG> values;
        CZVComboBoxTypedField<WORD>* pField = m_pPage->GetSecondField();
        for (int i = 0; i < pField->GetItemCount(); ++i)
            values.push_back(pField->GetItemData(i));
        return values;
    }

    CContainer* m_pFrame = nullptr;
    CDFTResultGraphEditor* m_pPage = nullptr;
};

TEST_F(DFTResultGraphEditorTest, ListsTheSecondQuantitiesOfItsKind)
{
    CDFTResultGraph area(0, CDFTResultGraph::CumulativeArea);
    Open(area);
    EXPECT_EQ(Choices(), (std::vector<LONG>{0, 1, 3, 9, 4, 5, 6, 10, 7}));
    EXPECT_EQ(m_pPage->GetCaption(), FormatToStr(MakeFormatFromId(9343) % area.GetName()));
    // The frame's caption names the graph.
    EXPECT_EQ(CStr(m_pFrame->GetWindowText()), m_pPage->GetCaption());
    Close();

    CDFTResultGraph volume(0, CDFTResultGraph::IncrementalVolume);
    Open(volume);
    EXPECT_EQ(Choices(), (std::vector<LONG>{0, 1, 8, 2, 3, 9, 4, 5, 10, 7}));
    Close();

    CDFTResultGraph energy(1, CDFTResultGraph::IncrementalArea);
    Open(energy);
    EXPECT_EQ(Choices(), (std::vector<LONG>{0, 1, 2, 9}));
    Close();
}

TEST_F(DFTResultGraphEditorTest, CommitStoresStyleAndSecondQuantity)
{
    CDFTResultGraph graph(0, CDFTResultGraph::CumulativeVolume);
    graph.m_nPlotType = 7;   // out of range: shown as the first style
    Open(graph);
    EXPECT_EQ(graph.m_nPlotType, CDFTResultGraph::LineWithMarkers);
    ASSERT_NE(m_pPage->GetXAxisEditor(), nullptr);
    ASSERT_NE(m_pPage->GetYAxisEditor(), nullptr);
    CZVComboBoxTypedField<WORD>* pSecond = m_pPage->GetSecondField();
    ASSERT_EQ(pSecond->GetItemData(pSecond->GetSelection()), 1);
    pSecond->SetSelection(2, true);   // imported distributions
    pSecond->Commit();
    EXPECT_EQ(graph.m_nSecond, CDFTResultGraph::Imported);
    static_cast<CButton*>(m_pPage->GetDlgItem(CDFTResultGraphEditor::IDC_BARS))->SetCheck(BST_CHECKED);
    static_cast<CButton*>(m_pPage->GetDlgItem(CDFTResultGraphEditor::IDC_LINE))->SetCheck(BST_UNCHECKED);
    m_pPage->GetPlotTypeField()->Commit();
    EXPECT_EQ(graph.m_nPlotType, CDFTResultGraph::Bars);
    Close();
}

// ShowEditor opens the page in a child frame of the parent editor's frame,
// one per graph: a second call brings the open one forward.
TEST_F(DFTResultGraphEditorTest, ShowEditorOpensAChildFrameOfTheParentsFrame)
{
    CDFTResultGraph volume(0, CDFTResultGraph::VolumePerLogWidth);
    CDFTResultGraph area(0, CDFTResultGraph::CumulativeArea);
    CDFTResultGraph parentGraph(0, CDFTResultGraph::CumulativeVolume);
    Open(parentGraph);   // any editor in a frame will do as the parent
    EXPECT_FALSE(volume.ShowEditor(m_pPage));   // no opener yet
    InstallDFTEditors();
    EXPECT_FALSE(volume.ShowEditor(nullptr));
    ASSERT_EQ(m_pFrame->GetChildFrameCount(), 0);

    ASSERT_TRUE(volume.ShowEditor(m_pPage));
    platform::PumpMessages();
    ASSERT_EQ(m_pFrame->GetChildFrameCount(), 1);
    CContainer* pChild = m_pFrame->GetChildFrame(0);
    auto* pPage = dynamic_cast<CDFTResultGraphEditor*>(pChild->GetCurrentEditor());
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(&pPage->GetGraph(), &volume);
    EXPECT_EQ(CStr(pChild->GetWindowText()), FormatToStr(MakeFormatFromId(9343) % volume.GetName()));
    EXPECT_TRUE(pChild->IsWindowVisible());

    // Open already: brought forward, not opened twice; Edit does the same.
    ASSERT_TRUE(volume.ShowEditor(m_pPage));
    ASSERT_TRUE(static_cast<CBaseReport&>(volume).Edit(m_pPage));
    platform::PumpMessages();
    EXPECT_EQ(m_pFrame->GetChildFrameCount(), 1);
    EXPECT_EQ(m_pFrame->GetChildFrame(0), pChild);

    // Another graph: a frame of its own.
    ASSERT_TRUE(area.ShowEditor(m_pPage));
    platform::PumpMessages();
    ASSERT_EQ(m_pFrame->GetChildFrameCount(), 2);
    EXPECT_EQ(&dynamic_cast<CDFTResultGraphEditor&>(*m_pFrame->GetChildFrame(1)->GetCurrentEditor()).GetGraph(),
              &area);
    // The pages go with their parent's frame, the graphs stay.
    Close();
}

// Cancel in the page's window (its question answered No) puts back the
// options it changed and leaves the graph's switch as it is now.
TEST_F(DFTResultGraphEditorTest, CancelPutsBackTheOptionsAndKeepsTheSwitch)
{
    const auto pLog = RecordLog();   // every question answered No
    CDFTResultGraph graph(0, CDFTResultGraph::CumulativeVolume);
    Open(graph);
    EXPECT_TRUE(Enabled(m_pFrame->GetButtonBar(), CContainer::IDC_CLOSE));
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pPage, CDFTResultGraphEditor::IDC_SECOND, 0));
    ASSERT_TRUE(platform::test::ClickControl(m_pPage, CDFTResultGraphEditor::IDC_BARS));
    platform::PumpMessages();
    ASSERT_EQ(graph.m_nSecond, CDFTResultGraph::None);
    ASSERT_EQ(graph.m_nPlotType, CDFTResultGraph::Bars);
    graph.SetEnabled(0);   // switched off in the report's list meanwhile
    const HWND hFrame = m_pFrame->GetSafeHwnd();
    ASSERT_TRUE(platform::test::ClickControl(m_pFrame->GetButtonBar(), CContainer::IDC_CLOSE));
    platform::PumpMessages();
    EXPECT_FALSE(::IsWindow(hFrame));
    m_pFrame = nullptr;
    m_pPage = nullptr;
    EXPECT_EQ(graph.m_nSecond, CDFTResultGraph::Overlay);
    EXPECT_EQ(graph.m_nPlotType, CDFTResultGraph::LineWithMarkers);
    EXPECT_EQ(graph.GetEnabled(), 0);
    EXPECT_FALSE(graph.HasSnapshots());
}

TEST_F(DFTResultGraphEditorTest, Picture)
{
    CDFTResultGraph graph(0, CDFTResultGraph::VolumePerLogWidth);
    graph.m_nPlotType = CDFTResultGraph::Bars;
    graph.m_nSecond = CDFTResultGraph::CumulativeVolume;
    graph.m_xAxis.SetAutomatic(false);
    graph.m_xAxis.GetMinimum().SetStoredValue(3.5);
    graph.m_xAxis.GetMaximum().SetStoredValue(500.0);
    Open(graph);
    // The page shows the graph's choices: bars, the cumulative volume as
    // the second quantity, and the fixed range of the pore widths.
    EXPECT_EQ(m_pPage->IsDlgButtonChecked(CDFTResultGraphEditor::IDC_BARS), BST_CHECKED);
    CZVComboBoxTypedField<WORD>* pSecond = m_pPage->GetSecondField();
    ASSERT_GE(pSecond->GetSelection(), 0);
    EXPECT_EQ(pSecond->GetItemData(pSecond->GetSelection()), CDFTResultGraph::CumulativeVolume);
    const halden::test::CShotImage shot(SaveShot(m_pFrame, "DFTResultGraph11164.png"));
    EXPECT_EQ(shot.Size(), CSize(540, 400));
    EXPECT_TRUE(shot.RegionNotBlank(halden::test::RectInShot(m_pFrame, pSecond)));
    CWnd* pBars = m_pPage->GetDlgItem(CDFTResultGraphEditor::IDC_BARS);
    EXPECT_TRUE(shot.RegionNotBlank(halden::test::RectInShot(m_pFrame, pBars)));
    Close();
}

} // namespace
