/*
 * Edits an alpha-s report's settings in place: the form fields and the grid work directly on the
 * report's own members. A grid edit, a committed area or a reference file that was read ends in
 * OnDataChanged, which does nothing on the plain form and recalculates and redraws on the
 * interactive one. The typed fit range, the range dragged on the alpha-s pane and the lines on the
 * isotherm pane all set the same fit range in the report. The creators at the end check the form,
 * find or make a frame and are offered to the program as one editor row.
 */
#include "reports/surface/editors/AlphaSEditor.h"
#include "core/EditorRegistry.h"
#include "reports/surface/SurfaceEditorHooks.h"

#include <algorithm>
#include <new>
#include <vector>

#include "analysiscond/AnalysisCondValues.h"
#include "core/FileSpec.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "reports/params/AlphaSReference.h"
#include "reports/params/ReportParamStrings.h"
#include "reports/surface/AlphaSReportType.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileSelector.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVGridCells.h"
#include "ui/ZVGridField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"

namespace {

constexpr UINT IDS_ALPHAS_HEADING = 9224;
constexpr UINT IDS_ALPHAS_CAPTION = 9243;
constexpr UINT IDS_ALPHAS_OPEN_TITLE = 9225;
constexpr UINT IDS_ALPHAS_SAVE_TITLE = 9230;
constexpr LONG kOpenPreset = 1;
constexpr LONG kSavePreset = 2;
constexpr int kCompactPathChars = 54;
constexpr int kFlagMultipleFiles = 9;
constexpr int kFlagMustExist = 10;
constexpr int kAlphaSTablePane = 2;
constexpr int kRangePane = 0;
constexpr double kAlphaSLabelFraction = 0.5;

// Reading and writing both take this pair, so a saved reference file is read back with the formats
// it was written in. The area's formatter comes first, then the one for alpha-s.
NAlphaSFile::SFormats Formats() { return {DSurfaceArea0::Formatter(), DAlphaS::Formatter()}; }

const TFormatter<double>& ColumnFormatter(int nCol)
{
    return nCol == 0 ? DPressureAlphaS::Formatter() : DAlphaS::Formatter();
}

// ValidateCell and StoreCell both parse through here, so the number that was checked is the number
// that gets stored. The text is trimmed on a copy, and the column decides which formatter reads
// it.
bool ParseCell(int nCol, const CStr& strText, double& dValue)
{
    CStr text(strText);
    text.Trim();
    int nEnd = 0;
    return ColumnFormatter(nCol).Parse(text, nEnd, dValue);
}

// Gives a copy for the NAlphaSTable rules and the file writer. Changing the copy does not change
// the curve, so edits must go to the table itself.
std::vector<CZVPoint> Points(const GAD::PointTable& table) { return {table.begin(), table.end()}; }

// The chooser of a reference file: the path, empty when cancelled.
CStr ChooseFile(LONG nPreset, UINT nTitle, CWnd* pParent)
{
    // The preset is copied before its title, mask and flags are set, so the object behind
    // GetFileSelectorPreset keeps its own values for the next user.
    SFileSelectorPreset preset = *GetFileSelectorPreset(nPreset);
    preset.m_strTitle = CStr(nTitle);
    preset.m_strFileMask = CStr(u"*.ALS");
    // Only opening needs a single file that already exists. When saving, the name may well be new,
    // so the preset's flags are left as they come.
    if (nPreset == kOpenPreset) {
        preset.SetFlag(kFlagMultipleFiles, false);
        preset.SetFlag(kFlagMustExist, true);
    }
    CFileSelector chooser(&preset, CFileSpec(u"*.ALS"), nullptr, 0, CStr(), pParent);
    chooser.AddFileTypeByMask(CStr(u"*.ALS"));
    chooser.DoModal();
    // A nonzero result counts as cancelled and gives an empty path, which both callers take as the
    // sign to do nothing.
    return chooser.GetResult() != 0 ? CStr() : chooser.GetFirstSelectedFile();
}

} // namespace

