/*
 * Edits a thickness curve as a two-column grid of relative pressure and thickness, and moves it to
 * and from THK files. CTCurveTable changes the curve in place and keeps grid row i on curve point
 * i; row operations change the curve first and the grid second. Completed changes end in
 * NotifyChanged, which marks the editor as modified and tells its parent. CTCurveFileEditor owns
 * the form side: it creates the grid, buttons and name field, connects import and export, and
 * passes notifications on.
 */
#include "reports/params/editors/ThicknessCurveEditor.h"

#include "analysiscond/AnalysisCondValues.h"
#include "core/FileSpec.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "reports/model/Thickness.h"
#include "reports/params/ReportParamStrings.h"
#include "reports/params/ThicknessFile.h"
#include "reports/params/ThicknessTable.h"
#include "reports/params/UserDefinedEquation.h"
#include "reports/params/editors/EquationEditors.h"
#include "ui/Container.h"
#include "ui/FileSelector.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVGridCells.h"
#include "ui/ZVGridField.h"
#include "ui/ZVTextEditField.h"

namespace {

constexpr LONG kOpenPreset = 1;
constexpr LONG kSavePreset = 2;
constexpr int kNameLength = 200;
constexpr DWORD kNameFlags = 0x10020;
constexpr int kCompactPathChars = 54;
// Chooser preset flags: several files, and only files that exist.
constexpr int kFlagMultipleFiles = 9;
constexpr int kFlagMustExist = 10;

// Column 0 is the pressure; any other index gets the thickness formatter, so callers have to keep
// to 0 and 1.
const TFormatter<double>& ColumnFormatter(int nCol)
{
    return nCol == 0 ? DPressureRel::Formatter() : DThickness::Formatter();
}

bool ParseCell(int nCol, const CStr& strText, double& dValue)
{
    CStr text(strText);
    text.Trim();
    int nEnd = 0;
    return ColumnFormatter(nCol).Parse(text, nEnd, dValue);
}

} // namespace

// ---- the grid ---------------------------------------------------------------------------------

CTCurveTable::CTCurveTable(CTCurveFileEditor* pEditor, UINT nGridId, UserDefinedEquation* pCurve)
    : CZVGridSubEditor(pEditor, nGridId), m_pEditor(pEditor), m_pCurve(pCurve)
{
    SetMinRows(1);
}

void CTCurveTable::SetUpColumns()
{
    SetMinRows(1);
    AddDoubleColumn(0, CStr(IDS_TCURVE_PRESSURE), CStr(IDS_TCURVE_PRESSURE_CAPTION), DPressureRel::Formatter(),
                    GetGridField());
    AddDoubleColumn(1, CStr(IDS_TCURVE_THICKNESS), CStr(IDS_TCURVE_THICKNESS_CAPTION), DThickness::Formatter(),
                    GetGridField());
    // Room for the display widths (11 and 8) and a margin.
    SetColumnWidthChars(1, 13);
    // Data column 1 is grid column 2, because the row labels take grid column 0; its width is 8
    // plus 2.
    SetColumnWidthChars(2, 10);
    Refill();
}

void CTCurveTable::FillRow(int nRow)
{
    const CZVPoint point = m_pCurve->GetPoint(static_cast<WORD>(nRow));
    SetDoubleCell(nRow, 0, GetGridField(), point.x, false);
    SetDoubleCell(nRow, 1, GetGridField(), point.y, false);
    SetRowLabel(nRow);
}

void CTCurveTable::Refill()
{
    CZVGridField* pGrid = GetGridField();
    pGrid->SetRedraw(FALSE);
    pGrid->DeleteNonFixedRows();
    // May change the curve, so it runs before the loop reads the point count.
    NThicknessTable::EnsureFloor(*m_pCurve);
    for (WORD i = 0; i < m_pCurve->GetPointCount(); ++i)
        FillRow(i);
    // The argument is the read-only state, applied again to the newly built rows.
    SetEditable(IsReadOnly());
    pGrid->SetRedraw(TRUE);
    pGrid->Invalidate();
    SelectCell(-1, -1);
}

// The modified flag is set before the parent is told, so a parent that checks the editor from
// OnDataChanged finds it set.
void CTCurveTable::NotifyChanged()
{
    m_pEditor->SetModified(true);
    m_pEditor->NotifyParent();
}

bool CTCurveTable::ValidateCell(int nRow, int nCol, const CStr& strText, bool& /*bShowError*/)
{
    double v = 0.0;
    if (!ParseCell(nCol, strText, v))
        return false;
    if (!NThicknessTable::Accepts(m_pCurve->GetPoints(), nRow, nCol, v))
        return false;
    // An accepted text marks the editor as modified already here; the parent hears of it only when
    // StoreCell has changed the curve.
    m_pEditor->SetModified(true);
    return true;
}

