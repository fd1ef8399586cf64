/*
 * Edits a list of adsorbed quantities in place: the grid writes straight into the caller's vector,
 * and the dialog holds a copy that Cancel puts back. Row changes go to the list first and to the
 * grid second, so that row i keeps showing element i; bulk changes rewrite the list and rebuild
 * the rows through Refresh. A typed number is stored even when it breaks the rising order, so OK
 * has to check the whole list again. The range dialog and the list files are two more ways to fill
 * the same vector.
 */
#include "reports/hoa/editors/HOAVolumeEditor.h"

#include <algorithm>
#include <new>

#include "core/DataLocation.h"
#include "core/FileSpec.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/hoa/HOADefinition.h"
#include "reports/hoa/HOAQuantityList.h"
#include "storage/FileSubsystem.h"
#include "ui/FileSelector.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVGridCells.h"
#include "ui/ZVGridField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"

namespace {

constexpr LONG kListOpenPreset = 1;
constexpr LONG kListSavePreset = 2;
constexpr int kQuantityColumnChars = 22;
constexpr int kListRowLabelChars = 5;
// The heading: the quantity with its unit.
constexpr UINT IDS_HOA_QUANTITY_UNIT_HEADING = 9072;

// The number must take up the whole text once the blanks around it are trimmed: "12.5 " can pass,
// while "12.5x" is refused because the number ends before the text does. Empty text is refused
// without being parsed.
bool ParseQuantity(const CStr& strText, double& v)
{
    CStr text(strText);
    text.Trim();
    int nEnd = 0;
    return !text.IsEmpty() && DVolumeAds::Formatter().Parse(text, nEnd, v) && nEnd == text.GetLength();
}

// The folder of the parameter files, where lists and definitions are kept.
CFileSpec ParamFolderSpec(const char16_t* pszMask)
{
    // With no file subsystem or no parameter location, no folder is set here and the spec gets
    // just the mask.
    CFileSpec spec;
    if (CFileSubsystem* pFiles = GetFileSubsystem(); pFiles && pFiles->GetParamFilesLocation())
        spec = CFileSpec(pFiles->GetParamFilesLocation()->GetFolder());
    spec.SetFileName(CStr(pszMask));
    return spec;
}

} // namespace

CStr ChooseHOAFile(CWnd* pOwner, LONG nPreset, UINT nTitleId, const char16_t* pszMask)
{
    // Title and mask are changed on a copy, so the shared preset stays as it is for the next
    // caller.
    SFileSelectorPreset preset = *GetFileSelectorPreset(nPreset);
    preset.m_strTitle = CStr(nTitleId);
    preset.m_strFileMask = CStr(pszMask);
    CFileSelector chooser(&preset, ParamFolderSpec(pszMask), nullptr, 0, CStr(), pOwner);
    chooser.AddFileTypeByMask(CStr(pszMask));
    chooser.DoModal();
    // Any result but 0 gives an empty path, which the callers take as nothing to do.
    if (chooser.GetResult() != 0)
        return CStr();
    return chooser.GetFirstSelectedFile();
}

// ---- the grid ---------------------------------------------------------------------------------

CHOAVolumeGrid::CHOAVolumeGrid(CZVBaseView* pOwner, UINT nID, std::vector<double>* pList)
    : CZVGridSubEditor(pOwner, nID), m_pList(pList), m_nMaxValues(static_cast<int>(kHOAMaxQuantities))
{
    SetMinRows(1);
    SetMaxRows(m_nMaxValues);
}

void CHOAVolumeGrid::SetUpColumns()
{
    SetMaxRows(m_nMaxValues);
    SetMinRows(1);
    const CStr heading = FormatToStr(MakeFormatFromId(IDS_HOA_QUANTITY_UNIT_HEADING) %
                                     CBaseUnits::Instance().GetUnitLabel(CUnitList(GasAmountAdsorbed_T::Instance()), 1));
    // Data column 0 is grid column 1, since the row labels take grid column 0; the two widths
    // below count in grid columns.
    AddDoubleColumn(0, heading, CStr(IDS_HOA_QUANTITY_STATUS), DVolumeAds::Formatter(), GetGridField());
    SetColumnWidthChars(0, kListRowLabelChars);
    SetColumnWidthChars(1, kQuantityColumnChars);
    // Comes last because FillRow writes into the column added above.
    Refresh();
}