// ---- the grid ---------------------------------------------------------------------------------

CAlphaSTable::CAlphaSTable(CAlphaSEditor* pEditor, UINT nGridId, CAlphaSReportType& type)
    : CZVGridSubEditor(pEditor, nGridId), m_pEditor(pEditor), m_type(type)
{
    // One row is the least the grid may hold. DeleteRow compares against this minimum, so it
    // refuses to remove the last row.
    SetMinRows(1);
}

void CAlphaSTable::SetUpColumns()
{
    SetMinRows(1);
    AddDoubleColumn(0, CStr(IDS_TCURVE_PRESSURE), CStr(IDS_TCURVE_PRESSURE_CAPTION), DPressureAlphaS::Formatter(),
                    GetGridField());
    AddDoubleColumn(1, CStr(IDS_ALPHAS_HEADING), CStr(IDS_ALPHAS_CAPTION), DAlphaS::Formatter(), GetGridField());
    SetColumnWidthChars(1, 13);
    SetColumnWidthChars(2, 11);
    // The rows are filled only after both columns have been added, because FillRow writes a cell
    // in each of them.
    Refill();
}

// Row n of the grid shows point n of the curve. InsertRow, AppendRow and DeleteRow change both
// sides at the same index to keep this true; a step that changed only one side would make later
// edits hit the wrong point.
void CAlphaSTable::FillRow(int nRow)
{
    const CZVPoint point = m_type.ReferenceCurve().GetAt(static_cast<WORD>(nRow));
    SetDoubleCell(nRow, 0, GetGridField(), point.x, false);
    SetDoubleCell(nRow, 1, GetGridField(), point.y, false);
    SetRowLabel(nRow);
}

// Rebuilds the grid from the curve, which is the master copy. Call it after the curve was replaced
// as a whole; single edits use FillRow instead.
void CAlphaSTable::Refill()
{
    CZVGridField* pGrid = GetGridField();
    // Drawing is off while the rows are removed and rebuilt, so the grid paints once. It must be
    // turned on again below, and the Invalidate after it asks for the paint that was held back.
    pGrid->SetRedraw(FALSE);
    pGrid->DeleteNonFixedRows();
    GAD::PointTable& curve = m_type.ReferenceCurve();
    // The floor point goes into the report's curve and not just into the grid. An empty curve
    // therefore holds one point after a refill, and the row shown has a point behind it.
    if (curve.GetCount() == 0)
        curve.Append(CZVPoint(NAlphaSTable::kFloorPressure, NAlphaSTable::kFloorAlphaS));
    for (WORD i = 0; i < curve.GetCount(); ++i)
        FillRow(i);
    SetEditable(IsReadOnly());
    pGrid->SetRedraw(TRUE);
    pGrid->Invalidate();
    SelectCell(-1, -1);
}

void CAlphaSTable::NotifyChanged()
{
    m_pEditor->SetModified(true);
    m_pEditor->OnDataChanged();
}

// Tests the value against the rest of the curve for that row and column, on a copy. The curve
// itself is not touched until StoreCell; a refusal leaves both the curve and the modified mark as
// they were.
bool CAlphaSTable::ValidateCell(int nRow, int nCol, const CStr& strText, bool& /*bShowError*/)
{
    double v = 0.0;
    if (!ParseCell(nCol, strText, v) || !NAlphaSTable::Accepts(Points(m_type.ReferenceCurve()), nRow, nCol, v))
        return false;
    m_pEditor->SetModified(true);
    return true;
}

// Writes the parsed value into the curve and sets off the recalculation. It does not test the
// order of the points, so that check has to come from ValidateCell beforehand.
void CAlphaSTable::StoreCell(int nRow, int nCol, const CStr& strText)
{
    double v = 0.0;
    if (nRow < 0 || !ParseCell(nCol, strText, v))
        return;
    GAD::PointTable& curve = m_type.ReferenceCurve();
    // A row may lie past the end of the curve, so zero points are added until it exists. With 2
    // points and row 4, three are added, at indexes 2, 3 and 4, and the last of them takes the
    // value.
    while (curve.GetCount() <= nRow)
        if (!curve.Append(CZVPoint(0.0, 0.0)))
            return;
    // This must stay a reference: the assignment below changes the point inside the table, and a
    // copy would lose the edit.
    CZVPoint& point = curve.GetAt(static_cast<WORD>(nRow));
    (nCol == 0 ? point.x : point.y) = v;
    NotifyChanged();
}

