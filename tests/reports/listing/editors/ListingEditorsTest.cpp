// The option editors of the validation report and of the manufacturing
// isotherm in a child frame of their own: the fields bind to the settings,
// a click writes its flag at once and marks the editor modified, the
// calibration volume follows its graph's check and keeps to its range, and
// pictures of both forms.
#include <gtest/gtest.h>
#include "core/EditorRegistry.h"
#include "reports/listing/ListingEditorHooks.h"

#include <clocale>
#include <memory>

#include "reports/listing/editors/ListingReportEditors.h"
#include "support/ReportEditorTest.h"
#include "support/WindowTest.h"
#include "platform/ui/Frame.h"
#include "reports/framework/ReportKinds.h"
#include "reports/listing/ListingReportTypes.h"
#include "reports/listing/ManuIsothermReport.h"
#include "reports/listing/editors/ListingEditors.h"
#include "ui/Container.h"
#include "ui/ZVNumericEditField.h"

using namespace wintest;

namespace {

// Each test builds an option editor over a report type that the fixture owns, in a frame from
// NewFrame, shows it as view 0 and pumps messages before touching its controls. From then on it
// acts on the controls and reads the result from the report type itself, so a passing check means
// that the binding wrote through. The types are members, which lets them live on until after
// TearDown has run.
class ListingEditorTest : public CReportEditorTest {
protected:
    ListingEditorTest()
        : CReportEditorTest({.main = {900, 700}, .frame = {630, 410}, .install = InstallListingReportEditors})
    {
    }
    void TearDown() override
    {
        // The base goes first because the frames end there; the rows of the two report kinds are
        // taken out only when no editor is left, so that nothing installed here stays for the next
        // test.
        CReportEditorTest::TearDown();
        RemoveEditorRow(ReportKindEditors(RC_VALIDATION));
        RemoveEditorRow(ReportKindEditors(RC_MANU_ISOTHERM));
    }

    // The types outlive the frames, which go in TearDown.
    std::unique_ptr<CValidationReport> m_pValidation =
        std::make_unique<CValidationReport>(nullptr, CFileSpec(), 3, *FindReportKind(RC_VALIDATION));
    std::unique_ptr<CManuIsotherm> m_pManu =
        std::make_unique<CManuIsotherm>(nullptr, CFileSpec(), 3, *FindReportKind(RC_MANU_ISOTHERM));
};

TEST_F(ListingEditorTest, ValidationChecksBindToTheirCodes)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new CValidationEditor(*m_pValidation, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    // The form's boxes only: 100, 101, 111, 112, 115 and 116 have none.
    for (UINT nID : {102u, 103u, 104u, 105u, 106u, 107u, 108u, 109u, 110u, 113u, 114u, 117u, 118u, 119u, 120u, 121u})
        EXPECT_NE(pEditor->GetField(nID), nullptr) << nID;
    // 122 lies just past the last box, 121, and shows that the form ends there.
    for (UINT nID : {100u, 101u, 111u, 112u, 115u, 116u, 122u})
        EXPECT_EQ(pEditor->GetField(nID), nullptr) << nID;
    // A new report type starts with 103 on and 104 off, so the two clicks below cover both
    // directions: 104 goes from 0 to 1 and 103 from 1 to 0.
    EXPECT_NE(pEditor->IsDlgButtonChecked(static_cast<int>(103)), 0u);
    EXPECT_EQ(pEditor->IsDlgButtonChecked(static_cast<int>(104)), 0u);
    SaveShot(pFrame, "ValidationEditor.png");

    // Has to come before the first click: loading the boxes from the settings must not count as a
    // change.
    EXPECT_FALSE(pEditor->IsModified());
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 104));
    platform::PumpMessages();
    EXPECT_EQ(m_pValidation->GetValidationSwitch(104), 1);
    EXPECT_TRUE(pEditor->IsModified());
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 103));
    platform::PumpMessages();
    EXPECT_EQ(m_pValidation->GetValidationSwitch(103), 0);
    // 102 was not clicked and still reads 1, so clearing 103 left its neighbour alone.
    EXPECT_EQ(m_pValidation->GetValidationSwitch(102), 1);
}

TEST_F(ListingEditorTest, ManuVolumeFollowsItsGraphAndKeepsItsRange)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new CManuIsothermEditor(*m_pManu, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    // Graph 1 starts off, which disables the volume. Graph 0's box is enabled at the same time, so
    // it is the one field that is disabled and not the whole form.
    EXPECT_FALSE(Enabled(pEditor, IDC_MANU_VOLUME));
    EXPECT_TRUE(Enabled(pEditor, IDC_MANU_GRAPH_0));
    EXPECT_NE(pEditor->IsDlgButtonChecked(static_cast<int>(IDC_MANU_GRAPH_2)), 0u);
    EXPECT_NE(pEditor->IsDlgButtonChecked(static_cast<int>(IDC_MANU_OVERLAYS)), 0u);

    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_MANU_GRAPH_1));
    platform::PumpMessages();
    EXPECT_EQ(m_pManu->m_aGraphs[1], 1);
    EXPECT_TRUE(Enabled(pEditor, IDC_MANU_VOLUME));
    EXPECT_TRUE(pEditor->IsModified());
    SaveShot(pFrame, "ManuIsothermEditor.png");

    auto* pVolume = dynamic_cast<CZVNumericEditField<double>*>(pEditor->GetField(IDC_MANU_VOLUME));
    ASSERT_NE(pVolume, nullptr);
    // The three texts enclose the range: 5 is too low, 2000.5 too high and 250.5 is accepted. Each
    // text has to replace the one before it, or the last would not be read as 250.5.
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_MANU_VOLUME), u"5"));
    EXPECT_NE(pVolume->Validate(), FIELD_VALID);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_MANU_VOLUME), u"2000.5"));
    EXPECT_NE(pVolume->Validate(), FIELD_VALID);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_MANU_VOLUME), u"250.5"));
    EXPECT_EQ(pVolume->Validate(), FIELD_VALID);
    // Validate only judges the text; the commit is what brings the value to m_dVolume. The exact
    // comparison holds because 250.5 has an exact binary form.
    pVolume->CommitFromText();
    EXPECT_EQ(m_pManu->m_dVolume, 250.5);

    // A second click clears graph 1 again and with it the volume's enabling. The overlays box
    // started checked, so one click takes m_wOverlays to 0.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_MANU_GRAPH_1));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_MANU_OVERLAYS));
    platform::PumpMessages();
    EXPECT_FALSE(Enabled(pEditor, IDC_MANU_VOLUME));
    EXPECT_EQ(m_pManu->m_wOverlays, 0);
}

TEST_F(ListingEditorTest, EditOpensTheEditorsInAFrame)
{
    // Without a frame to build in, Edit reports false; with one it reports true below.
    EXPECT_FALSE(m_pValidation->Edit(nullptr));
    EXPECT_FALSE(m_pManu->Edit(nullptr));
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(m_pValidation->Edit(pFrame));
    CContainer* pOther = NewFrame();
    ASSERT_NE(pOther, nullptr);
    EXPECT_TRUE(m_pManu->Edit(pOther));
    platform::PumpMessages();
}

} // namespace
