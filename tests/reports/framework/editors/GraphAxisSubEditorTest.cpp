// The graph-axis sub-editor on a test form: the automatic box enabling the
// range, the units companions where the form has them, the minimum held
// below the maximum unless the display format has one decimal, the scale
// buttons only with the scale choice, the creator behind
// CGraphAxisOptions::CreateSubEditor, and a picture.
#include <gtest/gtest.h>

#include "reports/framework/editors/ReportFrameworkEditors.h"
#include "support/WindowTest.h"
#include "support/ShotImage.h"
#include "core/Formatter.h"
#include "core/UnitTables.h"
#include "reports/framework/editors/GraphAxisSubEditor.h"
#include "reports/model/GraphAxisOptions.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

using namespace wintest;

namespace {

constexpr UINT kForm = 39070;
constexpr UINT kWidthAxis = 100;   // with units texts and scale buttons
constexpr UINT kVolumeAxis = 110;  // neither

// Pore widths with two decimals: the two fields are tied.
TFormatter<double>& WidthFormatter()
{
    static TFormatter<double> s_formatter(0.1, 1000.0, 10.0, SNumberFormat(8, 2, 0), SNumberFormat(8, 2, 0),
                                          CUnitList(SmallLength_T::Instance()));
    return s_formatter;
}

// Volumes with one decimal: two plain fields.
TFormatter<double>& VolumeFormatter()
{
    static TFormatter<double> s_formatter(0.0, 500.0, 1.0, SNumberFormat(8, 1, 0), SNumberFormat(8, 1, 0));
    return s_formatter;
}

class GraphAxisSubEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        m_Width.SetDefaults();
        m_Volume.SetDefaults();
        InstallReportFrameworkEditors();
    }
    void TearDown() override
    {
        if (m_pView) {
            m_pView->DestroyWindow();
            platform::PumpMessages();
            m_pView = nullptr;
        }
        SetGraphAxisSubEditorCreator(nullptr);
        EditorWindowTest::TearDown();
    }
    void Open()
    {
        m_pView = new CFormHost(m_pTop, kForm);
        m_pView->MoveWindow(0, 0, 560, 300, TRUE);
        m_pWidthEditor = static_cast<CGraphAxisSubEditor*>(m_Width.CreateSubEditor(m_pView, kWidthAxis, true));
        m_pVolumeEditor = static_cast<CGraphAxisSubEditor*>(m_Volume.CreateSubEditor(m_pView, kVolumeAxis, false));
        ASSERT_NE(m_pWidthEditor, nullptr);
        ASSERT_NE(m_pVolumeEditor, nullptr);
        ASSERT_TRUE(m_pView->AttachFields());
        platform::PumpMessages();
    }
    bool Enabled(UINT nId) { return m_pView->GetDlgItem(static_cast<int>(nId))->IsWindowEnabled(); }
    bool Checked(UINT nId)
    {
        return static_cast<CButton*>(m_pView->GetDlgItem(static_cast<int>(nId)))->GetCheck() == BST_CHECKED;
    }
    void Type(UINT nId, const char16_t* pszText)
    {
        m_pView->GetDlgItem(static_cast<int>(nId))->SetFocus();
        ASSERT_TRUE(platform::test::TypeText(m_pView, static_cast<int>(nId), pszText));
        platform::PumpMessages();
        // The user leaves the field: its value is committed.
        m_pView->GetDlgItem(static_cast<int>(nId == kWidthAxis + 2 ? kWidthAxis + 3 : kWidthAxis + 2))->SetFocus();
        platform::PumpMessages();
    }

    CGraphAxisOptions m_Width{TFormattedNumeric<double>(&WidthFormatter(), 10.0)};
    CGraphAxisOptions m_Volume{TFormattedNumeric<double>(&VolumeFormatter(), 1.0)};
    CFormHost* m_pView = nullptr;
    CGraphAxisSubEditor* m_pWidthEditor = nullptr;
    CGraphAxisSubEditor* m_pVolumeEditor = nullptr;
};