// The new point is worked out from the curve first, then inserted there, and only then does the
// grid get its row. If there is no valid point for that place, nothing has changed yet.
bool CAlphaSTable::InsertRow(int nRow)
{
    GAD::PointTable& curve = m_type.ReferenceCurve();
    CZVPoint point;
    if (!NAlphaSTable::InsertPoint(Points(curve), nRow, point) || !curve.Insert(point, static_cast<WORD>(nRow)))
        return false;
    // When the grid refuses the row, the point just inserted is taken out again, so that rows and
    // points keep matching.
    if (!CZVGridSubEditor::InsertRow(nRow)) {
        curve.Delete(static_cast<WORD>(nRow));
        return false;
    }
    FillRow(nRow);
    SetEditable(IsReadOnly());
    NotifyChanged();
    return true;
}

bool CAlphaSTable::AppendRow()
{
    GAD::PointTable& curve = m_type.ReferenceCurve();
    // The count before the append is the index of the new point. With 5 points the new one is
    // number 5, which is also the row to fill, or the point to delete if the grid refuses.
    const WORD n = curve.GetCount();
    CZVPoint point;
    if (GetDataRowCount() == 0 || !NAlphaSTable::AppendPoint(Points(curve), point) || !curve.Append(point))
        return false;
    if (!CZVGridSubEditor::AppendRow()) {
        curve.Delete(n);
        return false;
    }
    FillRow(n);
    SetEditable(IsReadOnly());
    NotifyChanged();
    return true;
}

bool CAlphaSTable::DeleteRow(int nRow)
{
    GAD::PointTable& curve = m_type.ReferenceCurve();
    // The tests run from left to right and the delete comes last, so a refused call changes
    // nothing. A curve of two points can lose one; the next call is refused, because one point
    // must remain.
    if (GetDataRowCount() <= GetMinRows() || nRow < 0 || curve.GetCount() <= 1 ||
        !curve.Delete(static_cast<WORD>(nRow)))
        return false;
    CZVGridSubEditor::DeleteRow(nRow);
    m_pEditor->OnDataChanged();
    return true;
}

// Refill puts the floor point back before NotifyChanged runs, so the recalculation works on a
// curve of one point and not on an empty one.
void CAlphaSTable::DeleteAllRows()
{
    m_type.ReferenceCurve().RemoveAll();
    Refill();
    NotifyChanged();
}

// ---- the option editor ------------------------------------------------------------------------

