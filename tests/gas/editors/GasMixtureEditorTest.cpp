// The gas-mixture dialog driven headless: the 100 % notice, duplicate gases,
// the rows of a record with fewer gases than percentages, the list Apply
// builds, the question of a changed dialog's Cancel, and the markers of
// gases the library lacks or holds with other peaks.
#include "AdsEditorsTestUtil.h"
#include "gas/editors/GasMixtureEditor.h"
#include "numerics/DoubleArray.h"
#include "platform/ui/Dialog.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVNumericEditField.h"

using namespace adstest;

namespace {

// These tests open the real modal dialog on a fresh record and check it in two places. Each test
// hands Run a lambda that chooses gases, types percentages and presses a button while the dialog
// is open; expectations after Run then read what reached the record and its editor. A lambda
// therefore has to end by closing the dialog, through OK or Cancel, so that DoModal can return.
// The helper here builds a gas with one peak, for entries that must differ from the library's.
SMassSpecGas Gas(const char16_t* name, double ratio)
{
    SMassSpecGas gas;
    gas.m_strName = name;
    gas.SetPeak(0, ratio, 100);
    return gas;
}

class GasMixtureTest : public AdsEditorTest {
protected:
    // The order matters: the frame is opened on the record, and the editor is looked up from the
    // frame. A failed ASSERT here makes the test framework skip the test body, so no test runs
    // with a null editor.
    void SetUp() override
    {
        AdsEditorTest::SetUp();
        m_pRecord = NewRecord();
        m_pFrame = OpenFrame(m_pRecord);
        m_pEditor = EditorOf(m_pFrame);
        ASSERT_NE(m_pEditor, nullptr);
        // Library order: Ar, He, N2 (choices 1, 2, 3 without local gases).
        ASSERT_EQ(CMassSpecTable::GetTable().GetCount(), 3);
    }
    // Runs the dialog on the record; the action works on the open dialog.
    void Run(std::function<void(CGasMixtureEditor&)> action)
    {
        // The dialog gets the addresses of the record's own gas list and percentages, which is why
        // the tests can read the outcome from the record afterwards.
        CGasMixtureEditor dialog(m_pEditor, &m_pRecord->GetGasList(), &m_pRecord->GetMixturePercentages());
        // This has to be registered before DoModal, which blocks until the dialog closes.
        // Capturing the action by reference works because it is used before Run returns.
        platform::test::OnNextModalDialog([&action](CDialog& d) { action(static_cast<CGasMixtureEditor&>(d)); });
        dialog.DoModal();
        platform::PumpMessages();
    }
    static void Choose(CGasMixtureEditor& d, int nRow, int nChoice)
    {
        // The gas list of a row has control ID 12002 plus the row, so row 2 is 12004. Choice 0 is
        // the empty entry.
        EXPECT_TRUE(platform::test::ChooseListEntry(&d, 12002 + nRow, nChoice));
    }
    static void Percent(CGasMixtureEditor& d, int nRow, const char16_t* text)
    {
        auto* pField = d.GetPercentField(nRow);
        pField->SetText(CStr(text));
        // Setting the text is followed by an explicit commit, because no keyboard or focus change
        // happens here to trigger one.
        pField->CommitFromText();
    }
    // Reads the control's own visible style, which does not depend on whether its parent window is
    // on screen. An ID with no control gives false.
    static bool Shown(CDialog& d, UINT nID)
    {
        CWnd* pWnd = d.GetDlgItem(static_cast<int>(nID));
        return pWnd && (pWnd->GetStyle() & WS_VISIBLE) != 0;
    }

