// The main frame's file commands over test parts: the file-type table,
// open, new file, save, import of older files, save as and the part
// save-as, and the library manager.
#include "AppTestSupport.h"

#include <map>

#include "app/MainFrameBase.h"
#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/SystemLog.h"
#include "platform/ui/FileDialog.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/SampleFiles.h"
#include "storage/SubsetFile.h"
#include "support/Screenshot.h"
#include "ui/Container.h"
#include "ui/Editor.h"
#include "ui/FileLibraries.h"
#include "storage/LibraryFile.h"
#include "platform/ProgramFolder.h"
#include "ui/FileSelector.h"
#include "ui/LibraryManagerDlg.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVTextEditField.h"

using namespace apptest;

namespace {

// Drives the main frame's file commands in a started application and checks the files, windows and
// message boxes that result. CCmdPart is the part that is opened and saved; CreatePart makes it
// for the object factory under three codes, and CTestHooks answers the sample questions and
// records what it was asked. The fixture starts the application, then points the file locations at
// a fresh folder and installs the factories and hooks. Dialogs run inside the command that opens
// them, so their answers are queued beforehand. SaveAsTest adds saving under other kinds to the
// same set-up.
constexpr WORD kSample = 300;
constexpr WORD kMethod = 338;
constexpr WORD kConditions = 302;
constexpr UINT kPage = 39301;

CFileSpec SpecOf(const fs::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

// A part with a value, a description and, for samples and methods, a
// nested analysis-conditions part.
class CCmdPart : public CCoordSubset {
public:
    // Makes a root part with a file of its own. The nested part is created before AttachToFile, so
    // that it exists when the file is read. A conditions part gets no nested one, which ends the
    // nesting after one level.
    CCmdPart(const CFileSpec& spec, LONG kind, WORD code) : CCoordSubset(GetFileManager(), spec, kind, false), m_wCode(code)
    {
        if (code == kSample || code == kMethod)
            m_pConditions = std::make_unique<CCmdPart>(this, kConditions);
        AttachToFile();
        // The nested part follows its parent, since it has no file spec of its own and is bound to
        // the parent's file.
        if (m_pConditions)
            m_pConditions->AttachToFile();
    }
    CCmdPart(CCoordSubset* pParent, WORD code) : CCoordSubset(pParent), m_wCode(code) {}
    // Takes the nested part down first, while the other members still exist. Left to the normal
    // order, m_Exported would go before it.
    ~CCmdPart() override { m_pConditions.reset(); }

    WORD GetCode() const override { return m_wCode; }
    void SetDefaults() override { m_nValue = 0; }
    // Four of the bytes are m_nValue, the one value that ReadData and WriteData move. The
    // description travels in the file's root attributes instead, and m_strName is not stored.
    DWORD GetSize() const override { return 1 + 4; }
    WORD ReadData(std::istream& is) override { return NBinaryIO::ReadI32(is, m_nValue) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return NBinaryIO::WriteI32(os, m_nValue) ? 1 : 0; }
    // Reads the part's own record and then its children's. The answer is that of the own record;
    // unlike in WriteParts, the children's results do not enter it.
    WORD ReadParts(CSubsetFile* pFile) override
    {
        WORD result = CCoordSubset::ReadParts(pFile);
        for (CCoordSubset* pChild : GetChildren())
            pChild->ReadParts(pFile);
        return result;
    }
    // Writes the own record, and at the root the children's too. One failing child makes the
    // answer 0 for good, because a later success only keeps the current value: child results 1, 0,
    // 1 take it through 1, 0, 0.
    WORD WriteParts(CSubsetFile* pFile) override
    {
        WORD result = CCoordSubset::WriteParts(pFile);
        if (!GetParent())
            for (CCoordSubset* pChild : GetChildren())
                result = pChild->WriteParts(pFile) ? result : 0;
        // The attributes come last and only after a full success, so a failed save does not give
        // the file a new description. A nested part leaves them to its root.
        if (result && pFile && !GetParent())
            WriteRootAttributes(*pFile, CStr(m_wCode == kConditions ? u"AnlCond" : u"Sample"), m_strDescription);
        return result;
    }
    // A sample exports itself to "*.THK" files (file kind 10), as the
    // program's samples do.
    WORD OnAttached() override
    {
        if (m_wCode == kSample)
            AddRelatedFileType({10, CStr(u"*.THK")});
        return CCoordSubset::OnAttached();
    }
    // Notes the file name in place of an export and answers success. No file is made, so the
    // export test can compare names alone.
    WORD OpenRelatedFile(const CFileSpec& spec) override
    {
        m_Exported.push_back(spec.GetFileName().ToUtf8());
        return 1;
    }
    // Opens one page with a single field on m_strName. The field's number 1101 is what the save-as
    // test looks up to fake an edit in progress. Editor and field are handed over as raw pointers
    // and not deleted here.
    WORD Edit(CContainer* pContainer) override
    {
        auto* pEditor = new CZVIEditor(kPage, pContainer, this, GetHub(), nullptr);
        pEditor->AddField(new CZVTextEditField(1101, &m_strName, 30));
        pEditor->AttachFields();
        return 1;
    }

    WORD m_wCode;
    std::int32_t m_nValue = 0;
    CStr m_strDescription;
    CStr m_strName;
    std::unique_ptr<CCmdPart> m_pConditions;
    std::vector<std::string> m_Exported;   // the files it exported itself to
};

template <WORD Code>
std::unique_ptr<CCoordSubset> CreatePart(const CFileSpec& spec, LONG kind)
{
    // The function's parameters have no room for the part's code, so the code is a template
    // argument and each kind registers an instance of its own.
    return std::make_unique<CCmdPart>(spec, kind, Code);
}

// The sample files, with the test parts of codes 300 and 338 for samples.
class CTestHooks : public CSampleFiles {
public:
    bool IsSample(const CCoordSubset& part) const override
    {
        return part.GetCode() == kSample || part.GetCode() == kMethod;
    }
    // The cast relies on the fixture: it empties the object factory and registers CreatePart
    // alone, so the parts that reach these hooks are CCmdPart objects.
    CStr GetDescription(CCoordSubset& part) override { return static_cast<CCmdPart&>(part).m_strDescription; }
    void SetDescription(CCoordSubset& part, const CStr& text) override
    {
        static_cast<CCmdPart&>(part).m_strDescription = text;
    }
    void SetSampleIdentifier(CCoordSubset& sample, const CStr& text) override
    {
        // Kept as "file=identifier" in the order of the calls, so that a test can compare names
        // and order in one step.
        identifiers.push_back(sample.GetFileSpec().GetName().ToUtf8() + "=" + text.ToUtf8());
    }
    bool ImportOlderFile(CCoordSubset& sample, CStr&, const CFileSpec& source, LONG) override
    {
        imported.push_back(source.GetFileName().ToUtf8());
        // A recognizable value: the import test reads 17 back from the new file and so knows that
        // the imported part was also saved.
        static_cast<CCmdPart&>(sample).m_nValue = 17;
        return true;
    }
    // With bAdvance false this is a look ahead: from 1 it answers "S-1" however often it is asked.
    // With true it answers "S-1" as well, and the next answer is "S-2".
    CStr GetNextSampleID(bool bAdvance) override
    {
        const CStr id = CStr::FromUtf8("S-" + std::to_string(nNextId));
        if (bAdvance)
            ++nNextId;
        return id;
    }
    // Replaces the base name alone, so folder and extension stay those of the given spec. Looking
    // ahead does not use up the number.
    CFileSpec MakeNewSampleFileSpec(const CFileSpec& spec) override
    {
        CFileSpec result(spec);
        result.SetBaseName(GetNextSampleID(false));
        return result;
    }

    int nNextId = 1;
    std::vector<std::string> identifiers;
    std::vector<std::string> imported;
};

class FileCommandsTest : public AppTest {
protected:
    // The start-up comes first because the file subsystem and file manager changed below belong to
    // the started application. Changes made before InitInstance would have nothing to act on.
    void SetUp() override
    {
        AppTest::SetUp();
        WriteSettings("[public]\n\n[private]\n");
        ASSERT_TRUE(m_App.InitInstance());
        m_pFrame = FrameOf(m_App);
        ASSERT_NE(m_pFrame, nullptr);
        m_pFrame->ShowWindow(SW_SHOW);
        platform::PumpMessages();
        m_Folder = halden::test::FreshFolder();
        // The three locations lead to one fresh folder, so new, opened and imported files of a
        // test meet there and nowhere else.
        GetFileSubsystem()->GetSamplesLocation()->SetFolder(CStr::FromUtf8(m_Folder.string() + "/"));
        GetFileSubsystem()->GetParamFilesLocation()->SetFolder(CStr::FromUtf8(m_Folder.string() + "/"));
        GetFileSubsystem()->GetImportLocation()->SetFolder(CStr::FromUtf8(m_Folder.string() + "/"));
        // What the start-up registered is removed, so the three codes below are the only ones for
        // which a part can be made. The test with code 777 depends on this.
        ClearObjectFactory();
        RegisterObjectFactory(kSample, &CreatePart<kSample>, 3);
        RegisterObjectFactory(kMethod, &CreatePart<kMethod>, 4);
        RegisterObjectFactory(kConditions, &CreatePart<kConditions>, 2);
        // The model table of the analyzer: the chooser accepts its files.
        for (WORD code : {kSample, kMethod, kConditions})
            GetFileManager()->SetModelText(code, CStr(u"Halden"));
        // The hooks are a member of the fixture and are installed by address, so TearDown has to
        // take them out before the fixture goes.
        SetSampleFiles(&m_Hooks);
        // Forgets boxes from the start-up, so that ShownTexts holds those of the test alone.
        DrainMessageBoxAnswers();
    }
    void TearDown() override
    {
        // The application ends while hooks and factories are still installed, because closing its
        // windows may still reach them.
        EndApp(m_App);
        SetSampleFiles(nullptr);
        ClearObjectFactory();
        AppTest::TearDown();
    }

    fs::path Path(const std::string& name) const { return m_Folder / name; }
    // Writes a file of one part through the normal save. The status is stamped afterwards by a
    // second write of the attributes; the default of -1 leaves it as the save made it.
    void WriteFile(const fs::path& path, WORD code, std::int32_t value, int status = -1)
    {
        CCmdPart part(SpecOf(path), Hub::ACCESS_WRITE, code);
        ASSERT_TRUE(part.IsValid());
        part.m_nValue = value;
        // An empty file spec means the part's own file, the one it was opened on.
        ASSERT_NE(part.SaveToFile(CFileSpec()), 0) << part.GetAccessKind() << " error " << part.GetFileError();
        if (status >= 0) {
            part.GetSubsetFile()->SetStatusAttribute(status);
            part.GetSubsetFile()->WriteAttributes();
        }
        part.Flush();
    }
    // Runs a command as the menu does.
    void Command(UINT nId)
    {
        // SendMessage returns when the handler is done; pumping then carries out what the handler
        // only posted, such as closing a window.
        m_pFrame->SendMessage(WM_COMMAND, nId, 0);
        platform::PumpMessages();
    }
    // The next file dialog chooses the paths (OK), or is cancelled.
    static void ChooseFiles(std::vector<fs::path> paths)
    {
        // The paths are captured by value, because the action runs when a later command opens the
        // dialog, long after this function has returned. An empty list presses Cancel.
        platform::test::OnNextFileDialog([paths](CShellFileDialog& d) {
            if (paths.empty()) {
                d.PressCancel();
                return;
            }
            if (paths.size() == 1) {
                // OK on a missing file brings up a question inside PressOk, so its answer has to
                // be queued before the button is pressed.
                if (!fs::exists(paths[0]))
                    platform::test::AnswerNextMessageBoxes({IDOK});   // choose the missing file
                d.SetFileName(paths[0].u16string());
            } else {
                // Several files have to lie in the folder of the first one. The names can be
                // selected only once the dialog has listed that folder, hence the wait.
                d.SetFolder(paths[0].parent_path().u16string());
                d.WaitForFolder();
                std::vector<std::u16string> list;
                for (const fs::path& p : paths)
                    list.push_back(p.filename().u16string());
                EXPECT_TRUE(d.SelectNames(list));
            }
            EXPECT_TRUE(d.PressOk());
        });
    }
    // Picks the file windows out of the frame's open views and keeps their order, which the tests
    // rely on when they index the result.
    std::vector<CContainer*> Frames() const
    {
        std::vector<CContainer*> frames;
        for (CZVViewFrame* p : m_pFrame->GetOpenContainers())
            if (auto* c = dynamic_cast<CContainer*>(p))
                frames.push_back(c);
        return frames;
    }

    CHaldenApp m_App;
    CMainFrameBase* m_pFrame = nullptr;
    fs::path m_Folder;
    CTestHooks m_Hooks;
};

TEST_F(FileCommandsTest, TheFileTypeTableOfTheAnalyzer)
{
    bool bFound = false;
    // The extension matches in either case. The answer 0 together with bFound false means an
    // unknown type, so the checks look at both.
    EXPECT_EQ(m_pFrame->FindTypeByExtension(CStr(u".smp"), bFound), kSample);
    EXPECT_TRUE(bFound);
    EXPECT_EQ(m_pFrame->FindTypeByExtension(CStr(u".ADP"), bFound), 320);   // before 336
    EXPECT_EQ(m_pFrame->FindTypeByExtension(CStr(u".XYZ"), bFound), 0);
    EXPECT_FALSE(bFound);
    EXPECT_TRUE(m_pFrame->IsSampleFileExtension(CFileSpec(u"/a/b.Smp")));
    EXPECT_FALSE(m_pFrame->IsSampleFileExtension(CFileSpec(u"/a/b.MTH")));
    EXPECT_EQ(m_pFrame->GetNewFileType(bFound), kSample);
    EXPECT_EQ(m_pFrame->GetFileTypeForSpec(CFileSpec(u"/a/new.SMP"), 0, bFound), kSample);
    EXPECT_EQ(m_pFrame->GetFileTypes().at(338).bSecond, 1);
    EXPECT_EQ(m_pFrame->GetFileTypes().at(336).bFirst, 0);
    EXPECT_EQ(m_pFrame->GetReportKindMask(), 7u);

    // With a part: only its own kinds and those it holds.
    WriteFile(Path("a.SMP"), kSample, 1);
    CCmdPart part(SpecOf(Path("a.SMP")), Hub::ACCESS_READ, kSample);
    EXPECT_EQ(m_pFrame->FindTypeByExtension(CStr(u".ANC"), bFound, &part), kConditions);
    EXPECT_EQ(m_pFrame->FindTypeByExtension(CStr(u".MTH"), bFound, &part), kMethod);
    EXPECT_EQ(m_pFrame->FindTypeByExtension(CStr(u".STB"), bFound, &part), 0);
    EXPECT_FALSE(bFound);
}

// The frame's command handlers, for their answers.
struct CFrameHandlers : CMainFrameBase {
    // Deriving from the frame class gives access to its handlers, which are then called on the
    // real frame through a member pointer; no object of this struct is made. The number returned
    // tells whether the command was handled: 1 if so, 0 to leave it to others.
    static int Save(CMainFrameBase& frame)
    {
        zEvent evt{};
        return (frame.*&CFrameHandlers::OnFileSave)(&evt);
    }
    static int NewFile(CMainFrameBase& frame)
    {
        zEvent evt{};
        return (frame.*&CFrameHandlers::OnNewFile)(&evt);
    }
    static int CloseOne(CMainFrameBase& frame)
    {
        zEvent evt{};
        return (frame.*&CFrameHandlers::OnFileCloseOne)(&evt);
    }
};

TEST_F(FileCommandsTest, SaveAndCloseWithoutAWindowLeaveTheCommandToOthers)
{
    EXPECT_EQ(CFrameHandlers::Save(*m_pFrame), 0);
    EXPECT_EQ(CFrameHandlers::CloseOne(*m_pFrame), 0);
}

TEST_F(FileCommandsTest, SaveOfAWindowOpenReadOnlySaysWhyNothingWasWritten)
{
    WriteFile(Path("held.SMP"), kSample, 1);
    // Taken before the window opens, so the comparison at the end also covers anything the opening
    // might write.
    const auto before = halden::test::ReadFileBytes(Path("held.SMP"));
    m_pFrame->OpenChosenFiles({CStr::FromUtf8(Path("held.SMP").string())}, false);
    ASSERT_EQ(Frames().size(), 1u);
    CContainer* pFrame = Frames().front();
    // Read-only, as the secured mode opens a file the user may not change.
    SetOptionKey(kOptionKeySecuredMode);
    SystemLogSetUserState(1);
    pFrame->SetReadOnly(true);
    // If the window had not become read-only, the save below would succeed and the test would show
    // nothing about the refusal.
    ASSERT_TRUE(pFrame->IsReadOnly());
    // A changed value gives the save something to write, so unchanged bytes at the end mean that
    // it was really held back.
    static_cast<CCmdPart*>(pFrame->GetObject())->m_nValue = 40;
    DrainMessageBoxAnswers();
    AnswerMessageBoxesWithOk(1);
    EXPECT_EQ(CFrameHandlers::Save(*m_pFrame), 1);
    platform::PumpMessages();
    const auto shown = ShownTexts();
    // The settings are put back before the checks, since a failing ASSERT leaves the test at once.
    // TearDown clears option keys, but not the user state.
    pFrame->SetReadOnly(false);
    SystemLogSetUserState(0);
    ClearOptionKey(kOptionKeySecuredMode);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(CStr(shown.back()).ToUtf8(), CStr(MakeFormatFromId(5028) % CStr::FromUtf8(Path("held.SMP").string())).ToUtf8());
    EXPECT_EQ(halden::test::ReadFileBytes(Path("held.SMP")), before);
}

TEST_F(FileCommandsTest, WithoutASampleTypeNewFileLeavesTheCommandToOthers)
{
    // Only methods keep the first flag.
    m_pFrame->AddFileTypeEntry(kSample, SFileTypeEntry{0, 0, CStr(u"*.SMP")});
    m_pFrame->AddFileTypeEntry(kMethod, SFileTypeEntry{1, 1, CStr(u"*.MTH")});
    m_pFrame->AddFileTypeEntry(341, SFileTypeEntry{1, 0, CStr(u"*.MT2")});
    // Starts as true, so the check below proves that the call itself reports that nothing was
    // found.
    bool bFound = true;
    EXPECT_EQ(m_pFrame->GetNewFileType(bFound), 0);
    EXPECT_FALSE(bFound);
    EXPECT_EQ(CFrameHandlers::NewFile(*m_pFrame), 0);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(FileCommandsTest, OpeningFiles)
{
    // The last argument sets the status attribute of both files to 0, so the different results
    // after opening come from their kinds.
    WriteFile(Path("method.MTH"), kMethod, 4, 0);
    WriteFile(Path("sample.SMP"), kSample, 5, 0);
    // The method's status 0 becomes 8; the sample keeps its 0.
    ChooseFiles({Path("method.MTH")});
    Command(CMainFrameBase::ID_FILE_OPEN);
    ChooseFiles({Path("sample.SMP")});
    Command(CMainFrameBase::ID_FILE_OPEN);
    ASSERT_EQ(Frames().size(), 2u);
    EXPECT_EQ(Frames()[0]->GetObject()->GetCode(), kMethod);
    // Attribute 3 is the status that WriteFile stamped.
    EXPECT_EQ(Frames()[0]->GetObject()->GetSubsetFile()->GetAttribute(3).ToUtf8(), "8");
    EXPECT_EQ(Frames()[1]->GetObject()->GetSubsetFile()->GetAttribute(3).ToUtf8(), "0");
    {
        // A second part reads the file while the window is still open, so the 8 comes from the
        // disk and not from the window's copy.
        CCmdPart reread(SpecOf(Path("method.MTH")), Hub::ACCESS_READ, kMethod);
        EXPECT_EQ(reread.GetSubsetFile()->GetAttribute(3).ToUtf8(), "8");   // written at once
    }
    // Opening files that exist leaves the sequence of sample names where it was.
    EXPECT_EQ(m_Hooks.nNextId, 1);

    // An open file is only activated.
    ChooseFiles({Path("method.MTH")});
    Command(CMainFrameBase::ID_FILE_OPEN);
    EXPECT_EQ(Frames().size(), 2u);

    // The proposed new sample name advances the sequence and fills "$".
    m_pFrame->OpenChosenFiles({CStr::FromUtf8(Path("S-1.SMP").string())}, true);
    EXPECT_EQ(m_Hooks.nNextId, 2);
    ASSERT_EQ(Frames().size(), 3u);
    EXPECT_TRUE(Frames()[2]->IsModified());
    EXPECT_FALSE(Frames()[2]->GetObject()->GetFileSpec().Exists());
    // Another new "*.SMP" name does not advance it.
    m_pFrame->OpenChosenFiles({CStr::FromUtf8(Path("other.SMP").string())}, false);
    EXPECT_EQ(m_Hooks.nNextId, 2);
    EXPECT_EQ(Frames().size(), 4u);
    // A new name of no registered type is skipped without a message.
    m_pFrame->OpenChosenFiles({CStr::FromUtf8(Path("other.XYZ").string())}, false);
    EXPECT_EQ(Frames().size(), 4u);
    EXPECT_TRUE(ShownTexts().empty());
    // One entry for each window opened. The second choice of method.MTH, which only activated its
    // window, and the skipped other.XYZ leave none.
    EXPECT_EQ(m_Hooks.identifiers,
              (std::vector<std::string>{"method=method", "sample=sample", "S-1=S-1", "other=other"}));
}

TEST_F(FileCommandsTest, TheOpenChooserOffersTypesWithALibraryCategoryOnly)
{
    // A copy of the preset, so that nothing done to this chooser reaches the shared one.
    SFileSelectorPreset preset = *GetFileSelectorPreset(3);
    CFileSelector chooser(&preset, SpecOf(Path("x.SMP")), nullptr, 0, CStr());
    // Emptied first, so that the types found below were put there by AddTypeFilter.
    chooser.ClearFileTypes();
    m_pFrame->AddFileMask(900, CStr(u"*.RPT"));   // a report file: category 9
    m_pFrame->AddTypeFilter(chooser);
    bool bSample = false;
    bool bReport = false;
    for (int i = 0; i < chooser.GetFileTypeList().GetCount(); ++i) {
        bSample = bSample || chooser.GetFileTypeList().GetMask(i).Find(u"SMP") >= 0;
        bReport = bReport || chooser.GetFileTypeList().GetMask(i).Find(u"RPT") >= 0;
    }
    EXPECT_TRUE(bSample);
    EXPECT_FALSE(bReport);
}

TEST_F(FileCommandsTest, TheOpenChooserAcceptsTheModelsOfTheProgramAndRefusesOthers)
{
    // The model list the chooser checks comes from the start-up, from the
    // same table as the file lists' include conditions.
    std::vector<std::string> listed;
    for (const SModelListEntry& model : GetFileSubsystem()->GetModelList())
        listed.push_back(model.strName.ToUtf8());
    std::vector<std::string> included;
    for (const CFAttrValue& condition : GetFileManager()->GetIncludeConditions())
        included.push_back(condition.strText.ToUtf8());
    // The two lists are compared entry by entry, so their order has to agree as well as their
    // names.
    EXPECT_EQ(listed, included);
    EXPECT_EQ(listed.at(0), GetFileManager()->GetModelText(0).ToUtf8());

    // A file the program wrote, one of the sibling model, one of a model the
    // program does not accept.
    WriteFile(Path("own.SMP"), kSample, 1);
    WriteFile(Path("sibling.SMP"), kSample, 2);
    WriteFile(Path("foreign.SMP"), kSample, 3);
    // Rewrites attribute 0, the model, of a file already saved and leaves its parts alone. The
    // flush completes the change before a command opens the file.
    auto stamp = [this](const char* name, const char16_t* model) {
        CCmdPart part(SpecOf(Path(name)), Hub::ACCESS_WRITE, kSample);
        part.GetSubsetFile()->SetAttribute(0, CStr(model));
        part.GetSubsetFile()->WriteAttributes();
        part.Flush();
    };
    stamp("sibling.SMP", u"Halvik");
    stamp("foreign.SMP", u"Skarn 2010");
    {
        // Confirms that an ordinary save stamps the model text set in SetUp, so the first file
        // stands for the program's own.
        CCmdPart own(SpecOf(Path("own.SMP")), Hub::ACCESS_READ, kSample);
        EXPECT_EQ(own.GetSubsetFile()->GetAttribute(0).ToUtf8(), "Halden");
    }
    for (const char* name : {"own.SMP", "sibling.SMP"}) {
        ChooseFiles({Path(name)});
        Command(CMainFrameBase::ID_FILE_OPEN);
    }
    // Both files opened without a box, which covers the accepted sibling model too.
    EXPECT_TRUE(ShownTexts().empty());
    ASSERT_EQ(Frames().size(), 2u);

    platform::test::ClearShownMessageBoxes();
    AnswerMessageBoxesWithOk(1);
    bool bRefused = false;
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.SetFileName(Path("foreign.SMP").u16string());
        // PressOk answers false when the chooser refuses the file, and the dialog then stays open.
        // Cancel has to follow, or the command would not return.
        bRefused = !d.PressOk();
        d.PressCancel();
    });
    Command(CMainFrameBase::ID_FILE_OPEN);
    EXPECT_TRUE(bRefused);
    EXPECT_EQ(Frames().size(), 2u);
    const auto shown = ShownTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(CStr(shown[0]).ToUtf8(),
              "The file foreign.SMP was written by the instrument model Skarn 2010, which this program does not accept.");
}

TEST_F(FileCommandsTest, AFileThatCannotBeOpenedIsNamedAndTheRestOfTheSelectionOpens)
{
    WriteFile(Path("a.SMP"), kSample, 1);
    halden::test::WriteFileText(Path("b.SMP"), "not a container file");
    WriteFile(Path("c.SMP"), kSample, 3);
    // A container file that holds no part of this program.
    {
        CCmdPart other(SpecOf(Path("d.SMP")), Hub::ACCESS_WRITE, 777);
        // A sound container whose code has no factory: the file can be read, but no part can be
        // made for it.
        ASSERT_NE(other.SaveToFile(CFileSpec()), 0);
        other.Flush();
    }
    WriteFile(Path("e.SMP"), kSample, 5);
    platform::test::ClearShownMessageBoxes();
    // One answer for each file that cannot be opened, b.SMP and d.SMP. A surplus answer would fail
    // the next drain.
    AnswerMessageBoxesWithOk(2);
    ChooseFiles({Path("a.SMP"), Path("b.SMP"), Path("c.SMP"), Path("d.SMP"), Path("e.SMP")});
    Command(CMainFrameBase::ID_FILE_OPEN);
    std::vector<std::string> opened;
    for (CContainer* pFrame : Frames())
        opened.push_back(pFrame->GetObject()->GetFileSpec().GetFileName().ToUtf8());
    // The files after each failure are still there, in the order of the selection, so one failure
    // does not end the loop over the chosen files.
    EXPECT_EQ(opened, (std::vector<std::string>{"a.SMP", "c.SMP", "e.SMP"}));
    // One message for each file not opened: it names the file, what is
    // wrong with it and what was done, and no number.
    const auto shown = ShownTexts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(CStr(shown[0]).ToUtf8(),
              "The file " + Path("b.SMP").string() +
                  " was not opened. The file is not a data file of this program.");
    EXPECT_EQ(CStr(shown[1]).ToUtf8(),
              "The file " + Path("d.SMP").string() +
                  " was not opened. The file is not a data file of this program.");
}

TEST_F(FileCommandsTest, ADamagedRecordGivesOneMessageThatSaysWhatIsWrongAndWhatWasDone)
{
    WriteFile(Path("a.SMP"), kSample, 1);
    // The label of the sample's own record no longer matches the directory:
    // every part that reads it fails on its own.
    std::string bytes = halden::test::ReadFileText(Path("a.SMP"));
    const std::size_t at = bytes.find("SUBSET300");
    ASSERT_NE(at, std::string::npos);
    // Exclusive-or with a non-zero value changes the byte whatever it was; 0x41, for example,
    // becomes 0x1B. The length stays the same, so everything behind it keeps its place in the
    // file.
    bytes[at + 12] = static_cast<char>(bytes[at + 12] ^ 0x5A);
    halden::test::WriteFileText(Path("a.SMP"), bytes);
    // Taken after the damaged bytes were written, so a later time could only come from the
    // opening.
    const auto before = fs::last_write_time(Path("a.SMP"));
    platform::test::ClearShownMessageBoxes();
    AnswerMessageBoxesWithOk(1);
    ChooseFiles({Path("a.SMP")});
    Command(CMainFrameBase::ID_FILE_OPEN);
    const auto shown = ShownTexts();
    ASSERT_EQ(shown.size(), 1u) << CStr(shown[0]).ToUtf8();
    const std::string text = CStr(shown[0]).ToUtf8();
    EXPECT_NE(text.find(Path("a.SMP").string()), std::string::npos) << text;
    EXPECT_NE(text.find("a part's label does not match its directory entry"), std::string::npos) << text;
    // Any of the three outcomes will do; what counts is that the message tells the user one of
    // them.
    EXPECT_TRUE(text.find("was not opened") != std::string::npos || text.find("read-only") != std::string::npos ||
                text.find("shows its default values") != std::string::npos)
        << text;
    EXPECT_EQ(text.find("(error"), std::string::npos) << text;
    // What the open met is in the log, and the file is as it was.
    EXPECT_EQ(halden::test::ReadFileText(Path("a.SMP")), bytes);
    EXPECT_EQ(fs::last_write_time(Path("a.SMP")), before);
}

TEST_F(FileCommandsTest, ANewFileIsNamedAsTheNextSampleAndOpensModified)
{
    CContainer* pFrame = m_pFrame->CreateNewFile(kSample);
    // The null check comes first, because the window is used directly in the lines below.
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->IsNewFile());
    EXPECT_TRUE(pFrame->IsModified());
    EXPECT_EQ(pFrame->GetObject()->GetFileSpec().GetFileName().ToUtf8(), "S-1.SMP");
    // The number is used up when the file is created, before anything is saved.
    EXPECT_EQ(m_Hooks.nNextId, 2);
    // Saved in place: the file is there and the marks are clear.
    EXPECT_TRUE(pFrame->Save(true));
    EXPECT_TRUE(fs::exists(Path("S-1.SMP")));
    EXPECT_FALSE(pFrame->IsModified());
}