CAlphaSEditor::CAlphaSEditor(UINT nFormId, CContainer* pFrame, CAlphaSReportType& type)
    : CZVIEditor(nFormId, pFrame, &type, type.GetHub(), nullptr), m_type(type)
{
    // The snapshot is taken before anything here can write to the report. Filling the grid may
    // already add the floor point to an empty curve.
    SnapshotObject();
    // The two forms have different controls, so each field is made only when its control is found.
    // Pointers of absent fields stay null, which is why later code tests them before use.
    const auto has = [this](UINT nId) { return GetDlgItem(static_cast<int>(nId)) != nullptr; };
    // Gathers the fields to be locked when the editor is read-only; the loop near the end passes
    // them on. A new field that edits the report has to be added here too. The report-pressures
    // button is not in the list.
    std::vector<CZVField*> readOnly;
    std::vector<CZVField*> fitFields;
    if (has(IDC_ALPHAS_GRID)) {
        m_pTable = new CAlphaSTable(this, IDC_ALPHAS_GRID, type);
        auto* pInsert = new CZVButtonField(2162);
        auto* pDelete = new CZVButtonField(2164);
        auto* pClear = new CZVButtonField(2163);
        auto* pAppend = new CZVButtonField(2160);
        m_pTable->AttachButtons(pInsert, pDelete, pClear, pAppend);
        m_pSave = new CZVButtonField(IDC_ALPHAS_SAVE);
        AddField(m_pSave);
        readOnly.insert(readOnly.end(), {m_pTable->GetGridField(), pInsert, pDelete, pClear, pAppend, m_pSave});
    }
    if (has(IDC_ALPHAS_OPEN)) {
        m_pOpen = new CZVButtonField(IDC_ALPHAS_OPEN);
        AddField(m_pOpen);
        readOnly.push_back(m_pOpen);
    }
    if (has(IDC_ALPHAS_LOW) && has(IDC_ALPHAS_HIGH)) {
        // The fit range: alpha-s, no unit.
        for (auto [nId, pValue] : {std::pair(IDC_ALPHAS_LOW, &type.FitLowRef()),
                                   std::pair(IDC_ALPHAS_HIGH, &type.FitHighRef())}) {
            auto* pField = new CZVNumericEditField<double>(static_cast<UINT>(nId), pValue, 9, 4);
            pField->SetLimits(0.0, 1000.0);
            AddField(pField);
            readOnly.push_back(pField);
            fitFields.push_back(pField);
        }
    }
    CZVNumericEditField<double>* pArea = nullptr;
    if (has(IDC_ALPHAS_AREA)) {
        pArea = new CZVNumericEditField<double>(IDC_ALPHAS_AREA, &type.ReferenceArea(), 106, 108);
        pArea->SetOption(true);
        m_pArea = AddField(pArea);
        readOnly.push_back(pArea);
    }
    if (has(IDC_ALPHAS_PRESSURES)) {
        m_pPressures = new CZVButtonField(IDC_ALPHAS_PRESSURES);
        AddField(m_pPressures);
    }
    if (has(IDC_ALPHAS_TABLE) && has(IDC_ALPHAS_PLOT)) {
        readOnly.push_back(AddCheck(IDC_ALPHAS_TABLE, &type.TableFlag()));
        CZVCheckField* pPlot = AddCheck(IDC_ALPHAS_PLOT, &type.PlotFlag());
        readOnly.push_back(pPlot);
        CAlphaSPlotOptions& plot = type.PlotOptions();
        // The check fields work on WORD pointers, so this hands out the address of the select flag
        // itself. A tick then changes the plot options directly, and the flag has to be as wide as
        // a WORD.
        const auto flag = [&plot](int i) { return reinterpret_cast<WORD*>(&plot.SelectFlag(i)); };
        if (has(IDC_ALPHAS_OVERLAYS)) {
            CZVCheckField* pOverlays = AddCheck(IDC_ALPHAS_OVERLAYS, flag(4));
            pPlot->EnableWhenChecked(pOverlays, true);
            readOnly.push_back(pOverlays);
        }
        const double limit = DVolumeAds().GetUpperLimit();
        struct SAxis {
            UINT nCheck, nMin, nMax;
            int nFlag, nMinLabel, nMaxUnit, nMinWidth;
            bool bX;
        };
        // Both axes go through the same steps and differ only in this table. X uses flag 2 and
        // runs from 0 to 1000 without a unit; Y uses flag 3 and runs from minus to plus the
        // adsorbed-volume limit, in that quantity's units.
        for (const SAxis& axis : {SAxis{IDC_ALPHAS_AUTO_X, IDC_ALPHAS_X_MIN, IDC_ALPHAS_X_MAX, 2, 11057, 11051, 8, true},
                                  SAxis{IDC_ALPHAS_AUTO_Y, IDC_ALPHAS_Y_MIN, IDC_ALPHAS_Y_MAX, 3, 11060, 11052, 9, false}}) {
            if (!has(axis.nCheck))
                continue;
            CZVCheckField* pAuto = AddCheck(axis.nCheck, flag(axis.nFlag));
            pPlot->EnableWhenChecked(pAuto, true);
            readOnly.push_back(pAuto);
            const CUnitList units = axis.bX ? CUnitList() : DVolumeAds().GetUnitList();
            // These are references into the plot options: limit 0 holds the low ends and limit 1
            // the high ends. The fields keep their addresses, so a local copy here would dangle.
            double& low = axis.bX ? plot.AxisLimits(0).x : plot.AxisLimits(0).y;
            double& high = axis.bX ? plot.AxisLimits(1).x : plot.AxisLimits(1).y;
            auto* pMin = new CZVNumericEditField<double>(axis.nMin, &low, axis.nMinWidth, 4, axis.nMinLabel, 0, units);
            auto* pMax = new CZVNumericEditField<double>(axis.nMax, &high, 9, 4, 0, axis.nMaxUnit, units);
            // Each limit depends on two checks: the plot must be on and the axis must not be
            // automatic. With the plot ticked and auto X ticked the X limits are disabled;
            // clearing auto X frees them.
            for (auto* pField : {pMin, pMax}) {
                pField->SetLimits(axis.bX ? 0.0 : -limit, axis.bX ? 1000.0 : limit);
                AddField(pField);
                pAuto->EnableWhenUnchecked(pField, true);
                pPlot->EnableWhenChecked(pField, true);
                readOnly.push_back(pField);
            }
            new (std::nothrow) CZVMinMaxSubEditor<double>(this, pMin, pMax, 0.0);
        }
    }
    for (CZVField* pField : readOnly)
        DisableFieldWhenReadOnly(pField, true, true);
    // The name is already in the report; the call is made for its other effect, showing it in the
    // form's static text.
    SetReferenceName(type.ReferenceName());
    // The handlers are added after this, so nothing raised while the fields are attached reaches
    // them. A virtual call made in this constructor would also run the empty base version, which
    // is why the interactive form does its first calculation in its own constructor.
    AttachFields();
    for (CZVField* pField : fitFields)
        pField->AddHandler<EVT_COMMIT>(this, &CAlphaSEditor::OnFitCommitted, pField->GetID(), pField->GetID());
    if (pArea != nullptr)
        pArea->AddHandler<EVT_COMMIT>(this, &CAlphaSEditor::OnAreaCommitted, IDC_ALPHAS_AREA, IDC_ALPHAS_AREA);
    if (m_pOpen != nullptr)
        m_pOpen->AddHandler<EVT_CLICK>(this, &CAlphaSEditor::OnOpenReference, IDC_ALPHAS_OPEN, IDC_ALPHAS_OPEN);
    if (m_pSave != nullptr)
        m_pSave->AddHandler<EVT_CLICK>(this, &CAlphaSEditor::OnSaveReference, IDC_ALPHAS_SAVE, IDC_ALPHAS_SAVE);
    if (m_pPressures != nullptr)
        m_pPressures->AddHandler<EVT_CLICK>(this, &CAlphaSEditor::OnReportPressures, IDC_ALPHAS_PRESSURES,
                                            IDC_ALPHAS_PRESSURES);
    RefreshFieldStates();
}

