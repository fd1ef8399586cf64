// The summary report's option page in a child frame of its own and the
// dialog of one pass/fail check: the bindings, select all and clear all
// with the page's revert, the pressure fields that follow their items, the
// option keys, the check dialog's kinds and its cancel, the page's Cancel
// dropping a check confirmed in the dialog; pictures of both.
#include <gtest/gtest.h>
#include "core/EditorRegistry.h"
#include "core/Logger.h"
#include "reports/listing/ListingEditorHooks.h"

#include <algorithm>
#include <clocale>
#include <memory>
#include <sstream>
#include <string>

#include "reports/listing/editors/ListingReportEditors.h"
#include "support/ReportEditorTest.h"
#include "support/WindowTest.h"
#include "core/OptionKeys.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ResourceData.h"
#include "platform/ui/TestHooks.h"
#include "reports/framework/ReportKinds.h"
#include "reports/listing/SummaryReportType.h"
#include "reports/listing/editors/SummaryEditors.h"
#include "reports/mesopore/PoreValues.h"
#include "reports/model/SurfaceArea.h"
#include "ui/Container.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVView.h"

using namespace wintest;

namespace {

// Fixture that owns one summary report and opens its option page on demand. The page edits the
// report in place, so tests read results straight from m_pType. A test sets words of the report or
// option keys before it calls NewEditor when the page is meant to open with them.
class SummaryEditorTest : public CReportEditorTest {
protected:
    SummaryEditorTest()
        : CReportEditorTest({.main = {1100, 800}, .frame = {990, 710}, .install = InstallListingReportEditors})
    {
    }
    void SetUp() override
    {
        // Option keys are set through free functions and outlast a single test, so they are
        // switched off before the base class sets up as well as after each test.
        ClearOptionKey(1);
        ClearOptionKey(8);
        ClearOptionKey(16);
        CReportEditorTest::SetUp();
    }
    void TearDown() override
    {
        // The base class tears down first, while the editor row and any template override are
        // still in place; these live outside the fixture and are then removed for the next test.
        CReportEditorTest::TearDown();
        RemoveEditorRow(ReportKindEditors(RC_SUMMARY));
        platform::test::ClearDialogTemplateOverrides();
        ClearOptionKey(1);
        ClearOptionKey(8);
        ClearOptionKey(16);
    }
    // Opens the page in a new frame and returns it, or null when no frame could be made, in which
    // case m_pFrame keeps its earlier value. The messages are pumped so that pending window work
    // is done before a test reads the controls.
    CSummaryEditor* NewEditor()
    {
        CContainer* pFrame = NewFrame();
        if (pFrame == nullptr)
            return nullptr;
        auto* pEditor = new CSummaryEditor(*m_pType, pFrame);
        pFrame->SelectView(0, false);
        platform::PumpMessages();
        m_pFrame = pFrame;
        return pEditor;
    }
    // Copies the values behind the report's item pointers, so an earlier result stays as it was
    // when the report changes and can be compared with a later one.
    std::vector<WORD> Items() const
    {
        std::vector<WORD> words;
        for (WORD* p : m_pType->GetItemWords())
            words.push_back(*p);
        return words;
    }

    // Frame of the latest NewEditor call, not owned here. It must not be used once a test has
    // closed that frame.
    CContainer* m_pFrame = nullptr;
    // Built before SetUp runs, so the summary kind must already be found by then: the result of
    // FindReportKind is dereferenced unchecked. It is destroyed after TearDown, so it still exists
    // while the base class tears down.
    std::unique_ptr<CSummaryReport> m_pType =
        std::make_unique<CSummaryReport>(nullptr, CFileSpec(), 3, *FindReportKind(RC_SUMMARY));
};

TEST_F(SummaryEditorTest, ClearAllThenRevertRestoresEveryItem)
{
    // Two items start at 0 so that the saved state is mixed; a revert that merely switched every
    // item on would not match it.
    m_pType->m_wLangmuirArea = 0;
    m_pType->m_wMPVolume = 0;
    const std::vector<WORD> before = Items();
    CSummaryEditor* pEditor = NewEditor();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_NE(pEditor->IsDlgButtonChecked(11502), 0u);
    EXPECT_EQ(pEditor->IsDlgButtonChecked(11503), 0u);
    SaveShot(m_pFrame, "SummaryEditor.png");

    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_SUMMARY_CLEAR_ALL));
    platform::PumpMessages();
    // The words are read from the report itself: clear all writes through to it, with no separate
    // commit by the test.
    for (WORD w : Items())
        EXPECT_EQ(w, 0);
    EXPECT_EQ(pEditor->IsDlgButtonChecked(11502), 0u);
    EXPECT_TRUE(pEditor->IsModified());
    // Clear all is limited to the items; the output word and the pressure keep their values.
    EXPECT_EQ(m_pType->m_wOutput, 1);
    EXPECT_EQ(m_pType->m_dAdsTotalVolumePressure, 0.95);

    // The revert brings back the words the page opened with, including the two zeros, not a fully
    // selected list.
    pEditor->RefreshFromInterface();
    platform::PumpMessages();
    EXPECT_EQ(Items(), before);
    EXPECT_NE(pEditor->IsDlgButtonChecked(11502), 0u);

    // This also turns on the two items that began at 0. The words are read without pumping
    // messages, so the click itself must have written them.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_SUMMARY_SELECT_ALL));
    for (WORD w : Items())
        EXPECT_EQ(w, 1);
}

