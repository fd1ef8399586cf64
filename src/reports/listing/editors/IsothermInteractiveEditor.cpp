/*
 * Runs the interactive isotherm view: a free-space editor extended by a linear graph, a
 * logarithmic graph and a table of single-point results. A change of the collected data
 * recalculates the points, prepares the first data set and ends in Refresh, which calculates both
 * reports, places the markers, fills the graphs and updates the panes. Releasing a marker can
 * change the summary report and also ends in Refresh, while an import goes in through the data
 * change. Marker releases and imports both depend on MayStore.
 */
#include "reports/listing/editors/IsothermInteractiveEditor.h"

#include <fstream>

#include "collecteddata/GasAdsCollectedData.h"
#include "collecteddata/GasCollFreespace.h"
#include "collecteddata/editors/CollPoAndTEditors.h"
#include "core/DataLocation.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/UnitTables.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"
#include "analysiscond/AnalysisCondValues.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportEditRules.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/listing/IsothermInteractive.h"
#include "reports/listing/IsothermReportType.h"
#include "reports/listing/SummaryReportType.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportTableBuilders.h"
#include "sample/GasAdsSample.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVRadioField.h"

namespace {

constexpr LONG kImportPreset = 1;
constexpr int kFlagMultipleFiles = 9;
constexpr int kFlagMustExist = 10;
constexpr const char16_t* kTextMask = u"*.TXT";
// Redraw code of a graph or table window whose item changed.
constexpr std::int32_t kItemChanged = 5;

// The marker's place on a graph (display units) and back.
double ToShown(double dRelative) { return DPressureRel(dRelative).GetDisplayValue(); }

double FromShown(double dShown)
{
    DPressureRel value;
    value.SetValue(dShown);
    return value.GetValue();
}

} // namespace

// Pairs each free-space form with its interactive form. 0 means there is none;
// OpenIsothermInteractiveEditor tests for it before the constructor uses the result as a template
// id.
UINT IsothermInteractiveForm(UINT nFreeSpaceForm)
{
    switch (nFreeSpaceForm) {
    case IDD_COLL_FREESPACE:
        return IDD_ISO_INTERACTIVE;
    case IDD_COLL_FREESPACE_PORT:
        return IDD_ISO_INTERACTIVE_PORT;
    case IDD_COLL_FREESPACE_FULL:
        return IDD_ISO_INTERACTIVE_FULL;
    default:
        return 0;
    }
}

