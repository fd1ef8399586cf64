// The editors of the degas unit's script steps, driven headless through the
// steps' Edit: the enable rules, the buttons, Cancel, the read-only form,
// the recording steps' series checks, and a picture of each form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/Logger.h"
#include "degas/unit/ScrDGXSteps.h"
#include "degas/unit/editors/DegasUnitEditors.h"
#include "degas/unit/editors/DegixStepEditors.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "scripts/editors/ScrValveEditors.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "ui/ZVEditField.h"

namespace {

using halden::test::SaveShot;

// A missing control is reported as a failure and then read as disabled. An EXPECT_FALSE on a
// mistyped id therefore still fails the test instead of passing unnoticed.
bool Enabled(CDialog& dlg, UINT nID)
{
    CWnd* pControl = dlg.GetDlgItem(int(nID));
    EXPECT_NE(pControl, nullptr) << nID;
    return pControl != nullptr && pControl->IsWindowEnabled();
}

bool Click(CDialog& dlg, UINT nID) { return platform::test::ClickControl(&dlg, int(nID)); }

// Types into a field and then leaves it, so that the entry is complete before a test looks at the
// OK button. The dialog must be a CScrStepDlg, since the cast to it is unchecked. The result is
// false when the typing fails or the id does not belong to a CZVEditField.
bool Type(CDialog& dlg, UINT nID, const char16_t* text)
{
    if (!platform::test::TypeText(&dlg, int(nID), text))
        return false;
    auto* pField = dynamic_cast<CZVEditField*>(static_cast<CScrStepDlg&>(dlg).FindField(nID));
    if (pField == nullptr)
        return false;
    // The focus loss is given by hand, because a headless test has no user who moves on to the
    // next field.
    pField->OnKillFocus(nullptr);
    return true;
}

// The wait form's numeric and text fields and radio groups, by first id.
const std::vector<UINT> kWaitParameters = {247, 249, 251, 252, 254, 256, 258, 260, 262, 264,
                                           267, 269, 271, 273, 276, 278, 281};

// Runs a step's real Edit with a prepared answer in place of the user. SetUp installs the script
// kind, the editors and a log double; a test then calls Edit with a lambda that works the form and
// closes it, and checks the step, the registry and the log's refusals afterwards.
class DegixStepEditorsTest : public wintest::EditorWindowTest {
protected:
    DegixStepEditorsTest()
    {
        // Title and size are set in the constructor, so they are in place before the base class's
        // SetUp runs.
        m_pszTopTitle = u"Degas script steps";
        m_rcTop = CRect(0, 0, 700, 500);
    }
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        RegisterDegixScriptKind();
        InstallDegasUnitEditors();
        InstallScrValveEditors();
        // A failed ASSERT in SetUp keeps the test body from running without its log.
        ASSERT_TRUE(AttachLogUIDouble(m_pLog, "dgxsteps.LOG"));
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The log and the editors are taken down before the window base, the reverse of SetUp,
        // where the base comes first.
        GetLogger()->Detach();
        ClearScrStepEditors();
        ClearDegixStepEditors();
        ReleaseStepPrototypes();
        EditorWindowTest::TearDown();
    }
    // Queues the answer first, since step.Edit returns only after the form has closed. The result
    // is true after an accepted OK and false after Cancel. Steps that record a series also need
    // the registry, and bNewStep marks a step that is just being inserted and is not registered
    // yet.
    bool Edit(CScrAnlStep& step, const std::function<void(CDialog&)>& answer, bool bEditable = true,
              CScrRecordDataRegistry* pRegistry = nullptr, bool bNewStep = false)
    {
        platform::test::OnNextModalDialog(answer);
        return step.Edit(m_pTop, bEditable, pRegistry, bNewStep);
    }

    // The refusals (strings 11260 and 11261) the log was given, in order.
    std::vector<UINT> Refusals() const
    {
        std::vector<UINT> ids;
        for (const auto& post : m_pLog->posts)
            for (UINT nId : {UINT(11260), UINT(11261)})
                if (CStr(post.text).Find(CStr(nId)) >= 0)
                    ids.push_back(nId);
        return ids;
    }

