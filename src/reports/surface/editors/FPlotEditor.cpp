/*
 * Edits the options of the f-ratio report in place and replaces its reference isotherm with points
 * read from a sample file. The constructor binds each check box and limit to the report's own
 * memory, so the report must outlive the editor. A click on the browse button runs the chooser,
 * then ApplyReference, which loads the points first and changes the file and name only on success.
 * The registry row at the end lets the rest of the program open the editor.
 */
#include "reports/surface/editors/FPlotEditor.h"
#include "core/EditorRegistry.h"
#include "reports/surface/SurfaceEditorHooks.h"

#include <filesystem>
#include <memory>
#include <new>

#include "analysiscond/AnalysisCondValues.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/surface/FPlotReportType.h"
#include "sample/GasAdsSample.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"

namespace {

constexpr LONG kReferencePreset = 3;
constexpr UINT IDS_CHOOSER_TITLE = 3853;
constexpr LONG kSampleFileKind = 1;
constexpr LONG kReadMode = CSampleBase::MODE_READ;

// The program's file chooser on the samples folder: one existing sample.
bool ChooseSampleFile(CWnd* pParent, CFileSpec& chosen)
{
    const SFileSelectorPreset* pPreset = GetFileSelectorPreset(kReferencePreset);
    if (pPreset == nullptr)
        return false;
    // The preset is copied because the table's entry is const; the title and flags set below
    // affect this chooser alone.
    SFileSelectorPreset preset = *pPreset;
    preset.m_strTitle = CStr(IDS_CHOOSER_TITLE);
    preset.SetFlag(kMultipleFiles, false);
    preset.SetFlag(kMustExist, true);
    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pLocation = pFiles != nullptr ? pFiles->GetSamplesLocation() : nullptr;
    CFileSpec start;
    if (pLocation != nullptr)
        start.SetDirectoryPath(pLocation->GetFolder());
    start.SetBaseName(u"*");
    start.SetExtension(u"SMP");
    CFileSelector chooser(&preset, start, pLocation, 0, CStr(), pParent);
    chooser.AddFileType(kSampleFileKind);
    chooser.DoModal();
    // A nonzero result and an empty selection both count as cancelled, and `chosen` is then left
    // untouched.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return false;
    chosen.SetPath(chooser.GetFirstSelectedFile());
    return true;
}

// The editor goes into the frame the report options opened for it, which
// sizes itself to the form and takes the form's title; it is made only when
// its form can be measured.
bool OpenFPlotEditor(CFPlot& type, void* pParentWindow)
{
    // No type check happens here, so the caller must pass a CContainer pointer, not just some
    // window.
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    if (pFrame == nullptr || !CDialogTemplateSize(IDD_FPLOT_OPTIONS).IsValid())
        return false;
    new CFPlotEditor(IDD_FPLOT_OPTIONS, pFrame, &type);
    return true;
}

} // namespace