// A new file of a kind with files of its own (a service test's "*.SVT")
// takes the next sample's name with its kind's extension; a kind without
// its own mask is named as a sample.
TEST_F(FileCommandsTest, ANewFileOfAnotherKindTakesItsKindsExtension)
{
    m_pFrame->RegisterFileType(kConditions, CStr(u"*.SVT"), false, false);
    m_pFrame->AddFileTypeEntry(kMethod, SFileTypeEntry{});   // no mask of its own
    const struct {
        WORD nCode;
        const char* pszName;
    } cases[] = {{kConditions, "S-1.SVT"}, {kMethod, "S-1.SMP"}};
    // Both expected names start with S-1, so the "*.SVT" file must not have used up the number;
    // otherwise the second name would be S-2.SMP.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CContainer* pFrame = m_pFrame->CreateNewFile(c.nCode);
        ASSERT_NE(pFrame, nullptr);
        EXPECT_EQ(pFrame->GetObject()->GetFileSpec().GetFileName().ToUtf8(), c.pszName);
        EXPECT_TRUE(pFrame->Save(true));
        EXPECT_TRUE(fs::exists(Path(c.pszName)));
        // The window goes before the next case, so that each one starts without an open file.
        pFrame->DestroyWindow();
        platform::PumpMessages();
    }
}

