/*
 * Puts the operator prompts of a running script on screen and passes the answers back to the
 * script's controller. The monitor state creates a prompt when the run asks for one, holds it in a
 * unique pointer and destroys its window before the object. A wait prompt answers yes or no; a
 * value prompt answers with the number its virtual GetValue gives, so a derived prompt changes
 * what is sent without touching the sending. Value prompts reach the controller through a pointer
 * that has to be set before an answer can go out.
 */
#include "scripts/editors/ScrRunPrompts.h"

#include <cmath>

#include "core/Format.h"
#include "platform/ui/App.h"
#include "platform/ui/Wnd.h"
#include "sample/SampleBase.h"
#include "sample/SampleInformationBase.h"
#include "scripts/ScrInstrumentKind.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

namespace {

void SetControlText(CDialog& dlg, UINT nID, const CStr& text)
{
    if (CWnd* pControl = dlg.GetDlgItem(int(nID)))
        pControl->SetWindowText(text.ToU16String());
}

// An id of 0 stands for no string and gives an empty text without a resource lookup.
CStr Loaded(UINT nId)
{
    CStr text;
    if (nId != 0)
        text.LoadResString(nId);
    return text;
}

} // namespace

// ---- wait prompt -----------------------------------------------------------------------------------------

CScrWaitPrompt::CScrWaitPrompt(CScrAnlMonCtrl& ctrl, const CStr& title, const CStr& text)
    : CMessageFormDlg(SCreate{IDD_SCR_WAIT_PROMPT, nullptr, false, title}), m_Ctrl(ctrl), m_Text(text)
{
}

bool CScrWaitPrompt::OnOKProcessing()
{
    m_Ctrl.AnswerWait(true);
    return true;
}

bool CScrWaitPrompt::OnCancelProcessing()
{
    m_Ctrl.AnswerWait(false);
    return true;
}

// ---- value prompts ---------------------------------------------------------------------------------------

CScrWaitPromptData::CScrWaitPromptData(UINT nTemplateId, const CStr& title)
    : CMessageFormDlg(SCreate{nTemplateId, nullptr, false, title})
{
}

bool CScrWaitPromptData::OnOKProcessing()
{
    // The base handling comes first: if it refuses, nothing is sent and the script goes on
    // waiting.
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    if (m_pCtrl != nullptr)
        m_pCtrl->AnswerValue(true, GetValue());
    return true;
}

bool CScrWaitPromptData::OnCancelProcessing()
{
    // The 0.0 only fills the parameter; the false is what marks the answer as a cancel.
    if (m_pCtrl != nullptr)
        m_pCtrl->AnswerValue(false, 0.0f);
    return true;
}

// Builds the number digit by digit. Width 5 with 2 decimals gives 3 whole digits: 9, 99, 999, then
// 999.9 and 999.99. If the decimals take up the whole width, the first loop does not run and the
// result stays below 1.
double CScrWaitPromptDataDefault::LargestValue(WORD nWidth, WORD nDecimals)
{
    const int nWhole = int(nWidth) - int(nDecimals);
    double value = 0.0;
    for (int i = 0; i < nWhole; ++i)
        value = value * 10.0 + 9.0;
    double scale = 1.0;
    for (int i = 0; i < int(nDecimals); ++i) {
        scale /= 10.0;
        value += 9.0 * scale;
    }
    return value;
}

CScrWaitPromptDataDefault::CScrWaitPromptDataDefault(const CStr& title, const CStr& text, int nKind, WORD nChannel)
    : CScrWaitPromptData(IDD_SCR_VALUE_PROMPT, title), m_Text(text), m_nKind(nKind), m_nChannel(nChannel)
{
    const WORD nWidth = GetChannelWidth(nChannel, nKind);
    const WORD nDecimals = GetChannelDecimals(nChannel, nKind);
    // The field works directly on m_dValue, which GetValue later narrows to float, so the member
    // must live as long as the field.
    auto* pValue = new CZVNumericEditField<double>(IDC_SCR_PROMPT_VALUE, &m_dValue, int(nWidth), int(nDecimals));
    pValue->SetLimits(0.0, LargestValue(nWidth, nDecimals));
    AddField(pValue);
}

