// Edit and text edit fields: the character filter, validation at every
// change, the error colours, the companion label and the events.
#include "FieldsTest.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/ui/Shell.h"
#include "ui/ZVTextEditField.h"

using namespace fieldtest;

namespace {

// SetError with code 5 must give this colour, while codes 2 and 4 give kRed.
constexpr COLORREF kYellow = RGB(255, 255, 0);

// Each test builds its own view with one text field, so the error lists that the view keeps start
// empty and can be counted exactly.
class EditFieldTest : public FieldsTest {
protected:
    // A form view with one text field on control 1101 (label 1100).
    CZVTextEditField* MakeTextField(DWORD dwFlags, const CStr& strInitial = CStr(u""))
    {
        // The text is set before the field is made, because the field is given the address of
        // m_strText and shows its content once AttachFields has run.
        m_strText = strInitial;
        m_pView = new CTestFormView(Top());
        auto* pField = new CZVTextEditField(1101, &m_strText, 40, dwFlags, 1100, 0);
        m_pView->AddField(pField);
        EXPECT_TRUE(m_pView->AttachFields());
        return pField;
    }

    // The variable bound to the field. CheckValue writes valid text into it and leaves it alone
    // while the field is in error, so tests compare it with GetText to tell stored text from shown
    // text.
    CStr m_strText;
    // Null until MakeTextField runs or, in the buffer test, the test body creates the view itself.
    CTestFormView* m_pView = nullptr;
};

struct SCharCase {
    DWORD dwFlags;
    char16_t ch;
    bool bAllowed;
};

// When several class bits are set, the lowest one decides alone. Flags 0x6 accept '-' because 0x2
// does, although 0x4 refuses it; flags 0x5 refuse '5' because 0x1 does, although 0x4 takes digits.
// Flags 0 accept everything, but 0x10000 alone names no character class and refuses even 'a'.
TEST(AllowedCharTest, FlagsDecideByTheFirstClassSet)
{
    const SCharCase cases[] = {
        {0, u'"', true},       {0, u'x', true},       {0x20, u'"', false},  {0x20, u'a', true},
        {0x20, 0x263A, true},  {0x1, u'a', true},     {0x1, u' ', true},    {0x1, u'.', true},
        {0x1, u'5', false},    {0x2, u'5', true},     {0x2, u'-', true},    {0x2, u'+', true},
        {0x2, u'.', false},    {0x4, u'7', true},     {0x4, u'-', false},   {0x8, u'e', true},
        {0x8, u'D', true},     {0x8, u'x', false},    {0x80, u'E', true},   {0x80, u'q', false},
        {0x10, u'f', true},    {0x10, u'g', false},   {0x40, u'{', false},  {0x40, u'\n', true},
        {0x40, u'a', true},    {0x100, u'_', true},   {0x100, u'*', false}, {0x100, u'\\', true},
        {0x200, u'*', true},   {0x200, u'?', true},   {0x200, u'<', false}, {0x10000, u'a', false},
        {0x6, u'-', true},     {0x5, u'5', false},
    };
    // The flags and the character go into the message in hex, since one failed row among so many
    // could not be found otherwise.
    for (const SCharCase& c : cases)
        EXPECT_EQ(IsAllowedChar(c.ch, c.dwFlags), c.bAllowed)
            << "flags 0x" << std::hex << c.dwFlags << " char 0x" << static_cast<int>(c.ch);
}

TEST(AllowedCharTest, NumberCharactersFollowTheLocale)
{
    LocaleScope locale("en_US.UTF-8");
    // A machine without this locale stops here, instead of failing later on characters that look
    // wrongly filtered.
    ASSERT_TRUE(locale.Ok());
    for (const char16_t* text : {u"1.5e3", u"1,5", u"2d-4"})
        for (const char16_t* p = text; *p; ++p)
            EXPECT_TRUE(IsAllowedChar(*p, 0x8)) << static_cast<char>(*p);
    EXPECT_FALSE(IsAllowedChar(u'x', 0x8));
    LocaleScope german("de_DE.UTF-8");
    ASSERT_TRUE(german.Ok());
    // The German thousands separator is the point, the decimal sign the comma.
    EXPECT_TRUE(IsAllowedChar(u',', 0x8));
    EXPECT_TRUE(IsAllowedChar(u'.', 0x8));
}

// A refused key is simply lost: the keys around it still arrive and no error code is set.
TEST_F(EditFieldTest, TextFieldDropsTheDoubleQuote)
{
    CZVTextEditField* pField = MakeTextField(0x20);
    TypeKeys(pField, u"a\"b");
    EXPECT_EQ(pField->GetText(), CStr(u"ab"));
    EXPECT_EQ(pField->GetErrorCode(), 0);
}

// Typed keys pass the character filter one by one, so the minus never reaches the text. Pasted
// text arrives whole, and only the validation after the change finds the bad character and reports
// code 4.
TEST_F(EditFieldTest, DigitsOnlyDropTypedMinusButPastedMinusGivesCode4)
{
    CZVTextEditField* pField = MakeTextField(0x4);
    TypeKeys(pField, u"-5");
    EXPECT_EQ(pField->GetText(), CStr(u"5"));
    EXPECT_EQ(pField->GetErrorCode(), 0);

    // The typed "5" must go first, or the paste would be added to it and the text would not be
    // "-5".
    ClearText(pField);
    ASSERT_TRUE(platform::SetClipboardText(u"-5"));
    PressPaste(pField);
    EXPECT_EQ(pField->GetText(), CStr(u"-5"));
    EXPECT_EQ(pField->GetErrorCode(), 4);
    // The message is compared with the string of id 4035 and not with its words, so the wording
    // can change without breaking the test.
    EXPECT_EQ(pField->GetErrorText(), CStr(4035u));
    // The view hears of the pasted error once.
    EXPECT_EQ(m_pView->errorsSet.size(), 1u);
    EXPECT_EQ(pField->GetBackgroundColour(), kRed);
}

TEST_F(EditFieldTest, NumberFlagAcceptsNumberCharactersAsTyped)
{
    LocaleScope locale("en_US.UTF-8");
    ASSERT_TRUE(locale.Ok());
    CZVTextEditField* pField = MakeTextField(0x8);
    // Each text must come back exactly as typed, with its thousands comma or its 'd' exponent: the
    // field does not rewrite numbers. Clearing first keeps one text from running into the next.
    for (const char16_t* text : {u"1.5e3", u"1,5", u"2d-4"}) {
        ClearText(pField);
        TypeKeys(pField, text);
        EXPECT_EQ(pField->GetText(), CStr(text));
    }
    ClearText(pField);
    TypeKeys(pField, u"x");
    EXPECT_EQ(pField->GetText(), CStr(u""));
}

TEST_F(EditFieldTest, FlagsZeroAcceptEverythingAndNeverReportAnError)
{
    CZVTextEditField* pField = MakeTextField(0);
    TypeKeys(pField, u"\"{x}\"");
    EXPECT_EQ(pField->GetText(), CStr(u"\"{x}\""));
    // Emptying the field gives code 1 under flags 0x20, but flags 0 turn off that check as well as
    // the filter.
    ClearText(pField);
    EXPECT_EQ(pField->GetErrorCode(), 0);
    EXPECT_TRUE(m_pView->errorsSet.empty());
}

TEST_F(EditFieldTest, RequiredTextStaysInErrorWhenEmptied)
{
    // Printable characters, no empty text allowed.
    CZVTextEditField* pField = MakeTextField(0x20, CStr(u"abc"));
    EXPECT_EQ(pField->GetText(), CStr(u"abc"));
    ClearText(pField);
    EXPECT_EQ(pField->GetErrorCode(), 1);
    EXPECT_EQ(pField->Validate(), 1);
    // The count is taken after Validate has run again on the same empty text: an error that is
    // already known is not reported to the view a second time.
    ASSERT_EQ(m_pView->errorsSet.size(), 1u);
    // Even once its error is shown, an empty text never counts as valid and is
    // never stored.
    pField->CheckValue(nullptr);
    EXPECT_EQ(pField->GetErrorCode(), 1);
    EXPECT_EQ(m_strText, CStr(u"abc"));
    EXPECT_EQ(m_pView->errorsSet.size(), 1u);
    EXPECT_TRUE(m_pView->AnyEnabledFieldHasError());
    // One valid character is enough to clear the error, and the CheckValue below can then replace
    // the old "abc" in m_strText.
    TypeKeys(pField, u"z");
    EXPECT_EQ(pField->GetErrorCode(), 0);
    pField->CheckValue(nullptr);
    EXPECT_EQ(m_strText, CStr(u"z"));
}

TEST_F(EditFieldTest, DeleteKeyClearsBadCharacterCodeBackspaceLeavesItToTheChange)
{
    CZVTextEditField* pField = MakeTextField(0x4);
    // The paste leaves the caret behind the x, which is why a single Backspace removes just the
    // bad character.
    ASSERT_TRUE(platform::SetClipboardText(u"12x"));
    PressPaste(pField);
    ASSERT_EQ(pField->GetErrorCode(), 4);
    // Backspace removes the x; the change validates and clears the error.
    PressBackspace(pField);
    EXPECT_EQ(pField->GetText(), CStr(u"12"));
    EXPECT_EQ(pField->GetErrorCode(), 0);
    EXPECT_EQ(m_pView->errorsCleared.size() >= 1u, true);

    ClearText(pField);
    ASSERT_TRUE(platform::SetClipboardText(u"x12"));
    PressPaste(pField);
    ASSERT_EQ(pField->GetErrorCode(), 4);
    // Delete removes the character after the caret. The paste left the caret at the end, where
    // Delete would find nothing, so it is moved in front of the x.
    pField->SetSel(0, 0);
    PressDelete(pField);
    EXPECT_EQ(pField->GetText(), CStr(u"12"));
    EXPECT_EQ(pField->GetErrorCode(), 0);
    EXPECT_EQ(pField->GetBackgroundColour(), kWhite);
}

TEST_F(EditFieldTest, UpperCaseFlagShowsTypedTextInUpperCase)
{
    CZVTextEditField* pField = MakeTextField(0x20 | 0x10000 | 0x20000);
    // ES_UPPERCASE makes the edit control convert the characters as they are entered, so the text
    // read back is already "ABC" and that is what gets stored.
    EXPECT_TRUE(pField->GetStyle() & ES_UPPERCASE);
    TypeKeys(pField, u"abc");
    EXPECT_EQ(pField->GetText(), CStr(u"ABC"));
    pField->CheckValue(nullptr);
    EXPECT_EQ(m_strText, CStr(u"ABC"));
}

TEST_F(EditFieldTest, ProgramTextMarksNothingAndRaisesNoEvent)
{
    CZVTextEditField* pField = MakeTextField(0x20, CStr(u"abc"));
    // The field is put in error first, to show that SetText still validates and clears the error
    // even though it raises no event.
    ClearText(pField);
    ASSERT_EQ(pField->GetErrorCode(), 1);
    // Clearing the text counts as a user's change. The mark is taken off and the log attached only
    // afterwards, so that what is checked below comes from SetText alone.
    m_pView->SetModified(false);
    CEventLog log;
    log.Listen(*pField, EVT_TEXT_CHANGED);
    log.Listen(*pField, EVT_COMMIT);
    const size_t nCleared = m_pView->errorsCleared.size();
    pField->SetText(CStr(u"set by program"));
    EXPECT_EQ(pField->GetErrorCode(), 0);
    EXPECT_EQ(m_pView->errorsCleared.size(), nCleared + 1);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(m_pView->IsModified());
}

TEST_F(EditFieldTest, TypingValidTextMarksTheViewAndRaisesTextChanged)
{
    CZVTextEditField* pField = MakeTextField(0x20 | 0x10000);
    CEventLog log;
    log.Listen(*pField, EVT_TEXT_CHANGED);
    TypeKeys(pField, u"ok");
    EXPECT_TRUE(m_pView->IsModified());
    EXPECT_TRUE(pField->IsModified());
    // One event for each key: two keys, two entries. Each carries the control's id and the field
    // itself as its sender.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].nId, 1101u);
    EXPECT_EQ(log.Entries()[0].pSender, static_cast<CWnd*>(pField));
}

TEST_F(EditFieldTest, BufferFormKeepsTheBufferTerminated)
{
    // Eight elements hold seven characters and the terminator, so of the twenty characters set
    // below only "abcdefg" is stored and buffer[7] stays 0.
    char16_t buffer[8] = u"old";
    m_pView = new CTestFormView(Top());
    auto* pField = new CZVTextEditField(1101, buffer, 8, 0x20, 0, 0);
    m_pView->AddField(pField);
    ASSERT_TRUE(m_pView->AttachFields());
    EXPECT_EQ(pField->GetText(), CStr(u"old"));
    // The control's limit is the buffer length: the program's text is longer.
    pField->SetText(CStr(u"abcdefghijklmnopqrst"));
    // Text set by the program does not count as a change, so the field is marked by hand before
    // Commit.
    pField->SetModified(true);
    ASSERT_TRUE(pField->Commit());
    EXPECT_EQ(std::u16string(buffer), u"abcdefg");
    EXPECT_EQ(buffer[7], 0);
}

TEST_F(EditFieldTest, CompanionFollowsTheField)
{
    CZVTextEditField* pField = MakeTextField(0x20);
    EXPECT_EQ(pField->GetCompanionText(), CStr(u"&Name:"));
    pField->SetCompanionText(CStr(u"&Sample:"));
    // The label is read through the view, to prove that the control itself changed and not just a
    // text kept in the field.
    EXPECT_EQ(CStr(m_pView->GetDlgItemText(1100)), CStr(u"&Sample:"));
    pField->Disable();
    EXPECT_FALSE(m_pView->GetDlgItem(1100)->IsWindowEnabled());
    EXPECT_EQ(pField->GetBackgroundColour(), GetSysColor(COLOR_BTNFACE));
    pField->Hide();
    // The style bit is tested because IsWindowVisible would also depend on whether the parent
    // windows are shown.
    EXPECT_FALSE(m_pView->GetDlgItem(1100)->GetStyle() & WS_VISIBLE);
}

TEST_F(EditFieldTest, ErrorColoursFollowTheCode)
{
    CZVTextEditField* pField = MakeTextField(0x20);
    EXPECT_EQ(pField->GetBackgroundColour(), kWhite);
    pField->SetError(false, 5, true);
    EXPECT_EQ(pField->GetBackgroundColour(), kYellow);
    // The error is cleared between the codes, so that each colour is reached from a field without
    // error.
    pField->SetError(true, 0, true);
    pField->SetError(false, 2, true);
    EXPECT_EQ(pField->GetBackgroundColour(), kRed);
    pField->SetError(true, 0, true);
    // A colour of the field's own replaces the white of a valid field; it is set here only after
    // the error has been cleared.
    pField->SetBackground(RGB(0, 0, 255));
    EXPECT_EQ(pField->GetBackgroundColour(), RGB(0, 0, 255));
}

} // namespace