CAlphaSEditor::~CAlphaSEditor()
{
    if (m_pOpen != nullptr)
        m_pOpen->RemoveHandler<EVT_CLICK>(this, &CAlphaSEditor::OnOpenReference);
    if (m_pSave != nullptr)
        m_pSave->RemoveHandler<EVT_CLICK>(this, &CAlphaSEditor::OnSaveReference);
    if (m_pPressures != nullptr)
        m_pPressures->RemoveHandler<EVT_CLICK>(this, &CAlphaSEditor::OnReportPressures);
}

// The field edits the flag in place, so the flag must live as long as the editor. The field is
// returned so that the caller can tie others to it or lock it.
CZVCheckField* CAlphaSEditor::AddCheck(UINT nId, WORD* pFlag)
{
    auto* pField = new CZVCheckField(nId, pFlag);
    AddField(pField);
    return pField;
}

// A typed range has its own hook because the interactive form must first move the lines on its
// pane. Its override then goes on to OnDataChanged itself.
int CAlphaSEditor::OnFitCommitted(zEvent* /*pEvt*/)
{
    OnFitRangeChanged();
    return 0;
}

int CAlphaSEditor::OnAreaCommitted(zEvent* /*pEvt*/)
{
    OnDataChanged();
    return 0;
}

int CAlphaSEditor::OnOpenReference(zEvent* /*pEvt*/)
{
    const CStr path = ChooseFile(kOpenPreset, IDS_ALPHAS_OPEN_TITLE, this);
    if (path.IsEmpty())
        return 0;
    // The result is not needed here, since ReadReferenceFile has already reported a failure to the
    // user.
    ReadReferenceFile(path);
    return 1;
}

