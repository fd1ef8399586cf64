// The equilibration and backfill editors on their forms: the method choice
// and its enabled fields, the interval table and absolute pressures, the
// backfill question, the backfill gas list from the adsorptive files (which
// are only read) and the gas picker's rule; a picture of each form.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <vector>

#include "support/WindowTest.h"
#include "analysiscond/AnlTestUtil.h"
#include "analysiscond/GasAdsAnalysisBackf.h"
#include "analysiscond/GasAdsAnalysisEquil.h"
#include "analysiscond/GasAdsAnalysisPrep.h"
#include "analysiscond/editors/AnalysisOptEditors.h"
#include "analysiscond/editors/PrepEquilTables.h"
#include "gas/editors/AdsEditorsTestUtil.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVGridField.h"

namespace {

using wintest::IsEnabled;
using wintest::IsShown;

// Fixture that shares one block between the test and at most one open form. A test fills m_Block
// first and then calls Open. The editor gets the block's address, so clicks on the form can be
// checked directly in m_Block.
class EquilEditorTest : public wintest::EditorWindowTest {
protected:
    void TearDown() override
    {
        // The form goes first: it was created on the base fixture's m_pTop and was given the
        // addresses of m_Owner and m_Block.
        Close();
        wintest::EditorWindowTest::TearDown();
    }
    // Does nothing when no form is open, so Open and TearDown can both call it without checking.
    void Close()
    {
        if (m_pView) {
            m_pView->DestroyWindow();   // the view deletes itself
            // The object is gone once its window is destroyed, so the pointer must be cleared or
            // the next Close would use freed memory.
            m_pView = nullptr;
            // Lets messages left by the destruction run before another form is opened or the
            // parent goes away.
            platform::PumpMessages();
        }
    }
    // Replaces any form still open, so a pointer from an earlier call is dead after this one. The
    // caller must not delete the result, as the view deletes itself with its window.
    CGasAdsAnalysisEquilEditor* Open(UINT nTemplateId, bool bAbsolute)
    {
        Close();
        auto* pEditor = new CGasAdsAnalysisEquilEditor(nTemplateId, &m_Owner, &m_Block, m_pTop, nullptr, bAbsolute);
        m_pView = pEditor;
        pEditor->MoveWindow(0, 0, 700, 520, TRUE);
        platform::PumpMessages();
        return pEditor;
    }

    anltest::TestOwner m_Owner;
    CGasAdsAnalysisEquil m_Block;
    CZVFormView* m_pView = nullptr;
};

TEST_F(EquilEditorTest, MethodChoiceEnablesItsFields)
{
    m_Block.SetDefaults();
    m_Block.m_eMethod = 7;   // no method of the form
    CGasAdsAnalysisEquilEditor* pEditor = Open(IDD_ANL_EQUIL, false);
    // Opening the form is enough to change the block: the unknown 7 becomes 0, and the fields
    // below are enabled to match method 0.
    EXPECT_EQ(m_Block.m_eMethod, 0);
    // This template has no interval table; the table form is tested separately below.
    EXPECT_EQ(pEditor->GetTableEditor(), nullptr);
    EXPECT_TRUE(IsEnabled(pEditor, IDC_EQUIL_INTERVAL));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_EQUIL_TIME));
    // The last radio button selects the timed method, which swaps the two fields: the interval is
    // disabled and the time enabled.
    EXPECT_TRUE(platform::test::ClickControl(pEditor, IDC_EQUIL_METHOD_LAST));
    EXPECT_EQ(m_Block.m_eMethod, CGasAdsAnalysisEquil::METHOD_TIMED);
    EXPECT_FALSE(IsEnabled(pEditor, IDC_EQUIL_INTERVAL));
    EXPECT_TRUE(IsEnabled(pEditor, IDC_EQUIL_TIME));
    for (UINT nID : {11604U, 11605U, 11606U})
        EXPECT_TRUE(IsShown(pEditor, nID)) << nID;
    wintest::SaveShot(pEditor, "EquilEditorSingleInterval.png");

    // Switches the form while it is open, so the controls seen above must now disappear without a
    // new Open.
    pEditor->SetAbsolutePressure(true);
    for (UINT nID : {11604U, 11605U, 11606U})
        EXPECT_FALSE(IsShown(pEditor, nID)) << nID;
}

