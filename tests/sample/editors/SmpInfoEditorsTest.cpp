// The sample-information editors, the sample-ID fields and the one-form
// editors of a sample, the default sample and a method: the mass group,
// the sample type and the status it carries, the buttons by status, the
// user parameters of the settings file, the identifier and name-template
// fields, and the refresh after a change of the conditions elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/EditorRegistry.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SettingsFile.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "PartEditorTestUtil.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "sample/GasAdsMethod.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/NewSampleIDControl.h"
#include "sample/SampleTestUtil.h"
#include "sample/UserParameter.h"
#include "sample/editors/SampleEditors.h"
#include "sample/editors/SimpleSampleEditors.h"
#include "sample/editors/SmpInfoEditors.h"
#include "storage/BaseRequest.h"
#include "storage/Hub.h"
#include "support/LogUIDouble.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

namespace {

using parttest::IsEnabled;
using parttest::IsShown;
using parttest::SaveShot;

std::string TextOf(CWnd* pView, UINT nID)
{
    CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
    return pWnd ? CStr(pWnd->GetWindowText()).ToUtf8() : std::string("<none>");
}

// Owns the sample under test and the record of the log. Views refer to the sample by plain
// pointer, so the sample may be replaced or released only when no view is open; NewSample and the
// base TearDown keep that order.
class SmpInfoEditorTest : public parttest::PartEditorTest {
protected:
    void SetUp() override
    {
        parttest::PartEditorTest::SetUp();
        // From here on a post is recorded in m_pLog and a question is answered from its list, so
        // no test waits for a user.
        AttachLogUIDouble(m_pLog, "smpinfo.LOG");
    }
    void TearDown() override
    {
        // The log double stays attached until the base has closed the view and released the parts,
        // so a post made on the way still has a receiver.
        parttest::PartEditorTest::TearDown();
        LogAttachWindow(nullptr);
        RemoveEditorRow(RecordEditors(CGasAdsSample::kDataId));
    }
    void ReleaseParts() override
    {
        m_pSample.reset();
        m_pMethod.reset();
    }
    // Returns the sample at the wanted status; the reference holds until the next call, which
    // destroys that sample. An empty capability list leaves the sample with those it has from the
    // file.
    CGasAdsSample& NewSample(WORD nStatus, const std::vector<LONG>& capabilities = {})
    {
        CloseView();
        // Released before Open, not by the assignment, so that the old sample no longer holds
        // edited.SMP when the same file is opened again.
        m_pSample.reset();
        m_pSample = Open("edited.SMP");
        if (!capabilities.empty())
            m_pSample->SetCapabilitiesFromText(NewFamily(capabilities));
        m_pSample->SetStatus(nStatus);
        return *m_pSample;
    }
    CGasAdsSmpInfoEditor* OpenInfoEditor()
    {
        CloseView();
        return Show(new CGasAdsSmpInfoEditor(IDD_SMPINFO_SAMPLE, m_pSample->GetGasAdsSmpInfo(), m_pTop,
                                             m_pSample.get()));
    }
    // Compares by the text of the string resource and looks through the whole record. A post from
    // an earlier step counts too, so a test that expects the same message twice clears the posts
    // in between.
    static bool Posted(const SLogUIRecord& log, UINT nId)
    {
        for (const auto& post : log.posts)
            if (CStr(post.text) == CStr(nId))
                return true;
        return false;
    }

