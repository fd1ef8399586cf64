// The analysis-conditions editors in their file frames: the form chosen by
// the family, the block editors in child frames (one per block), the
// collection-type switch with its question, the absolute flag, the state
// notifications, the Psat-gas and Psat-table buttons of the Po forms, and
// replacing the conditions by another file only once that file was read.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "core/EditorRegistry.h"
#include "support/WindowTest.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "analysiscond/SummaryOutput.h"
#include "core/Format.h"
#include "analysiscond/editors/AnalysisCondEditors.h"
#include "analysiscond/editors/AnalysisOptEditors.h"
#include "analysiscond/editors/PoAndTEditors.h"
#include "gas/editors/AdsEditorsTestUtil.h"
#include "gas/GasTestUtil.h"
#include "gas/editors/AdsorptivePickers.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVRadioField.h"

namespace {

namespace fs = std::filesystem;
namespace gt = halden::test::gas;
using wintest::CStateAnswer;
using ESlot = CAnlCondFormSupport::ESlot;

// The stored form of a record, to compare objects byte for byte.
std::string Bytes(CDataContainer& record)
{
    std::ostringstream stream(std::ios::binary);
    record.Write(stream);
    return stream.str();
}

// Joins the conditions with the four gas records reached through them, so a single string
// comparison notices a change in any of the five.
std::string AllBytes(CGasAdsAnalysisCond& conditions)
{
    return Bytes(conditions) + Bytes(conditions.GetPrep().GetBackfillGas()) +
           Bytes(conditions.GetPoAndT().GetPsatGas()) + Bytes(conditions.GetBackf().GetTermBackfillGas()) +
           Bytes(conditions.GetAdsorptiveData());
}

// Adds to the base fixture the registered editors, the conditions objects of a test and an
// optional state answer. Tests get raw pointers from NewConditions and OpenFrame and delete
// neither: the vector owns the records, and a frame goes away with its window.
class AnlCondEditorTest : public adstest::AdsEditorTest {
protected:
    void SetUp() override
    {
        // The base has to be ready first, since the editors are registered on top of it. TearDown
        // undoes the steps in the opposite order.
        adstest::AdsEditorTest::SetUp();
        InstallAnalysisCondEditors();
    }
    void TearDown() override
    {
        // The frames go before the objects they show.
        if (CWnd* pClient = m_pMain->GetMDIClient())
            for (int nLeft = 100; nLeft > 0 && pClient->GetTopWindow(); --nLeft) {
                // Each pass destroys the topmost frame and lets its pending messages run before
                // looking again. The limit of 100 ends the loop if a window refuses to close.
                pClient->GetTopWindow()->DestroyWindow();
                platform::PumpMessages();
            }
        platform::PumpMessages();
        // The answer and the conditions were both constructed with the manager's pointer, so they
        // are released before the base class takes its turn.
        m_pAnswer.reset();
        m_Conditions.clear();
        RemoveEditorRow(RecordEditors(CGasAdsAnalysisCond::kDataId));
        adstest::AdsEditorTest::TearDown();
    }

    // Conditions on a file of the folder, written, held for writing, of a
    // family with the capabilities.
    CGasAdsAnalysisCond* NewConditions(const std::vector<LONG>& capabilities, const std::string& name = "edit.ANC")
    {
        // Set before the object is created, so that the capabilities are in force while it is
        // constructed and saved and when the test opens its frame next.
        UseCapabilities(capabilities);
        // Keeping unique_ptrs in the vector means that the returned address stays valid when a
        // later call makes the vector grow.
        m_Conditions.push_back(
            std::make_unique<CGasAdsAnalysisCond>(m_pManager.get(), adstest::SpecOf(Path(name)), Hub::ACCESS_WRITE));
        CGasAdsAnalysisCond* pConditions = m_Conditions.back().get();
        // EXPECT and not ASSERT, because the fatal macros return without a value and cannot be
        // used in a function that returns a pointer.
        EXPECT_TRUE(pConditions->IsValid());
        EXPECT_NE(pConditions->SaveToFile(CFileSpec()), 0);
        pConditions->Flush();
        return pConditions;
    }
    // Another conditions file, to replace from.
    void WriteConditions(const std::string& name, const char16_t* description, const char16_t* gas)
    {
        // A local object, so its hold on the file ends with this function and a test can then read
        // or rewrite the file. The values are chosen to differ from those of NewConditions, which
        // makes a replacement visible.
        CGasAdsAnalysisCond other(m_pManager.get(), adstest::SpecOf(Path(name)), Hub::ACCESS_WRITE);
        ASSERT_TRUE(other.IsValid());
        other.SetDescription(CStr(description));
        other.SetName(CStr(description));   // the name the file combos list
        other.SetIsoCollectType(CGasAdsAnalysisCond::COLLECT_BY_DOSING);
        other.GetPoAndT().SetPoSelection(PO_ONCE);
        other.GetAdsorptiveData().SetName(CStr(gas));
        other.GetPoAndT().GetPsatGas().SetName(CStr(u"Psat of ") + CStr(gas));
        // An empty file spec saves to the file the object was constructed with.
        ASSERT_NE(other.SaveToFile(CFileSpec()), 0);
        other.Flush();
    }
    void AnswerState(const CGasAdsAnalysisCond& conditions, WORD nState)
    {
        m_pAnswer = std::make_unique<CStateAnswer>(m_pManager.get(), conditions.GetFileSpec(), nState);
    }
    CContainer* OpenFrame(CGasAdsAnalysisCond* pConditions)
    {
        // The frame is not deleted by the caller. It lasts until its window is destroyed, either
        // by the test or by the loop in TearDown.
        auto* pFrame = new CContainer(pConditions, false);
        if (!pFrame->Create(CRect(0, 0, 900, 700)))
            return nullptr;
        platform::PumpMessages();
        return pFrame;
    }
    template <class E>
    static E* EditorOf(CContainer* pFrame)
    {
        // Accepts a null frame, so a test can write EditorOf(OpenFrame(...)) and cover a failed
        // frame, an empty one and an editor of the wrong class with one null check.
        if (!pFrame || pFrame->GetEditors().empty())
            return nullptr;
        return dynamic_cast<E*>(pFrame->GetEditors().front());
    }
    static bool Click(CWnd* pView, UINT nID)
    {
        const bool bClicked = platform::test::ClickControl(pView, static_cast<int>(nID));
        // The messages caused by the click run before the function returns, so callers can check
        // frames, slots and enabled states directly afterwards.
        platform::PumpMessages();
        return bClicked;
    }