CIsothermInteractiveEditor::CIsothermInteractiveEditor(Isotherm& isotherm, CSummaryReportType& summary,
                                                       CGasAdsCollectedData& data, CWnd* pParent, GADList& dataSets)
    : CGasCollFreespaceEditor(IsothermInteractiveForm(data.GetFreespace().GetEditorTemplateId()),
                              data.GetFreespace().GetEditorTemplateId(), &data.GetFreespace(), pParent),
      SInteractiveSets(isotherm, dataSets),
      CInteractiveReport(m_typeTarget, this, IsothermInteractiveForm(data.GetFreespace().GetEditorTemplateId())),
      m_isotherm(isotherm), m_summary(summary), m_data(data),
      m_pLinearGraph(std::make_unique<CReportGraphData>()), m_pLogGraph(std::make_unique<CReportGraphData>()),
      m_pLinearWin(std::make_unique<CReportGraphPointWin>(0)), m_pLogWin(std::make_unique<CReportGraphPointWin>(0))
{
    // The x type and the single-point result the marker moves; the filter
    // means something only for relative pressures.
    m_pXTypeField = new CZVRadioField(IDC_ISO_X_RELATIVE, IDC_ISO_X_ABSOLUTE, &m_isotherm.m_eInterPlotType);
    AddField(m_pXTypeField);
    DisableFieldWhenReadOnly(m_pXTypeField, true, true);
    m_pXTypeField->AddHandler<EVT_CLICK>(this, &CIsothermInteractiveEditor::OnXTypeClicked, IDC_ISO_X_RELATIVE);
    m_pFilterField = new CZVRadioField(IDC_ISO_FILTER_FIRST, IDC_ISO_FILTER_LAST, &m_nFilter);
    // The filter is kept in the editor and not in the report. Unlike the x type it is therefore
    // not tied to the read-only state, and its click does not mark the editor as modified.
    AddField(m_pFilterField);
    m_pFilterField->AddHandler<EVT_CLICK>(this, &CIsothermInteractiveEditor::OnFilterClicked, IDC_ISO_FILTER_FIRST);
    m_pXTypeField->EnableWhenChecked(m_pFilterField, IDC_ISO_X_RELATIVE);

    m_pPoAndTButton = new CZVButtonField(IDC_ISO_PO_AND_T);
    AddField(m_pPoAndTButton);
    m_pPoAndTButton->AddHandler<EVT_CLICK>(this, &CIsothermInteractiveEditor::OnOpenPoAndT, IDC_ISO_PO_AND_T);
    m_pImportButton = new CZVButtonField(IDC_ISO_IMPORT_FILE);
    AddField(m_pImportButton);
    m_pImportButton->AddHandler<EVT_CLICK>(this, &CIsothermInteractiveEditor::OnImportFile, IDC_ISO_IMPORT_FILE);
    m_pClipboardButton = new CZVButtonField(IDC_ISO_IMPORT_CLIPBOARD);
    AddField(m_pClipboardButton);
    m_pClipboardButton->AddHandler<EVT_CLICK>(this, &CIsothermInteractiveEditor::OnImportClipboard,
                                              IDC_ISO_IMPORT_CLIPBOARD);
    AttachFields();
    m_pPoAndTButton->SetText(
        FormatToStr(MakeFormatFromId(IDS_ISO_PO_AND_T) % reportprint::UnitLabel(GasPo_T::Instance())));

    // The marker rests at a fixed fraction of the first measured relative
    // pressure, whatever the points become later.
    const GAD* pFirst = m_sets.GetCount() > 0 ? m_sets.GetAt(0) : nullptr;
    // Takes column 1 of the first row; without a set or a point, 0.0 goes into RestingPlace.
    const double dFirst =
        pFirst != nullptr && pFirst->GetPoints().GetCount() > 0 ? pFirst->GetPoints().GetRow(0).GetValue(1) : 0.0;
    m_DefaultMarkerX = isomarker::RestingPlace(dFirst);

    m_isotherm.Calculate(m_sets);
    m_summary.Calculate(m_sets);
    SetUpGraph(*m_pLinearGraph, *m_pLinearWin, true);
    SetUpGraph(*m_pLogGraph, *m_pLogWin, false);
    CreateTablePane(kTablePane, kLabelFraction);
    // OnCollectedDataChanged and Refresh return at once while this is false, because they need the
    // graphs, windows and panes made above. It has to be set before the OnDataChanged call below,
    // which does the first fill.
    m_bBuilt = true;

    (void)RegisterWith(m_data);
    OnDataChanged();

    const auto* pSample = pFirst != nullptr ? dynamic_cast<const CGasAdsSample*>(pFirst->GetSample()) : nullptr;
    const bool bEntered = pSample != nullptr && pSample->GetStatus() == CSampleBase::STATUS_ENTERED;
    // Import needs a sample with STATUS_ENTERED as well as the right to store. MayStore alone is
    // not enough: it can be true with no sample, but bEntered is then false.
    m_pImportButton->Enable(bEntered && MayStore());
    m_pClipboardButton->Enable(bEntered && MayStore());
    if (bEntered)
        RestrictModeButtons();
}

CIsothermInteractiveEditor::~CIsothermInteractiveEditor()
{
    // No change of the collected data reaches an editor that is going.
    Unregister();
    if (m_pLinearWin->GetSafeHwnd() != nullptr)
        m_pLinearWin->DestroyWindow();
    if (m_pLogWin->GetSafeHwnd() != nullptr)
        m_pLogWin->DestroyWindow();
    // The windows were created on the addresses of the graph data, so they go first and the data
    // after them.
    m_pLinearWin.reset();
    m_pLogWin.reset();
    m_pLinearGraph.reset();
    m_pLogGraph.reset();
}

void CIsothermInteractiveEditor::OnDestroy()
{
    // The window can go before the editor object does, so the registration ends here as well as in
    // the destructor. Unregister therefore has to bear a second call.
    Unregister();
    CGasCollFreespaceEditor::OnDestroy();
}

