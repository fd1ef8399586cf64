// Numeric edit fields and unit labels: display precision, unchanged values
// keep their digits, limits with their messages, values outside the limits,
// commit on change, unit changes.
#include "FieldsTest.h"

#include <algorithm>

#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/FormattedNumeric.h"
#include "core/UnitTables.h"
#include "ui/UnitText.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVTextEditField.h"

using namespace fieldtest;

namespace {

// Typed text is checked at each key, and a valid text reaches the record when the field is left,
// or at once with the commit option. The fixture puts a numeric field over a temperature record
// held in kelvin, next to a text field that can take the focus. Display format and limits come
// from a formatter shared by the records of that type, so the tests also check that a field's own
// limits or format leave it alone. Expected messages are built from the same string resources,
// 4033 for an error and 4037 for the plain range.
CStr RangeText(UINT nStringId, const char16_t* pszLower, const char16_t* pszUpper)
{
    return FormatToStr(MakeFormatFromId(nStringId) % CStr(pszLower) % CStr(pszUpper));
}

class NumericFieldTest : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        // The active unit belongs to one shared instance. It is set here and again in TearDown, so
        // a test that switches to Celsius does not change the texts of the next one.
        CBaseUnits::Instance().SetActiveUnit(AbsAnlTemp_T::Instance(), UNIT_ANL_KELVIN);
    }
    void TearDown() override
    {
        CBaseUnits::Instance().SetActiveUnit(AbsAnlTemp_T::Instance(), UNIT_ANL_KELVIN);
        FieldsTest::TearDown();
    }
    // A form view with a numeric field on 1111 (unit text 1112) over the
    // bath temperature, and a text field on 1101 to move the focus to.
    CZVNumericEditField<double>* MakeTempField(double dValue, bool bCommitOnChange = false)
    {
        // The field keeps a pointer to this record, so the value has to be in place before
        // attaching shows it.
        m_temp = DBathTemp(dValue);
        m_pView = new CTestFormView(Top());
        auto* pField = new CZVNumericEditField<double>(1111, &m_temp, 1110, 1112);
        // Set before attaching, so the first display already runs with the option on.
        if (bCommitOnChange)
            pField->SetOption(true);
        m_pName = new CZVTextEditField(1101, &m_strName, 20);
        m_pView->AddField(m_pName);
        m_pView->AddField(pField);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(m_pView->AttachFields());
        return pField;
    }
    // Leaves the field as the user does, by moving the focus on.
    void Leave(CZVField* pField)
    {
        // Where the window system gives no focus, the check that leaving would cause is called
        // directly, with the name field as the next one. Both ways end in the same check of the
        // text.
        if (FocusWorks()) {
            m_pName->SetFocus();
            // The focus change arrives as messages; they have to run before the test reads the
            // record.
            platform::PumpMessages();
        } else {
            pField->CheckValue(m_pName);
        }
    }

    DBathTemp m_temp;
    CStr m_strName;
    CTestFormView* m_pView = nullptr;
    CZVTextEditField* m_pName = nullptr;
};

TEST_F(NumericFieldTest, UnchangedValueKeepsItsDigits)
{
    CZVNumericEditField<double>* pField = MakeTempField(77.3004);
    EXPECT_EQ(pField->GetText(), CStr(u"77.300"));
    EXPECT_EQ(pField->GetCompanionText(true), CStr(3375u));
    EXPECT_EQ(pField->GetEditFlags(), 8u);
    EXPECT_TRUE(pField->GetStyle() & ES_RIGHT);
    // Display width 7 plus room for sign and separators.
    EXPECT_EQ(pField->GetLimitText(), 10u);

    pField->SetFocus();
    Leave(pField);
    // The text shows three decimals and has lost the 0.0004. Storing the parsed text would round
    // the record to 77.3.
    EXPECT_EQ(m_temp.GetValue(), 77.3004);

    // Retyping the shown text stores nothing either.
    ClearText(pField);
    TypeKeys(pField, u"77.300");
    Leave(pField);
    EXPECT_EQ(m_temp.GetValue(), 77.3004);
    EXPECT_FALSE(pField->IsModified());

    ClearText(pField);
    // 77.3 and 77.300 are the same number, yet this one is stored and the earlier one was not. The
    // field compares the text with what it showed, not the parsed values.
    TypeKeys(pField, u"77.3");
    Leave(pField);
    EXPECT_EQ(m_temp.GetValue(), 77.3);
    EXPECT_EQ(pField->GetText(), CStr(u"77.300"));
    EXPECT_TRUE(m_pView->IsModified());
}

