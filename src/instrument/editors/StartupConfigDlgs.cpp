/*
 * Puts the address and board controls of a start-up channel into its unit's configuration dialog
 * and runs the two dialogs behind their buttons. InstallStartupConfigControls registers
 * PlaceControls as the hook; the button handlers it adds call RunAddressDialog and
 * RunBoardIdDialog. The address dialog edits its own copies of the reported addresses and hands
 * them on only after OK, while the board dialog just displays blocks held by the CInstInitStartup
 * object.
 */
#include "instrument/editors/StartupConfigDlgs.h"

#include <array>
#include <cstdio>
#include <string>

#include "core/Format.h"
#include "core/Logger.h"
#include "instrument/InstInitStartup.h"
#include "instrument/WireBytes.h"
#include "ui/MessageFormDlg.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVStaticField.h"

namespace NStartupDlgs {
namespace {

using CWordField = CZVNumericEditField<unsigned short>;

// Hands a new field to the view and settles who owns it. When AddField answers with another
// pointer, the view did not take this field, so it is deleted here and the caller gets null.
// Callers must therefore test the result before using it and must not delete it themselves.
template <class F>
F* Place(CZVBaseView* pView, F* pField)
{
    CZVField* pRegistered = pView->AddField(pField);
    if (pRegistered != pField) {
        delete pField;
        return nullptr;
    }
    return pField;
}

CStr Dotted(const std::array<unsigned short, 4>& parts)
{
    return CStr(MakeFormat(CStr(u"%1%.%2%.%3%.%4%")) % parts[0] % parts[1] % parts[2] % parts[3]);
}

// The format must take exactly one unsigned long: "0x%08lX" with 31 gives "0x0000001F". The
// 32-byte buffer is ample for the two formats used in this file.
CStr Hex(const char* pszFormat, unsigned long nValue)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pszFormat, nValue);
    return CStr::FromUtf8(buffer);
}

// ---- the address dialog ----------------------------------------------------------------

class CAddressDlg : public CMessageFormDlg {
public:
    // The address bytes are widened to unsigned short because the number fields edit that type.
    // Without a unit configuration the unit number starts at 1.
    CAddressDlg(CInstInitStartup& startup, CWnd* pParent) : CMessageFormDlg(pParent, IDD_ADDRESS)
    {
        const BYTE* pAddress = startup.GetReportedAddress();
        const BYTE* pSecond = startup.GetReportedSecondAddress();
        for (int i = 0; i < 4; ++i) {
            m_Address[static_cast<std::size_t>(i)] = pAddress[i];
            m_Second[static_cast<std::size_t>(i)] = pSecond[i];
        }
        const auto& pConfig = startup.GetUnitConfig();
        m_nUnit = static_cast<unsigned short>(pConfig ? pConfig->GetInfo() : 1);
    }

    BOOL OnInitDialog() override
    {
        static constexpr UINT kAddressIds[4] = {IDC_ADDRESS_1, IDC_ADDRESS_2, IDC_ADDRESS_3, IDC_ADDRESS_4};
        static constexpr UINT kSecondIds[4] = {IDC_SECOND_1, IDC_SECOND_2, IDC_SECOND_3, IDC_SECOND_4};
        // The fields are placed before the base initialises the dialog. Each one keeps a pointer
        // into the member arrays, which live as long as the dialog object.
        for (std::size_t i = 0; i < 4; ++i)
            Part(kAddressIds[i], &m_Address[i], 0, 255);
        for (std::size_t i = 0; i < 4; ++i)
            Part(kSecondIds[i], &m_Second[i], 0, 255);
        Part(IDC_UNIT_NUMBER, &m_nUnit, 1, 4);
        return CMessageFormDlg::OnInitDialog();
    }

    CStr GetAddress() const { return Dotted(m_Address); }
    CStr GetSecondAddress() const { return Dotted(m_Second); }

private:
    void Part(UINT nId, unsigned short* pValue, unsigned short nLower, unsigned short nUpper)
    {
        // The parts are the dialog's own copies: every valid keystroke is
        // kept, and only OK uses them.
        auto* pNew = new CWordField(nId, pValue, 3, 0);
        pNew->SetOption(true);
        // The limits are set only on a field the view accepted; after a refusal pNew is already
        // deleted.
        if (CWordField* pField = Place(this, pNew))
            pField->SetLimits(nLower, nUpper);
    }