TEST_F(SummaryEditorTest, ClearingTheVolumeItemDisablesItsPressureAndKeepsIt)
{
    CSummaryEditor* pEditor = NewEditor();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(Enabled(pEditor, IDC_SUMMARY_ADS_PRESSURE));
    // The item starts selected, so one click clears it. Only the adsorption pressure follows; the
    // desorption field stays enabled, and the stored 0.95 survives while its field is disabled.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_SUMMARY_ADS_VOLUME));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->m_wAdsTotalVolume, 0);
    EXPECT_FALSE(Enabled(pEditor, IDC_SUMMARY_ADS_PRESSURE));
    EXPECT_TRUE(Enabled(pEditor, IDC_SUMMARY_DES_PRESSURE));
    EXPECT_EQ(m_pType->m_dAdsTotalVolumePressure, 0.95);

    auto* pField = dynamic_cast<CZVNumericEditField<double>*>(pEditor->GetField(IDC_SUMMARY_DES_PRESSURE));
    ASSERT_NE(pField, nullptr);
    // The range check works on the typed text: 0.9999 is refused and 0.5 accepted. CommitFromText
    // is then called directly to move the accepted 0.5 into the report, without relying on a
    // change of focus.
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_SUMMARY_DES_PRESSURE), u"0.9999"));
    EXPECT_NE(pField->Validate(), FIELD_VALID);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_SUMMARY_DES_PRESSURE), u"0.5"));
    EXPECT_EQ(pField->Validate(), FIELD_VALID);
    pField->CommitFromText();
    EXPECT_EQ(m_pType->m_dDesTotalVolumePressure, 0.5);
}

TEST_F(SummaryEditorTest, OptionKeysGovernTheMicroporeControlsAndTheDualModelBox)
{
    {
        // First page with the three keys off. The braces end only the scope of the pointer;
        // nothing in this block closes the frame.
        CSummaryEditor* pEditor = NewEditor();
        ASSERT_NE(pEditor, nullptr);
        EXPECT_FALSE(Enabled(pEditor, 11524));
        EXPECT_FALSE(Enabled(pEditor, 11519));
        EXPECT_FALSE(Enabled(pEditor, 11546));
        EXPECT_NE(pEditor->GetField(IDC_SUMMARY_DUAL_MODEL), nullptr);
    }
    // The keys are set before the second page is built, since the expectations below are about a
    // page that opens with them on.
    SetOptionKey(1);
    SetOptionKey(8);
    SetOptionKey(16);
    CSummaryEditor* pEditor = NewEditor();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(Enabled(pEditor, 11524));
    EXPECT_TRUE(Enabled(pEditor, 11519));
    EXPECT_TRUE(Enabled(pEditor, 11523));
    // With the keys on, the dual model box still exists as a window of the template but is hidden
    // and has no field bound to it.
    EXPECT_EQ(pEditor->GetField(IDC_SUMMARY_DUAL_MODEL), nullptr);
    CWnd* pDual = pEditor->GetDlgItem(static_cast<int>(IDC_SUMMARY_DUAL_MODEL));
    ASSERT_NE(pDual, nullptr);
    EXPECT_FALSE(pDual->IsWindowVisible());
    // Set in the report directly, as the box has no field. Clear all must therefore reach the word
    // without going through a bound control.
    m_pType->m_wDFTDualModel = 1;
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_SUMMARY_CLEAR_ALL));
    EXPECT_EQ(m_pType->m_wDFTDualModel, 0);
}

