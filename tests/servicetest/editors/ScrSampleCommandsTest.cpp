// Opening script samples for editing: one frame per chosen file that opens
// as a script sample, with the information's, the conditions' and the
// report options' editors; a damaged file is told by name and opens none;
// a picture of a sample's frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/EditorRegistry.h"
#include "servicetest/editors/ServiceTestEditors.h"
#include "support/WindowTest.h"
#include "core/Logger.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrShowIf.h"
#include "scripts/editors/ScrStepEditors.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/ScrSideRecordPart.h"
#include "servicetest/editors/ScrPartEditors.h"
#include "servicetest/editors/ScrSampleCommands.h"
#include "servicetest/editors/ScrSimpleSampleEditor.h"
#include "storage/FileManager.h"
#include "support/MainWindow.h"
#include "ui/Container.h"
#include "ui/FrameServices.h"

using namespace wintest;
namespace fs = std::filesystem;

namespace {

// The main frame's list of open frames: the frames the commands opened.
class CFrameList : public CFrameServices {
public:
    std::vector<CContainer*> frames;
    void AddOpenFrame(CContainer* pFrame) override { frames.push_back(pFrame); }
};

using scrfiletest::SpecOf;

} // namespace

TEST_F(EditorWindowTest, ScrSampleCommandsOpenOneFramePerValidFile)
{
    ResetShowIfConditionCounts();
    InstallHaldenScriptKind();
    InstallScrStepEditors();
    InstallServiceTestEditors();
    const auto pLog = AnsweringLogRecord(LOG_ANSWER_NO);
    ASSERT_TRUE(AttachLogUIDouble(pLog, "scrsamplecmd.LOG"));
    const fs::path folder = halden::test::FreshFolder();
    CFileManager manager(CStr(u"HALDEN-1"), false);
    for (const char* name : {"A.SVT", "B.SVT"}) {
        CScrSample sample(0, GetFileManager(), SpecOf(folder / name), CSampleBase::MODE_EDIT, true);
        ASSERT_TRUE(sample.IsValid());
        sample.GetScrSampleInfo()->SetPromptValue(1, CStr::FromUtf8(name));
        ASSERT_NE(sample.SaveToFile(CFileSpec()), 0);
    }
    halden::test::WriteFileText(folder / "C.SVT", std::string(200, '\x55'));

    CWinApp app;
    halden::test::CMainWindow main(app);
    ASSERT_NE(main.Open({1000, 760}), nullptr);
    CFrameList services;
    SetFrameServices(&services);
    const int nOpened = NScrSampleCommands::EditScriptSampleFiles(
        0, {SpecOf(folder / "A.SVT"), SpecOf(folder / "C.SVT"), SpecOf(folder / "B.SVT")});
    platform::PumpMessages();
    EXPECT_EQ(nOpened, 2);
    ASSERT_EQ(services.frames.size(), 2U);
    // The frame opens on the sample's simple window.
    ASSERT_EQ(services.frames[0]->GetEditors().size(), 1U);
    EXPECT_NE(dynamic_cast<CScrSimpleSampleEditor*>(services.frames[0]->GetEditors().front()), nullptr);
    ASSERT_EQ(pLog->posts.size(), 1U);
    EXPECT_NE(pLog->Utf8(0).find("C.SVT"), std::string::npos) << pLog->Utf8(0);
    services.frames[0]->MoveWindow(0, 0, 900, 700);
    platform::PumpMessages();
    SaveShot(services.frames[0], "ScrSampleFrame.png");
    for (CContainer* pFrame : services.frames)
        pFrame->DestroyWindow();
    platform::PumpMessages();
    SetFrameServices(nullptr);
    main.Close();
    ClearScrStepEditors();
    ClearEditorRows();
    CScrAnlScript::SetEditorFactory(nullptr);
    ReleaseStepPrototypes();
}
