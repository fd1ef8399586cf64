/*
 * Supplies the settings that both report dialogs share: the destination, the title, the logo, the
 * sample list and the save button. The constructor registers fields bound straight to the report's
 * members, so there is no separate copy to write back. The owning dialog calls
 * UpdateDestinationControls after its own initialisation, and CommitDestination first when OK is
 * pressed. The button handlers change the report or save it while the dialog stays open. The
 * destination saved at construction is what the dialogs restore on Cancel.
 */
#include "spc/editors/SPCReportSubEdit.h"

#include <new>

#include "core/DataLocation.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/HeatOfAdsorptionValues.h"
#include "reportui/reportout/ReportDestEditors.h"
#include "spc/SPCReport.h"
#include "storage/FileSubsystem.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVTextEditField.h"

namespace {

// The logo chooser's preset, and the picture types a page header draws:
// bitmaps, PNG pictures and SVG drawings.
constexpr LONG kLogoPreset = 1;
constexpr LONG kBitmapFileType = 29;
constexpr UINT kPngFilesText = 3901;
constexpr UINT kSvgFilesText = 3902;
// Serves as both the chooser's file mask and its starting file name.
const char16_t* const kLogoMask = u"*.bmp";
// The base name of a report file whose name the user has not given.
const char16_t* const kReportBaseName = u"SPCReport";

// The field registered with the page and its view (the view owns it).
template <class T>
T* Added(CSubEditor& page, T* pField)
{
    // Accepts null, so the result of a failed allocation can be passed straight in. Null comes
    // back for a refused field too, and callers test only once.
    if (pField == nullptr)
        return nullptr;
    return page.AddField(pField) == pField ? pField : nullptr;
}

CZVNumericEditField<double>* LogoSizeField(CSubEditor& page, UINT nID, double* pValue, UINT nLabel, UINT nUnits,
                                           TFormattedNumeric<double>* pQuantity)
{
    auto* pField = Added(page, new (std::nothrow) CZVNumericEditField<double>(nID, pValue, 5, 3, static_cast<int>(nLabel),
                                                                             static_cast<int>(nUnits)));
    // The quantity goes to the field when there is one; otherwise nothing else would release it,
    // so it is deleted here.
    if (pField != nullptr)
        pField->SetFormatSource(pQuantity, true);
    else
        delete pQuantity;
    return pField;
}

} // namespace

