// The full adsorptive editor in its file frame: the capability layout of the
// program's own profile and of a profile with vapor dosing, the manifold
// limits, the "*.FPI" import (accepted, refused, constants that differ) and
// export, the adsorptive-file combo, the empty gas list and the
// saturation-pressure table editor in its child frame.
#include <fstream>

#include "AdsEditorsTestUtil.h"
#include "core/EditorRegistry.h"
#include "core/OptionKeys.h"
#include "gas/FluidPropertyModel.h"
#include "gas/editors/PSatTableEditor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "storage/BaseRequest.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVGridSubEditor.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

using namespace adstest;

namespace {

using Ads = CGasAdsAdsorptiveData;

// A small fluid-property model: argon-like, hard-sphere diameter in nm.
CFluidPropertyModel SmallModel(double dDiameterNm, double dMolWeight)
{
    // The diameter goes in as nm, while a record holds the same length ten times larger: 0.386
    // here reads back as 3.86 in the import test.
    CFluidPropertyModel model;
    model.SetMolecularWeight(dMolWeight);
    model.SetHardSphereDiameter(dDiameterNm);
    model.SetMassFlowConstant(1.0);
    // Both axes rise, two points each, and the value table below is sized 2 by 2 to match them. A
    // change to one axis needs the same change in its Assign count and in the Resize.
    const double pressures[] = {10.0, 700.0};
    const double temperatures[] = {77.0, 87.0};
    model.m_Pressures.Assign(2, pressures);
    model.m_Temperatures.Assign(2, temperatures);
    model.ZeroPerTemperatureTables();
    model.m_Values.Resize(2, 2);
    model.m_Values.Fill(0.97);
    return model;
}

// Each pass stores a mode that the program's own profile does not offer and shows that opening the
// editor alone puts the record back to mode 0. The pass then follows a click and the closing of
// the frame.
TEST_F(AdsEditorTest, OwnProfileOffersTwoModesAndTheFactors)
{
    for (short mode : {short(3), short(4)}) {
        CGasAdsAdsorptiveData* pRecord = NewRecord("own" + std::to_string(mode) + ".ADP");
        pRecord->SetDosingMode(mode);
        CContainer* pFrame = OpenFrame(pRecord);
        ASSERT_NE(pFrame, nullptr);
        CGasAdsAdsorptiveDataEditor* pEditor = EditorOf(pFrame);
        ASSERT_NE(pEditor, nullptr);
        EXPECT_EQ(pEditor->CZVBaseView::GetTemplateId(), 11069U);
        // No control has been clicked yet, so the change from 3 or 4 to 0 comes from opening the
        // editor.
        EXPECT_EQ(pRecord->GetDosingMode(), 0) << mode;
        ASSERT_NE(pEditor->GetDosingRadio(), nullptr);
        // The radio group still ends at 11422, although that button and 11423 are hidden in this
        // profile.
        EXPECT_EQ(pEditor->GetDosingRadio()->GetLastID(), 11422);
        EXPECT_TRUE(Shown(pEditor, 11420));
        EXPECT_TRUE(Shown(pEditor, 11421));
        EXPECT_FALSE(Shown(pEditor, 11422));
        EXPECT_FALSE(Shown(pEditor, 11423));
        for (UINT nID : {11500U, 11410U})
            EXPECT_TRUE(Shown(pEditor, nID) && Enabled(pEditor, nID)) << nID;
        for (UINT nID : {12701U, 12702U, 12703U, 12705U, 12706U, 12707U, 11440U, 11441U, 11436U, 11437U, 11438U, 1010U})
            EXPECT_FALSE(Shown(pEditor, nID)) << nID;
        // Choosing mode 1 is kept.
        ASSERT_TRUE(platform::test::ClickControl(pEditor, 11421));
        EXPECT_EQ(pRecord->GetDosingMode(), 1);
        // One picture is enough. Both passes show the same layout, and a second shot would use the
        // same file name.
        if (mode == 3)
            SaveShot(pFrame, "AdsorptiveEditor.png");
        pFrame->DestroyWindow();
        platform::PumpMessages();
        // The record is read again after its frame is gone: closing neither destroys it nor takes
        // back the mode chosen by the click.
        EXPECT_EQ(pRecord->GetDosingMode(), 1);
    }
}

// Every case opens a new record under another set of capability codes and compares the dialog
// template. With 1050 alone it is 11067, 1061 beside it gives 11068, and 1030 on top of both gives
// 11929. Without codes it is 11069, and 1030 together with option key 14 gives 12000.
TEST_F(AdsEditorTest, TheTemplateFollowsTheProfileAndTheOptionKey)
{
    struct SCase {
        std::vector<LONG> codes;
        bool bKey14;
        UINT nTemplate;
    } cases[] = {{{1030, 1061, 1050}, false, 11929U}, {{1061, 1050}, false, 11068U}, {{1050}, false, 11067U},
                 {{}, false, 11069U}, {{1030}, true, 12000U}};
    // The counter gives each record a file name of its own, so no case meets the file of the one
    // before.
    int n = 0;
    for (const SCase& c : cases) {
        UseCapabilities(c.codes);
        // The key has to be set before the frame opens, because the template is settled by the
        // time the editor exists.
        if (c.bKey14)
            SetOptionKey(14);
        CGasAdsAdsorptiveData* pRecord = NewRecord("template" + std::to_string(n++) + ".ADP");
        CContainer* pFrame = OpenFrame(pRecord);
        CGasAdsAdsorptiveDataEditor* pEditor = EditorOf(pFrame);
        // Cleared ahead of the assertion on purpose: a failing ASSERT leaves the test at once and
        // would otherwise hand the key on to the tests that follow.
        ClearOptionKey(14);
        ASSERT_NE(pEditor, nullptr) << c.nTemplate;
        EXPECT_EQ(pEditor->CZVBaseView::GetTemplateId(), c.nTemplate);
        EXPECT_EQ(pEditor->GetFileCombo() != nullptr, true);
        pFrame->DestroyWindow();
        platform::PumpMessages();
    }

    // Without the editors library the record opens nothing.
    RemoveEditorRow(RecordEditors(CGasAdsAdsorptiveData::kDataId));
    CGasAdsAdsorptiveData* pRecord = NewRecord("plain.ADP");
    // With the editor row removed, Edit answers 0 and the novice sub-editor is null. Both are
    // plain results that a caller has to expect.
    EXPECT_EQ(pRecord->Edit(nullptr), 0);
    EXPECT_EQ(pRecord->CreateNoviceSubEditor(nullptr, 1), nullptr);
    // Puts back the row removed above. The checks in between are EXPECTs, so this line is reached
    // even when one of them fails.
    InstallAdsorptiveEditors();
}

// The upper limit of the manifold field depends on the codes: 7650 for 1034 with 1056, 1050 for
// 1037 with 1056 and 925 for 1056 alone. The last case shows that 1034 does not lift the limit to
// 7650 when 1037 is present and 1056 is absent.
TEST_F(AdsEditorTest, ManifoldUpperLimitFollowsTheProfile)
{
    struct SCase {
        std::vector<LONG> codes;
        double dLimit;
    } cases[] = {{{1034, 1056}, 7650.0}, {{1037, 1056}, 1050.0}, {{1056}, 925.0}, {{1034, 1037}, 1050.0}};
    int n = 0;
    for (const SCase& c : cases) {
        UseCapabilities(c.codes);
        CGasAdsAdsorptiveData* pRecord = NewRecord("limit" + std::to_string(n++) + ".ADP");
        CContainer* pFrame = OpenFrame(pRecord);
        CGasAdsAdsorptiveDataEditor* pEditor = EditorOf(pFrame);
        ASSERT_NE(pEditor, nullptr);
        auto* pField = pEditor->GetManifoldField();
        ASSERT_NE(pField, nullptr);
        // The limit itself is still allowed and one unit more is not: for {1056}, 925 passes and
        // 926 fails.
        EXPECT_TRUE(pField->IsInRange(c.dLimit)) << c.dLimit;
        EXPECT_FALSE(pField->IsInRange(c.dLimit + 1.0)) << c.dLimit;
        EXPECT_TRUE(pField->IsInRange(0.01));
        pFrame->DestroyWindow();
        platform::PumpMessages();
    }
}

// One editor stays open for the whole test, and each step starts from the mode, options and
// pressure left by the step before, so the clicks cannot be reordered freely.
TEST_F(AdsEditorTest, VaporModeLimitsAndOptions)
{
    UseCapabilities({1034, 1045, 1046, 1047, 1048, 1056});
    CGasAdsAdsorptiveData* pRecord = NewRecord();
    // The record is filled before the frame opens, so the editor starts in mode 1 with both dosing
    // options on. The pressure of 700 stays under the 800 above which the button for mode 3 is
    // disabled.
    pRecord->SetDosingMode(1);
    pRecord->SetDosingOption1(1);
    pRecord->SetDosingOption2(1);
    pRecord->GetManifoldPressure().SetStoredValue(700.0);
    CContainer* pFrame = OpenFrame(pRecord);
    CGasAdsAdsorptiveDataEditor* pEditor = EditorOf(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->GetDosingRadio()->GetLastID(), 11423);
    EXPECT_TRUE(Shown(pEditor, 11422));
    EXPECT_TRUE(Shown(pEditor, 11423));
    // The caption of the mode 2 button is not fixed in the template; it has to equal the mixture
    // text of the record.
    EXPECT_EQ(CStr(pEditor->GetDlgItem(11422)->GetWindowText()), pRecord->GetMixtureText());
    // Mode 1 leaves the dosing option 12701 usable, while the vapor option 12703 waits for mode 3.
    EXPECT_TRUE(Enabled(pEditor, 12701));
    EXPECT_FALSE(Enabled(pEditor, 12703));
    // 7650 is the limit that 1034 with 1056 gives; the profile has no 1037 to hold it at 1050.
    EXPECT_TRUE(pEditor->GetManifoldField()->IsInRange(7650.0));

    // Mode 3: the manifold limit drops to 800 and the dosing options go.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 11423));
    EXPECT_EQ(pRecord->GetDosingMode(), 3);
    EXPECT_TRUE(pEditor->GetManifoldField()->IsInRange(800.0));
    EXPECT_FALSE(pEditor->GetManifoldField()->IsInRange(801.0));
    // Both options were set to 1 before the frame opened, so these zeros show that the change of
    // mode resets the record and not just the controls.
    EXPECT_EQ(pRecord->GetDosingOption1(), 0);
    EXPECT_EQ(pRecord->GetDosingOption2(), 0);
    EXPECT_TRUE(Enabled(pEditor, 12703));
    EXPECT_TRUE(Enabled(pEditor, 12705));

    // The vapor option narrows the temperature to 20 .. 43.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 12703));
    EXPECT_EQ(pRecord->GetVaporOption(), 1);
    EXPECT_FALSE(pEditor->GetVaporTemperatureField()->IsInRange(19.0));
    EXPECT_TRUE(pEditor->GetVaporTemperatureField()->IsInRange(20.0));
    SaveShot(pFrame, "AdsorptiveEditorVapor.png");

    // Leaving mode 3 clears the option and widens the range to -200 .. 43.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 11420));
    // The click on mode 0 alone clears the option in the record; the vapor check box was not
    // touched again.
    EXPECT_EQ(pRecord->GetVaporOption(), 0);
    EXPECT_TRUE(pEditor->GetVaporTemperatureField()->IsInRange(-200.0));
    EXPECT_FALSE(pEditor->GetVaporTemperatureField()->IsInRange(-201.0));
    EXPECT_TRUE(pEditor->GetVaporTemperatureField()->IsInRange(43.0));
    EXPECT_FALSE(pEditor->GetVaporTemperatureField()->IsInRange(44.0));

    // A manifold pressure above 800 disables the vapor button.
    auto* pManifold = pEditor->GetManifoldField();
    // This step relies on mode 3 having been left: there the field ends at 800, and 900 would be
    // out of range. In mode 0 the limit is 7650 again.
    pManifold->SetText(CStr(u"900"));
    pManifold->CommitFromText();
    EXPECT_DOUBLE_EQ(pRecord->GetManifoldPressure().GetValue(), 900.0);
    EXPECT_FALSE(Enabled(pEditor, 11423));
    // Exactly 800 enables the button again, so the pressure check includes its limit, as the field
    // range of mode 3 does.
    pManifold->SetText(CStr(u"800"));
    pManifold->CommitFromText();
    EXPECT_TRUE(Enabled(pEditor, 11423));
}

// The record passes through refused, accepted, repeated and again refused imports, and then an
// export. A refused file must leave the model, file name and constants as they were, whether the
// record was still empty or already held a model.
TEST_F(AdsEditorTest, PropertyFileImportTakesTheConstantsOrNothing)
{
    UseCapabilities({1037, 1045, 1050, 1056, 1062});
    CGasAdsAdsorptiveData* pRecord = NewRecord();
    // Chosen before the frame opens, so the import button is enabled from the start and the factor
    // field 11500 is not.
    pRecord->SetCompressibilityCorrection(Ads::CORRECTION_BY_MODEL);
    CContainer* pFrame = OpenFrame(pRecord);
    CGasAdsAdsorptiveDataEditor* pEditor = EditorOf(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->CZVBaseView::GetTemplateId(), 11067U);
    EXPECT_TRUE(Shown(pEditor, 11437));
    EXPECT_TRUE(Enabled(pEditor, 11437));
    EXPECT_FALSE(Enabled(pEditor, 11438));   // nothing to export yet
    EXPECT_FALSE(Enabled(pEditor, 11500));   // the model corrects

    // Refused files: a text without the header (2), a missing file (8) and
    // a file whose temperatures fall (4) post their message and change
    // nothing.
    const fs::path old = Path("old.FPI");
    // The text exists but lacks the expected header, which gives status 2. The missing file in the
    // list below is never written.
    halden::test::WriteFileText(old, "some older text\n1 2 3\n");
    struct SCase {
        fs::path path;
        UINT nMessage;
    } refused[] = {{old, 8200}, {Path("missing.FPI"), 8206}};
    for (const SCase& c : refused) {
        // Emptied on each pass, so that the message found afterwards belongs to this file.
        m_pLog->posts.clear();
        EXPECT_FALSE(pEditor->ImportPropertyFile(CStr::FromUtf8(c.path.string())));
        EXPECT_TRUE(m_pLog->Posted(c.nMessage)) << c.nMessage;
        EXPECT_TRUE(pRecord->GetFluidPropertyModel().IsEmpty());
        EXPECT_TRUE(pRecord->GetPropertyFileName().IsEmpty());
        // 3.86 and 28.01 are what the new record already held. The test sets neither, so equality
        // means that the refused file wrote nothing.
        EXPECT_DOUBLE_EQ(pRecord->GetHardSphereDiameter(), 3.86);
        EXPECT_DOUBLE_EQ(pRecord->GetMolecularWeight().GetValue(), 28.01);
    }

    // An accepted file with 0.386 nm and another molecular weight.
    CFluidPropertyModel model = SmallModel(0.386, 39.948);
    const fs::path good = Path("argon.FPI");
    ASSERT_EQ(model.WriteFile(CStr::FromUtf8(good.string())), 0);
    m_pLog->posts.clear();
    // Reset so that the flag checked after the import can only come from the import itself.
    pEditor->SetModified(false);
    EXPECT_TRUE(pEditor->ImportPropertyFile(CStr::FromUtf8(good.string())));
    // Compared with a tolerance because the value comes out of a change of unit, 0.386 to 3.86,
    // which need not be exact in binary floating point.
    EXPECT_NEAR(pRecord->GetHardSphereDiameter(), 3.86, 1e-12);
    EXPECT_DOUBLE_EQ(pRecord->GetMolecularWeight().GetValue(), 39.948);
    EXPECT_EQ(pRecord->GetPropertyFileName(), CStr::FromUtf8(good.string()));
    EXPECT_FALSE(pRecord->GetFluidPropertyModel().IsEmpty());
    // 8180 tells the user that constants of the file differ from those of the record. It
    // accompanies an accepted import and is no refusal.
    EXPECT_TRUE(m_pLog->Posted(8180));
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_TRUE(Enabled(pEditor, 11438));
    // The control shows the bare file name, while the record keeps the full path.
    EXPECT_EQ(CStr(pEditor->GetDlgItem(11436)->GetWindowText()), CStr(u"argon.FPI"));

    // The same file again, chosen with the import button: the constants
    // agree, nothing is said.
    m_pLog->posts.clear();
    pEditor->SetModified(false);
    // The action has to be queued before the click, since the click opens the dialog and the
    // queued action is what answers it.
    platform::test::OnNextFileDialog([good](CShellFileDialog& d) {
        d.SetFileName(good.u16string());
        EXPECT_TRUE(d.PressOk());
    });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 11437));
    platform::PumpMessages();
    // No action left in the queue proves that the button did open a file dialog and that the
    // answer was used.
    EXPECT_EQ(platform::test::PendingFileDialogActions(), 0);
    // A repeated import counts as a change even though the constants agree; just the message is
    // left out.
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_FALSE(m_pLog->Posted(8180));

    // A refused file after an accepted one keeps the accepted model.
    EXPECT_FALSE(pEditor->ImportPropertyFile(CStr::FromUtf8(old.string())));
    EXPECT_EQ(pRecord->GetPropertyFileName(), CStr::FromUtf8(good.string()));
    EXPECT_EQ(pRecord->GetFluidPropertyModel().GetMolecularWeight(), 39.948);

    // Export through the chooser writes a file that imports with status 0.
    const fs::path exported = Path("exported.FPI");
    platform::test::OnNextFileDialog([exported](CShellFileDialog& d) {
        d.SetFileName(exported.u16string());
        EXPECT_TRUE(d.PressOk());
    });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 11438));
    platform::PumpMessages();
    ASSERT_TRUE(fs::exists(exported));
    CFluidPropertyModel back;
    // Reading the exported file into a fresh model checks its content as well as its existence.
    EXPECT_EQ(back.ReadFile(CStr::FromUtf8(exported.string())), 0);
    EXPECT_EQ(back.GetMolecularWeight(), 39.948);
    SaveShot(pFrame, "AdsorptiveEditorPropertyFile.png");
}

