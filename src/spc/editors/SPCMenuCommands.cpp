/*
 * Connects the process-control menu to the manager and the report generator. The constructor
 * completes the set of state functions and registers its handlers on the menu, and the destructor
 * takes them off again. OnSetupMenu turns the state into greyed items, while OnCommand edits the
 * list, starts a report on the idle queue or runs the extra command. Finished jobs do not come
 * back through this object: they deliver through the sink that InstallSPCReportOutput sets.
 */
#include "spc/editors/SPCMenuCommands.h"

#include <utility>

#include "core/Defaults.h"
#include "core/Event.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/ParallelQueue.h"
#include "core/SettingsFile.h"
#include "core/SystemLog.h"
#include "platform/ui/App.h"
#include "reportui/reportout/ReportFrame.h"
#include "spc/SPCManager.h"
#include "spc/SPCPrint.h"
#include "spc/SPCReport.h"
#include "spc/editors/SPCReportDialogs.h"
#include "spc/editors/SPCVariableEditors.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"

namespace {

// The sample files' kind in the file chooser's locations.
constexpr int kSampleFileKind = 5;

// The "public" keys of the program's settings file.
SSPCWriteBackSettings ProgramWriteBackSettings(CWnd* pMainWnd)
{
    SSPCWriteBackSettings settings;
    // The defaults are looked up at each call instead of being captured. The value starts as the
    // fallback, so that is what comes back when there are no settings.
    settings.read = [](const char* key, int fallback) {
        int value = fallback;
        const CDefaults* pDefaults = GetDefaults();
        if (pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr)
            ProfileGetInt(*pDefaults->GetPrivateSettings(), SETTINGS_PUBLIC, CStr::FromUtf8(key), value, fallback);
        return value;
    };
    // Without settings the value is dropped and the caller is not told.
    settings.write = [](const char* key, const char* value) {
        const CDefaults* pDefaults = GetDefaults();
        if (pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr)
            ProfileWriteStringIdx(*pDefaults->GetPrivateSettings(), SETTINGS_PUBLIC, CStr::FromUtf8(key),
                                  CStr::FromUtf8(value));
    };
    settings.ask = [pMainWnd](WORD& doNotAsk) { return AskSPCWriteBack(pMainWnd, doNotAsk); };
    return settings;
}

// Fills each function the caller left empty, so the handlers can call them without a test. The
// exception is grayItem, which has no default and is tested in OnSetupMenu.
CSPCMenuCommands::SState Completed(CSPCMenuCommands::SState state)
{
    if (!state.securedMode)
        state.securedMode = [] { return IsOptionKeyOn(kOptionKeySecuredMode); };
    if (!state.userLoggedOn)
        state.userLoggedOn = [] { return SystemLogUserNameLength() > 0; };
    if (!state.restrictUser)
        state.restrictUser = [] {
            // No file subsystem counts as no restriction.
            const CFileSubsystem* pFiles = GetFileSubsystem();
            return pFiles != nullptr && pFiles->IsRestrictUser() != 0;
        };
    if (!state.editReportOptions)
        state.editReportOptions = &EditSPCReportOptions;
    return state;
}

} // namespace

CSPCMenuCommands::CSPCMenuCommands(CSPCManager& manager, CEventServer& menu, CWnd* pMainWnd, SState state)
    : m_Manager(manager), m_Menu(menu), m_pMainWnd(pMainWnd), m_State(Completed(std::move(state)))
{
    // The menu now refers to this object, so the object must stay where it is until its destructor
    // has run; the class is not copyable for that reason too.
    m_Menu.AddHandler<EVT_MENU_SETUP>(this, &CSPCMenuCommands::OnSetupMenu);
    // One method serves all four commands and tells them apart by the event's id.
    for (UINT id : {kSPCCommandEditVariables, kSPCCommandRegression, kSPCCommandControlChart, kSPCCommandExtra})
        m_Menu.AddHandler<EVT_MENU_COMMAND>(this, &CSPCMenuCommands::OnCommand, id, 0);
}

CSPCMenuCommands::~CSPCMenuCommands()
{
    // Removal goes by object, so one call covers the handlers of all four ids.
    m_Menu.RemoveMenuSetupHandlers(this);
    m_Menu.RemoveMenuCommandHandlers(this);
}

int CSPCMenuCommands::OnSetupMenu(zEvent*)
{
    if (!m_State.grayItem)
        return 0;
    const bool secured = m_State.securedMode();
    // Log-on matters only in the secured mode and the user restriction only outside it, so the
    // short circuit asks just one of the two.
    const bool loggedOn = secured && m_State.userLoggedOn();
    const bool restrict = !secured && m_State.restrictUser();
    // In the secured mode each of the four items is set. Otherwise only the edit command is, and
    // the other three stay as the menu has them. The rule function answers "enabled", hence the
    // negation for grayItem.
    if (secured) {
        for (UINT id : {kSPCCommandEditVariables, kSPCCommandRegression, kSPCCommandControlChart, kSPCCommandExtra})
            m_State.grayItem(id, !IsSPCCommandEnabled(id, true, loggedOn, false));
    } else {
        m_State.grayItem(kSPCCommandEditVariables,
                         !IsSPCCommandEnabled(kSPCCommandEditVariables, false, false, restrict));
    }
    return 0;
}

int CSPCMenuCommands::OnCommand(zEvent* pEvt)
{
    const UINT id = pEvt != nullptr ? static_cast<UINT>(pEvt->id) : 0;
    switch (id) {
    case kSPCCommandEditVariables:
        // The list is saved only when the editor reports true.
        if (m_Manager.GetVarList().EditList(m_pMainWnd))
            m_Manager.SaveVarList();
        break;
    case kSPCCommandRegression:
    case kSPCCommandControlChart: {
        // The editor function and the parent window are copied into locals, so that the callback
        // below holds its own values and does not refer to this object.
        const auto editor = m_State.editReportOptions;
        const CDefaults* pDefaults = GetDefaults();
        CParallelQueue* pQueue = pDefaults != nullptr ? pDefaults->GetIdleQueue4() : nullptr;
        // Without a queue to run the job on, the command ends before any options are asked.
        if (pQueue == nullptr)
            break;
        // The kind passed below is 0 for command 1087 and 1 for command 1086.
        CWnd* pParent = m_pMainWnd;
        (void)GenerateSPCReport(
            GetFileManager(), m_Manager.GetDataFileSpec(), id == kSPCCommandControlChart ? 0 : 1,
            m_Manager.CopyVarList(),
            [pParent, editor](CSPCReport& report) { return editor(pParent, report); }, *pQueue,
            ProgramWriteBackSettings(m_pMainWnd));
        break;
    }
    case kSPCCommandExtra:
        m_Manager.RunExtraCommand(m_Manager.GetDataFileSpec(), m_Manager.CopyVarList());
        break;
    default:
        break;
    }
    return 1;
}

void InstallSPCReportOutput()
{
    // The main window as it is when a job ends: a job may outlive the
    // window that started it.
    SSPCOutputSink sink;
    sink.output = [](std::unique_ptr<CReportModel> model, const CReportDest& dest, const CFileSpec& spec) {
        OutputReportModel(AfxGetMainWnd(), std::move(model), dest, spec);
    };
    sink.error = [](const CStr& text) { LogPostError(text, AfxGetMainWnd()); };
    // The folder is asked for at each call, so a change made after start-up is seen.
    sink.sampleFolder = [] { return CFileSubsystem::GetFileTypeBrowsePath(kSampleFileKind); };
    SetSPCOutputSink(std::move(sink));
}
