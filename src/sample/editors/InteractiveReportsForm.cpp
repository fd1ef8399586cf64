/*
 * Opens a sample's interactive report editors inside its file frame and remembers which editor
 * each frame shows. A choice in the form, or an editor's request to be rebuilt, is posted as a
 * task that runs ShowSampleReportEditor, which replaces the frame's views and records the new
 * number. The shared record is what lets a rebuild find the right editor again.
 * InstallInteractiveReportEditors has to run before an editor's request can reach the rebuild code
 * here.
 */
#include "sample/editors/InteractiveReportsForm.h"

#include <map>

#include "core/Event.h"
#include "core/OptionKeys.h"
#include "reportui/graph/InteractiveReport.h"
#include "sample/GasAdsSample.h"
#include "sample/SampleReports.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVListBoxField.h"

namespace {

// The report editor (CGasAdsSample::OpenReportEditor) each sample frame
// shows, -1 while it shows none; a frame leaves when it closes.
class CShownEditors : public CContainer::CObserver {
public:
    void Set(CContainer* pFrame, int nEditor)
    {
        // Look for the frame before the assignment below adds it: the observer is added only with
        // the first record, so showing a second editor does not register it twice.
        if (m_shown.find(pFrame) == m_shown.end())
            pFrame->AddObserver(this);
        m_shown[pFrame] = nEditor;
    }
    int Get(CContainer* pFrame) const
    {
        const auto it = m_shown.find(pFrame);
        return it != m_shown.end() ? it->second : -1;
    }
    // The key is a bare pointer, so a record that outlived its frame could be taken for that of a
    // later frame at the same address.
    void OnContainerClosing(CContainer* pFrame) override { m_shown.erase(pFrame); }

private:
    std::map<CContainer*, int> m_shown;
};

CShownEditors& Shown()
{
    static CShownEditors s_shown;
    return s_shown;
}

// The report editor that interactive entry n opens: while option key 16 is
// set, entry 0 is the first editor and entry 1 the form (none).
int ReportEditorOfEntry(int nEntry)
{
    // With the key off, entries and editors share one numbering: entry 2 is editor 2.
    if (!IsOptionKeyOn(kOptionKeyInteractiveEntries))
        return nEntry;
    return nEntry == 0 ? 0 : -1;
}

// Shows the report editor n in the frame after the current message (the
// view that asks may be the one replaced).
void PostShowReportEditor(CContainer* pFrame, CGasAdsSample* pSample, int nEditor)
{
    // The task holds pointers, not copies, so the frame and the sample must still exist when it
    // runs.
    pFrame->PostTask([pFrame, pSample, nEditor] { (void)ShowSampleReportEditor(pFrame, *pSample, nEditor); });
}

void RebuildInteractiveEditor(CWnd* pForm)
{
    // Each cast that fails ends the request quietly: a window that is no editor, an editor without
    // a frame, or a frame over something other than a gas-adsorption sample.
    auto* pEditor = dynamic_cast<Editor*>(pForm);
    CContainer* pFrame = pEditor != nullptr ? pEditor->GetOwnerContainer() : nullptr;
    auto* pSample = pFrame != nullptr ? dynamic_cast<CGasAdsSample*>(pFrame->GetObject()) : nullptr;
    if (pSample == nullptr)
        return;
    const int nEditor = Shown().Get(pFrame);
    if (nEditor >= 0)
        PostShowReportEditor(pFrame, pSample, nEditor);
}

} // namespace

CZVIEditor* OpenInteractiveEntry(CContainer* pFrame, CGasAdsSample& sample, int nEntry)
{
    if (pFrame == nullptr)
        return nullptr;
    // The new editor is taken from the end of the list, so the list must really have grown; a
    // nonzero result alone would not prove that back() is new.
    const std::size_t nBefore = pFrame->GetEditors().size();
    if (sample.OpenInteractiveReport(pFrame, nEntry) == 0 || pFrame->GetEditors().size() <= nBefore)
        return nullptr;
    Shown().Set(pFrame, ReportEditorOfEntry(nEntry));
    return dynamic_cast<CZVIEditor*>(pFrame->GetEditors().back());
}

bool OpenInteractiveForm(CWnd* pParent, CGasAdsSample& sample)
{
    auto* pFrame = dynamic_cast<CContainer*>(pParent);
    if (pFrame == nullptr || !CDialogTemplateSize(CInteractiveReportsForm::IDD).IsValid())
        return false;
    new CInteractiveReportsForm(pFrame, sample);
    return true;
}

CInteractiveReportsForm::CInteractiveReportsForm(CContainer* pFrame, CGasAdsSample& sample)
    : CZVIEditor(IDD, pFrame, &sample, sample.GetHub(), nullptr), m_sample(sample)
{
    m_pList = new CZVListBoxField(IDC_REPORTS);
    // The list chooses an editor to open; choosing changes nothing of the
    // sample.
    m_pList->SetAutoCommit(false);
    AddField(m_pList);
    m_pList->AddHandler<EVT_DBLCLK>(this, &CInteractiveReportsForm::OnOpen);
    m_pOpen = new CZVButtonField(IDC_OPEN);
    AddField(m_pOpen);
    m_pOpen->AddHandler<EVT_CLICK>(this, &CInteractiveReportsForm::OnOpen);
    AttachFields();
}

bool CInteractiveReportsForm::AttachFields()
{
    // The constructor calls this last because both field pointers are used here. The base attaches
    // the fields before the list is filled.
    const bool bResult = CZVIEditor::AttachFields();
    m_pList->ResetContent();
    for (int i = 0; i < m_sample.GetReportEditorCount(); ++i) {
        const int nItem = m_pList->AddString(m_sample.GetReportEditorTitle(i));
        // OnOpen reads the editor number from here, so it does not depend on the item's position.
        m_pList->SetItemData(nItem, i);
    }
    if (m_pList->GetItemCount() > 0)
        m_pList->SetSelection(0, true);
    m_pOpen->Enable(m_pList->GetItemCount() > 0);
    return bResult;
}

int CInteractiveReportsForm::OnOpen(zEvent*)
{
    // A double-click in an empty list arrives here too, with no selection, and opens nothing.
    const int nItem = m_pList->GetSelection();
    CContainer* pFrame = GetOwnerContainer();
    if (nItem < 0 || pFrame == nullptr)
        return 1;
    PostShowReportEditor(pFrame, &m_sample, static_cast<int>(m_pList->GetItemData(nItem)));
    return 1;
}

bool ShowSampleReportEditor(CContainer* pFrame, CGasAdsSample& sample, int nEditor)
{
    // The number is recorded only after an editor opened, so a failed attempt leaves the frame's
    // earlier record as it was.
    const bool bShown = pFrame->ShowViews([&] {
        if (sample.OpenReportEditor(pFrame, nEditor) == 0)
            return false;
        Shown().Set(pFrame, nEditor);
        return true;
    });
    // Nothing opened: the frame shows its entry again.
    if (!bShown)
        pFrame->SelectEntry(pFrame->GetShownEntry());
    return bShown;
}

void InstallInteractiveReportEditors()
{
    SetInteractiveEditorRebuilder(&RebuildInteractiveEditor);
}