TEST_F(FileCommandsTest, ImportStopsCollectingAtCancel)
{
    for (const char* name : {"one.VQT", "two.VQT", "three.VQT"})
        halden::test::WriteFileText(Path(name), "older file");
    // This file already exists under the name that two.VQT would be imported to, which is what
    // brings up the question.
    WriteFile(Path("two.SMP"), kSample, 2);
    const auto before = halden::test::ReadFileBytes(Path("two.SMP"));
    // Cancel answers the question about two.SMP. By then one.VQT has been collected and is still
    // imported; three.VQT is never reached.
    platform::test::AnswerNextMessageBoxes({IDCANCEL});
    m_pFrame->ImportOlderFiles({CStr::FromUtf8(Path("one.VQT").string()), CStr::FromUtf8(Path("two.VQT").string()),
                                CStr::FromUtf8(Path("three.VQT").string())},
                               CStr::FromUtf8(m_Folder.string() + "/"));
    platform::PumpMessages();
    const auto shown = ShownTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(CStr(shown[0]).ToUtf8(), CStr(MakeFormatFromId(3722) % CStr::FromUtf8(Path("two.SMP").string())).ToUtf8());
    EXPECT_EQ(m_Hooks.imported, std::vector<std::string>{"one.VQT"});
    EXPECT_TRUE(fs::exists(Path("one.SMP")));
    EXPECT_FALSE(fs::exists(Path("three.SMP")));
    // The existing file keeps its content byte for byte, as the question about replacing it was
    // not answered with yes.
    EXPECT_EQ(halden::test::ReadFileBytes(Path("two.SMP")), before);
    CCmdPart imported(SpecOf(Path("one.SMP")), Hub::ACCESS_READ, kSample);
    EXPECT_EQ(imported.m_nValue, 17);
    // Attribute 4 is the description; the import fills it with the base name of the older file.
    EXPECT_EQ(imported.GetSubsetFile()->GetAttribute(4).ToUtf8(), "Imported from older file one");
}

