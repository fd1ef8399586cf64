/*
 * Lets the user choose what an export contains and remembers the choice as one integer in the
 * private settings. ShowExportOptions loads that integer into the option words, runs the dialog on
 * them and stores them again after an accepted run for a sample or method. The check boxes are
 * given the addresses of the words themselves, so the options object must outlive the dialog. The
 * destination, when there is one, adds its own sub-editor to the same form.
 */
#include "reports/framework/editors/ExportOptsEditor.h"

#include <charconv>
#include <new>
#include <string>

#include "core/Defaults.h"
#include "core/SettingsFile.h"
#include "reports/model/ExportOpts.h"
#include "storage/ReportDest.h"
#include "ui/SubEditor.h"
#include "ui/ZVCheckField.h"

namespace {

// Bit of each option word in the stored value.
struct SFlagBit {
    CExportOpts::EWord eWord;
    int nBit;
};

// A stored value of 33 (1 + 32) therefore means captions and pass-on, with the other four words
// off. These positions are kept in the user's settings, so changing one alters the meaning of
// values already saved.
constexpr SFlagBit kBits[] = {
    {CExportOpts::kCaptions, 0},       {CExportOpts::kSampleLog, 1},      {CExportOpts::kParameterParts, 2},
    {CExportOpts::kCollectedData1, 3}, {CExportOpts::kCollectedData2, 4}, {CExportOpts::kPassOn, 5},
};

// The dialog's boxes in the order they join the view.
enum EBox { BOX_PARAMETERS, BOX_PASS_ON, BOX_COLLECTED, BOX_READINGS, BOX_LOG, BOX_CAPTIONS };

constexpr int kFlagsTextSize = 32;

CSettingsFile PrivateSettings()
{
    // Settings already held by the defaults are preferred; the fallback lets the flags be read and
    // written even when no defaults object exists.
    if (CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr)
        return *pDefaults->GetPrivateSettings();
    return CSettingsFile(MakePrivateSettingsFileSpec());
}

} // namespace

void SetExportOptionsFromFlags(CExportOpts& options, int nFlags)
{
    // Each listed word is set to 0 or 1, so options left from an earlier use do not survive. Bits
    // above 5 are ignored.
    for (const SFlagBit& b : kBits)
        options.Set(b.eWord, static_cast<WORD>((nFlags >> b.nBit) & 1));
}

int GetExportOptionsFlags(const CExportOpts& options)
{
    int nFlags = 0;
    // Any nonzero word counts as 1, which keeps a larger value from spilling into neighbouring
    // bits.
    for (const SFlagBit& b : kBits)
        nFlags |= (options.Get(b.eWord) != 0 ? 1 : 0) << b.nBit;
    return nFlags;
}

int ReadExportFlags()
{
    CStr text;
    ProfileGetString(PrivateSettings(), SETTINGS_PRIVATE, CStr(kExportFlagsKey), text, kFlagsTextSize, CStr());
    text.Trim();
    const std::string narrow = text.ToUtf8();
    int nValue = 0;
    const char* pEnd = narrow.data() + narrow.size();
    const auto [ptr, ec] = std::from_chars(narrow.data(), pEnd, nValue);
    // The whole text must be one number: "12" is accepted, while "12x", an empty entry or a value
    // too large for int falls back to the default flags.
    if (narrow.empty() || ec != std::errc() || ptr != pEnd)
        return kDefaultExportFlags;
    return nValue;
}

void WriteExportFlags(int nFlags)
{
    ProfileWriteStringIdx(PrivateSettings(), SETTINGS_PRIVATE, CStr(kExportFlagsKey),
                          CStr::FromUtf8(std::to_string(nFlags)));
}

// ---- the dialog ------------------------------------------------------------------------------