TEST_F(EquilEditorTest, TableFormEditsTheIntervalsByPressure)
{
    m_Block.SetDefaults();
    // The count is set by hand along with the rows, whose pressures rise from 0.2 through 0.6 to
    // 0.9.
    m_Block.m_nRowCount = 3;
    m_Block.m_Rows[0] = {5, 0.2};
    m_Block.m_Rows[1] = {10, 0.6};
    m_Block.m_Rows[2] = {20, 0.9};
    CGasAdsAnalysisEquilEditor* pEditor = Open(IDD_ANL_EQUIL_TABLE, false);
    CEquilIntTableEditor* pTable = pEditor->GetTableEditor();
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetDataRowCount(), 3);
    EXPECT_TRUE(platform::test::ClickControl(pEditor, 2160));   // append
    // An assertion rather than an expectation, because the next line reads row 3, which exists
    // only if the append worked.
    ASSERT_EQ(m_Block.GetRowCount(), 4);
    // The new row continues after the last pressure: 0.95 is halfway between 0.9 and 1.0.
    EXPECT_DOUBLE_EQ(m_Block.GetRowPressure(3), 0.95);
    EXPECT_TRUE(IsShown(pEditor, 11604));
    wintest::SaveShot(pEditor, "EquilEditorTable.png");

    pEditor->SetAbsolutePressure(true);
    // The form must pass the switch on to its table, which keeps all four rows, the appended one
    // included.
    EXPECT_TRUE(pTable->IsAbsolutePressure());
    EXPECT_EQ(pTable->GetDataRowCount(), 4);
    EXPECT_FALSE(IsShown(pEditor, 11604));
    wintest::SaveShot(pEditor, "EquilEditorTableAbsolute.png");
}

// ---- backfill ------------------------------------------------------------------------------------

TEST(BackfillGasNames, HeliumTheBlockGasThenEachFileNameOnce)
{
    const std::vector<CStr> files{CStr(u"Nitrogen"), CStr(u"argon"), CStr(), CStr(u"ARGON"), CStr(u"he"),
                                  CStr(u"CO2")};
    // Case is ignored and the first spelling wins: "ARGON" drops out after "argon", and "he" after
    // the leading "He". The empty name is skipped. "N2" and "Nitrogen" both stay, since names are
    // compared as text and not as substances.
    const std::vector<CStr> expected{CStr(u"He"), CStr(u"N2"), CStr(u"Nitrogen"), CStr(u"argon"), CStr(u"CO2")};
    EXPECT_EQ(BackfillGasNames(CStr(u"N2"), files), expected);
    // Here the block gas "HE" equals the fixed first entry, so it adds no second one and the list
    // has four names instead of five.
    const std::vector<CStr> heliumBlock{CStr(u"He"), CStr(u"Nitrogen"), CStr(u"argon"), CStr(u"CO2")};
    EXPECT_EQ(BackfillGasNames(CStr(u"HE"), files), heliumBlock);
}

class BackfEditorTest : public adstest::AdsEditorTest {
protected:
    void TearDown() override
    {
        if (m_pView) {
            m_pView->DestroyWindow();
            m_pView = nullptr;
            platform::PumpMessages();
        }
        adstest::AdsEditorTest::TearDown();
    }
    // Unlike the Open of EquilEditorTest, this one does not close an earlier form, so call it once
    // per test; a second call would lose the first pointer.
    CGasAdsAnalysisBackfEditor* Open(UINT nTemplateId)
    {
        auto* pEditor = new CGasAdsAnalysisBackfEditor(nTemplateId, &m_Owner, &m_Block, m_pMain, nullptr);
        m_pView = pEditor;
        pEditor->MoveWindow(0, 0, 600, 300, TRUE);
        platform::PumpMessages();
        return pEditor;
    }
    // Every file of the folder with its bytes and time, but the folder's
    // attribute cache, which a listing may bring up to date.
    std::map<std::string, std::pair<std::vector<unsigned char>, std::filesystem::file_time_type>> Files() const
    {
        std::map<std::string, std::pair<std::vector<unsigned char>, std::filesystem::file_time_type>> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder)) {
            const std::string name = entry.path().filename().string();
            // A test for the beginning of the name, so files that add a suffix to it are left out
            // as well.
            if (name.rfind("ZOVDIR.DB3", 0) == 0)
                continue;
            // Bytes and time are both kept, so that rewriting a file with the same contents still
            // counts as a change.
            files[name] = {halden::test::ReadFileBytes(entry.path()), std::filesystem::last_write_time(entry.path())};
        }
        return files;
    }

    anltest::TestOwner m_Owner;
    // Must stay below m_Owner, whose address it takes when it is constructed.
    CGasAdsAnalysisBackf m_Block{&m_Owner};
    CZVFormView* m_pView = nullptr;
};