bool CScrWaitPromptDataDefault::AttachFields()
{
    const bool result = CScrWaitPromptData::AttachFields();
    SetControlText(*this, IDC_SCR_PROMPT_TEXT, m_Text);
    SetControlText(*this, IDC_SCR_PROMPT_CHANNEL, Loaded(GetChannelNameId(m_nChannel, m_nKind)));
    SetControlText(*this, IDC_SCR_PROMPT_UNITS, Loaded(GetChannelUnitsId(m_nChannel, m_nKind)));
    // With the value field active, false is returned in place of the base result.
    if (CZVField* pValue = FindField(IDC_SCR_PROMPT_VALUE)) {
        SetActiveField(pValue);
        return false;
    }
    return result;
}

// ---- the select-valve step's prompt ----------------------------------------------------------------------

CScrValveDataPrompt::CScrValveDataPrompt(const NScrSelectValve::CStep& step, const CStr& title, CSampleBase* pSample)
    : CScrWaitPromptData(UINT(step.GetConfig().nPromptDialogId), title),
      m_Config(step.GetConfig()),
      m_Flags(step.m_Data.flags),
      m_Text(step.m_Data.prompt),
      m_pSample(pSample)
{
    // Flags and text are copied from the step, but the config is held by reference and must
    // outlive the prompt. With no allowed position m_nChosen falls back to 0, which is not a
    // choice; GetValue therefore looks at the flags again.
    const int nFirst = NScrSelectValve::FirstAllowedPosition(m_Flags);
    m_nChosen = nFirst >= 0 ? WORD(nFirst) : WORD(0);
    const auto& table = m_Config.GetValveTable();
    if (!table.empty())
        AddField(new CZVRadioField(table.front().nRadio, table.back().nRadio, &m_nChosen));
}

bool CScrValveDataPrompt::AttachFields()
{
    const bool result = CScrWaitPromptData::AttachFields();
    SetControlText(*this, UINT(m_Config.nPromptControl), m_Text);
    const auto& table = m_Config.GetValveTable();
    // A row without a flag counts as not allowed. With four valves and the flags 0, 1 only the
    // second button is enabled.
    if (!table.empty())
        if (auto* pRadio = dynamic_cast<CZVRadioField*>(FindField(UINT(table.front().nRadio))))
            for (std::size_t i = 0; i < table.size(); ++i)
                pRadio->EnableButton(table[i].nRadio, i < m_Flags.size() && m_Flags[i] != 0);
    // Nothing may be chosen: only Cancel, which aborts the script, remains.
    if (NScrSelectValve::FirstAllowedPosition(m_Flags) < 0) {
        SetKeepOKDisabled(true);
        // OK may be a field of the dialog or just a control in its window; the field is preferred,
        // and the window is used when there is none.
        if (CZVField* pOK = GetOKField())
            pOK->Enable(false);
        else if (CWnd* pOKWnd = GetDlgItem(IDOK))
            pOKWnd->EnableWindow(false);
    }
    return result;
}

float CScrValveDataPrompt::GetValue() const
{
    if (NScrSelectValve::FirstAllowedPosition(m_Flags) < 0)
        return -1.0f;
    const auto& table = m_Config.GetValveTable();
    // What is sent is the row's nValve, not the row number: if row 2 holds valve 5, the result is
    // 5.
    return m_nChosen < table.size() ? float(table[m_nChosen].nValve) : -1.0f;
}

bool CScrValveDataPrompt::OnOKProcessing()
{
    // Stops an OK that arrives although the button is disabled; going on would send -1 as a value.
    if (NScrSelectValve::FirstAllowedPosition(m_Flags) < 0)
        return false;
    // The sample is changed only after the base has accepted the OK, so a refused one leaves it as
    // it was.
    if (!CScrWaitPromptData::OnOKProcessing())
        return false;
    if (m_pSample != nullptr)
        if (CSampleInformationBase* pInfo = m_pSample->GetSampleInfo()) {
            pInfo->SetPromptValue(1, NScrSelectValve::ReplaceValveMark(pInfo->GetPromptValue(1), m_Config, GetValue()));
            m_pSample->SaveToFile(CFileSpec());
        }
    return true;
}

