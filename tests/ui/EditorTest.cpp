// Editors bound to data objects: the field-state rules by state bits, the
// secured-mode rules that add nothing outside that mode, reverting to the
// snapshot taken when editing began, and the hub notifications that apply
// the rules.
#include "FileFrameTestSupport.h"

#include "core/BaseUnits.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "storage/BaseRequest.h"

using namespace frametest;

namespace {

using EditorTest = FileFrameTest;

TEST_F(EditorTest, StateRulesDisableAFieldForTheBitsOfItsMask)
{
    CFramePart* pPart = NewPart(Path("rules.smp"));
    CContainer* pFrame = OpenFrame(pPart);
    ASSERT_NE(pFrame, nullptr);
    CFrameEditor* pEditor = EditorAt(pFrame, 0);
    CZVField* pField = pEditor->NameField();
    // The rule is only recorded here. The field changes when ApplyFieldStateRules is called with
    // the current state bits.
    pEditor->DisableFieldOnState(pField, 4);
    ASSERT_EQ(pEditor->GetFieldStateRules().size(), 1u);
    EXPECT_EQ(pEditor->GetFieldStateRules()[0].nReadOnlyTest, 2);
    EXPECT_EQ(pEditor->GetFieldStateRules()[0].nRestrictedTest, 2);
    struct SCase {
        WORD bits;
        bool enabled;
    };
    // A field is disabled when the state shares a bit with its mask: 5 and 7 contain 4, while 0
    // and 8 do not. The cases alternate, so each one has to change what the one before left
    // behind; with false as the second argument an unmatched field is enabled again.
    for (const SCase& c : {SCase{4, false}, SCase{0, true}, SCase{5, false}, SCase{8, true}, SCase{7, false}}) {
        pEditor->ApplyFieldStateRules(c.bits, false);
        EXPECT_EQ(pField->IsEnabled(), c.enabled) << "state bits " << c.bits;
    }
    // leaveEnabled: an unmatched field keeps the state it has.
    pField->Disable();
    pEditor->ApplyFieldStateRules(8, true);
    EXPECT_FALSE(pField->IsEnabled());
    pField->Enable(true);
    pEditor->ApplyFieldStateRules(8, true);
    EXPECT_TRUE(pField->IsEnabled());
    // Leaving unmatched fields alone does not weaken a match: state 4 still disables the enabled
    // field.
    pEditor->ApplyFieldStateRules(4, true);
    EXPECT_FALSE(pField->IsEnabled());
}

TEST_F(EditorTest, SecuredModeRulesAddNothingOutsideThatMode)
{
    // The mode is switched off explicitly, so the result does not depend on an option key that was
    // set before.
    ClearOptionKey(kOptionKeySecuredMode);
    CContainer* pFrame = OpenFrame(NewPart(Path("secured.smp")));
    ASSERT_NE(pFrame, nullptr);
    CFrameEditor* pEditor = EditorAt(pFrame, 0);
    pEditor->DisableFieldOnStateRestricted(pEditor->NameField(), false, 1);
    pEditor->DisableFieldWhenReadOnly(pEditor->NameField(), false, false);
    EXPECT_TRUE(pEditor->GetFieldStateRules().empty());
    // The editor is made read-only before the rule is added, so read-only would show its effect if
    // a plain mask rule took it into account. Mask 2 and state 1 share no bit, and the field stays
    // enabled.
    pEditor->SetReadOnly(true);
    pEditor->DisableFieldOnState(pEditor->NameField(), 2);
    // Only the mask counts: read-only adds nothing here.
    pEditor->ApplyFieldStateRules(1, false);
    EXPECT_TRUE(pEditor->NameField()->IsEnabled());
}

TEST_F(EditorTest, RefreshWithoutSnapshotOnlyShowsTheFieldsAgain)
{
    CFramePart* pPart = NewPart(Path("refresh.smp"));
    CContainer* pFrame = OpenFrame(pPart);
    ASSERT_NE(pFrame, nullptr);
    CFrameEditor* pEditor = EditorAt(pFrame, 0);
    // Opening the frame has already taken the snapshot, while the part's value was still 0. That
    // is the value the first refresh brings back over 41.
    ASSERT_TRUE(pEditor->HasSnapshot());
    pPart->m_nValue = 41;
    // The name belongs to the editor and not to the part, so the snapshot does not restore it: the
    // refresh just shows the new text in the field.
    pEditor->m_strName = CStr(u"N2");
    pEditor->RefreshFromInterface();   // back to the snapshot of the start
    EXPECT_EQ(pPart->m_nValue, 0);
    EXPECT_EQ(pEditor->NameField()->GetText().ToUtf8(), "N2");

    // Without a snapshot there is nothing to go back to. The part keeps 42, but the field is still
    // filled again from m_strName.
    pEditor->DiscardSnapshots();
    EXPECT_FALSE(pEditor->HasSnapshot());
    pPart->m_nValue = 42;
    pEditor->m_strName = CStr(u"Ar");
    pEditor->RefreshFromInterface();
    EXPECT_EQ(pPart->m_nValue, 42);
    EXPECT_EQ(pEditor->NameField()->GetText().ToUtf8(), "Ar");
}

TEST_F(EditorTest, AStateNotificationAboutTheObjectAppliesTheRules)
{
    CFramePart* pPart = NewPart(Path("notify.smp"));
    CContainer* pFrame = OpenFrame(pPart);
    ASSERT_NE(pFrame, nullptr);
    CFrameEditor* pEditor = EditorAt(pFrame, 0);
    pEditor->DisableFieldOnState(pEditor->NameField(), 2);
    // Two notifications that must be ignored come first: this one has the right object but another
    // request code, the next has the right code but another object's key. The one that matches on
    // both counts comes last, because it disables the field and would hide a wrong reaction to the
    // others.
    CodeRequest other(4, 13);
    other.SetCodes(2, 0, nullptr);
    pEditor->RespondToNotification(pEditor->GetObjectKey(), other);
    EXPECT_TRUE(pEditor->NameField()->IsEnabled());
    CodeRequest state(4, CZVIEditor::REQ_STATE_CHANGED);
    // The first code carries the state bits, here 2, which meets the mask of the rule added above.
    state.SetCodes(2, 0, nullptr);
    pEditor->RespondToNotification(SEventSourceKey{0, CStr(u"/elsewhere.smp")}, state);
    EXPECT_TRUE(pEditor->NameField()->IsEnabled());
    pEditor->RespondToNotification(pEditor->GetObjectKey(), state);
    EXPECT_FALSE(pEditor->NameField()->IsEnabled());
    // The key's name is the path of the object's file, which is what sets it apart from
    // "/elsewhere.smp".
    EXPECT_EQ(pEditor->GetObjectKey().name.ToUtf8(), Path("notify.smp").string());
}

} // namespace