TEST_F(BackfEditorTest, GasListReadsTheAdsorptiveFilesWithoutWritingThem)
{
    // The list shows what each file's attribute 6 holds: its formula.
    WriteAdsorptive("a.ADP", u"Nitrogen", u"N2", 28.0);
    // The extension is in lower case here, and the file must still be listed.
    WriteAdsorptive("b.adp", u"Argon", u"Ar", 39.9);
    WriteAdsorptive("c.ADP", u"Argon 2", u"AR", 39.95);
    WriteAdsorptive("d.ADP", u"Helium", u"he", 4.0);
    // Without the attribute the name comes from reading the record.
    WriteAdsorptive("e.ADP", u"Xenon", u"", 131.3);
    halden::test::WriteFileText(Path("e.txt"), "not an adsorptive");
    // Taken after the last file is written and before the form opens, so any difference later
    // comes from the editor.
    const auto before = Files();
    m_Block.SetDefaults();
    // No file holds this gas, so it can reach the list only from the block.
    m_Block.m_strBackfillGas = CStr(u"Krypton");

    CGasAdsAnalysisBackfEditor* pEditor = Open(IDD_ANL_BACKF);
    CZVComboBoxField* pList = pEditor->GetGasList();
    ASSERT_NE(pList, nullptr);
    std::vector<std::u16string> texts;
    for (int i = 0; i < pList->GetItemCount(); ++i)
        texts.push_back(pList->GetItemText(i).ToU16String());
    // He is fixed and Krypton is the block's gas. Then a.ADP gives N2 and b.adp gives Ar, "AR" and
    // "he" are repeats apart from case, and e.ADP gives its name Xenon for want of a formula.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"He", u"Krypton", u"N2", u"Ar", u"Xenon"}));
    // Index 1 is Krypton, the block's current gas.
    EXPECT_EQ(pList->GetSelection(), 1);
    wintest::SaveShot(pEditor, "BackfEditorGasList.png");

    EXPECT_EQ(before, Files());
}

TEST_F(BackfEditorTest, ClearingTheFirstBackfillAsks)
{
    m_Block.SetDefaults();
    CGasAdsAnalysisBackfEditor* pEditor = Open(IDD_ANL_BACKF);
    // The answers are used in order: No for the first click, Yes for the second.
    m_pLog->answers = {LOG_ANSWER_NO, LOG_ANSWER_YES};
    EXPECT_TRUE(platform::test::ClickControl(pEditor, IDC_BACKF_FIRST));
    EXPECT_TRUE(m_pLog->Posted(IDS_BACKF_CLEAR_QUESTION));
    // After No the flag is still set, although the click itself was delivered.
    EXPECT_EQ(m_Block.m_bBackfill, 1);
    EXPECT_TRUE(platform::test::ClickControl(pEditor, IDC_BACKF_FIRST));
    EXPECT_EQ(m_Block.m_bBackfill, 0);
    // Setting it again asks nothing.
    m_pLog->posts.clear();
    EXPECT_TRUE(platform::test::ClickControl(pEditor, IDC_BACKF_FIRST));
    EXPECT_EQ(m_Block.m_bBackfill, 1);
    EXPECT_TRUE(m_pLog->posts.empty());
}