void CHOAVolumeGrid::FillRow(int nRow)
{
    SetDoubleCell(nRow, 0, GetGridField(), GetValue(nRow), false);
    SetRowLabel(nRow);
}

void CHOAVolumeGrid::Refresh()
{
    // Stands before the window test, so an empty list is reset even while the grid has no window.
    if (m_pList->empty())
        ResetHOAQuantities(*m_pList);
    CZVGridField* pGrid = GetGridField();
    if (pGrid == nullptr || pGrid->GetSafeHwnd() == nullptr)
        return;
    pGrid->SetRedraw(FALSE);
    pGrid->DeleteNonFixedRows();
    SetDataRowCount(GetValueCount());
    for (int i = 0; i < GetValueCount(); ++i)
        FillRow(i);
    pGrid->SetRedraw(TRUE);
    pGrid->Invalidate();
    SelectCell(-1, -1);
}

// The neighbours are read from the cells, not from the list, and the bounds are strict. With 10,
// 20, 30 shown, typing 25 in the middle row compares with 10 and 30 and passes; typing 30 is
// refused, though the list already holds it. The first row has -1 as its lower bound, so 0 passes
// the comparison, and the last row must stay under kHOAQuantityUpper.
bool CHOAVolumeGrid::ValidateCell(int nRow, int /*nCol*/, const CStr& strText, bool& /*bShowError*/)
{
    double v = 0.0;
    if (nRow < 0 || nRow >= GetValueCount() || !ParseQuantity(strText, v))
        return false;
    // The value is kept whether or not it fits: OK is refused until it does.
    (*m_pList)[static_cast<std::size_t>(nRow)] = v;
    double below = -1.0;
    double above = kHOAQuantityUpper;
    double shown = 0.0;
    if (nRow > 0 && ParseQuantity(GetCellText(nRow - 1, 0), shown))
        below = shown;
    if (nRow + 1 < GetDataRowCount() && ParseQuantity(GetCellText(nRow + 1, 0), shown))
        above = shown;
    return v > below && v < above;
}

// Makes no comparison with the neighbours; text that does not parse, or a row outside the list,
// leaves the list unchanged.
void CHOAVolumeGrid::StoreCell(int nRow, int /*nCol*/, const CStr& strText)
{
    double v = 0.0;
    if (nRow >= 0 && nRow < GetValueCount() && ParseQuantity(strText, v))
        (*m_pList)[static_cast<std::size_t>(nRow)] = v;
}

bool CHOAVolumeGrid::InsertRow(int nRow)
{
    if (nRow < 0 || !InsertHOAQuantity(*m_pList, static_cast<std::size_t>(nRow)))
        return false;
    // When the grid refuses the row, the value just inserted is taken out again, so list and grid
    // keep the same length.
    if (!CZVGridSubEditor::InsertRow(nRow)) {
        m_pList->erase(m_pList->begin() + nRow);
        return false;
    }
    FillRow(nRow);
    // The rows below the new one have moved down by one, so their labels need new numbers.
    RenumberRows();
    return true;
}

bool CHOAVolumeGrid::DeleteRow(int nRow)
{
    if (nRow < 0 || nRow >= GetValueCount())
        return false;
    if (!DeleteHOAQuantity(*m_pList, static_cast<std::size_t>(nRow))) {
        // The list refused the deletion, so the rows are rebuilt to show what it holds now.
        Refresh();
        return false;
    }
    RemoveGridRow(nRow);
    return true;
}

void CHOAVolumeGrid::DeleteAllRows()
{
    Reset();
}