int CAlphaSEditor::OnSaveReference(zEvent* /*pEvt*/)
{
    const CStr path = ChooseFile(kSavePreset, IDS_ALPHAS_SAVE_TITLE, this);
    if (path.IsEmpty())
        return 0;
    WriteReferenceFile(path);
    return 1;
}

int CAlphaSEditor::OnReportPressures(zEvent* /*pEvt*/)
{
    // A range confirmed is a change of the options, which Cancel drops.
    if (m_type.EditReportPressures(this))
        SetModified(true);
    return 0;
}

bool CAlphaSEditor::ReadReferenceFile(const CStr& path)
{
    // The file is read into a local curve, and the report is touched only after the result is Ok.
    // This is what keeps the old curve and area when a file is bad.
    NAlphaSFile::SCurve curve;
    switch (NAlphaSFile::Read(path.ToUtf8(), curve, Formats())) {
    case NAlphaSFile::Result::CannotOpen:
        LogPostError(FormatToStr(MakeFormatFromId(IDS_TCURVE_CANNOT_OPEN) % path), this);
        return false;
    case NAlphaSFile::Result::Malformed:
        LogPostError(FormatToStr(MakeFormatFromId(IDS_TCURVE_BAD_FILE) % path), this);
        return false;
    case NAlphaSFile::Result::Ok:
        break;
    }
    SetTitle(path);
    GAD::PointTable& table = m_type.ReferenceCurve();
    table.RemoveAll();
    for (const CZVPoint& point : curve.points)
        table.Append(point);
    m_type.ReferenceArea().SetStoredValue(curve.dArea);
    SetReferenceName(CFileSpec(path).GetCompactPath(kCompactPathChars));
    // Refill runs before OnDataChanged so that an empty curve has its floor point before anything
    // is recalculated. A form without the grid skips this step.
    if (m_pTable != nullptr)
        m_pTable->Refill();
    UpdateAllFields();
    SetModified(true);
    // This comes last because the interactive form recalculates at once and needs the new curve
    // and the new area together.
    OnDataChanged();
    return true;
}

bool CAlphaSEditor::WriteReferenceFile(const CStr& path)
{
    if (m_pTable == nullptr)
        return false;
    NAlphaSFile::SCurve curve;
    // The values come from the report and not from the cells, because each stored cell has already
    // been written to the curve.
    curve.dArea = m_type.ReferenceArea().GetValue();
    curve.points = Points(m_type.ReferenceCurve());
    if (NAlphaSFile::Write(path.ToUtf8(), curve, Formats()) != 0) {
        LogPostError(FormatToStr(MakeFormatFromId(IDS_TCURVE_CANNOT_WRITE) % path), this);
        return false;
    }
    SetReferenceName(CFileSpec(path).GetCompactPath(kCompactPathChars));
    return true;
}

void CAlphaSEditor::SetReferenceName(const CStr& name)
{
    m_type.ReferenceName() = name;
    if (CWnd* pStatic = GetDlgItem(static_cast<int>(IDC_ALPHAS_NAME)))
        pStatic->SetWindowText(name.ToU16String());
}

CStr CAlphaSEditor::GetReferenceName() const { return m_type.ReferenceName(); }

// ---- the interactive editor -------------------------------------------------------------------