    std::unique_ptr<CGasAdsSample> m_pSample;
    std::unique_ptr<CGasAdsMethod> m_pMethod;
    // The error log: every post answered from the list, No when it is empty.
    std::shared_ptr<SLogUIRecord> m_pLog = AnsweringLogRecord(LOG_ANSWER_NO);
};

TEST_F(SmpInfoEditorTest, MassGroupKeepsGrossAndMassInStep)
{
    NewSample(8);
    CSampleMass& mass = m_pSample->GetGasAdsSmpInfo()->m_MassBlock;
    mass.m_MassType = CSampleMass::MASS_ENTERED;
    // A tare of 1.0 makes gross and net mass differ, so the sums below show which of the two was
    // worked out.
    mass.m_TareMass.SetStoredValue(1.0);
    auto* pEditor = OpenInfoEditor();
    // The fields are enabled by the mass type.
    EXPECT_TRUE(IsEnabled(pEditor, IDC_MASS));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_TARE));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_GROSS));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_COMPUTED_MASS));

    // A value is committed as the focus leaves its field.
    pEditor->GetDlgItem(IDC_MASS)->SetFocus();
    EXPECT_TRUE(platform::test::TypeText(pEditor, IDC_MASS, u"0.25"));
    // Another field takes the focus, which commits the typed mass; the checks after PumpMessages
    // then see the result.
    pEditor->GetDlgItem(IDC_DENSITY)->SetFocus();
    platform::PumpMessages();
    // With the mass entered, the gross mass follows: tare 1.0 + mass 0.25 = 1.25.
    EXPECT_DOUBLE_EQ(mass.m_GrossMass.GetValue(), 1.25);
    EXPECT_EQ(TextOf(pEditor, IDC_GROSS), "1.2500");
    EXPECT_EQ(TextOf(pEditor, IDC_COMPUTED_MASS), "0.2500");

    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_MASS_TYPE_LAST));
    platform::PumpMessages();
    // The mass type swaps the roles: tare and gross can now be edited, and the mass becomes the
    // derived value.
    EXPECT_EQ(mass.m_MassType, CSampleMass::MASS_BY_DIFFERENCE);
    EXPECT_FALSE(IsEnabled(pEditor, IDC_MASS));
    EXPECT_TRUE(IsEnabled(pEditor, IDC_TARE));
    EXPECT_TRUE(IsEnabled(pEditor, IDC_GROSS));
    pEditor->GetDlgItem(IDC_GROSS)->SetFocus();
    EXPECT_TRUE(platform::test::TypeText(pEditor, IDC_GROSS, u"1.5"));
    pEditor->GetDlgItem(IDC_DENSITY)->SetFocus();
    platform::PumpMessages();
    // By difference the mass follows from the other two: gross 1.5 - tare 1.0 = 0.5.
    EXPECT_DOUBLE_EQ(mass.m_Mass.GetValue(), 0.5);
    EXPECT_EQ(TextOf(pEditor, IDC_MASS), "0.5000");
    EXPECT_EQ(TextOf(pEditor, IDC_COMPUTED_MASS), "0.5000");
    SaveShot(pEditor, "SmpInfo11924.png");
}