TEST_F(FileCommandsTest, SaveAllSavesEveryOpenFrame)
{
    WriteFile(Path("first.SMP"), kSample, 1);
    WriteFile(Path("second.SMP"), kSample, 2);
    m_pFrame->OpenChosenFiles({CStr::FromUtf8(Path("first.SMP").string()), CStr::FromUtf8(Path("second.SMP").string())},
                              false);
    ASSERT_EQ(Frames().size(), 2u);
    for (CContainer* pFrame : Frames()) {
        // The sum differs for each file, 1 + 40 = 41 and 2 + 40 = 42, so a value saved into the
        // wrong file would show.
        static_cast<CCmdPart*>(pFrame->GetObject())->m_nValue += 40;
        // Writing to the member directly tells the window nothing, so it is marked as modified by
        // hand.
        pFrame->SetModifiedAll(true);
    }
    Command(CMainFrameBase::ID_FILE_SAVE_ALL);
    for (CContainer* pFrame : Frames())
        EXPECT_FALSE(pFrame->IsModified());
    // Fresh parts read the files again, so the values checked are those on the disk.
    CCmdPart first(SpecOf(Path("first.SMP")), Hub::ACCESS_READ, kSample);
    CCmdPart second(SpecOf(Path("second.SMP")), Hub::ACCESS_READ, kSample);
    EXPECT_EQ(first.m_nValue, 41);
    EXPECT_EQ(second.m_nValue, 42);

    // Close all: both go.
    Command(CMainFrameBase::ID_FILE_CLOSE_ALL);
    EXPECT_TRUE(Frames().empty());
}

