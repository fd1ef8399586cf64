// The signed 16-bit numeric field on the table form, and the radio group's
// rule for a stored index outside the group.
#include "GridFormTest.h"

#include "core/Format.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

using namespace fieldtest;
using namespace gridtest;

namespace {

// Checks how a numeric field bound to a short parses, limits and commits its value, and how a
// radio group corrects a stored index. Most tests call Open, which puts the field on a new form
// view and attaches it to a short local to the test, so a committed value shows up in that
// variable. They then change text or limits and compare the error code. RangeText builds the
// expected message from a string resource and the two limits.
class SignedFieldTest : public FieldsTest {
protected:
    // The caller's short must outlive the use of the field, which writes to it on commit. The
    // field is already attached on return, so limits set afterwards come too late for the clamping
    // done at attach.
    CZVNumericEditField<short>* Open(short* pValue)
    {
        m_pView = new CGridFormView(Top());
        m_pView->MoveWindow(0, 0, 620, 420, TRUE);
        auto* pField = new CZVNumericEditField<short>(IDC_OFFSET, pValue, 5, 0, 1410, 1412);
        m_pView->AddField(pField);
        EXPECT_TRUE(m_pView->AttachFields());
        platform::PumpMessages();
        return pField;
    }
    static CStr RangeText(UINT nId, const char16_t* pszLower, const char16_t* pszUpper)
    {
        return FormatToStr(MakeFormatFromId(nId) % CStr(pszLower) % CStr(pszUpper));
    }

    CGridFormView* m_pView = nullptr;
};

TEST_F(SignedFieldTest, TextsAndTheirCodes)
{
    // The case "1,234" needs a locale whose thousands separator is the comma.
    LocaleScope locale("en_US.UTF-8");
    ASSERT_TRUE(locale.Ok());
    short nValue = 3;
    CZVNumericEditField<short>* pField = Open(&nValue);
    EXPECT_EQ(pField->GetEditFlags(), static_cast<DWORD>(EDIT_SIGNED_DIGITS));
    // The value is compared only for FIELD_VALID; the 3 in the failing rows is never checked.
    struct Case {
        const char16_t* text;
        int code;
        short value;
    };
    // The accepted range is symmetric: -32767 passes, but -32768 is refused as bad characters
    // although a short can hold it. Text of blanks alone counts as empty.
    const Case cases[] = {
        {u"-32768", FIELD_BAD_CHARS, 3}, {u"-32767", FIELD_VALID, -32767}, {u"32767", FIELD_VALID, 32767},
        {u"1,234", FIELD_VALID, 1234},   {u"", FIELD_EMPTY, 3},            {u"  ", FIELD_EMPTY, 3},
        {u"12x", FIELD_BAD_CHARS, 3},    {u"-5", FIELD_VALID, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStr(c.text).ToUtf8());
        pField->SetText(CStr(c.text));
        short parsed = 0;
        EXPECT_EQ(pField->ParseText(parsed), c.code);
        EXPECT_EQ(pField->Validate(), c.code);
        if (c.code == FIELD_VALID) {
            EXPECT_EQ(parsed, c.value);
        }
    }
}

TEST_F(SignedFieldTest, LimitsGiveTheRangeMessages)
{
    short nValue = 3;
    CZVNumericEditField<short>* pField = Open(&nValue);
    pField->SetLimits(0, 10);
    pField->SetText(CStr(u"11"));
    EXPECT_EQ(pField->Validate(), FIELD_OUT_OF_RANGE);
    // The message follows the code passed in: the out-of-range code gives the limits message,
    // while FIELD_VALID gives the allowed-range text with the same two numbers.
    pField->SetErrorText(FIELD_OUT_OF_RANGE);
    EXPECT_EQ(pField->GetErrorText().ToU16String(), RangeText(IDS_FIELD_RANGE_LIMITS, u"0", u"10").ToU16String());
    pField->SetText(CStr(u"7"));
    EXPECT_EQ(pField->Validate(), FIELD_VALID);
    pField->SetErrorText(FIELD_VALID);
    EXPECT_EQ(pField->GetErrorText().ToU16String(), RangeText(IDS_FIELD_ALLOWED_RANGE, u"0", u"10").ToU16String());

    // Limits in the wrong order leave them as they are.
    pField->SetLimits(10, 0);
    // The reversed pair is refused as a whole, so neither end moves from 0 and 10.
    EXPECT_EQ(pField->GetFormatter()->GetLowerLimit(), 0);
    EXPECT_EQ(pField->GetFormatter()->GetUpperLimit(), 10);
}

TEST_F(SignedFieldTest, TypedKeysCheckTheValueAsTheUserTypes)
{
    short nValue = 0;
    CZVNumericEditField<short>* pField = Open(&nValue);
    pField->SetLimits(-100, 100);
    ClearText(pField);
    EXPECT_EQ(pField->GetErrorCode(), FIELD_EMPTY);
    TypeKeys(pField, u"-150");
    EXPECT_EQ(pField->GetErrorCode(), FIELD_OUT_OF_RANGE);
    // Two backspaces turn "-150" into "-15" and then "-1", which is back within -100 to 100. The
    // code changes without a call to Validate.
    PressBackspace(pField);
    PressBackspace(pField);
    EXPECT_EQ(pField->GetText().ToU16String(), u"-1");
    EXPECT_EQ(pField->GetErrorCode(), FIELD_VALID);
    ASSERT_TRUE(pField->Commit());
    EXPECT_EQ(nValue, -1);
}

TEST_F(SignedFieldTest, SetValueRaisesTheCommitOnlyForAValidValue)
{
    short nValue = 3;
    CZVNumericEditField<short>* pField = Open(&nValue);
    pField->SetLimits(0, 10);
    CEventLog log;
    log.Listen(*pField, EVT_COMMIT);
    pField->SetValue(5);
    EXPECT_EQ(nValue, 5);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].nId, static_cast<DWORD>(IDC_OFFSET));
    // Emptied so that the check after SetValue(11) sees only what that call raises.
    log.Clear();
    pField->SetValue(11);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(pField->GetErrorCode(), FIELD_OUT_OF_RANGE);
}