    std::vector<std::unique_ptr<CGasAdsAnalysisCond>> m_Conditions;
    std::unique_ptr<CStateAnswer> m_pAnswer;
};

// ---- the form and the editor chosen by the family -------------------------------------------------

TEST_F(AnlCondEditorTest, EditChoosesTheFormAndTheEditorByTheFamily)
{
    // The capabilities are tried in a fixed order: 1027 gives the full form even with 1059 and
    // 1049 present, 1059 wins over 1049, and with none of them the plain table form is used. The
    // lists overlap on purpose to prove that order.
    struct SCase {
        std::vector<LONG> capabilities;
        UINT nTemplateId;
        bool bFull;
    };
    const SCase cases[] = {
        {{1027, 1059, 1049}, IDD_ANLCOND_FULL, true},
        {{1059, 1049}, IDD_ANLCOND_PT_1059, false},
        {{1049}, IDD_ANLCOND_PT_1049, false},
        {{}, IDD_ANLCOND_PT, false},
    };
    int nCase = 0;
    for (const SCase& c : cases) {
        // A new file name in each round, because the earlier conditions stay in m_Conditions and
        // still hold their files for writing.
        CGasAdsAnalysisCond* pConditions = NewConditions(c.capabilities, "choice" + std::to_string(nCase++) + ".ANC");
        EXPECT_EQ(pConditions->GetEditorTemplateId(), c.nTemplateId);
        CContainer* pFrame = OpenFrame(pConditions);
        ASSERT_NE(pFrame, nullptr);
        ASSERT_EQ(pFrame->GetEditors().size(), 1U);
        Editor* pEditor = pFrame->GetEditors().front();
        // The qualified call asks the base view for its template, whatever the editor class
        // declares under the same name.
        EXPECT_EQ(pEditor->CZVBaseView::GetTemplateId(), c.nTemplateId);
        EXPECT_EQ(dynamic_cast<CGasAdsAnalysisCondEditor*>(pEditor) != nullptr, c.bFull);
        EXPECT_EQ(dynamic_cast<CPTAnalysisCondEditor*>(pEditor) != nullptr, !c.bFull);
        pFrame->DestroyWindow();
        platform::PumpMessages();
    }
    // Without the editor library nothing opens.
    RemoveEditorRow(RecordEditors(CGasAdsAnalysisCond::kDataId));
    // Editing now returns 0. TearDown removes the same registry row a second time, so that call
    // has to cope with a row that is already gone.
    EXPECT_EQ(m_Conditions.front()->Edit(nullptr), 0);
}

// ---- the full editor ---------------------------------------------------------------------------------

TEST_F(AnlCondEditorTest, FullFormFollowsTheCollectionType)
{
    // Collecting by table needs the table and pressure option buttons, collecting by dosing needs
    // the options button, and the two groups are never enabled together. The type is set before
    // the frame opens, so the first three checks cover the initial state and the later ones the
    // change by a click.
    CGasAdsAnalysisCond* pConditions = NewConditions({1027});
    pConditions->SetIsoCollectType(CGasAdsAnalysisCond::COLLECT_BY_DOSING);
    auto* pEditor = EditorOf<CGasAdsAnalysisCondEditor>(OpenFrame(pConditions));
    ASSERT_NE(pEditor, nullptr);
    ASSERT_NE(pEditor->GetCollectRadio(), nullptr);
    EXPECT_FALSE(Enabled(pEditor, IDC_ANL_TABLE_BUTTON));
    EXPECT_FALSE(Enabled(pEditor, IDC_ANL_PRESSURE_OPT_BUTTON));
    EXPECT_TRUE(Enabled(pEditor, IDC_ANL_OPTIONS_BUTTON));
    EXPECT_TRUE(Click(pEditor, IDC_ANL_BY_TABLE));
    // The click writes the type into the record at once; no save or close is needed.
    EXPECT_EQ(pConditions->GetIsoCollectType(), CGasAdsAnalysisCond::COLLECT_BY_TABLE);
    EXPECT_TRUE(Enabled(pEditor, IDC_ANL_TABLE_BUTTON));
    EXPECT_TRUE(Enabled(pEditor, IDC_ANL_PRESSURE_OPT_BUTTON));
    EXPECT_FALSE(Enabled(pEditor, IDC_ANL_OPTIONS_BUTTON));
    // The Po button carries the Po label of the user's units.
    EXPECT_EQ(wintest::Trimmed(pEditor->GetDlgItem(IDC_ANL_POANDT_BUTTON)->GetWindowText()),
              CStr(MakeFormatFromId(IDS_POANDT_BUTTON) % NSummary::PoUnitsLabel()).ToUtf8());
}

TEST_F(AnlCondEditorTest, FormWithoutCollectTypeHasNoRadioAndNoDosingButton)
{
    CGasAdsAnalysisCond* pConditions = NewConditions({1027});
    pConditions->SetIsoCollectType(CGasAdsAnalysisCond::COLLECT_BY_DOSING);
    CContainer* pFrame = OpenFrame(pConditions);
    ASSERT_NE(pFrame, nullptr);
    // The default view is taken out so that the same editor class can be built on form 11072,
    // which lacks the radio and the options button. The record is still set to dosing, the type
    // that would disable the table buttons on the normal form.
    pFrame->RemoveAllViews();
    auto* pEditor = new CGasAdsAnalysisCondEditor(pFrame, 11072, pConditions);
    // The new editor is the only view left, hence index 0.
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_EQ(pEditor->GetCollectRadio(), nullptr);
    EXPECT_EQ(pEditor->FindField(IDC_ANL_OPTIONS_BUTTON), nullptr);
    // The type never disables the table's buttons here.
    EXPECT_TRUE(Enabled(pEditor, IDC_ANL_TABLE_BUTTON));
    EXPECT_TRUE(Enabled(pEditor, IDC_ANL_PRESSURE_OPT_BUTTON));
}

TEST_F(AnlCondEditorTest, SecondOpenCommandRaisesTheOpenFrame)
{
    CGasAdsAnalysisCond* pConditions = NewConditions({1027});
    CContainer* pFrame = OpenFrame(pConditions);
    auto* pEditor = EditorOf<CGasAdsAnalysisCondEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    // Each button is clicked twice. The first click must add a child frame and the second must
    // find the open one, so the count goes 1, 1, 2, 2 and so on up to 7.
    const UINT blocks[] = {IDC_ANL_PREP_BUTTON,  IDC_ANL_FREESPACE_BUTTON, IDC_ANL_POANDT_BUTTON,
                           IDC_ANL_EQUIL_BUTTON, IDC_ANL_BACKF_BUTTON,     IDC_ANL_TABLE_BUTTON,
                           IDC_ANL_PRESSURE_OPT_BUTTON};
    int nFrames = 0;
    for (UINT nID : blocks) {
        EXPECT_TRUE(Click(pEditor, nID)) << nID;
        EXPECT_EQ(pFrame->GetChildFrameCount(), ++nFrames) << nID;
        EXPECT_TRUE(Click(pEditor, nID)) << nID;
        EXPECT_EQ(pFrame->GetChildFrameCount(), nFrames) << nID;
    }
    // Listed in the order of the buttons above. The forms for preparation and free space depend on
    // the conditions, so their ids are asked from the record.
    const UINT forms[] = {pConditions->GetPrepEditorTemplateId(), pConditions->GetFreespaceEditorTemplateId(),
                          IDD_POANDT_COMBINED, IDD_ANL_EQUIL, IDD_ANL_BACKF, IDD_PRESS_TABLE_EDITOR,
                          IDD_PRESSURE_OPT};
    for (UINT nForm : forms)
        EXPECT_GE(pFrame->FindChildFrame(nForm), 0) << nForm;
    EXPECT_NE(pEditor->GetSupport().GetKept(ESlot::SLOT_TABLE), nullptr);
    EXPECT_NE(pEditor->GetSupport().GetKept(ESlot::SLOT_POANDT), nullptr);
    adstest::SaveShot(m_pMain, "AnlCondFullWithBlocks.png");

    // A block editor closed by its frame empties its slot.
    pFrame->GetChildFrame(pFrame->FindChildFrame(IDD_PRESS_TABLE_EDITOR))->DestroyWindow();
    platform::PumpMessages();
    // The slot must be cleared when the frame goes. Otherwise the next click would try to raise an
    // editor that no longer exists.
    EXPECT_EQ(pEditor->GetSupport().GetKept(ESlot::SLOT_TABLE), nullptr);
    EXPECT_EQ(pFrame->GetChildFrameCount(), nFrames - 1);
}

// Shared start for the three answers to the question asked when the collection type changes while
// a changed table editor is open. Two row counts are kept, since the number before the editor
// opened and the number it worked with are separate things: No goes back to the first, while
// Cancel and Yes keep the second plus one.
class CollectTypeSwitchTest : public AnlCondEditorTest {
protected:
    // The full editor with a changed target table open: one row added after
    // the table editor took its snapshot.
    CGasAdsAnalysisCondEditor* OpenWithChangedTable(CContainer*& pFrame)
    {
        m_pConditions = NewConditions({1027});
        // Read before the click that opens the table editor, because this is the count the No
        // answer has to restore.
        m_nStoredRows = m_pConditions->GetPressureTable().GetCount();
        pFrame = OpenFrame(m_pConditions);
        auto* pEditor = EditorOf<CGasAdsAnalysisCondEditor>(pFrame);
        EXPECT_NE(pEditor, nullptr);
        EXPECT_TRUE(Click(pEditor, IDC_ANL_TABLE_BUTTON));
        Editor* pTable = pEditor->GetSupport().GetKept(ESlot::SLOT_TABLE);
        EXPECT_NE(pTable, nullptr);
        m_nRows = m_pConditions->GetPressureTable().GetCount();
        WORD nTop = 0;
        // The row goes straight into the record and not through the editor's grid, so the editor
        // cannot notice it. The SetModified call that follows is what makes the switch ask its
        // question; an unchanged editor closes without one.
        m_pConditions->GetPressureTable().InsertAscending(0.5, nTop);
        pTable->SetModified(true);
        return pEditor;
    }
    CGasAdsAnalysisCond* m_pConditions = nullptr;
    WORD m_nStoredRows = 0;   // before the table editor opened
    WORD m_nRows = 0;         // as the table editor showed them
};

TEST_F(CollectTypeSwitchTest, CancelKeepsTheTypeAndTheEditor)
{
    // The answer is queued before the click because the question is asked and answered while the
    // click is being handled.
    m_pLog->answers = {LOG_ANSWER_CANCEL};
    CContainer* pFrame = nullptr;
    CGasAdsAnalysisCondEditor* pEditor = OpenWithChangedTable(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(Click(pEditor, IDC_ANL_BY_DOSING));
    EXPECT_TRUE(m_pLog->Posted(IDS_COLLECTION_CLOSE_QUESTION));
    EXPECT_EQ(m_pConditions->GetIsoCollectType(), CGasAdsAnalysisCond::COLLECT_BY_TABLE);
    // The click has already moved the radio to dosing, so cancelling has to put it back to index
    // 0, the table, to match the unchanged record.
    EXPECT_EQ(pEditor->GetCollectRadio()->GetIndex(), 0);
    EXPECT_GE(pFrame->FindChildFrame(IDD_PRESS_TABLE_EDITOR), 0);
    EXPECT_NE(pEditor->GetSupport().GetKept(ESlot::SLOT_TABLE), nullptr);
    // Cancelling discards nothing: the added row is still there and the editor stays open.
    EXPECT_EQ(m_pConditions->GetPressureTable().GetCount(), m_nRows + 1);
    EXPECT_TRUE(Enabled(pEditor, IDC_ANL_TABLE_BUTTON));
    EXPECT_FALSE(Enabled(pEditor, IDC_ANL_OPTIONS_BUTTON));
}

TEST_F(CollectTypeSwitchTest, NoDiscardsTheChangesAndClosesTheEditor)
{
    m_pLog->answers = {LOG_ANSWER_NO};
    CContainer* pFrame = nullptr;
    CGasAdsAnalysisCondEditor* pEditor = OpenWithChangedTable(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(Click(pEditor, IDC_ANL_BY_DOSING));
    EXPECT_TRUE(m_pLog->Posted(IDS_COLLECTION_CLOSE_QUESTION));
    EXPECT_EQ(m_pConditions->GetIsoCollectType(), CGasAdsAnalysisCond::COLLECT_BY_DOSING);
    // No takes the table back to its state before the editor opened, which removes the inserted
    // row as well as anything opening the editor may have changed.
    EXPECT_EQ(m_pConditions->GetPressureTable().GetCount(), m_nStoredRows);
    EXPECT_LT(pFrame->FindChildFrame(IDD_PRESS_TABLE_EDITOR), 0);
    EXPECT_EQ(pEditor->GetSupport().GetKept(ESlot::SLOT_TABLE), nullptr);
}

TEST_F(CollectTypeSwitchTest, YesKeepsTheChangesAndAnUnchangedEditorClosesWithoutAQuestion)
{
    // Only one answer is queued. The switch back to the table later in this test must not need
    // another.
    m_pLog->answers = {LOG_ANSWER_YES};
    CContainer* pFrame = nullptr;
    CGasAdsAnalysisCondEditor* pEditor = OpenWithChangedTable(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(Click(pEditor, IDC_ANL_BY_DOSING));
    // Yes closes the editor as No does, but the inserted row stays and the frame counts as
    // modified.
    EXPECT_EQ(m_pConditions->GetPressureTable().GetCount(), m_nRows + 1);
    EXPECT_LT(pFrame->FindChildFrame(IDD_PRESS_TABLE_EDITOR), 0);
    EXPECT_TRUE(pFrame->IsModified());

    // Back to the table: the dosing editor, unchanged, just closes.
    EXPECT_TRUE(Click(pEditor, IDC_ANL_OPTIONS_BUTTON));
    EXPECT_GE(pFrame->FindChildFrame(IDD_DOSE_OPT_LIST), 0);
    // The question from the first switch is still in the log. Without clearing it, the check below
    // would find the old entry and fail.
    m_pLog->posts.clear();
    EXPECT_TRUE(Click(pEditor, IDC_ANL_BY_TABLE));
    EXPECT_FALSE(m_pLog->Posted(IDS_COLLECTION_CLOSE_QUESTION));
    EXPECT_LT(pFrame->FindChildFrame(IDD_DOSE_OPT_LIST), 0);
}

// In the full editor, ticking absolute sets the Po option to entered and passes the flag to an
// open equilibration editor. The table editor records the flag but leaves the Po option alone.
// Both records start at PO_EVERY_POINT, so the difference is visible.
TEST_F(AnlCondEditorTest, AbsoluteFlagResetsThePoOptionOnlyInTheFullEditor)
{
    CGasAdsAnalysisCond* pFull = NewConditions({1027}, "full.ANC");
    pFull->GetPoAndT().SetPoSelection(PO_EVERY_POINT);
    auto* pEditor = EditorOf<CGasAdsAnalysisCondEditor>(OpenFrame(pFull));
    ASSERT_NE(pEditor, nullptr);
    // Opened before the flag is clicked, to show that an editor already on screen is told about
    // the change.
    EXPECT_TRUE(Click(pEditor, IDC_ANL_EQUIL_BUTTON));
    EXPECT_TRUE(Click(pEditor, IDC_ANL_ABSOLUTE));
    EXPECT_TRUE(pFull->IsAbsolutePressure());
    EXPECT_EQ(pFull->GetPoAndT().GetPoSelection(), PO_ENTERED);
    auto* pEquil = dynamic_cast<CGasAdsAnalysisEquilEditor*>(pEditor->GetSupport().GetKept(ESlot::SLOT_EQUIL));
    ASSERT_NE(pEquil, nullptr);
    EXPECT_TRUE(pEquil->IsAbsolutePressure());

    // Needs its own file name, as full.ANC is still held for writing by the first record.
    CGasAdsAnalysisCond* pTable = NewConditions({}, "table.ANC");
    pTable->GetPoAndT().SetPoSelection(PO_EVERY_POINT);
    auto* pPT = EditorOf<CPTAnalysisCondEditor>(OpenFrame(pTable));
    ASSERT_NE(pPT, nullptr);
    EXPECT_TRUE(Click(pPT, IDC_ANL_ABSOLUTE));
    EXPECT_TRUE(pTable->IsAbsolutePressure());
    EXPECT_TRUE(pPT->IsAbsolute());
    EXPECT_EQ(pTable->GetPoAndT().GetPoSelection(), PO_EVERY_POINT);
}

// ---- the pressure-table editor --------------------------------------------------------------------------

TEST_F(AnlCondEditorTest, TableFormOffersTheOptionsOnlyWithTheFamilysCapability)
{
    // Without the capability the button is neither bound as a field nor visible, and both are
    // checked because a hidden control could still be attached. The backfill button is missing
    // here as well.
    auto* pWithout = EditorOf<CPTAnalysisCondEditor>(OpenFrame(NewConditions({}, "plain.ANC")));
    ASSERT_NE(pWithout, nullptr);
    EXPECT_EQ(pWithout->FindField(IDC_ANL_OPTIONS_BUTTON), nullptr);
    EXPECT_FALSE(Shown(pWithout, IDC_ANL_OPTIONS_BUTTON));
    EXPECT_EQ(pWithout->FindField(IDC_ANL_BACKF_BUTTON), nullptr);

    // A second set of capabilities gives the same editor class both buttons, and each click has to
    // open its form in the conditions' frame.
    CGasAdsAnalysisCond* pConditions = NewConditions({1028, 1026, 1049}, "options.ANC");
    CContainer* pFrame = OpenFrame(pConditions);
    auto* pWith = EditorOf<CPTAnalysisCondEditor>(pFrame);
    ASSERT_NE(pWith, nullptr);
    EXPECT_NE(pWith->FindField(IDC_ANL_OPTIONS_BUTTON), nullptr);
    EXPECT_TRUE(Shown(pWith, IDC_ANL_OPTIONS_BUTTON));
    EXPECT_TRUE(Click(pWith, IDC_ANL_OPTIONS_BUTTON));
    EXPECT_GE(pFrame->FindChildFrame(IDD_DOSE_OPT_LIST), 0);
    EXPECT_NE(pWith->GetSupport().GetKept(ESlot::SLOT_DOSE), nullptr);
    EXPECT_TRUE(Click(pWith, IDC_ANL_BACKF_BUTTON));
    EXPECT_GE(pFrame->FindChildFrame(IDD_ANL_BACKF), 0);
    adstest::SaveShot(m_pMain, "AnlCondTableWithOptions.png");
}

// ---- state notifications ---------------------------------------------------------------------------------

TEST_F(AnlCondEditorTest, StateFourEntersTheFreeSpaceAndThePoAndClosesTheBlockEditors)
{
    // Runs once for the full editor and once for the table editor, since both must react to the
    // notification in the same way. The bFull output tells which round failed.
    for (bool bFull : {true, false}) {
        CGasAdsAnalysisCond* pConditions =
            NewConditions(bFull ? std::vector<LONG>{1027} : std::vector<LONG>{}, bFull ? "f.ANC" : "t.ANC");
        // These three values differ from what state 4 enforces, so each of the checks after the
        // announcement proves a change.
        pConditions->GetFreespace().m_eType = FREESPACE_MEASURED;
        pConditions->GetPoAndT().SetPoSelection(PO_EVERY_POINT);
        pConditions->GetPoAndT().SetTemperatureMode(TEMP_FROM_PO);
        // State 0 is answered before the frame opens, so the editor starts unlocked and the later
        // announcement is a real transition.
        AnswerState(*pConditions, 0);
        CContainer* pFrame = OpenFrame(pConditions);
        ASSERT_NE(pFrame, nullptr);
        Editor* pEditor = pFrame->GetEditors().front();
        EXPECT_TRUE(Click(pEditor, IDC_ANL_EQUIL_BUTTON));
        // One block editor is open so that its closing by the announcement can be counted.
        EXPECT_EQ(pFrame->GetChildFrameCount(), 1);

        m_pAnswer->Announce(4);
        platform::PumpMessages();
        EXPECT_EQ(pConditions->GetFreespace().GetFreeSpaceType(), FREESPACE_ENTERED) << bFull;
        EXPECT_EQ(pConditions->GetPoAndT().GetPoSelection(), PO_ENTERED) << bFull;
        EXPECT_EQ(pConditions->GetPoAndT().GetTemperatureMode(), TEMP_ENTERED) << bFull;
        EXPECT_EQ(pFrame->GetChildFrameCount(), 0) << bFull;
        EXPECT_FALSE(Enabled(pEditor, IDC_ANL_ABSOLUTE)) << bFull;
        // The lock looks different in the two editors: the table editor makes its grid read-only,
        // while the full editor disables its radio. Returning to state 0 must lift either one.
        if (auto* pPT = dynamic_cast<CPTAnalysisCondEditor*>(pEditor)) {
            EXPECT_TRUE(pPT->GetGrid()->IsReadOnly());
            m_pAnswer->Announce(0);
            EXPECT_FALSE(pPT->GetGrid()->IsReadOnly());
        } else {
            EXPECT_FALSE(Enabled(pEditor, IDC_ANL_BY_TABLE));
            m_pAnswer->Announce(0);
            EXPECT_TRUE(Enabled(pEditor, IDC_ANL_BY_TABLE));
            EXPECT_FALSE(Enabled(pEditor, IDC_ANL_OPTIONS_BUTTON));   // the radio's rule again
        }
        pFrame->DestroyWindow();
        platform::PumpMessages();
        // Assigning to a unique_ptr builds the new object before it frees the old one. Without
        // this reset the second round would construct its answer while the first still existed.
        m_pAnswer.reset();
    }
}

// ---- the Po forms' Psat buttons inside a file frame --------------------------------------------------

TEST_F(AnlCondEditorTest, PsatTableButtonOpensItsEditorOnceInTheFullEditorsFrame)
{
    CGasAdsAnalysisCond* pConditions = NewConditions({1027});
    // Both options are set before the Po form opens, since it takes its selection and the visible
    // Psat table button from them.
    pConditions->GetPoAndT().SetPoSelection(PO_PSAT_TUBE);
    pConditions->GetPoAndT().SetTemperatureMode(TEMP_FROM_PO);
    CContainer* pFrame = OpenFrame(pConditions);
    auto* pEditor = EditorOf<CGasAdsAnalysisCondEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(Click(pEditor, IDC_ANL_POANDT_BUTTON));
    auto* pPoAndT = dynamic_cast<CCombinedPoAndTEditor*>(pEditor->GetSupport().GetKept(ESlot::SLOT_POANDT));
    ASSERT_NE(pPoAndT, nullptr);
    EXPECT_EQ(pPoAndT->GetSelection(), 0);
    // The Psat table opens as a child of the Po editor's own frame, not of the conditions' frame,
    // so the counts below are taken there.
    CContainer* pPoFrame = pPoAndT->GetOwnerContainer();
    ASSERT_NE(pPoFrame, nullptr);
    EXPECT_TRUE(Shown(pPoAndT, IDC_PO_PSAT_TABLE));

    EXPECT_TRUE(Click(pPoAndT, IDC_PO_PSAT_TABLE));
    EXPECT_EQ(pPoFrame->GetChildFrameCount(), 1);
    EXPECT_GE(pPoFrame->FindChildFrame(IDD_PSAT_TABLE_KEY), 0);
    // A second click must raise the open editor; the count stays at 1.
    EXPECT_TRUE(Click(pPoAndT, IDC_PO_PSAT_TABLE));
    EXPECT_EQ(pPoFrame->GetChildFrameCount(), 1);
    adstest::SaveShot(m_pMain, "AnlCondFullPsatTable.png");

    // The conditions' frame closes every frame below it.
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

TEST_F(AnlCondEditorTest, PsatGasButtonOpensTheGasEditorOnceInTheTableEditorsFrame)
{
    // These capabilities lead to the table editor and to the Po form with separate parts, which
    // has both a gas button and a gas list.
    CGasAdsAnalysisCond* pConditions = NewConditions({1049, 1053});
    pConditions->GetPoAndT().SetPoSelection(PO_PSAT_TUBE);
    CContainer* pFrame = OpenFrame(pConditions);
    auto* pEditor = EditorOf<CPTAnalysisCondEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(Click(pEditor, IDC_ANL_POANDT_BUTTON));
    auto* pPoAndT = dynamic_cast<CSeparatePoAndTEditor*>(pEditor->GetSupport().GetKept(ESlot::SLOT_POANDT));
    ASSERT_NE(pPoAndT, nullptr);
    EXPECT_EQ(pPoAndT->CZVBaseView::GetTemplateId(), IDD_POANDT_SEPARATE);
    EXPECT_TRUE(Enabled(pPoAndT, IDC_PO_EDIT_GAS));
    EXPECT_TRUE(Enabled(pPoAndT, IDC_PO_GAS_COMBO));
    CContainer* pPoFrame = pPoAndT->GetOwnerContainer();

    EXPECT_TRUE(Click(pPoAndT, IDC_PO_EDIT_GAS));
    EXPECT_EQ(pPoFrame->GetChildFrameCount(), 1);
    const int nGasFrame = pPoFrame->FindChildFrame(IDD_ADSORPTIVE_EDITOR_KEY);
    ASSERT_GE(nGasFrame, 0);
    // While the gas is being edited the list is disabled, so another gas cannot be chosen
    // underneath the open editor. Closing the editor has to enable it again, as checked at the
    // end.
    EXPECT_FALSE(Enabled(pPoAndT, IDC_PO_GAS_COMBO));
    EXPECT_TRUE(Click(pPoAndT, IDC_PO_EDIT_GAS));
    EXPECT_EQ(pPoFrame->GetChildFrameCount(), 1);
    adstest::SaveShot(m_pMain, "AnlCondTablePsatGas.png");

    pPoFrame->GetChildFrame(nGasFrame)->DestroyWindow();
    platform::PumpMessages();
    EXPECT_EQ(pPoFrame->GetChildFrameCount(), 0);
    EXPECT_TRUE(Enabled(pPoAndT, IDC_PO_GAS_COMBO));
}

TEST_F(AnlCondEditorTest, AnalysisGasEditorOpensOnceWithTheComboDisabled)
{
    CGasAdsAnalysisCond* pConditions = NewConditions({1027});
    CContainer* pFrame = OpenFrame(pConditions);
    auto* pEditor = EditorOf<CGasAdsAnalysisCondEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(Enabled(pEditor, IDC_ANL_GAS_COMBO));
    // The gas editor is reached through GetGasEditor and not through one of the block slots, but
    // it follows the same rules: one instance, and an empty pointer after closing.
    EXPECT_TRUE(Click(pEditor, IDC_ANL_GAS_BUTTON));
    ASSERT_NE(pEditor->GetSupport().GetGasEditor(), nullptr);
    EXPECT_EQ(pEditor->GetSupport().GetGasEditor()->GetTitle().ToUtf8(), CStr(IDS_ANALYSIS_GAS_TITLE).ToUtf8());
    EXPECT_FALSE(Enabled(pEditor, IDC_ANL_GAS_COMBO));
    EXPECT_TRUE(Click(pEditor, IDC_ANL_GAS_BUTTON));
    EXPECT_EQ(pFrame->GetChildFrameCount(), 1);
    // The editor is closed through the frame that holds it, as a user would do. The support object
    // has to clear its pointer and give the list back.
    pEditor->GetSupport().GetGasEditor()->GetOwnerContainer()->DestroyWindow();
    platform::PumpMessages();
    EXPECT_EQ(pEditor->GetSupport().GetGasEditor(), nullptr);
    EXPECT_TRUE(Enabled(pEditor, IDC_ANL_GAS_COMBO));
}

// ---- replacing the conditions by a file ---------------------------------------------------------------------

TEST_F(AnlCondEditorTest, ChosenFileReplacesTheConditionsAndStaysAsItWas)
{
    // Written before the frame opens, so that the file list can already contain it.
    WriteConditions("other.ANC", u"Other conditions", u"Ar");
    const fs::path other = Path("other.ANC");
    // Content and modification time are taken before anything reads the file. Compared at the end,
    // they show that choosing a file only reads it and never saves back to it.
    const std::vector<unsigned char> otherBytes = halden::test::ReadFileBytes(other);
    const auto otherTime = fs::last_write_time(other);
    CGasAdsAnalysisCond* pConditions = NewConditions({1027});
    CContainer* pFrame = OpenFrame(pConditions);
    auto* pEditor = EditorOf<CGasAdsAnalysisCondEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_FALSE(pFrame->IsModified());

    CFileSelectComboField* pCombo = pEditor->GetSupport().GetFileCombo();
    ASSERT_NE(pCombo, nullptr);
    // The entry is searched by the name shown, so the test does not depend on the order of the
    // list. A value of -1 means it was not listed and stops the test before the selection.
    int nEntry = -1;
    for (int i = 0; i < pCombo->GetCount(); ++i)
        if (wintest::Trimmed(pCombo->GetItemText(i).ToU16String()) == "Other conditions")
            nEntry = i;
    ASSERT_GE(nEntry, 0);
    ASSERT_TRUE(platform::test::ChooseListEntry(pEditor, IDC_ANL_FILE_COMBO, nEntry));
    platform::PumpMessages();
    // The checks cover the description, the type, a nested block and both gases, because the gases
    // are records of their own and could be left behind.
    EXPECT_EQ(pConditions->GetDescription().ToUtf8(), "Other conditions");
    EXPECT_EQ(pConditions->GetIsoCollectType(), CGasAdsAnalysisCond::COLLECT_BY_DOSING);
    EXPECT_EQ(pConditions->GetPoAndT().GetPoSelection(), PO_ONCE);
    EXPECT_EQ(pConditions->GetAdsorptiveData().GetName().ToUtf8(), "Ar");
    EXPECT_EQ(pConditions->GetPoAndT().GetPsatGas().GetName().ToUtf8(), "Psat of Ar");
    EXPECT_EQ(pEditor->GetCollectRadio()->GetIndex(), 1);   // the form shows it
    EXPECT_FALSE(Enabled(pEditor, IDC_ANL_TABLE_BUTTON));
    EXPECT_TRUE(Enabled(pEditor, IDC_ANL_OPTIONS_BUTTON));
    EXPECT_TRUE(pFrame->IsModified());
    // The open conditions are modified but the chosen file is not: the copied values belong to
    // edit.ANC from now on.
    EXPECT_EQ(halden::test::ReadFileBytes(other), otherBytes);
    EXPECT_EQ(fs::last_write_time(other), otherTime);
}

TEST_F(AnlCondEditorTest, UnreadableFilePostsItsErrorAndChangesNothing)
{
    CGasAdsAnalysisCond* pConditions = NewConditions({1027});
    pConditions->SetDescription(CStr(u"Mine"));
    pConditions->GetAdsorptiveData().SetName(CStr(u"Kr"));
    CContainer* pFrame = OpenFrame(pConditions);
    auto* pEditor = EditorOf<CGasAdsAnalysisCondEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    // Taken after the two edits above, so a failed replacement that reloaded the record from disk
    // would be noticed too.
    const std::string before = AllBytes(*pConditions);

    halden::test::WriteFileText(Path("damaged.ANC"), "not a container file at all, just words");
    const fs::path missing = Path("missing.ANC");
    // Two kinds of failure, a file with the wrong content and one that does not exist. Each must
    // post exactly one message that names the file, and must leave the five records and the
    // modified flag as they were.
    for (const fs::path& path : {Path("damaged.ANC"), missing}) {
        m_pLog->posts.clear();
        EXPECT_FALSE(ReplaceConditions(*pConditions, adstest::SpecOf(path), pEditor)) << path;
        ASSERT_EQ(m_pLog->posts.size(), 1U) << path;
        EXPECT_NE(m_pLog->posts.front().text.find(adstest::SpecOf(path).GetFileName().ToU16String()), std::u16string::npos);
        EXPECT_EQ(AllBytes(*pConditions), before) << path;
        EXPECT_FALSE(pFrame->IsModified()) << path;
    }
    // Trying to open a missing file for reading must not create it.
    EXPECT_FALSE(fs::exists(missing));

    // A file of conditions with a newer record than this program reads.
    WriteConditions("newer.ANC", u"Newer", u"Xe");
    // The body is read from a valid file and written back with only the version byte raised by
    // one, so the refusal can have no other cause than the version.
    const gt::SReadRecord current = gt::ReadRecord(Path("newer.ANC"), CGasAdsAnalysisCond::kDataId);
    ASSERT_TRUE(current.found);
    gt::WriteRecords(Path("newer.ANC"),
                     {{CGasAdsAnalysisCond::kDataId, BYTE(CGasAdsAnalysisCond::kVersion + 1), current.body}});
    m_pLog->posts.clear();
    EXPECT_FALSE(ReplaceConditions(*pConditions, adstest::SpecOf(Path("newer.ANC")), pEditor));
    EXPECT_EQ(m_pLog->posts.size(), 1U);
    // The record in memory has to stay complete. Reading the new one straight into it would
    // already have changed part of it when the failure was found.
    EXPECT_EQ(AllBytes(*pConditions), before);
    EXPECT_EQ(pConditions->GetDescription().ToUtf8(), "Mine");
}

TEST_F(AnlCondEditorTest, NoviceComboReplacesTheConditionsOfItsView)
{
    WriteConditions("other.ANC", u"Other conditions", u"Ar");
    CGasAdsAnalysisCond* pConditions = NewConditions({});
    // A plain host view stands in for the form that holds the combo, which shows that the
    // sub-editor works without a conditions editor or a file frame around it.
    auto* pView = new wintest::CFormHost(m_pMain, 11786);
    pView->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 80), m_pMain, 11786);
    CSubEditor* pSub = pConditions->CreateNoviceSubEditor(pView, IDC_ANL_NOVICE_COMBO);
    auto* pNovice = dynamic_cast<CAnlCondNoviceSubEditor*>(pSub);
    ASSERT_NE(pNovice, nullptr);
    CFileSelectComboField* pCombo = pNovice->GetCombo();
    int nEntry = -1;
    for (int i = 0; i < pCombo->GetCount(); ++i)
        if (wintest::Trimmed(pCombo->GetItemText(i).ToU16String()) == "Other conditions")
            nEntry = i;
    ASSERT_GE(nEntry, 0);
    // Creating the sub-editor and filling its list must not count as a change; only the selection
    // further down may mark the view.
    EXPECT_FALSE(pView->IsModified());
    ASSERT_TRUE(platform::test::ChooseListEntry(pView, IDC_ANL_NOVICE_COMBO, nEntry));
    platform::PumpMessages();
    EXPECT_EQ(pConditions->GetDescription().ToUtf8(), "Other conditions");
    EXPECT_EQ(pConditions->GetAdsorptiveData().GetName().ToUtf8(), "Ar");
    EXPECT_TRUE(pView->IsModified());
    adstest::SaveShot(pView, "AnlCondNovice.png");
    // This view is a child of the main window and not of its MDI client, so the loop in TearDown
    // would not find it.
    pView->DestroyWindow();
    platform::PumpMessages();
}

TEST_F(AnlCondEditorTest, ScreenshotsOfBothForms)
{
    // Produces the pictures of both forms and checks little besides the buttons that open the
    // child frames.
    CGasAdsAnalysisCond* pFull = NewConditions({1027}, "full.ANC");
    CContainer* pFrame = OpenFrame(pFull);
    auto* pEditor = EditorOf<CGasAdsAnalysisCondEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    adstest::SaveShot(pFrame, "AnlCondFull.png");
    EXPECT_TRUE(Click(pEditor, IDC_ANL_TABLE_BUTTON));
    adstest::SaveShot(m_pMain, "AnlCondFullWithTable.png");
    // The first frame is closed before the second opens, so that the later pictures of the main
    // window show only the table form.
    pFrame->DestroyWindow();
    platform::PumpMessages();

    CContainer* pTableFrame = OpenFrame(NewConditions({1049}, "table.ANC"));
    auto* pPT = EditorOf<CPTAnalysisCondEditor>(pTableFrame);
    ASSERT_NE(pPT, nullptr);
    adstest::SaveShot(pTableFrame, "AnlCondTable.png");
    EXPECT_TRUE(Click(pPT, IDC_ANL_POANDT_BUTTON));
    EXPECT_GE(pTableFrame->FindChildFrame(IDD_POANDT_PT), 0);
    adstest::SaveShot(m_pMain, "AnlCondTableWithPoAndT.png");
}

} // namespace

namespace {

// Complements the replacement tests with a file that is valid but older. Its record is accepted
// and its own values arrive, but version 9 brings no gases, so those of the open conditions must
// not be emptied or reset.
TEST_F(AnlCondEditorTest, RecordOlderThanTheGasesLeavesTheGasesAsTheyWere)
{
    WriteConditions("older.ANC", u"Older conditions", u"Ar");
    const gt::SReadRecord current = gt::ReadRecord(Path("older.ANC"), CGasAdsAnalysisCond::kDataId);
    ASSERT_TRUE(current.found);
    // Version 9 has the same layout, and no gases of its own.
    gt::WriteRecords(Path("older.ANC"), {{CGasAdsAnalysisCond::kDataId, BYTE(9), current.body}});
    CGasAdsAnalysisCond* pConditions = NewConditions({});
    pConditions->GetAdsorptiveData().SetName(CStr(u"Kr"));
    // Taken after the name Kr was set. The file was written with Ar, so a gas taken from it would
    // change these bytes.
    const std::string gases = Bytes(pConditions->GetAdsorptiveData()) + Bytes(pConditions->GetPoAndT().GetPsatGas());
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int nError = -1;
    ASSERT_NE(pConditions->ReplaceFromFile(adstest::SpecOf(Path("older.ANC")), nError), 0);
    EXPECT_EQ(nError, 0);
    EXPECT_EQ(pConditions->GetDescription().ToUtf8(), "Older conditions");
    EXPECT_EQ(pConditions->GetIsoCollectType(), CGasAdsAnalysisCond::COLLECT_BY_DOSING);
    EXPECT_EQ(Bytes(pConditions->GetAdsorptiveData()) + Bytes(pConditions->GetPoAndT().GetPsatGas()), gases);
    EXPECT_EQ(pConditions->GetAdsorptiveData().GetName().ToUtf8(), "Kr");
}

} // namespace