CAlphaSInteractiveEditor::CAlphaSInteractiveEditor(CContainer* pFrame, CAlphaSReportType& type, GADList& dataSets)
    : CAlphaSEditor(IDD_ALPHAS_INTERACTIVE, pFrame, type), SInteractiveSets(type, dataSets),
      CInteractiveReport(m_typeTarget, this, IDD_ALPHAS_INTERACTIVE)
{
    // The data sets come from a base that is constructed after CAlphaSEditor, so this is the first
    // place where they can be used. The calculation runs before the panes are made, and the range
    // is shown only once its pane exists.
    GetType().Calculate(m_sets);
    CreateTablePane(kAlphaSTablePane, kAlphaSLabelFraction);
    CreateRangePane(kRangePane, true);
    ShowFitRange();
    Recalculate(true);
}

// The report keeps stored values while the pane works in display values, so both ends are
// converted here. OnPaneRangeChanged converts the other way.
void CAlphaSInteractiveEditor::ShowFitRange()
{
    SetPaneRange(kRangePane, DAlphaS(GetType().GetFitLow()).GetDisplayValue(),
                 DAlphaS(GetType().GetFitHigh()).GetDisplayValue());
}

void CAlphaSInteractiveEditor::OnDataChanged() { UpdatePanes(); }

void CAlphaSInteractiveEditor::OnFitRangeChanged()
{
    ShowFitRange();
    OnDataChanged();
}

// The calculation must come first because the panes show its results. The base version is called
// by its full name; a plain call would run this override again without end.
void CAlphaSInteractiveEditor::UpdatePanes()
{
    GetType().Calculate(m_sets);
    CInteractiveReport::UpdatePanes();
    // The fit range may have moved on the alpha-s pane or in its fields.
    ShowIsothermRange();
}

// Looks up the pressure at each end of the fit range on the reference curve, the reverse of what
// SetIsothermRange does with AlphaSAt.
void CAlphaSInteractiveEditor::GetIsothermRange(double& dLow, double& dHigh) const
{
    ShownRange<DPressureRel>(GetType().PressureAtAlphaS(GetType().GetFitLow()),
                             GetType().PressureAtAlphaS(GetType().GetFitHigh()), dLow, dHigh);
}

void CAlphaSInteractiveEditor::SetIsothermRange(double dLow, double dHigh)
{
    // A line beyond the reference curve takes the alpha-s of its end.
    double first = 0.0;
    double last = 0.0;
    // Without a span there is no curve to turn a pressure into alpha-s, so the fit range stays as
    // it was.
    if (!GetType().ReferenceSpan(first, last))
        return;
    double low = 0.0;
    double high = 0.0;
    StoredRange<DPressureRel>(dLow, dHigh, low, high);
    // The pressure is first held within the curve. If the curve runs from 0.05 to 0.8 and a line
    // is dropped at 0.9, the alpha-s at 0.8 is used. A lookup that still fails gives 0.
    auto alpha = [&](double p) {
        double a = 0.0;
        return GetType().AlphaSAt(std::clamp(p, first, last), a) ? a : 0.0;
    };
    GetType().SetFitRange(alpha(low), alpha(high));
    ShowFitRange();
    UpdateAllFields();
}

// The coordinates and range passed in are ignored; the point's own row gives the pressure, and the
// curve gives its alpha-s. Both ends count: with a range of 0.8 to 1.2, a point at exactly 1.2 is
// used. The null test must stay first, as the row is read after it.
bool CAlphaSInteractiveEditor::UsesIsothermPoint(std::size_t nIndex, double, double, double, double) const
{
    bool bSelected = false;
    const CPressureData* pRow = IsothermRow(nIndex, GetType(), bSelected);
    double a = 0.0;
    return pRow != nullptr && bSelected && GetType().AlphaSAt(pRow->GetValue(1), a) && GetType().GetFitLow() <= a &&
           a <= GetType().GetFitHigh();
}