TEST_F(SummaryEditorTest, CheckRowsAndTheirDialog)
{
    CSummaryEditor* pEditor = NewEditor();
    ASSERT_NE(pEditor, nullptr);
    // Row controls are numbered from a base id plus the index of the check, so + 1 here belongs to
    // m_PassFail[1]. Its edit button is enabled only after the row's box is ticked.
    EXPECT_FALSE(Enabled(pEditor, IDC_SUMMARY_EDIT_CHECK + 1));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_SUMMARY_CHECK_ENABLED + 1));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->m_PassFail[1].m_wEnabled, 1);
    EXPECT_TRUE(Enabled(pEditor, IDC_SUMMARY_EDIT_CHECK + 1));

    // Kind 1 to 7: both limits become pore volumes holding 1 and the
    // adsorption pressure field is enabled; OK keeps the edit.
    m_pType->m_PassFail[1].m_wKind = 1;
    // The reset comes after the kind, because the limits take their quantity from it, and before
    // the 150.0, which it could otherwise replace. 150.0 differs from the 1.0 expected later, so
    // that value proves the limits were reset.
    m_pType->m_PassFail[1].ResetLimitsForKind();
    m_pType->m_PassFail[1].m_LowerLimit.SetStoredValue(150.0);
    // The callback must be registered before EditCheck, which shows the modal dialog and returns
    // only when it is closed. The clicks inside the callback are what close it. The cast relies on
    // the next modal dialog being the check's editor.
    platform::test::OnNextModalDialog([&](CDialog& shown) {
        auto& dialog = static_cast<CSummaryPassFailEditor&>(shown);
        EXPECT_FALSE(Enabled(&dialog, IDC_SUMMARY_ADS_PRESSURE));
        // The lower limit holds 150.0 and its field is still disabled: a stored value alone does
        // not enable it.
        EXPECT_FALSE(Enabled(&dialog, IDC_PASS_FAIL_LOWER));
        SaveShot(&dialog, "SummaryPassFailEditor.png");
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDC_PASS_FAIL_KIND + 7));
        platform::PumpMessages();
        EXPECT_TRUE(Enabled(&dialog, IDC_SUMMARY_ADS_PRESSURE));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDOK));
    });
    pEditor->EditCheck(1);
    const CSummaryPassFail& record = m_pType->m_PassFail[1];
    EXPECT_EQ(record.m_wKind, 7);
    // Formatters are compared by address, which tells the quantity of a limit apart from its
    // number.
    EXPECT_EQ(record.m_LowerLimit.GetFormatter(), &DPoreVolume::Formatter());
    EXPECT_EQ(record.m_UpperLimit.GetFormatter(), &DPoreVolume::Formatter());
    EXPECT_EQ(record.m_LowerLimit.GetValue(), 1.0);
    EXPECT_EQ(record.m_UpperLimit.GetValue(), 1.0);
    // The caption of the row's box follows the new kind: two text pieces joined in this order with
    // nothing between them.
    CStr label;
    label.Append(CStr(7614u));
    label.Append(CStr(7558u));
    EXPECT_EQ(pEditor->GetDlgItemText(static_cast<int>(IDC_SUMMARY_CHECK_ENABLED + 1)), label.ToU16String());

    // Cancel restores the record exactly, whatever the dialog changed.
    std::ostringstream before;
    // A separate copy is written out, so the saved bytes describe the record before the second
    // dialog. Comparing streams covers everything Write puts out, not just a few chosen members.
    CSummaryPassFail saved = record;
    ASSERT_NE(saved.Write(before), 0);
    platform::test::OnNextModalDialog([&](CDialog& shown) {
        auto& dialog = static_cast<CSummaryPassFailEditor&>(shown);
        // Both the kind and a limit's switch are changed, so the cancel has more than one member
        // to restore.
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDC_PASS_FAIL_KIND + 2));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDC_PASS_FAIL_LOWER_ON));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
    pEditor->EditCheck(1);
    std::ostringstream after;
    CSummaryPassFail copy = m_pType->m_PassFail[1];
    ASSERT_NE(copy.Write(after), 0);
    EXPECT_EQ(after.str(), before.str());
    EXPECT_EQ(m_pType->m_PassFail[1].m_LowerLimit.GetFormatter(), &DPoreVolume::Formatter());
}

