// What the analyzer application installs at start-up: the model table, the
// creators of the file parts, the file types and statuses, the frame and file
// subsystem of the analyzer with the live-graph options and the secured
// mode's save-as items, the report-type registry with its failure, and the
// neighbours reached through their interfaces.
#include "AppTestSupport.h"

#include <set>

#include "app/AnalyzerModels.h"
#include "app/RirOveFileSubsystem.h"
#include "app/RirOveMainFrame.h"
#include "core/SystemLog.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestHooks.h"
#include "python/PyWorker.h"
#include "reports/dft/DFTModelList.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/model/ExportOpts.h"
#include "sample/editors/MethodWizard.h"
#include "core/Format.h"
#include "spc/RirOveSPCManager.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "runlink/LiveGraphOptions.h"
#include "storage/SubsetFile.h"
#include "ui/FileSelectorPreset.h"

using namespace apptest;

namespace {

class PersonalityTest : public AppTest {
protected:
    void TearDown() override
    {
        if (m_bStarted)
            EndApp(m_App);
        AppTest::TearDown();
    }
    void Start()
    {
        ASSERT_TRUE(m_App.InitInstance());
        m_bStarted = true;
        m_pFrame = dynamic_cast<CRirOveMainFrame*>(FrameOf(m_App));
        ASSERT_NE(m_pFrame, nullptr);
        m_pFiles = dynamic_cast<CRirOveFileSubsystem*>(GetFileSubsystem());
        ASSERT_NE(m_pFiles, nullptr);
    }
    void End()
    {
        EndApp(m_App);
        m_bStarted = false;
    }
    void Command(UINT nId)
    {
        m_pFrame->SendMessage(WM_COMMAND, nId, 0);
        platform::PumpMessages();
    }
    UINT State(UINT nId) const
    {
        CMenu* pMenu = CMenu::FromHandle(static_cast<HMENU>(m_App.GetAppMenu()->GetHandle()));
        return pMenu->GetMenuState(nId, MF_BYCOMMAND);
    }
    void OpenMenus()
    {
        m_pFrame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(m_App.GetAppMenu()->GetHandle()), 0);
        platform::PumpMessages();
    }

    CHaldenApp m_App;
    bool m_bStarted = false;
    CRirOveMainFrame* m_pFrame = nullptr;
    CRirOveFileSubsystem* m_pFiles = nullptr;
};

TEST_F(PersonalityTest, HaldenIsTheCurrentModelWithTheProgramsOwnProfile)
{
    Start();
    const CapabilityMapPtr current = GetCurrentCapabilities();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current, GetModelCapabilities(CStr(u"Halden")));
    // The degas conditions of its files carry the heating-ramp steps and the
    // vacuum degas settings (3072, form 7000 with its note 3074), not the
    // steps alone (3073).
    for (LONG code : {1037, 1041, 1045, 1056, 3072, 3074})
        EXPECT_TRUE(LookUpCapability(*current, code)) << code;
    for (LONG code : {1029, 1030, 1034, 1044, 1046, 1047, 1048, 1050, 1055, 1057, 1061, 1062, 3073})
        EXPECT_FALSE(LookUpCapability(*current, code)) << code;
    // Every profile names all 45 codes; the degas unit's is empty.
    EXPECT_EQ(NAnalyzerModels::GetCapabilityCodes().size(), 45u);
    EXPECT_EQ(NAnalyzerModels::GetCapabilityCodes().front(), 1024);
    EXPECT_EQ(NAnalyzerModels::GetCapabilityCodes()[41], 1065);
    EXPECT_EQ(NAnalyzerModels::GetCapabilityCodes().back(), 3074);
    std::set<int> profiles;
    int nFamilies = 0;
    for (const auto& model : NAnalyzerModels::GetModels()) {
        EXPECT_TRUE(CapabilityRegistry::Instance().IsRegistered(CStr(model.pszIdentifier)));
        const CapabilityMapPtr map = GetModelCapabilities(CStr(model.pszIdentifier));
        ASSERT_NE(map, nullptr);
        if (model.nProfile < 0) {
            EXPECT_EQ(map->GetCount(), 0u);
            continue;
        }
        ++nFamilies;
        profiles.insert(model.nProfile);
        EXPECT_EQ(map->GetCount(), 45u);
    }
    EXPECT_EQ(nFamilies, 13);
    EXPECT_EQ(profiles.size(), 8u);
    EXPECT_TRUE(CapabilityRegistry::Instance().IsRegistered(CStr(u"Halvik")));

    // The compatible models: attribute 0, number 2, four of them.
    const CFAttrValueList& compatible = GetFileSubsystem()->GetFileManager()->GetIncludeConditions();
    ASSERT_EQ(compatible.size(), 4u);
    std::set<std::string> names;
    for (const CFAttrValue& value : compatible) {
        EXPECT_EQ(value.nNumber, 0);
        EXPECT_EQ(value.nValue, 2);
        names.insert(value.strText.ToUtf8());
    }
    EXPECT_TRUE(names.count("Halden"));
    EXPECT_TRUE(names.count("Halvik"));
}