CSPCReportSubEdit::CSPCReportSubEdit(CZVBaseView* pView, CSPCReport& report) : CSubEditor(pView), m_Report(report)
{
    // Cancel puts the destination back as it is now.
    m_Report.GetSavedDest() = m_Report.GetDest();
    // This follows the saving above, so Cancel also brings the wildcard name back. Only the base
    // name is replaced; the rest of the file specification is kept.
    if (m_Report.GetDest().GetFileSpec().HasWildcards()) {
        CFileSpec spec = m_Report.GetDest().GetFileSpec();
        spec.SetBaseName(CStr(kReportBaseName));
        m_Report.GetDest().SetFileSpec(spec);
    }
    // The editor works on the report's destination itself, so the wildcard name has to be replaced
    // before the editor is made.
    m_pDestination = new (std::nothrow) CReportDestSubEditor(pView, &m_Report.GetDest(), true);
    if (m_pDestination != nullptr)
        m_pDestination->CreateFileNameField(false);

    Added(*this, new (std::nothrow) CZVCheckField(IDC_PRINT_TABLE, &m_Report.m_bPrintTable));
    Added(*this, new (std::nothrow) CZVCheckField(IDC_RECALCULATE_ALL, &m_Report.m_bRecalculateAll));
    auto* pShowTitle = Added(*this, new (std::nothrow) CZVCheckField(IDC_SHOW_TITLE, &m_Report.m_bShowTitle));
    auto* pTitle = Added(*this, new (std::nothrow) CZVTextEditField(IDC_TITLE, &m_Report.m_Title, kTitleLength));
    // The link needs both fields. If the check box is missing, the title is left without a
    // condition.
    if (pShowTitle != nullptr && pTitle != nullptr)
        pShowTitle->EnableWhenChecked(pTitle);
    // The title becomes the owner's active field, which is also the field DoSave would validate
    // first.
    if (pTitle != nullptr && m_pOwner != nullptr)
        m_pOwner->SetActiveField(pTitle);

    auto* pShowLogo = Added(*this, new (std::nothrow) CZVCheckField(IDC_SHOW_LOGO, &m_Report.m_bShowLogo));
    m_pLogoFile = Added(*this, new (std::nothrow) CZVTextEditField(IDC_LOGO_FILE, &m_Report.m_LogoFile, kLogoPathLength,
                                                                   EDIT_FILE_NAME, 0, 0));
    m_pBrowse = Added(*this, new (std::nothrow) CZVButtonField(IDC_LOGO_BROWSE));
    CZVField* pHeight = LogoSizeField(*this, IDC_LOGO_HEIGHT, &m_Report.m_dLogoHeight, IDC_LOGO_HEIGHT_LABEL,
                                      IDC_LOGO_HEIGHT_UNITS, new (std::nothrow) DBitmapHeight());
    CZVField* pWidth = LogoSizeField(*this, IDC_LOGO_WIDTH, &m_Report.m_dLogoWidth, IDC_LOGO_WIDTH_LABEL,
                                     IDC_LOGO_WIDTH_UNITS, new (std::nothrow) DBitmapWidth());
    // The casts give the four pointers one common type for the list. Fields that could not be
    // added are null and are skipped, so the others still follow the check box.
    if (pShowLogo != nullptr)
        for (CZVField* pField : {static_cast<CZVField*>(m_pLogoFile), static_cast<CZVField*>(m_pBrowse), pHeight, pWidth})
            if (pField != nullptr)
                pShowLogo->EnableWhenChecked(pField);

    m_pSamples = Added(*this, new (std::nothrow) CZVButtonField(IDC_SAMPLES));
    m_pSave = Added(*this, new (std::nothrow) CZVButtonField(IDC_SAVE));
    // Only accepted buttons get a handler, and the destructor makes the same three tests to take
    // them off.
    if (m_pBrowse != nullptr)
        m_pBrowse->AddHandler<EVT_CLICK>(this, &CSPCReportSubEdit::OnBitmapBrowse, IDC_LOGO_BROWSE);
    if (m_pSamples != nullptr)
        m_pSamples->AddHandler<EVT_CLICK>(this, &CSPCReportSubEdit::DoSamples, IDC_SAMPLES);
    if (m_pSave != nullptr)
        m_pSave->AddHandler<EVT_CLICK>(this, &CSPCReportSubEdit::DoSave, IDC_SAVE);
}

// The buttons' handlers name this page, so none may remain once it is gone.
CSPCReportSubEdit::~CSPCReportSubEdit()
{
    if (m_pBrowse != nullptr)
        m_pBrowse->RemoveHandler<EVT_CLICK>(this, &CSPCReportSubEdit::OnBitmapBrowse);
    if (m_pSamples != nullptr)
        m_pSamples->RemoveHandler<EVT_CLICK>(this, &CSPCReportSubEdit::DoSamples);
    if (m_pSave != nullptr)
        m_pSave->RemoveHandler<EVT_CLICK>(this, &CSPCReportSubEdit::DoSave);
}

void CSPCReportSubEdit::UpdateDestinationControls()
{
    if (m_pDestination != nullptr)
        m_pDestination->UpdateControls();
}

bool CSPCReportSubEdit::CommitDestination()
{
    // Without a destination editor there is no file name to take over and nothing to object to.
    if (m_pDestination == nullptr)
        return true;
    // The typed name is taken over before the path error is read, so the answer concerns the
    // current text.
    m_pDestination->CommitFileName();
    // A path error left from a file destination no longer counts once the
    // report goes to the screen or the printer.
    return m_Report.GetDest().GetKind() != REPORT_DEST_FILE || !m_pDestination->HasPathError();
}