TEST_F(NumericFieldTest, ValueAboveTheLimitIsRedWithTheLimitsAndNotStored)
{
    CZVNumericEditField<double>* pField = MakeTempField(77.3);
    ClearText(pField);
    TypeKeys(pField, u"1000");
    EXPECT_EQ(pField->GetText(), CStr(u"1000"));
    EXPECT_EQ(pField->GetErrorCode(), 2);
    EXPECT_EQ(pField->GetBackgroundColour(), kRed);
    Leave(pField);
    EXPECT_EQ(pField->GetErrorCode(), 2);
    EXPECT_EQ(pField->GetErrorText(), RangeText(4033, u"0.000", u"999.000"));
    // Both sides of the comparison above come from the same resource and would also match if the
    // limits were missing from both; this looks for the number itself.
    EXPECT_NE(pField->GetErrorText().Find(CStr(u"999.000")), -1);
    // Leaving the field with an error keeps the text and its code but does not touch the record.
    EXPECT_EQ(m_temp.GetValue(), 77.3);
    EXPECT_TRUE(m_pView->AnyEnabledFieldHasError());
    EXPECT_FALSE(m_pView->errorsSet.empty());
}

TEST_F(NumericFieldTest, StoredValueOutsideTheLimitsIsPutOnTheLimitWhenAttached)
{
    CZVNumericEditField<double>* pField = MakeTempField(1000.0);
    // The record itself is moved from 1000 to the upper limit 999, not just the display, and this
    // does not count as a change by the user.
    EXPECT_EQ(m_temp.GetValue(), 999.0);
    EXPECT_EQ(pField->GetText(), CStr(u"999.000"));
    EXPECT_EQ(pField->GetErrorCode(), 0);
    EXPECT_FALSE(m_pView->IsModified());
}

TEST_F(NumericFieldTest, EmptyTextAndTwoDecimalPoints)
{
    CZVNumericEditField<double>* pField = MakeTempField(77.3);
    ClearText(pField);
    EXPECT_EQ(pField->GetErrorCode(), 1);
    TypeKeys(pField, u"1.2.3");
    EXPECT_EQ(pField->Validate(), 4);
    double dParsed = 0.0;
    EXPECT_EQ(pField->ParseText(dParsed), 4);
    // After a failed parse the output holds the record's value, not the 0.0 it started with and
    // not the readable part 1.2.
    EXPECT_EQ(dParsed, 77.3);
}

TEST_F(NumericFieldTest, LocalLimitsLeaveTheSharedFormatterAlone)
{
    CZVNumericEditField<double>* pField = MakeTempField(15.0);
    // The limits go into the field alone. The formatter is shared, so writing them there would
    // change the range of every other field on such a record.
    pField->SetLimits(10.0, 20.0);
    EXPECT_TRUE(pField->HasLocalLimits());
    EXPECT_EQ(DBathTemp::Formatter().GetLowerLimit(), 0.0);
    EXPECT_EQ(DBathTemp::Formatter().GetUpperLimit(), 999.0);
    ClearText(pField);
    EXPECT_EQ(pField->GetErrorCode(), 1);
    // The code follows the text while the error lasts: "2" and "25" are out
    // of range, no longer empty.
    TypeKeys(pField, u"25");
    EXPECT_EQ(pField->GetErrorCode(), 2);
    EXPECT_EQ(pField->GetErrorText(), RangeText(4033, u"10.000", u"20.000"));
    // Going from empty to out of range changes the code, but the view hears of the error once,
    // when it begins.
    EXPECT_EQ(m_pView->errorsSet.size(), 1u);
    EXPECT_EQ(DBathTemp::Formatter().GetUpperLimit(), 999.0);
    ClearText(pField);
    // 1 is below 10 and still an error; the second key makes 12 and clears it.
    TypeKeys(pField, u"12");
    EXPECT_EQ(pField->GetErrorCode(), 0);
    EXPECT_EQ(pField->GetErrorText(), RangeText(4037, u"10.000", u"20.000"));
}

