#pragma once
// The modeless prompt that asks the operator to put the Quorlen seal on the
// tubes of the ports the analyzer holds for it. OK confirms with the ports'
// flags; Cancel tells the receiver, which cancels the ports and closes the
// prompt. Ports cancelled meanwhile leave the prompt; the last one closes it.
#include <vector>

#include "core/Str.h"
#include "ui/ZVFormDialog.h"

class IQuorlenPrompt {
public:
    virtual ~IQuorlenPrompt();
    virtual void OnQuorlenConfirmed(const std::vector<bool>& ports) = 0;
    virtual void OnQuorlenDismissed() = 0;
};

class CQuorlenPrompt : public CZVFormDialog {
public:
    static constexpr UINT IDD_QUORLEN = 1062;
    static constexpr UINT IDC_TEXT = 2017;
    static constexpr UINT IDS_TITLE = 24909;
    static constexpr UINT IDS_WAITING = 24910;
    static constexpr UINT IDS_ONE_PORT_RUN = 24911;
    static constexpr UINT IDS_ONE_PORT = 24912;
    static constexpr UINT IDS_PORTS = 24913;

    // Opens the dialog modeless over the parent.
    CQuorlenPrompt(CWnd* pParent, IQuorlenPrompt* pReceiver, const std::vector<bool>& ports);
    ~CQuorlenPrompt() override;

    // The prompt's text for the port flags (index = port).
    static CStr BuildText(const std::vector<bool>& ports);
    // Clears the flags of the ports set; answers false when none is left
    // (the caller then deletes the prompt), else the text is rebuilt.
    bool RemovePorts(const std::vector<bool>& ports);

    const std::vector<bool>& GetPorts() const { return m_Ports; }
    CStr GetText() const { return BuildText(m_Ports); }
    bool IsOpen() const { return m_bOpen; }

    bool OnOKProcessing() override;
    bool OnCancelProcessing() override;

private:
    IQuorlenPrompt* m_pReceiver;
    std::vector<bool> m_Ports;
    class CZVStaticField* m_pText = nullptr;
    bool m_bOpen = false;
};