void CAlphaSInteractiveEditor::OnPaneRangeChanged(int nPane, double dLow, double dHigh)
{
    if (nPane != kRangePane)
        return;
    // The user has already moved the lines on the pane, so a read-only editor draws them again at
    // the unchanged fit range.
    if (IsReadOnly()) {
        ShowFitRange();
        return;
    }
    double low = 0.0;
    double high = 0.0;
    StoredRange<DAlphaS>(dLow, dHigh, low, high);
    GetType().SetFitRange(low, high);
    // The lines are set again from the report, so they show the range it now holds, and the typed
    // fields are refreshed to match. The recalculation follows once all of them agree.
    ShowFitRange();
    UpdateAllFields();
    SetModified(true);
    OnDataChanged();
}

void CAlphaSInteractiveEditor::SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph)
{
    if (nPane == kRangePane)
        GetType().SetupInteractiveGraph(model, graph, m_sets);
}

void CAlphaSInteractiveEditor::FillPaneGraph(int nPane, CReportGraphData& graph)
{
    if (nPane == kRangePane)
        GetType().RefreshInteractiveGraph(graph, m_sets);
}

void CAlphaSInteractiveEditor::FillResultTable(CReportParamTable& table) { GetType().AddResultRows(table, m_sets); }

void CAlphaSInteractiveEditor::OnSize(UINT type, int cx, int cy)
{
    CAlphaSEditor::OnSize(type, cx, cy);
    LayoutPanes(cx, cy, nullptr, nullptr, nullptr, nullptr);
}

// ---- creators ---------------------------------------------------------------------------------

namespace {

constexpr int kAlphaSFrameWidth = 960;
constexpr int kAlphaSFrameHeight = 720;

// The editor frame: the parent itself when it is one, else a new child
// frame.
CContainer* AlphaSEditorFrame(void* pParentWindow)
{
    // The pointer must have been a CWnd pointer when it became void, because the cast goes back
    // through that type. A null parent or a window of another kind fails the dynamic cast and gets
    // a new frame.
    if (auto* pFrame = dynamic_cast<CContainer*>(static_cast<CWnd*>(pParentWindow)))
        return pFrame;
    auto* pFrame = new CContainer(nullptr);
    if (!pFrame->Create(CRect(0, 0, kAlphaSFrameWidth, kAlphaSFrameHeight))) {
        delete pFrame;
        return nullptr;
    }
    return pFrame;
}

bool OpenAlphaSEditor(CAlphaSReportType& type, void* pParentWindow)
{
    // The form is checked before a frame is made, so a missing template does not leave an empty
    // window behind.
    if (!CDialogTemplateSize(IDD_ALPHAS_OPTIONS).IsValid())
        return false;
    CContainer* pFrame = AlphaSEditorFrame(pParentWindow);
    if (pFrame == nullptr)
        return false;
    new CAlphaSEditor(IDD_ALPHAS_OPTIONS, pFrame, type);
    return true;
}

bool OpenAlphaSInteractiveEditor(CAlphaSReportType& type, void* pParentWindow, CReportType* /*pIsotherm*/,
                                 GADList* pDataSets, int /*nEditor*/)
{
    // The interactive form calculates over the data sets as soon as it is constructed, so it
    // cannot be opened without a list.
    if (pDataSets == nullptr || !CDialogTemplateSize(IDD_ALPHAS_INTERACTIVE).IsValid())
        return false;
    CContainer* pFrame = AlphaSEditorFrame(pParentWindow);
    if (pFrame == nullptr)
        return false;
    new CAlphaSInteractiveEditor(pFrame, type, *pDataSets);
    return true;
}

// This library's editor row (core/EditorRegistry.h).
const CEditorRows kAlphaSRows("reports/surface/editors",
                              {ReportKindEditorRow(RC_ALPHA_S, SSurfaceEditorHooks{.pAlphaSEditor = &OpenAlphaSEditor,
                                                                                   .pAlphaSInteractive =
                                                                                       &OpenAlphaSInteractiveEditor})});

} // namespace

// The row object is local to this file, so other code has to call this function to get the alpha-s
// editors registered.
void InstallAlphaSEditors()
{
    kAlphaSRows.Install();
}