int CSPCReportSubEdit::OnBitmapBrowse(zEvent* /*pEvt*/)
{
    const SFileSelectorPreset* pStored = GetFileSelectorPreset(kLogoPreset);
    if (pStored == nullptr)
        return 1;
    // The title, mask and flags are changed on a copy, so the stored preset stays as it is for the
    // next use.
    SFileSelectorPreset preset = *pStored;
    preset.m_strTitle = CStr(IDS_LOGO_CHOOSER_TITLE);
    preset.m_strFileMask = CStr(kLogoMask);
    preset.SetFlag(kMultipleFiles, false);
    preset.SetFlag(kMustExist, true);
    // Both stay empty when there is no file subsystem or no parameter folder; the chooser then
    // starts from the mask alone.
    CDataLocation* pLocation = nullptr;
    CFileSpec start;
    if (CFileSubsystem* pFiles = GetFileSubsystem()) {
        pLocation = pFiles->GetParamFilesLocation();
        if (pLocation != nullptr)
            start.SetDirectoryPath(pLocation->GetFolder());
    }
    start.SetFileName(CStr(kLogoMask));
    CFileSelector chooser(&preset, start, pLocation, 0, CStr(), m_pOwner != nullptr ? m_pOwner->GetViewWindow() : nullptr);
    // The bitmap type comes from the chooser's own types by number, while PNG and SVG are added as
    // plain filters with their own texts.
    chooser.AddFileType(kBitmapFileType);
    chooser.GetFileTypeList().AddFilter(CStr(kPngFilesText), CStr(u"*.png"));
    chooser.GetFileTypeList().AddFilter(CStr(kSvgFilesText), CStr(u"*.svg"));
    chooser.DoModal();
    // Cancel and an empty choice both leave the current logo path alone.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 1;
    SetLogoFile(chooser.GetFirstSelectedFile());
    return 1;
}

// The report's value is set first because the field then reloads its text from it. The owner is
// marked as modified by hand, since the change did not come from typing.
void CSPCReportSubEdit::SetLogoFile(const CStr& path)
{
    m_Report.m_LogoFile = path;
    if (m_pLogoFile != nullptr)
        m_pLogoFile->UpdateFromValue();
    if (m_pOwner != nullptr)
        m_pOwner->SetModified(true);
}

int CSPCReportSubEdit::DoSamples(zEvent* /*pEvt*/)
{
    const CStr title = FormatToStr(MakeFormatFromId(IDS_SAMPLES_TITLE) % m_Report.GetReportTitle());
    // The edit acts on the report's own sample list, and its outcome is not needed here.
    m_Report.GetSampleList().Edit(title);
    return 1;
}

int CSPCReportSubEdit::DoSave(zEvent* /*pEvt*/)
{
    // What the fields show is what is saved: the field being edited is
    // taken over first, and nothing is saved while a field is in error.
    if (m_pOwner != nullptr) {
        CZVField* pActive = m_pOwner->GetActiveField();
        // The checks come before the commit: the active field is validated, then the other enabled
        // fields are looked at, and only then is the edited value taken over. An error anywhere
        // therefore leaves the report's value as it was.
        if (pActive != nullptr && pActive->Validate() != FIELD_VALID)
            return 1;
        if (m_pOwner->AnyEnabledFieldHasError())
            return 1;
        // A field without changes is not committed again.
        if (pActive != nullptr && pActive->IsModified())
            pActive->Commit();
    }
    // The file name is taken over last. A path error stops the save only when the destination is a
    // file; for another destination the save goes on.
    if (!CommitDestination())
        return 1;
    // The storage posts what went wrong when the file cannot take the
    // settings.
    (void)m_Report.SaveToFile(m_Report.GetFileSpec());
    return 1;
}
