/*
 * Adds the controls of a run to the step header: prompt buttons, one button per port and a graph
 * button, and owns the prompt window they open. Activate creates the buttons the first time and
 * shows them again later; Deactivate only hides or closes, so the button pointers stay valid
 * between runs. A prompt is held by m_pPrompt while in use and by m_pClosedPrompt once
 * ForgetPrompt has set it aside. Opening another prompt or closing the current one empties both.
 */
#include "ui/statemachine/WizardHeader.h"

#include <string>

#include "core/Format.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Resources.h"
#include "storage/ReportDest.h"
#include "storage/SampleFiles.h"
#include "ui/Container.h"
#include "ui/DialogFont.h"
#include "ui/ZVButtonField.h"
#include "ui/statemachine/AnalysisStateInterface.h"
#include "ui/statemachine/AnalysisStatePromptBase.h"
#include "ui/statemachine/InstrumentUnit.h"

namespace {
// The prompt titles of the kinds 0 to 3.
constexpr UINT kPromptTitleIds[4] = {4518, 4520, 4521, 4519};
// Only its measured width matters: AddButton sizes a text button by its caption, and both spacers
// are hidden at once.
constexpr const char16_t* kSpacerText = u"HHHHHHHH";
} // namespace

CWizardHeader::CWizardHeader(CWizardFrameBase* pFrame, std::shared_ptr<CInstrumentWindowUnit> pUnit,
                             bool bIconButtons)
    : CWizardHeaderViewBase(pFrame), m_bIconButtons(bIconButtons ? 1 : 0), m_pUnit(std::move(pUnit))
{
}

// Both prompts are detached from the header before either is deleted.
CWizardHeader::~CWizardHeader()
{
    if (m_pPrompt)
        m_pPrompt->DetachHeader();
    if (m_pClosedPrompt)
        m_pClosedPrompt->DetachHeader();
    m_pPrompt.reset();
    m_pClosedPrompt.reset();
}

void CWizardHeader::ShowField(CZVButtonField* pButton, BYTE bShow)
{
    if (pButton)
        pButton->Show(bShow != 0);
}

void CWizardHeader::EnableField(CZVButtonField* pButton, BYTE bEnable)
{
    if (pButton)
        pButton->Enable(bEnable != 0);
}

CZVButtonField* CWizardHeader::GetPortButton(int nPort) const
{
    return nPort >= 0 && nPort < GetPortButtonCount() ? m_PortButtons[static_cast<size_t>(nPort)] : nullptr;
}

// Enabling is a request: a port without a sample stays disabled even when bEnable is 1.
void CWizardHeader::EnablePortButton(int nPort, BYTE bEnable)
{
    const bool bHasSample = m_pSamples && m_pSamples->GetPortSample(nPort) != nullptr;
    EnableField(GetPortButton(nPort), bEnable != 0 && bHasSample ? 1 : 0);
}

CZVButtonField* CWizardHeader::AddButton(const CStr& strText, UINT nId, ClickHandler pfnHandler, UINT nIconId,
                                         double dScale)
{
    // An icon that the resources do not have gives a text button.
    const bool bIcon = nIconId != 0 && LoadIcon(nIconId) != nullptr;
    CRect rect;
    if (bIcon) {
        const int nSide = GetSystemMetrics(SM_CYICON) + 3;
        rect = CRect(0, 0, static_cast<int>(nSide * dScale), nSide);
    } else {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(GetDialogFont());
        const CSize extent = dc.GetTextExtent(strText.ToU16String());
        dc.SelectObject(pOld);
        rect = CRect(0, 0, extent.cx + 8, extent.cy + 8);
    }
    SZVFieldCreate create;
    create.pView = this;
    create.rect = rect;
    create.strText = strText;
    create.nID = nId;
    create.nIconId = bIcon ? nIconId : 0;
    auto* pButton = new CZVButtonField(create);
    if (pfnHandler)
        pButton->AddHandler<EVT_CLICK>(this, pfnHandler, nId);
    AddLayoutField(pButton, LAYOUT_RIGHT);
    AttachFields();
    return pButton;
}

// The run is held as a plain pointer until Deactivate clears it, so it must live that long. A null
// sample list keeps the previous one; a null run skips the prompt buttons but still brings up the
// port buttons.
void CWizardHeader::Activate(CAnalysisStateInterface* pRun, std::shared_ptr<CRunSampleList> pSamples)
{
    m_pRun = pRun;
    if (pSamples)
        m_pSamples = std::move(pSamples);
    if (m_pRun)
        CreatePromptButtons();
    BuildPortButtons();
    Layout();
}