void CIsothermInteractiveEditor::SetUpGraph(CReportGraphData& graph, CReportGraphPointWin& win, bool bLinear)
{
    graph.ResetLinks();
    // Markers move only for a user who may change the settings.
    graph.SetReportItemBit3(!IsRestrictedUser());
    isointeractive::SetUpInteractiveGraph(m_isotherm, GetModel(), graph, m_sets, m_isotherm.m_eInterPlotType,
                                          bLinear);
    win.SetName(graph.GetName());
    win.FreezeItemRect();
    win.CreateWindow(&graph, this);
    win.UpdateWindow();
    win.FitToContent();
    win.RespondToChange(kItemChanged);
    win.OnResized();
}

// Decides whether the marker and the imports may change stored data: not in a read-only editor,
// not for a restricted user and not when the sample had a read failure. A missing set or sample is
// no obstacle.
bool CIsothermInteractiveEditor::MayStore() const
{
    if (IsReadOnly() || IsRestrictedUser())
        return false;
    const GAD* pFirst = m_sets.GetCount() > 0 ? m_sets.GetAt(0) : nullptr;
    const auto* pSample = pFirst != nullptr ? dynamic_cast<const CSampleBase*>(pFirst->GetSample()) : nullptr;
    return pSample == nullptr || !pSample->HasReadFailure();
}

void CIsothermInteractiveEditor::SetSummaryFilter(WORD nFilter)
{
    // A number past FILTER_SINGLE_POINT_AREA falls back to FILTER_ADS_VOLUME, so that the cast in
    // LineMoved gets a known filter.
    m_nFilter = nFilter <= isomarker::FILTER_SINGLE_POINT_AREA ? nFilter : WORD(isomarker::FILTER_ADS_VOLUME);
    if (m_pFilterField != nullptr)
        m_pFilterField->UpdateFromValue();
    Refresh();
}

// ---- recalculation -------------------------------------------------------------------------------------

void CIsothermInteractiveEditor::OnDataChanged()
{
    SetModified(true);
    OnCollectedDataChanged(m_data);
}

void CIsothermInteractiveEditor::OnCollectedDataChanged(CGasAdsCollectedData& data)
{
    if (!m_bBuilt)
        return;
    (void)data.Recalculate(-1, true);
    GAD* pFirst = m_sets.GetCount() > 0 ? m_sets.GetAt(0) : nullptr;
    IReportSample* pSample = pFirst != nullptr ? pFirst->GetSample() : nullptr;
    // Only a result of 0 leads to Refresh. With any other result, or without a set or sample, the
    // graphs keep what they last showed.
    if (pSample != nullptr && pSample->PrepareDataSet(*pFirst) == 0)
        Refresh();
}

void CIsothermInteractiveEditor::Refresh()
{
    if (!m_bBuilt)
        return;
    // The order matters: PlaceMarkers reads its pressure from the summary, and the graphs are
    // filled from the data sets with a count taken from the isotherm, so both calculations come
    // first.
    m_isotherm.Calculate(m_sets);
    m_summary.Calculate(m_sets);
    PlaceMarkers();
    const int nCount = m_isotherm.GetCalcCount(m_sets);
    isointeractive::FillInteractiveGraph(*m_pLinearGraph, m_sets, nCount, m_isotherm.m_eInterPlotType, true);
    isointeractive::FillInteractiveGraph(*m_pLogGraph, m_sets, nCount, m_isotherm.m_eInterPlotType, false);
    Repaint(*m_pLinearWin);
    Repaint(*m_pLogWin);
    UpdatePanes();
}

void CIsothermInteractiveEditor::PlaceMarkers()
{
    // The markers stand for relative pressures, so with an absolute x axis both graphs lose their
    // line.
    if (m_isotherm.m_eInterPlotType != isointeractive::X_RELATIVE) {
        m_pLinearWin->SetLineCount(0);
        m_pLogWin->SetLineCount(0);
        return;
    }
    // MarkerStart gets the pressure that the summary holds for the chosen item, and the resting
    // place beside it. Both graphs then show the same position.
    const double x = isomarker::MarkerStart(m_summary.GetItemPressure(m_nFilter), m_DefaultMarkerX);
    for (CReportGraphPointWin* pWin : {m_pLinearWin.get(), m_pLogWin.get()}) {
        pWin->SetLineCount(1);
        pWin->SetLine(0, ToShown(x), this);
    }
}