    std::array<unsigned short, 4> m_Address{};
    std::array<unsigned short, 4> m_Second{};
    unsigned short m_nUnit = 1;
};

// ---- the board-identification dialog ----------------------------------------------------

class CConfigBoardID : public CMessageFormDlg {
public:
    CConfigBoardID(const CInstInitStartup& startup, CWnd* pParent)
        : CMessageFormDlg(pParent, IDD_BOARD_ID), m_pStartup(&startup)
    {
    }

    BOOL OnInitDialog() override
    {
        m_pSelect = Place(this, new CZVComboBoxField(IDC_BOARD_SELECT));
        // The static fields need no member pointers, since ShowBoardEntry finds them again by
        // their ids.
        for (UINT nId : {IDC_BOARD_VERSION, IDC_BOARD_DATE, IDC_BOARD_PART, IDC_BOARD_REVISION, IDC_BOARD_LABEL_A,
                         IDC_BOARD_VALUE_A, IDC_BOARD_LABEL_B, IDC_BOARD_VALUE_B, IDC_BOARD_APP_INFO})
            Place(this, new CZVStaticField(nId));
        const BOOL bResult = CMessageFormDlg::OnInitDialog();
        if (m_pSelect != nullptr) {
            // The order of the entries is what ShowBoardEntry relies on: index 0 is the backplane
            // and index n is slot n, so the selection can be passed on unchanged.
            m_pSelect->AddString(CStr(static_cast<UINT>(IDS_BACKPLANE_ENTRY)));
            for (int n = 1; n <= CInstInitStartup::kSlotCount; ++n)
                m_pSelect->AddString(CStr(MakeFormatFromId(IDS_SLOT_ENTRY) % n));
            m_pSelect->SetSelection(0, true);
            m_pSelect->AddHandlerRecord(
                EVT_SELCHANGE, this,
                [this](zEvent*) {
                    ShowBoardEntry(m_pSelect->GetSelection());
                    return 1;
                },
                IDC_BOARD_SELECT, IDC_BOARD_SELECT);
        }
        // The first entry is shown explicitly, because the handler is added only after the
        // selection was set, and so that the texts are filled even without a selection field.
        ShowBoardEntry(0);
        return bResult;
    }

    // Fills the texts from one identification block. Both kinds share the first 24 bytes: the
    // version in byte 0, then texts of 6, 15 and 2 bytes at offsets 1, 7 and 22. From offset 24 on
    // the layout depends on the kind, and so do the two labels. Both layouts end at byte 128, as
    // 32 + 96 and 29 + 99 show, so a block must have at least that many bytes. An entry out of
    // range leaves the texts as they are.
    void ShowBoardEntry(int nEntry)
    {
        if (nEntry < 0 || nEntry > CInstInitStartup::kSlotCount)
            return;
        const auto show = [this](UINT nId, const CStr& text) {
            // A field that was not placed is skipped, so one missing control does not keep the
            // others from being filled.
            if (CZVField* pField = FindField(nId))
                pField->SetText(text);
        };
        const BYTE* p = nEntry == 0 ? m_pStartup->GetBackplaneBlock() : m_pStartup->GetSlotBlock(nEntry);
        show(IDC_BOARD_VERSION, CStr::FromUtf8(std::to_string(p[0])));
        show(IDC_BOARD_DATE, CInstInitStartup::FieldText(p + 1, 6));
        show(IDC_BOARD_PART, CInstInitStartup::FieldText(p + 7, 15));
        show(IDC_BOARD_REVISION, CInstInitStartup::FieldText(p + 22, 2));
        if (nEntry == 0) {
            show(IDC_BOARD_LABEL_A, CStr(static_cast<UINT>(IDS_MODEL_LABEL)));
            show(IDC_BOARD_VALUE_A, CInstInitStartup::FieldText(p + 24, 4));
            show(IDC_BOARD_LABEL_B, CStr(static_cast<UINT>(IDS_SERIAL_LABEL)));
            show(IDC_BOARD_VALUE_B, CInstInitStartup::FieldText(p + 28, 4));
            show(IDC_BOARD_APP_INFO, CInstInitStartup::FieldText(p + 32, 96));
        } else {
            show(IDC_BOARD_LABEL_A, CStr(static_cast<UINT>(IDS_BASE_LABEL)));
            show(IDC_BOARD_VALUE_A, Hex("0x%08lX", NWire::GetU32(p + 24)));
            show(IDC_BOARD_LABEL_B, CStr(static_cast<UINT>(IDS_BLOCK_SIZE_LABEL)));
            show(IDC_BOARD_VALUE_B, Hex("0x%02lX", p[28]));
            show(IDC_BOARD_APP_INFO, CInstInitStartup::FieldText(p + 29, 99));
        }
    }

private:
    const CInstInitStartup* m_pStartup;
    CZVComboBoxField* m_pSelect = nullptr;
};

