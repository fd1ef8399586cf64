/*
 * Runs the page on which the ports get their samples before a run, and carries what is typed there
 * into those samples. The state makes the page and keeps its pointer together with its window
 * handle; the page holds the list editor, which works on the same sample list and, by reference,
 * on the wizard's Po and bath values. Start goes from the state to the page, which saves the
 * entries and commits the fields, and then on to the wizard. In the PCP kind the page makes the
 * samples itself from a template file. State and page can end in either order, so each clears the
 * other's pointer to it.
 */
#include "analysis/editors/AnalysisSelectSamplesState.h"

#include <unistd.h>

#include "analysis/editors/AnalysisWizard.h"
#include "analysis/GasAnalysisSamplesData.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "instrument/InstConfigHalden.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/Shell.h"
#include "reports/framework/ReportOptions.h"
#include "reports/listing/ManuIsothermReport.h"
#include "sample/GasAdsSample.h"
#include "sample/SampleInformationBase.h"
#include "sample/editors/SampleTubeEditors.h"
#include "storage/FileManager.h"
#include "ui/Container.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVTextEditField.h"
#include "ui/statemachine/WizzardView.h"

namespace {

// The dialog templates differ in their controls, so a field is made only after this says its
// control exists. The window is tested first, because a control can be looked up only in a live
// window.
bool HasDlgControl(CWnd* pView, UINT nID)
{
    return pView != nullptr && ::IsWindow(pView->GetSafeHwnd()) && pView->GetDlgItem(static_cast<int>(nID)) != nullptr;
}

void ShowDlgControl(CWnd* pView, UINT nID, bool bShow)
{
    if (HasDlgControl(pView, nID))
        pView->GetDlgItem(static_cast<int>(nID))->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Whether the user typed in the field since it was last filled with
// dFilled: the value it stores moved, or its text is not the value's
// (typed and not yet committed, or refused).
bool TypedSinceFilled(CZVNumericEditField<double>* pField, const TFormattedNumeric<double>& value, double dFilled)
{
    // Catches a committed entry: filled with 760, then 755 typed and committed, the value is 755
    // and differs from dFilled.
    if (value.GetValue() != dFilled)
        return true;
    // Catches text that never reached the value: with 755 typed over 760 but not committed, the
    // value is still 760, yet the texts differ. Both sides are trimmed so that padding does not
    // count as typing.
    CStr strShown;
    value.FormatForEdit(strShown);
    strShown.Trim();
    CStr strText = pField->GetText();
    strText.Trim();
    return strText.ToU16String() != strShown.ToU16String();
}

// Sets a flag for its lifetime, then gives it back its value (the frames'
// notifications nest: a port taking a saved file writes it again).
class CFlagSet {
public:
    // Keeps the earlier value as well as setting the flag. In a nested pair the inner object saves
    // true and gives back true, so the flag falls to false only when the outer one ends.
    explicit CFlagSet(bool& bFlag) : m_bFlag(bFlag), m_bWas(bFlag) { m_bFlag = true; }
    ~CFlagSet() { m_bFlag = m_bWas; }
    CFlagSet(const CFlagSet&) = delete;
    CFlagSet& operator=(const CFlagSet&) = delete;

private:
    bool& m_bFlag;
    bool m_bWas;
};

// The file-name pattern of a PCP kind: its letter.
char16_t PCPLetter(int nKind)
{
    // These letters are not taken from the template names, so a new kind needs an entry here and
    // in GetPCPTemplateName. A number outside 0 to 4 also gets K, while the template name is then
    // empty.
    switch (nKind) {
    case 0: return u'B';
    case 1: return u'V';
    case 2: return u'N';
    case 3: return u'A';
    default: return u'K';
    }
}

} // namespace

// ---- CGasSelectSamplesSubEditor ------------------------------------------------------------------

CGasSelectSamplesSubEditor::CGasSelectSamplesSubEditor(CZVFormView* pHost, std::shared_ptr<CGasAnalysisSamplesData> pList,
                                                       DPoPress& po, DBathTemp& bath, bool bMassFields)
    : CAnalysisSamplesSubEditor(pHost, pList, bMassFields, 0), m_pGasList(std::move(pList)), m_Po(po), m_Bath(bath),
      m_Seen(static_cast<std::size_t>(m_pGasList->GetEntryCount())), m_dPoFilled(po.GetValue()),
      m_dBathFilled(bath.GetValue())
{
    // Without the control the pointer stays null, and the later methods then neither show this
    // value nor write it into the samples.
    if (HasControl(IDC_PO)) {
        m_pPoField = new CZVNumericEditField<double>(IDC_PO, &m_Po, IDC_PO_UNIT_TEXT, IDC_PO_UNITS);
        AddField(m_pPoField);
    }
    if (HasControl(IDC_BATH)) {
        m_pBathField = new CZVNumericEditField<double>(IDC_BATH, &m_Bath, IDC_BATH_LABEL, IDC_BATH_UNITS);
        AddField(m_pBathField);
    }
    if (pHost && ::IsWindow(pHost->GetSafeHwnd()))
        pHost->AttachFields();
    // Runs here and not in the base constructor, where a virtual call would not yet reach this
    // class's UpdateEntryDisplay. The fields are attached before, so they have their controls when
    // they are filled.
    UpdateAll();
}

CGasSelectSamplesSubEditor::~CGasSelectSamplesSubEditor() = default;

void CGasSelectSamplesSubEditor::UpdateEntryDisplay(int i)
{
    CAnalysisSamplesSubEditor::UpdateEntryDisplay(i);
    // m_Seen got its size from the entry count at construction; an index outside it has no record
    // and does not touch the two fields.
    if (i < 0 || i >= static_cast<int>(m_Seen.size()))
        return;
    const std::shared_ptr<CGasAdsSample> pSample = m_pGasList->GetGasSampleEntry(i);
    // A port without a sample or conditions loses its record but leaves both fields alone. With Po
    // 760 at port 0, nothing at port 1 and 755 at port 2, showing all ports in turn ends with 755.
    if (!pSample || pSample->GetAnalysisCond() == nullptr) {
        m_Seen[static_cast<std::size_t>(i)] = SSeen();
        return;
    }
    const PoAndTDC& poT = pSample->GetAnalysisCond()->GetPoAndT();
    const double dPo = poT.GetPo();
    const double dBath = poT.m_BathTemp.GetValue();
    // After the port's window: a value the user typed stays unless the
    // window changed the sample's.
    const SSeen& seen = m_Seen[static_cast<std::size_t>(i)];
    // Typed values are protected only at a window's end and only with a known record to compare
    // with. In every other case, such as a newly chosen sample, the sample's values replace what
    // is in the fields.
    const bool bKeepTyped = m_bWindowEnd && seen.bKnown;
    // Example with a record of 760 and 755 typed: if the window leaves the sample at 760, the
    // field keeps 755; if the window changed it to 750, the field takes 750. Po and bath
    // temperature are decided separately, so one may stay while the other is replaced.
    if (m_pPoField &&
        !(bKeepTyped && dPo == seen.dPo && TypedSinceFilled(m_pPoField, m_Po, m_dPoFilled))) {
        m_Po.SetStoredValue(dPo);
        m_pPoField->UpdateFromValue();
        // Read back from m_Po instead of copied from dPo, because TypedSinceFilled compares it
        // exactly with what m_Po returns.
        m_dPoFilled = m_Po.GetValue();
    }
    if (m_pBathField &&
        !(bKeepTyped && dBath == seen.dBath && TypedSinceFilled(m_pBathField, m_Bath, m_dBathFilled))) {
        m_Bath.SetStoredValue(dBath);
        m_pBathField->UpdateFromValue();
        m_dBathFilled = m_Bath.GetValue();
    }
    // Must follow the two comparisons above, which need the previous record. It runs even when a
    // typed value was kept, so the next window's end is measured against the sample as it is now.
    Remember(i, pSample.get());
}

void CGasSelectSamplesSubEditor::Remember(int i, const CGasAdsSample* pSample)
{
    if (i < 0 || i >= static_cast<int>(m_Seen.size()))
        return;
    SSeen& seen = m_Seen[static_cast<std::size_t>(i)];
    // Reset first, so that a null sample or one without conditions leaves bKnown false; the next
    // window's end then fills the fields from the sample.
    seen = SSeen();
    if (pSample == nullptr || pSample->GetAnalysisCond() == nullptr)
        return;
    const PoAndTDC& poT = pSample->GetAnalysisCond()->GetPoAndT();
    seen = {true, poT.GetPo(), poT.m_BathTemp.GetValue()};
}

void CGasSelectSamplesSubEditor::CommitAll()
{
    // The fields go first, since the loop below copies m_Po and m_Bath and would otherwise write
    // the values from before the last typing.
    if (m_pPoField)
        m_pPoField->Commit();
    if (m_pBathField)
        m_pBathField->Commit();
    for (int i = 0; i < m_pGasList->GetEntryCount(); ++i) {
        const std::shared_ptr<CGasAdsSample> pSample = m_pGasList->GetGasSampleEntry(i);
        if (!pSample)
            continue;
        // Comes before the test for conditions, so a sample without them still gets its own
        // fields. The common values follow and overwrite the sample's: with 760 in the Po field,
        // every port that holds a sample with conditions ends at 760.
        CommitEntry(i);
        if (pSample->GetAnalysisCond() == nullptr)
            continue;
        PoAndTDC& poT = pSample->GetAnalysisCond()->GetPoAndT();
        if (m_pPoField)
            poT.SetPo(m_Po.GetValue());
        if (m_pBathField)
            poT.SetBathTemperature(m_Bath.GetValue());
    }
}

int CGasSelectSamplesSubEditor::OnOpenButton(zEvent* pEvt)
{
    const int i = EntryOfButton(pEvt, IDC_OPEN);
    // Has to be read before the base call, which may open the window. Only a window that was not
    // there before renews the record; for one already open, the values from its opening remain the
    // basis of comparison.
    const bool bHadWindow = i >= 0 && m_pList->GetEntryEditor(i) != nullptr;
    const int nResult = CAnalysisSamplesSubEditor::OnOpenButton(pEvt);
    if (i >= 0 && !bHadWindow && m_pList->GetEntryEditor(i) != nullptr)
        Remember(i, m_pGasList->GetGasSampleEntry(i).get());
    return nResult;
}

int CGasSelectSamplesSubEditor::OnNewButton(zEvent* pEvt)
{
    const int i = EntryOfButton(pEvt, IDC_NEW);
    // The record is taken from the object in the new window, as the port does not hold that sample
    // yet. If the object is not a gas adsorption sample, the cast gives null and Remember clears
    // the port's record.
    const int nResult = CAnalysisSamplesSubEditor::OnNewButton(pEvt);
    // The port gets the new sample once it is saved and its window closed.
    if (CContainer* pFrame = i >= 0 ? m_pList->GetEntryEditor(i) : nullptr)
        Remember(i, dynamic_cast<const CGasAdsSample*>(pFrame->GetObject()));
    return nResult;
}

int CGasSelectSamplesSubEditor::OnEditorClosed(zEvent* pEvt)
{
    // The flag must span the whole base call, because UpdateEntryDisplay reads it when the port is
    // shown again from inside that call.
    const CFlagSet windowEnd(m_bWindowEnd);
    return CAnalysisSamplesSubEditor::OnEditorClosed(pEvt);
}

int CGasSelectSamplesSubEditor::OnEditorSavedAs(zEvent* pEvt)
{
    const CFlagSet windowEnd(m_bWindowEnd);
    return CAnalysisSamplesSubEditor::OnEditorSavedAs(pEvt);
}

void CGasSelectSamplesSubEditor::OnSampleWritten(const CFileSpec& ownFile, const CFileSpec& writtenFile)
{
    const CFlagSet windowEnd(m_bWindowEnd);
    CAnalysisSamplesSubEditor::OnSampleWritten(ownFile, writtenFile);
}

// ---- CAnalysisSelectSamplesState -------------------------------------------------------------------

CAnalysisSelectSamplesState::CAnalysisSelectSamplesState(CAnalysisWizardNormal* pWizard,
                                                         std::shared_ptr<CGasAnalysisSamplesData> pList, int nKind,
                                                         std::shared_ptr<CInstConfigHalden> pConfig, UINT nTemplateId)
    : CWizzardState(pWizard),
      m_pWizard(pWizard),
      m_pList(std::move(pList)),
      m_pConfig(std::move(pConfig)),
      m_nKind(nKind),
      m_nTemplateId(nTemplateId)
{
}

CAnalysisSelectSamplesState::~CAnalysisSelectSamplesState()
{
    // The page may outlive the state. Once detached it has a null state pointer, which its methods
    // test before they use the state or the wizard.
    if (CAnalysisSelectSamplesStateView* pPage = GetPage())
        pPage->DetachState();
}

CAnalysisSelectSamplesStateView* CAnalysisSelectSamplesState::GetPage() const
{
    // The handle is tested before the pointer is handed out, so callers get null once the page's
    // window is gone and must allow for that.
    return m_pPage != nullptr && ::IsWindow(m_hPage) ? m_pPage : nullptr;
}

void CAnalysisSelectSamplesState::OnEntry()
{
    // The PCP kind is left out because its page makes new samples from a template when it is
    // built.
    if (m_nKind != CAnalysisWizard::KIND_PCP)
        for (int i = 0; i < m_pList->GetEntryCount(); ++i)
            m_pList->ReloadEntry(i, CAnalysisSamplesData::ACCESS_EDIT, false);
    m_nStatus = STATUS_ACTIVE;
}

void CAnalysisSelectSamplesState::OnExit()
{
    // Leaving by any way writes the PCP page into its samples once more, provided the page's
    // window still exists.
    if (m_nKind == CAnalysisWizard::KIND_PCP)
        if (CAnalysisSelectSamplesStateView* pPage = GetPage())
            pPage->CommitPCPValues();
    m_nStatus = STATUS_IDLE;
}

void CAnalysisSelectSamplesState::OnButtonEvent1()
{
    // Moves the counter before anything can refuse. The samples on the page keep the names they
    // were made with; the new number counts when names are next built.
    if (m_nKind == CAnalysisWizard::KIND_PCP)
        m_pWizard->AdvancePCPCounter();
    if (CAnalysisSelectSamplesStateView* pPage = GetPage()) {
        // Saving comes first because it can refuse, and a refusal ends Start here with the
        // wizard's state unchanged. Outside the PCP kind, CommitPCPValues then only commits the
        // list editor.
        if (!pPage->CommitSubEditor())
            return;
        pPage->CommitPCPValues();
    }
    // The wizard may leave this state: nothing of it is touched afterwards.
    m_pWizard->HandleButton1();
}

void CAnalysisSelectSamplesState::OnButtonEvent3() { m_pWizard->HandleButton3(); }

CZVFrameInterface* CAnalysisSelectSamplesState::CreateStateView(CWizzardView* pHost)
{
    auto* pPage = new CAnalysisSelectSamplesStateView(pHost->GetOwnerFrame(), this);
    m_pPage = pPage;
    // Kept beside the pointer so that GetPage can ask whether the window lives without touching
    // the page object.
    m_hPage = pPage->GetSafeHwnd();
    return pPage;
}

CStr CAnalysisSelectSamplesState::GetPCPTemplateName(int nKind)
{
    static const char16_t* const kNames[] = {u"TMPL-NB.TPL", u"TMPL-VB.TPL", u"TMPL-NR.TPL", u"TMPL-KB.TPL",
                                             u"TMPL-KR.TPL"};
    // A number outside the table gives an empty name instead of reading past its end.
    return nKind >= 0 && nKind < 5 ? CStr(kNames[nKind]) : CStr();
}

CFileSpec CAnalysisSelectSamplesState::GetPCPTemplateSpec(int nKind)
{
    CFileSpec spec = CAnalysisWizardNormal::DataSubFolder(CStr(u"pcp"));
    spec.SetFileName(GetPCPTemplateName(nKind));
    return spec;
}

CFileSpec CAnalysisSelectSamplesState::MakePCPSampleSpec(int nPort, int nKind, int nCounter, const CStr& strSerial)
{
    CFileSpec spec = CAnalysisWizardNormal::DataSubFolder(CStr(u"pcp"));
    // Existence is tested apart from write access only to choose the right message. Either failure
    // returns an empty spec, on which OnPCPKindChanged stops making samples.
    const bool bExists = spec.DirectoryExists();
    if (!bExists || ::access(spec.GetDriveDirectory().ToUtf8().c_str(), W_OK) != 0) {
        LogPostError(FormatToStr(MakeFormatFromId(bExists ? IDS_NOT_WRITABLE : IDS_FOLDER_MISSING) %
                                 spec.GetDriveDirectory()));
        return CFileSpec();
    }
    // Port 1 of kind 1 with serial "123456" and counter 13 gives "2V1234-3.smp": the port is
    // counted from 1, the serial cut to four characters, and only the counter's last digit used.
    const CStr strShort = strSerial.GetLength() > 4 ? strSerial.Left(4) : strSerial;
    const CStr strName = FormatToStr(MakeFormat(CStr(u"%1%") + CStr(std::u16string(1, PCPLetter(nKind))) +
                                                u"%2%-%3%.smp") %
                                     (nPort + 1) % strShort % (nCounter % 10));
    spec.SetFileName(strName);
    return spec;
}

CFileSpec CAnalysisSelectSamplesState::MakePCPSampleSpec(int nPort) const
{
    const WORD nKind = m_pWizard->GetPCPKind();
    // Without a configuration the serial part is empty, so port 0 of kind 0 at counter 0 becomes
    // "1B-0.smp".
    return MakePCPSampleSpec(nPort, nKind, m_pWizard->GetPCPCounter(nKind),
                             m_pConfig ? m_pConfig->GetNameText() : CStr());
}

// ---- CAnalysisSelectSamplesStateView ------------------------------------------------------------

CAnalysisSelectSamplesStateView::CAnalysisSelectSamplesStateView(CWnd* pFrame, CAnalysisSelectSamplesState* pState)
    : CZVFormView(pFrame, pState->GetTemplateId()), m_pState(pState), m_pList(pState->GetSampleList())
{
    CAnalysisWizardNormal* pWizard = pState->GetWizard();
    const bool bPCP = pState->GetKind() == CAnalysisWizard::KIND_PCP;
    if (HasDlgControl(this, IDC_DESTINATIONS)) {
        m_pDestinations = new CZVButtonField(IDC_DESTINATIONS);
        AddField(m_pDestinations);
        m_pDestinations->AddHandler<EVT_CLICK>(pWizard, &CAnalysisWizard::OnDestinationsButton);
    }
    if (bPCP) {
        // The kind is brought into range before the radio field is bound to it, since it also
        // selects the template and the file letter.
        if (pWizard->PCPKindRef() >= CAnalysisWizard::PCP_KINDS)
            pWizard->PCPKindRef() = 0;
        if (HasDlgControl(this, IDC_PCP_FIRST)) {
            m_pPCPField = new CZVRadioField(IDC_PCP_FIRST, IDC_PCP_LAST, &pWizard->PCPKindRef());
            AddField(m_pPCPField);
        }
        if (HasDlgControl(this, IDC_SERIAL)) {
            m_pSerialField = new CZVTextEditField(IDC_SERIAL, &pWizard->SerialRef(), kSerialLength,
                                                  CZVTextEditField::kDefaultFlags, IDC_SERIAL_LABEL, 0);
            AddField(m_pSerialField);
        }
        if (HasDlgControl(this, IDC_VOLUME)) {
            m_pVolumeField = new CZVNumericEditField<double>(IDC_VOLUME, &pWizard->RefVolumeRef(), IDC_VOLUME_LABEL,
                                                             IDC_VOLUME_UNITS);
            AddField(m_pVolumeField);
        }
        if (HasDlgControl(this, IDC_COMMENT)) {
            m_pCommentField = new CZVTextEditField(IDC_COMMENT, &m_strComment, kCommentLength);
            AddField(m_pCommentField);
        }
        // The fields need their controls before OnPCPKindChanged commits, shows or hides them.
        AttachFields();
        // Called once by hand so that the samples exist before the list editor below is made and
        // shows them. The click handler is added afterwards, and m_pListEditor is still null
        // during this call.
        OnPCPKindChanged();
        if (m_pPCPField)
            m_pPCPField->AddHandler<EVT_CLICK>(this, &CAnalysisSelectSamplesStateView::OnPCPKindChanged);
    }
    m_pListEditor = new CGasSelectSamplesSubEditor(this, m_pList, pWizard->PoRef(), pWizard->BathTempRef(),
                                                   pState->GetKind() != CAnalysisWizard::KIND_BLANK);
    // A port that gets or loses its sample (Browse..., Clear) moves Start; a
    // port's sample window closed or saved may have changed its tube.
    m_pListEditor->SetHostUpdate([this] {
        // Runs before the button is updated, so Start is judged after the pickers have been
        // refreshed.
        ShowTubesAgain();
        UpdateStartButton();
    });
    // Each port's picker sits at a fixed distance from the first, port 2 at control 242. The tube
    // is stored with it so that ShowTubesAgain can tell when the port has taken another sample.
    if (pState->GetKind() == CAnalysisWizard::KIND_QUICK_START) {
        for (int i = 0; i < m_pList->GetEntryCount(); ++i) {
            const std::shared_ptr<CGasAdsSample> pSample = m_pList->GetGasSampleEntry(i);
            if (pSample && pSample->GetSampleTube() && HasDlgControl(this, IDC_FIRST_TUBE + static_cast<UINT>(i)))
                m_TubeEditors.push_back({i, pSample->GetSampleTube(),
                                         new CNoviceSampleTubeEditor(this, pSample->GetSampleTube(),
                                                                     IDC_FIRST_TUBE + static_cast<UINT>(i))});
        }
    }
    AttachFields();
    // Until here UpdateStartButton returns at once, because field notifications can arrive while
    // the page is half built. The call below then sets the button for the finished page.
    m_bBuilding = false;
    UpdateStartButton();
}

CAnalysisSelectSamplesStateView::~CAnalysisSelectSamplesStateView() = default;

void CAnalysisSelectSamplesStateView::OnDestroy()
{
    // The state is cleared only if it still points to this page; a page made later may have taken
    // its place, and its pointer must stay.
    if (m_pState != nullptr && m_pState->m_pPage == this) {
        m_pState->m_pPage = nullptr;
        m_pState->m_hPage = nullptr;
    }
    CZVFormView::OnDestroy();
}

int CAnalysisSelectSamplesStateView::OnPCPKindChanged(zEvent* /*pEvt*/)
{
    if (m_pState == nullptr)
        return 1;
    CAnalysisWizardNormal* pWizard = m_pState->GetWizard();
    // The radio field is committed first, because GetPCPKind below reads the kind it stores.
    if (m_pPCPField)
        m_pPCPField->Commit();
    // With the same kind and an unmoved counter, the names built below are the same as before, so
    // the present entries let go of their files first.
    m_pList->ReleaseEntryFiles();
    const WORD nKind = pWizard->GetPCPKind();
    // The reference kind shows serial number and volume and hides the destinations button; the
    // other kinds do the reverse.
    const bool bReference = nKind == CAnalysisWizard::PCP_VB;
    for (UINT nID : {IDC_SERIAL_LABEL, IDC_VOLUME_LABEL, IDC_VOLUME_UNITS})
        ShowDlgControl(this, nID, bReference);
    if (m_pSerialField)
        m_pSerialField->Show(bReference);
    if (m_pVolumeField)
        m_pVolumeField->Show(bReference);
    if (m_pDestinations)
        m_pDestinations->Show(!bReference);

    const CFileSpec templateSpec = CAnalysisSelectSamplesState::GetPCPTemplateSpec(nKind);
    if (!templateSpec.Exists()) {
        LogPostError(FormatToStr(MakeFormatFromId(CAnalysisSelectSamplesState::IDS_TEMPLATE_MISSING) %
                                 templateSpec.GetFileName()));
        // Set directly, since UpdateStartButton looks only at field errors and the sample count,
        // and the list may still hold the previous kind's samples.
        pWizard->EnableButton(1, 0);
        return 1;
    }
    {
        CWaitCursor wait;
        for (int i = 0; i < m_pList->GetEntryCount(); ++i) {
            // A reference run uses the first two ports only. Later ports are emptied, so no sample
            // of the kind chosen before stays in them.
            if (bReference && i > 1) {
                m_pList->ReleaseEntry(i);
                m_pList->ClearEntryFile(i);
                continue;
            }
            const CFileSpec spec = m_pState->MakePCPSampleSpec(i);
            // The reason has been posted already and concerns the folder, so going on would only
            // post it again for each port.
            if (spec.IsEmpty())
                break;
            auto pSample = std::make_shared<CGasAdsSample>(GetFileManager(), spec, CSampleBase::MODE_EDIT);
            m_pList->SetSample(i, pSample);
            pSample->ReplaceFromFile(templateSpec, true);
            if (CSampleInformationBase* pInfo = pSample->GetSampleInfo()) {
                // The template's own text in these two prompts is dropped; CommitPCPValues fills 2
                // with the comment and 3 with the reference serial number and volume.
                pInfo->SetPromptValue(2, CStr());
                pInfo->SetPromptValue(3, CStr());
            }
        }
    }
    if (m_pListEditor)
        m_pListEditor->UpdateAll();
    UpdateStartButton();
    return 1;
}

bool CAnalysisSelectSamplesStateView::CommitSubEditor()
{
    // No list editor means nothing to save, so Start may go on.
    if (!m_pListEditor)
        return true;
    if (!m_pListEditor->SaveEntries())
        return false;
    m_pListEditor->UpdateAll();
    return true;
}

void CAnalysisSelectSamplesStateView::CommitPCPValues()
{
    if (m_pListEditor)
        m_pListEditor->CommitAll();
    if (m_pState == nullptr || m_pState->GetKind() != CAnalysisWizard::KIND_PCP)
        return;
    // The casts give the list one element type, which it cannot deduce from different field
    // pointers. A field the template lacks is null and skipped.
    for (CZVField* pField : {static_cast<CZVField*>(m_pSerialField), static_cast<CZVField*>(m_pVolumeField),
                             static_cast<CZVField*>(m_pPCPField), static_cast<CZVField*>(m_pCommentField)})
        if (pField)
            pField->Commit();
    CAnalysisWizardNormal* pWizard = m_pState->GetWizard();
    const bool bReference = pWizard->GetPCPKind() == CAnalysisWizard::PCP_VB;
    for (int i = 0; i < m_pList->GetEntryCount(); ++i) {
        const std::shared_ptr<CGasAdsSample> pSample = m_pList->GetGasSampleEntry(i);
        if (!pSample)
            continue;
        CSampleInformationBase* pInfo = pSample->GetSampleInfo();
        // Emptied for every kind, so that only a reference run leaves text here. Serial "A17" with
        // a volume shown as 5.25 gives "S/N A17  5.25 cm3".
        if (pInfo)
            pInfo->SetPromptValue(3, CStr());
        if (bReference) {
            CStr strVolume;
            pWizard->RefVolumeRef().FormatForDisplay(strVolume);
            if (pInfo)
                pInfo->SetPromptValue(3, FormatToStr(MakeFormat(CStr(u"S/N %1%  %2% cm3")) % pWizard->SerialRef() %
                                                     strVolume));
            // Only the first port's sample takes the volume into its report settings, and only
            // with the service option on. The cast gives null when the report is not in the list
            // or has another type; the report type is selected either way.
            if (i == 0 && IsOptionKeyOn(kServiceModeKey))
                if (CReportOptionsBase* pOptions = pSample->GetReportOptions()) {
                    if (auto* pManu = dynamic_cast<CManuIsothermReport*>(
                            pOptions->GetReportList().FindByCode(kManuIsothermType))) {
                        pManu->m_dVolume = pWizard->RefVolumeRef().GetValue();
                        pManu->m_wOverlays = 1;
                    }
                    pOptions->SelectReport(kManuIsothermType);
                }
        }
        // An empty comment leaves prompt 2 as it is.
        if (pInfo && !m_strComment.IsEmpty())
            pInfo->SetPromptValue(2, m_strComment);
        // Saved last, so that the file holds the conditions from CommitAll as well as the prompts
        // and report settings set above.
        pSample->SaveToFile(CFileSpec());
    }
}

void CAnalysisSelectSamplesStateView::UpdateStartButton()
{
    if (m_bBuilding || m_pState == nullptr)
        return;
    const bool bEnable = !AnyEnabledFieldHasError() && m_pList->GetSampleCount() > 0;
    m_pState->GetWizard()->EnableButton(1, bEnable ? 1 : 0);
}

void CAnalysisSelectSamplesStateView::CommitPage()
{
    // Cleared before the commits, so that a message they raise is not wiped. The comment field is
    // not committed here but in CommitPCPValues, and nothing is saved.
    ShowMessage(CStr());
    if (m_pListEditor)
        m_pListEditor->CommitAll();
    for (CZVField* pField : {static_cast<CZVField*>(m_pSerialField), static_cast<CZVField*>(m_pVolumeField),
                             static_cast<CZVField*>(m_pPCPField)})
        if (pField)
            pField->Commit();
}

void CAnalysisSelectSamplesStateView::ShowTubesAgain()
{
    for (const STubeEditor& tube : m_TubeEditors) {
        const std::shared_ptr<CGasAdsSample> pSample = m_pList->GetGasSampleEntry(tube.nPort);
        // The stored tube pointer is only compared here. A port that now holds another sample has
        // another tube, and its picker, still bound to the old one, is passed over.
        if (pSample && pSample->GetSampleTube() == tube.pTube && tube.pEditor->GetPicker())
            tube.pEditor->GetPicker()->UpdateFromValue();
    }
}

void CAnalysisSelectSamplesStateView::SetFieldError(CZVField* pField)
{
    // The base records the error first, because UpdateStartButton asks for the errors of all
    // enabled fields.
    CZVFormView::SetFieldError(pField);
    UpdateStartButton();
}

void CAnalysisSelectSamplesStateView::ClearFieldError(CZVField* pField)
{
    CZVFormView::ClearFieldError(pField);
    UpdateStartButton();
}

void CAnalysisSelectSamplesStateView::UpdateAllFields()
{
    CZVFormView::UpdateAllFields();
    UpdateStartButton();
}