void CIsothermInteractiveEditor::Repaint(CReportGraphPointWin& win)
{
    win.RespondToChange(kItemChanged);
    if (win.GetSafeHwnd() != nullptr)
        win.Invalidate(FALSE);
}

void CIsothermInteractiveEditor::FillResultTable(CReportParamTable& table)
{
    // The single-point results belong to relative pressures. Each fill sets the option one way or
    // the other, so the table comes back after a switch from absolute to relative.
    if (m_isotherm.m_eInterPlotType != isointeractive::X_RELATIVE) {
        table.DisableOption();
        return;
    }
    table.EnableOption();
    m_summary.PrintSinglePointTable(table, m_sets);
}

// ---- the marker ----------------------------------------------------------------------------------------

void CIsothermInteractiveEditor::LineMoved(std::int32_t /*nLine*/, bool bFinal, double dPosition)
{
    if (!bFinal) {
        // Nothing is stored while the marker is dragged; the other graph
        // shows where it is.
        for (CReportGraphPointWin* pWin : {m_pLinearWin.get(), m_pLogWin.get()}) {
            // The window being dragged has the state kDrag and is left alone; only the other
            // follows. dPosition is passed on unconverted, since SetLine takes display units.
            if (pWin->GetLineCount() > 0 && pWin->GetState() != CReportGraphPointWin::kDrag) {
                pWin->SetLine(0, dPosition, this);
                if (pWin->GetSafeHwnd() != nullptr)
                    pWin->Invalidate(FALSE);
            }
        }
        return;
    }
    const double x = FromShown(dPosition);
    const auto filter = static_cast<isomarker::ESummaryFilter>(m_nFilter);
    GAD* pFirst = m_sets.GetCount() > 0 ? m_sets.GetAt(0) : nullptr;
    const std::optional<double> nearest =
        pFirst != nullptr ? isomarker::NearestBranchPoint(*pFirst, filter, x) : std::nullopt;
    if (isomarker::ApplyRelease(m_summary, filter, x, m_DefaultMarkerX, nearest, MayStore()))
        SetModified(true);
    // Runs also when nothing was stored: PlaceMarkers then puts the marker back where the summary
    // has it, so it does not stay where the mouse let go.
    Refresh();
}

// ---- buttons ---------------------------------------------------------------------------------------------

int CIsothermInteractiveEditor::OnXTypeClicked(zEvent* /*pEvt*/)
{
    SetModified(true);
    Refresh();
    return 1;
}

int CIsothermInteractiveEditor::OnFilterClicked(zEvent* /*pEvt*/)
{
    Refresh();
    return 1;
}

int CIsothermInteractiveEditor::OnOpenPoAndT(zEvent* /*pEvt*/)
{
    CGasCollPoAndT& part = m_data.GetPoAndT();
    const bool bAbsolute = m_data.GetPressTable().m_Table.IsAbsolutePrimary() != 0;
    (void)CreatePoAndTEditor(part, GetPoAndTEditorTemplateId(part), GetOwnerContainer(), this, nullptr, bAbsolute);
    return 1;
}

int CIsothermInteractiveEditor::OnImportFile(zEvent* /*pEvt*/)
{
    // The buttons were enabled or disabled once, when the page opened, so the right to store is
    // asked again at the click.
    if (!MayStore())
        return 1;
    CDataLocation* pLocation = CFileSubsystem::GetDefaultLocation();
    CFileSpec spec;
    if (pLocation != nullptr)
        spec.SetDirectoryPath(pLocation->GetFolder());
    spec.SetFileName(kTextMask);
    const SFileSelectorPreset* pPreset = GetFileSelectorPreset(kImportPreset);
    if (pPreset == nullptr)
        return 1;
    // A copy is changed because the pointer gives only const access, so the flags, title and mask
    // set here concern this dialog alone. The copy has to live until DoModal returns, as the
    // selector gets its address.
    SFileSelectorPreset preset = *pPreset;
    preset.SetFlag(kFlagMultipleFiles, false);
    preset.SetFlag(kFlagMustExist, true);
    preset.m_strTitle = CStr(IDS_ISO_IMPORT_TITLE);
    preset.m_strFileMask = CStr(kTextMask);
    CFileSelector chooser(&preset, spec, pLocation, 0, CStr(), this);
    chooser.AddFileTypeByMask(CStr(kTextMask));
    chooser.DoModal();
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 1;
    (void)ImportPointsFromFile(chooser.GetFirstSelectedFile());
    return 1;
}