TEST_F(PersonalityTest, TheFilePartsTheFileTypesAndTheStatuses)
{
    Start();
    const auto& factory = GetObjectFactory();
    for (WORD code : {300, 1021, 725, 320, 302, 304, 338})
        EXPECT_NE(factory.find(code), factory.end()) << code;

    struct SType {
        WORD nDataId;
        const char* mask;
        BYTE bFirst;
        BYTE bSecond;
    };
    const SType expected[] = {
        {300, "*.SMP", 1, 1}, {338, "*.MTH", 0, 1}, {1021, "*.STB", 0, 0}, {725, "*.DEG", 0, 0},
        {302, "*.ANC", 0, 0}, {320, "*.ADP", 0, 0}, {336, "*.ADP", 0, 0},  {304, "*.RPO", 0, 0},
        // The service-test files of both instrument kinds.
        {1050, "*.SVT", 0, 0}, {1052, "*.SAC", 0, 0}, {1053, "*.SRO", 0, 0},
        {1620, "*.SVT-Kex", 0, 0}, {1621, "*.SAC-Kex", 0, 0}, {1622, "*.SRO-Kex", 0, 0},
    };
    const auto& types = m_pFrame->GetFileTypes();
    EXPECT_EQ(types.size(), std::size(expected));
    for (const SType& type : expected) {
        const auto found = types.find(type.nDataId);
        ASSERT_NE(found, types.end()) << type.nDataId;
        EXPECT_EQ(found->second.strMask.ToUtf8(), type.mask) << type.nDataId;
        EXPECT_EQ(found->second.bFirst, type.bFirst) << type.nDataId;
        EXPECT_EQ(found->second.bSecond, type.bSecond) << type.nDataId;
    }
    EXPECT_EQ(m_pFrame->GetReportKinds().at(300), 7u);
    // Service-test files open with their own segment threshold.
    EXPECT_EQ(GetSegmentThresholdFor(CFileSpec(CStr(u"/data/T00001.SVT"))), 3100);
    EXPECT_EQ(GetSegmentThresholdFor(CFileSpec(CStr(u"/data/T00001.SVT-Kex"))), 3100);
    EXPECT_EQ(GetSegmentThresholdFor(CFileSpec(CStr(u"/data/one.SMP"))), 2000);

    // The chooser's statuses, in the order given; no 3734.
    const std::vector<std::pair<LONG, LONG>> statuses = {{3725, 0}, {3726, 1}, {3727, 2}, {3728, 4},
                                                         {3730, 32}, {3731, 64}, {3729, 8}};
    const auto& table = GetStatusTable();
    ASSERT_EQ(table.size(), statuses.size());
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        EXPECT_EQ(table[i].m_nStringId, statuses[i].first);
        EXPECT_EQ(table[i].m_nCode, statuses[i].second);
        EXPECT_NE(table[i].m_nStringId, 3734);
    }
}

TEST_F(PersonalityTest, TheDFTListAndTheHeatOfAdsorptionEditorAnswerTheirCommands)
{
    Start();
    // 1270 opens the model-list dialog over the main window.
    int nDialogs = 0;
    platform::test::OnNextModalDialog([&nDialogs](CDialog& dialog) {
        ++nDialogs;
        dialog.EndDialog(IDCANCEL);
    });
    Command(1270);
    EXPECT_EQ(nDialogs, 1);
    EXPECT_NE(GetDFTModelList(), nullptr);
    // 1178 opens the heat-of-adsorption dialog over the main window.
    CWnd* pOwner = nullptr;
    platform::test::OnNextModalDialog([&nDialogs, &pOwner](CDialog& dialog) {
        ++nDialogs;
        pOwner = dialog.GetParent();
        EXPECT_NE(dialog.GetDlgItem(120), nullptr);
        dialog.EndDialog(IDCANCEL);
    });
    Command(1178);
    EXPECT_EQ(nDialogs, 2);
    EXPECT_EQ(pOwner, static_cast<CWnd*>(m_pFrame));
}