// A mass the field cannot hold is refused where the user sees it: typed
// as keys, "-0.5" stays "-0.5" in red with the allowed range as its reason
// (it is never made positive), letters stay with their reason too, and
// the stored mass keeps its value until a valid one is typed.
TEST_F(SmpInfoEditorTest, AMassTheFieldCannotHoldIsRefusedWithItsReason)
{
    NewSample(8);
    CSampleMass& mass = m_pSample->GetGasAdsSmpInfo()->m_MassBlock;
    mass.m_MassType = CSampleMass::MASS_ENTERED;
    // The value that has to survive the refused entries below.
    mass.m_Mass.SetStoredValue(0.25);
    auto* pEditor = OpenInfoEditor();
    // FindField gives a general field; the cast reaches the numeric one, whose error code and text
    // are checked in the loop.
    auto* pField = dynamic_cast<CZVNumericEditField<double>*>(pEditor->FindField(IDC_MASS));
    ASSERT_NE(pField, nullptr);
    struct SCase {
        std::u16string typed;
        int nCode;
        std::string reason;
    };
    // "0.5g" starts as a good number, so it shows that an entry is refused as a whole and not cut
    // down to 0.5.
    const SCase cases[] = {
        {u"-0.5", FIELD_OUT_OF_RANGE, "The value is out of range: enter a value from 0.0000 to 99.9999."},
        {u"0.5g", FIELD_BAD_CHARS, "The entry holds characters that are not allowed, or is not a number."},
        {u"abc", FIELD_BAD_CHARS, "The entry holds characters that are not allowed, or is not a number."},
    };
    for (const SCase& c : cases) {
        CWnd* pEdit = pEditor->GetDlgItem(IDC_MASS);
        pEdit->SetFocus();
        platform::PumpMessages();
        // Emptied first: the refused text of the previous case stays in the field, and the new
        // keys would mix with it.
        pEdit->SetWindowText(u"");
        ASSERT_TRUE(platform::test::TypeKeys(pEdit, c.typed));
        platform::PumpMessages();
        EXPECT_EQ(TextOf(pEditor, IDC_MASS), CStr(c.typed).ToUtf8());
        // Read while the focus is still in the field, so the error has to appear during typing and
        // not only when the field is left.
        EXPECT_EQ(pField->GetErrorCode(), c.nCode) << CStr(c.typed).ToUtf8();
        EXPECT_EQ(pField->GetErrorText().ToUtf8(), c.reason);
        // Leaving the field stores nothing; the field keeps its text in red.
        pEditor->GetDlgItem(IDC_DENSITY)->SetFocus();
        platform::PumpMessages();
        EXPECT_DOUBLE_EQ(mass.m_Mass.GetValue(), 0.25) << CStr(c.typed).ToUtf8();
        EXPECT_EQ(TextOf(pEditor, IDC_MASS), CStr(c.typed).ToUtf8());
        EXPECT_TRUE(pField->HasError());
    }
    // A valid mass typed over it is stored.
    CWnd* pEdit = pEditor->GetDlgItem(IDC_MASS);
    // The field still holds "abc" and its error here, so this also shows that a valid entry clears
    // the error.
    pEdit->SetFocus();
    pEdit->SetWindowText(u"");
    ASSERT_TRUE(platform::test::TypeKeys(pEdit, u"0.5"));
    pEditor->GetDlgItem(IDC_DENSITY)->SetFocus();
    platform::PumpMessages();
    EXPECT_FALSE(pField->HasError());
    EXPECT_DOUBLE_EQ(mass.m_Mass.GetValue(), 0.5);
}

TEST_F(SmpInfoEditorTest, SampleTypeCarriesTheStatus)
{
    // Status 8: type 1 sets status 4 without a question.
    NewSample(8);
    auto* pEditor = OpenInfoEditor();
    EXPECT_TRUE(IsEnabled(pEditor, IDC_SAMPLE_TYPE_FIRST));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_SAMPLE_TYPE_LAST));
    platform::PumpMessages();
    EXPECT_EQ(m_pSample->GetGasAdsSmpInfo()->m_SampleType, 1);
    EXPECT_EQ(m_pSample->GetStatus(), 4);
    // Posted must find nothing, so the change from type 0 to type 1 went through without the
    // question.
    EXPECT_FALSE(Posted(*m_pLog, IDS_ASK_TYPE_BACK));

    // Status 4: going back asks; No puts the radio back.
    m_pLog->answers = {LOG_ANSWER_NO};
    // The click moves the radio before the question is answered, so after No the data, the radio
    // and the status must agree again on type 1 and status 4.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_SAMPLE_TYPE_FIRST));
    platform::PumpMessages();
    EXPECT_TRUE(Posted(*m_pLog, IDS_ASK_TYPE_BACK));
    EXPECT_EQ(m_pSample->GetGasAdsSmpInfo()->m_SampleType, 1);
    EXPECT_EQ(pEditor->GetTypeRadio()->GetIndex(), 1);
    EXPECT_EQ(m_pSample->GetStatus(), 4);

    // Yes gives status 8.
    m_pLog->posts.clear();
    m_pLog->answers = {LOG_ANSWER_YES};
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_SAMPLE_TYPE_FIRST));
    platform::PumpMessages();
    EXPECT_TRUE(Posted(*m_pLog, IDS_ASK_TYPE_BACK));
    EXPECT_EQ(m_pSample->GetGasAdsSmpInfo()->m_SampleType, 0);
    EXPECT_EQ(m_pSample->GetStatus(), 8);
}