void CWizardHeader::CreatePromptButtons()
{
    struct SPrompt {
        CZVButtonField** ppButton;
        UINT nTextId;
        UINT nId;
        UINT nIconId;
        ClickHandler pfnHandler;
    };
    const SPrompt prompt0{&m_pPrompt0, IDS_PROMPT0, IDC_PROMPT0, IDI_PROMPT0, &CWizardHeader::OnPromptButton0};
    const SPrompt prompt1{&m_pPrompt1, IDS_PROMPT1, IDC_PROMPT1, IDI_PROMPT1, &CWizardHeader::OnPromptButton1};
    const SPrompt prompt2{&m_pPrompt2, IDS_PROMPT2, IDC_PROMPT2, IDI_PROMPT2, &CWizardHeader::OnPromptButton2};
    // With icons the buttons are added in the order 1, 2, 0, with texts 0, 1, 2. Each entry points
    // at its member, so the loop fills only those still null.
    const SPrompt order[3] = {m_bIconButtons ? prompt1 : prompt0, m_bIconButtons ? prompt2 : prompt1,
                              m_bIconButtons ? prompt0 : prompt2};
    for (const SPrompt& prompt : order)
        if (!*prompt.ppButton)
            *prompt.ppButton = AddButton(CStr(prompt.nTextId), prompt.nId, prompt.pfnHandler,
                                         m_bIconButtons ? prompt.nIconId : 0, 1.0);
    // Each activation starts with all three visible but disabled, whatever state the last run left
    // them in.
    for (CZVButtonField* pButton : {m_pPrompt0, m_pPrompt1, m_pPrompt2}) {
        pButton->Show(true);
        pButton->Disable();
    }
    if (!m_pPromptSpacer) {
        m_pPromptSpacer = AddButton(kSpacerText, IDC_PROMPT_SPACER, nullptr, 0, 1.0);
        m_pPromptSpacer->Show(false);
    }
    CreateTabField();
}

void CWizardHeader::BuildPortButtons()
{
    if (!m_pSamples || m_pSamples->GetPortCount() == 0)
        return;
    const int nPorts = m_pSamples->GetPortCount();
    // The buttons of an earlier activation are reused; their enabled state is worked out again
    // from the present samples.
    if (!m_PortButtons.empty()) {
        for (int i = 0; i < nPorts; ++i)
            if (CZVButtonField* pButton = GetPortButton(i)) {
                pButton->Show(true);
                EnablePortButton(i, 1);
            }
        ShowGraphButton(1);
        return;
    }
    for (int j = 0; j < nPorts; ++j) {
        // The null entry keeps index and port number equal. In a single-port run on port 2 of 4
        // the list is null, null, button, null; the button's id is IDC_FIRST_PORT + 2 and its
        // caption number is 3.
        if (m_pSamples->IsSinglePort() && j != m_pSamples->GetCurrentPort()) {
            m_PortButtons.push_back(nullptr);
            continue;
        }
        const CStr strCaption =
            nPorts == 1 ? CStr(IDS_SINGLE_PORT) : FormatToStr(MakeFormatFromId(IDS_PORT) % (j + 1));
        m_PortButtons.push_back(AddButton(strCaption, IDC_FIRST_PORT + static_cast<UINT>(j),
                                          &CWizardHeader::OnPortButton,
                                          m_bIconButtons ? IDI_FIRST_PORT + static_cast<UINT>(j) : 0, 1.5));
        EnablePortButton(j, 1);
    }
    if (!m_pPortSpacer) {
        m_pPortSpacer = AddButton(kSpacerText, IDC_PORT_SPACER, nullptr, 0, 1.0);
        m_pPortSpacer->Show(false);
    }
    if (!m_pGraphButton && m_bGraphButtonAllowed) {
        m_pGraphButton = AddButton(CStr(IDS_GRAPH), IDC_GRAPH, &CWizardHeader::OnGraphButton,
                                   m_bIconButtons ? IDI_GRAPH : 0, 1.5);
        // A graph view may have been set before the button existed; SetGraphView handles the
        // opposite order.
        EnableField(m_pGraphButton, m_pGraphView ? 1 : 0);
    }
}

void CWizardHeader::Deactivate()
{
    // Cleared first, so that OpenPrompt does nothing from here on.
    m_pRun = nullptr;
    ClosePrompt();
    HidePortButtons();
}

void CWizardHeader::ClosePrompt()
{
    // Moved into a local, so m_pPrompt is already empty while the window is destroyed and a
    // ForgetPrompt call made then has nothing to set aside. The local deletes the object at the
    // end of the block.
    if (std::unique_ptr<CAnalysisStatePromptBase> pPrompt = std::move(m_pPrompt)) {
        if (::IsWindow(pPrompt->GetSafeHwnd()))
            pPrompt->DestroyWindow();
    }
    m_pClosedPrompt.reset();
    ShowPromptButton0(0);
    ShowPromptButton1(0);
    ShowPromptButton2(0);
}