CExportOptsEditor::CExportOptsEditor(CWnd* pParent, CReportDest* pDest, CExportOpts* pOptions, bool,
                                     bool bSample, bool bAnyParts, UINT nFormId)
    : CMessageFormDlg(pParent, nFormId), m_pDest(pDest), m_pOptions(pOptions), m_bSample(bSample),
      m_bAnyParts(bAnyParts)
{
    m_pFields[BOX_PARAMETERS] = AddCheck(IDC_EXPOPT_PARAMETERS, pOptions->GetWordAddress(CExportOpts::kParameterParts));
    m_pFields[BOX_PASS_ON] = AddCheck(IDC_EXPOPT_PASS_ON, pOptions->GetWordAddress(CExportOpts::kPassOn));
    // The rule ties the two boxes together only when there are parts to pass on, and needs both
    // fields to exist.
    if (bAnyParts && m_pFields[BOX_PARAMETERS] && m_pFields[BOX_PASS_ON])
        m_pFields[BOX_PARAMETERS]->EnableWhenChecked(m_pFields[BOX_PASS_ON]);
    m_pFields[BOX_COLLECTED] = AddCheck(IDC_EXPOPT_COLLECTED, pOptions->GetWordAddress(CExportOpts::kCollectedData1));
    m_pFields[BOX_READINGS] =
        AddCheck(IDC_EXPOPT_COLLECTED_READINGS, pOptions->GetWordAddress(CExportOpts::kCollectedData2));
    m_pFields[BOX_LOG] = AddCheck(IDC_EXPOPT_SAMPLE_LOG, pOptions->GetWordAddress(CExportOpts::kSampleLog));
    m_pFields[BOX_CAPTIONS] = AddCheck(IDC_EXPOPT_CAPTIONS, pOptions->GetWordAddress(CExportOpts::kCaptions));
    if (m_pDest != nullptr)
        m_pDestEditor = m_pDest->AttachToForm(this);
}

CExportOptsEditor::~CExportOptsEditor() = default;

CZVCheckField* CExportOptsEditor::AddCheck(UINT nId, WORD* pWord)
{
    // A failed allocation gives null instead of throwing, which is why the users of m_pFields test
    // each entry first.
    auto* pField = new (std::nothrow) CZVCheckField(nId, pWord);
    return pField ? static_cast<CZVCheckField*>(AddField(pField)) : nullptr;
}

CZVCheckField* CExportOptsEditor::GetField(UINT nId) const
{
    for (CZVCheckField* pField : m_pFields) {
        if (pField != nullptr && pField->GetID() == nId)
            return pField;
    }
    return nullptr;
}

BOOL CExportOptsEditor::OnInitDialog()
{
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    // Without a sample these four boxes are locked but keep their check marks, so the values set
    // beforehand still apply.
    if (!m_bSample) {
        for (EBox box : {BOX_PARAMETERS, BOX_COLLECTED, BOX_READINGS, BOX_LOG}) {
            if (m_pFields[box])
                m_pFields[box]->Disable();
        }
    }
    if (CZVCheckField* pPassOn = m_pFields[BOX_PASS_ON]) {
        // While the parameter-parts box is disabled its rule does not run:
        // the pass-on box follows its check mark from the start.
        const bool bFollow = m_bAnyParts && m_pFields[BOX_PARAMETERS] && *m_pFields[BOX_PARAMETERS]->GetFlag() != 0;
        pPassOn->Enable(bFollow);
    }
    if (m_pDestEditor != nullptr)
        m_pDestEditor->Refresh();
    return bResult;
}

bool CExportOptsEditor::OnOKProcessing()
{
    // The form's own processing comes first; if it refuses, the destination's fields stay
    // uncommitted and the dialog is not accepted.
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    if (m_pDestEditor != nullptr) {
        for (CZVField* pField : m_pDestEditor->GetFields())
            pField->Commit();
    }
    return true;
}

bool ShowExportOptions(CWnd* pParent, CReportDest* pDest, CExportOpts* pOptions, bool bSampleOrMethod, bool bSample,
                       bool bAnyParts, UINT nFormId)
{
    // True means cancelled, so a call without options tells the caller not to go on.
    if (pOptions == nullptr)
        return true;
    SetExportOptionsFromFlags(*pOptions, ReadExportFlags());
    // Outside a sample or method only captions keeps its stored setting. Stored flags of 33 with
    // no parts become captions plus parameter parts, which is 5.
    if (!bSampleOrMethod) {
        pOptions->Set(CExportOpts::kParameterParts, 1);
        pOptions->Set(CExportOpts::kPassOn, bAnyParts ? 1 : 0);
        pOptions->Set(CExportOpts::kSampleLog, 0);
        pOptions->Set(CExportOpts::kCollectedData1, 0);
        pOptions->Set(CExportOpts::kCollectedData2, 0);
    }
    CExportOptsEditor dialog(pParent, pDest, pOptions, bSampleOrMethod, bSample, bAnyParts, nFormId);
    dialog.RunModal();
    const bool bCancelled = dialog.GetResult() != 0;
    // The forced values above are not written back, so they cannot replace the user's saved choice
    // for samples and methods.
    if (!bCancelled && bSampleOrMethod)
        WriteExportFlags(GetExportOptionsFlags(*pOptions));
    return bCancelled;
}
