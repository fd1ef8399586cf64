/*
 * Runs the modal configuration dialog of an analyzer unit and tells the configuration how it
 * ended. InstallHaldenConfigDialog registers ConfigureHalden as the way in, which calls
 * RunHaldenConfigDialog without a parent.
 */
#include "instrument/editors/HaldenConfigDlg.h"

#include "core/Format.h"
#include "instrument/InstConfigHalden.h"
#include "platform/ui/App.h"
#include "ui/MessageFormDlg.h"

namespace {

class CHaldenConfigDlg : public CMessageFormDlg {
public:
    CHaldenConfigDlg(CInstConfigHalden& config, CWnd* pParent)
        : CMessageFormDlg(MakeCreate(config, pParent)), m_Config(config)
    {
    }

    BOOL OnInitDialog() override
    {
        // The base sets the dialog up first, because SetDlgItemText needs existing controls.
        const BOOL bResult = CMessageFormDlg::OnInitDialog();
        SetDlgItemText(CInstConfigHalden::IDC_IDENTITY, m_Config.GetReportedIdentity().ToU16String());
        SetDlgItemText(CInstConfigHalden::IDC_FIRMWARE, m_Config.GetReportedFirmware().ToU16String());
        SetDlgItemText(CInstConfigHalden::IDC_PROGRAM, m_Config.GetProgramName().ToU16String());
        SetDlgItemText(CInstConfigHalden::IDC_SERIAL, m_Config.GetNameText().ToU16String());
        return bResult;
    }

private:
    // Static because it runs while the base is still being constructed, before m_Config is bound.
    static SCreate MakeCreate(const CInstConfigHalden& config, CWnd* pParent)
    {
        SCreate create;
        create.nTemplateId = CInstConfigHalden::IDD_CONFIG;
        create.pParent = pParent;
        create.strCaption = CStr(MakeFormatFromId(CInstConfigHalden::IDS_CONFIG_TITLE) % config.GetDisplayName());
        return create;
    }

    CInstConfigHalden& m_Config;
};

void ConfigureHalden(CInstConfigHalden& config)
{
    RunHaldenConfigDialog(config, nullptr);
}

} // namespace

bool RunHaldenConfigDialog(CInstConfigHalden& config, CWnd* pParent)
{
    CHaldenConfigDlg dialog(config, pParent != nullptr ? pParent : AfxGetMainWnd());
    // This comes before RunModal so that the registered handles can add their fields before the
    // dialog initialises. The dialog is a local object, so its pointer is good only until this
    // function returns.
    config.NotifyConfigDialog(&dialog);
    const bool bAccepted = dialog.RunModal();
    if (bAccepted)
        config.NotifyConfigAccepted();
    else
        config.NotifyConfigCancelled();
    return bAccepted;
}

void InstallHaldenConfigDialog()
{
    SetHaldenConfigDialog(&ConfigureHalden);
}
