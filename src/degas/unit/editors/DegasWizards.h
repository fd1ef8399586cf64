#pragma once
// The degas and quick-start windows of a networked degas unit. Both show a
// row per port (page 7031 or 7032): labels 100 + i and 110 + i, the port's
// text 120 + i, a button 130 + i and, on the degas page, a second button
// 140 + i.
//
// Degas (CWizTypeDegas): Browse puts sample files ("*.SMP") or
// degas-condition files ("*.DEG") on the free ports from its own on (from
// port 1 several at once), after checking every file first: one bad file
// leaves every row as it was. Start hands the conditions of the chosen files
// to the degas system and closes; a port that became busy is cleared and
// reported (11139) and nothing is sent.
//
// Quick start (CWizTypeQuickStart): the unit's six stored quick-start
// conditions, each edited in the degas-condition editor on a working copy
// "QSTEMP<n>.DEG" beside the unit's status file (n from 100 x port to
// 100 x port + 99). Button 0 undoes the edits; closing with edits asks
// 11280: Yes discards them, No (the default answer, so that Return keeps
// them) stores them, Cancel stays. The working copies
// are removed when the window closes, and a copy a crashed session left
// behind is taken over rather than skipped.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "degas/unit/DegasSystemKex.h"
#include "ui/Container.h"
#include "ui/ZVFormView.h"
#include "degas/unit/editors/EvacBackfillWiz.h"
#include "instrument/confmon/WizConfMonCtrl.h"

class CDegasCond;
class CFileManager;
class CInstConfigKex;
struct zEvent;
namespace NDGX {
class CDegasSamplesData;
class CQuickStartData;
} // namespace NDGX

class CWizTypeSelect : public CWizConfMonType {
public:
    static constexpr int kPorts = 6;
    enum : UINT { IDC_LABEL = 100, IDC_LABEL2 = 110, IDC_TEXT = 120, IDC_BUTTON1 = 130, IDC_BUTTON2 = 140 };

    class CView : public CZVFormView {
    public:
        CView(CWnd* pFrame, CWizTypeSelect& type);
        ~CView() override;
        void UpdateRow(int nPort);

    private:
        int OnButton1(zEvent* pEvent);
        int OnButton2(zEvent* pEvent);
        CWizTypeSelect& m_Type;
    };

    CWizTypeSelect(const SWizConfMonKind& kind, bool bSecondButton, int nWidthChars);
    ~CWizTypeSelect() override;

    std::unique_ptr<CWizConfMonOp> CreateOperation() override;
    CStr GetCancelLogText() override { return CStr(); }
    bool HasOperation() override { return false; }
    void OnWizardBegin() override;
    void OnWizardEnd() override;
    bool ConfirmCancel(CWizConfMonWizard& wizard, CWnd* pParent) override;
    // The start request: true closes the window.
    bool CanStart() override;
    CZVFrameInterface* CreateConfirmView(CWizzardView* pHost, CWizConfMonWizard& wizard) override;
    CZVFrameInterface* CreateMonitorView(CWizzardView*, CWizConfMonWizard&) override { return nullptr; }
    int GetFrameWidth() override;

    virtual void FillPage() = 0;
    virtual void OnRowButton1(int nPort) = 0;
    virtual void OnRowButton2(int nPort) = 0;
    virtual bool OnStart() = 0;
    virtual bool OnCancel(CWnd* pParent) = 0;
    virtual void OnEntryHook() {}
    virtual void OnExitHook() {}

    void SetPortText(int nPort, const CStr& text, bool bEnabled);
    // Every stored text again, every row disabled, button 0 disabled.
    void RefreshPorts();
    void EnableStart(bool bEnable);
    void EnableClose(bool bEnable);
    void SetStartCaption(const CStr& text);
    void SetCloseCaption(const CStr& text);

    const CStr& GetPortText(int nPort) const { return m_Texts[static_cast<std::size_t>(nPort)]; }
    bool IsRowEnabled(int nPort) const { return m_bEnabled[static_cast<std::size_t>(nPort)]; }
    bool HasSecondButton() const { return m_bSecondButton; }
    bool IsExited() const { return m_bExited; }
    CView* GetPageView() const { return m_pView; }
    CWizConfMonWizard* GetWizard() const { return m_pWizard; }
    void DropPageView() { m_pView = nullptr; }

private:
    std::array<CStr, kPorts> m_Texts;
    std::array<bool, kPorts> m_bEnabled{};
    bool m_bSecondButton;
    int m_nWidthChars;
    bool m_bExited = true;
    CWizConfMonWizard* m_pWizard = nullptr;
    CView* m_pView = nullptr;
};

class CWizTypeDegas : public CWizTypeSelect {
public:
    static constexpr UINT IDD = 7031;
    static constexpr UINT IDS_TOO_MANY = 4990;
    static constexpr UINT IDS_CHOSEN_TWICE = 11136;
    static constexpr UINT IDS_NOT_USABLE = 11137;
    static constexpr UINT IDS_WRONG_STATUS = 11138;
    static constexpr UINT IDS_PORT_BUSY = 11139;
    static constexpr UINT IDS_CHOOSER_TITLE = 3853;
    static constexpr UINT IDS_CHOOSER_PROMPT = 11279;