// ---- the controls in the configuration dialog ---------------------------------------------

void PlaceControls(CInstInitStartup& startup, CZVFormDialog* pDialog)
{
    // A control id of 0 means that this unit's dialog has no such control, and each of the three
    // parts is then left out on its own.
    const auto& ids = startup.GetConfigControlIds();
    const auto& pConfig = startup.GetUnitConfig();
    const bool bDemo = pConfig && pConfig->IsDemo();
    CInstInitStartup* pStartup = &startup;
    if (ids.nAddressField != 0) {
        CStr address;
        // The last argument is the fallback address. Without a unit configuration nothing is read
        // and the field shows an empty text.
        if (pConfig)
            pConfig->ReadString(CStr(u"TCPAddr"), address, CStr(u"192.168.0.100"));
        if (auto* pField = Place(pDialog, new CZVStaticField(ids.nAddressField)))
            pField->SetText(address);
    }
    if (ids.nAddressButton != 0) {
        if (auto* pButton = Place(pDialog, new CZVButtonField(ids.nAddressButton))) {
            // Changing the address is barred in demo mode and while the unit is busy; the board
            // button below depends on demo mode alone. Both states are taken once, when the
            // controls are placed.
            pButton->Enable(!bDemo && !(pConfig && pConfig->IsBusy()));
            pButton->AddHandlerRecord(
                EVT_CLICK, pStartup,
                [pStartup, pDialog](zEvent*) {
                    RunAddressDialog(*pStartup, pDialog);
                    return 1;
                },
                ids.nAddressButton, ids.nAddressButton);
        }
    }
    if (ids.nBoardButton != 0) {
        if (auto* pButton = Place(pDialog, new CZVButtonField(ids.nBoardButton))) {
            pButton->Enable(!bDemo);
            pButton->AddHandlerRecord(
                EVT_CLICK, pStartup,
                [pStartup, pDialog](zEvent*) {
                    RunBoardIdDialog(*pStartup, pDialog);
                    return 1;
                },
                ids.nBoardButton, ids.nBoardButton);
        }
    }
}

} // namespace

// True means that the dialog was accepted, not that the address was sent: a failing ChangeAddress
// also answers true, and only the posted message tells the two cases apart.
bool RunAddressDialog(CInstInitStartup& startup, CWnd* pParent)
{
    CAddressDlg dialog(startup, pParent);
    if (!dialog.RunModal())
        return false;
    CLogPost post;
    if (!startup.ChangeAddress(dialog.GetAddress(), dialog.GetSecondAddress())) {
        post.LogPostErrorId(IDS_ADDRESS_NOT_SENT, pParent);
        return true;
    }
    post.LogPostErrorId(IDS_ADDRESS_STORED, pParent);
    return true;
}

void RunBoardIdDialog(const CInstInitStartup& startup, CWnd* pParent)
{
    CConfigBoardID dialog(startup, pParent);
    dialog.RunModal();
}

void InstallStartupConfigControls()
{
    // PlaceControls is local to this file, so the hook is its only way to be called, and it must
    // be set before a configuration dialog opens.
    CInstInitStartup::SetConfigDialogHook(&PlaceControls);
}

} // namespace NStartupDlgs