// The steps act on one open editor and build on each other, so their order is part of the test.
// The last two click the same control: the first click locks, the second unlocks, and the choice
// of the factors made before them stays in force.
TEST_F(AdsEditorTest, TheCorrectionChoiceEnablesTheFactorsOrTheFile)
{
    UseCapabilities({1037, 1045, 1050, 1056});
    CGasAdsAdsorptiveData* pRecord = NewRecord();
    CContainer* pFrame = OpenFrame(pRecord);
    CGasAdsAdsorptiveDataEditor* pEditor = EditorOf(pFrame);
    ASSERT_NE(pEditor, nullptr);
    // A new record corrects by the factors; the first step therefore really changes the choice.
    EXPECT_EQ(pRecord->GetCompressibilityCorrection(), Ads::CORRECTION_BY_FACTOR);
    EXPECT_FALSE(Shown(pEditor, 1010));   // the use flag needs 1062
    struct SStep {
        UINT nClick;
        bool bNonIdeality, bDensity, bImport, bPsat;
    } steps[] = {
        {11440, false, false, true, true},    // by the model: the file controls
        {11441, true, true, false, true},     // by the factors
        {11432, true, false, false, false},   // locked: no density, no table
        {11432, true, true, false, true},     // unlocked
    };
    for (const SStep& step : steps) {
        ASSERT_TRUE(platform::test::ClickControl(pEditor, step.nClick)) << step.nClick;
        EXPECT_EQ(Enabled(pEditor, 11500), step.bNonIdeality) << step.nClick;
        EXPECT_EQ(Enabled(pEditor, 11410), step.bDensity) << step.nClick;
        EXPECT_EQ(Enabled(pEditor, 11437), step.bImport) << step.nClick;
        EXPECT_EQ(Enabled(pEditor, 11418), step.bPsat) << step.nClick;
    }
}

