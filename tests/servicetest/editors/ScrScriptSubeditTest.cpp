// The script editor in the conditions' form: a repeat block inserted through
// the step chooser with its end, the indented blue lines, the end line's
// double-click opening a chooser without end steps, deletion with the block
// partner, the refused insertion inside a block, view-only mode, and a
// picture with every step kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/WindowTest.h"
#include "core/Logger.h"
#include "platform/ui/TestHooks.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrScriptEditing.h"
#include "scripts/ScrShowIf.h"
#include "scripts/editors/ScrScriptSubedit.h"
#include "scripts/editors/ScrStepEditors.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/editors/ScrPartEditors.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "ui/ZVFormView.h"

using namespace wintest;
namespace fs = std::filesystem;

namespace {

// The conditions' form alone, for a sub-editor of its own.
class CConditionsForm : public CZVFormView {
public:
    explicit CConditionsForm(CWnd* pParent) : CZVFormView(pParent, 1052) {}
};

using scrfiletest::SpecOf;

// Gives each test a conditions object with an empty script and, through Open, an editor window on
// it. Steps can be put in through Script() before opening or through the editor's own commands
// afterwards.
class ScrScriptSubeditTest : public EditorWindowTest {
protected:
    // The kinds and step editors are installed before the conditions are built, and the file
    // manager exists before the conditions that are given its pointer.
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
        InstallScrStepEditors();
        m_Folder = halden::test::FreshFolder();
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        ASSERT_TRUE(AttachLogUIDouble(m_pLog, "scrscript.LOG"));
        m_pConditions =
            std::make_unique<CScrAnalysisCond>(0, m_pManager.get(), SpecOf(m_Folder / "c.SAC"), Hub::ACCESS_WRITE);
    }
    // Takes things down in reverse of their use: the window that shows the script, the conditions
    // that hold it, then the file manager. The registered editors and step prototypes go last,
    // when no step of the script is left.
    void TearDown() override
    {
        if (m_pEditor != nullptr)
            m_pEditor->DestroyWindow();
        platform::PumpMessages();
        m_pConditions.reset();
        m_pManager.reset();
        ClearScrStepEditors();
        CScrAnlScript::SetEditorFactory(nullptr);
        ReleaseStepPrototypes();
        EditorWindowTest::TearDown();
    }
    // The editor is kept in m_pEditor, and TearDown destroys its window. The returned script
    // editor belongs to that window and must not be used after it.
    CScrAnlScriptSubedit* Open(bool bReadOnly = false)
    {
        auto* pEditor = new CScrAnalysisCondEditor(m_pConditions.get(), m_pTop);
        m_pEditor = pEditor;
        pEditor->MoveWindow(0, 0, 700, 460, TRUE);
        if (bReadOnly)
            pEditor->ApplyFieldStateRules(8, false);
        platform::PumpMessages();
        return static_cast<CScrAnlScriptSubedit*>(pEditor->GetScriptEditor());
    }
    CScrAnlScript& Script() { return m_pConditions->GetScript(); }
    // Reads the text as shown, with number and indentation. The blank end line is included, so the
    // result has one entry more than the script has steps.
    std::vector<std::string> Lines(CScrAnlScriptSubedit& editor)
    {
        std::vector<std::string> lines;
        CZVFancyListField* pField = editor.GetList()->GetListField();
        for (int i = 0; i < pField->GetItemCount(); ++i)
            lines.push_back(pField->GetItemText(i).ToUtf8());
        return lines;
    }
    CWnd* Control(UINT nID) { return m_pEditor->GetDlgItem(int(nID)); }
    // Clones the shared prototype, so the caller owns its step and can change it freely. The type
    // must have a prototype; the kind can return null for some numbers.
    static std::unique_ptr<CScrAnlStep> New(WORD nType)
    {
        return std::unique_ptr<CScrAnlStep>(
            GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER).GetStepPrototype(nType)->Clone());
    }
    // Answers the chooser by choosing the type's name.
    static void Choose(CDialog& dlg, WORD nType)
    {
        auto& chooser = static_cast<CScrAnlSelStep&>(dlg);
        const auto& types = chooser.GetOfferedTypes();
        const auto found = std::find(types.begin(), types.end(), nType);
        // The ASSERT macros leave the function with a plain return, so Choose has to stay void.
        ASSERT_NE(found, types.end());
        auto* pList = dynamic_cast<CZVListBoxField*>(chooser.FindField(IDC_SCR_STEP_TYPES));
        ASSERT_NE(pList, nullptr);
        // The list rows stand in the order of the offered types, so the index of the type found is
        // also the row to select.
        pList->SetSelection(int(found - types.begin()), true);
        platform::test::ClickControl(&dlg, IDOK);
    }

    fs::path m_Folder;
    std::unique_ptr<CFileManager> m_pManager;
    std::unique_ptr<CScrAnalysisCond> m_pConditions;
    CWnd* m_pEditor = nullptr;
    std::shared_ptr<SLogUIRecord> m_pLog = AnsweringLogRecord(LOG_ANSWER_NO);
};