TEST_F(PersonalityTest, TheFrameIconsTheSPCManagerAndThePythonFolder)
{
    Start();
    EXPECT_EQ(m_pFrame->GetIcon(TRUE), LoadIcon(CRirOveMainFrame::IDI_MAIN));
    ASSERT_NE(m_pFrame->GetSPCManager(), nullptr);
    EXPECT_EQ(m_pFrame->GetSPCManager()->GetDataFolder().ToUtf8().find("status"), std::string::npos);
    // The interpreter's module folder: "python/" in the program folder.
    const std::string folder = GetPythonHome().ToUtf8();
    ASSERT_GE(folder.size(), 7u);
    EXPECT_EQ(folder.substr(folder.size() - 7), "python/");
    // No address is built in: the product page is the settings file's.
    EXPECT_TRUE(m_pFrame->GetProductPage().IsEmpty());
    End();

    // Option key 17: the other icon.
    SetOptionKey(17);
    ASSERT_TRUE(m_App.InitInstance());
    m_bStarted = true;
    m_pFrame = dynamic_cast<CRirOveMainFrame*>(FrameOf(m_App));
    ASSERT_NE(m_pFrame, nullptr);
    EXPECT_TRUE(IsOptionKeyOn(17));
    EXPECT_EQ(m_pFrame->GetIcon(TRUE), LoadIcon(CRirOveMainFrame::IDI_MAIN_KEY17));
    ClearOptionKey(17);
}

TEST_F(PersonalityTest, TheLiveGraphSettingsAreReadAtTheStartAndWrittenAtTheEndOnly)
{
    WriteSettings("[public]\n\n[private]\nLiveGraphMode=2\nThermalTransp=0\n");
    Start();
    EXPECT_EQ(m_pFiles->GetLiveGraphMode(), 1);
    EXPECT_FALSE(m_pFiles->IsThermalTranspOn());
    EXPECT_EQ(GetLiveGraphOptions().nMode, 1);

    // The check marks follow the options.
    OpenMenus();
    EXPECT_EQ(State(1180) & MF_CHECKED, 0u);
    EXPECT_NE(State(1181) & MF_CHECKED, 0u);
    EXPECT_EQ(State(1182) & MF_CHECKED, 0u);

    int nRefreshes = 0;
    SetLiveGraphRefresher([&nRefreshes] { ++nRefreshes; });
    Command(1180);
    EXPECT_EQ(m_pFiles->GetLiveGraphMode(), 0);
    Command(1182);
    EXPECT_TRUE(m_pFiles->IsThermalTranspOn());
    EXPECT_TRUE(GetLiveGraphOptions().bThermalTransp);
    OpenMenus();
    EXPECT_NE(State(1180) & MF_CHECKED, 0u);
    EXPECT_EQ(State(1181) & MF_CHECKED, 0u);
    EXPECT_NE(State(1182) & MF_CHECKED, 0u);
    Command(1182);
    EXPECT_FALSE(m_pFiles->IsThermalTranspOn());
    Command(1181);
    EXPECT_EQ(m_pFiles->GetLiveGraphMode(), 1);
    EXPECT_EQ(nRefreshes, 4);
    SetLiveGraphRefresher(nullptr);

    // Nothing is written before the end ...
    Command(1180);
    EXPECT_NE(ReadSettings().find("LiveGraphMode=2"), std::string::npos);
    // ... and then the options in force.
    End();
    const std::string settings = ReadSettings();
    EXPECT_NE(settings.find("LiveGraphMode=0"), std::string::npos) << settings;
    EXPECT_NE(settings.find("ThermalTransp=0"), std::string::npos) << settings;
}

TEST_F(PersonalityTest, AStoredModeOutsideZeroAndOneIsWrittenBackAsOne)
{
    WriteSettings("[public]\n\n[private]\nLiveGraphMode=2\nThermalTransp=7\n");
    Start();
    EXPECT_EQ(m_pFiles->GetLiveGraphMode(), 1);
    EXPECT_TRUE(m_pFiles->IsThermalTranspOn());
    End();
    const std::string settings = ReadSettings();
    EXPECT_NE(settings.find("LiveGraphMode=1"), std::string::npos) << settings;
    EXPECT_NE(settings.find("ThermalTransp=1"), std::string::npos) << settings;
}

