// The adsorbate-constants editor in a child frame of its own: names chosen
// per row (a name another row holds is refused with message 6055, the blank
// item clears the row), the Kelvin constants in the user's length unit, the
// second constant only on a form that has its fields, and its picture.
#include <gtest/gtest.h>

#include <clocale>

#include "support/ReportEditorTest.h"
#include "support/WindowTest.h"
#include "core/UnitTables.h"
#include "gas/editors/AdsorptivePickers.h"
#include "platform/ui/Frame.h"
#include "reports/params/AdsParameters.h"
#include "reports/params/editors/AdsParamEditor.h"
#include "reports/params/editors/EquationEditors.h"
#include "reports/params/editors/ParamEditorTestUtil.h"
#include "ui/Container.h"
#include "ui/UnitText.h"

using namespace wintest;

namespace {

class AdsParamEditorTest : public CReportEditorTest {
protected:
    AdsParamEditorTest() : CReportEditorTest({.main = {900, 700}, .frame = {410, 450}}) {}
    void SetUp() override
    {
        CReportEditorTest::SetUp();
        m_Set.Set(CStr(u"N2"), 9.53, 0.0);
        m_Set.Set(CStr(u"Ar"), 10.44, 0.0);
    }
    // Puts the text into the row's list (before its blank item) and
    // chooses it as the user would.
    static void Choose(AdsParamEditor* pEditor, int nRow, const CStr& text)
    {
        GasComboBox* pNames = pEditor->GetNameLists().at(static_cast<std::size_t>(nRow));
        int nAt = -1;
        for (int k = 0; k < pNames->GetItemCount(); ++k)
            if (pNames->GetItemText(k) == text)
                nAt = k;
        if (nAt < 0)
            nAt = pNames->InsertItem(pEditor->BlankIndex(nRow), text, 0, false);
        ASSERT_GE(nAt, 0);
        ASSERT_TRUE(platform::test::ChooseListEntry(pEditor, static_cast<int>(IDC_ADS_NAME_0) + nRow, nAt));
        platform::PumpMessages();
    }
    static CStr Shown(AdsParamEditor* pEditor, int nRow)
    {
        GasComboBox* pNames = pEditor->GetNameLists().at(static_cast<std::size_t>(nRow));
        const int nSel = pNames->GetSelection();
        return nSel >= 0 ? pNames->GetItemText(nSel) : CStr();
    }

    AdsParameters m_Set; // outlives the frames, which go in TearDown
};

TEST_F(AdsParamEditorTest, RowsShowTheSetAndRefuseANameAnotherRowHolds)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    pedtest::SParent parent;
    auto* pEditor = new BJHAdsEditor(IDD_BJH_ADS_PARAMS, pFrame, &m_Set, &parent, false);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    ASSERT_EQ(pEditor->GetNameLists().size(), 8u);
    ASSERT_EQ(pEditor->GetValueFields(0).size(), 8u);
    // The BJH form has no second constant.
    EXPECT_TRUE(pEditor->GetValueFields(1).empty());
    EXPECT_EQ(Shown(pEditor, 0), CStr(u"N2"));
    EXPECT_EQ(Shown(pEditor, 1), CStr(u"Ar"));
    EXPECT_EQ(Shown(pEditor, 3), CStr(AdsParamEditor::kBlankItem));

    // Row 3 gets a name of its own...
    Choose(pEditor, 3, CStr(u"CO2"));
    EXPECT_EQ(m_Set.GetEntry(3).GetName(), CStr(u"CO2"));
    EXPECT_EQ(m_Set.IndexOf(CStr(u"co2")), 3);
    const int nAfterName = parent.nChanges;
    // ...and refuses row 1's, keeping its name and values.
    m_Set.GetEntry(3).ValueRef(0) = 4.5;
    Choose(pEditor, 3, CStr(u"Ar"));
    EXPECT_EQ(m_Set.GetEntry(3).GetName(), CStr(u"CO2"));
    EXPECT_DOUBLE_EQ(m_Set.GetEntry(3).Value(0), 4.5);
    EXPECT_EQ(m_Set.GetEntry(1).GetName(), CStr(u"Ar"));
    EXPECT_EQ(Shown(pEditor, 3), CStr(u"CO2"));
    EXPECT_EQ(pFrame->GetStatusText(), CStr(IDS_ADS_NAME_TAKEN));
    EXPECT_EQ(parent.nChanges, nAfterName);
    SaveShot(pFrame, "BJHAdsEditor.png");

    // The blank item clears the row, which can be named again afterwards.
    Choose(pEditor, 3, CStr(AdsParamEditor::kBlankItem));
    EXPECT_TRUE(m_Set.GetEntry(3).IsEmpty());
    EXPECT_EQ(pFrame->GetStatusText(), CStr());
    EXPECT_EQ(m_Set.IndexOf(CStr(u"CO2")), AdsParameters::kNotFound);
    Choose(pEditor, 3, CStr(u"Kr"));
    EXPECT_EQ(m_Set.GetEntry(3).GetName(), CStr(u"Kr"));

    // A row may take its own name in another case.
    Choose(pEditor, 0, CStr(u"n2"));
    EXPECT_EQ(m_Set.GetEntry(0).GetName(), CStr(u"n2"));
    EXPECT_DOUBLE_EQ(m_Set.GetEntry(0).Value(0), 9.53);
}

TEST_F(AdsParamEditorTest, KelvinConstantFollowsTheLengthUnitWithinItsLimits)
{
    CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), 1); // Å
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    pedtest::SParent parent;
    auto* pEditor = new BJHAdsEditor(IDD_DH_ADS_PARAMS, pFrame, &m_Set, &parent, false);
    platform::PumpMessages();
    ASSERT_NE(pEditor->GetUnitText(), nullptr);
    EXPECT_EQ(pEditor->GetUnitText()->GetWindowText(), CStr(IDS_KELVIN_CONSTANT_A));
    CZVNumericEditField<double>* pA = pEditor->GetValueFields(0).at(0);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_ADS_VALUE0_0), u"100"));
    EXPECT_EQ(pA->Validate(), FIELD_VALID);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_ADS_VALUE0_0), u"100.5"));
    EXPECT_NE(pA->Validate(), FIELD_VALID);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_ADS_VALUE0_0), u"9.6"));
    const int nBefore = parent.nChanges;
    pA->CommitFromText();
    EXPECT_EQ(parent.nChanges, nBefore + 1);
    EXPECT_DOUBLE_EQ(m_Set.GetEntry(0).Value(0), 9.6);

    CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), 0); // nm
    platform::PumpMessages();
    EXPECT_EQ(pEditor->GetUnitText()->GetWindowText(), CStr(IDS_KELVIN_CONSTANT_NM));
}

TEST_F(AdsParamEditorTest, SecondConstantOnlyWhereTheFormHasItAndReadOnlyDisablesAll)
{
    m_Set.GetEntry(1).ValueRef(1) = 2.5;
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new BJHAdsEditor(11797, pFrame, &m_Set, nullptr, true);
    platform::PumpMessages();
    ASSERT_EQ(pEditor->GetValueFields(1).size(), 8u);
    for (GasComboBox* pNames : pEditor->GetNameLists())
        EXPECT_FALSE(pNames->IsEnabled());
    for (int v = 0; v < 2; ++v)
        for (CZVNumericEditField<double>* pField : pEditor->GetValueFields(v))
            EXPECT_FALSE(pField->IsEnabled());
    EXPECT_DOUBLE_EQ(m_Set.GetEntry(1).Value(1), 2.5);
}

} // namespace
