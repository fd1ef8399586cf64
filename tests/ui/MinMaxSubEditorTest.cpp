// The minimum-maximum pair on the table form: a conflict shows as code 5 on
// the field being edited (yellow), equal values are no conflict, the gap
// counts, other errors stay as they are, an empty text checks nothing.
#include "GridFormTest.h"

#include "ui/ZVMinMaxSubEditor.h"

using namespace fieldtest;
using namespace gridtest;

namespace {

// Two numeric fields share a form, a sub-editor compares them, and the tests type into one field
// and read the error codes of both. The pair conflicts when the upper value is less than the lower
// value plus the gap. The field being edited gets the code, or the lower field when the sub-editor
// is built, and a change in either field can clear it from both. Open fills the records first,
// then attaches the fields, and builds the sub-editor last.
class MinMaxSubEditorTest : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        // The units belong to one shared instance, so a unit chosen by an earlier test would
        // otherwise change what the typed numbers mean.
        CBaseUnits::Instance().ResetToDefaults();
    }

    // The pair attached to the form, then the sub-editor built over it.
    void Open(double dLower, double dUpper, double dGap)
    {
        m_lower = DPoPress(dLower);
        m_upper = DPoPress(dUpper);
        m_pView = new CGridFormView(Top());
        m_pView->MoveWindow(0, 0, 620, 420, TRUE);
        m_pLower = new CZVNumericEditField<double>(IDC_FROM, &m_lower, 1420, 1422);
        m_pUpper = new CZVNumericEditField<double>(IDC_TO, &m_upper, 1423, 1425);
        m_pView->AddField(m_pLower);
        m_pView->AddField(m_pUpper);
        ASSERT_TRUE(m_pView->AttachFields());
        // Lets messages left over from attaching run before the sub-editor makes its first
        // comparison.
        platform::PumpMessages();
        m_pSub = new CZVMinMaxSubEditor<double>(m_pView, m_pLower, m_pUpper, dGap);
    }
    void Retype(CZVNumericEditField<double>* pField, std::u16string_view text)
    {
        // Each key is checked on its own, so typing 20 passes through an empty text and 2. Tests
        // look at the state after the last key.
        ClearText(pField);
        TypeKeys(pField, text);
    }

    DPoPress m_lower;
    DPoPress m_upper;
    CGridFormView* m_pView = nullptr;
    CZVNumericEditField<double>* m_pLower = nullptr;
    CZVNumericEditField<double>* m_pUpper = nullptr;
    CZVMinMaxSubEditor<double>* m_pSub = nullptr;
};

TEST_F(MinMaxSubEditorTest, AConflictingPairIsFlaggedWhenBuiltAndClearedByTheOtherField)
{
    Open(10.0, 5.0, 0.0);
    // 5 is less than 10. Nobody has edited a field yet, so the lower one carries the code.
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_MINMAX);
    EXPECT_EQ(m_pUpper->GetErrorCode(), FIELD_VALID);
    EXPECT_NE(m_pLower->GetBackgroundColour(), RGB(255, 255, 255));   // yellow
    EXPECT_TRUE(m_pView->AnyEnabledFieldHasError());

    // The edit is in the upper field, yet it is the lower field's flag that has to go: 20 is not
    // less than 10.
    Retype(m_pUpper, u"20");
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_VALID);
    EXPECT_EQ(m_pUpper->GetErrorCode(), FIELD_VALID);
    EXPECT_EQ(m_pLower->GetBackgroundColour(), m_pUpper->GetBackgroundColour());
    EXPECT_FALSE(m_pView->AnyEnabledFieldHasError());

    // Typing a lower value above the upper one flags the lower field again.
    m_upper.SetStoredValue(20.0);
    Retype(m_pLower, u"30");
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_MINMAX);
    Retype(m_pLower, u"15");
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_VALID);
}

TEST_F(MinMaxSubEditorTest, EqualValuesAreNoConflict)
{
    Open(5.0, 5.0, 0.0);
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_VALID);
    // The limit case reached by typing instead of by building: 5 is not less than 5 + 0.
    Retype(m_pUpper, u"5");
    EXPECT_EQ(m_pUpper->GetErrorCode(), FIELD_VALID);
    m_pSub->Refresh();
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_VALID);
}

TEST_F(MinMaxSubEditorTest, TheGapCounts)
{
    Open(5.0, 7.0, 3.0);
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_MINMAX);   // 7 < 5 + 3
    // The lower field was flagged when built; now the upper field is the edited one and takes the
    // code.
    Retype(m_pUpper, u"6");                              // 5 > 6 - 3
    EXPECT_EQ(m_pUpper->GetErrorCode(), FIELD_MINMAX);
    Retype(m_pUpper, u"8");                              // 5 + 3 = 8: no conflict
    EXPECT_EQ(m_pUpper->GetErrorCode(), FIELD_VALID);
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_VALID);
}

TEST_F(MinMaxSubEditorTest, OtherErrorsStayAndGetNoConflictOnTop)
{
    Open(1.0, 5.0, 0.0);
    // On the way, 10 already exceeds the upper value 5, so the range error also has to replace a
    // conflict code.
    Retype(m_pLower, u"1000000");   // above the upper limit and the upper value
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_OUT_OF_RANGE);
    // A fresh comparison still finds lower above upper, but may not overwrite the field's own
    // error.
    m_pSub->Refresh();
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_OUT_OF_RANGE);
}

TEST_F(MinMaxSubEditorTest, AnEmptyTextNeitherSetsNorClearsAConflict)
{
    Open(10.0, 5.0, 0.0);
    ASSERT_EQ(m_pLower->GetErrorCode(), FIELD_MINMAX);
    ClearText(m_pUpper);
    EXPECT_EQ(m_pUpper->GetErrorCode(), FIELD_EMPTY);
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_MINMAX);
    // Calls the change handler with no event, so it has to work without reading one. An empty text
    // gives no number to compare, and both codes stay.
    m_pSub->OnUpperChanged(nullptr);
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_MINMAX);
    EXPECT_EQ(m_pUpper->GetErrorCode(), FIELD_EMPTY);
}

TEST_F(MinMaxSubEditorTest, BuiltBeforeTheControlsExistItComparesTheStoredValues)
{
    m_lower = DPoPress(10.0);
    m_upper = DPoPress(5.0);
    m_pView = new CGridFormView(Top());
    m_pLower = new CZVNumericEditField<double>(IDC_FROM, &m_lower, 1420, 1422);
    m_pUpper = new CZVNumericEditField<double>(IDC_TO, &m_upper, 1423, 1425);
    m_pView->AddField(m_pLower);
    m_pView->AddField(m_pUpper);
    // Open is not used here because it attaches first. With no controls there is no text to read,
    // so the 10 and 5 of the records are compared.
    m_pSub = new CZVMinMaxSubEditor<double>(m_pView, m_pLower, m_pUpper, 0.0);
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_MINMAX);
    ASSERT_TRUE(m_pView->AttachFields());
    // Showing the stored values again must not lose the conflict between them.
    m_pView->UpdateAllFields();   // the sub-editor refreshes after its fields
    EXPECT_EQ(m_pLower->GetErrorCode(), FIELD_MINMAX);
}

} // namespace