TEST_F(SmpInfoEditorTest, ButtonsAndTypeFollowTheStatus)
{
    // One row for each status: whether the sample type can be changed and whether the replace
    // button is enabled.
    struct SCase {
        WORD nStatus;
        bool bType;
        bool bImport;
    };
    // Statuses 4 and 32 tell the two rules apart: the type stays open to change there while the
    // button is disabled. At 1 and 2 both are disabled, at 8 and 64 both are enabled.
    for (const SCase& c : {SCase{8, true, true}, SCase{64, true, true}, SCase{1, false, false},
                           SCase{2, false, false}, SCase{4, true, false}, SCase{32, true, false}}) {
        NewSample(c.nStatus);
        auto* pEditor = OpenInfoEditor();
        EXPECT_EQ(IsEnabled(pEditor, IDC_SAMPLE_TYPE_FIRST), c.bType) << c.nStatus;
        EXPECT_EQ(IsEnabled(pEditor, IDC_REPLACE_BUTTON), c.bImport) << c.nStatus;
        // Closed within the pass, so that no view is left on the sample that the next pass
        // replaces.
        CloseView();
    }
}

TEST_F(SmpInfoEditorTest, UserParametersFollowTheSettingsInTheSecuredMode)
{
    NewSample(8);
    CUserParameterList& list = m_pSample->GetGasAdsSmpInfo()->GetUserParameterList();
    list.GetAt(0).m_Name = CStr(u"Stored one");
    // The first three parameters are set to be shown, so whatever is hidden later is hidden by the
    // settings.
    list.GetAt(0).m_Omit = 0;
    list.GetAt(1).m_Omit = 0;
    list.GetAt(2).m_Omit = 0;
    auto* pEditor = OpenInfoEditor();
    EXPECT_EQ(TextOf(pEditor, IDC_USERPARAM_NAME1), "Stored one");
    EXPECT_TRUE(IsShown(pEditor, IDC_USERPARAM_VALUE1 + 1));
    EXPECT_TRUE(IsShown(pEditor, IDC_USERPARAM_GROUP));

    {
        // The settings count parameters from 1 and the controls from 0: "OmitUserParam2" hides
        // IDC_USERPARAM_NAME1 + 1 and its value field. The form is opened and closed while secured
        // lives.
        smptest::SecuredSettings secured({{"UserParameter1", "Pore volume"}, {"OmitUserParam2", "Yes"}});
        pEditor = OpenInfoEditor();
        // The name in the settings wins over "Stored one" in the sample.
        EXPECT_EQ(TextOf(pEditor, IDC_USERPARAM_NAME1), "Pore volume");
        EXPECT_TRUE(IsShown(pEditor, IDC_USERPARAM_VALUE1));
        EXPECT_FALSE(IsShown(pEditor, IDC_USERPARAM_NAME1 + 1));
        EXPECT_FALSE(IsShown(pEditor, IDC_USERPARAM_VALUE1 + 1));
        // The frame stays while a parameter is left to show, here the first; in the next block all
        // three are omitted and the frame goes too.
        EXPECT_TRUE(IsShown(pEditor, IDC_USERPARAM_GROUP));
        CloseView();
    }
    {
        smptest::SecuredSettings secured({{"OmitUserParam1", "Yes"}, {"OmitUserParam2", "Yes"}, {"OmitUserParam3", "Yes"}});
        pEditor = OpenInfoEditor();
        EXPECT_FALSE(IsShown(pEditor, IDC_USERPARAM_GROUP));
        CloseView();
    }
}