int CIsothermInteractiveEditor::OnImportClipboard(zEvent* /*pEvt*/)
{
    if (!MayStore())
        return 1;
    // An empty clipboard (or one that could not be read) holds no text.
    const std::u16string text = platform::GetClipboardText();
    (void)ImportPointsFromText(text.empty() ? std::nullopt : std::optional<CStr>(CStr(text)));
    return 1;
}

bool CIsothermInteractiveEditor::ImportPointsFromFile(const CStr& path)
{
    const CFileSpec spec(path);
    // Binary mode hands over the line ends as the file has them, so ImportPoints has to deal with
    // CR LF itself.
    std::ifstream is(path.ToUtf8(), std::ios::in | std::ios::binary);
    if (!is)
        return false;
    if (!isointeractive::ImportPoints(m_data, is, &spec, MayStore()))
        return false;
    // Recalculates before the message is built, so the row count in it is that of the updated
    // data.
    OnDataChanged();
    // The user learns what the file gave: a message box, which screen
    // readers read like every other message of the program.
    const CStr text = FormatToStr(MakeFormatFromId(IDS_ISO_IMPORT_READ) % static_cast<int>(m_data.GetRowCount())
                                  % spec.GetFileName());
    (void)::MessageBox(GetSafeHwnd(), text.ToU16String(), {}, MB_OK | MB_ICONINFORMATION);
    return true;
}

// Like ImportPointsFromFile, but without a message; false means that OnDataChanged did not run.
bool CIsothermInteractiveEditor::ImportPointsFromText(const std::optional<CStr>& text)
{
    if (!isointeractive::ImportClipboardPoints(m_data, text, MayStore()))
        return false;
    OnDataChanged();
    return true;
}

// ---- the windows -------------------------------------------------------------------------------------------

void CIsothermInteractiveEditor::OnSize(UINT type, int cx, int cy)
{
    CGasCollFreespaceEditor::OnSize(type, cx, cy);
    // The destructor empties both pointers, so a size message that comes late must find them
    // tested here.
    if (m_pLinearWin && m_pLogWin)
        LayoutPanes(cx, cy, m_pLinearWin.get(), nullptr, m_pLogWin.get(), nullptr);
}

namespace {

constexpr int kFrameWidth = 1000;
constexpr int kFrameHeight = 760;

CContainer* EditorFrame(void* pParentWindow)
{
    if (pParentWindow == nullptr)
        return nullptr;
    // The static_cast from void* checks nothing: the pointer must have been a CWnd* when it was
    // turned into void*. The dynamic_cast then tells whether that window is a container.
    if (auto* pFrame = dynamic_cast<CContainer*>(static_cast<CWnd*>(pParentWindow)))
        return pFrame;
    auto* pFrame = new CContainer(nullptr);
    // The frame has no other holder until Create succeeds, so a failure deletes it here.
    if (!pFrame->Create(CRect(0, 0, kFrameWidth, kFrameHeight))) {
        delete pFrame;
        return nullptr;
    }
    return pFrame;
}

} // namespace

bool OpenIsothermInteractiveEditor(Isotherm& isotherm, CSummaryReportType& summary, CGasAdsCollectedData& data,
                                   void* pParentWindow, GADList& dataSets)
{
    const UINT nForm = IsothermInteractiveForm(data.GetFreespace().GetEditorTemplateId());
    // The form is tested before EditorFrame runs, since that may create a new frame, which a later
    // failure would leave empty on the screen.
    if (nForm == 0 || !CDialogTemplateSize(nForm).IsValid())
        return false;
    CContainer* pFrame = EditorFrame(pParentWindow);
    if (pFrame == nullptr)
        return false;
    new CIsothermInteractiveEditor(isotherm, summary, data, pFrame, dataSets);
    return true;
}