namespace {

TEST_F(EditorTest, TheUnitsCaptionTakesTheActiveLabels)
{
    CContainer* pFrame = OpenFrame(NewPart(Path("caption.smp")));
    ASSERT_NE(pFrame, nullptr);
    CFrameEditor* pEditor = EditorAt(pFrame, 0);
    const CBaseUnits& units = CBaseUnits::Instance();
    // The expected labels are read from the units in use, so the test holds whichever units are
    // active.
    const CStr area = units.GetUnitLabel(CUnitList(CircleArea_T::Instance()), 0);
    const CStr length = units.GetUnitLabel(CUnitList(SmallLength_T::Instance()), 0);
    struct SCase {
        CUnitList list;
        std::string expected;
    };
    // Placeholders are filled by position in the list, not by the kind of unit. A list with only
    // the length puts its label after "Area", and a placeholder with no unit left becomes empty
    // text.
    const SCase cases[] = {
        {CUnitList::Combine(CircleArea_T::Instance(), SmallLength_T::Instance()),
         "Area " + area.ToUtf8() + ", length " + length.ToUtf8()},
        {CUnitList(CircleArea_T::Instance()), "Area " + area.ToUtf8() + ", length "},
        {CUnitList(SmallLength_T::Instance()), "Area " + length.ToUtf8() + ", length "},
    };
    for (const SCase& c : cases) {
        // The same editor takes each caption in turn, so every call must replace the last one,
        // both in its own title and in the frame's window text.
        pEditor->SetUnitsCaption(CStr(u"Area %1%, length %2%"), c.list);
        EXPECT_EQ(pEditor->GetTitle().ToUtf8(), c.expected);
        EXPECT_EQ(CStr(pFrame->GetWindowText()).ToUtf8(), c.expected);
    }
}

TEST_F(EditorTest, NotifySavedTellsTheFrameAndItsListeners)
{
    CContainer* pFrame = OpenFrame(NewPart(Path("saved.smp")));
    ASSERT_NE(pFrame, nullptr);
    fieldtest::CEventLog log;
    // Listening starts after the frame is open, so events raised while opening cannot add to the
    // single entry expected below.
    log.Listen(*pFrame, EVT_LIFECYCLE);
    pFrame->NotifySaved();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].nId, static_cast<DWORD>(CContainer::WM_CONTAINER_SAVED));
}

} // namespace