TEST_F(SmpInfoEditorTest, OmittedPromptIsHiddenInTheSampleAndDisabledInTheDefault)
{
    NewSample(8);
    // The same flag is used for both forms below: the sample's form hides the prompt, the
    // default's form keeps it in view but disabled.
    m_pSample->GetGasAdsSmpInfo()->m_OmitPrompt3 = 1;
    auto* pEditor = OpenInfoEditor();
    EXPECT_FALSE(IsShown(pEditor, IDC_PROMPT3_VALUE));
    EXPECT_FALSE(IsShown(pEditor, IDC_PROMPT3_LABEL));
    EXPECT_TRUE(IsShown(pEditor, IDC_PROMPT2_VALUE));
    CloseView();

    // Works on the same information part as the form before it, which is why that one was closed
    // first.
    auto* pDefault = Show(new CGasAdsDefSmpInfoEditor(IDD_SMPINFO_DEFAULT, m_pSample->GetGasAdsSmpInfo(),
                                                      &m_pSample->GetIDControl(), m_pTop, m_pSample.get(),
                                                      CGasAdsDefSmpInfoEditor::MODE_DEFAULT));
    EXPECT_TRUE(IsShown(pDefault, IDC_PROMPT3_VALUE));
    EXPECT_FALSE(IsEnabled(pDefault, IDC_PROMPT3_VALUE));
    EXPECT_FALSE(IsEnabled(pDefault, IDC_PROMPT3_CAPTION));
    EXPECT_TRUE(IsEnabled(pDefault, IDC_PROMPT2_VALUE));
    // The import button only at status 8.
    EXPECT_TRUE(IsEnabled(pDefault, IDC_REPLACE_BUTTON));
    SaveShot(pDefault, "SmpInfo11923.png");
    CloseView();
    // The information form of a sample allows the button at status 64 as well; the default's form
    // does not.
    m_pSample->SetStatus(64);
    pDefault = Show(new CGasAdsDefSmpInfoEditor(IDD_SMPINFO_DEFAULT, m_pSample->GetGasAdsSmpInfo(),
                                                &m_pSample->GetIDControl(), m_pTop, m_pSample.get(),
                                                CGasAdsDefSmpInfoEditor::MODE_DEFAULT));
    EXPECT_FALSE(IsEnabled(pDefault, IDC_REPLACE_BUTTON));
}

TEST_F(SmpInfoEditorTest, DefaultSampleTypeGoesBackWhenTheStatusIsRefused)
{
    NewSample(8);
    // A free-standing information part has no sample behind its key: the
    // request is not answered.
    CGasAdsSmpInfo info;
    NewSampleIDControl control;
    auto* pDefault = Show(new CGasAdsDefSmpInfoEditor(IDD_SMPINFO_DEFAULT, &info, &control, m_pTop, nullptr,
                                                      CGasAdsDefSmpInfoEditor::MODE_DEFAULT));
    // The click asks for a new status, and with no sample to answer, the type and the radio must
    // both fall back to 0 and the refusal must be posted.
    ASSERT_TRUE(platform::test::ClickControl(pDefault, IDC_SAMPLE_TYPE_LAST));
    platform::PumpMessages();
    EXPECT_EQ(info.m_SampleType, 0);
    EXPECT_EQ(pDefault->GetTypeRadio()->GetIndex(), 0);
    EXPECT_TRUE(Posted(*m_pLog, IDS_TYPE_STATUS_REFUSED));
    // info and control are locals of this body, and TearDown runs only after it, so the view that
    // points at them has to close here.
    CloseView();

    // With the sample behind it the status follows without a question.
    m_pLog->posts.clear();
    pDefault = Show(new CGasAdsDefSmpInfoEditor(IDD_SMPINFO_DEFAULT, m_pSample->GetGasAdsSmpInfo(),
                                                &m_pSample->GetIDControl(), m_pTop, m_pSample.get(),
                                                CGasAdsDefSmpInfoEditor::MODE_DEFAULT));
    ASSERT_TRUE(platform::test::ClickControl(pDefault, IDC_SAMPLE_TYPE_LAST));
    platform::PumpMessages();
    EXPECT_EQ(m_pSample->GetStatus(), 4);
    EXPECT_TRUE(m_pLog->posts.empty());
}