CFPlotEditor::CFPlotEditor(UINT nFormId, CContainer* pFrame, CFPlot* pType, const CFileSpec* pFileSpec)
    : CZVIEditor(nFormId, pFrame, pType, pType != nullptr ? pType->GetHub() : nullptr, pFileSpec),
      m_pType(pType),
      m_chooser(&ChooseSampleFile)
{
    // Taken before any field is bound to the report, so the snapshot holds the settings as they
    // were on opening.
    SnapshotObject();
    m_pBrowse = new CZVButtonField(IDC_FPLOT_BROWSE);
    AddField(m_pBrowse);
    DisableFieldWhenReadOnly(m_pBrowse, true, true);
    // The pressures button is optional in the form. Without it m_pPressures stays null, which is
    // why the handler code tests it.
    if (GetDlgItem(static_cast<int>(IDC_FPLOT_PRESSURES)) != nullptr) {
        m_pPressures = new CZVButtonField(IDC_FPLOT_PRESSURES);
        AddField(m_pPressures);
        DisableFieldWhenReadOnly(m_pPressures, true, true);
    }
    FPlotPlotOptions& plot = m_pType->PlotOptions();
    AddCheck(IDC_FPLOT_TABLE, reinterpret_cast<short&>(m_pType->TableFlag()));
    CZVCheckField* pPlot = AddCheck(IDC_FPLOT_PLOT, reinterpret_cast<short&>(m_pType->PlotFlag()));
    CZVCheckField* pOverlays = AddCheck(IDC_FPLOT_OVERLAYS, plot.SelectFlag(4));
    CZVCheckField* pAutoX = AddCheck(IDC_FPLOT_AUTO_X, plot.SelectFlag(2));
    auto* pXMin = AddLimit(IDC_FPLOT_X_MIN, plot.AxisLimits(0).x, 11, 9, 11057, 0, true);
    auto* pXMax = AddLimit(IDC_FPLOT_X_MAX, plot.AxisLimits(1).x, 11, 9, 0, 11051, true);
    CZVCheckField* pAutoY = AddCheck(IDC_FPLOT_AUTO_Y, plot.SelectFlag(3));
    auto* pYMin = AddLimit(IDC_FPLOT_Y_MIN, plot.AxisLimits(0).y, 9, 4, 11060, 0, false);
    auto* pYMax = AddLimit(IDC_FPLOT_Y_MAX, plot.AxisLimits(1).y, 9, 4, 0, 11052, false);
    // The plot's fields follow the plot flag; the limits follow it and
    // their axis's autoscale flag.
    for (CZVField* pField : {static_cast<CZVField*>(pOverlays), static_cast<CZVField*>(pAutoX),
                             static_cast<CZVField*>(pAutoY)})
        pPlot->EnableWhenChecked(pField, true);
    // The limits are tied to their autoscale box only and reach the plot flag through the cascade:
    // with the plot unchecked, pAutoX is disabled, and so pXMin is too, even when autoscale is
    // clear.
    pAutoX->EnableWhenUnchecked(pXMin, true);
    pAutoX->EnableWhenUnchecked(pXMax, true);
    pAutoY->EnableWhenUnchecked(pYMin, true);
    pAutoY->EnableWhenUnchecked(pYMax, true);
    // If the allocation fails, nothrow new yields null and skips the constructor, so the form
    // still opens, without the sub-editor that pairs these two limits.
    new (std::nothrow) CZVMinMaxSubEditor<double>(this, pXMin, pXMax, 0.0);
    new (std::nothrow) CZVMinMaxSubEditor<double>(this, pYMin, pYMax, 0.0);
    ShowReference(IsOptionKeyOn(kOptionKeySecuredMode) ? m_pType->DisplayName()
                                                        : m_pType->GetReferenceFile().GetPath());
    // Fields are attached once all have been added, and their states are refreshed last, when the
    // enabling rules and handlers are in place.
    AttachFields();
    m_pBrowse->AddHandler<EVT_CLICK>(this, &CFPlotEditor::OnBrowseReference, IDC_FPLOT_BROWSE, IDC_FPLOT_BROWSE);
    if (m_pPressures != nullptr)
        m_pPressures->AddHandler<EVT_CLICK>(this, &CFPlotEditor::OnReportPressures, IDC_FPLOT_PRESSURES,
                                            IDC_FPLOT_PRESSURES);
    RefreshFieldStates();
}

CFPlotEditor::~CFPlotEditor()
{
    // The handlers are bound to this object, so they are removed before it goes.
    m_pBrowse->RemoveHandler<EVT_CLICK>(this, &CFPlotEditor::OnBrowseReference);
    if (m_pPressures != nullptr)
        m_pPressures->RemoveHandler<EVT_CLICK>(this, &CFPlotEditor::OnReportPressures);
}

CZVCheckField* CFPlotEditor::AddCheck(UINT nId, short& flag)
{
    // The flags are 16-bit words whichever sign they are declared with.
    auto* pField = new CZVCheckField(nId, reinterpret_cast<WORD*>(&flag));
    AddField(pField);
    DisableFieldWhenReadOnly(pField, true, true);
    return pField;
}

CZVNumericEditField<double>* CFPlotEditor::AddLimit(UINT nId, double& value, int nWidth, int nDecimals,
                                                    int nCompanion1, int nCompanion2, bool bRelative)
{
    const CUnitList units = bRelative ? CUnitList(GasRelativePressure_T::Instance()) : CUnitList();
    auto* pField =
        new CZVNumericEditField<double>(nId, &value, nWidth, nDecimals, nCompanion1, nCompanion2, units);
    // Relative pressure is a fraction, so 0.35 is within the limits and 1.2 is not; the y axis
    // also admits negative values.
    if (bRelative)
        pField->SetLimits(0.0, 1.0);
    else
        pField->SetLimits(-1000.0, 1000.0);
    AddField(pField);
    DisableFieldWhenReadOnly(pField, true, true);
    return pField;
}