// ---- save as -----------------------------------------------------------------------------------

class SaveAsTest : public FileCommandsTest {
protected:
    // Writes a sample, opens it and finds its window by file name, since other windows may be
    // open. Answers null when no window came up, which the callers check before going on.
    CContainer* OpenSample(const std::string& name, std::int32_t value)
    {
        WriteFile(Path(name), kSample, value);
        m_pFrame->OpenChosenFiles({CStr::FromUtf8(Path(name).string())}, false);
        for (CContainer* pFrame : Frames())
            if (pFrame->GetObject()->GetFileSpec().GetFileName().ToUtf8() == name)
                return pFrame;
        return nullptr;
    }
    // The main object of a file as the factory reads it.
    std::unique_ptr<CCoordSubset> MainObject(const std::string& name)
    {
        // The factory chooses the type from what the file holds, so the code of the result tells
        // what was really written there.
        return CreateObjectForFile(SpecOf(Path(name)), Hub::ACCESS_READ, true);
    }
};

TEST_F(SaveAsTest, ASampleSavedAsAMethodReopensOnTheMethod)
{
    CContainer* pFrame = OpenSample("quartz.SMP", 11);
    ASSERT_NE(pFrame, nullptr);
    // The target's extension decides the kind: "*.MTH" belongs to methods, so the sample's data
    // are written as a method.
    EXPECT_TRUE(m_pFrame->SaveContainerAsFile(pFrame, SpecOf(Path("quartz.MTH")), true));
    // The old window may be destroyed during this call. From here on the test does not touch
    // pFrame and looks through Frames() instead.
    platform::PumpMessages();
    auto pMain = MainObject("quartz.MTH");
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(pMain->GetCode(), kMethod);
    // A window on the method file now; the old window goes with the command.
    bool bMethodWindow = false;
    for (CContainer* p : Frames())
        bMethodWindow = bMethodWindow || (p->GetObject()->GetCode() == kMethod &&
                                          p->GetObject()->GetFileSpec().GetFileName().ToUtf8() == "quartz.MTH");
    EXPECT_TRUE(bMethodWindow);
}