TEST_F(PersonalityTest, TheSecuredSaveItemsFollowTheAuditedUserAndTheActiveFilesKind)
{
    // The rule of each item by the active file's data id.
    struct SRule {
        UINT nId;
        std::set<WORD> kinds;
    };
    const SRule rules[] = {
        {1287, {300}}, {1288, {300, 1021}}, {1289, {300, 725}},
        {1290, {300, 302}}, {1291, {300, 320}}, {1292, {300, 304}},
    };
    for (const SRule& rule : rules) {
        for (WORD nDataId : {0, 300, 302, 304, 320, 338, 725, 1021}) {
            EXPECT_EQ(CRirOveMainFrame::IsSecuredItemEnabledFor(rule.nId, nDataId), rule.kinds.count(nDataId) != 0)
                << rule.nId << " " << nDataId;
        }
    }

    Start();
    // Without option key 9 the items are not in the menu and the set-up
    // leaves them alone.
    OpenMenus();
    for (UINT nId = 1287; nId <= 1292; ++nId)
        EXPECT_EQ(State(nId), static_cast<UINT>(-1)) << nId;

    // With it, and no file open: grey whoever is logged on.
    SetOptionKey(kOptionKeySecuredMode);
    m_pFrame->InsertSecuredSaveItems();
    SystemLogSetUserName(CStr(u"ann"));
    SystemLogSetUserState(1);
    m_pFrame->DoSetupMenu();
    for (UINT nId = 1287; nId <= 1292; ++nId)
        EXPECT_NE(State(nId) & MF_GRAYED, 0u) << nId;
    SystemLogSetUserName(CStr());
    SystemLogSetUserState(0);
    ClearOptionKey(kOptionKeySecuredMode);
}

TEST_F(PersonalityTest, TheNewMethodCommandOpensTheWizardThroughItsInterface)
{
    Start();
    int nOpened = 0;
    SetMethodWizardOpener([&nOpened](CWnd*) {
        ++nOpened;
        return true;
    });
    EXPECT_TRUE(m_pFrame->NewMethod());
    Command(CMainFrameBase::ID_NEW_METHOD);
    EXPECT_EQ(nOpened, 2);
    SetMethodWizardOpener(nullptr);
}

// ---- the report-type registry at the start ------------------------------------------------------------

// A report type whose creation fails.
std::unique_ptr<CReportTypeBase> FailingCreator(CFileManager*, const CFileSpec&, LONG, const SReportKindInfo&)
{
    return nullptr;
}

std::vector<WORD> CodesOf(const ReportList& list)
{
    std::vector<WORD> codes;
    for (WORD i = 0; i < list.GetCount(); ++i)
        codes.push_back(list.GetAt(i)->GetReportCode());
    return codes;
}

TEST_F(PersonalityTest, TheStartRegistersTheReportTypesInTheirOrder)
{
    Start();
    ReportList* pList = GetRegisteredReportList();
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(CodesOf(*pList), (std::vector<WORD>{100, 102, 103, 104, 113, 114, 105, 116, 117, 106, 107, 120, 121,
                                                  108, 118, 119, 109, 110, 101, 112, 122, 111}));
    EXPECT_TRUE(pList->IsOwning());
    // Every row of the kinds table has its class, the kinds left out with
    // option key 16 on too.
    for (const SReportKindInfo& kind : GetReportKinds())
        EXPECT_NE(GetReportTypeCreator(kind.nCode), nullptr) << kind.nCode;
    // The prototypes are opened for reading only.
    EXPECT_EQ(GetReportPrototypeOpenMode(), Hub::ACCESS_READ);
}

TEST_F(PersonalityTest, AFifthTypeThatCannotBeMadeEndsTheStart)
{
    ASSERT_TRUE(SetReportTypeCreator(113, &FailingCreator));
    WriteSettings("[public]\n\n[private]\n");
    DrainMessageBoxAnswers();
    // The report type's failure, then the file subsystem's.
    AnswerMessageBoxesWithOk(2);
    const std::size_t posted = GetLogger()->GetQueue().size();
    CHaldenApp app;
    EXPECT_FALSE(app.InitInstance());
    SetReportTypeCreator(113, nullptr);
    ASSERT_GT(GetLogger()->GetQueue().size(), posted);
    const std::string failure = FormatToStr(MakeFormatFromId(3800) % CStr(9131)).ToUtf8();
    int nFailures = 0;
    for (std::size_t i = posted; i < GetLogger()->GetQueue().size(); ++i)
        nFailures += GetLogger()->GetQueue()[i].ToUtf8() == failure ? 1 : 0;
    EXPECT_EQ(nFailures, 1);
    const auto texts = ShownTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), u"Invalid File Subsystem");
    EndApp(app);
}

} // namespace
