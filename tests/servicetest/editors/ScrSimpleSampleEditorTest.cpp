// The simple window of a script sample: its short field groups, the test
// definition loaded from another sample only while the sample holds no
// data, the save under another name, and a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/EditorRegistry.h"
#include "servicetest/editors/ServiceTestEditors.h"
#include "support/WindowTest.h"
#include "core/Logger.h"
#include "platform/ui/TestHooks.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrShowIf.h"
#include "scripts/editors/ScrStepEditors.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/ScrSideRecordPart.h"
#include "servicetest/editors/ScrPartEditors.h"
#include "servicetest/editors/ScrSimpleSampleEditor.h"
#include "storage/FileManager.h"

using namespace wintest;
namespace fs = std::filesystem;

namespace {

using scrfiletest::SpecOf;

} // namespace

// Carries one prompt text and one wait step from S.SVT through the window of T.SVT into U.SVT.
// Each stage is checked where the values arrive: in the sample, in the window's control and in the
// saved file.
TEST_F(EditorWindowTest, ScrSimpleSampleEditorLoadsTheDefinitionAndSavesAs)
{
    ResetShowIfConditionCounts();
    InstallHaldenScriptKind();
    InstallScrStepEditors();
    InstallServiceTestEditors();
    const auto pLog = AnsweringLogRecord(LOG_ANSWER_NO);
    ASSERT_TRUE(AttachLogUIDouble(pLog, "scrsimple.LOG"));
    const fs::path folder = halden::test::FreshFolder();
    CFileManager manager(CStr(u"HALDEN-1"), false);
    {
        // The inner block ends the source sample's life before the editor loads its file.
        CScrSample source(0, &manager, SpecOf(folder / "S.SVT"), CSampleBase::MODE_EDIT, true);
        source.GetScrSampleInfo()->SetPromptValue(1, CStr(u"Leak check"));
        source.GetConditions()->GetScript().InsertStep(std::make_unique<CScrAnlWaitStep>(), 0);
        ASSERT_NE(source.SaveToFile(CFileSpec()), 0);
    }
    // Owned here and not by the editor, which works on the raw pointer; the sample must therefore
    // outlive the window.
    auto pSample = std::make_unique<CScrSample>(0, &manager, SpecOf(folder / "T.SVT"), CSampleBase::MODE_EDIT, true);
    ASSERT_TRUE(pSample->IsValid());
    auto* pEditor = new CScrSimpleSampleEditor(pSample.get(), m_pTop);
    pEditor->MoveWindow(0, 0, 640, 460, TRUE);
    platform::PumpMessages();
    EXPECT_NE(pEditor->GetDlgItem(IDC_SCR_SAMPLE_LOAD), nullptr);
    EXPECT_NE(pEditor->GetDlgItem(IDC_SCR_SAMPLE_SAVE_AS), nullptr);

    // With data present, loading must fail and post exactly one message. Setting the status back
    // to no data lets the same call succeed.
    pSample->SetStatus(CSampleBase::STATUS_COMPLETE);
    EXPECT_FALSE(pEditor->LoadFrom(SpecOf(folder / "S.SVT")));
    EXPECT_EQ(pLog->posts.size(), 1U);
    pSample->SetStatus(CSampleBase::STATUS_NO_DATA);
    ASSERT_TRUE(pEditor->LoadFrom(SpecOf(folder / "S.SVT")));
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_EQ(pSample->GetConditions()->GetScript().GetStepCount(), 1);
    // The window's control shows the loaded text, so loading refreshes the fields as well as the
    // sample.
    EXPECT_EQ(Trimmed(pEditor->GetDlgItem(1012)->GetWindowText()), "Leak check");
    SaveShot(pEditor, "ScrSimpleSampleEditor1050.png");

    ASSERT_TRUE(pEditor->SaveAs(SpecOf(folder / "U.SVT")));
    {
        // Opened anew from the file, so the check sees what was written and not what is still in
        // memory.
        CScrSample copy(0, &manager, SpecOf(folder / "U.SVT"), CSampleBase::MODE_READ, true);
        ASSERT_TRUE(copy.IsValid());
        EXPECT_EQ(copy.GetScrSampleInfo()->GetPromptValue(1).ToUtf8(), "Leak check");
    }
    // The window goes before the sample it shows, and the messages are pumped in between.
    pEditor->DestroyWindow();
    platform::PumpMessages();
    pSample.reset();
    GetLogger()->Detach();
    // These registrations are shared by the whole process, so they are undone for the tests that
    // follow.
    ClearScrStepEditors();
    ClearEditorRows();
    CScrAnlScript::SetEditorFactory(nullptr);
    ReleaseStepPrototypes();
}