TEST_F(GraphAxisSubEditorTest, AutomaticDisablesTheRangeAndClearingItEnablesBoth)
{
    Open();
    EXPECT_EQ(m_Width.GetSubEditor(), m_pWidthEditor);
    EXPECT_TRUE(Checked(kWidthAxis));
    EXPECT_FALSE(Enabled(kWidthAxis + 2));
    EXPECT_FALSE(Enabled(kWidthAxis + 3));
    ASSERT_TRUE(platform::test::ClickControl(m_pView, kWidthAxis));
    platform::PumpMessages();
    EXPECT_FALSE(m_Width.IsAutomatic());
    EXPECT_TRUE(Enabled(kWidthAxis + 2));
    EXPECT_TRUE(Enabled(kWidthAxis + 3));
    // The other axis keeps its own state.
    EXPECT_FALSE(Enabled(kVolumeAxis + 2));
    ASSERT_TRUE(platform::test::ClickControl(m_pView, kWidthAxis));
    platform::PumpMessages();
    EXPECT_TRUE(m_Width.IsAutomatic());
    EXPECT_FALSE(Enabled(kWidthAxis + 2));
    EXPECT_FALSE(Enabled(kWidthAxis + 3));
}

TEST_F(GraphAxisSubEditorTest, TheMinimumStaysBelowTheMaximumUnlessTheFormatHasOneDecimal)
{
    m_Width.SetAutomatic(false);
    m_Volume.SetAutomatic(false);
    Open();
    ASSERT_NE(m_pWidthEditor->GetMinMax(), nullptr);
    EXPECT_EQ(m_pVolumeEditor->GetMinMax(), nullptr);
    // Typed in the user's length unit.
    Type(kWidthAxis + 3, u"50");
    EXPECT_DOUBLE_EQ(m_Width.GetMaximum().GetDisplayValue(), 50.0);
    Type(kWidthAxis + 2, u"60");
    EXPECT_EQ(m_pWidthEditor->GetMinimumField()->GetErrorCode(), FIELD_MINMAX);
    Type(kWidthAxis + 2, u"20");
    EXPECT_EQ(m_pWidthEditor->GetMinimumField()->GetErrorCode(), FIELD_VALID);
    EXPECT_DOUBLE_EQ(m_Width.GetMinimum().GetDisplayValue(), 20.0);

    // One decimal: a minimum above the maximum is no error of the form.
    Type(kVolumeAxis + 3, u"5");
    Type(kVolumeAxis + 2, u"8");
    EXPECT_EQ(m_pVolumeEditor->GetMinimumField()->GetErrorCode(), FIELD_VALID);
    EXPECT_EQ(m_Volume.GetMinimum().GetValue(), 8.0);
    EXPECT_EQ(m_Volume.GetMaximum().GetValue(), 5.0);
}

TEST_F(GraphAxisSubEditorTest, UnitsCompanionsOnlyWhereTheFormHasThem)
{
    Open();
    ASSERT_NE(m_pWidthEditor->GetMinimumField()->GetCompanion(true), nullptr);
    EXPECT_EQ(m_pWidthEditor->GetMinimumField()->GetCompanion(true)->GetID(), kWidthAxis + 1);
    ASSERT_NE(m_pWidthEditor->GetMaximumField()->GetCompanion(true), nullptr);
    EXPECT_EQ(m_pWidthEditor->GetMaximumField()->GetCompanion(true)->GetID(), kWidthAxis + 4);
    // The units text of the quantity is shown beside each field.
    CStr units;
    m_Width.GetMinimum().GetUnitsText(units);
    EXPECT_FALSE(units.IsEmpty());
    EXPECT_EQ(Trimmed(m_pView->GetDlgItem(kWidthAxis + 1)->GetWindowText()), units.ToUtf8());
    EXPECT_EQ(Trimmed(m_pView->GetDlgItem(kWidthAxis + 4)->GetWindowText()), units.ToUtf8());
    EXPECT_EQ(m_pVolumeEditor->GetMinimumField()->GetCompanion(true), nullptr);
    EXPECT_EQ(m_pVolumeEditor->GetMaximumField()->GetCompanion(true), nullptr);
}

