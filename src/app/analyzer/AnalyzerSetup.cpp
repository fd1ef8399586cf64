/*
 * Enters new analyzer units in the settings files and starts one at once when no other is in the
 * way. The serial and address pass CheckNewUnit, AddUnit writes them to the lowest free section
 * and raises the count, a demonstration unit gets its missing files, and StartAddedUnit starts the
 * unit or leaves it for later. The dialog, reached from the menu command or the one-time offer,
 * leads into this path. No list of units is kept in memory here: each step reads the settings
 * again.
 */
#include "app/analyzer/AnalyzerSetup.h"

#include <ctime>
#include <memory>

#include "app/analyzer/AnalysisControllerFactory.h"
#include "app/analyzer/InstInitHalden.h"
#include "instrument/units/InitStartupType.h"
#include "calibration/CalData.h"
#include "calibration/CalGasSel.h"
#include "core/Defaults.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "instrument/InstConfigHalden.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "ui/ZVFormDialog.h"

namespace NAnalyzerSetup {

namespace {

CStr UnitSection(int nUnit)
{
    return CStr(MakeFormat(u"Unit %d") % nUnit);
}

// The unit sections live where the unit configurations read them: the
// settings file beside the program, also in the secured mode.
CSettingsFile UnitSettings()
{
    return CSettingsFile(MakePublicSettingsFileSpec());
}

// The count "Units" lives where the start-up table reads it.
CSettingsFile CountSettings()
{
    // The private settings of the loaded defaults go first; the file is named by its own spec only
    // when there are none.
    if (CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr)
        return *pDefaults->GetPrivateSettings();
    return CSettingsFile(MakePrivateSettingsFileSpec());
}

CStr Formatted(UINT nId, const CStr& a)
{
    return CStr(MakeFormatFromId(nId) % a);
}

CStr Formatted(UINT nId, const CStr& a, const CStr& b)
{
    return CStr(MakeFormatFromId(nId) % a % b);
}

bool IsDigits(const std::u16string& s)
{
    // At most three digits, so the std::stoi in IsDottedAddress cannot overflow. The empty part
    // between two adjacent dots or after a final dot fails here too.
    if (s.empty() || s.size() > 3)
        return false;
    for (char16_t c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

CStr ReadUnitSerial(int nUnit)
{
    CStr strSerial;
    ProfileGetStringNamed(UnitSettings(), UnitSection(nUnit), CStr(u"Serial"), strSerial, 512, CStr());
    strSerial.Trim();
    return strSerial;
}

int FindFreeUnit()
{
    // Gaps are filled first: with sections 1 and 3 taken, the answer is 2.
    for (int n = 1; n <= kMaximumUnits; ++n)
        if (ReadUnitSerial(n).IsEmpty())
            return n;
    return 0;
}

bool IsDottedAddress(const CStr& strAddress)
{
    const std::u16string& text = strAddress.ToU16String();
    int nParts = 0;
    std::size_t nStart = 0;
    while (true) {
        const std::size_t nDot = text.find(u'.', nStart);
        const std::u16string part = text.substr(nStart, nDot == std::u16string::npos ? std::u16string::npos : nDot - nStart);
        if (!IsDigits(part) || std::stoi(std::string(part.begin(), part.end())) > 255)
            return false;
        ++nParts;
        if (nDot == std::u16string::npos)
            break;
        nStart = nDot + 1;
    }
    // The loop has checked each part but not their number: "1.2.3" passes it with nParts at 3 and
    // is refused here.
    return nParts == 4;
}

CStr CheckNewUnit(const CStr& strSerial, const CStr& strAddress)
{
    if (strSerial.IsEmpty())
        return CStr(IDS_NO_SERIAL);
    if (!CInstConfigBase::IsUsableSerial(strSerial) || strSerial.GetLength() > 32)
        return Formatted(IDS_BAD_SERIAL, strSerial);
    // Letter case does not tell two serials apart. Free sections read as empty and cannot match,
    // because an empty serial was turned away above.
    for (int n = 1; n <= kMaximumUnits; ++n)
        if (ReadUnitSerial(n).CompareNoCase(strSerial) == 0)
            return Formatted(IDS_SERIAL_IN_USE, strSerial, UnitSection(n));
    // A demonstration serial needs no address, so whatever was given for it is not looked at.
    if (!CInstConfigBase::IsDemoSerial(strSerial) && !IsDottedAddress(strAddress))
        return Formatted(IDS_BAD_ADDRESS, strAddress);
    if (FindFreeUnit() == 0)
        return Formatted(IDS_ALL_TAKEN, strSerial);
    return CStr();
}

int AddUnit(const CStr& strSerial, const CStr& strAddress, CStr& strError)
{
    // Checked here as well, so that a caller other than the dialog cannot write a bad or duplicate
    // serial. Passing also means that a free section was found, which the FindFreeUnit call below
    // relies on.
    strError = CheckNewUnit(strSerial, strAddress);
    if (!strError.IsEmpty())
        return 0;
    const int nUnit = FindFreeUnit();
    const CSettingsFile units = UnitSettings();
    ProfileWriteString(units, UnitSection(nUnit), CStr(u"Serial"), strSerial);
    if (!CInstConfigBase::IsDemoSerial(strSerial))
        ProfileWriteString(units, UnitSection(nUnit), CStr(u"TCPAddr"), strAddress);
    const CSettingsFile counts = CountSettings();
    int nCount = 0;
    ProfileGetIntNamed(counts, CStr(u"private"), CStr(u"Units"), nCount, 0);
    // The count is the highest section number to cover, not a tally, and is never lowered here.
    // Filling section 2 while it is 3 leaves it at 3; adding unit 3 while it is 2 raises it to 3.
    if (nCount < nUnit)
        ProfileWriteIntNamed(counts, CStr(u"private"), CStr(u"Units"), nUnit);
    return nUnit;
}

bool MakeDemoUnitFiles(const CInstConfigHalden& config)
{
    if (!config.IsValid() || !config.IsDemo())
        return false;
    bool bOk = true;
    // The unit folder (and the calibration folder) may be missing in a
    // fresh installation.
    for (const CFileSpec& file : {config.GetCalibrationFileSpec(), config.GetCalibrationCopySpec()}) {
        try {
            if (!file.IsEmpty())
                (void)file.CreateDirectory();
        } catch (const std::exception&) {
            // The write below reports the folder that could not be made.
        }
    }

    SCalBlock block = SCalBlock::Defaults();
    // The three volumes lie in consecutive words from W_PORT_VOLUME on.
    for (int i = 0; i < 3; ++i)
        block.SetFloat(SCalBlock::W_PORT_VOLUME + i, kDemoPortVolumes[i]);
    // Every calibration done now, the 10 mmHg transducer's too (the
    // demonstration analyzer has one).
    const auto nNow = static_cast<std::int32_t>(std::time(nullptr));
    // The date words follow W_DATE in item order, and ITEM_UNUSED ends the range.
    for (int nItem = 0; nItem < SCalBlock::ITEM_UNUSED; ++nItem)
        block.SetInt(SCalBlock::W_DATE + nItem, nNow);
    block.SetInt(SCalBlock::W_HAS_10MMHG, 1);
    for (const CFileSpec& file : {config.GetCalibrationFileSpec(), config.GetCalibrationCopySpec()}) {
        // The file and its copy are judged separately, so when only one is missing, only that one
        // is written and the other keeps its contents.
        if (file.IsEmpty() || file.Exists())
            continue;
        CCalData record(file);
        record.SetBlock(block);
        // The steps run left to right and stop at the first that fails. The failure is posted and
        // remembered in bOk, and the loop still goes on to the other file.
        if (!record.IsValid() || record.SaveToFile(CFileSpec()) == 0 || record.Flush() == 0) {
            LogPostError(Formatted(IDS_FILES_FAILED, file.GetPath()));
            bOk = false;
        }
    }

    const CFileSpec& cfg = config.GetConfigFileSpec();
    if (!cfg.IsEmpty() && !cfg.Exists()) {
        // The record publishes the names to this (throw-away) configuration
        // only; the unit's own reads them from the file when it starts.
        auto pScratch = CreateHaldenConfig(config.GetInfo());
        CCalGasSel names(pScratch, nullptr);
        for (int i = 0; i < CCalGasSel::kNames; ++i)
            names.SetName(i, CStr(kDemoGases[i]));
        if (!names.IsValid() || names.SaveToFile(CFileSpec()) == 0 || names.Flush() == 0) {
            LogPostError(Formatted(IDS_FILES_FAILED, cfg.GetPath()));
            bOk = false;
        }
    }
    return bOk;
}

bool StartAddedUnit(int nUnit)
{
    CInitStartupType* pTable = GetInitStartupType(kAnalyzerTable);
    // The start chain is begun only from rest: units already in the table or a start still running
    // leave the new unit to the next program start.
    if (pTable == nullptr || pTable->HasUnits() || IsAnalyzerStartRunning())
        return false;
    // Read again so that the count AddUnit may just have raised is seen. A unit the count does not
    // cover is not started.
    pTable->ReadUnitCount(kMaximumUnits);
    if (nUnit > pTable->GetConfiguredCount())
        return false;
    // The same chain as at the program's start, beginning with this unit.
    BeginAnalyzerStartChain(nUnit);
    return true;
}

bool AddAndStart(const CStr& strSerial, const CStr& strAddress)
{
    CStr strError;
    const int nUnit = AddUnit(strSerial, strAddress, strError);
    if (nUnit == 0) {
        LogPostError(strError);
        return false;
    }
    if (CInstConfigBase::IsDemoSerial(strSerial)) {
        // The section must be written by now, since the configuration is created from the unit
        // number, and the files must be there before the unit starts and reads them. A failed
        // write is posted by the call itself and does not hold up the start.
        const auto pConfig = CreateHaldenConfig(nUnit);
        (void)MakeDemoUnitFiles(*pConfig);
    }
    if (!StartAddedUnit(nUnit))
        LogPostMessage(Formatted(IDS_NEXT_START, UnitSection(nUnit)));
    // True even when the start is put off, because the unit is already in the settings.
    return true;
}

// ---- the dialog ------------------------------------------------------------------------------

namespace {

class CAddAnalyzerDlg : public CZVFormDialog {
public:
    explicit CAddAnalyzerDlg(CWnd* pParent) : CZVFormDialog(IDD_ADD_ANALYZER, pParent) {}

    BOOL OnInitDialog() override
    {
        const BOOL bResult = CZVFormDialog::OnInitDialog();
        // The demonstration analyzer is offered first, unless it is there.
        const bool bDemoThere = [] {
            for (int n = 1; n <= kMaximumUnits; ++n)
                if (CInstConfigBase::IsDemoSerial(ReadUnitSerial(n)))
                    return true;
            return false;
        }();
        CheckDlgButton(IDC_DEMO, bDemoThere ? 0 : 1);
        CheckDlgButton(IDC_REAL, bDemoThere ? 1 : 0);
        if (CWnd* pDemo = GetDlgItem(IDC_DEMO); pDemo != nullptr && bDemoThere)
            pDemo->EnableWindow(FALSE);
        return bResult;
    }

    bool QueryOK() override
    {
        // With the demonstration choice the text fields are not read: the fixed serial goes on
        // with an empty address.
        CStr strSerial(kDemoSerial);
        CStr strAddress;
        if (IsDlgButtonChecked(IDC_DEMO) == 0) {
            strSerial = CStr(GetDlgItemText(IDC_SERIAL));
            strSerial.Trim();
            strAddress = CStr(GetDlgItemText(IDC_ADDRESS));
            strAddress.Trim();
        }
        // Refused input is posted and answered with false before anything is written.
        const CStr strError = CheckNewUnit(strSerial, strAddress);
        if (!strError.IsEmpty()) {
            LogPostError(strError);
            return false;
        }
        m_bAdded = AddAndStart(strSerial, strAddress);
        return m_bAdded;
    }

    bool IsAdded() const { return m_bAdded; }

private:
    bool m_bAdded = false;
};

int OnAddAnalyzerCommand(zEvent*)
{
    (void)RunAddAnalyzerDialog(AfxGetMainWnd());
    return 1;
}

int OnAddAnalyzerMenuSetup(zMenu* pMenu)
{
    // The free sections are counted afresh at each menu setup, so the item turns grey after the
    // fourth unit is added without anyone telling the menu.
    if (pMenu != nullptr && pMenu->GetHandle() != nullptr)
        if (CMenu* pBar = CMenu::FromHandle(static_cast<HMENU>(pMenu->GetHandle())))
            pBar->EnableMenuItem(ID_ADD_ANALYZER, MF_BYCOMMAND | (FindFreeUnit() == 0 ? MF_GRAYED : MF_ENABLED));
    return 0;
}

} // namespace

bool RunAddAnalyzerDialog(CWnd* pParent)
{
    CAddAnalyzerDlg dialog(pParent);
    return dialog.RunModal() && dialog.IsAdded();
}

void OfferSetupWithoutUnit()
{
    int nOffer = 0;
    ProfileGetIntNamed(CountSettings(), CStr(u"private"), CStr(u"OfferAnalyzerSetup"), nOffer, 0);
    if (nOffer == 0 || !ReadUnitSerial(1).IsEmpty())
        return;
    // Offered once: afterwards Options > Add Analyzer... is the way.
    ProfileWriteIntNamed(CountSettings(), CStr(u"private"), CStr(u"OfferAnalyzerSetup"), 0);
    // The key is already cleared at this point, so a No, or a dialog left without adding a unit,
    // is not followed by another offer at the next start.
    if (LogAskYesNoId(IDS_OFFER) == LOG_ANSWER_YES)
        (void)RunAddAnalyzerDialog(AfxGetMainWnd());
}

void RegisterAddAnalyzerCommand(zMenu* pMenu)
{
    if (pMenu == nullptr)
        return;
    // Only the address of this variable matters: it marks the handlers as belonging here. A second
    // call for the same menu first removes the earlier ones, so the command does not run twice for
    // one click.
    static int s_nOwner = 0;
    pMenu->RemoveMenuSetupHandlers(&s_nOwner);
    pMenu->RemoveMenuCommandHandlers(&s_nOwner);
    pMenu->AddHandlerRecord(EVT_MENU_COMMAND, &s_nOwner, &OnAddAnalyzerCommand, ID_ADD_ANALYZER, ID_ADD_ANALYZER);
    // The lambda holds the plain menu pointer, so the menu must live as long as this handler can
    // be called.
    pMenu->AddHandlerRecord(EVT_MENU_SETUP, &s_nOwner, [pMenu](zEvent*) { return OnAddAnalyzerMenuSetup(pMenu); }, 0,
                            0);
}

} // namespace NAnalyzerSetup