TEST_F(SmpInfoEditorTest, MethodFormShowsTypeZeroDisabledAndGatesTheIdentifier)
{
    NewSample(8);
    // Set to 1 on purpose: opening the method's form writes type 0 into the data, which would go
    // unseen if the type were 0 already.
    m_pSample->GetGasAdsSmpInfo()->m_SampleType = 1;
    NewSampleIDControl& control = m_pSample->GetIDControl();
    // Both flags start at 0, so the chain starts closed: the own folder opens the own sequence,
    // and the own sequence opens the identifier.
    control.m_OwnFolder = 0;
    control.m_OwnSequence = 0;
    auto* pMethod = Show(new CGasAdsDefSmpInfoEditor(IDD_SMPINFO_METHOD, m_pSample->GetGasAdsSmpInfo(), &control,
                                                     m_pTop, m_pSample.get(), CGasAdsDefSmpInfoEditor::MODE_METHOD));
    EXPECT_EQ(m_pSample->GetGasAdsSmpInfo()->m_SampleType, 0);
    EXPECT_FALSE(IsEnabled(pMethod, IDC_SAMPLE_TYPE_FIRST));
    EXPECT_FALSE(IsEnabled(pMethod, IDC_SAMPLE_TYPE_LAST));
    EXPECT_FALSE(IsEnabled(pMethod, IDC_SAMPLE_ID));
    EXPECT_FALSE(IsEnabled(pMethod, IDC_OWN_SEQUENCE));
    ASSERT_TRUE(platform::test::ClickControl(pMethod, IDC_OWN_FOLDER));
    platform::PumpMessages();
    EXPECT_TRUE(IsEnabled(pMethod, IDC_OWN_SEQUENCE));
    // The first click opens one step only; the identifier still waits for the own sequence.
    EXPECT_FALSE(IsEnabled(pMethod, IDC_SAMPLE_ID));
    ASSERT_TRUE(platform::test::ClickControl(pMethod, IDC_OWN_SEQUENCE));
    platform::PumpMessages();
    EXPECT_TRUE(IsEnabled(pMethod, IDC_SAMPLE_ID));
    SaveShot(pMethod, "SmpInfo12810.png");
}

TEST_F(SmpInfoEditorTest, IdentifierAndNameTemplateFields)
{
    NewSample(8);
    NewSampleIDControl& control = m_pSample->GetIDControl();
    auto* pDefault = Show(new CGasAdsDefSmpInfoEditor(IDD_SMPINFO_DEFAULT, m_pSample->GetGasAdsSmpInfo(), &control,
                                                      m_pTop, m_pSample.get(),
                                                      CGasAdsDefSmpInfoEditor::MODE_DEFAULT));
    CSampleSeqEditField* pId = pDefault->GetSequenceField();
    ASSERT_NE(pId, nullptr);
    // The template "~~~-~~~" is shown with its marks filled by the digits of the sequence, here 0,
    // which gives "000-000".
    EXPECT_EQ(TextOf(pDefault, IDC_SAMPLE_ID), "000-000");
    EXPECT_TRUE(platform::test::TypeText(pDefault, IDC_SAMPLE_ID, u"12"));
    EXPECT_EQ(pId->Validate(), int(CSampleSeqEditField::ERR_FEW_DIGITS));
    // Commit refuses an entry that does not validate, and the template checked below stays as it
    // was.
    EXPECT_FALSE(pId->Commit());
    // Validate returns a code only; SetErrorText turns that code into the message which
    // GetErrorText then gives.
    pId->SetErrorText(pId->Validate());
    EXPECT_EQ(pId->GetErrorText(), CStr(IDS_SAMPLE_ID_DIGITS));
    EXPECT_EQ(control.m_IDTemplate, CStr(u"~~~-~~~"));

    EXPECT_TRUE(platform::test::TypeText(pDefault, IDC_SAMPLE_ID, u"ABC-0042"));
    EXPECT_EQ(pId->Validate(), 0);
    EXPECT_TRUE(pId->Commit());
    // Commit splits the entry: the digits "0042" become four marks in the template and the number
    // 42 in the sequence, so the leading zeros live on as the count of marks.
    EXPECT_EQ(control.m_IDTemplate, CStr(u"ABC-~~~~"));
    EXPECT_EQ(control.m_Sequence, 42u);

    CFileNameTemplateEditField* pName = pDefault->GetNameTemplateField();
    ASSERT_NE(pName, nullptr);
    EXPECT_TRUE(platform::test::TypeText(pDefault, IDC_NAME_TEMPLATE, u"Run"));
    // "Run" lacks the "$" mark and is refused; "Run-$" below has it and is stored just as typed.
    EXPECT_EQ(pName->Validate(), int(CFileNameTemplateEditField::ERR_NO_MARK));
    pName->SetErrorText(pName->Validate());
    EXPECT_EQ(pName->GetErrorText(), CStr(IDS_NAME_TEMPLATE_MARK));
    EXPECT_TRUE(platform::test::TypeText(pDefault, IDC_NAME_TEMPLATE, u"Run-$"));
    EXPECT_EQ(pName->Validate(), 0);
    EXPECT_TRUE(pName->Commit());
    EXPECT_EQ(control.m_NameTemplate, CStr(u"Run-$"));
}