bool CHOAVolumeGrid::AppendRow()
{
    if (GetDataRowCount() == 0 || !AppendHOAQuantity(*m_pList))
        return false;
    // Same undo as in InsertRow; the new value is the last one, so pop_back removes it.
    if (!CZVGridSubEditor::AppendRow()) {
        m_pList->pop_back();
        return false;
    }
    FillRow(GetValueCount() - 1);
    return true;
}

// Changes only the list. The caller has to call Refresh afterwards, as LoadListPath does once
// after its loop.
bool CHOAVolumeGrid::AddValue(double v)
{
    return AddQuantitySorted(*m_pList, v);
}

void CHOAVolumeGrid::Reset()
{
    ResetHOAQuantities(*m_pList);
    Refresh();
}

void CHOAVolumeGrid::FillRange(double a, double b, unsigned n)
{
    FillHOAQuantityRange(*m_pList, a, b, n);
    Refresh();
}

// ---- the range dialog -------------------------------------------------------------------------

CHOAVolumeRangeEditor::CHOAVolumeRangeEditor(CWnd* pOwner, double dStart, double dEnd, unsigned short nPoints)
    : CMessageFormDlg(pOwner, IDD_HOA_VOLUME_RANGE), m_Start(dStart), m_End(dEnd), m_Points(nPoints)
{
    // The fields are given pointers to the members, so the edited numbers end up in m_Start, m_End
    // and m_Points.
    auto* pStart = new CZVNumericEditField<double>(IDC_HOARANGE_START, &m_Start, 0, IDC_HOARANGE_START_UNIT);
    auto* pEnd = new CZVNumericEditField<double>(IDC_HOARANGE_END, &m_End, 0, IDC_HOARANGE_END_UNIT);
    auto* pPoints = new CZVNumericEditField<unsigned short>(IDC_HOARANGE_POINTS, &m_Points);
    // What is typed is what OK takes, whichever field had the focus.
    for (auto* pField : {pStart, pEnd})
        pField->SetOption(true);
    pPoints->SetOption(true);
    AddField(pStart);
    AddField(pEnd);
    new CZVMinMaxSubEditor<double>(this, pStart, pEnd, 0.0);
    AddField(pPoints);
}

CHOAVolumeRangeEditor::~CHOAVolumeRangeEditor() = default;

// ---- the editor -------------------------------------------------------------------------------

CHOAVolumeEditor::CHOAVolumeEditor(CWnd* pOwner, std::vector<double>* pList)
    : CMessageFormDlg(pOwner, IDD_HOA_VOLUME_EDITOR), m_pList(pList), m_Copy(*pList),
      m_dRangeStart(kHOAQuantityDefault), m_dRangeEnd(kHOAQuantityDefault),
      m_nRangePoints(UINVolumePoints::Formatter().GetDefault())
{
    // m_Copy was taken in the initializer list, before the grid exists, so it holds the list as
    // the caller passed it, even if the grid later resets an empty one. The vector stays the
    // caller's and must outlive the dialog.
    auto* pRange = static_cast<CZVButtonField*>(AddField(new CZVButtonField(IDC_HOAVOL_RANGE)));
    m_pGrid = new CHOAVolumeGrid(this, IDC_HOAVOL_GRID, pList);
    m_pGrid->AttachButtons(new CZVButtonField(2162), new CZVButtonField(2164), new CZVButtonField(2163),
                           new CZVButtonField(2160));
    auto* pSave = static_cast<CZVButtonField*>(AddField(new CZVButtonField(IDC_HOAVOL_SAVE)));
    auto* pLoad = static_cast<CZVButtonField*>(AddField(new CZVButtonField(IDC_HOAVOL_LOAD)));
    pRange->AddHandler<EVT_CLICK>(this, &CHOAVolumeEditor::OnRange, IDC_HOAVOL_RANGE);
    pSave->AddHandler<EVT_CLICK>(this, &CHOAVolumeEditor::OnSaveList, IDC_HOAVOL_SAVE);
    pLoad->AddHandler<EVT_CLICK>(this, &CHOAVolumeEditor::OnLoadList, IDC_HOAVOL_LOAD);
}