void CTCurveTable::StoreCell(int nRow, int nCol, const CStr& strText)
{
    double v = 0.0;
    // Repeats the row and number checks but not the curve's own rules, which ValidateCell must
    // have applied to this text.
    if (nRow < 0 || nRow >= m_pCurve->GetPointCount() || !ParseCell(nCol, strText, v))
        return;
    // The whole point is read, changed in one coordinate and written back, so editing a pressure
    // keeps its thickness and the other way round.
    CZVPoint point = m_pCurve->GetPoint(static_cast<WORD>(nRow));
    (nCol == 0 ? point.x : point.y) = v;
    m_pCurve->SetPoint(static_cast<WORD>(nRow), point);
    NotifyChanged();
}

bool CTCurveTable::InsertRow(int nRow)
{
    if (!NThicknessTable::InsertBefore(*m_pCurve, nRow))
        return false;
    if (!CZVGridSubEditor::InsertRow(nRow)) {
        // Takes the new point out again when the grid refuses the row; otherwise each later row
        // would show its neighbour's point.
        m_pCurve->DeletePoint(static_cast<WORD>(nRow));
        return false;
    }
    FillRow(nRow);
    SetEditable(IsReadOnly());
    NotifyChanged();
    return true;
}

bool CTCurveTable::AppendRow()
{
    // Taken before the append, so n is the new point's index: with 5 points it is 5, both for
    // filling the row and for undoing the append.
    const int n = m_pCurve->GetPointCount();
    if (GetDataRowCount() == 0 || !NThicknessTable::Append(*m_pCurve))
        return false;
    if (!CZVGridSubEditor::AppendRow()) {
        m_pCurve->DeletePoint(static_cast<WORD>(n));
        return false;
    }
    FillRow(n);
    SetEditable(IsReadOnly());
    NotifyChanged();
    return true;
}

bool CTCurveTable::DeleteRow(int nRow)
{
    // With the minimum of 1 set in the constructor, the last remaining row is refused before the
    // curve is touched.
    if (GetDataRowCount() <= GetMinRows() || !NThicknessTable::DeleteRow(*m_pCurve, nRow))
        return false;
    CZVGridSubEditor::DeleteRow(nRow);
    NotifyChanged();
    return true;
}

void CTCurveTable::DeleteAllRows()
{
    // Refill runs EnsureFloor on the cleared curve before it shows the rows, so the order of these
    // two calls matters.
    NThicknessTable::Clear(*m_pCurve);
    Refill();
    NotifyChanged();
}

int CTCurveTable::ImportFile(zEvent* /*pEvt*/)
{
    // A copy, so the title, mask and flags set below do not alter the preset that other choosers
    // start from.
    SFileSelectorPreset preset = *GetFileSelectorPreset(kOpenPreset);
    preset.m_strTitle = CStr(IDS_TCURVE_IMPORT_TITLE);
    preset.m_strFileMask = CStr(u"*.THK");
    preset.SetFlag(kFlagMultipleFiles, false);
    preset.SetFlag(kFlagMustExist, true);
    CFileSelector chooser(&preset, CFileSpec(u"*.THK"), nullptr, 0, CStr(), m_pEditor);
    chooser.AddFileTypeByMask(CStr(u"*.THK"));
    chooser.DoModal();
    // A result of 0 means a file was chosen; anything else, or an empty selection, ends without
    // touching the curve.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 0;
    // The outcome is not passed on: ImportPath reports its own errors, and the click counts as
    // handled either way.
    ImportPath(chooser.GetFirstSelectedFile());
    return 1;
}

int CTCurveTable::ExportFile(zEvent* /*pEvt*/)
{
    SFileSelectorPreset preset = *GetFileSelectorPreset(kSavePreset);
    preset.m_strTitle = CStr(IDS_TCURVE_EXPORT_TITLE);
    preset.m_strFileMask = CStr(u"*.THK");
    CFileSelector chooser(&preset, CFileSpec(u"*.THK"), nullptr, 0, CStr(), m_pEditor);
    chooser.AddFileTypeByMask(CStr(u"*.THK"));
    chooser.DoModal();
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 0;
    ExportPath(chooser.GetFirstSelectedFile());
    return 1;
}