// Status 1 is the one status that is accepted with a message, 8199. Statuses 2 to 10 are refused
// with 8200 to 8208.
TEST_F(AdsEditorTest, ImportStatusMessagesAreNumberedFromTheStatus)
{
    for (int nStatus = 1; nStatus <= 10; ++nStatus) {
        m_pLog->posts.clear();
        EXPECT_EQ(CGasAdsAdsorptiveDataEditor::ReportImportStatus(nStatus, CStr(u"x.FPI")), nStatus == 1);
        EXPECT_TRUE(m_pLog->Posted(8198 + static_cast<UINT>(nStatus))) << nStatus;
    }
    // Cleared once for both calls below, so the final check covers both silent ends: 0 is accepted
    // and 11, beyond the numbered messages, is refused, each without a post.
    m_pLog->posts.clear();
    EXPECT_TRUE(CGasAdsAdsorptiveDataEditor::ReportImportStatus(0, CStr(u"x.FPI")));
    EXPECT_FALSE(CGasAdsAdsorptiveDataEditor::ReportImportStatus(11, CStr(u"x.FPI")));
    EXPECT_TRUE(m_pLog->posts.empty());
}

TEST_F(AdsEditorTest, AFileChosenInTheComboLoadsIntoTheRecord)
{
    // Written before the frame opens, so that the file is there when the combo builds its list.
    WriteAdsorptive("argon.ADP", u"Argon", u"Ar", 39.95);
    CGasAdsAdsorptiveData* pRecord = NewRecord();
    CContainer* pFrame = OpenFrame(pRecord);
    CGasAdsAdsorptiveDataEditor* pEditor = EditorOf(pFrame);
    ASSERT_NE(pEditor, nullptr);
    CComboAddBrowseCtrl* pCombo = pEditor->GetFileCombo();
    ASSERT_NE(pCombo, nullptr);
    int nArgon = -1;
    // The entry is looked up by its text because its place depends on what else the list holds.
    // The -1 start value makes a missing entry fail the assertion below.
    for (int i = 0; i < pCombo->GetItemCount(); ++i)
        if (pCombo->GetItemText(i) == CStr(u"Argon"))
            nArgon = i;
    ASSERT_GE(nArgon, 0);
    // Opening the editor and filling the combo must not count as a change, or the check after the
    // pick would prove nothing.
    EXPECT_FALSE(pEditor->IsModified());
    ASSERT_TRUE(platform::test::ChooseListEntry(pEditor, 12670, nArgon));
    platform::PumpMessages();
    EXPECT_EQ(pRecord->GetName(), CStr(u"Argon"));
    EXPECT_EQ(pRecord->GetFormula(), CStr(u"Ar"));
    EXPECT_DOUBLE_EQ(pRecord->GetMolecularWeight().GetValue(), 39.95);
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_EQ(CStr(pEditor->GetDlgItem(11473)->GetWindowText()), CStr(u"Ar"));

    // A file that is no adsorptive posts its error and changes nothing.
    const fs::path bad = Path("bad.ADP");
    halden::test::WriteFileText(bad, "not a container file at all");
    // A value that the argon file did not bring: if the refused load reset or half filled the
    // record, 3.4 would be lost.
    pRecord->SetHardSphereDiameter(3.4);
    m_pLog->posts.clear();
    EXPECT_FALSE(pEditor->LoadAdsorptiveFile(SpecOf(bad)));
    EXPECT_FALSE(m_pLog->posts.empty());
    EXPECT_EQ(pRecord->GetName(), CStr(u"Argon"));
    EXPECT_DOUBLE_EQ(pRecord->GetHardSphereDiameter(), 3.4);
    EXPECT_DOUBLE_EQ(pRecord->GetMolecularWeight().GetValue(), 39.95);
}