CHOAVolumeEditor::~CHOAVolumeEditor() = default;

BOOL CHOAVolumeEditor::OnInitDialog()
{
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    SetActiveField(m_pGrid->GetGridField());
    return bResult;
}

bool CHOAVolumeEditor::OnOKProcessing()
{
    // Both tests are needed: text that does not parse never reaches the list, so only the grid can
    // report it, while the list check covers the numbers that were stored regardless of their
    // order.
    if (m_pGrid->GetGridField()->HasError() || !IsValidHOAQuantityList(*m_pList)) {
        LogPostErrorId(IDS_HOA_INVALID_ENTRY, this);
        return false;
    }
    return CMessageFormDlg::OnOKProcessing();
}

bool CHOAVolumeEditor::OnCancelProcessing()
{
    // The base class decides first; if it refuses to close, the edits stay. Otherwise the copy
    // undoes typed values, ranges and loaded lists alike.
    if (!CMessageFormDlg::OnCancelProcessing())
        return false;
    *m_pList = m_Copy;
    return true;
}

int CHOAVolumeEditor::OnRange(zEvent* /*pEvt*/)
{
    CHOAVolumeRangeEditor range(this, m_dRangeStart, m_dRangeEnd, m_nRangePoints);
    if (range.RunModal())
        ApplyRange(range.GetStart(), range.GetEnd(), range.GetPoints());
    return 1;
}

void CHOAVolumeEditor::ApplyRange(double dStart, double dEnd, unsigned short nPoints)
{
    // Kept so that the next opening of the range dialog starts from these values; they last as
    // long as this editor.
    m_dRangeStart = dStart;
    m_dRangeEnd = dEnd;
    m_nRangePoints = nPoints;
    m_pGrid->FillRange(dStart, dEnd, nPoints);
}

int CHOAVolumeEditor::OnSaveList(zEvent* /*pEvt*/)
{
    const CStr path = ChooseHOAFile(this, kListSavePreset, IDS_HOA_SAVE_LIST_TITLE, u"*.QNT");
    if (!path.IsEmpty())
        SaveListPath(path);
    return 1;
}

int CHOAVolumeEditor::OnLoadList(zEvent* /*pEvt*/)
{
    const CStr path = ChooseHOAFile(this, kListOpenPreset, IDS_HOA_LOAD_LIST_TITLE, u"*.QNT");
    if (!path.IsEmpty())
        LoadListPath(path);
    return 1;
}

bool CHOAVolumeEditor::SaveListPath(const CStr& path)
{
    // Writes the list as it stands, before any OK. A later Cancel restores the caller's list but
    // does not touch the file.
    if (SaveQuantityListFile(path.ToUtf8(), *m_pList) == 0)
        return true;
    LogPostError(FormatToStr(MakeFormatFromId(IDS_HOA_CANNOT_OPEN) % path), this);
    return false;
}

bool CHOAVolumeEditor::LoadListPath(const CStr& path)
{
    std::string text;
    // A path that fails here leaves both the window title and the list untouched.
    if (!IsHOARegularFile(path.ToUtf8()) || LoadTextFile(path.ToUtf8(), text) != 0) {
        LogPostError(FormatToStr(MakeFormatFromId(IDS_HOA_CANNOT_OPEN) % path), this);
        return false;
    }
    SetWindowText(path.ToU16String());
    std::vector<double> values;
    const UINT nError = ReadQuantityList(text, values);
    // The old list is replaced even when the reader reported an error: whatever values it
    // delivered are shown first, then the message appears. If it delivered none, Refresh finds the
    // list empty and resets it.
    m_pList->clear();
    for (double v : values)
        m_pGrid->AddValue(v);
    m_pGrid->Refresh();
    if (nError != 0) {
        LogPostError(FormatToStr(MakeFormatFromId(IDS_HOA_BAD_LIST) % path), this);
        return false;
    }
    return true;
}