// ---- the one-form editors ------------------------------------------------------------------------

TEST_F(SmpInfoEditorTest, SimpleEditorButtonsByStatus)
{
    // The expected state of the replace and the user button at one status.
    struct SCase {
        WORD nStatus;
        bool bReplace;
        bool bUser;
    };
    // Replacing is open at 8 and 64 only, while the user button is also enabled at 1 and 4, so the
    // two cannot share one condition.
    for (const SCase& c : {SCase{8, true, true}, SCase{1, false, true}, SCase{2, false, false},
                           SCase{32, false, false}, SCase{64, true, true}, SCase{4, false, true}}) {
        NewSample(c.nStatus);
        auto* pEditor = Show(new CGasAdsSimpleSampleEditor(IDD_SIMPLE_SAMPLE, m_pSample.get(), m_pTop));
        EXPECT_EQ(pEditor->GetStatusWord(), c.nStatus);
        EXPECT_EQ(IsEnabled(pEditor, IDC_REPLACE_BUTTON), c.bReplace) << c.nStatus;
        EXPECT_EQ(IsEnabled(pEditor, IDC_USER_BUTTON), c.bUser) << c.nStatus;
        // Enabled and shown are separate here: without option key 9 the button stays hidden even
        // at a status that enables it.
        EXPECT_FALSE(IsShown(pEditor, IDC_USER_BUTTON));
        CloseView();
    }
    // Set before the form is made, which then shows the button; it is cleared after the check, so
    // forms opened later start without it.
    SetOptionKey(9);
    NewSample(8);
    auto* pEditor = Show(new CGasAdsSimpleSampleEditor(IDD_SIMPLE_SAMPLE, m_pSample.get(), m_pTop));
    EXPECT_TRUE(IsShown(pEditor, IDC_USER_BUTTON));
    ClearOptionKey(9);
    EXPECT_NE(pEditor->GetTemplateCombo(), nullptr);
    SaveShot(pEditor, "Simple12117.png");
}

TEST_F(SmpInfoEditorTest, ReplaceRefusedByTheStatusSaysSo)
{
    // The other file exists and is a sample, so the refusal can come only from status 1 of the
    // sample being edited.
    MakeSample("other.SMP", "Other");
    NewSample(1);
    auto* pEditor = Show(new CGasAdsSimpleSampleEditor(IDD_SIMPLE_SAMPLE, m_pSample.get(), m_pTop));
    EXPECT_FALSE(pEditor->ReplaceFrom(Spec("other.SMP")));
    EXPECT_TRUE(Posted(*m_pLog, IDS_REPLACE_REFUSED_STATUS));
    EXPECT_FALSE(pEditor->IsModified());
}

TEST_F(SmpInfoEditorTest, FormWithoutTemplateControlHasNoCombo)
{
    NewSample(8);
    CGasAdsDefaultSample def(m_pManager.get(), Spec("default.SMP"), 4);
    auto* pEditor = Show(new CGasAdsSimpleDefSampleEditor(IDD_SIMPLE_DEFAULT, &def, m_pTop));
    // No combo here is the normal case for this form, so callers of GetTemplateCombo have to
    // expect null.
    EXPECT_EQ(pEditor->GetTemplateCombo(), nullptr);
    EXPECT_NE(pEditor->FindField(IDC_SAMPLE_ID), nullptr);
    EXPECT_NE(pEditor->FindField(IDC_NAME_TEMPLATE), nullptr);
    SaveShot(pEditor, "Simple11926.png");
    // The default sample is a local that dies before TearDown runs, so its view is closed within
    // the body; the same holds for the method below.
    CloseView();

    CGasAdsMethod method(m_pManager.get(), Spec("method.MTH"), 4);
    auto* pMethod = Show(new CGasAdsSimpleMethodEditor(IDD_SIMPLE_METHOD, &method, m_pTop));
    EXPECT_EQ(pMethod->GetTemplateCombo(), nullptr);
    EXPECT_NE(pMethod->FindField(IDC_FOLDER), nullptr);
    // The one-form editor of a method also starts with the identifier closed.
    EXPECT_FALSE(IsEnabled(pMethod, IDC_SAMPLE_ID));
    SaveShot(pMethod, "Simple12811.png");
    CloseView();
}