// ---- the monitor -----------------------------------------------------------------------------------------

CScrAnlMon::CScrAnlMon(CWizzardStateMgr* pOwner, CScrCommTransport* pChannel, int nKind, const CStr& unitName)
    : CWizzardState(pOwner), CScrAnlMonRun(pChannel), m_nKind(nKind),
      m_Label(MakeFormat(CStr(u"CScrAnlMon (%1%)")) % unitName)
{
}

// Both prompts refer to the object GetCtrl() returns, so they are released first.
CScrAnlMon::~CScrAnlMon()
{
    m_pWaitPrompt.reset();
    m_pValuePrompt.reset();
}

void CScrAnlMon::OnEntry()
{
    // Set ahead of StartRun, so that a status set during the start is not overwritten.
    m_nStatus = STATUS_ACTIVE;
    StartRun();
}

bool CScrAnlMon::Resume()
{
    m_nStatus = STATUS_ACTIVE;
    return ResumeRun();
}

CStr CScrAnlMon::GetValuePromptText(WORD, WORD) { return CStr(); }

// An override must return an object made with new, because OpenValuePrompt hands it to a
// unique_ptr.
CScrWaitPromptData* CScrAnlMon::CreateValuePrompt(WORD, WORD, const CStr&) { return nullptr; }

void CScrAnlMon::CloseWaitPrompt()
{
    // The handle is null if the window was never created or is already gone; then only the object
    // is deleted.
    if (m_pWaitPrompt != nullptr && m_pWaitPrompt->GetSafeHwnd() != nullptr)
        m_pWaitPrompt->DestroyWindow();
    m_pWaitPrompt.reset();
}

void CScrAnlMon::OpenWaitPrompt(BYTE nKind, WORD nPrompt)
{
    const CStr text = GetWaitPromptText(nKind, nPrompt);
    m_pWaitPrompt = std::make_unique<CScrWaitPrompt>(GetCtrl(), GetPromptTitle(), text);
    // The text can be set only once the window exists. If creation fails, the prompt object stays
    // without a window, which CloseWaitPrompt allows for.
    if (m_pWaitPrompt->CreateWithTemplate(AfxGetMainWnd(), IDD_SCR_WAIT_PROMPT))
        SetControlText(*m_pWaitPrompt, IDC_SCR_PROMPT_TEXT, text);
}

void CScrAnlMon::CloseValuePrompt()
{
    if (m_pValuePrompt != nullptr && m_pValuePrompt->GetSafeHwnd() != nullptr)
        m_pValuePrompt->DestroyWindow();
    m_pValuePrompt.reset();
}

void CScrAnlMon::OpenValuePrompt(WORD nStep, WORD nChannel)
{
    const CStr title = GetPromptTitle();
    m_pValuePrompt.reset(CreateValuePrompt(nStep, nChannel, title));
    // Stays 0 for a step's own prompt, which already got its template in its constructor and is
    // opened with CreateModeless below.
    UINT nTemplate = 0;
    if (m_pValuePrompt == nullptr) {
        m_pValuePrompt = std::make_unique<CScrWaitPromptDataDefault>(title, GetValuePromptText(nStep, nChannel),
                                                                     m_nKind, nChannel);
        nTemplate = IDD_SCR_VALUE_PROMPT;
    }
    // Bound before the window opens, so the first click already finds a controller.
    m_pValuePrompt->SetController(&GetCtrl());
    if (nTemplate != 0)
        m_pValuePrompt->CreateWithTemplate(AfxGetMainWnd(), nTemplate);
    else
        m_pValuePrompt->CreateModeless(AfxGetMainWnd());
}