TEST_F(SaveAsTest, ASampleSavedAsItsConditionsWritesOnlyThatPart)
{
    CContainer* pFrame = OpenSample("silica.SMP", 12);
    ASSERT_NE(pFrame, nullptr);
    auto* pSample = static_cast<CCmdPart*>(pFrame->GetObject());
    // The sample holds 12 and its conditions 33, so the value read back shows which of the two was
    // written.
    pSample->m_pConditions->m_nValue = 33;
    EXPECT_TRUE(m_pFrame->SaveContainerAsFile(pFrame, SpecOf(Path("silica.ANC")), true));
    platform::PumpMessages();
    auto pMain = MainObject("silica.ANC");
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(pMain->GetCode(), kConditions);
    EXPECT_EQ(static_cast<CCmdPart*>(pMain.get())->m_nValue, 33);
    // The part in memory stays bound to the sample's file.
    EXPECT_EQ(pSample->m_pConditions->GetFileSpec().GetFileName().ToUtf8(), "silica.SMP");
    bool bConditionsWindow = false;
    for (CContainer* p : Frames())
        bConditionsWindow = bConditionsWindow || p->GetObject()->GetCode() == kConditions;
    EXPECT_TRUE(bConditionsWindow);
}

TEST_F(SaveAsTest, SavingUnderItsOwnPathMarksItSavedWithoutReplacingIt)
{
    CContainer* pFrame = OpenSample("own.SMP", 1);
    ASSERT_NE(pFrame, nullptr);
    // Marked as modified first, so that a clear mark afterwards can be credited to the save.
    pFrame->SetModifiedAll(true);
    const size_t nFrames = Frames().size();
    EXPECT_TRUE(m_pFrame->SaveContainerAsFile(pFrame, SpecOf(Path("own.SMP")), true));
    platform::PumpMessages();
    EXPECT_FALSE(pFrame->IsModified());
    EXPECT_EQ(Frames().size(), nFrames);
    EXPECT_NE(std::find(Frames().begin(), Frames().end(), pFrame), Frames().end());
}