// Builds start and stop, puts a wait between them, then deletes the stop. The script counts 2, 3
// and 1 steps on the way.
TEST_F(ScrScriptSubeditTest, ARepeatBlockGoesInWithItsEndAndAWaitBetweenIsIndentedFurther)
{
    CScrAnlScriptSubedit* pEditor = Open();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(Lines(*pEditor), std::vector<std::string>{""});
    // Both answers must be queued before OnInsert, which returns only after its dialogs are
    // closed. The first answers the step chooser, the second confirms the dialog that follows it.
    platform::test::OnNextModalDialog([](CDialog& dlg) { Choose(dlg, CScrAnlStep::TYPE_REPEAT_START); });
    platform::test::OnNextModalDialog([](CDialog& dlg) { platform::test::ClickControl(&dlg, IDOK); });
    pEditor->OnInsert(nullptr);
    ASSERT_EQ(Script().GetStepCount(), 2);
    const std::vector<std::string> lines = Lines(*pEditor);
    ASSERT_EQ(lines.size(), 3U);
    // Text starting at column 5 means no indentation. The wait inside the block starts at column
    // 7, two blanks further in.
    EXPECT_EQ(lines[0].substr(0, 5), "  1  ");
    EXPECT_NE(lines[0][5], ' ');
    EXPECT_EQ(lines[1].substr(0, 5), "  2  ");
    // With the stop selected, the next insertion goes before it and so lands inside the block.
    EXPECT_EQ(pEditor->GetSelection(), 1);   // the stop
    const auto& colours = pEditor->GetList()->GetListField()->GetColours();
    ASSERT_EQ(colours.size(), 3U);
    EXPECT_EQ(colours[0], RGB(0, 0, 255));
    EXPECT_EQ(colours[1], RGB(0, 0, 255));
    EXPECT_NE(colours[2], RGB(0, 0, 255));

    platform::test::OnNextModalDialog([](CDialog& dlg) { Choose(dlg, CScrAnlStep::TYPE_WAIT); });
    platform::test::OnNextModalDialog([](CDialog& dlg) { platform::test::ClickControl(&dlg, IDOK); });
    pEditor->OnInsert(nullptr);
    ASSERT_EQ(Script().GetStepCount(), 3);
    EXPECT_EQ(Lines(*pEditor)[1].substr(0, 7), "  2    ");
    EXPECT_NE(Lines(*pEditor)[1][7], ' ');

    // Deleting the stop deletes its start; the wait stays.
    pEditor->Select(2);
    pEditor->OnDelete(nullptr);
    ASSERT_EQ(Script().GetStepCount(), 1);
    EXPECT_EQ(Script().GetStep(0)->GetTypeId(), CScrAnlStep::TYPE_WAIT);
    EXPECT_EQ(Lines(*pEditor).size(), 2U);
}