// A check confirmed in its dialog is a change of the page, which the page's
// Cancel answered No drops with the page's own changes.
TEST_F(SummaryEditorTest, CancelDropsACheckConfirmedInItsDialog)
{
    const auto pLog = RecordLog();   // every question answered No
    // The questions asked (other posts, as a missing library folder's
    // notice, are no answer of these windows).
    const auto questions = [&pLog] {
        // Relies on the order of the log kinds: those from LOG_KIND_YESNO upwards count as
        // questions.
        return std::count_if(pLog->posts.begin(), pLog->posts.end(),
                             [](const SLogUIRecord::SPost& post) { return post.kind >= LOG_KIND_YESNO; });
    };
    // Takes the record by value, so Write works on a copy and the report's own record is left
    // alone.
    const auto bytes = [](CSummaryPassFail record) {
        std::ostringstream stream;
        EXPECT_NE(record.Write(stream), 0);
        return stream.str();
    };
    // Taken before the page opens and before the row is ticked, so the final comparison requires
    // both the tick and the dialog's change to be undone.
    const std::string before = bytes(m_pType->m_PassFail[1]);
    CSummaryEditor* pEditor = NewEditor();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(Enabled(m_pFrame->GetButtonBar(), CContainer::IDC_CLOSE));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_SUMMARY_CHECK_ENABLED + 1));
    platform::PumpMessages();
    platform::test::OnNextModalDialog([&](CDialog& shown) {
        EXPECT_TRUE(platform::test::ClickControl(&shown, IDC_PASS_FAIL_KIND + 7));
        platform::PumpMessages();
        EXPECT_TRUE(platform::test::ClickControl(&shown, IDOK));
    });
    pEditor->EditCheck(1);
    // Shows that OK in the dialog did reach the report; without this, the equality after the
    // page's Cancel could hold because nothing had changed.
    ASSERT_NE(bytes(m_pType->m_PassFail[1]), before);
    // The handle is kept because the frame object may not be used after the close; only the handle
    // is queried then.
    const HWND hFrame = m_pFrame->GetSafeHwnd();
    ASSERT_TRUE(platform::test::ClickControl(m_pFrame->GetButtonBar(), CContainer::IDC_CLOSE));
    platform::PumpMessages();
    EXPECT_FALSE(::IsWindow(hFrame));
    // One question covers both changes, the ticked row and the confirmed dialog.
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(bytes(m_pType->m_PassFail[1]), before);
    EXPECT_FALSE(m_pType->HasSnapshots());
    // The recorder is taken off the logger while pLog is still in scope.
    GetLogger()->Detach();
}

TEST_F(SummaryEditorTest, ATemplateWithoutClearAllGetsNeitherSelectAllNorClearAll)
{
    const platform::DialogTemplateData* pOwn = platform::FindDialogTemplate(IDD_SUMMARY_OPTIONS);
    ASSERT_NE(pOwn, nullptr);
    // Builds a copy of the page's template that lacks one control. The copy shares everything else
    // with the original and points into this vector, so both locals must outlive the override.
    std::vector<platform::DialogControlData> controls;
    for (unsigned i = 0; i < pOwn->controlCount; ++i)
        if (pOwn->controls[i].id != static_cast<int>(IDC_SUMMARY_CLEAR_ALL))
            controls.push_back(pOwn->controls[i]);
    // Exactly one control must have been dropped; an id that was absent or used twice would fail
    // here.
    ASSERT_EQ(controls.size() + 1, pOwn->controlCount);
    platform::DialogTemplateData reduced = *pOwn;
    reduced.controls = controls.data();
    reduced.controlCount = static_cast<unsigned>(controls.size());
    platform::test::OverrideDialogTemplate(&reduced);

    // One item starts at 0, so a select all that still worked would show as a difference in the
    // words.
    m_pType->m_wBETArea = 0;
    const std::vector<WORD> before = Items();
    CSummaryEditor* pEditor = NewEditor();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_NE(pEditor->GetDlgItem(static_cast<int>(IDC_SUMMARY_SELECT_ALL)), nullptr);
    EXPECT_EQ(pEditor->GetDlgItem(static_cast<int>(IDC_SUMMARY_CLEAR_ALL)), nullptr);
    EXPECT_EQ(pEditor->GetField(IDC_SUMMARY_SELECT_ALL), nullptr);
    EXPECT_EQ(pEditor->GetField(IDC_SUMMARY_CLEAR_ALL), nullptr);
    // The button that is left selects nothing.
    platform::test::ClickControl(pEditor, IDC_SUMMARY_SELECT_ALL);
    platform::PumpMessages();
    EXPECT_EQ(Items(), before);
    EXPECT_FALSE(pEditor->IsModified());
    // The other items are bound as in the full form.
    EXPECT_NE(pEditor->GetField(11502), nullptr);
    // The page is closed and the override cleared here, not left to TearDown, because the template
    // and its controls are locals of this test.
    if (::IsWindow(m_pFrame->GetSafeHwnd()))
        m_pFrame->DestroyWindow();
    platform::PumpMessages();
    platform::test::ClearDialogTemplateOverrides();
}

