#include "reports/dft/editors/DFTResultGraphEditor.h"

#include "core/EditorRegistry.h"
#include "core/Format.h"
#include "reports/dft/DFTReportType.h"
#include "reports/dft/DFTSubReports.h"
#include "reports/dft/editors/DFTInteractiveEditor.h"
#include "reports/dft/editors/DFTReportEditor.h"
#include "reports/framework/editors/GraphAxisSubEditor.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVRadioField.h"

CDFTResultGraphEditor::CDFTResultGraphEditor(CWnd* pParent, CDFTResultGraph& graph)
    : CZVFormView(pParent, IDD), m_graph(graph)
{
    m_strCaption = FormatToStr(MakeFormatFromId(IDS_CAPTION) % graph.GetName());
    SetWindowText(m_strCaption.ToU16String());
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
    AttachFields();
}

CDFTResultGraphEditor::~CDFTResultGraphEditor() = default;

namespace {

bool OpenGraphEditor(CDFTResultGraph& graph, void* pParentWindow)
{
    auto* pParent = static_cast<CWnd*>(pParentWindow);
    if (pParent == nullptr)
        return false;
    // The page deletes itself with its window.
    auto* pPage = new CDFTResultGraphEditor(pParent, graph);
    pPage->ShowWindow(SW_SHOW);
    return true;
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