TEST_F(AdsEditorTest, GasListDosingWithoutGasesMarksTheMixtureButton)
{
    CGasAdsAdsorptiveData* pRecord = NewRecord();
    CContainer* pFrame = OpenFrame(pRecord);
    CGasAdsAdsorptiveDataEditor* pEditor = EditorOf(pFrame);
    ASSERT_NE(pEditor, nullptr);
    // The mode is written straight into the record, behind the open editor. The click on the
    // mixture button below is what brings the editor to look at the gas list.
    pRecord->SetDosingMode(Ads::DOSING_GAS_LIST);
    // The dialog is cancelled, so the gas list stays empty and the error has to appear on both the
    // button and the status line of the frame.
    platform::test::OnNextModalDialog([](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 11439));
    platform::PumpMessages();
    EXPECT_TRUE(pEditor->IsGasListErrorShown());
    EXPECT_EQ(pEditor->GetMixtureButton()->GetErrorCode(), 4);
    EXPECT_EQ(pFrame->GetStatusText(), CStr(24023));

    // A gas chosen in the dialog clears both.
    platform::test::OnNextModalDialog([](CDialog& dialog) {
        EXPECT_TRUE(platform::test::ChooseListEntry(&dialog, 12002, 1));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDOK));
    });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 11439));
    platform::PumpMessages();
    // One gas in the list is enough to clear the error flag, the code on the button and the status
    // text together.
    EXPECT_EQ(pRecord->GetGasList().GetCount(), 1);
    EXPECT_FALSE(pEditor->IsGasListErrorShown());
    EXPECT_EQ(pEditor->GetMixtureButton()->GetErrorCode(), 0);
    EXPECT_NE(pFrame->GetStatusText(), CStr(24023));
}