    CGasAdsAdsorptiveData* m_pRecord = nullptr;
    CContainer* m_pFrame = nullptr;
    CGasAdsAdsorptiveDataEditor* m_pEditor = nullptr;
};

TEST_F(GasMixtureTest, TheNoticeShowsWhileThePercentagesMissOneHundred)
{
    Run([](CGasMixtureEditor& d) {
        EXPECT_FALSE(Shown(d, 12017));   // no gas chosen
        Choose(d, 0, 1);
        Choose(d, 1, 3);
        Percent(d, 0, u"60");
        Percent(d, 1, u"40");
        EXPECT_FALSE(Shown(d, 12017));
        // 60 + 35 = 95, so the notice returns; 60 + 40 above gave exactly 100.
        Percent(d, 1, u"35");
        EXPECT_TRUE(Shown(d, 12017));
        SaveShot(&d, "GasMixtureDialog.png");
        // The notice only informs: OK still works, and 60 and 35 are stored as typed, not scaled
        // to 100.
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    ASSERT_EQ(m_pRecord->GetGasList().GetCount(), 2);
    EXPECT_EQ(m_pRecord->GetGasList().GetAt(0).m_strName, CStr(u"Ar"));
    EXPECT_EQ(m_pRecord->GetGasList().GetAt(1).m_strName, CStr(u"N2"));
    ASSERT_EQ(m_pRecord->GetMixturePercentages().GetCount(), 2U);
    EXPECT_EQ(m_pRecord->GetMixturePercentages()[0], 60.0);
    EXPECT_EQ(m_pRecord->GetMixturePercentages()[1], 35.0);
    EXPECT_TRUE(m_pEditor->IsModified());
}

TEST_F(GasMixtureTest, DuplicateGasesHoldOKBack)
{
    Run([](CGasMixtureEditor& d) {
        Choose(d, 0, 2);
        Choose(d, 1, 2);
        EXPECT_TRUE(d.HasDuplicate());
        EXPECT_EQ(d.GetStatusText(), CStr(24022));
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        Choose(d, 2, 1);   // a third row changes nothing
        EXPECT_TRUE(d.HasDuplicate());
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        // The click's result is ignored; the window still existing is the proof that OK was
        // refused.
        platform::test::ClickControl(&d, IDOK);
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));   // refused
        // The rows now hold He, N2 and Ar, all different, so OK is released.
        Choose(d, 1, 3);
        EXPECT_FALSE(d.HasDuplicate());
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_NE(d.GetStatusText(), CStr(24022));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_EQ(m_pRecord->GetGasList().GetCount(), 3);
}

TEST_F(GasMixtureTest, RowsBeyondTheRecordsGasesStartEmptyAtZero)
{
    const CMassSpecTable& library = CMassSpecTable::GetTable();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_pRecord->GetGasList().Append(library.GetAt(i)));
    // Five percentages, 10 to 50, meet three gases. The surplus 40 and 50 must not appear in rows
    // 3 and 4.
    SDoubleArray values(5);
    for (DWORD i = 0; i < 5; ++i)
        values[i] = 10.0 * (i + 1);
    m_pRecord->GetMixturePercentages() = values;
    Run([](CGasMixtureEditor& d) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(d.GetGasField(i)->GetSelection(), i + 1) << i;
            EXPECT_EQ(d.GetPercentField(i)->GetStoredValue(), 10.0 * (i + 1)) << i;
        }
        for (int i = 3; i < 5; ++i) {
            EXPECT_EQ(d.GetGasField(i)->GetSelection(), 0) << i;
            EXPECT_EQ(d.GetPercentField(i)->GetStoredValue(), 0.0) << i;
            EXPECT_FALSE(d.GetPercentField(i)->IsEnabled()) << i;
        }
        // Dropping the surplus values on loading does not count as a change, so Cancel closes
        // without a question.
        EXPECT_FALSE(d.IsModified());
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
}

TEST_F(GasMixtureTest, RowsWithAGapGiveTheGasesInOrder)
{
    Run([](CGasMixtureEditor& d) {
        Choose(d, 0, 3);
        Percent(d, 0, u"70");
        // Row 1 stays empty. The stored lists close the gap, so He and its 30 move from row 2 to
        // index 1, still paired.
        Choose(d, 2, 2);
        Percent(d, 2, u"30");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    ASSERT_EQ(m_pRecord->GetGasList().GetCount(), 2);
    EXPECT_EQ(m_pRecord->GetGasList().GetAt(0).m_strName, CStr(u"N2"));
    EXPECT_EQ(m_pRecord->GetGasList().GetAt(1).m_strName, CStr(u"He"));
    ASSERT_EQ(m_pRecord->GetMixturePercentages().GetCount(), 2U);
    EXPECT_EQ(m_pRecord->GetMixturePercentages()[0], 70.0);
    EXPECT_EQ(m_pRecord->GetMixturePercentages()[1], 30.0);
}

TEST_F(GasMixtureTest, CancelAfterAChangeAsks)
{
    // Cancel keeps the dialog; No closes it and leaves the record.
    m_pLog->answers = {LOG_ANSWER_CANCEL, LOG_ANSWER_NO};
    bool bStillOpen = false;
    Run([&bStillOpen](CGasMixtureEditor& d) {
        Choose(d, 0, 1);
        platform::test::ClickControl(&d, IDCANCEL);
        bStillOpen = ::IsWindow(d.GetSafeHwnd()) != 0;
        // The second click consumes the second answer, No, and this time the dialog closes.
        platform::test::ClickControl(&d, IDCANCEL);
    });
    EXPECT_TRUE(bStillOpen);
    EXPECT_TRUE(m_pLog->Posted(24021));
    EXPECT_EQ(m_pRecord->GetGasList().GetCount(), 0);
    EXPECT_FALSE(m_pEditor->IsModified());

    // Yes applies.
    m_pLog->answers = {LOG_ANSWER_YES};
    // The first run left the record empty, so the one gas counted below can only come from
    // answering Yes.
    Run([](CGasMixtureEditor& d) {
        Choose(d, 0, 1);
        platform::test::ClickControl(&d, IDCANCEL);
    });
    EXPECT_EQ(m_pRecord->GetGasList().GetCount(), 1);
}

TEST_F(GasMixtureTest, GasesTheLibraryLacksOrChangedAreMarked)
{
    ASSERT_TRUE(m_pRecord->GetGasList().Append(Gas(u"Xe", 131)));
    ASSERT_TRUE(m_pRecord->GetGasList().Append(Gas(u"Ar", 36)));   // other peaks than the library's
    Run([](CGasMixtureEditor& d) {
        EXPECT_EQ(d.GetLocalList().GetCount(), 2);
        EXPECT_TRUE(Shown(d, 12020));
        EXPECT_TRUE(Shown(d, 12021));
        // The record's two unmatched gases take choices 1 and 2, ahead of the library's, so Ar
        // here is choice 2 and not the library's Ar.
        EXPECT_EQ(d.GetGasField(0)->GetSelection(), 1);
        EXPECT_EQ(d.GetGasField(1)->GetSelection(), 2);
        EXPECT_EQ(d.GetGasField(0)->GetItemText(1), CStr(24024) + CStr(u" Xe"));
        EXPECT_EQ(d.GetGasField(0)->GetItemText(2), CStr(24025) + CStr(u" Ar"));
        SaveShot(&d, "GasMixtureDialogMarkers.png");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
    Run([](CGasMixtureEditor& d) {
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
}

} // namespace
