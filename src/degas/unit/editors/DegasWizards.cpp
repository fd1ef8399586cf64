/*
 * Implements the wizards that work on the ports of a degas system, one row per port, and the menu
 * windows that open them. CWizTypeSelect keeps the row texts and passes events on:
 * CreateConfirmView stores the wizard and the page, FillPage sets the rows, the row buttons change
 * them, and CanStart or ConfirmCancel ends the session. The degas wizard gathers files and starts
 * a run with their conditions; the quick-start wizard edits temporary copies of stored conditions
 * and writes them back on closing. InstallDegasWizards registers the function that makes these
 * windows for a system.
 */
#include "degas/unit/editors/DegasWizards.h"

#include <map>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "degas/unit/DegasSamplesData.h"
#include "degas/unit/InstConfigKex.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinConst.h"
#include "sample/DegasCond.h"
#include "sample/SampleBase.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/SubsetFile.h"
#include "ui/DialogFonts.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVPostErrorDlg.h"
#include "ui/ZVStaticField.h"
#include "ui/statemachine/WizzardView.h"
#include "instrument/confmon/WizConfMonCtrl.h"
#include "degas/unit/InstrumentSystemKex.h"

namespace {

// The row shows at most 51 characters: the path is shortened to them, so
// that the file name stays in sight.
constexpr int kPathChars = 51;
constexpr LONG kSampleAccess = 4;
constexpr LONG kConditionAccess = 3;
constexpr const char16_t* kSampleMask = u"*.SMP";
constexpr const char16_t* kConditionMask = u"*.DEG";

std::size_t At(int nPort) { return static_cast<std::size_t>(nPort); }

// Null stands for the program's file manager. The result can still be null, so callers test it
// before they open a file.
CFileManager* ManagerOr(CFileManager* pManager) { return pManager != nullptr ? pManager : GetFileManager(); }

// The degas conditions a sample file or a degas-condition file holds, or
// null.
std::shared_ptr<CDegasCond> OpenConditions(const CFileSpec& file, CFileManager* pManager)
{
    if (file.IsEmpty() || ManagerOr(pManager) == nullptr)
        return nullptr;
    auto pCond = std::make_shared<CDegasCond>(ManagerOr(pManager), file, kConditionAccess);
    CSubsetFile* pFile = pCond->GetSubsetFile();
    // A file that opens but has no entry under kDataId is refused too, so a sample file without
    // degas conditions gives null.
    if (pFile == nullptr || pFile->GetCodes().count(CDegasCond::kDataId) == 0)
        return nullptr;
    return pCond;
}

// The status of a sample file, or -1 when it does not open as a sample.
int SampleStatus(const CFileSpec& file)
{
    std::unique_ptr<CCoordSubset> object = CreateObjectForFile(file, kSampleAccess, false);
    const auto* pSample = dynamic_cast<const CSampleBase*>(object.get());
    // A null cast, an object of another class and an invalid sample all end in -1, so callers need
    // only test for a negative status.
    return pSample != nullptr && pSample->IsValid() ? static_cast<int>(pSample->GetStatus()) : -1;
}

// Also false for the -1 of SampleStatus; callers look for a negative status first, so that an
// unreadable file is not reported as one with the wrong status.
bool MayBeDegassed(int nStatus)
{
    return nStatus == CSampleBase::STATUS_NO_DATA || nStatus == CSampleBase::STATUS_DEGASSED;
}

std::vector<CFileSpec> RunChooser(int nPort, bool bSeveral)
{
    // A copy of the preset, so that the title and flags set here do not reach other users of the
    // shared one.
    SFileSelectorPreset preset = *GetFileSelectorPreset(3);
    preset.m_strTitle = CStr(CWizTypeDegas::IDS_CHOOSER_TITLE);
    preset.SetFlag(10, true);
    preset.SetFlag(12, true);
    preset.SetFlag(13, true);
    preset.SetFlag(kMultipleFiles, bSeveral);
    CDataLocation* pLocation = nullptr;
    CFileSpec start;
    // Without a file subsystem the location stays null and the start holds only the file mask,
    // with no folder.
    if (CFileSubsystem* pFiles = GetFileSubsystem()) {
        pLocation = &pFiles->GetDataLocation(0);
        start.SetDirectoryPath(pLocation->GetFolder());
    }
    start.SetFileName(CStr(kSampleMask));
    CFileSelector chooser(&preset, start, pLocation, 0, CStr(CWizTypeDegas::IDS_CHOOSER_PROMPT));
    chooser.AddFileType(1);
    chooser.AddFileType(8);
    chooser.AddAllFilesFilter();
    std::vector<CFileSpec> files;
    // Any result other than 1 counts as cancelled and gives an empty list, which OnRowButton1
    // takes as no change.
    if (chooser.DoModal() != 1)
        return files;
    for (const CStr& path : chooser.GetSelectedFiles())
        files.emplace_back(path);
    (void)nPort;
    return files;
}

// The modal form returns once the user has closed the message, so its dialog can live on the
// stack. The modeless form returns at once, so its dialog must be on the heap; it is deleted here
// only if its window could not be created.
void ShowProblems(const CStr& text, bool bModal)
{
    if (bModal) {
        LogPostLogOnly(text);
        CZVPostErrorDlg dialog(AfxGetMainWnd(), text, true, false);
        dialog.RunModal();
        return;
    }
    auto* pDialog = new CZVPostErrorDlg(AfxGetMainWnd(), text, true, false);
    if (!pDialog->CreateModeless(AfxGetMainWnd()))
        delete pDialog;
}

// The static is set up on the first call, so SetChooser can be used at any time, even before a
// wizard exists. The two hooks below work the same way.
CWizTypeDegas::Chooser& ChooserHook()
{
    static CWizTypeDegas::Chooser chooser = &RunChooser;
    return chooser;
}

CWizTypeDegas::ProblemSink& ProblemHook()
{
    static CWizTypeDegas::ProblemSink sink = &ShowProblems;
    return sink;
}

// The error log's Yes/No/Cancel question, whose Yes discards the edits and
// so has No as its default, and its answer (yes 0, no 1, any other cancel)
// told as IDYES, IDNO or IDCANCEL.
int AskClosingQuestion(const CStr& text)
{
    switch (LogAskYesNoCancelDefaultNo(text, AfxGetMainWnd())) {
    case LOG_ANSWER_YES:
        return IDYES;
    case LOG_ANSWER_NO:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

CWizTypeQuickStart::Question& QuestionHook()
{
    static CWizTypeQuickStart::Question question = &AskClosingQuestion;
    return question;
}

} // namespace

// Built on the first call and kept until the program ends, so the reference handed to
// CWizTypeSelect stays valid for every wizard.
const SWizConfMonKind& DegasWizardKind()
{
    static const SWizConfMonKind kind{1392, &DegasWindowInfo(31, u"DegasWindow", 11284, 11285), CWizTypeDegas::IDD};
    return kind;
}

const SWizConfMonKind& QuickStartWizardKind()
{
    static const SWizConfMonKind kind{1393, &DegasWindowInfo(34, u"QuickStartWindow", 11286, 11287),
                                      CWizTypeQuickStart::IDD};
    return kind;
}

// ---- the per-port page --------------------------------------------------------------------------

CWizTypeSelect::CView::CView(CWnd* pFrame, CWizTypeSelect& type)
    : CZVFormView(pFrame, type.GetKind().nConfirmTemplate), m_Type(type)
{
    for (int i = 0; i < kPorts; ++i) {
        const UINT n = static_cast<UINT>(i);
        // The controls of a row have the base identifier plus the port number: port 2 uses
        // IDC_TEXT + 2 and IDC_BUTTON1 + 2. The template must keep these identifiers consecutive,
        // because the click handlers get the port back by subtracting the base.
        AddField(new CZVStaticField(IDC_LABEL + n));
        AddField(new CZVStaticField(IDC_LABEL2 + n));
        AddField(new CZVStaticField(IDC_TEXT + n));
        auto* pButton = new CZVButtonField(IDC_BUTTON1 + n);
        AddField(pButton);
        pButton->AddHandler<EVT_CLICK>(this, &CView::OnButton1, IDC_BUTTON1 + n, IDC_BUTTON1 + n);
        if (m_Type.HasSecondButton()) {
            auto* pSecond = new CZVButtonField(IDC_BUTTON2 + n);
            AddField(pSecond);
            pSecond->AddHandler<EVT_CLICK>(this, &CView::OnButton2, IDC_BUTTON2 + n, IDC_BUTTON2 + n);
        } else if (CWnd* pItem = GetDlgItem(static_cast<int>(IDC_BUTTON2 + n))) {
            // No field is made for this button, so the template's control is hidden directly;
            // UpdateRow then finds no field for it and passes over it.
            pItem->ShowWindow(SW_HIDE);
        }
    }
    CZVFormView::AttachFields();
}

CWizTypeSelect::CView::~CView() { m_Type.DropPageView(); }

void CWizTypeSelect::CView::UpdateRow(int nPort)
{
    const UINT n = static_cast<UINT>(nPort);
    const bool bEnabled = m_Type.IsRowEnabled(nPort);
    if (CZVField* pText = FindField(IDC_TEXT + n))
        pText->SetText(m_Type.GetPortText(nPort).Left(51));
    // The text field is left out, so the name of a sample on a disabled port is not greyed with
    // its row.
    for (UINT nId : {IDC_LABEL + n, IDC_LABEL2 + n, IDC_BUTTON1 + n, IDC_BUTTON2 + n})
        if (CZVField* pField = FindField(nId))
            pField->Enable(bEnabled);
}

int CWizTypeSelect::CView::OnButton1(zEvent* pEvent)
{
    m_Type.OnRowButton1(static_cast<int>(pEvent->id - IDC_BUTTON1));
    return 1;
}

int CWizTypeSelect::CView::OnButton2(zEvent* pEvent)
{
    m_Type.OnRowButton2(static_cast<int>(pEvent->id - IDC_BUTTON2));
    return 1;
}

CWizTypeSelect::CWizTypeSelect(const SWizConfMonKind& kind, bool bSecondButton, int nWidthChars)
    : CWizConfMonType(kind), m_bSecondButton(bSecondButton), m_nWidthChars(nWidthChars)
{
}

CWizTypeSelect::~CWizTypeSelect()
{
    // The page holds a reference to this object, so its window is destroyed first, while the
    // members are still there.
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
        m_pView->DestroyWindow();
}

std::unique_ptr<CWizConfMonOp> CWizTypeSelect::CreateOperation()
{
    return std::make_unique<NWizConfMon::CWizOpConfirmOnly>();
}

void CWizTypeSelect::OnWizardBegin()
{
    CWizConfMonType::OnWizardBegin();
    m_bExited = false;
    OnEntryHook();
}

void CWizTypeSelect::OnWizardEnd()
{
    // Set before the hook, so that whatever the hook closes already finds the session ended.
    m_bExited = true;
    OnExitHook();
    CWizConfMonType::OnWizardEnd();
}

// A false from OnCancel keeps the wizard open. Once closing is agreed the wizard pointer is
// dropped, so later button calls pass null and not a wizard that is going away.
bool CWizTypeSelect::ConfirmCancel(CWizConfMonWizard&, CWnd* pParent)
{
    if (!OnCancel(pParent))
        return false;
    m_pWizard = nullptr;
    return true;
}

// Closes the session only when OnStart agrees. A type whose first button does something else, as
// Undo does in the quick-start wizard, returns false there and keeps its wizard pointer.
bool CWizTypeSelect::CanStart()
{
    if (!OnStart())
        return false;
    m_pWizard = nullptr;
    return true;
}

CZVFrameInterface* CWizTypeSelect::CreateConfirmView(CWizzardView* pHost, CWizConfMonWizard& wizard)
{
    if (pHost == nullptr || pHost->GetOwnerFrame() == nullptr)
        return nullptr;
    // Both pointers must be set before FillPage: SetPortText draws a row only through m_pView, and
    // EnableStart reaches its button only through m_pWizard.
    m_pWizard = &wizard;
    m_pView = new CView(pHost->GetOwnerFrame(), *this);
    FillPage();
    return m_pView;
}

int CWizTypeSelect::GetFrameWidth()
{
    return m_nWidthChars * static_cast<int>(GetHeavyDialogFontMetrics().tmAveCharWidth);
}

void CWizTypeSelect::SetPortText(int nPort, const CStr& text, bool bEnabled)
{
    if (nPort < 0 || nPort >= kPorts)
        return;
    // The text and state are kept even when there is no page, and RefreshPorts later reads the
    // texts back from here.
    m_Texts[At(nPort)] = text;
    m_bEnabled[At(nPort)] = bEnabled;
    if (m_pView != nullptr)
        m_pView->UpdateRow(nPort);
}

// Disables all rows but keeps their texts, and turns the start button off. The quick-start wizard
// uses it while a condition is being edited.
void CWizTypeSelect::RefreshPorts()
{
    for (int i = 0; i < kPorts; ++i)
        SetPortText(i, m_Texts[At(i)], false);
    EnableStart(false);
}

void CWizTypeSelect::EnableStart(bool bEnable) { WizConfMonEnableButton0(m_pWizard, bEnable); }
void CWizTypeSelect::EnableClose(bool bEnable) { WizConfMonEnableButton3(m_pWizard, bEnable); }
void CWizTypeSelect::SetStartCaption(const CStr& text) { WizConfMonSetButton0Text(m_pWizard, text); }
void CWizTypeSelect::SetCloseCaption(const CStr& text) { WizConfMonSetButton3Text(m_pWizard, text); }

// ---- the degas wizard ---------------------------------------------------------------------------

void CWizTypeDegas::SetChooser(Chooser chooser) { ChooserHook() = chooser ? std::move(chooser) : Chooser(&RunChooser); }

void CWizTypeDegas::SetProblemSink(ProblemSink sink)
{
    ProblemHook() = sink ? std::move(sink) : ProblemSink(&ShowProblems);
}

CWizTypeDegas::CWizTypeDegas(CDegasSystemInterfaceKex& system, std::shared_ptr<CInstConfigKex> pConfig,
                             std::shared_ptr<NDGX::CDegasSamplesData> pSamples, CFileManager* pManager)
    : CWizTypeSelect(DegasWizardKind(), true, 100), m_System(system), m_pConfig(std::move(pConfig)),
      m_pSamples(std::move(pSamples)), m_pManager(pManager)
{
}

CWizTypeDegas::~CWizTypeDegas() = default;

bool CWizTypeDegas::HoldsSample(int nPort) const { return m_pSamples != nullptr && m_pSamples->HasSample(nPort); }

bool CWizTypeDegas::IsBusy(int nPort) const { return m_pConfig != nullptr && m_pConfig->IsPortBusy(nPort); }

// Forgets the choices of an earlier session. A row is open for a choice only when its port neither
// holds a sample nor is busy; the others show the port's name but stay disabled.
void CWizTypeDegas::FillPage()
{
    for (int i = 0; i < kPorts; ++i) {
        m_Chosen[At(i)].Clear();
        const CStr name = m_pSamples != nullptr ? m_pSamples->GetPortName(i) : CStr();
        SetPortText(i, name, !HoldsSample(i) && !IsBusy(i));
    }
    EnableStart(false);
}

void CWizTypeDegas::OnRowButton1(int nPort)
{
    if (nPort < 0 || nPort >= kPorts)
        return;
    // Only the first port lets the user pick several files; TakeFiles spreads them over the ports
    // that follow.
    const std::vector<CFileSpec> files = ChooserHook()(nPort, nPort == 0);
    if (!files.empty())
        TakeFiles(nPort, files);
}

// Gives the files to the ports from nPort on that hold no sample, in order: three files chosen at
// port 0 while port 1 holds a sample go to ports 0, 2 and 3. All files are checked before the
// first is stored, so one problem leaves the earlier choices as they were.
void CWizTypeDegas::TakeFiles(int nPort, const std::vector<CFileSpec>& files)
{
    std::vector<int> targets;
    for (int p = nPort; p < kPorts; ++p)
        if (!HoldsSample(p))
            targets.push_back(p);
    // Too few ports refuses the whole choice, and the message gives the number that could be
    // taken. After this test the resize can only shorten the list, so files[k] belongs to
    // targets[k].
    if (targets.size() < files.size()) {
        ProblemHook()(CStr(MakeFormatFromId(IDS_TOO_MANY) % static_cast<int>(targets.size())), true);
        return;
    }
    targets.resize(files.size());

    CStr problems;
    const auto add = [&problems](const CStr& line) {
        problems += line;
        problems += CStr(u"\r\n");
    };
    for (std::size_t k = 0; k < files.size(); ++k) {
        const CFileSpec& file = files[k];
        const std::wstring name = file.GetFileName().ToWide();
        // Messages count ports from 1, so index 0 is shown as port 1.
        const int nShown = targets[k] + 1;
        if (file.HasExtensionOf(CStr(kSampleMask))) {
            for (int i = 0; i < kPorts; ++i) {
                // Only ports outside the targets are compared, since the choices on the target
                // ports are about to be replaced. Choosing the same file again for its own port is
                // therefore no conflict.
                const bool bTarget = std::find(targets.begin(), targets.end(), i) != targets.end();
                if (!bTarget && !m_Chosen[At(i)].IsEmpty() && m_Chosen[At(i)] == file)
                    add(CStr(MakeFormatFromId(IDS_CHOSEN_TWICE) % name % (i + 1)));
            }
            const int nStatus = SampleStatus(file);
            if (nStatus < 0)
                add(CStr(MakeFormatFromId(IDS_NOT_USABLE) % name % nShown));
            else if (!MayBeDegassed(nStatus))
                add(CStr(MakeFormatFromId(IDS_WRONG_STATUS) % name % nShown));
        } else if (file.HasExtensionOf(CStr(kConditionMask))) {
            // The conditions are opened only to prove that they can be read, and dropped again;
            // OnStart opens them anew for the run.
            if (OpenConditions(file, m_pManager) == nullptr)
                add(CStr(MakeFormatFromId(IDS_NOT_USABLE) % name % nShown));
        } else {
            add(CStr(MakeFormatFromId(IDS_NOT_USABLE) % name % nShown));
        }
    }
    if (!problems.IsEmpty()) {
        ProblemHook()(problems, true);
        return;
    }
    for (std::size_t k = 0; k < files.size(); ++k) {
        m_Chosen[At(targets[k])] = files[k];
        SetPortText(targets[k], files[k].GetCompactPath(kPathChars), true);
    }
    EnableStart(true);
}

void CWizTypeDegas::OnRowButton2(int nPort)
{
    if (nPort < 0 || nPort >= kPorts)
        return;
    m_Chosen[At(nPort)].Clear();
    SetPortText(nPort, CStr(), true);
    bool bAny = false;
    // The start button stays on as long as another port still has a file.
    for (const CFileSpec& file : m_Chosen)
        bAny = bAny || !file.IsEmpty();
    EnableStart(bAny);
}

// Checks every choice again, because ports and files may have changed since they were chosen. The
// run starts only when no port has a problem; otherwise all problems are shown in one modeless
// message and the wizard stays open.
bool CWizTypeDegas::OnStart()
{
    DegasCondsKex conds;
    CStr problems;
    const auto add = [&problems](const CStr& line) {
        problems += line;
        problems += CStr(u"\r\n");
    };
    for (int i = 0; i < kPorts; ++i) {
        const CFileSpec file = m_Chosen[At(i)];
        if (file.IsEmpty())
            continue;
        if (HoldsSample(i) || IsBusy(i)) {
            // Clears the choice first, which also enables the row, and then sets the row to the
            // port's name and disables it; the other order would leave it enabled. With the choice
            // gone, the next start passes over this port.
            OnRowButton2(i);
            SetPortText(i, m_pSamples != nullptr ? m_pSamples->GetPortName(i) : CStr(), false);
            add(CStr(MakeFormatFromId(IDS_PORT_BUSY) % (i + 1)));
            continue;
        }
        const std::wstring name = file.GetFileName().ToWide();
        if (file.HasExtensionOf(CStr(kSampleMask))) {
            const int nStatus = SampleStatus(file);
            // A sample that cannot be read passes this test and goes on to OpenConditions, whose
            // null is then reported as not usable.
            if (nStatus >= 0 && !MayBeDegassed(nStatus)) {
                add(CStr(MakeFormatFromId(IDS_WRONG_STATUS) % name % (i + 1)));
                continue;
            }
        }
        conds[At(i)] = OpenConditions(file, m_pManager);
        if (conds[At(i)] == nullptr)
            add(CStr(MakeFormatFromId(IDS_NOT_USABLE) % name % (i + 1)));
    }
    if (problems.IsEmpty()) {
        m_System.StartDegas(conds, false);
        return true;
    }
    ProblemHook()(problems, false);
    return false;
}

// ---- the quick-start wizard ---------------------------------------------------------------------

void CWizTypeQuickStart::SetQuestion(Question question)
{
    QuestionHook() = question ? std::move(question) : Question(&AskClosingQuestion);
}

CWizTypeQuickStart::CWizTypeQuickStart(std::shared_ptr<NDGX::CQuickStartData> pData,
                                       std::shared_ptr<CInstConfigKex> pConfig, CFileManager* pManager)
    : CWizTypeSelect(QuickStartWizardKind(), false, 80), m_pData(std::move(pData)), m_pConfig(std::move(pConfig)),
      m_pManager(pManager)
{
}

CWizTypeQuickStart::~CWizTypeQuickStart() { ReleaseWorking(); }

// Places the working files beside the unit's status file. The number is kNamesPerPort * nPort + j,
// so ports never share a name while j stays below kNamesPerPort: with four names per port, port 2
// would use 8 to 11.
CFileSpec CWizTypeQuickStart::WorkingName(int nPort, int j) const
{
    CFileSpec name = m_pConfig != nullptr ? m_pConfig->GetStatusFileSpec() : CFileSpec();
    name.SetFileName(CStr(MakeFormat(u"QSTEMP%d.DEG") % (kNamesPerPort * nPort + j)));
    return name;
}

void CWizTypeQuickStart::ShowStored(int nPort)
{
    // The text comes from the stored condition and not from the working copy, so edits do not
    // change it before they are written back.
    const std::shared_ptr<CDegasCond> pStored = m_pData != nullptr ? m_pData->GetCondition(nPort) : nullptr;
    SetPortText(nPort, pStored != nullptr ? pStored->GetDescription() : CStr(), true);
}

void CWizTypeQuickStart::FillPage()
{
    m_bModified = false;
    // The files of an earlier session go first, so that their names are free again for the search
    // below.
    ReleaseWorking();
    for (int i = 0; i < kPorts; ++i) {
        const std::shared_ptr<CDegasCond> pStored = m_pData != nullptr ? m_pData->GetCondition(i) : nullptr;
        // The first name that is free, or that holds the working copy a
        // session which ended without closing the window left behind.
        CFileSpec free;
        for (int j = 0; j < kNamesPerPort && pStored != nullptr; ++j) {
            const CFileSpec name = WorkingName(i, j);
            bool bExists = true;
            try {
                bExists = name.Exists();
            } catch (const std::exception&) {
                // A name whose existence cannot be determined is passed over, and the next one is
                // tried.
                continue;
            }
            if (!bExists || OpenConditions(name, m_pManager) != nullptr) {
                free = name;
                break;
            }
        }
        std::shared_ptr<CDegasCond> pWorking;
        if (!free.IsEmpty() && ManagerOr(m_pManager) != nullptr) {
            pWorking = std::make_shared<CDegasCond>(ManagerOr(m_pManager), free, 4);
            if (pWorking->GetSubsetFile() == nullptr)
                pWorking.reset();
        }
        if (pWorking != nullptr) {
            // A working copy exists only when a stored condition was found, because the search
            // above finds no name without one; pStored is not null here. The assignment overwrites
            // whatever an old file held.
            pWorking->Assign(*pStored);
            (void)pWorking->SaveToFile(CFileSpec());
            m_Working[At(i)] = pWorking;
            ShowStored(i);
        } else {
            // A port without a stored condition, or without a file to work in, gets an empty,
            // disabled row and no entry in m_Working.
            SetPortText(i, CStr(), false);
        }
    }
    // The wizard's standard buttons get new roles here: the start button undoes the edits
    // (OnStart) and the close button finishes the session (OnCancel).
    SetStartCaption(CStr(IDS_UNDO));
    SetCloseCaption(CStr(IDS_FINISH));
    EnableStart(false);
}

void CWizTypeQuickStart::OnRowButton1(int nPort)
{
    if (nPort < 0 || nPort >= kPorts)
        return;
    const std::shared_ptr<CDegasCond>& pWorking = m_Working[At(nPort)];
    // One editor at a time: m_pEditor stays set until OnContainerClosing or OnCancel clears it.
    if (pWorking != nullptr && m_pEditor == nullptr) {
        // The editor gets a plain pointer, while m_Working keeps the copy alive; the copy must
        // therefore outlast the editor.
        auto* pEditor = new CContainer(pWorking.get(), false);
        if (pEditor->Create(CRect())) {
            m_pEditor = pEditor;
            m_pEditor->AddObserver(this);
            m_pEditor->TakeOwnership(false);
        }
    }
    RefreshPorts();
}

void CWizTypeQuickStart::OnContainerSaved(CContainer*) { m_bModified = true; }

void CWizTypeQuickStart::OnContainerClosing(CContainer* pContainer)
{
    // A notice from any container but the current editor is ignored.
    if (pContainer != m_pEditor)
        return;
    if (m_pEditor != nullptr && m_pEditor->GetOwnModified())
        m_bModified = true;
    m_pEditor = nullptr;
    // After the session has ended the rows and buttons are left alone; only the editor pointer and
    // the modified mark are brought up to date.
    if (IsExited())
        return;
    for (int i = 0; i < kPorts; ++i)
        if (m_Working[At(i)] != nullptr)
            ShowStored(i);
    EnableClose(true);
    // Undo is offered only when something has been changed since the page was filled or last
    // undone.
    EnableStart(m_bModified);
}

// Undo: each working copy takes the stored condition again. It returns false so that CanStart does
// not end the session, and clears the mark so that closing asks no question unless there are new
// edits.
bool CWizTypeQuickStart::OnStart()
{
    for (int i = 0; i < kPorts; ++i)
        if (m_Working[At(i)] != nullptr && m_pData != nullptr)
            m_Working[At(i)]->Assign(*m_pData->GetCondition(i));
    EnableStart(false);
    m_bModified = false;
    return false;
}

// Closes the session in a fixed order: the editor may refuse, then the question decides about the
// edits, and only then are the editor and the working files removed. A refusal or Cancel returns
// before anything has been changed.
bool CWizTypeQuickStart::OnCancel(CWnd*)
{
    if (m_pEditor != nullptr && !m_pEditor->CanClose())
        return false;
    if (m_bModified) {
        const int nAnswer = QuestionHook()(CStr(IDS_CLOSE_QUESTION));
        if (nAnswer == IDCANCEL)
            return false;
        // The question asks about discarding, so No is the answer that keeps the edits: they are
        // copied into the stored conditions and saved once after the loop. Yes falls through, and
        // the edits go with the working files.
        if (nAnswer == IDNO && m_pData != nullptr) {
            for (int i = 0; i < kPorts; ++i) {
                if (m_Working[At(i)] == nullptr)
                    continue;
                const std::shared_ptr<CDegasCond> pStored = m_pData->GetCondition(i);
                pStored->Assign(*m_Working[At(i)]);
            }
            (void)m_pData->Save();
        }
    }
    if (m_pEditor != nullptr) {
        // The observer is taken off first, so that destroying the window does not call
        // OnContainerClosing in the middle of this clean-up.
        m_pEditor->RemoveObserver(this);
        m_pEditor->DestroyWindow();
        m_pEditor = nullptr;
    }
    // Must follow the end of the editor, which points into the working copies.
    ReleaseWorking();
    return true;
}

void CWizTypeQuickStart::ReleaseWorking()
{
    for (auto& pWorking : m_Working) {
        if (pWorking == nullptr)
            continue;
        // The file name is read before the reset, since the object that knows it may be gone
        // afterwards, and the file is removed only after this reference to it has been given up.
        const CFileSpec file = pWorking->GetFileSpec();
        pWorking.reset();
        (void)file.Remove();
    }
}

// ---- installation ------------------------------------------------------------------------------

CDegasWizardWindow::CDegasWizardWindow(std::shared_ptr<CInstrumentWindowUnit> pUnit,
                                       std::shared_ptr<CInstConfigKex> pConfig, std::shared_ptr<CWizConfMonType> pType,
                                       CFileManager* pManager, std::function<bool()> wizardOpen)
    : CWizConfMon(std::move(pUnit), pConfig, std::move(pType), pManager),
      m_pKexConfig(std::move(pConfig)),
      m_WizardOpen(std::move(wizardOpen))
{
}

// The reason is empty while the command is enabled and in secured mode, which leaves the menu text
// plain. An open wizard is named before busy ports when both apply.
CStr CDegasWizardWindow::GetGreyReason()
{
    if (IsCommandEnabled() || IsOptionKeyOn(kOptionKeySecuredMode))
        return CStr();
    if (m_WizardOpen && m_WizardOpen())
        return CStr(IDS_WINDOW_OPEN);
    if (m_pKexConfig != nullptr && !m_pKexConfig->HasFreePort())
        return CStr(IDS_ALL_PORTS_BUSY);
    return CStr();
}

void CDegasWizardWindow::OnMenuSetup(UINT nCommandId)
{
    CMenu* pMenu = AfxGetMainWnd() != nullptr ? AfxGetMainWnd()->GetMenu() : nullptr;
    if (pMenu != nullptr) {
        std::u16string text;
        if (pMenu->GetMenuString(nCommandId, text, MF_BYCOMMAND) > 0 || !text.empty()) {
            // The plain text is kept from the first call and each new text is built from it.
            // Building on the current text would add the reason again at every opening of the
            // menu.
            if (m_BaseText.empty())
                m_BaseText = text;
            const CStr reason = GetGreyReason();
            const std::u16string wanted = reason.IsEmpty() ? m_BaseText : m_BaseText + u" " + reason.ToU16String();
            // The item is rewritten only when its text really differs, for example when a reason
            // appears, changes or goes away.
            if (wanted != text)
                pMenu->ModifyMenu(nCommandId, MF_BYCOMMAND | MF_STRING, nCommandId, wanted.c_str());
        }
    }
    CWizConfMon::OnMenuSetup(nCommandId);
}

bool OpenDegasStatusWindow(CDegasSystemKex& system)
{
    CInstrumentSystemKex* pUnit = system.GetUnit();
    if (pUnit == nullptr || system.GetConfig() == nullptr)
        return false;
    // The status window is found by its command number, the unit index plus a fixed offset: index
    // 2 gives kStatusWindowOffset + 2.
    const auto nId = static_cast<UINT>(system.GetConfig()->GetUnitIndex() + CDegasSystemKex::kStatusWindowOffset);
    for (CInstrumentControllerBase* pController : pUnit->GetWindowControllers())
        if (pController != nullptr && pController->GetCommandId() == nId) {
            pController->OpenOrRestore();
            // True only if the controller has a frame after the call, so a window that could not
            // be made counts as not shown.
            return pController->GetFrame() != nullptr;
        }
    return false;
}

// Registers both functions for the whole class. The maker runs with one degas system at a time and
// gives it four windows: degas, quick start, evacuate and backfill.
void InstallDegasWizards()
{
    CDegasSystemKex::SetStatusWindowShower(&OpenDegasStatusWindow);
    CDegasSystemKex::SetWindowMaker([](CDegasSystemKex& system) {
        CInstrumentSystemKex* pUnit = system.GetUnit();
        if (pUnit == nullptr)
            return;
        const auto keep = [&](std::shared_ptr<CWizConfMonType> pType) {
            pType->SetInstLog(system.GetInstLog());
            CDegasSystemKex* pSystem = &system;
            // The system keeps the window, and the window keeps a plain pointer back to the system
            // for its question. A shared pointer there would make the two hold each other for
            // ever.
            system.KeepWindow(std::make_shared<CDegasWizardWindow>(
                pUnit->GetWindowUnit(), system.GetConfig(), std::move(pType), system.GetFileManager(),
                [pSystem] { return pSystem->IsWizardOpen(); }));
        };
        keep(std::make_shared<CWizTypeDegas>(system, system.GetConfig(), system.GetSamplesData(),
                                             system.GetFileManager()));
        keep(std::make_shared<CWizTypeQuickStart>(system.GetQuickStartData(), system.GetConfig(),
                                                  system.GetFileManager()));
        for (bool bEvacuate : {true, false}) {
            auto pConfig = std::make_shared<CEvacBackfillConfigKex>(bEvacuate, &system, system.GetConfig());
            keep(std::make_shared<CWizTypeEvacBackfillKex>(system, pConfig));
        }
    });
}