TEST_F(SaveAsTest, ASampleSavedAsOneOfItsExportKindsExportsItselfAndKeepsItsWindow)
{
    CContainer* pFrame = OpenSample("curve.SMP", 5);
    ASSERT_NE(pFrame, nullptr);
    auto* pSample = static_cast<CCmdPart*>(pFrame->GetObject());
    const std::string before = halden::test::ReadFileText(Path("curve.SMP"));
    const size_t nFrames = Frames().size();
    // The lower-case name also shows that "*.THK" matches in either case. The sample's
    // OpenRelatedFile gets the call and notes the name.
    EXPECT_TRUE(m_pFrame->SaveContainerAsFile(pFrame, SpecOf(Path("curve.thk")), true));
    platform::PumpMessages();
    EXPECT_EQ(pSample->m_Exported, std::vector<std::string>{"curve.thk"});
    // Nothing else is written, and the window stays on the sample's file.
    EXPECT_EQ(Frames().size(), nFrames);
    EXPECT_NE(std::find(Frames().begin(), Frames().end(), pFrame), Frames().end());
    EXPECT_EQ(pFrame->GetObject()->GetFileSpec().GetFileName().ToUtf8(), "curve.SMP");
    EXPECT_EQ(halden::test::ReadFileText(Path("curve.SMP")), before);

    // Only the part's own kinds are exported to: not its conditions', and
    // no other extension.
    EXPECT_FALSE(pSample->m_pConditions->IsRelatedFile(SpecOf(Path("curve.thk"))));
    EXPECT_TRUE(pSample->IsRelatedFile(SpecOf(Path("other.THK"))));
    EXPECT_FALSE(pSample->IsRelatedFile(SpecOf(Path("other.ALS"))));
}

TEST_F(SaveAsTest, AnUnknownExtensionAndAnEditInProgressAreRefused)
{
    CContainer* pFrame = OpenSample("plain.SMP", 1);
    ASSERT_NE(pFrame, nullptr);
    // One answer is for the unknown extension, the other for the refused save-as at the end of the
    // test.
    AnswerMessageBoxesWithOk(2);
    EXPECT_FALSE(m_pFrame->SaveContainerAsFile(pFrame, SpecOf(Path("plain.XYZ")), true));
    EXPECT_FALSE(fs::exists(Path("plain.XYZ")));
    ASSERT_FALSE(ShownTexts().empty());
    EXPECT_EQ(CStr(ShownTexts().back()).ToUtf8(), CStr(MakeFormatFromId(3614) % CStr(u"plain.XYZ")).ToUtf8());

    // A field in the middle of an edit: 4041, nothing chosen or written.
    platform::test::ClearShownMessageBoxes();
    Editor* pEditor = pFrame->GetCurrentEditor();
    ASSERT_NE(pEditor, nullptr);
    CZVField* pField = pEditor->FindField(1101);
    ASSERT_NE(pField, nullptr);
    // Fakes an edit without typing: the field becomes the active one of its editor and is marked
    // as modified.
    pEditor->SetActiveField(pField);
    pField->SetModified(true);
    // Save-as works on the active file window, so this one is brought forward and the ASSERT
    // confirms it.
    pFrame->Activate();
    platform::PumpMessages();
    ASSERT_EQ(m_pFrame->GetActiveFileFrame(), pFrame);
    m_pFrame->SetupFileMenu(false);   // the menu set-up registers save-as
    Command(CMainFrameBase::ID_FILE_SAVE_AS);
    // The test queued no action for a file dialog, so the command has to stop at its message
    // before one opens.
    EXPECT_EQ(platform::test::PendingFileDialogActions(), 0);
    ASSERT_FALSE(ShownTexts().empty());
    EXPECT_EQ(CStr(ShownTexts().back()).ToUtf8(), CStr(4041).ToUtf8());
}

TEST_F(SaveAsTest, APartSaveAsWritesTheTypedDescriptionIntoTheHeldPart)
{
    CContainer* pFrame = OpenSample("held.SMP", 1);
    ASSERT_NE(pFrame, nullptr);
    auto* pSample = static_cast<CCmdPart*>(pFrame->GetObject());
    // Sample and conditions get different descriptions, so each check below can tell which text
    // ended up in the file.
    pSample->m_strDescription = CStr(u"Quartz sand, batch 7");
    pSample->m_pConditions->m_strDescription = CStr(u"N2 at 77 K");
    // The extension picks the held conditions as the part to write. The typed text is in force for
    // the writing only, as the checks of both descriptions show.
    m_pFrame->SavePartAs(pSample, pFrame, SpecOf(Path("held.ANC")), CStr(u"Conditions for quartz"));
    auto pMain = MainObject("held.ANC");
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(pMain->GetCode(), kConditions);
    EXPECT_EQ(pMain->GetSubsetFile()->GetAttribute(4).ToUtf8(), "Conditions for quartz");
    // The held part gets its own description back; the sample keeps its own.
    EXPECT_EQ(pSample->m_pConditions->m_strDescription.ToUtf8(), "N2 at 77 K");
    EXPECT_EQ(pSample->m_strDescription.ToUtf8(), "Quartz sand, batch 7");

    // No text typed: the part's own description is written.
    m_pFrame->SavePartAs(pSample, pFrame, SpecOf(Path("held2.ANC")), CStr());
    auto pSecond = MainObject("held2.ANC");
    ASSERT_NE(pSecond, nullptr);
    // With no text typed, the file gets the description of the sample passed in, not the "N2 at 77
    // K" of the conditions that were written.
    EXPECT_EQ(pSecond->GetSubsetFile()->GetAttribute(4).ToUtf8(), "Quartz sand, batch 7");
}