TEST_F(GraphAxisSubEditorTest, ScaleButtonsOnlyWithTheScaleChoice)
{
    m_Width.SetScale(static_cast<ELogLinearAxis>(7));  // outside the buttons: shown as the first
    m_Volume.SetScale(AXIS_SCALE_SECOND);
    Open();
    ASSERT_NE(m_pWidthEditor->GetScaleField(), nullptr);
    EXPECT_TRUE(Checked(kWidthAxis + 5));
    EXPECT_FALSE(Checked(kWidthAxis + 6));
    ASSERT_TRUE(platform::test::ClickControl(m_pView, kWidthAxis + 6));
    platform::PumpMessages();
    EXPECT_EQ(m_Width.GetScale(), AXIS_SCALE_SECOND);
    ASSERT_TRUE(platform::test::ClickControl(m_pView, kWidthAxis + 5));
    platform::PumpMessages();
    EXPECT_EQ(m_Width.GetScale(), AXIS_SCALE_FIRST);

    // Without the choice the form's buttons are nobody's: the scale stays.
    EXPECT_EQ(m_pVolumeEditor->GetScaleField(), nullptr);
    EXPECT_EQ(m_pVolumeEditor->FindField(kVolumeAxis + 5), nullptr);
    ASSERT_TRUE(platform::test::ClickControl(m_pView, kVolumeAxis + 5));
    platform::PumpMessages();
    EXPECT_EQ(m_Volume.GetScale(), AXIS_SCALE_SECOND);
    for (CZVField* pField : m_pVolumeEditor->GetFields())
        pField->Commit();
    EXPECT_EQ(m_Volume.GetScale(), AXIS_SCALE_SECOND);
}

TEST_F(GraphAxisSubEditorTest, Picture)
{
    m_Width.SetAutomatic(false);
    m_Width.SetScale(AXIS_SCALE_SECOND);
    Open();
    m_pView->ShowWindow(SW_SHOW);
    platform::PumpMessages();
    // The width axis shows its own range, open for typing, on the second
    // scale; the volume axis stays automatic.
    EXPECT_FALSE(Checked(kWidthAxis));
    EXPECT_TRUE(Enabled(kWidthAxis + 2));
    EXPECT_TRUE(Enabled(kWidthAxis + 3));
    EXPECT_FALSE(Checked(kWidthAxis + 5));
    EXPECT_TRUE(Checked(kWidthAxis + 6));
    EXPECT_TRUE(Checked(kVolumeAxis));
    EXPECT_FALSE(Trimmed(m_pView->GetDlgItem(kWidthAxis + 2)->GetWindowText()).empty());
    EXPECT_FALSE(Trimmed(m_pView->GetDlgItem(kWidthAxis + 3)->GetWindowText()).empty());
    const halden::test::CShotImage shot(SaveShot(m_pView, "GraphAxisSubEditor39070.png"));
    EXPECT_EQ(shot.Size(), CSize(560, 300));
    // Inside their frames the range fields show their numbers.
    for (UINT nId : {kWidthAxis + 2, kWidthAxis + 3}) {
        CRect field = halden::test::RectInShot(m_pView, m_pView->GetDlgItem(int(nId)));
        field.DeflateRect(3, 3);
        EXPECT_TRUE(shot.RegionNotBlank(field)) << nId;
    }
    for (UINT nId : {kWidthAxis + 6, kVolumeAxis})
        EXPECT_TRUE(shot.RegionNotBlank(halden::test::RectInShot(m_pView, m_pView->GetDlgItem(int(nId))))) << nId;
}

} // namespace