// The checks run inside the dialog's callback while OnActivateLine is waiting. bShown proves that
// the callback ran; without it the test would pass even if no chooser appeared.
TEST_F(ScrScriptSubeditTest, TheEndLinesDoubleClickOpensAChooserWithoutEndSteps)
{
    CScrAnlScriptSubedit* pEditor = Open();
    bool bShown = false;
    platform::test::OnNextModalDialog([&bShown](CDialog& dlg) {
        bShown = true;
        const auto& chooser = static_cast<CScrAnlSelStep&>(dlg);
        const CScrInstrumentKind& kind = GetScriptInstrumentKind(0);
        EXPECT_FALSE(chooser.GetOfferedTypes().empty());
        for (WORD nType : chooser.GetOfferedTypes())
            EXPECT_FALSE(kind.GetStepPrototype(nType)->IsBlockEnd()) << nType;
        auto* pList = dynamic_cast<CZVListBoxField*>(chooser.FindField(IDC_SCR_STEP_TYPES));
        EXPECT_EQ(pList->GetSelection(), 0);
        SaveShot(&dlg, "ScrSelectStep1053.png");
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    // In an empty script, index 0 is the end line.
    pEditor->Select(0);
    pEditor->OnActivateLine(nullptr);
    EXPECT_TRUE(bShown);
    EXPECT_EQ(Script().GetStepCount(), 0);
}

// Selecting the stop at index 1 puts the insert position between start and stop. The command must
// answer with a single message and leave both steps alone.
TEST_F(ScrScriptSubeditTest, InsertingFromAFileInsideABlockIsRefused)
{
    Script().InsertStep(New(CScrAnlStep::TYPE_REPEAT_START), 0);
    Script().InsertStep(New(CScrAnlStep::TYPE_REPEAT_STOP), 1);
    CScrAnlScriptSubedit* pEditor = Open();
    pEditor->Select(1);
    pEditor->OnInsertFromFile(nullptr);
    ASSERT_EQ(m_pLog->posts.size(), 1U);
    EXPECT_NE(m_pLog->Utf8(0).find("inside a block"), std::string::npos);
    EXPECT_EQ(Script().GetStepCount(), 2);
}

// Puts a script editor of its own on the bare form, with the last argument false for viewing. The
// edit button stays enabled, because under the label "&View" it still opens a step.
TEST_F(ScrScriptSubeditTest, ViewOnlyShowsViewAndDisablesTheEditingButtons)
{
    Script().InsertStep(New(CScrAnlStep::TYPE_WAIT), 0);
    auto* pForm = new CConditionsForm(m_pTop);
    m_pEditor = pForm;
    new CScrAnlScriptSubedit(0, pForm, &Script(), false);
    platform::PumpMessages();
    EXPECT_EQ(Trimmed(Control(IDC_SCR_STEP_EDIT)->GetWindowText()), "&View");
    for (UINT nID : {IDC_SCR_STEP_INSERT, IDC_SCR_STEP_DELETE, IDC_SCR_STEP_CLEAR, IDC_SCR_STEP_DUPLICATE,
                     IDC_SCR_STEP_FROM_FILE})
        EXPECT_FALSE(Control(nID)->IsWindowEnabled()) << nID;
    EXPECT_TRUE(Control(IDC_SCR_STEP_EDIT)->IsWindowEnabled());
}

// Goes through the type numbers of the kind, so a newly added step type joins the picture without
// a change here.
TEST_F(ScrScriptSubeditTest, PictureWithEveryStepKind)
{
    const CScrInstrumentKind& kind = GetScriptInstrumentKind(0);
    for (WORD nType = 0; nType < kind.GetStepTypeCount(); ++nType) {
        const CScrAnlStep* pPrototype = kind.GetStepPrototype(nType);
        // Some numbers have no prototype to clone, and block ends are not inserted as steps of
        // their own.
        if (pPrototype == nullptr || pPrototype->IsBlockEnd())
            continue;
        std::unique_ptr<CScrAnlStep> pStep(pPrototype->Clone());
        if (auto* pRecording = dynamic_cast<CScrAnlRecordStart*>(pStep.get()))
            pRecording->GetRecordData().SetNameAndSelection(CStr(u"Pressures"), {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        if (auto* pStore = dynamic_cast<CScrAnlStoreRecording*>(pStep.get()))
            pStore->GetRecordData().SetNameAndSelection(CStr(u"Pressures"), {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // Done while pStep still owns the step; the insertion below moves it into the script.
        pStep->RegisterRecordSet(Script().GetRecordDataRegistry());
        ASSERT_TRUE(NScrScriptEditing::InsertStep(Script(), std::move(pStep), Script().GetStepCount())) << nType;
    }
    CScrAnlScriptSubedit* pEditor = Open();
    ASSERT_NE(pEditor, nullptr);
    pEditor->Select(2);
    pEditor->UpdateControls();
    platform::PumpMessages();
    EXPECT_EQ(Lines(*pEditor).size(), std::size_t(Script().GetStepCount()) + 1);
    SaveShot(m_pEditor, "ScrScriptEditor1052.png");
}

// Starts from comment, wait, start, stop. The copy takes index 1 and the original wait moves to 2,
// which the pointer comparison proves, since both have the same type. Five steps and the end line
// make six lines.
TEST_F(ScrScriptSubeditTest, DuplicatingAWaitPutsTheCopyAboveAndSelectsTheCopiedStep)
{
    Script().InsertStep(New(CScrAnlStep::TYPE_COMMENT), 0);
    Script().InsertStep(New(CScrAnlStep::TYPE_WAIT), 1);
    Script().InsertStep(New(CScrAnlStep::TYPE_REPEAT_START), 2);
    Script().InsertStep(New(CScrAnlStep::TYPE_REPEAT_STOP), 3);
    CScrAnlScriptSubedit* pEditor = Open();
    CScrAnlStep* pWait = Script().GetStep(1);
    pEditor->Select(1);
    pEditor->OnDuplicate(nullptr);
    ASSERT_EQ(Script().GetStepCount(), 5);
    EXPECT_EQ(Script().GetStep(2), pWait);
    EXPECT_EQ(Script().GetStep(1)->GetTypeId(), CScrAnlStep::TYPE_WAIT);
    EXPECT_EQ(pEditor->GetSelection(), 2);
    EXPECT_EQ(Lines(*pEditor).size(), 6U);
    // A block start is not duplicated.
    pEditor->Select(3);
    // Index 3 is the repeat start after the first duplication, so the count must stay at 5.
    pEditor->OnDuplicate(nullptr);
    EXPECT_EQ(Script().GetStepCount(), 5);
    // Moving the wait down stops at the block's start only when both are block steps.
    pEditor->Select(2);
    pEditor->OnMoveDown(nullptr);
    // The wait has changed places with the repeat start and now stands inside the block, with the
    // selection following it from 2 to 3.
    EXPECT_EQ(Script().GetStep(3), pWait);
    EXPECT_EQ(pEditor->GetSelection(), 3);
}

} // namespace