TEST_F(SummaryEditorTest, TheLimitFieldsFormatByTheChosenKindsQuantity)
{
    CSummaryEditor* pEditor = NewEditor();
    ASSERT_NE(pEditor, nullptr);
    CSummaryPassFail& record = m_pType->m_PassFail[0];
    // The record is filled after the page is open; EditCheck below opens the dialog on these
    // values, not on those the page started with.
    record.m_wEnabled = 1;
    record.m_wKind = 1;
    record.ResetLimitsForKind();
    record.m_UpperLimit.SetStoredValue(123.456789);
    platform::test::OnNextModalDialog([&](CDialog& shown) {
        auto& dialog = static_cast<CSummaryPassFailEditor&>(shown);
        for (UINT nID : {UINT(IDC_PASS_FAIL_UPPER), UINT(IDC_PASS_FAIL_LOWER)}) {
            auto* pField = dynamic_cast<CZVNumericEditField<double>*>(dialog.GetField(nID));
            ASSERT_NE(pField, nullptr);
            ASSERT_NE(pField->GetFormatSource(), nullptr);
            EXPECT_EQ(pField->GetFormatter(), &DSurfaceArea::Formatter());
        }
        auto* pUpper = dynamic_cast<CZVNumericEditField<double>*>(dialog.GetField(IDC_PASS_FAIL_UPPER));
        CStr shownText;
        // The expected text comes from the quantity's own formatter and is trimmed like the
        // field's, so the test fixes no number of digits.
        DSurfaceArea::Formatter().FormatEdit(shownText, 123.456789);
        shownText.Trim();
        EXPECT_EQ(pUpper->GetText(), shownText);
        CStr units;
        DSurfaceArea::Formatter().GetUnitsText(units);
        EXPECT_EQ(dialog.GetDlgItemText(static_cast<int>(IDC_PASS_FAIL_UPPER_UNIT)), units.ToU16String());
        // A pore-volume kind: the fields show that quantity's default.
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDC_PASS_FAIL_KIND + 7));
        platform::PumpMessages();
        // After the switch from kind 1 to 7 both fields must change quantity and show 1.0 in place
        // of the earlier limits.
        for (UINT nID : {UINT(IDC_PASS_FAIL_UPPER), UINT(IDC_PASS_FAIL_LOWER)}) {
            auto* pField = dynamic_cast<CZVNumericEditField<double>*>(dialog.GetField(nID));
            EXPECT_EQ(pField->GetFormatter(), &DPoreVolume::Formatter());
            CStr text;
            DPoreVolume::Formatter().FormatEdit(text, 1.0);
            text.Trim();
            EXPECT_EQ(pField->GetText(), text);
        }
        units = CStr();
        DPoreVolume::Formatter().GetUnitsText(units);
        EXPECT_EQ(dialog.GetDlgItemText(static_cast<int>(IDC_PASS_FAIL_LOWER_UNIT)), units.ToU16String());
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
    pEditor->EditCheck(0);
    // Cancel brings back the full 123.456789, neither the 1.0 shown after the kind changed nor a
    // value read back from formatted text.
    EXPECT_EQ(m_pType->m_PassFail[0].m_UpperLimit.GetValue(), 123.456789);
}

TEST_F(SummaryEditorTest, EditOpensTheEditorInAFrame)
{
    // Without a frame Edit reports false; with one it opens the page there and reports true.
    EXPECT_FALSE(m_pType->Edit(nullptr));
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(m_pType->Edit(pFrame));
    platform::PumpMessages();
}

} // namespace
