/*
 * Builds the options page of one distribution graph and registers the DFT editors at start-up.
 * InstallDFTEditors hands OpenGraphEditor to the graph class, which can then open its page without
 * knowing this code. OpenGraphEditor finds the parent's frame and opens a child frame under the
 * graph's page key. The page's fields are bound straight to the graph's members, so edits land in
 * the graph itself and dropping them relies on the snapshot taken when the page is built.
 */
#include "reports/dft/editors/DFTResultGraphEditor.h"

#include "core/EditorRegistry.h"
#include "core/Format.h"
#include "reports/dft/DFTReportType.h"
#include "reports/dft/DFTSubReports.h"
#include "reports/dft/editors/DFTInteractiveEditor.h"
#include "reports/dft/editors/DFTReportEditor.h"
#include "reports/framework/ReportEditRules.h"
#include "reports/framework/editors/GraphAxisSubEditor.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVRadioField.h"

CDFTResultGraphEditor::CDFTResultGraphEditor(CContainer* pFrame, CDFTResultGraph& graph, Hub* pHub)
    : CZVIEditor(IDD, pFrame, &graph, pHub, nullptr), m_graph(graph)
{
    // Taken before the plot type is corrected and the fields are bound, so that the kept state is
    // the graph as it was found.
    SnapshotObject();
    m_strCaption = FormatToStr(MakeFormatFromId(IDS_CAPTION) % graph.GetName());
    SetWindowText(m_strCaption.ToU16String());
    SetTitle(m_strCaption);
    // The page has just two plot buttons; a stored value above Bars would match neither.
    if (m_graph.m_nPlotType > CDFTResultGraph::Bars)
        m_graph.m_nPlotType = CDFTResultGraph::LineWithMarkers;
    m_pPlotType = CZVRadioField::Create(IDC_LINE, IDC_BARS, &m_graph.m_nPlotType);
    AddField(m_pPlotType);
    m_pSecond = new CZVComboBoxTypedField<WORD>(IDC_SECOND, &m_graph.m_nSecond);
    for (WORD e : m_graph.GetSecondChoices())
        m_pSecond->AddEntry(m_graph.GetQuantityName(e), e);
    AddField(m_pSecond);
    m_pXAxis = CGraphAxisSubEditor::Create(this, &m_graph.m_xAxis, IDC_X_AXIS, false);
    m_pYAxis = CGraphAxisSubEditor::Create(this, &m_graph.m_yAxis, IDC_Y_AXIS, false);
    // Reaches just the fields already added, so a new field has to be added above this loop to
    // follow the read-only state.
    for (int i = 0; i < GetFieldCount(); ++i)
        DisableFieldWhenReadOnly(GetFieldAt(i), true, true);
    AttachFields();
    RefreshFieldStates();
    if (IsRestrictedUser())
        DisableAllFields();
}

CDFTResultGraphEditor::~CDFTResultGraphEditor() = default;

void CDFTResultGraphEditor::RefreshFromInterface()
{
    // The base class brings back the whole graph, its switch included; the switch is therefore
    // read before that and put back after it.
    const WORD nEnabled = m_graph.GetEnabled();
    CZVIEditor::RefreshFromInterface();
    m_graph.SetEnabled(nEnabled);
}

UINT CDFTResultGraphEditor::PageKey(const CDFTResultGraph& graph)
{
    // The factor 2 leaves room for kinds 0 and 1 between neighbouring quantities: quantity 3 of
    // kind 1 gives 11164 + 6 + 1 = 11171, quantity 4 of kind 0 gives 11172.
    return IDD + 2 * static_cast<UINT>(graph.GetQuantity()) + graph.GetKind();
}

namespace {

bool OpenGraphEditor(CDFTResultGraph& graph, CZVIEditor* pParent)
{
    CContainer* pFrame = pParent != nullptr ? pParent->GetOwnerContainer() : nullptr;
    if (pFrame == nullptr || !CDialogTemplateSize(CDFTResultGraphEditor::IDD).IsValid())
        return false;
    Hub* pHub = pParent->GetObserver().GetHub();
    // The graph is captured by reference and edited in place, so it must outlive the child frame.
    // A negative result means that no frame was opened.
    return pFrame->OpenChildFrame(
               pParent, CDFTResultGraphEditor::PageKey(graph),
               [&graph, pHub](CContainer* pChild) { new CDFTResultGraphEditor(pChild, graph, pHub); }, nullptr,
               /*bActivateOpen=*/true) >= 0;
}

// This library's editor rows (core/EditorRegistry.h): one per DFT kind.
const SDFTEditorHooks kDFTEditors{&OpenDFTReportEditor, &OpenDFTInteractiveEditor};
const CEditorRows kDFTRows("reports/dft/editors", {
    ReportKindEditorRow(RC_DFT_PORE_SIZE, kDFTEditors),
    ReportKindEditorRow(RC_DFT_SURFACE_ENERGY, kDFTEditors),
    ReportKindEditorRow(RC_DFT_DUAL_MODEL, kDFTEditors),
});

} // namespace

void InstallDFTEditors()
{
    CDFTResultGraph::SetEditorOpener(&OpenGraphEditor);
    kDFTRows.Install();
}