    // Each test has a fresh record, so its refusal count starts at zero.
    std::shared_ptr<SLogUIRecord> m_pLog = AnsweringLogRecord(LOG_ANSWER_NO);
};

TEST_F(DegixStepEditorsTest, WaitKindsEnableOnlyTheirFields)
{
    CScrDGXWait step;
    // Goes through all 17 ids and not just the expected ones, so a field left enabled by the kind
    // chosen before is caught as well.
    const auto expectOnly = [](CDialog& dlg, std::vector<UINT> enabled, int nKind) {
        for (UINT nID : kWaitParameters) {
            const bool bWanted = std::find(enabled.begin(), enabled.end(), nID) != enabled.end();
            EXPECT_EQ(Enabled(dlg, nID), bWanted) << "kind " << nKind << " control " << nID;
        }
    };
    const bool bOK = Edit(step, [&](CDialog& dlg) {
        expectOnly(dlg, {247}, 0);
        // A kind's radio button has the id 236 plus the kind, so kind 9 is control 245. The kind
        // stored after OK confirms this.
        ASSERT_TRUE(Click(dlg, 236 + 9));
        expectOnly(dlg, {271, 273, 278}, 9);
        // Control 265 is not in kWaitParameters, so it is checked apart: off for kind 9 and on for
        // kind 4.
        EXPECT_FALSE(Enabled(dlg, 265));
        ASSERT_TRUE(Click(dlg, 236 + 4));
        expectOnly(dlg, {264, 267}, 4);
        EXPECT_TRUE(Enabled(dlg, 265));
        ASSERT_TRUE(Click(dlg, 236 + 10));
        expectOnly(dlg, {276, 278, 281}, 10);
        ASSERT_TRUE(Click(dlg, 236 + 5));
        expectOnly(dlg, {256, 258, 260, 264}, 5);
        // Returns to kind 9, whose fields 271, 273 and 278 are the ones filled in below.
        ASSERT_TRUE(Click(dlg, 236 + 9));
        ASSERT_TRUE(Type(dlg, 271, u"300"));
        // A mantle beyond the six ports is refused.
        ASSERT_TRUE(Type(dlg, 278, u"7"));
        // A value out of range shows at once as a disabled OK button, without a click on it.
        EXPECT_FALSE(Enabled(dlg, IDOK));
        ASSERT_TRUE(Type(dlg, 278, u"3"));
        EXPECT_TRUE(Enabled(dlg, IDOK));
        // More minutes than the unit's 32-bit milliseconds hold: refused.
        ASSERT_TRUE(Type(dlg, 273, u"40000"));
        EXPECT_FALSE(Enabled(dlg, IDOK));
        // The largest whole number of minutes that fits: 35791 * 60000 is 2147460000, just below
        // the signed limit of 2147483647. One minute more gives 2147520000, which is above it.
        ASSERT_TRUE(Type(dlg, 273, u"35791"));
        EXPECT_TRUE(Enabled(dlg, IDOK));
        SaveShot(&dlg, "DgxWait7041.png");
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(bOK);
    EXPECT_EQ(step.m_nKind, 9);
    EXPECT_EQ(step.m_Mantle.GetValue(), 3.0);
    // The step keeps no snapshot once Edit has returned, here after OK and in the servo test after
    // Cancel.
    EXPECT_FALSE(step.HasSnapshots());
}

TEST_F(DegixStepEditorsTest, SetTemperatureButtonsAndTheBothCheckedRule)
{
    CScrDGXSetTemperature step;
    // The flags count from 0, so index 0 is port 1 and index 2 is port 3. Port 1 is selected but
    // not heated, while port 3 is both, and only then are a port's two fields enabled.
    step.m_PortFlags[0] = 1;
    step.m_PortFlags[2] = 1;
    step.m_HeatFlags[2] = 1;
    const bool bOK = Edit(step, [](CDialog& dlg) {
        EXPECT_FALSE(Enabled(dlg, 136));   // port 1 without heat
        EXPECT_FALSE(Enabled(dlg, 118));
        EXPECT_TRUE(Enabled(dlg, 138));    // port 3 heated
        EXPECT_TRUE(Enabled(dlg, 120));
        ASSERT_TRUE(Click(dlg, 106));      // heat port 1
        EXPECT_TRUE(Enabled(dlg, 136));
        EXPECT_TRUE(Enabled(dlg, 118));
        SaveShot(&dlg, "DgxSetTemperature7048.png");
        // Control 151 selects all six ports and clears every heat box. With only one of the two
        // boxes checked, the fields of all the ports go off.
        ASSERT_TRUE(Click(dlg, 151));
        for (UINT i = 0; i < 6; ++i) {
            EXPECT_TRUE(dlg.IsDlgButtonChecked(int(100 + i)));
            EXPECT_FALSE(dlg.IsDlgButtonChecked(int(106 + i)));
            EXPECT_FALSE(Enabled(dlg, 118 + i)) << i;
            EXPECT_FALSE(Enabled(dlg, 136 + i)) << i;
        }
        // Control 150 clears the port boxes and 149 checks them again, each tried on one port
        // here. The loop after OK then covers all six.
        ASSERT_TRUE(Click(dlg, 150));
        EXPECT_FALSE(dlg.IsDlgButtonChecked(100));
        ASSERT_TRUE(Click(dlg, 149));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(105));
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(bOK);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(step.m_PortFlags[i], 1);
        // The heat boxes cleared by 151 stay clear when 149 selects the ports again.
        EXPECT_EQ(step.m_HeatFlags[i], 0);
    }
}

TEST_F(DegixStepEditorsTest, SetServoRateAndTimeNeedControlAndTheRateFlag)
{
    CScrDGXSetServo step;
    const bool bOK = Edit(step, [](CDialog& dlg) {
        EXPECT_TRUE(Enabled(dlg, 170));
        EXPECT_TRUE(Enabled(dlg, 284));
        // Fields 174 and 177 wait for the flag 284, although control itself is already on when the
        // form opens.
        EXPECT_FALSE(Enabled(dlg, 174));
        EXPECT_FALSE(Enabled(dlg, 177));
        ASSERT_TRUE(Click(dlg, 284));
        EXPECT_TRUE(Enabled(dlg, 174));
        EXPECT_TRUE(Enabled(dlg, 177));
        SaveShot(&dlg, "DgxSetServo7046.png");
        // Switching control off disables the flag 284 as well as the fields that depend on it.
        ASSERT_TRUE(Click(dlg, 169));
        for (UINT nID : {170u, 284u, 174u, 177u})
            EXPECT_FALSE(Enabled(dlg, nID)) << nID;
        ASSERT_TRUE(Click(dlg, 168));
        // Enabled again without a second click on 284, so the flag kept its check mark while it
        // was disabled.
        EXPECT_TRUE(Enabled(dlg, 174));
        EXPECT_TRUE(Click(dlg, IDCANCEL));
    });
    EXPECT_FALSE(bOK);
    // The flag was checked in the form when Cancel was clicked, yet the step still has its old
    // value.
    EXPECT_EQ(step.m_nUseRate, 0);
    EXPECT_EQ(step.m_nMode, 0);
    EXPECT_FALSE(step.HasSnapshots());
}

TEST_F(DegixStepEditorsTest, RecordStartNeedsAChannelAndKeepsItsSeriesOnCancel)
{
    CScrRecordDataRegistry registry(CScrInstrumentKind::KIND_DEGAS);
    CScrDGXRecordStart step;
    step.GetRecordData().Select(2, true);
    // Registered before Edit, like a step that already stands in a script, and so Edit is called
    // with bNewStep false.
    step.RegisterRecordSet(&registry);
    const bool bOK = Edit(
        step,
        [this](CDialog& dlg) {
            // The channel boxes start at 181, so channel 2 is control 183.
            EXPECT_TRUE(dlg.IsDlgButtonChecked(183));
            // Control 201 clears the channel selection, which leaves nothing to record.
            ASSERT_TRUE(Click(dlg, 201));
            EXPECT_FALSE(dlg.IsDlgButtonChecked(183));
            // The click's result is not used; the refusal is read from the log instead.
            Click(dlg, IDOK);   // refused: 11260, the form stays
            ASSERT_EQ(Refusals().size(), 1u);
            EXPECT_EQ(Refusals()[0], 11260u);
            // Changes the interval too, so that Cancel has both a value and a channel to undo.
            ASSERT_TRUE(Type(dlg, 180, u"2.5"));
            SaveShot(&dlg, "DgxRecordStart7044.png");
            EXPECT_TRUE(Click(dlg, IDCANCEL));
        },
        true, &registry, false);
    EXPECT_FALSE(bOK);
    EXPECT_TRUE(step.GetRecordData().IsSelected(2));
    EXPECT_EQ(step.m_dInterval, 1.0);
    ASSERT_EQ(registry.GetCount(), 1);
    // The step still counts as the one user of its set, so the refused OK and the Cancel neither
    // added nor lost a reference.
    EXPECT_EQ(registry.GetAt(0)->GetRefCount(), 1);
    // Releasing the last user removes the set from the registry.
    step.ReleaseRecordSet(&registry);
    EXPECT_EQ(registry.GetCount(), 0);
}

TEST_F(DegixStepEditorsTest, ARenameOntoAnotherSeriesIsRefusedAndCancelRestoresNameAndRegistry)
{
    CScrRecordDataRegistry registry(CScrInstrumentKind::KIND_DEGAS);
    CScrDGXStoreRecording store;
    store.GetRecordData().SetName(CStr(u"Stored"));
    store.GetRecordData().Select(17, true);
    store.RegisterRecordSet(&registry);
    CScrDGXRecordStart start;
    // The two series differ in both name and channels: "Continuous" records channel 0 and "Stored"
    // channel 17. Taking the other's name would join two unlike channel sets, which is what gets
    // refused.
    start.GetRecordData().Select(0, true);
    start.RegisterRecordSet(&registry);
    ASSERT_EQ(registry.GetCount(), 2);
    const bool bOK = Edit(
        start,
        [this](CDialog& dlg) {
            ASSERT_TRUE(Type(dlg, 179, u"Stored"));
            Click(dlg, IDOK);
            ASSERT_EQ(Refusals().size(), 1u);
            EXPECT_EQ(Refusals()[0], 11261u);
            EXPECT_TRUE(Click(dlg, IDCANCEL));
        },
        true, &registry, false);
    EXPECT_FALSE(bOK);
    EXPECT_EQ(start.GetRecordSetName(), CStr(u"Continuous"));
    ASSERT_EQ(registry.GetCount(), 2);
    // Both sets are back at one user each, so the attempted rename moved no reference.
    EXPECT_EQ(registry.FindRecordData(CStr(u"Continuous"))->GetRefCount(), 1);
    EXPECT_EQ(registry.FindRecordData(CStr(u"Stored"))->GetRefCount(), 1);
    // The store-recording form: labels follow their channels.
    const bool bOK2 = Edit(
        store,
        [](CDialog& dlg) {
            // Label 195 belongs to channel 17, the only one selected. Box 194 then selects channel
            // 19, whose label is 197.
            EXPECT_TRUE(Enabled(dlg, 195));
            EXPECT_FALSE(Enabled(dlg, 196));
            EXPECT_FALSE(Enabled(dlg, 197));
            ASSERT_TRUE(Click(dlg, 194));
            EXPECT_TRUE(Enabled(dlg, 197));
            ASSERT_TRUE(Type(dlg, 197, u"Bath temperature"));
            // Another series name with a new channel set is its own.
            ASSERT_TRUE(Type(dlg, 179, u"Entered"));
            SaveShot(&dlg, "DgxStoreRecording7045.png");
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        true, &registry, false);
    EXPECT_TRUE(bOK2);
    EXPECT_EQ(store.GetValuePrompt(19), CStr(u"Bath temperature"));
    // This step was the only user of "Stored", so the renaming leaves no set under the old name.
    // The new set holds two channels, 17 and 19.
    EXPECT_EQ(registry.FindRecordData(CStr(u"Stored")), nullptr);
    ASSERT_NE(registry.FindRecordData(CStr(u"Entered")), nullptr);
    EXPECT_EQ(registry.FindRecordData(CStr(u"Entered"))->GetRecordedChannelCount(), 2);
    start.ReleaseRecordSet(&registry);
    store.ReleaseRecordSet(&registry);
    EXPECT_EQ(registry.GetCount(), 0);
}

TEST_F(DegixStepEditorsTest, AnOutgasSeriesWithAnotherChannelIsRefused)
{
    CScrRecordDataRegistry registry(CScrInstrumentKind::KIND_DEGAS);
    CScrDGXMeasureOutgasLeak first;
    // The first step registers its series with this gauge, while the second keeps its default.
    // Both use the name "Outgas Data", so their channels must agree.
    first.m_nGaugeB = 1;
    first.RegisterRecordSet(&registry);
    CScrDGXMeasureOutgasLeak second;
    // Being inserted: opening and Cancel leave the registry alone.
    const bool bOK = Edit(
        second, [](CDialog& dlg) { EXPECT_TRUE(Click(dlg, IDCANCEL)); }, true, &registry, true);
    EXPECT_FALSE(bOK);
    EXPECT_EQ(registry.FindRecordData(CStr(u"Outgas Data"))->GetRefCount(), 1);
    const bool bOK2 = Edit(
        second,
        [this](CDialog& dlg) {
            Click(dlg, IDOK);
            ASSERT_EQ(Refusals().size(), 1u);
            EXPECT_EQ(Refusals()[0], 11261u);
            // Choosing the same gauge as the first step removes the conflict, and the next OK is
            // accepted in the same form.
            ASSERT_TRUE(Click(dlg, 234));
            SaveShot(&dlg, "DgxMeasureOutgas7049.png");
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        true, &registry, true);
    EXPECT_TRUE(bOK2);
    EXPECT_EQ(second.m_nGaugeB, 1);
    // The second step joined the existing set instead of making another, so the count went from 1
    // to 2.
    EXPECT_EQ(registry.FindRecordData(CStr(u"Outgas Data"))->GetRefCount(), 2);
    first.ReleaseRecordSet(&registry);
    second.ReleaseRecordSet(&registry);
    EXPECT_EQ(registry.GetCount(), 0);
}

TEST_F(DegixStepEditorsTest, ANewRecordStartRegistersItsSeriesOnlyOnOk)
{
    CScrRecordDataRegistry registry(CScrInstrumentKind::KIND_DEGAS);
    CScrDGXRecordStart step;
    // The step is new and not registered, so Cancel must leave the registry empty and also undo
    // the channel picked in the form.
    const bool bOK = Edit(
        step,
        [](CDialog& dlg) {
            ASSERT_TRUE(Click(dlg, 181));
            EXPECT_TRUE(Click(dlg, IDCANCEL));
        },
        true, &registry, true);
    EXPECT_FALSE(bOK);
    EXPECT_EQ(registry.GetCount(), 0);
    EXPECT_FALSE(step.GetRecordData().AnySelected());
    const bool bOK2 = Edit(
        step,
        [](CDialog& dlg) {
            ASSERT_TRUE(Click(dlg, 191));
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        true, &registry, true);
    EXPECT_TRUE(bOK2);
    ASSERT_EQ(registry.GetCount(), 1);
    // Box 191 is 181 + 10, which gives channel id 10 as the first recorded channel.
    EXPECT_EQ(registry.GetAt(0)->GetRecordedChannelId(0), 10);
    step.ReleaseRecordSet(&registry);
}

TEST_F(DegixStepEditorsTest, AReadOnlyFormCanOnlyBeCancelled)
{
    CScrDGXRepeatStart repeat;
    const bool bOK = Edit(
        repeat,
        [](CDialog& dlg) {
            EXPECT_FALSE(Enabled(dlg, IDOK));
            EXPECT_FALSE(Enabled(dlg, 152));
            EXPECT_FALSE(Enabled(dlg, 154));
            // The result is ignored because OK is disabled. The Cancel that follows must still
            // succeed, which shows that this click did not close the form.
            Click(dlg, IDOK);
            EXPECT_TRUE(Click(dlg, IDCANCEL));
        },
        false);
    EXPECT_FALSE(bOK);
    CScrDGXWait wait;
    const bool bOK2 = Edit(
        wait,
        [](CDialog& dlg) {
            EXPECT_FALSE(Enabled(dlg, IDOK));
            // Field 247 is the one that an editable form enables for the initial kind, so here it
            // is the read-only state that turns it off.
            EXPECT_FALSE(Enabled(dlg, 247));
            EXPECT_TRUE(Click(dlg, IDCANCEL));
        },
        false);
    EXPECT_FALSE(bOK2);
}

TEST_F(DegixStepEditorsTest, PicturesOfTheOtherForms)
{
    CScrDGXCommentStep comment;
    const bool bOK = Edit(comment, [](CDialog& dlg) {
        ASSERT_TRUE(Type(dlg, 163, u"Load the tubes"));
        SaveShot(&dlg, "DgxComment7030.png");
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(bOK);
    EXPECT_EQ(comment.m_Text, CStr(u"Load the tubes"));

    CScrDGXRepeatStart repeat;
    const bool bOK2 = Edit(repeat, [](CDialog& dlg) {
        EXPECT_TRUE(Enabled(dlg, 154));
        EXPECT_FALSE(Enabled(dlg, 155));
        // Choosing the other mode swaps the fields: 154 goes off, and the five listed below come
        // on.
        ASSERT_TRUE(Click(dlg, 153));
        EXPECT_FALSE(Enabled(dlg, 154));
        for (UINT nID : {155u, 164u, 156u, 159u, 162u})
            EXPECT_TRUE(Enabled(dlg, nID)) << nID;
        ASSERT_TRUE(Type(dlg, 162, u"10"));   // below 11 points
        EXPECT_FALSE(Enabled(dlg, IDOK));
        ASSERT_TRUE(Type(dlg, 162, u"12"));
        SaveShot(&dlg, "DgxRepeatStart7043.png");
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(bOK2);
    EXPECT_EQ(repeat.m_nMode, 1);
    EXPECT_EQ(repeat.m_Points.GetValue(), 12.0);

    // The prototype is there because SetUp registered the script kind. The test edits its own
    // clone, which the unique_ptr owns, and leaves the shared prototype unchanged.
    std::unique_ptr<CScrAnlStep> valves(
        GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS).GetStepPrototype(DGX_TYPE_SET_VALVES)->Clone());
    // This step is opened through EditInList and not through the fixture's Edit, so the answer is
    // queued here by hand.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        ASSERT_TRUE(Click(dlg, 229));
        // Each valve takes three control ids, so 203 + 3 * 4 = 215 belongs to valve index 4, the
        // one read back as 1 below. It is clicked after 229, so its change comes on top of that
        // one.
        ASSERT_TRUE(Click(dlg, 203 + 3 * 4));
        SaveShot(&dlg, "DgxSetValves7047.png");
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(valves->EditInList(m_pTop, true, nullptr, false, nullptr, 0));
    auto* pValves = dynamic_cast<NScrSetValves::CStep*>(valves.get());
    ASSERT_NE(pValves, nullptr);
    EXPECT_EQ(pValves->m_State.valves[0], 0);
    EXPECT_EQ(pValves->m_State.valves[4], 1);
}

} // namespace