TEST_F(SignedFieldTest, AValueOutsideTheLimitsIsClampedAtAttach)
{
    short nValue = -40;
    m_pView = new CGridFormView(Top());
    auto* pField = new CZVNumericEditField<short>(IDC_OFFSET, &nValue, 5, 0, 1410, 1412);
    // Open is not used here because the limits must be in place before AttachFields. Attaching
    // moves -40 up to the lower limit -20, in the bound variable as well as in the text.
    pField->SetLimits(-20, 20);
    m_pView->AddField(pField);
    ASSERT_TRUE(m_pView->AttachFields());
    EXPECT_EQ(nValue, -20);
    EXPECT_EQ(pField->GetText().ToU16String(), u"-20");
    EXPECT_EQ(pField->GetErrorCode(), FIELD_VALID);
}

TEST_F(SignedFieldTest, ARadioIndexOutsideTheGroupBecomesTheFirstButton)
{
    struct Case {
        short stored;
        short expected;
    };
    // Buttons 1201 to 1203 give the valid indexes 0 to 2, so 2 stays while 3, the first one past
    // the end, and -1 both become 0. The constructor alone corrects the stored value; no view is
    // needed.
    for (const Case& c : {Case{5, 0}, Case{3, 0}, Case{2, 2}, Case{-1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.stored);
        short nIndex = c.stored;
        CZVRadioField radio(1201, 1203, &nIndex);
        EXPECT_EQ(nIndex, c.expected);
    }
    unsigned short nUnsigned = 0xFFFF;   // read without sign: far beyond the group
    CZVRadioField radio(1201, 1203, &nUnsigned);
    EXPECT_EQ(nUnsigned, 0);
}

} // namespace