void CFPlotEditor::ShowReference(const CStr& text)
{
    if (CWnd* pStatic = GetDlgItem(static_cast<int>(IDC_FPLOT_REFERENCE)))
        pStatic->SetWindowText(text.ToU16String());
}

CStr CFPlotEditor::GetReferenceText() const
{
    const CWnd* pStatic = GetDlgItem(static_cast<int>(IDC_FPLOT_REFERENCE));
    return pStatic != nullptr ? CStr(pStatic->GetWindowText()) : CStr();
}

int CFPlotEditor::OnBrowseReference(zEvent* /*pEvt*/)
{
    CFileSpec chosen;
    // An empty chooser function counts as a cancelled choice.
    const bool bChosen = m_chooser && m_chooser(this, chosen);
    m_pBrowse->Enable(true);
    if (bChosen)
        ApplyReference(chosen);
    return 1;
}

int CFPlotEditor::OnReportPressures(zEvent* /*pEvt*/)
{
    // A range confirmed is a change of the options, which Cancel drops.
    if (m_pType->EditReportPressures(this))
        SetModified(true);
    return 0;
}

bool CFPlotEditor::ApplyReference(const CFileSpec& file)
{
    // Loading is the only step that can fail, so it comes first. The file, the name and the table
    // then change together and keep describing the same sample.
    if (!LoadReferenceSample(file, m_pType->GetReferenceTable()))
        return false;
    m_pType->SetReferenceFile(file);
    m_pType->DisplayName() = file.GetName();
    ShowReference(file.GetPath());
    UpdateAllFields();
    SetModified(true);
    return true;
}

// ApplyReference calls this virtual method, so a derived class can supply the points differently,
// while the static reader works without an editor.
bool CFPlotEditor::LoadReferenceSample(const CFileSpec& file, GAD::PointTable& table)
{
    return ReadReferenceSample(file, table);
}

bool CFPlotEditor::ReadReferenceSample(const CFileSpec& file, GAD::PointTable& table)
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    CFileManager* pManager = pFiles != nullptr ? pFiles->GetFileManager() : nullptr;
    // With the error_code overload a file system error gives false instead of an exception.
    std::error_code ec;
    if (pManager == nullptr || file.GetPath().IsEmpty() ||
        !std::filesystem::is_regular_file(std::filesystem::path(file.GetPath().ToUtf8()), ec))
        return false;
    const auto pSample = std::make_shared<CGasAdsSample>(pManager, file, kReadMode);
    if (!pSample->IsValid() || !pSample->HasAllParts() || pSample->HasReadFailure())
        return false;
    // The data set is built on a raw pointer to the sample; declared after it, it is destroyed
    // first.
    GAD dataSet(pSample.get());
    if (pSample->PrepareDataSet(dataSet) != 0 || pSample->GetAnalysisTemperature() == 0.0)
        return false;
    // The table is first touched here, after every check, so a failed read keeps the old reference
    // points.
    CopyReferencePoints(dataSet, table);
    return true;
}

void CFPlotEditor::CopyReferencePoints(const GAD& dataSet, GAD::PointTable& table)
{
    // With a mass of 0.5, a quantity of 12 is stored as 24; with a mass of 0 it stays 12, which
    // avoids the division by zero.
    const double mass = dataSet.GetProperty(GAD::PROP_SAMPLE_MASS);
    const CPressureTable& rows = dataSet.GetPoints();
    // Old points are dropped even when the data set has no rows, which leaves the table empty.
    table.RemoveAll();
    for (WORD i = 0; i < rows.GetCount(); ++i) {
        const CPressureData& row = rows.GetRow(i);
        const double q = row.GetValue(3);
        table.Append(CZVPoint(row.GetValue(1), mass > 0.0 ? q / mass : q));
    }
}

namespace {

// This library's editor row (core/EditorRegistry.h).
const CEditorRows kFPlotRows("reports/surface/editors",
                             {ReportKindEditorRow(RC_FRATIO, SSurfaceEditorHooks{.pFPlotEditor = &OpenFPlotEditor})});

} // namespace

// OpenFPlotEditor is local to this source, so other code reaches it through the hook in this row.
void InstallFPlotEditor()
{
    kFPlotRows.Install();
}