TEST_F(NumericFieldTest, RangeIsTheMessageWhileTheFieldIsActive)
{
    CZVNumericEditField<double>* pField = MakeTempField(77.3);
    EXPECT_EQ(pField->GetErrorText(), RangeText(4037, u"0.000", u"999.000"));
    pField->Activate();
    ASSERT_FALSE(m_pView->messages.empty());
    EXPECT_EQ(m_pView->messages.back(), RangeText(4037, u"0.000", u"999.000"));
    // The message reaches the form's own text control as well as the recorded list.
    EXPECT_EQ(CStr(m_pView->GetDlgItemText(1310)), RangeText(4037, u"0.000", u"999.000"));
}

TEST_F(NumericFieldTest, UnitChangeShowsTheValueAndRangeInTheNewUnits)
{
    CZVNumericEditField<double>* pField = MakeTempField(77.3);
    CBaseUnits::Instance().SetActiveUnit(AbsAnlTemp_T::Instance(), UNIT_ANL_CELSIUS);
    // The texts are the formatter's in degrees Celsius.
    TFormatter<double>& formatter = DBathTemp::Formatter();
    CStr strEdit;
    CStr strLower;
    CStr strUpper;
    formatter.FormatEdit(strEdit, 77.3);
    formatter.FormatDisplay(strLower, 0.0);
    formatter.FormatDisplay(strUpper, 999.0);
    strEdit.Trim();
    strLower.Trim();
    strUpper.Trim();
    EXPECT_EQ(strEdit.Left(7), CStr(u"-195.85"));
    EXPECT_EQ(pField->GetText(), strEdit);
    EXPECT_EQ(pField->GetCompanionText(true), CStr(3373u));
    EXPECT_EQ(strLower.Left(7), CStr(u"-273.15"));
    EXPECT_EQ(pField->GetErrorText(), RangeText(4037, strLower.GetString(), strUpper.GetString()));
    // The limit is the plain display width: it holds back what the user
    // types, never the wider value the field shows.
    EXPECT_EQ(pField->GetLimitText(), 7u);
    EXPECT_GT(strEdit.GetLength(), 7);
    // Leaving the field stores nothing: the text is the value as shown.
    pField->SetModified(true);
    pField->CheckValue(nullptr);
    EXPECT_EQ(m_temp.GetValue(), 77.3);
    EXPECT_EQ(m_temp.GetValue(), 77.3);
}

TEST_F(NumericFieldTest, CommitOnChangeStoresEveryValidKeystroke)
{
    CZVNumericEditField<double>* pField = MakeTempField(77.3, true);
    CEventLog log;
    log.Listen(*pField, EVT_COMMIT);
    log.Listen(*pField, EVT_TEXT_CHANGED);
    // Attaching raised neither event (the log listens from here on, so show
    // the stored value once more the way attaching does).
    m_pView->UpdateAllFields();
    EXPECT_TRUE(log.Entries().empty());

    pField->SetFocus();
    // With everything selected, the first key replaces the old text instead of being added to it.
    pField->SetSel(0, -1);
    TypeKeys(pField, u"12");
    // Each of the two keys raises its own pair, with the commit first: whoever handles the text
    // change already finds the new value in the record.
    EXPECT_EQ(log.Types(), (std::vector<int>{EVT_COMMIT, EVT_TEXT_CHANGED, EVT_COMMIT, EVT_TEXT_CHANGED}));
    EXPECT_EQ(m_temp.GetValue(), 12.0);
    // An invalid keystroke stores and raises nothing.
    log.Clear();
    // The keys follow the 12: 123 is valid and stored, 1234 and 12345 are above 999. One pair of
    // events results, and the record stays at 123.
    TypeKeys(pField, u"345");
    EXPECT_EQ(m_temp.GetValue(), 123.0);
    EXPECT_EQ(pField->GetErrorCode(), 2);
    EXPECT_EQ(log.Types(), (std::vector<int>{EVT_COMMIT, EVT_TEXT_CHANGED}));
}