bool CTCurveTable::ImportPath(const CStr& path)
{
    // Both failures return before the title, grid and name are updated, so these change only after
    // a successful import.
    switch (NThicknessFile::Import(path.ToUtf8(), *m_pCurve)) {
    case NThicknessFile::Result::CannotOpen:
        LogPostError(FormatToStr(MakeFormatFromId(IDS_TCURVE_CANNOT_OPEN) % path), m_pEditor);
        return false;
    case NThicknessFile::Result::Malformed:
        LogPostError(FormatToStr(MakeFormatFromId(IDS_TCURVE_BAD_FILE) % path), m_pEditor);
        return false;
    case NThicknessFile::Result::Ok:
        break;
    }
    m_pEditor->SetTitle(path);
    Refill();
    // The title shows the full path, while the curve's name gets a form shortened to 54
    // characters, well within the name field's 200.
    m_pEditor->SetCurveName(CFileSpec(path).GetCompactPath(kCompactPathChars));
    NotifyChanged();
    return true;
}

bool CTCurveTable::ExportPath(const CStr& path)
{
    // Export returns 0 on success. The curve is only written out, so nothing is marked as
    // modified.
    if (NThicknessFile::Export(path.ToUtf8(), *m_pCurve) == 0)
        return true;
    LogPostError(FormatToStr(MakeFormatFromId(IDS_TCURVE_CANNOT_WRITE) % path), m_pEditor);
    return false;
}

// ---- the editor ---------------------------------------------------------------------------------

CTCurveFileEditor::CTCurveFileEditor(CContainer* pFrame, UserDefinedEquation* pCurve, IParamEditorParent* pParent,
                                     Hub* pHub, const CFileSpec* pFileSpec)
    : CZVIEditor(IDD_TCURVE_EDITOR, pFrame, pCurve, pHub, pFileSpec), m_pCurve(pCurve), m_pParent(pParent)
{
    // Comes before the grid is created, because filling the grid can already change the curve
    // through EnsureFloor.
    SnapshotObject();
    m_pTable = new CTCurveTable(this, IDC_TCURVE_GRID, pCurve);
    auto* pInsert = new CZVButtonField(2162);
    auto* pDelete = new CZVButtonField(2164);
    auto* pClear = new CZVButtonField(2163);
    auto* pAppend = new CZVButtonField(2160);
    m_pTable->AttachButtons(pInsert, pDelete, pClear, pAppend);
    auto* pImport = new CZVButtonField(IDC_TCURVE_IMPORT);
    auto* pExport = new CZVButtonField(IDC_TCURVE_EXPORT);
    AddField(pImport);
    AddField(pExport);
    m_pName = AddField(new CZVTextEditField(IDC_TCURVE_NAME, pCurve->GetNameAddress(), kNameLength, kNameFlags,
                                            IDC_TCURVE_NAME_LABEL, 0));
    // Lists every control that could alter the curve, and export as well, so a read-only curve
    // leaves none of them open. The null check covers a name field that AddField did not return.
    for (CZVField* pField : {static_cast<CZVField*>(m_pTable->GetGridField()), static_cast<CZVField*>(pInsert),
                             static_cast<CZVField*>(pDelete), static_cast<CZVField*>(pClear),
                             static_cast<CZVField*>(pAppend), static_cast<CZVField*>(pImport),
                             static_cast<CZVField*>(pExport), m_pName})
        if (pField)
            DisableFieldWhenReadOnly(pField, true, true);
    pImport->AddHandler<EVT_CLICK>(m_pTable, &CTCurveTable::ImportFile, IDC_TCURVE_IMPORT);
    pExport->AddHandler<EVT_CLICK>(m_pTable, &CTCurveTable::ExportFile, IDC_TCURVE_EXPORT);
    AttachFields();
    // The file's state (read-only, secured) decides which fields stay open.
    RefreshFieldStates();
    if (m_pOwner)
        m_pOwner->SetViewTitle(this);
}

CTCurveFileEditor::~CTCurveFileEditor() = default;

void CTCurveFileEditor::RefreshFromInterface()
{
    // The base does its work first, so the parent is notified only afterwards.
    CZVIEditor::RefreshFromInterface();
    NotifyParent();
}

void CTCurveFileEditor::NotifyParent()
{
    // A parent at the editor's own address is skipped, so the editor does not notify itself; the
    // casts allow two different pointer types to be compared.
    if (m_pParent && static_cast<void*>(m_pParent) != static_cast<void*>(this))
        m_pParent->OnDataChanged();
}

void CTCurveFileEditor::SetCurveName(const CStr& name)
{
    // The name field is bound to the curve's name, so the curve is changed first and the field
    // then reads the new value from it.
    m_pCurve->SetName(name);
    if (m_pName)
        m_pName->UpdateFromValue();
}