TEST_F(BackfEditorTest, PickerFollowsTheTerminationFlag)
{
    WriteAdsorptive("a.ADP", u"Nitrogen", u"N2", 28.0);
    m_Block.SetDefaults();
    CGasAdsAnalysisBackfEditor* pEditor = Open(IDD_ANL_BACKF_ADSORPTIVE);
    // This template offers the gas picker in place of the list.
    EXPECT_EQ(pEditor->GetGasList(), nullptr);
    EXPECT_TRUE(IsEnabled(pEditor, IDC_BACKF_GAS_PICKER));
    // The flag is on by default, so the first click clears it and disables the picker with its
    // label; the second click brings the picker back.
    EXPECT_TRUE(platform::test::ClickControl(pEditor, IDC_BACKF_TERM));
    EXPECT_EQ(m_Block.m_bTermBackfill, 0);
    EXPECT_FALSE(IsEnabled(pEditor, IDC_BACKF_GAS_PICKER));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_BACKF_GAS_LABEL));
    wintest::SaveShot(pEditor, "BackfEditorPicker.png");
    EXPECT_TRUE(platform::test::ClickControl(pEditor, IDC_BACKF_TERM));
    EXPECT_TRUE(IsEnabled(pEditor, IDC_BACKF_GAS_PICKER));
}

// ---- preparation ---------------------------------------------------------------------------------

class PrepEditorTest : public adstest::AdsEditorTest {
protected:
    void TearDown() override
    {
        Close();
        adstest::AdsEditorTest::TearDown();
    }
    void Close()
    {
        if (m_pView) {
            m_pView->DestroyWindow();
            m_pView = nullptr;
            platform::PumpMessages();
        }
    }
    CGasAdsAnalysisPrepEditor* Open(UINT nTemplateId, std::initializer_list<LONG> capabilities)
    {
        Close();
        // Set before the editor is constructed, because the form chooses its fields by the owner's
        // capabilities.
        m_Owner.SetCapabilities(capabilities);
        auto* pEditor = new CGasAdsAnalysisPrepEditor(nTemplateId, &m_Owner, &m_Block, m_pMain, nullptr);
        m_pView = pEditor;
        pEditor->MoveWindow(0, 0, 900, 560, TRUE);
        platform::PumpMessages();
        return pEditor;
    }

    anltest::TestOwner m_Owner;
    CGasAdsAnalysisPrep m_Block{&m_Owner};
    CZVFormView* m_pView = nullptr;
};