TEST_F(NumericFieldTest, AttachingRaisesNoEvents)
{
    m_temp = DBathTemp(50.0);
    m_pView = new CTestFormView(Top());
    auto* pField = new CZVNumericEditField<double>(1111, &m_temp, 0, 1112);
    pField->SetOption(true);
    CEventLog log;
    // Listening starts before attaching here, so the very first display of the value is covered
    // too, with the commit option on.
    log.Listen(*pField, EVT_COMMIT);
    log.Listen(*pField, EVT_TEXT_CHANGED);
    m_pView->AddField(pField);
    ASSERT_TRUE(m_pView->AttachFields());
    EXPECT_EQ(pField->GetText(), CStr(u"50.000"));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(m_pView->IsModified());
}

TEST_F(NumericFieldTest, SetValueRaisesCommitOnlyWhenValid)
{
    CZVNumericEditField<double>* pField = MakeTempField(77.3);
    CEventLog log;
    log.Listen(*pField, EVT_COMMIT);
    pField->SetValue(1500.0);
    EXPECT_EQ(pField->GetErrorCode(), 2);
    // Unlike typed text, a value set by code is stored even when it is out of range; the field
    // shows the error and the commit event is withheld.
    EXPECT_EQ(m_temp.GetValue(), 1500.0);
    EXPECT_TRUE(log.Entries().empty());
    pField->SetValue(80.0);
    EXPECT_EQ(pField->GetErrorCode(), 0);
    EXPECT_EQ(pField->GetText(), CStr(u"80.000"));
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(NumericFieldTest, PrivateFormatterOnAVariable)
{
    m_pView = new CTestFormView(Top());
    double dValue = 1.23456;
    unsigned short nCount = 70;
    // Bound to a plain variable instead of a record, the field makes its own value object and
    // formatter from a width of 8 and 2 decimals. The variable has to outlive the field.
    auto* pValue = new CZVNumericEditField<double>(1111, &dValue, 8, 2, 0, 0);
    auto* pCount = new CZVNumericEditField<unsigned short>(1121, &nCount, 5, 0, 0, 0);
    m_pView->AddField(pValue);
    m_pView->AddField(pCount);
    ASSERT_TRUE(m_pView->AttachFields());
    EXPECT_TRUE(pValue->OwnsValue());
    EXPECT_EQ(pValue->GetText(), CStr(u"1.23"));
    EXPECT_EQ(pCount->GetText(), CStr(u"70"));
    EXPECT_EQ(pCount->GetEditFlags(), 4u);
    EXPECT_EQ(pCount->GetLimitText(), 5u);
    // Limits of a private formatter are tested at once.
    pCount->SetLimits(0, 50);
    EXPECT_EQ(pCount->GetErrorCode(), 2);
    // The formatter belongs to this field alone, so the limits are written into it and no local
    // copy is needed. 70 is above 50, so the error shows without any key.
    EXPECT_FALSE(pCount->HasLocalLimits());
    pCount->SetLimits(0, 100);
    EXPECT_EQ(pCount->GetErrorCode(), 0);
    // Upper below lower changes nothing.
    pCount->SetLimits(90, 10);
    EXPECT_EQ(pCount->GetErrorText(), RangeText(4037, u"0", u"100"));

    ClearText(pValue);
    TypeKeys(pValue, u"2.5");
    // With no next field named, this still stores the text, so the test needs no focus change.
    pValue->CheckValue(nullptr);
    EXPECT_EQ(dValue, 2.5);
    ClearText(pCount);
    // A minus sign the count cannot hold stays where the user sees it, with
    // its reason, and nothing is stored: never made into 4.
    TypeKeys(pCount, u"-4");
    EXPECT_EQ(pCount->GetText(), CStr(u"-4"));
    EXPECT_NE(pCount->GetErrorCode(), 0);
    EXPECT_FALSE(pCount->GetErrorText().IsEmpty());
    pCount->CheckValue(nullptr);
    EXPECT_EQ(nCount, 70);
    ClearText(pCount);
    TypeKeys(pCount, u"4");
    pCount->CheckValue(nullptr);
    EXPECT_EQ(nCount, 4);
    // The scientific kind takes exponents.
    double dSci = 0.001;
    // Never added to a form: the edit flags follow from the number format and can be read without
    // a control.
    CZVNumericEditField<double> sci(1121, &dSci, 8, 2, SNumberFormat::SCIENTIFIC, 0, 0, CUnitList());
    EXPECT_EQ(sci.GetEditFlags(), 0x80u);
}

TEST_F(NumericFieldTest, AFormatSourceGivesFormatAndRangeAndTheNumberStaysInItsRecord)
{
    CZVNumericEditField<double>* pField = MakeTempField(77.3004);
    EXPECT_EQ(pField->GetText(), CStr(u"77.300"));
    const SNumberFormat scientific(12, 2, SNumberFormat::SCIENTIFIC);
    TFormatter<double> wide(0.0, 5000.0, 1.0, scientific, scientific, CUnitList());
    TFormattedNumeric<double> source(&wide, 1.0);
    // The field takes the address of a local object without owning it. The later calls replace it
    // before the locals go out of scope at the end of the test.
    pField->SetFormatSource(&source);
    EXPECT_EQ(pField->GetFormatSource(), &source);
    EXPECT_EQ(pField->GetFormatter(), &wide);
    EXPECT_EQ(pField->GetEditFlags(), 0x80u);
    CStr expected;
    wide.FormatEdit(expected, 77.3004);
    expected.Trim();
    EXPECT_EQ(pField->GetText(), expected);
    // Shown unchanged, the number keeps its digits.
    EXPECT_TRUE(pField->Commit());
    EXPECT_EQ(m_temp.GetValue(), 77.3004);

    // The source's range holds, not the record's (up to 999).
    ClearText(pField);
    TypeKeys(pField, u"6000");
    EXPECT_EQ(pField->Validate(), FIELD_OUT_OF_RANGE);
    ClearText(pField);
    // 4000 is above the record's own limit of 999 but within the source's 5000, so it is accepted.
    // The number goes to the record, which keeps its own formatter, while the value 1.0 inside the
    // source is not used.
    TypeKeys(pField, u"4000");
    EXPECT_EQ(pField->Validate(), FIELD_VALID);
    pField->CommitFromText();
    EXPECT_EQ(m_temp.GetValue(), 4000.0);
    EXPECT_EQ(m_temp.GetFormatter(), &DBathTemp::Formatter());
    EXPECT_EQ(source.GetValue(), 1.0);

    // An owned source goes when the next one comes; none returns to the
    // record's own format.
    pField->SetFormatSource(new TFormattedNumeric<double>(&DBathTemp::Formatter(), 0.0), true);
    EXPECT_EQ(pField->GetEditFlags(), 8u);
    pField->SetValue(12.5);
    EXPECT_EQ(m_temp.GetValue(), 12.5);
    pField->SetFormatSource(nullptr);
    EXPECT_EQ(pField->GetFormatSource(), nullptr);
    EXPECT_EQ(pField->GetValueObject(), &m_temp);
    EXPECT_EQ(pField->GetText(), CStr(u"12.500"));
}

TEST_F(NumericFieldTest, UnitTextShowsTheActiveUnitsString)
{
    m_pView = new CTestFormView(Top());
    CUnitText::SCreate create;
    create.nID = 1211;
    create.type = AbsAnlTemp_T::Instance();
    // One pair is given, for kelvin alone; Celsius is left without a string on purpose.
    create.pairs[0] = {UNIT_ANL_KELVIN, 3375};
    create.strPrefix = u"(";
    create.strSuffix = u")";
    auto* pPairs = new CUnitText(create);
    auto* pLabel = new CUnitText(1112, CUnitList(AbsAnlTemp_T::Instance()), 1);
    m_pView->AddField(pPairs);
    m_pView->AddField(pLabel);
    ASSERT_TRUE(m_pView->AttachFields());
    EXPECT_EQ(pPairs->GetText(), CStr(u"(") + CStr(3375u) + CStr(u")"));
    EXPECT_EQ(pLabel->GetText(), CStr(3375u));
    CBaseUnits::Instance().SetActiveUnit(AbsAnlTemp_T::Instance(), UNIT_ANL_CELSIUS);
    // With no string for the active unit the prefix and suffix remain. The other label takes its
    // string from the unit list and so has one for Celsius. Both follow the switch without a call
    // from the test.
    EXPECT_EQ(pPairs->GetText(), CStr(u"()"));
    EXPECT_EQ(pLabel->GetText(), CStr(3373u));
}

} // namespace