void CWizardHeader::HidePortButtons()
{
    // Null entries of a single-port run are skipped inside ShowField.
    for (CZVButtonField* pButton : m_PortButtons)
        ShowField(pButton, 0);
    if (m_pGraphButton) {
        m_pGraphButton->Show(false);
        m_pGraphButton->Disable();
    }
}

int CWizardHeader::OnPromptButton0(zEvent*)
{
    // Button numbers and prompt kinds differ here: button 0 opens kind 3, while kind 0 belongs to
    // OpenCancelPrompt.
    return OpenPrompt(3, kPromptTitleIds[3]);
}

int CWizardHeader::OnPromptButton1(zEvent*)
{
    return OpenPrompt(1, kPromptTitleIds[1]);
}

int CWizardHeader::OnPromptButton2(zEvent*)
{
    return OpenPrompt(2, kPromptTitleIds[2]);
}

int CWizardHeader::OpenCancelPrompt()
{
    return OpenPrompt(0, kPromptTitleIds[0]);
}

int CWizardHeader::OpenPrompt(int nKind, UINT nTitleId)
{
    if (!m_pRun)
        return 1;
    // At most one prompt is open. m_pPrompt still holds the object during DestroyWindow, so a
    // ForgetPrompt call made then moves it to m_pClosedPrompt; that is why both are emptied before
    // the new prompt is made.
    if (m_pPrompt) {
        if (::IsWindow(m_pPrompt->GetSafeHwnd()))
            m_pPrompt->DestroyWindow();
        m_pPrompt.reset();
    }
    m_pClosedPrompt.reset();
    const CStr strTitle = FormatToStr(MakeFormatFromId(nTitleId) % (m_pUnit ? m_pUnit->GetDisplayName() : CStr()));
    CWnd* pParent = GetFrame();
    m_pPrompt = std::make_unique<CAnalysisStatePromptBase>(pParent, nKind, strTitle, this, m_pRun, m_pSamples);
    // Without a sample list the template for several ports is used.
    const UINT nTemplate = m_pSamples && m_pSamples->IsSinglePort() ? CAnalysisStatePromptBase::IDD_SINGLE_PORT
                                                                     : CAnalysisStatePromptBase::IDD_PORTS;
    m_pPrompt->CreateWithTemplate(pParent, nTemplate);
    return 1;
}

// The object is set aside, not deleted, so it outlives this call even if the prompt itself makes
// it. It goes with the next OpenPrompt, ClosePrompt or ForgetPrompt that replaces it, or with the
// header.
void CWizardHeader::ForgetPrompt()
{
    if (m_pPrompt)
        m_pClosedPrompt = std::move(m_pPrompt);
}

// Whichever pointer holds the prompt gives it up without deleting it; reset() here would add a
// second delete to the caller's.
void CWizardHeader::OnPromptDeleted(CAnalysisStatePromptBase* pPrompt)
{
    if (m_pPrompt.get() == pPrompt)
        (void)m_pPrompt.release();
    if (m_pClosedPrompt.get() == pPrompt)
        (void)m_pClosedPrompt.release();
}

int CWizardHeader::OnPortButton(zEvent* pEvent)
{
    if (m_pPrompt) {
        if (::IsWindow(m_pPrompt->GetSafeHwnd()))
            m_pPrompt->DestroyWindow();
        m_pPrompt.reset();
    }
    // Reverses the id given in BuildPortButtons: IDC_FIRST_PORT + 1 is port 1, counted from 0.
    const int nPort = static_cast<int>(pEvent->id) - static_cast<int>(IDC_FIRST_PORT);
    if (m_pSamples)
        if (const auto pSample = m_pSamples->GetPortSample(nPort))
            ReportSample(pSample->GetFileSpec());
    return 1;
}

void CWizardHeader::ReportSample(const CFileSpec& spec)
{
    // One screen destination for the whole run of the program.
    static CReportDest s_Destination(0, CFileSpec(), 1, 1, 0, 1);
    // The destination is shared by all headers and still names the last file reported, so it is
    // set anew each time.
    s_Destination.SetFileSpec(spec);
    GetSampleFiles().ReportSampleFile(spec, s_Destination, false, false);
}

int CWizardHeader::OnGraphButton(zEvent*)
{
    if (m_pGraphView)
        m_pGraphView->EditOptions();
    return 1;
}

// The view is not owned: pass null before it goes away, since OnGraphButton calls through this
// pointer. Null also disables the button, if there is one yet.
void CWizardHeader::SetGraphView(CRunGraphView* pView)
{
    m_pGraphView = pView;
    if (pView && m_pUnit)
        pView->SetUnitNumber(m_pUnit->GetUnitNumber());
    EnableField(m_pGraphButton, pView ? 1 : 0);
}
