// The field base and sub-editors: remembered states, text, validation and
// commit, error codes and texts, errors reported to the view.
#include "FieldsTest.h"

#include "ui/SubEditor.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVTextEditField.h"

using namespace fieldtest;

namespace {

// A field over a static control whose validation result the test chooses.
class CProbeField : public CZVStaticField {
public:
    explicit CProbeField(UINT nID) : CZVStaticField(nID) {}
    // Hands back whatever code the test last stored. The default 0 counts as valid, so a new probe
    // passes its check.
    int Validate() override { return nValidateCode; }
    bool Commit() override
    {
        // The base class decides whether the commit goes through. Just a true result is counted,
        // so a refused commit leaves nCommits as it was.
        const bool bResult = CZVStaticField::Commit();
        if (bResult)
            ++nCommits;
        return bResult;
    }
    bool HasError() override
    {
        // Counted before the base class answers, so a test can tell which fields a search asked
        // and where it stopped.
        ++nHasErrorCalls;
        return CZVStaticField::HasError();
    }
    int nValidateCode = 0;
    int nCommits = 0;
    int nHasErrorCalls = 0;
};

// A text field that counts the changes of its control's text.
class CCountingTextField : public CZVTextEditField {
public:
    CCountingTextField(UINT nID, CStr* pText) : CZVTextEditField(nID, pText, 40) {}
    void OnTextChanged() override
    {
        // SetText on an attached field is expected to end up here when the window's text really
        // changes, which makes the counter a measure of window updates.
        ++nChanges;
        CZVTextEditField::OnTextChanged();
    }
    int nChanges = 0;
};

class FieldTest : public FieldsTest {
protected:
    // Tests call this themselves because SetUp builds no view, so m_pView is null until then. The
    // view gets the top window as its frame, and the fixture's TearDown destroys that window.
    CTestFormView* MakeView()
    {
        m_pView = new CTestFormView(Top());
        return m_pView;
    }
    CTestFormView* m_pView = nullptr;
};

TEST_F(FieldTest, StatesAskedBeforeTheControlExistsApplyWhenAttached)
{
    MakeView();
    auto* pField = new CProbeField(1100);
    // AttachFields has not run, so there is no control to ask yet. The getters below must answer
    // from what the field itself remembers.
    pField->Enable(false);
    pField->Hide();
    EXPECT_FALSE(pField->IsEnabled());
    EXPECT_FALSE(pField->IsVisible());
    pField->SetText(CStr(u"Remembered"));
    EXPECT_EQ(pField->GetText(), CStr(u"Remembered"));
    m_pView->AddField(pField);
    ASSERT_TRUE(m_pView->AttachFields());
    CWnd* pControl = m_pView->GetDlgItem(1100);
    // The field has to take over the control that the form already holds under its id. The checks
    // after this read that window directly, to prove that the remembered states reached it.
    ASSERT_EQ(pField->GetWindow(), pControl);
    EXPECT_FALSE(pControl->IsWindowEnabled());
    EXPECT_FALSE(pControl->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(CStr(pControl->GetWindowText()), CStr(u"Remembered"));
    EXPECT_EQ(pField->GetView(), m_pView);
}

TEST_F(FieldTest, SettingTheShownTextAgainLeavesTheWindowAlone)
{
    MakeView();
    CStr strText(u"same");
    auto* pField = new CCountingTextField(1101, &strText);
    m_pView->AddField(pField);
    ASSERT_TRUE(m_pView->AttachFields());
    // Taken after attaching, so that changes made while the control was being filled do not count
    // against SetText.
    const int nBefore = pField->nChanges;
    pField->SetText(CStr(u"same"));
    EXPECT_EQ(pField->nChanges, nBefore);
    pField->SetText(CStr(u"other"));
    EXPECT_EQ(pField->nChanges, nBefore + 1);
}

TEST_F(FieldTest, CheckValueOfAnUnmodifiedFieldOnlyClearsTheActiveField)
{
    MakeView();
    auto* pField = new CProbeField(1100);
    m_pView->AddField(pField);
    ASSERT_TRUE(m_pView->AttachFields());
    // Code 2 would be an error if the field were validated. As the field is not modified,
    // CheckValue must leave its error code at 0, commit nothing and report nothing.
    pField->nValidateCode = 2;
    m_pView->SetActiveField(pField);
    pField->CheckValue(nullptr);
    EXPECT_EQ(pField->GetErrorCode(), 0);
    EXPECT_EQ(pField->nCommits, 0);
    EXPECT_EQ(m_pView->GetActiveField(), nullptr);
    EXPECT_TRUE(m_pView->errorsSet.empty());
}

TEST_F(FieldTest, ErrorThatBecomesValidIsCommittedAndClearedOnce)
{
    MakeView();
    auto* pField = new CProbeField(1100);
    m_pView->AddField(pField);
    ASSERT_TRUE(m_pView->AttachFields());
    // The arguments say not valid, code 2, and tell the view. That is why errorsSet gets its one
    // entry here.
    pField->SetError(false, 2, true);
    ASSERT_EQ(m_pView->errorsSet.size(), 1u);
    // A persisting error is not reported again.
    pField->nValidateCode = 2;
    // Without this mark CheckValue would just clear the active field, as the test before shows,
    // and the validation code would not matter.
    pField->SetModified(true);
    pField->CheckValue(nullptr);
    EXPECT_EQ(m_pView->errorsSet.size(), 1u);
    EXPECT_EQ(pField->nCommits, 0);
    // Valid now: committed and cleared once.
    pField->nValidateCode = 0;
    pField->CheckValue(nullptr);
    EXPECT_EQ(pField->nCommits, 1);
    EXPECT_EQ(m_pView->errorsCleared.size(), 1u);
    // A successful commit moves the mark on: the field is unmodified again and the view is
    // modified instead.
    EXPECT_FALSE(pField->IsModified());
    EXPECT_TRUE(m_pView->IsModified());
}

TEST_F(FieldTest, FirstErrorStays)
{
    MakeView();
    auto* pField = new CProbeField(1100);
    m_pView->AddField(pField);
    ASSERT_TRUE(m_pView->AttachFields());
    // Code 4 arrives first, so the later code 2 must change nothing: the code stays 4, the text
    // stays string 4035 and the view hears of one error.
    pField->SetError(false, 4, true);
    pField->SetError(false, 2, true);
    EXPECT_EQ(pField->GetErrorCode(), 4);
    EXPECT_EQ(pField->GetErrorText(), CStr(4035u));
    EXPECT_EQ(m_pView->errorsSet.size(), 1u);
    // Clearing without an error does nothing.
    pField->SetError(true, 0, true);
    pField->SetError(true, 0, true);
    EXPECT_EQ(m_pView->errorsCleared.size(), 1u);
    EXPECT_TRUE(pField->GetErrorText().IsEmpty());
}

TEST_F(FieldTest, ErrorTextsOfTheCodes)
{
    // Codes 9 and 100 expect the same string as code 6, 4030, so a code beyond the specific ones
    // still gets a readable text.
    const std::pair<int, UINT> table[] = {{1, 4031}, {2, 4032}, {3, 4034}, {4, 4035}, {5, 4036},
                                          {6, 4030}, {7, 4038}, {8, 4039}, {9, 4030}, {100, 4030}};
    CProbeField field(1100);
    for (const auto& [nCode, nStringId] : table) {
        field.SetErrorText(nCode);
        EXPECT_EQ(field.GetErrorText(), CStr(nStringId)) << nCode;
        EXPECT_FALSE(field.GetErrorText().IsEmpty()) << nCode;
    }
    // Runs after code 100 has left a text behind, so the empty result shows that 0 really clears
    // it.
    field.SetErrorText(0);
    EXPECT_TRUE(field.GetErrorText().IsEmpty());
}

TEST_F(FieldTest, CommitNeedsAViewAndAutoCommit)
{
    CProbeField loose(1100);
    loose.SetModified(true);
    // A refused commit must keep the modified mark, or the pending edit would be forgotten.
    EXPECT_FALSE(loose.Commit());
    EXPECT_TRUE(loose.IsModified());
    // Without a view or a window nothing else happens either.
    loose.CheckValue(nullptr);
    // These calls have no view or window to work on. They must return quietly, and Attach must
    // report failure for a null view.
    loose.Activate();
    loose.MarkViewModified();
    EXPECT_FALSE(loose.Attach(nullptr));
    EXPECT_EQ(loose.GetTextExtent(), CSize(0, 0));

    MakeView();
    auto* pField = new CProbeField(1100);
    m_pView->AddField(pField);
    ASSERT_TRUE(m_pView->AttachFields());
    // Now a view exists, and the switched-off auto commit alone makes Commit refuse. The field
    // keeps its mark and the view stays unmodified.
    pField->SetAutoCommit(false);
    pField->SetModified(true);
    EXPECT_FALSE(pField->Commit());
    EXPECT_TRUE(pField->IsModified());
    EXPECT_FALSE(m_pView->IsModified());
    // With its events muted a field commits without marking the view.
    pField->SetAutoCommit(true);
    // SetEnabled switches the field's events, unlike Enable, which acts on the control. The commit
    // still succeeds, but the view does not learn of it.
    pField->SetEnabled(false);
    EXPECT_TRUE(pField->Commit());
    EXPECT_FALSE(m_pView->IsModified());
    pField->SetEnabled(true);
    // Marked afresh so that the second commit also starts from an edited field. With the events
    // back on, it marks the view.
    pField->SetModified(true);
    EXPECT_TRUE(pField->Commit());
    EXPECT_TRUE(m_pView->IsModified());
}

TEST_F(FieldTest, ActiveFieldShowsItsMessage)
{
    MakeView();
    auto* pField = new CProbeField(1100);
    m_pView->AddField(pField);
    ASSERT_TRUE(m_pView->AttachFields());
    // With false as the last argument the error stays inside the field, so the view has no message
    // yet.
    pField->SetError(false, 8, false);
    EXPECT_TRUE(m_pView->messages.empty());
    // Stores the text of code 8, string 4039, which Activate then shows through the view.
    pField->SetErrorText(8);
    pField->Activate();
    EXPECT_EQ(m_pView->GetActiveField(), pField);
    ASSERT_FALSE(m_pView->messages.empty());
    EXPECT_EQ(m_pView->messages.back(), CStr(4039u));
    // A hidden field shows nothing.
    const size_t nShown = m_pView->messages.size();
    // The count is taken just before hiding, so any message from ShowError on the hidden field
    // would raise it.
    pField->Hide();
    pField->ShowError();
    EXPECT_EQ(m_pView->messages.size(), nShown);
}

TEST_F(FieldTest, SubEditorGroupsFields)
{
    MakeView();
    auto* pSub = new CSubEditor(m_pView);
    auto* pFirst = new CProbeField(1100);
    auto* pSecond = new CProbeField(1110);
    auto* pThird = new CProbeField(1120);
    pSub->AddField(pFirst);
    pSub->AddField(pSecond);
    pSub->AddField(pThird);
    // The field was added to the sub-editor alone, yet the view finds it too. The view must know
    // it for AttachFields to reach it.
    EXPECT_EQ(m_pView->FindField(1110), pSecond);
    EXPECT_EQ(pSub->FindField(1120), pThird);
    EXPECT_EQ(pSub->FindField(1300), nullptr);
    ASSERT_TRUE(m_pView->AttachFields());

    pSecond->SetError(false, 2, false);
    // Earlier steps may have asked the fields already, so the counters restart here. The error
    // sits in the second of three fields, and the search must stop there: the calls come to 1, 1
    // and 0.
    pFirst->nHasErrorCalls = pSecond->nHasErrorCalls = pThird->nHasErrorCalls = 0;
    EXPECT_TRUE(pSub->AnyHasError());
    EXPECT_EQ(pFirst->nHasErrorCalls, 1);
    EXPECT_EQ(pSecond->nHasErrorCalls, 1);
    EXPECT_EQ(pThird->nHasErrorCalls, 0);

    EXPECT_FALSE(pSub->AnyModified());
    // The last field is the one marked, so AnyModified has to go through the whole group to find
    // it.
    pThird->SetModified(true);
    EXPECT_TRUE(pSub->AnyModified());

    pSub->DisableAll();
    EXPECT_FALSE(pFirst->IsEnabled());
    EXPECT_FALSE(pThird->IsEnabled());
    pSub->EnableAll();
    EXPECT_TRUE(pSecond->IsEnabled());
    pSub->HideAll();
    // Reads the style of the window itself, so it proves that hiding reached the control and not
    // just the field's own state.
    EXPECT_FALSE(m_pView->GetDlgItem(1120)->GetStyle() & WS_VISIBLE);
    // Deleting the sub-editor leaves the fields to the view.
    delete pSub;
    EXPECT_EQ(m_pView->FindField(1100), pFirst);
}

} // namespace