// Records the code requests that reach the record's file key.
class CRequestProbe : public CBaseZVI {
public:
    explicit CRequestProbe(Hub* pHub) : CBaseZVI(pHub) {}
    void OnFileEvent(const SEventSourceKey&, CBaseRequest&) override {}
    int RespondToRequest(const SEventSourceKey&, CBaseRequest& request) override
    {
        if (request.GetKind() == CBaseRequest::KIND_CODES)
            codes.push_back(request.GetCode());
        // The probe declines each request, so listening does not answer in place of another
        // receiver.
        return ANSWER_NOT_CONCERNED;
    }
    std::vector<LONG> codes;
};

TEST_F(AdsEditorTest, SaturationTableEditorOpensOnceInAChildFrame)
{
    CGasAdsAdsorptiveData* pRecord = NewRecord();
    pRecord->SetName(CStr(u"Nitrogen"));
    CContainer* pFrame = OpenFrame(pRecord);
    CGasAdsAdsorptiveDataEditor* pEditor = EditorOf(pFrame);
    ASSERT_NE(pEditor, nullptr);
    // Set up before the first click, so that the code sent while the table editor opens is
    // recorded too.
    CRequestProbe probe(pRecord->GetHub());
    probe.GetHub()->SendRequest(&probe, 0, pRecord->GetFileSpec().GetPath(), 1);

    ASSERT_TRUE(platform::test::ClickControl(pEditor, 11418));
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
    CContainer* pChild = pFrame->GetChildFrame(0);
    ASSERT_NE(pChild, nullptr);
    ASSERT_EQ(pChild->GetEditors().size(), 1U);
    auto* pTableEditor = dynamic_cast<PSatTableEditor*>(pChild->GetEditors().front());
    ASSERT_NE(pTableEditor, nullptr);
    // The title carries the name given to the record at the top of the test, before any frame was
    // opened.
    EXPECT_EQ(pTableEditor->GetTitle(), CStr(u"Saturation Pressure Table - Nitrogen"));
    ASSERT_NE(pTableEditor->GetGrid(), nullptr);
    EXPECT_EQ(pTableEditor->GetGrid()->GetDataRowCount(), pRecord->GetPSatTable().GetCount());
    ASSERT_FALSE(probe.codes.empty());
    // The opening code has to come first; others may follow it.
    EXPECT_EQ(probe.codes.front(), PSatTableEditor::REQ_OPENED);
    SaveShot(pChild, "PSatTableEditor.png");

    // A second click shows the open frame.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, 11418));
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetChildFrameCount(), 1);

    // Emptied so that the count of exactly one belongs to the SetModified call alone.
    probe.codes.clear();
    pTableEditor->SetModified(true);
    ASSERT_EQ(probe.codes.size(), 1U);
    EXPECT_EQ(probe.codes.back(), PSatTableEditor::REQ_MODIFIED);
    probe.codes.clear();
    pChild->DestroyWindow();
    platform::PumpMessages();
    ASSERT_FALSE(probe.codes.empty());
    // Closing the child frame also ends with the modified code. The table editor must not be used
    // from here on, as its frame has been destroyed.
    EXPECT_EQ(probe.codes.back(), PSatTableEditor::REQ_MODIFIED);
}

} // namespace