    // What the file chooser answers for a port (several files only from
    // port 0); empty when nothing was chosen.
    using Chooser = std::function<std::vector<CFileSpec>(int nPort, bool bSeveral)>;
    // Where problem texts go (bModal: the browse step's).
    using ProblemSink = std::function<void(const CStr& text, bool bModal)>;
    static void SetChooser(Chooser chooser);
    static void SetProblemSink(ProblemSink sink);

    CWizTypeDegas(CDegasSystemInterfaceKex& system, std::shared_ptr<CInstConfigKex> pConfig,
                  std::shared_ptr<NDGX::CDegasSamplesData> pSamples, CFileManager* pManager = nullptr);
    ~CWizTypeDegas() override;

    bool IsAvailable() override { return m_System.CanStart(); }
    void FillPage() override;
    void OnRowButton1(int nPort) override;
    void OnRowButton2(int nPort) override;
    bool OnStart() override;
    bool OnCancel(CWnd*) override { return true; }
    void OnEntryHook() override { m_System.SetWizardOpen(true); }
    void OnExitHook() override { m_System.SetWizardOpen(false); }

    // The browse step on files already chosen (steps after the chooser).
    void TakeFiles(int nPort, const std::vector<CFileSpec>& files);
    const CFileSpec& GetChosenFile(int nPort) const { return m_Chosen[static_cast<std::size_t>(nPort)]; }

private:
    bool HoldsSample(int nPort) const;
    bool IsBusy(int nPort) const;

    CDegasSystemInterfaceKex& m_System;
    std::shared_ptr<CInstConfigKex> m_pConfig;
    std::shared_ptr<NDGX::CDegasSamplesData> m_pSamples;
    CFileManager* m_pManager;
    std::array<CFileSpec, kPorts> m_Chosen;
};

class CWizTypeQuickStart : public CWizTypeSelect, public CContainer::CObserver {
public:
    static constexpr UINT IDD = 7032;
    static constexpr UINT IDS_UNDO = 4369;
    static constexpr UINT IDS_FINISH = 4363;
    static constexpr UINT IDS_CLOSE_QUESTION = 11280;
    static constexpr int kNamesPerPort = 100;

    // The answer to the closing question: IDYES, IDNO or IDCANCEL.
    using Question = std::function<int(const CStr& text)>;
    static void SetQuestion(Question question);

    CWizTypeQuickStart(std::shared_ptr<NDGX::CQuickStartData> pData, std::shared_ptr<CInstConfigKex> pConfig,
                       CFileManager* pManager = nullptr);
    ~CWizTypeQuickStart() override;

    bool IsAvailable() override { return true; }
    void FillPage() override;
    void OnRowButton1(int nPort) override;
    void OnRowButton2(int) override {}
    bool OnStart() override;
    bool OnCancel(CWnd* pParent) override;

    // The editor window's reports.
    void OnContainerClosing(CContainer* pContainer) override;
    void OnContainerSaved(CContainer* pContainer) override;
    void SetModified(bool bModified) { m_bModified = bModified; }

    // The working-copy name tried j-th for a port ("QSTEMP<100 port + j>.DEG").
    CFileSpec WorkingName(int nPort, int j) const;
    const std::shared_ptr<CDegasCond>& GetWorking(int nPort) const { return m_Working[static_cast<std::size_t>(nPort)]; }
    bool IsModified() const { return m_bModified; }

private:
    void ReleaseWorking();
    void ShowStored(int nPort);

    std::shared_ptr<NDGX::CQuickStartData> m_pData;
    std::shared_ptr<CInstConfigKex> m_pConfig;
    CFileManager* m_pManager;
    std::array<std::shared_ptr<CDegasCond>, kPorts> m_Working;
    CContainer* m_pEditor = nullptr;
    bool m_bModified = false;
};

// The window of one of the four wizards on the unit's menu. The degas,
// evacuate and backfill commands are greyed while the degas system cannot
// start (CanStart); their items then say why: 11296 while another of the
// three windows of the unit is open, 11297 while every port is busy. The
// quick-start command is never greyed (outside the secured mode, whose
// logon greys every wizard as its controller says, without a reason).
class CDegasWizardWindow : public CWizConfMon {
public:
    static constexpr UINT IDS_WINDOW_OPEN = 11296;
    static constexpr UINT IDS_ALL_PORTS_BUSY = 11297;

    // wizardOpen answers whether one of the unit's degas, evacuate and
    // backfill windows is open (the degas system's flag).
    CDegasWizardWindow(std::shared_ptr<CInstrumentWindowUnit> pUnit, std::shared_ptr<CInstConfigKex> pConfig,
                       std::shared_ptr<CWizConfMonType> pType, CFileManager* pManager,
                       std::function<bool()> wizardOpen);
    // The item's text (its first text, with the reason while greyed), then
    // the controller's enabling.
    void OnMenuSetup(UINT nCommandId) override;
    // Why the command is greyed; empty while it is enabled.
    CStr GetGreyReason();

private:
    std::shared_ptr<CInstConfigKex> m_pKexConfig;
    std::function<bool()> m_WizardOpen;
    std::u16string m_BaseText;
};

const SWizConfMonKind& DegasWizardKind();
const SWizConfMonKind& QuickStartWizardKind();

// Opens or brings forward the status window of a system's unit; false
// when the unit has none.
bool OpenDegasStatusWindow(CDegasSystemKex& system);
