/*
 * Builds the prompt's text from the port flags, opens the dialog modeless and passes the
 * operator's answer to the receiver. The flags in m_Ports are the shared state: RemovePorts clears
 * some, the text is rebuilt from them, and OK reports those left. Cancel leaves the closing to the
 * receiver.
 */
#include "analysis/editors/QuorlenPrompt.h"

#include "core/Format.h"
#include "ui/ZVStaticField.h"

IQuorlenPrompt::~IQuorlenPrompt() = default;

namespace {

CStr Load(UINT nId)
{
    CStr text;
    return text.LoadResString(nId);
}

} // namespace

CQuorlenPrompt::CQuorlenPrompt(CWnd* pParent, IQuorlenPrompt* pReceiver, const std::vector<bool>& ports)
    : CZVFormDialog(IDD_QUORLEN, pParent, Load(IDS_TITLE)), m_pReceiver(pReceiver), m_Ports(ports)
{
    m_pText = new CZVStaticField(IDC_TEXT);
    m_pText->SetText(BuildText(m_Ports));
    AddField(m_pText);
    m_bOpen = CreateModeless(pParent);
}

CQuorlenPrompt::~CQuorlenPrompt() = default;

CStr CQuorlenPrompt::BuildText(const std::vector<bool>& ports)
{
    CStr text = Load(IDS_WAITING);
    text += CStr(u" ");
    if (ports.size() == 1) {
        text += Load(IDS_ONE_PORT_RUN);
        return text;
    }
    int nSet = 0;
    std::wstring list;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (!ports[i])
            continue;
        // Ports are numbered from 1 in the text: flags {true, false, true} give "1, 3" and, with
        // nSet at 2, the plural string.
        list += (nSet == 0 ? L"" : L", ") + std::to_wstring(i + 1);
        ++nSet;
    }
    text += Load(nSet == 1 ? IDS_ONE_PORT : IDS_PORTS);
    return FormatToStr(MakeFormat(text) % CStr(list.c_str()));
}

bool CQuorlenPrompt::RemovePorts(const std::vector<bool>& ports)
{
    bool bAny = false;
    for (std::size_t i = 0; i < m_Ports.size(); ++i) {
        // The argument may be shorter than m_Ports; ports past its end keep their flags.
        if (i < ports.size() && ports[i])
            m_Ports[i] = false;
        bAny = bAny || m_Ports[i];
    }
    if (!bAny) {
        if (m_bOpen)
            CloseDialog(IDCANCEL);
        m_bOpen = false;
        return false;
    }
    if (m_pText)
        m_pText->SetText(BuildText(m_Ports));
    return true;
}

bool CQuorlenPrompt::OnOKProcessing()
{
    // Cleared before the receiver is called, so a RemovePorts from there that empties the list
    // skips CloseDialog.
    m_bOpen = false;
    if (m_pReceiver)
        m_pReceiver->OnQuorlenConfirmed(m_Ports);
    return true;
}

bool CQuorlenPrompt::OnCancelProcessing()
{
    // The receiver cancels the ports; the prompt stays until it is closed.
    if (m_pReceiver)
        m_pReceiver->OnQuorlenDismissed();
    return false;
}
