#pragma once
// CWizardHeader: the run header of the analysis and script-run windows. Once
// a run state activates it, it offers the prompt buttons (500 skip, 501
// suspend, 502 resume; each opens a small modeless prompt that asks for the
// ports concerned), one button per sample port (520 + port) that reports
// that port's sample, and the live graph's options button (551). At most one
// prompt is open: opening another, pressing a port button or deactivating
// the header deletes it.
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "ui/statemachine/WizardFrameBase.h"

class CRunSampleList;
class CAnalysisStateInterface;
class CAnalysisStatePromptBase;
class CInstrumentWindowUnit;
class CRunGraphView;
class CZVButtonField;

class CWizardHeader : public CWizardHeaderViewBase {
public:
    static constexpr UINT IDC_PROMPT0 = 500;
    static constexpr UINT IDC_PROMPT1 = 501;
    static constexpr UINT IDC_PROMPT2 = 502;
    static constexpr UINT IDC_PROMPT_SPACER = 503;
    static constexpr UINT IDC_FIRST_PORT = 520;
    static constexpr UINT IDC_PORT_SPACER = 550;
    static constexpr UINT IDC_GRAPH = 551;
    static constexpr UINT IDS_PROMPT0 = 4515;
    static constexpr UINT IDS_PROMPT1 = 4516;
    static constexpr UINT IDS_PROMPT2 = 4517;
    // 4585 is the audit text of event 6; the single-port caption has its own id.
    static constexpr UINT IDS_SINGLE_PORT = 4586;
    static constexpr UINT IDS_PORT = 5011;
    static constexpr UINT IDS_GRAPH = 5201;
    static constexpr UINT IDI_PROMPT0 = 0x0BBA;
    static constexpr UINT IDI_PROMPT1 = 0x0BB8;
    static constexpr UINT IDI_PROMPT2 = 0x0BB9;
    static constexpr UINT IDI_GRAPH = 3010;
    static constexpr UINT IDI_FIRST_PORT = 3011;

    CWizardHeader(CWizardFrameBase* pFrame, std::shared_ptr<CInstrumentWindowUnit> pUnit, bool bIconButtons = true);
    ~CWizardHeader() override;

    void Activate(CAnalysisStateInterface* pRun, std::shared_ptr<CRunSampleList> pSamples);
    void Deactivate();
    void SetSamples(std::shared_ptr<CRunSampleList> pSamples) { m_pSamples = std::move(pSamples); }
    void ClearSamples() { m_pSamples.reset(); }

    void ShowPromptButton0(BYTE bShow) { ShowField(m_pPrompt0, bShow); }
    void EnablePromptButton0(BYTE bEnable) { EnableField(m_pPrompt0, bEnable); }
    void ShowPromptButton1(BYTE bShow) { ShowField(m_pPrompt1, bShow); }
    void EnablePromptButton1(BYTE bEnable) { EnableField(m_pPrompt1, bEnable); }
    void ShowPromptButton2(BYTE bShow) { ShowField(m_pPrompt2, bShow); }
    void EnablePromptButton2(BYTE bEnable) { EnableField(m_pPrompt2, bEnable); }
    void ShowPortButton(int nPort, BYTE bShow) { ShowField(GetPortButton(nPort), bShow); }
    // Enables the port's button only while the port's sample exists.
    void EnablePortButton(int nPort, BYTE bEnable);
    void ShowGraphButton(BYTE bShow) { ShowField(m_pGraphButton, bShow); }

    CZVButtonField* GetPromptButton0() const { return m_pPrompt0; }
    CZVButtonField* GetPromptButton1() const { return m_pPrompt1; }
    CZVButtonField* GetPromptButton2() const { return m_pPrompt2; }
    CZVButtonField* GetPortButton(int nPort) const;
    int GetPortButtonCount() const { return static_cast<int>(m_PortButtons.size()); }
    CZVButtonField* GetGraphButton() const { return m_pGraphButton; }

    // Opens the cancel prompt (kind 0).
    int OpenCancelPrompt();
    void SetGraphView(CRunGraphView* pView);
    const std::shared_ptr<CInstrumentWindowUnit>& GetEventLog() const { return m_pUnit; }
    // The prompt closed (confirmed or cancelled): the header no longer
    // counts it as open and deletes it later.
    void ForgetPrompt();
    // The prompt is being deleted.
    void OnPromptDeleted(CAnalysisStatePromptBase* pPrompt);
    CAnalysisStatePromptBase* GetPrompt() const { return m_pPrompt.get(); }
    CAnalysisStateInterface* GetRun() const { return m_pRun; }
    const std::shared_ptr<CRunSampleList>& GetSamples() const { return m_pSamples; }

    int OnPromptButton0(zEvent* pEvent);
    int OnPromptButton1(zEvent* pEvent);
    int OnPromptButton2(zEvent* pEvent);
    int OnPortButton(zEvent* pEvent);
    int OnGraphButton(zEvent* pEvent);

    BYTE m_bGraphButtonAllowed = 1;

protected:
    // Reports the sample file of a port (to the screen).
    virtual void ReportSample(const CFileSpec& spec);

private:
    using ClickHandler = int (CWizardHeader::*)(zEvent*);
    CZVButtonField* AddButton(const CStr& strText, UINT nId, ClickHandler pfnHandler, UINT nIconId, double dScale);
    void CreatePromptButtons();
    void BuildPortButtons();
    void ClosePrompt();
    void HidePortButtons();
    int OpenPrompt(int nKind, UINT nTitleId);
    static void ShowField(CZVButtonField* pButton, BYTE bShow);
    static void EnableField(CZVButtonField* pButton, BYTE bEnable);

    CAnalysisStateInterface* m_pRun = nullptr;
    std::shared_ptr<CRunSampleList> m_pSamples;
    CRunGraphView* m_pGraphView = nullptr;
    BYTE m_bIconButtons;
    std::shared_ptr<CInstrumentWindowUnit> m_pUnit;
    std::unique_ptr<CAnalysisStatePromptBase> m_pPrompt;
    std::unique_ptr<CAnalysisStatePromptBase> m_pClosedPrompt;
    CZVButtonField* m_pPrompt0 = nullptr;
    CZVButtonField* m_pPrompt1 = nullptr;
    CZVButtonField* m_pPrompt2 = nullptr;
    CZVButtonField* m_pGraphButton = nullptr;
    std::vector<CZVButtonField*> m_PortButtons;
    CZVButtonField* m_pPromptSpacer = nullptr;
    CZVButtonField* m_pPortSpacer = nullptr;
};