TEST_F(PrepEditorTest, TemplateAndCapabilitiesChooseTheFields)
{
    m_Block.SetDefaults();
    m_Block.m_bTimedStep = 1;
    // An easily recognised value, to show that a form without this field leaves it alone.
    m_Block.m_nTimedStepDuration = 77;
    // A form without the timed step binds none of its fields.
    CGasAdsAnalysisPrepEditor* pEditor = Open(IDD_ANL_PREP_1030, {1049, 1044});
    EXPECT_EQ(pEditor->FindField(IDC_PREP_TIMED_DURATION), nullptr);
    EXPECT_EQ(pEditor->FindField(IDC_PREP_TIMED_STEP), nullptr);
    EXPECT_EQ(m_Block.m_nTimedStepDuration, 77);
    EXPECT_TRUE(IsShown(pEditor, IDC_PREP_RATE));

    // The full form: the duration follows the timed-step check box.
    pEditor = Open(IDD_ANL_PREP, {1049, 1044});
    ASSERT_NE(pEditor->FindField(IDC_PREP_TIMED_DURATION), nullptr);
    EXPECT_TRUE(IsEnabled(pEditor, IDC_PREP_TIMED_DURATION));
    // The block started with the timed step on, so this click turns it off.
    EXPECT_TRUE(platform::test::ClickControl(pEditor, IDC_PREP_TIMED_STEP));
    EXPECT_EQ(m_Block.m_bTimedStep, 0);
    EXPECT_FALSE(IsEnabled(pEditor, IDC_PREP_TIMED_DURATION));
    // Fast evacuation disables the rate and the unrestricted pressure.
    EXPECT_TRUE(IsEnabled(pEditor, IDC_PREP_RATE));
    EXPECT_TRUE(platform::test::ClickControl(pEditor, IDC_PREP_FAST_EVAC));
    EXPECT_EQ(m_Block.m_bFastEvacuation, 1);
    EXPECT_FALSE(IsEnabled(pEditor, IDC_PREP_RATE));
    EXPECT_FALSE(IsEnabled(pEditor, IDC_PREP_UNRESTRICTED));
    wintest::SaveShot(pEditor, "PrepEditor.png");

    // With 1031 the rate is per minute and the vacuum to additional fields
    // are not bound.
    m_Block.SetDefaults();
    // The defaults were restored just before because the previous form left fast evacuation on in
    // the shared block, which would disable the rate typed below.
    pEditor = Open(IDD_ANL_PREP, {1031, 1049, 1044});
    for (UINT nID : {11615U, 11611U, 11612U, 11620U})
        EXPECT_EQ(pEditor->FindField(nID), nullptr) << nID;
    EXPECT_TRUE(platform::test::TypeText(pEditor, IDC_PREP_RATE, u"600"));
    ASSERT_NE(pEditor->FindField(IDC_PREP_RATE), nullptr);
    // The typed 600 is checked in the block only after the field is committed.
    EXPECT_TRUE(pEditor->FindField(IDC_PREP_RATE)->Commit());
    EXPECT_DOUBLE_EQ(m_Block.m_dEvacuationRateMin, 600.0);   // beyond the 50 of the rate per second

    // Without 1049 the rate controls are hidden, without 1044 the vacuum.
    pEditor = Open(IDD_ANL_PREP, {});
    for (UINT nID : {11672U, 11673U, 11674U, 11615U, 11616U, 11617U})
        EXPECT_FALSE(IsShown(pEditor, nID)) << nID;
}

TEST_F(PrepEditorTest, PreparingFamiliesEditHeatingAndTheElevator)
{
    WriteAdsorptive("a.ADP", u"Nitrogen", u"N2", 28.0);
    m_Block.SetDefaults();
    m_Block.m_eElevatorOperation = 5;
    m_Block.m_bHeating = 0;
    CGasAdsAnalysisPrepEditor* pEditor = Open(IDD_ANL_PREP_1051, {1051, 1049});
    // As with the equilibration method, opening the form replaces an unknown value, here 5, by 0,
    // and the first radio button is checked to match.
    EXPECT_EQ(m_Block.m_eElevatorOperation, 0);
    EXPECT_EQ(pEditor->GetCheckedRadioButton(IDC_PREP_ELEVATOR_FIRST, IDC_PREP_ELEVATOR_LAST),
              static_cast<int>(IDC_PREP_ELEVATOR_FIRST));
    CDegasTableEditor* pTable = pEditor->GetHeatingTable();
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetDataColumnCount(), 3);
    // Heating was switched off before opening, so the table starts read-only and its buttons are
    // disabled until the check box is clicked.
    EXPECT_TRUE(pTable->IsReadOnly());
    for (UINT nID : {204U, 201U, 228U})
        EXPECT_FALSE(IsEnabled(pEditor, nID)) << nID;

    EXPECT_TRUE(platform::test::ClickControl(pEditor, IDC_PREP_HEATING));
    EXPECT_EQ(m_Block.m_bHeating, 1);
    EXPECT_FALSE(pTable->IsReadOnly());
    for (UINT nID : {204U, 201U, 228U})
        EXPECT_TRUE(IsEnabled(pEditor, nID)) << nID;
    EXPECT_TRUE(platform::test::ClickControl(pEditor, 2160));   // append a step
    EXPECT_EQ(m_Block.m_HeatingTable.GetStepCount(), 2);
    EXPECT_TRUE(platform::test::ClickControl(pEditor, IDC_PREP_ELEVATOR_LAST));
    // The radio buttons count from 0, so the last one stores 2.
    EXPECT_EQ(m_Block.m_eElevatorOperation, 2);
    wintest::SaveShot(pEditor, "PrepEditorHeating.png");
}

} // namespace
