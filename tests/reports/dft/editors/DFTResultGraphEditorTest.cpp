// The options page of a DFT distribution graph (form 11164) driven headless:
// the second-quantity list of each kind of graph, the plot style and second
// quantity stored on commit, the axis ranges, a stored style out of range
// shown as the first, the opener behind ShowEditor, and a picture.
#include <gtest/gtest.h>

#include "support/WindowTest.h"
#include "support/ShotImage.h"
#include "core/Format.h"
#include "reports/dft/DFTSubReports.h"
#include "reports/dft/editors/DFTResultGraphEditor.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVRadioField.h"

using namespace wintest;

namespace {

class DFTResultGraphEditorTest : public EditorWindowTest {
protected:
    void TearDown() override
    {
        Close();
        CDFTResultGraph::SetEditorOpener(nullptr);
        EditorWindowTest::TearDown();
    }
    // The page goes before the graph it edits.
    void Close()
    {
        if (m_pPage != nullptr) {
            m_pPage->DestroyWindow();
            platform::PumpMessages();
            m_pPage = nullptr;
        }
    }
    void Open(CDFTResultGraph& graph)
    {
        m_pPage = new CDFTResultGraphEditor(m_pTop, graph);
        m_pPage->MoveWindow(0, 0, 540, 360, TRUE);
        m_pPage->ShowWindow(SW_SHOW);
        platform::PumpMessages();
    }
    std::vector<LONG> Choices()
    {
        std::vector<LONG> values;
        CZVComboBoxTypedField<WORD>* pField = m_pPage->GetSecondField();
        for (int i = 0; i < pField->GetItemCount(); ++i)
            values.push_back(pField->GetItemData(i));
        return values;
    }

    CDFTResultGraphEditor* m_pPage = nullptr;
};

TEST_F(DFTResultGraphEditorTest, ListsTheSecondQuantitiesOfItsKind)
{
    CDFTResultGraph area(0, CDFTResultGraph::CumulativeArea);
    Open(area);
    EXPECT_EQ(Choices(), (std::vector<LONG>{0, 1, 3, 9, 4, 5, 6, 10, 7}));
    EXPECT_EQ(m_pPage->GetCaption(), FormatToStr(MakeFormatFromId(9343) % area.GetName()));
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

TEST_F(DFTResultGraphEditorTest, ShowEditorUsesTheInstalledOpener)
{
    CDFTResultGraph graph(0, CDFTResultGraph::VolumePerLogWidth);
    EXPECT_FALSE(graph.ShowEditor(m_pTop));
    InstallDFTEditors();
    EXPECT_FALSE(graph.ShowEditor(nullptr));
    EXPECT_TRUE(graph.ShowEditor(m_pTop));
    platform::PumpMessages();
    // The opened page is a child of the window: closing the window ends it
    // while the graph still lives.
    EditorWindowTest::TearDown();
    m_pTop = new CWnd();
    m_pTop->CreateEx(0, nullptr, u"again", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0);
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
    const halden::test::CShotImage shot(SaveShot(m_pPage, "DFTResultGraph11164.png"));
    EXPECT_EQ(shot.Size(), CSize(540, 360));
    EXPECT_TRUE(shot.RegionNotBlank(halden::test::RectInShot(m_pPage, pSecond)));
    CWnd* pBars = m_pPage->GetDlgItem(CDFTResultGraphEditor::IDC_BARS);
    EXPECT_TRUE(shot.RegionNotBlank(halden::test::RectInShot(m_pPage, pBars)));
    Close();
}

} // namespace
