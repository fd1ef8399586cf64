// The base view: field registration, focus search, enabling and showing by
// id, mnemonics, and the "FieldSizes.txt" diagnostic.
#include "FieldsTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/SettingsFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/Gdi.h"
#include "ui/DialogFont.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVTabField.h"
#include "ui/ZVTextEditField.h"

using namespace fieldtest;

namespace {

// Exercises a view's list of fields on a real form view. A test makes the view, registers fields
// and, where live controls matter, calls AttachFields before it checks focus, visibility,
// mnemonics or stored values. The derived fixture covers the size diagnostic: it sets a switch in
// the settings file, creates controls of a measured width and reads back the text file the view
// writes. Both the switch and that file outlive a test, so they are reset around each one.
class BaseViewTest : public FieldsTest {
protected:
    CTestFormView* MakeView()
    {
        m_pView = new CTestFormView(Top());
        return m_pView;
    }
    CTestFormView* m_pView = nullptr;
};

// Gives the ids in the order of the view's list, tab stops included, so that a test can compare
// positions as well as contents.
std::vector<UINT> Ids(const CZVBaseView& view)
{
    std::vector<UINT> ids;
    for (int i = 0; i < view.GetFieldCount(); ++i)
        ids.push_back(view.GetFieldAt(i)->GetID());
    return ids;
}

TEST_F(BaseViewTest, RegisteringAnIdTwiceKeepsTheFirstField)
{
    MakeView();
    auto* pFirst = new CZVStaticField(1100);
    // AddField returns the field that holds the id afterwards: the new one here, the earlier one
    // when the id is taken.
    EXPECT_EQ(m_pView->AddField(pFirst), pFirst);
    // The refused field lives on the stack, so the view must neither keep nor delete it.
    CZVStaticField second(1100);
    EXPECT_EQ(m_pView->AddField(&second), pFirst);
    EXPECT_EQ(m_pView->InsertFieldAt(&second, 0), pFirst);
    EXPECT_EQ(m_pView->GetFieldCount(), 1);
}

TEST_F(BaseViewTest, TabStopsStayAtBothEnds)
{
    MakeView();
    m_pView->AddField(new CZVStaticField(1100));
    m_pView->CreateTabField();
    m_pView->AddField(new CZVStaticField(1110));
    m_pView->InsertFieldAt(new CZVStaticField(1120), 1);
    m_pView->InsertFieldAt(new CZVStaticField(1210), 99);
    // After CreateTabField the list is 2140, 1100, 2141. Adding 1110 puts it before 2141, index 1
    // puts 1120 right behind 2140, and index 99 is cut back so that 1210 still lands before 2141.
    EXPECT_EQ(Ids(*m_pView), (std::vector<UINT>{2140, 1120, 1100, 1110, 1210, 2141}));
}

TEST_F(BaseViewTest, TwoFieldsWithoutPreferenceHaveNoFirstFocusField)
{
    MakeView();
    auto* pName = new CZVTextEditField(1101, kNoText, 20);
    auto* pTemp = new CZVTextEditField(1111, kNoText, 20);
    m_pView->AddField(pName);
    m_pView->AddField(pTemp);
    ASSERT_TRUE(m_pView->AttachFields());
    // Two fields could take the focus and neither is preferred, so there is no first one; the
    // search for the last field has no such restriction.
    EXPECT_EQ(m_pView->GetFirstFocusField(), nullptr);
    EXPECT_EQ(m_pView->GetLastFocusField(), pTemp);
    pTemp->Disable();
    EXPECT_EQ(m_pView->GetLastFocusField(), pName);
    m_pView->SetPreferredFirstField(pName);
    EXPECT_EQ(m_pView->GetFirstFocusField(), pName);
    // A preferred field that cannot take the focus does not count.
    m_pView->SetPreferredLastField(pTemp);
    EXPECT_EQ(m_pView->GetLastFocusField(), pName);
}

TEST_F(BaseViewTest, FocusFieldsFollowTheTabOrderBetweenTheTabStops)
{
    MakeView();
    auto* pName = new CZVTextEditField(1101, kNoText, 20);
    auto* pTemp = new CZVTextEditField(1111, kNoText, 20);
    auto* pApply = new CZVButtonField(1300);
    auto* pReset = new CZVButtonField(1301);
    // Registered in another order than the template's tab order.
    m_pView->AddField(pReset);
    m_pView->AddField(pTemp);
    m_pView->AddField(pName);
    m_pView->AddField(pApply);
    m_pView->CreateTabField();
    ASSERT_TRUE(m_pView->AttachFields());
    EXPECT_EQ(m_pView->GetFirstFocusField(), pName);
    // pReset was registered first and is still found last, because the order of the controls
    // counts and not that of registration.
    EXPECT_EQ(m_pView->GetLastFocusField(), pReset);
    // Sentinels are never focus fields.
    EXPECT_FALSE(m_pView->FindField(IDC_TAB_START)->IsVisibleAndEnabled());
}

TEST_F(BaseViewTest, ShowAndEnableById)
{
    MakeView();
    auto* pApply = new CZVButtonField(1300);
    m_pView->AddField(pApply);
    ASSERT_TRUE(m_pView->AttachFields());
    // A control without a field takes the raw show command.
    m_pView->ShowControl(1210, 0);
    EXPECT_FALSE(m_pView->GetDlgItem(1210)->GetStyle() & WS_VISIBLE);
    m_pView->ShowControl(1210, 1);
    EXPECT_TRUE(m_pView->GetDlgItem(1210)->GetStyle() & WS_VISIBLE);
    m_pView->EnableControl(1210, false);
    EXPECT_FALSE(m_pView->GetDlgItem(1210)->IsWindowEnabled());
    // A field takes the request itself.
    m_pView->ShowControl(1300, 0);
    EXPECT_FALSE(pApply->IsVisible());
    EXPECT_TRUE(m_pView->ShowField(1300, true));
    EXPECT_TRUE(pApply->IsVisible());
    // Control 1210 exists but has no field: ShowField reports false where ShowControl above could
    // still act on the window.
    EXPECT_FALSE(m_pView->ShowField(1210, true));
    EXPECT_TRUE(m_pView->EnableField(1300, false));
    EXPECT_FALSE(pApply->IsEnabled());
    EXPECT_FALSE(m_pView->EnableField(4711, true));
    // Enabled again first, so that the check after DisableAllFields cannot pass merely because of
    // the earlier disabling.
    m_pView->EnableControl(1300, true);
    EXPECT_TRUE(pApply->IsEnabled());
    m_pView->DisableAllFields();
    EXPECT_FALSE(pApply->IsEnabled());
}

TEST_F(BaseViewTest, MnemonicGoesToTheFirstMatchingControl)
{
    MakeView();
    auto* pApply = new CZVButtonField(1300);
    auto* pReset = new CZVButtonField(1301);
    m_pView->AddField(pApply);
    m_pView->AddField(pReset);
    ASSERT_TRUE(m_pView->AttachFields());
    CEventLog log;
    log.Listen(*pApply, EVT_CLICK);
    log.Listen(*pReset, EVT_CLICK);

    // A lower-case letter finds the upper-case mnemonic.
    EXPECT_TRUE(m_pView->HandleMnemonic(u'r'));
    platform::PumpMessages();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].nId, 1301u);

    // Disabled and hidden controls are skipped.
    log.Clear();
    // One button is disabled and the other hidden, so each letter tests one of the two reasons for
    // skipping.
    pReset->Disable();
    pApply->Hide();
    EXPECT_FALSE(m_pView->HandleMnemonic(u'r'));
    EXPECT_FALSE(m_pView->HandleMnemonic(u'a'));
    // The first control in z-order wins: the label "&Temperature:" comes
    // before the button that now also marks T.
    pReset->Enable(true);
    pReset->SetText(CStr(u"&Temp"));
    EXPECT_TRUE(m_pView->HandleMnemonic(u't'));
    // Pumped before the log is read, so that a click still waiting in the queue would be noticed.
    platform::PumpMessages();
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(m_pView->HandleMnemonic(u'q'));

    // The text of an edit is the user's, and "&&" is an ampersand: neither
    // marks a letter.
    m_pView->GetDlgItem(1101)->SetWindowText(u"&Quartz");
    EXPECT_FALSE(m_pView->HandleMnemonic(u'q'));
    pReset->SetText(CStr(u"R&&D"));
    EXPECT_FALSE(m_pView->HandleMnemonic(u'd'));
    platform::PumpMessages();
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BaseViewTest, UpdateAllFieldsRefreshesFromTheStoredValues)
{
    MakeView();
    CStr strName(u"first");
    auto* pName = new CZVTextEditField(1101, &strName, 20);
    m_pView->AddField(pName);
    ASSERT_TRUE(m_pView->AttachFields());
    EXPECT_EQ(pName->GetText(), CStr(u"first"));
    // The field was given the address of this string, so the assignment changes its stored value
    // without telling the field; UpdateAllFields brings the new text in.
    strName = u"second";
    m_pView->UpdateAllFields();
    EXPECT_EQ(pName->GetText(), CStr(u"second"));
    m_pView->SetAllFieldsAutoCommit(false);
    EXPECT_FALSE(pName->IsAutoCommit());
}

