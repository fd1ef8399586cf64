// The adsorptive file in the program: opened with the open command, edited
// in its frame, saved and read back.
#include "app/AppTestSupport.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/editors/GasAdsAdsorptiveDataEditor.h"
#include "platform/ui/FileDialog.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "support/Screenshot.h"
#include "ui/Container.h"
#include "ui/ContainerFrames.h"
#include "ui/ZVNumericEditField.h"

using namespace apptest;

namespace {

CFileSpec SpecOf(const fs::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

// Runs the whole program with a single registered file kind and a single model, on a fresh folder
// for each test, so neither files nor profiles of other tests can influence the open command.
class AdsorptiveFileCommandTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Has to succeed before anything else here: the main frame is taken from the started
        // program.
        ASSERT_TRUE(m_App.InitInstance());
        m_pFrame = FrameOf(m_App);
        ASSERT_NE(m_pFrame, nullptr);
        m_pFrame->ShowWindow(SW_SHOW);
        platform::PumpMessages();
        m_Folder = halden::test::FreshFolder();
        // Both locations point to the same fresh folder.
        GetFileSubsystem()->GetParamFilesLocation()->SetFolder(CStr::FromUtf8(m_Folder.string() + "/"));
        GetFileSubsystem()->GetSamplesLocation()->SetFolder(CStr::FromUtf8(m_Folder.string() + "/"));
        // The adsorptive's kind, and a profile of its model: the program's own.
        ClearObjectFactory();
        RegisterObjectFactory(CGasAdsAdsorptiveData::kDataId, &CGasAdsAdsorptiveData::Create, 4);
        // The model text is the link between these calls. It has to be the same in the file
        // manager, the model list, the registered capabilities and the selection, or the record
        // would not find its profile.
        GetFileManager()->SetModelText(CGasAdsAdsorptiveData::kDataId, CStr(u"Halden"));
        GetFileSubsystem()->SetModelList({SModelListEntry{CStr(u"Halden"), 0}});
        RegisterModelCapabilities(CStr(u"Halden"), CIdFlagMap::WithCodesOn({1037, 1041, 1045, 1056}));
        SelectCurrentModel(CStr(u"Halden"));
        // Drops answers left over in the queue, so that no message box of this test takes one
        // meant for another.
        DrainMessageBoxAnswers();
    }
    void TearDown() override
    {
        DrainMessageBoxAnswers();
        // The program ends while the factory and the capabilities are still registered; both are
        // cleared only afterwards.
        EndApp(m_App);
        ClearObjectFactory();
        CapabilityRegistry::Instance().Clear();
        AppTest::TearDown();
    }
    std::vector<CContainer*> Frames() const
    {
        std::vector<CContainer*> frames;
        // Open views that are not a CContainer are passed over by the cast.
        for (CZVViewFrame* p : m_pFrame->GetOpenContainers())
            if (auto* c = dynamic_cast<CContainer*>(p))
                frames.push_back(c);
        return frames;
    }

    CHaldenApp m_App;
    CMainFrameBase* m_pFrame = nullptr;
    fs::path m_Folder;
};

TEST_F(AdsorptiveFileCommandTest, OpenEditSaveAndReopen)
{
    const fs::path path = m_Folder / "argon.ADP";
    {
        // The inner block matters: this record is destroyed at its end, before the open command
        // takes up the same file.
        CGasAdsAdsorptiveData record(GetFileManager(), SpecOf(path), 4, CGasAdsAdsorptiveData::kDataId, CStr(u"N2"));
        ASSERT_TRUE(record.IsValid());
        record.SetName(CStr(u"Argon"));
        record.SetFormula(CStr(u"Ar"));
        // The file spec is empty, yet the record lands in its own file, which the open command
        // then finds at that path. A result of 0 would mean failure.
        ASSERT_NE(record.SaveToFile(CFileSpec()), 0);
        record.Flush();
    }
    // Queued before the command is sent, because the command brings up the dialog that this action
    // answers.
    platform::test::OnNextFileDialog([path](CShellFileDialog& d) {
        d.SetFileName(path.u16string());
        EXPECT_TRUE(d.PressOk());
    });
    m_pFrame->SendMessage(WM_COMMAND, CMainFrameBase::ID_FILE_OPEN, 0);
    platform::PumpMessages();
    ASSERT_EQ(Frames().size(), 1U);
    CContainer* pFrame = Frames().front();
    ASSERT_FALSE(pFrame->GetEditors().empty());
    auto* pEditor = dynamic_cast<CGasAdsAdsorptiveDataEditor*>(pFrame->GetEditors().front());
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->GetRecord()->GetName(), CStr(u"Argon"));

    auto* pField = dynamic_cast<CZVNumericEditField<double>*>(pEditor->FindField(11335));
    ASSERT_NE(pField, nullptr);
    // Typed, then the focus moves on: the field checks and commits.
    pField->SetFocus();
    platform::PumpMessages();
    ASSERT_TRUE(platform::test::TypeText(pEditor, 11335, u"39.95"));
    pEditor->FindField(11473)->SetFocus();
    platform::PumpMessages();
    // The frame reports the change only after the focus has left the field, so the typed weight
    // has arrived by then.
    EXPECT_TRUE(pFrame->IsModified());
    halden::test::SaveShot(pFrame, "AdsorptiveFileFrame.png");
    // Saved before the frame is destroyed; the record read below takes its values from the file
    // and not from this editor.
    ASSERT_TRUE(pFrame->Save(false));
    pFrame->DestroyWindow();
    platform::PumpMessages();

    // Opened with 3 where the writing record above used 4; this one is held for reading.
    CGasAdsAdsorptiveData reread(GetFileManager(), SpecOf(path), 3, CGasAdsAdsorptiveData::kDataId, CStr(u"N2"));
    ASSERT_TRUE(reread.IsValid());
    // Held for reading only, the record opens no editor.
    EXPECT_EQ(OpenEditorFrame(reread), nullptr);
    EXPECT_EQ(reread.GetName(), CStr(u"Argon"));
    // The file was first saved without setting a weight, so 39.95 can only have come through the
    // field and the save of the frame.
    EXPECT_DOUBLE_EQ(reread.GetMolecularWeight().GetValue(), 39.95);
}

} // namespace