TEST_F(FileCommandsTest, TheLibraryManagerListsTheLibrariesAndItsPicture)
{
    // Without library files there is nothing to manage.
    librariestest::ResetRegistry();
    const fs::path libraries = fs::path(platform::GetProgramFolder()) / "Libraries";
    fs::create_directories(libraries);
    bool bShown = false;
    // Runs while the dialog is open inside the command. The click on OK ends the dialog, and
    // without it the command would not return.
    platform::test::OnNextModalDialog([&bShown](CDialog& dialog) {
        bShown = true;
        // The cast relies on the library manager being the next dialog to open after this action
        // was queued.
        auto& manager = static_cast<CLibraryManagerDlg&>(dialog);
        EXPECT_EQ(manager.GetLibraryField()->GetItemCount(), 0);
        EXPECT_TRUE(manager.GetSelectedLibrary().IsEmpty());
        platform::test::ClickControl(&dialog, IDOK);
    });
    Command(CMainFrameBase::ID_LIBRARY_MANAGER);
    EXPECT_TRUE(bShown);

    // Two libraries, in category order, the first one selected.
    ASSERT_EQ(WriteLibraryFile(CFileSpec(CStr((libraries / "Methods.library-ms").u16string())),
                               {CStr::FromUtf8(m_Folder.string())}),
              0);
    ASSERT_EQ(WriteLibraryFile(CFileSpec(CStr((libraries / "Adsorptive Properties.library-ms").u16string())), {}), 0);
    // Registers categories 0 and 3. Methods was written first but belongs to category 3, so it is
    // listed second, and its item data give the 3 back.
    RegisterFileLibraries({0, 3}, true);
    // Reset, because the first dialog left it true and the second has to prove that it was shown.
    bShown = false;
    platform::test::OnNextModalDialog([&bShown](CDialog& dialog) {
        bShown = true;
        auto& manager = static_cast<CLibraryManagerDlg&>(dialog);
        EXPECT_EQ(dialog.GetWindowText(), CStr(5510).ToU16String());
        ASSERT_EQ(manager.GetLibraryField()->GetItemCount(), 2);
        EXPECT_EQ(manager.GetLibraryField()->GetItemText(0).ToUtf8(), "Adsorptive Properties");
        EXPECT_EQ(manager.GetLibraryField()->GetItemText(1).ToUtf8(), "Methods");
        EXPECT_EQ(manager.GetLibraryField()->GetItemData(1), 3);
        EXPECT_EQ(manager.GetLibraryField()->GetSelection(), 0);
        halden::test::SaveShot(&dialog, "library_manager.png");
        platform::test::ClickControl(&dialog, IDOK);
    });
    Command(CMainFrameBase::ID_LIBRARY_MANAGER);
    EXPECT_TRUE(bShown);
    librariestest::ResetRegistry();
    // These files lie in the program's own folder and not in the test's fresh one, so they would
    // still be there for later tests.
    fs::remove(libraries / "Methods.library-ms");
    fs::remove(libraries / "Adsorptive Properties.library-ms");
}

// A name that does not exist yet is chosen through the dialog's question and
// opens as a new, modified file.
TEST_F(FileCommandsTest, ANewNameIsChosenThroughTheMissingFileQuestion)
{
    // ChooseFiles sees that the file is missing and queues the OK for the dialog's question
    // itself.
    ChooseFiles({Path("fresh.SMP")});
    Command(CMainFrameBase::ID_FILE_OPEN);
    ASSERT_EQ(Frames().size(), 1u);
    EXPECT_TRUE(Frames()[0]->IsModified());
    EXPECT_FALSE(Frames()[0]->GetObject()->GetFileSpec().Exists());
}

TEST_F(FileCommandsTest, ImportOlderFilesListsOnlyOlderDataFiles)
{
    // Three names fit the older kinds, one of them in lower case. The text and picture files do
    // not, and neither does sample.SMP, which starts with "sa" and so misses "SM*".
    for (const char* name : {"run1.VQT", "SI0001.DAT", "sm0002.dat", "notes.txt", "picture.png"})
        halden::test::WriteFileText(Path(name), "older file");
    WriteFile(Path("sample.SMP"), kSample, 1);
    std::vector<std::string> types;
    std::vector<std::string> listed;
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        for (const auto& [description, mask] : d.GetFileTypes())
            types.push_back(CStr(description).ToUtf8() + "|" + CStr(mask).ToUtf8());
        d.SetFolder(m_Folder.u16string());
        // The names can be read only after the dialog has filled its list for the new folder.
        d.WaitForFolder();
        for (const std::u16string& name : d.GetListedNames())
            if (!fs::is_directory(m_Folder / fs::path(name)))   // folders are always listed
                listed.push_back(CStr(name).ToUtf8());
        d.PressCancel();
    });
    Command(CMainFrameBase::ID_IMPORT_OLDER);
    EXPECT_EQ(types, (std::vector<std::string>{"Older data files (*.VQT, SI*, SM*, SK*)|*.VQT;SI*;SM*;SK*",
                                               "Older analyzer files (*.VQT)|*.VQT",
                                               "Older sample files (SI*, SM*, SK*)|SI*;SM*;SK*"}));
    // Sorting makes the check independent of the dialog's order. Capitals come before small
    // letters here, so SI0001.DAT is ahead of run1.VQT.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"SI0001.DAT", "run1.VQT", "sm0002.dat"}));
    // A second start in the same process offers the same three kinds.
    EXPECT_EQ(GetConversionTypes().size(), 3u);
}

} // namespace