// ---- the control size diagnostic ----------------------------------------------------

class SizeDiagnosticTest : public BaseViewTest {
protected:
    void SetUp() override
    {
        BaseViewTest::SetUp();
        // A record left by an earlier run would fail the test that expects no file and upset the
        // counts of headers and lines.
        std::filesystem::remove(RecordFile());
        CZVBaseView::ResetSizeDiagnostics();
    }
    void TearDown() override
    {
        SetSwitch(0);
        CZVBaseView::ResetSizeDiagnostics();
        BaseViewTest::TearDown();
    }
    static void SetSwitch(int nValue)
    {
        ProfileWriteIntIdx(CSettingsFile(MakePrivateSettingsFileSpec()), SETTINGS_PRIVATE, CStr(u"LogDlgSizeError"),
                           nValue);
    }
    static std::filesystem::path RecordFile()
    {
        return std::filesystem::path(platform::GetProgramFolder()) / "FieldSizes.txt";
    }
    // Returns an empty list when the file cannot be opened, as the read loop then ends at once.
    static std::vector<std::string> RecordLines()
    {
        std::vector<std::string> lines;
        std::ifstream in(RecordFile());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // A button field whose caption is nExtra pixels narrower than its client
    // area, created in the view.
    CZVButtonField* MakeButton(UINT nID, const CStr& strCaption, int nExtra, int nTop)
    {
        CClientDC dc(m_pView);
        // The width must be measured in the dialog font, as another font would give a different
        // number than the diagnostic's.
        CFont* pOld = dc.SelectObject(GetDialogFont());
        m_nTextWidth = dc.GetTextExtent(strCaption.ToU16String()).cx;
        // The dialog font is shared, so it is taken out of the device context before that goes
        // away.
        dc.SelectObject(pOld);
        SZVFieldCreate create;
        create.pView = m_pView;
        // With a caption 120 pixels wide and nExtra 10, the button runs from 4 to 134 and is 130
        // wide.
        create.rect = CRect(4, nTop, 4 + m_nTextWidth + nExtra, nTop + 24);
        create.strText = strCaption;
        create.nID = nID;
        return new CZVButtonField(create);
    }
    // Width of the caption measured last, kept for the plain window's size and the expected
    // record.
    int m_nTextWidth = 0;
};

TEST_F(SizeDiagnosticTest, SwitchOffWritesNothing)
{
    SetSwitch(0);
    MakeView();
    // Ten spare pixels are too few for a button, as the next test shows, so only the switch can be
    // the reason that no file appears.
    m_pView->AddField(MakeButton(1400, CStr(u"A caption that is wide"), 10, 200));
    ASSERT_TRUE(m_pView->AttachFields());
    EXPECT_FALSE(std::filesystem::exists(RecordFile()));
}

TEST_F(SizeDiagnosticTest, TooNarrowControlIsRecordedOnceUnderOneHeader)
{
    SetSwitch(1);
    MakeView();
    CZVButtonField* pButton = MakeButton(1400, CStr(u"A caption that is wide"), 10, 200);
    m_pView->AddField(pButton);
    // A plain window of the same size has no margin and fits.
    CWnd plain;
    ASSERT_TRUE(plain.Create(nullptr, u"A caption that is wide", WS_CHILD | WS_VISIBLE,
                             CRect(4, 230, 4 + m_nTextWidth + 10, 254), m_pView, 1401));
    // Uses the font m_nTextWidth was measured in; with a wider one the text might not fit after
    // all.
    plain.SetFont(GetDialogFont());
    m_pView->CheckControlSize(pButton);
    m_pView->CheckControlSize(&plain);
    // The second record goes under the same header.
    pButton->SetText(CStr(u"A caption that is wide!"));

    const std::vector<std::string> lines = RecordLines();
    // Stops the test here if lines are missing, since the first three are read by index below.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(69, '-'));
    EXPECT_EQ(lines[1].rfind("Start:", 0), 0u);
    std::ostringstream expected;
    // A button needs 18 pixels beyond its text and has 10: a text of 120 gives need 138 and avail
    // 130. The blank at the end belongs to the record.
    expected << "Dialog 39001: Control 1400: need " << m_nTextWidth + 18 << "  avail " << m_nTextWidth + 10 << " ";
    EXPECT_EQ(lines[2], expected.str());
    int nHeaders = 0;
    int n1400 = 0;
    for (const std::string& line : lines) {
        // Each comparison adds 0 or 1, so the sums count the matching lines.
        nHeaders += line == std::string(69, '-');
        n1400 += line.find("Control 1400:") != std::string::npos;
        EXPECT_EQ(line.find("Control 1401:"), std::string::npos);
    }
    EXPECT_EQ(nHeaders, 1);
    // One record for the first caption and one for the longer one.
    EXPECT_EQ(n1400, 2);
    // The window is a child of the view while its object is local, so it is destroyed before the
    // object goes out of scope.
    plain.DestroyWindow();
}

} // namespace
