// The table editors of the report parameters in a child frame of their own:
// the fixed pore-size grid (cell checks, insert, append, delete, clear) and
// its picture.
#include <gtest/gtest.h>

#include <vector>

#include "analysiscond/editors/EditorsTestUtil.h"
#include "core/UnitTables.h"
#include "platform/ui/Frame.h"
#include "reports/params/FixedPoreTable.h"
#include "reports/params/editors/FixedPoreTableEditor.h"
#include "ui/Container.h"
#include "ui/ZVGridField.h"

using namespace anltest;

namespace {

class TableEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700),
                                    nullptr, 0));
        m_App.m_pMainWnd = m_pMain;
        platform::PumpMessages();
    }
    void TearDown() override
    {
        if (::IsWindow(m_pMain->GetSafeHwnd()))
            m_pMain->DestroyWindow();
        platform::PumpMessages();
        m_App.m_pMainWnd = nullptr;
        CBaseUnits::Instance().ResetToDefaults();
    }
    CContainer* NewFrame()
    {
        auto* pFrame = new CContainer(nullptr);
        if (!pFrame->Create(CRect(10, 10, 420, 420)))
            return nullptr;
        platform::PumpMessages();
        return pFrame;
    }

    CWinApp m_App;
    CMDIFrameWnd* m_pMain = nullptr;
    // The edited objects outlive the frames, which go in TearDown.
    CFixedPoreTable m_Pores;
};

std::vector<double> Sizes(const CFixedPoreTable& table)
{
    std::vector<double> sizes;
    for (WORD i = 0; i < table.GetCount(); ++i)
        sizes.push_back(table.Size(i));
    return sizes;
}

using V = std::vector<double>;

TEST_F(TableEditorTest, PoreSizeGridKeepsTheTableFalling)
{
    CFixedPoreTable& table = m_Pores;
    // Sizes typed in Å.
    CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), 1);
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new BJHPoreTableEditor(IDD_FIXED_PORE_TABLE, pFrame, &table, 6720, false);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_EQ(pEditor->GetTitle(), CStr(u"Fixed Pore Sizes - Fixed Pore Sizes"));
    CFPTable* pGrid = pEditor->GetGrid();
    ASSERT_NE(pGrid, nullptr);
    EXPECT_EQ(pGrid->GetDataRowCount(), 2);

    bool bShowError = true;
    EXPECT_FALSE(pGrid->ValidateCell(0, 0, CStr(u"5"), bShowError));
    EXPECT_TRUE(pGrid->ValidateCell(0, 0, CStr(u"12"), bShowError));
    pGrid->StoreCell(0, 0, CStr(u"12"));
    EXPECT_EQ(Sizes(table), V({12, 5}));

    ASSERT_TRUE(pGrid->InsertRow(1));
    EXPECT_EQ(Sizes(table), V({12, 8.5, 5}));
    ASSERT_TRUE(pGrid->AppendRow());
    EXPECT_EQ(Sizes(table), V({12, 8.5, 5, 1.5}));
    EXPECT_EQ(pGrid->GetDataRowCount(), 4);
    EXPECT_EQ(pGrid->GetCellText(3, 0).ToUtf8().find("1.50") != std::string::npos, true)
        << pGrid->GetCellText(3, 0).ToUtf8();
    ASSERT_TRUE(pGrid->DeleteRow(1));
    EXPECT_EQ(Sizes(table), V({12, 5, 1.5}));
    EXPECT_EQ(pGrid->GetDataRowCount(), 3);
    SaveShot(pFrame, "BJHPoreTableEditor.png");
    pGrid->DeleteAllRows();
    EXPECT_EQ(Sizes(table), V({12, 5}));
    EXPECT_EQ(pGrid->GetDataRowCount(), 2);
    EXPECT_FALSE(pGrid->DeleteRow(0));
    EXPECT_EQ(pGrid->GetDataRowCount(), 2);
}

TEST_F(TableEditorTest, PoreSizeGridPadsAShortTable)
{
    CFixedPoreTable& table = m_Pores;
    table.RemoveAll();
    table.Append(CFixedPoreData(40));
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new BJHPoreTableEditor(IDD_FIXED_PORE_TABLE, pFrame, &table, 6720, true);
    platform::PumpMessages();
    EXPECT_EQ(Sizes(table), V({40, 20}));
    EXPECT_EQ(pEditor->GetGrid()->GetDataRowCount(), 2);
    EXPECT_TRUE(pEditor->GetGrid()->IsReadOnly());
}

} // namespace