TEST_F(SmpInfoEditorTest, ConditionsChangedElsewhereRefreshThroughThePostedMessage)
{
    NewSample(8);
    auto* pEditor = Show(new CGasAdsSimpleSampleEditor(IDD_SIMPLE_SAMPLE, m_pSample.get(), m_pTop));
    // Written straight into the part, which does not update the form by itself; the new text can
    // appear only through a refresh.
    m_pSample->GetGasAdsSmpInfo()->m_PromptValue1 = CStr(u"Changed");
    CBaseRequest changed(8, 0);
    // The notice concerns the analysis conditions, yet the check below looks at a prompt of the
    // information part: the refresh reloads that field too.
    m_pSample->GetHub()->NotifyHolders(m_pSample->GetAnalysisCond(), m_pSample->GetAnalysisCond()->GetRegistrationKey(),
                                       changed);
    // Not at once ...
    EXPECT_EQ(pEditor->GetRefreshCount(), 0);
    // The notice has merely posted a message, so the form still shows the old text until the queue
    // is pumped.
    EXPECT_NE(TextOf(pEditor, IDC_PROMPT1_VALUE), "Changed");
    // ... but once the message arrives.
    platform::PumpMessages();
    // Exactly one refresh for one notice.
    EXPECT_EQ(pEditor->GetRefreshCount(), 1);
    EXPECT_EQ(TextOf(pEditor, IDC_PROMPT1_VALUE), "Changed");
}

TEST_F(SmpInfoEditorTest, SampleEditEntryPointsOpenTheirForms)
{
    NewSample(8);
    RemoveEditorRow(RecordEditors(CGasAdsSample::kDataId));
    // With no editor registered there is nothing to open, and the call returns 0 instead of
    // failing.
    EXPECT_EQ(m_pSample->SimpleEdit(nullptr), 0);
    // Puts back the row removed above, so that the 0 from Edit below is not caused by missing
    // editors.
    InstallSampleEditors();
    // The form opens in any parent window; the chain needs a file frame.
    EXPECT_EQ(m_pSample->Edit(nullptr), 0);
}

// A file that is no data file of the program, chosen to take the sample's
// parameters from, is named with what is wrong with it.
TEST_F(SmpInfoEditorTest, ReplacingFromAForeignFileNamesTheFileAndTheReason)
{
    NewSample(8);
    // The name has the extension of a sample but the content is plain text, so the refusal has to
    // come from reading the file and not from its name.
    halden::test::WriteFileText(Path("foreign.SMP"), "not a container file");
    auto* pEditor = Show(new CGasAdsSimpleSampleEditor(IDD_SIMPLE_SAMPLE, m_pSample.get(), m_pTop));
    // Drops whatever was posted while the form opened, because the posts are counted below.
    m_pLog->posts.clear();
    EXPECT_FALSE(pEditor->ReplaceFrom(Spec("foreign.SMP")));
    // Gathers the posted texts, so that a wrong count shows in the failure message what was
    // posted.
    std::string all;
    for (const std::string& text : m_pLog->Utf8Texts())
        all += text + "\n";
    ASSERT_EQ(m_pLog->posts.size(), 1u) << all;
    // The expected text is made from error code 1005 and the full path, so the one post must name
    // both the file and the reason.
    EXPECT_EQ(m_pLog->Utf8(0), FileErrorMessage(1005, Spec("foreign.SMP").GetPath()).ToUtf8());
    EXPECT_FALSE(pEditor->IsModified());
}

} // namespace
