/*
 * Lets the user edit report and export destinations, either in sub-editors or in dialogs that host
 * them. Fields write straight into the CReportDest record or into a folder and a name string,
 * which CommitFileName merges into the record's file spec and checks. Field events lead to
 * UpdateControls, which enables what suits the chosen kind, and to CommitFileName. Since edits
 * reach the record at once, the dialogs copy it before they build an editor and put the copy back
 * on cancel. InstallReportDestEditors registers the creators and dialog functions.
 */
#include "reportui/reportout/ReportDestEditors.h"

#include <filesystem>
#include <new>

#include "core/DataLocation.h"
#include "core/Event.h"
#include "reportui/reportout/PdfReportWriter.h"
#include "storage/FileSubsystem.h"
#include "ui/FileSelector.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVDirSelectEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVTextEditField.h"

namespace {

// The report and export forms carry the same controls under different ids; the constructor picks
// one set and then runs the same code for both.
struct SModeIds {
    UINT nScreen, nFile, nSpin, nCopies, nFolder, nFormat, nLabel;
};

constexpr SModeIds kReportIds{IDC_RPTDEST_SCREEN, IDC_RPTDEST_FILE,   IDC_RPTDEST_SPIN, IDC_RPTDEST_COPIES,
                              IDC_RPTDEST_FOLDER, IDC_RPTDEST_FORMAT, IDC_RPTDEST_LABEL};
constexpr SModeIds kExportIds{IDC_EXPDEST_SCREEN, IDC_EXPDEST_FILE,   IDC_EXPDEST_SPIN, IDC_EXPDEST_COPIES,
                              IDC_EXPDEST_FOLDER, IDC_EXPDEST_FORMAT, IDC_EXPDEST_LABEL};

// The file mask of a format; null for a format that keeps its extension.
// The extension is the one the output writes (ReportFrame.cpp's
// FormatExtension), so the file a user names here is the file that appears:
// a name that kept "rep" would be written as "name.rep" beside the "name.REP"
// every other way of writing reports makes.
const char16_t* FormatMask(WORD nFormat)
{
    switch (nFormat) {
    case EXPORT_FILE_REP: return u"*.REP";
    case EXPORT_FILE_XLS: return u"*.XLS";
    case EXPORT_FILE_PDF: return u"*.PDF";
    case EXPORT_FILE_TXT: return u"*.TXT";
    default: return nullptr;
    }
}

// A format without a case of its own gets the text format's label, so a new format needs a case
// here as well as in FormatMask.
UINT FormatTextId(WORD nFormat)
{
    switch (nFormat) {
    case EXPORT_FILE_REP: return IDS_FORMAT_REP;
    case EXPORT_FILE_XLS: return IDS_FORMAT_XLS;
    case EXPORT_FILE_PDF: return IDS_FORMAT_PDF;
    default: return IDS_FORMAT_TXT;
    }
}

// Counts by searching on from one place past the last hit until Find returns a negative index:
// "a*b*" gives 2.
int CountStars(const CStr& text)
{
    int n = 0;
    for (int i = text.Find(u'*'); i >= 0; i = text.Find(u'*', i + 1))
        ++n;
    return n;
}

// Accepts the null that a failed nothrow allocation gives and passes it on, so a field that
// couldn't be made is simply missing. Code that uses a field pointer therefore tests it first.
template <class T>
T* AddNew(CSubEditor& editor, T* pField)
{
    return pField ? static_cast<T*>(editor.AddField(pField)) : nullptr;
}

CSubEditor* CreateReportEditor(CZVBaseView* pView, CReportDest* pDest)
{
    return new (std::nothrow) CReportDestSubEditor(pView, pDest, true);
}

CSubEditor* CreateExportEditor(CZVBaseView* pView, CReportDest* pDest)
{
    return new (std::nothrow) CExportDestSubEditor(pView, pDest);
}

} // namespace

// ---- the report destination ------------------------------------------------------------------

CReportDestSubEditor::CReportDestSubEditor(CZVBaseView* pView, CReportDest* pDest, bool bReportMode,
                                           bool bNoControls)
    : CSubEditor(pView),
      m_pDest(pDest),
      m_bReportMode(bReportMode)
{
    CFileSpec spec = m_pDest->GetFileSpec();
    // A record without a folder gets the samples folder, and this is written to the record at
    // once, even when no controls are wanted.
    if (spec.GetDriveDirectory().IsEmpty()) {
        if (CFileSubsystem* pFiles = GetFileSubsystem())
            if (const CDataLocation* pSamples = pFiles->GetSamplesLocation()) {
                spec.SetDirectoryPath(pSamples->GetFolder());
                m_pDest->SetFileSpec(spec);
            }
    }
    // Read back from the record so that they include a folder filled in just above. The folder and
    // name fields are bound to these two strings, not to the record.
    m_strFolder = m_pDest->GetFileSpec().GetDriveDirectory();
    m_strBaseName = m_pDest->GetFileSpec().GetName();
    if (bNoControls)
        return;

    const SModeIds& ids = bReportMode ? kReportIds : kExportIds;
    m_pFolder = AddNew(*this, new (std::nothrow) CZVDirSelectEditField(ids.nFolder, &m_strFolder));
    if (m_pFolder) {
        m_pFolder->AddHandler<EVT_TEXT_CHANGED>(this, &CReportDestSubEditor::OnFolderTyped, ids.nFolder);
        m_pFolder->AddHandler<EVT_COMMIT>(this, &CReportDestSubEditor::OnFolderCommitted, ids.nFolder);
    }
    m_pCopies = AddNew(*this, new (std::nothrow)
                                  CZVSpinButtonField<unsigned short>(ids.nSpin, ids.nCopies,
                                                                     m_pDest->GetCopiesAddress()));
    // The export list below starts at XLS, so a REP setting is changed before the combo box is
    // bound to the record's format.
    if (!bReportMode && m_pDest->GetFormat() == EXPORT_FILE_REP)
        m_pDest->SetFormat(EXPORT_FILE_XLS);
    m_pFormat = AddNew(*this, new (std::nothrow) CZVComboBoxTypedField<WORD>(ids.nFormat, m_pDest->GetFormatAddress()));
    if (m_pFormat) {
        // Walks the numeric range of the formats, so each value between the two ends becomes an
        // entry, apart from PDF when its library is absent.
        for (WORD n = bReportMode ? EXPORT_FILE_REP : EXPORT_FILE_XLS; n <= EXPORT_FILE_TXT; ++n) {
            if (n == EXPORT_FILE_PDF && !CPdfReportWriter::IsPdfLibraryPresent())
                continue;
            m_pFormat->AddEntry(CStr(FormatTextId(n)), n);
        }
        m_pFormat->AddHandler<EVT_SELCHANGE>(this, &CReportDestSubEditor::OnFormatEvent, ids.nFormat);
    }
    m_pKind = AddNew(*this, CZVRadioField::Create(static_cast<int>(ids.nScreen), static_cast<int>(ids.nFile),
                                                  m_pDest->GetKindAddress()));
    if (m_pKind)
        m_pKind->AddHandler<EVT_CLICK>(this, &CReportDestSubEditor::OnKindEvent, ids.nScreen);
    m_pLabel = AddNew(*this, new (std::nothrow) CZVStaticField(ids.nLabel));
    // Brings the record's extension into line with its format before anything is shown. The file
    // name field is created later, so CommitFileName deals with just the folder and the validity
    // here.
    OnFormatChanged();
}

// The handlers point at this object, so they are taken off the fields before it goes. The fields
// themselves are not deleted here.
CReportDestSubEditor::~CReportDestSubEditor()
{
    if (m_pFolder) {
        m_pFolder->RemoveHandler<EVT_TEXT_CHANGED>(this, &CReportDestSubEditor::OnFolderTyped);
        m_pFolder->RemoveHandler<EVT_COMMIT>(this, &CReportDestSubEditor::OnFolderCommitted);
    }
    if (m_pFormat)
        m_pFormat->RemoveHandler<EVT_SELCHANGE>(this, &CReportDestSubEditor::OnFormatEvent);
    if (m_pKind)
        m_pKind->RemoveHandler<EVT_CLICK>(this, &CReportDestSubEditor::OnKindEvent);
    if (m_pCheck)
        m_pCheck->RemoveHandler<EVT_CLICK>(this, &CReportDestSubEditor::OnCheckEvent);
    if (m_pFileName)
        m_pFileName->RemoveHandler<EVT_COMMIT>(this, &CReportDestSubEditor::OnPathEvent);
}

// Makes at most one check box; a second call changes nothing. The flag pointer leads into the
// record, so a click takes effect there directly. The kind buttons are tied to the box and must
// exist before this call.
void CReportDestSubEditor::AddCheckField(UINT nID, WORD* pFlag)
{
    if (m_pCheck)
        return;
    m_pCheck = AddNew(*this, new (std::nothrow) CZVCheckField(nID, pFlag));
    if (!m_pCheck)
        return;
    if (m_pKind)
        m_pCheck->EnableWhenChecked(m_pKind);
    m_pCheck->AddHandler<EVT_CLICK>(this, &CReportDestSubEditor::OnCheckEvent, nID);
}

void CReportDestSubEditor::CreateCheckField()
{
    AddCheckField(IDC_RPTDEST_ENABLE, m_pDest->GetReportFlagAddress());
}

void CReportDestSubEditor::CreateFileNameField(bool bFileNameMode)
{
    if (m_pFileName)
        return;
    m_bFileNameMode = bFileNameMode;
    // A name with "*" is a mask and not a file name, so the field starts out empty instead of
    // showing it.
    if (bFileNameMode || m_strBaseName.Find(u'*') >= 0)
        m_strBaseName.Empty();
    m_pFileName = AddNew(*this, new (std::nothrow) CZVTextEditField(IDC_DEST_FILE_NAME, &m_strBaseName, 0));
    if (!m_pFileName)
        return;
    // In this mode the field is just an empty, disabled box without a handler, and CommitFileName
    // leaves the record's own name alone.
    if (bFileNameMode) {
        m_pFileName->Disable();
        return;
    }
    m_pFileName->AddHandler<EVT_COMMIT>(this, &CReportDestSubEditor::OnPathEvent, IDC_DEST_FILE_NAME);
}

// Brings the controls up to date with the record; the dialogs call it once their base
// initialisation is done. The folder string is read again first, because the folder field shows
// the string and not the record.
void CReportDestSubEditor::Refresh()
{
    if (m_pCheck)
        m_pCheck->UpdateFromValue();
    m_strFolder = m_pDest->GetFileSpec().GetDriveDirectory();
    if (m_pFolder)
        m_pFolder->UpdateFromValue();
    UpdateControls();
    // A file destination whose name is missing shows its error at once.
    if (m_pFileName)
        CommitFileName();
}

void CReportDestSubEditor::EnableIfPresent(CZVField* pField, bool bEnable)
{
    if (pField)
        pField->Enable(bEnable);
}

// Copies belong to the printer, folder and format to the file, and the screen needs none of them.
// A cleared check box overrides the kind and disables all the outputs.
void CReportDestSubEditor::UpdateControls()
{
    if (m_pCheck && *m_pCheck->GetFlag() == 0) {
        DisableOutputControls();
        if (m_pKind)
            m_pKind->UpdateFromValue();
        return;
    }
    switch (m_pDest->GetKind()) {
    case REPORT_DEST_SCREEN:
        EnableIfPresent(m_pCopies, false);
        EnableIfPresent(m_pFolder, false);
        EnableIfPresent(m_pFormat, false);
        break;
    case REPORT_DEST_PRINTER:
        EnableIfPresent(m_pCopies, true);
        EnableIfPresent(m_pFolder, false);
        EnableIfPresent(m_pFormat, false);
        break;
    case REPORT_DEST_FILE:
        EnableIfPresent(m_pCopies, false);
        EnableIfPresent(m_pFolder, true);
        EnableIfPresent(m_pFormat, true);
        break;
    default:
        break;
    }
    // A kind above REPORT_DEST_FILE leaves the name field as it is, just as the default case does
    // for the other fields.
    if (m_pDest->GetKind() <= REPORT_DEST_FILE)
        EnableIfPresent(m_pFileName, !m_bFileNameMode && m_pDest->GetKind() == REPORT_DEST_FILE);
    if (m_pKind)
        m_pKind->UpdateFromValue();
}

void CReportDestSubEditor::DisableOutputControls()
{
    EnableIfPresent(m_pCopies, false);
    EnableIfPresent(m_pFolder, false);
    EnableIfPresent(m_pFormat, false);
    EnableIfPresent(m_pFileName, false);
}

// The extension goes into the record before CommitFileName runs, because that method reads the
// spec afresh and uses its extension to trim the typed name. A format without a mask keeps the
// extension it has.
void CReportDestSubEditor::OnFormatChanged()
{
    if (const char16_t* pszMask = FormatMask(m_pDest->GetFormat())) {
        CFileSpec spec = m_pDest->GetFileSpec();
        spec.SetExtension(CStr(pszMask));
        m_pDest->SetFileSpec(spec);
    }
    CommitFileName();
}

// Merges the folder and name strings into a copy of the record's spec, normalises both strings
// from the result, checks the path and stores the spec. It does nothing unless the destination is
// a file. With bShowFolder false, the folder field isn't rewritten, so text that is still being
// typed stays put.
void CReportDestSubEditor::CommitFileName(bool bShowFolder)
{
    if (m_pDest->GetKind() != REPORT_DEST_FILE)
        return;
    // A folder text with more than one "*" names no folder the output could
    // resolve; it stays shown as typed and the record keeps its file.
    if (CountStars(m_strFolder) > 1) {
        m_bPathError = true;
        if (m_pFileName)
            m_pFileName->SetError(false, kDestPathError, true);
        return;
    }
    CFileSpec spec = m_pDest->GetFileSpec();
    spec.SetDirectoryPath(m_strFolder);
    // Read back so that the string holds the folder in the form the spec gives it.
    m_strFolder = spec.GetDriveDirectory();
    if (bShowFolder && m_pFolder && m_pFolder->GetSafeHwnd())
        m_pFolder->UpdateFromValue();
    if (m_pFileName) {
        // The field is committed before m_strBaseName is read below.
        m_pFileName->Commit();
        const CStr& ext = spec.GetExtension();
        // Drops an extension that the user typed, whatever its case, so that it isn't doubled. If
        // the extension is ".XLS", "sales.xls" keeps its first 9 - 4 = 5 characters and becomes
        // "sales".
        if (!ext.IsEmpty() && m_strBaseName.GetLength() >= ext.GetLength() &&
            m_strBaseName.Right(ext.GetLength()).CompareNoCase(ext) == 0)
            m_strBaseName = m_strBaseName.Left(m_strBaseName.GetLength() - ext.GetLength());
        // An empty name never replaces the one in the spec. Clearing the field therefore brings
        // the old name back through GetName, unless that name is a mask, which is shown as empty.
        if (!m_strBaseName.IsEmpty() && !m_bFileNameMode)
            spec.SetBaseName(m_strBaseName);
        if (!m_bFileNameMode) {
            m_strBaseName = spec.GetName();
            if (m_strBaseName.Find(u'*') >= 0)
                m_strBaseName.Empty();
        }
        if (m_pFileName->GetSafeHwnd())
            m_pFileName->UpdateFromValue();
    }
    bool bValid = false;
    try {
        bValid = spec.DirectoryExists();
    } catch (const std::filesystem::filesystem_error&) {
        bValid = false;   // an unreadable folder is no place to write
    }
    // Outside file-name mode an existing folder isn't enough: the name must also be filled in and
    // free of "*". In file-name mode the folder alone decides.
    if (!m_bFileNameMode && spec.GetName().Find(u'*') >= 0)
        bValid = false;
    if (!m_bFileNameMode && spec.GetName().IsEmpty())
        bValid = false;
    m_bPathError = !bValid;
    // The first argument says whether the path is valid, so false puts the error on the field and
    // true goes with a good path.
    if (m_pFileName)
        m_pFileName->SetError(bValid, kDestPathError, true);
    // The spec is stored even when the check failed; the failure is kept in m_bPathError and shown
    // at the name field.
    m_pDest->SetFileSpec(spec);
}

int CReportDestSubEditor::OnPathEvent(zEvent* /*pEvt*/)
{
    CommitFileName();
    return 0;
}

int CReportDestSubEditor::OnFolderTyped(zEvent* /*pEvt*/)
{
    // The folder being typed is the destination's folder at each step; the
    // field keeps the text as typed (a folder of that name that exists
    // already must not gain a "/" before the next letter).
    m_strFolder = m_pFolder->GetText();
    CommitFileName(false);
    return 0;
}

// Entry is finished here, so CommitFileName is called without the false that OnFolderTyped passes,
// and the field may take on the normalised folder.
int CReportDestSubEditor::OnFolderCommitted(zEvent* /*pEvt*/)
{
    m_strFolder = m_pFolder->GetText();
    CommitFileName();
    return 0;
}

int CReportDestSubEditor::OnFormatEvent(zEvent* /*pEvt*/)
{
    OnFormatChanged();
    return 0;
}

// The controls are switched first; then a change to a file destination has its path checked at
// once, while for other kinds CommitFileName returns straight away.
int CReportDestSubEditor::OnKindEvent(zEvent* /*pEvt*/)
{
    UpdateControls();
    CommitFileName();
    return 0;
}

int CReportDestSubEditor::OnCheckEvent(zEvent* /*pEvt*/)
{
    UpdateControls();
    return 0;
}

// ---- the export destination ------------------------------------------------------------------

CExportDestSubEditor::CExportDestSubEditor(CZVBaseView* pView, CReportDest* pDest)
    : CReportDestSubEditor(pView, pDest, false)
{
    // The item box exists only after the base constructor has run. It is bound to the record here
    // but gets no entries; RunExportDestDialog adds one.
    m_pItem = AddNew(*this, new (std::nothrow) CZVComboBoxTypedField<WORD>(IDC_EXPDEST_ITEM,
                                                                            pDest->GetExportItemAddress()));
}

CExportDestSubEditor::~CExportDestSubEditor() = default;

// Uses the record's export flag where the base uses its report flag, and ties the item box to the
// check box as well.
void CExportDestSubEditor::CreateCheckField()
{
    AddCheckField(IDC_EXPDEST_ENABLE, m_pDest->GetExportFlagAddress());
    if (m_pCheck && m_pItem)
        m_pCheck->EnableWhenChecked(m_pItem);
}

void CExportDestSubEditor::UpdateControls()
{
    CReportDestSubEditor::UpdateControls();
    // The item applies to every kind, so it is enabled whenever there is no check box or the box
    // is ticked. The cleared case has already been dealt with by the base call.
    if (!m_pCheck || *m_pCheck->GetFlag() != 0)
        EnableIfPresent(m_pItem, true);
}

void CExportDestSubEditor::DisableOutputControls()
{
    CReportDestSubEditor::DisableOutputControls();
    EnableIfPresent(m_pItem, false);
}

// ---- the dialogs -----------------------------------------------------------------------------

CReportDestDlg::CReportDestDlg(CWnd* pParent, CReportDest* pReport, CReportDest* pExport)
    : CMessageFormDlg(pParent, IDD_REPORT_AND_EXPORT_DEST),
      m_pReport(pReport),
      m_pExport(pExport),
      m_ReportCopy(*pReport),
      m_ExportCopy(*pExport)
{
    // The copies were taken before this point. That order matters because building an editor can
    // already change the record's folder, format or extension, and cancel has to undo that too.
    m_pReportEditor = new (std::nothrow) CReportDestSubEditor(this, pReport, true);
    if (m_pReportEditor)
        m_pReportEditor->CreateCheckField();
    m_pExportEditor = new (std::nothrow) CExportDestSubEditor(this, pExport);
    if (m_pExportEditor)
        m_pExportEditor->CreateCheckField();
}

CReportDestDlg::CReportDestDlg(CWnd* pParent, CReportDest* pDest, bool bWithCheck, bool bFileNameMode)
    : CMessageFormDlg(pParent, bWithCheck ? IDD_REPORT_DEST_CHECK : IDD_REPORT_DEST_NAME),
      m_pReport(pDest),
      m_ReportCopy(*pDest),
      m_ExportCopy(*pDest)
{
    m_pReportEditor = new (std::nothrow) CReportDestSubEditor(this, pDest, true);
    if (!m_pReportEditor)
        return;
    // The dialog has either the check box or the file name field, matching the template chosen
    // above, so bFileNameMode has no effect when bWithCheck is set.
    if (bWithCheck)
        m_pReportEditor->CreateCheckField();
    else
        m_pReportEditor->CreateFileNameField(bFileNameMode);
}

CReportDestDlg::~CReportDestDlg() = default;

BOOL CReportDestDlg::OnInitDialog()
{
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    EnableControl(IDOK, true);
    // The editors are refreshed after the base initialisation, which comes first so that the
    // fields can show their values in the dialog.
    if (m_pReportEditor)
        m_pReportEditor->Refresh();
    if (m_pExportEditor)
        m_pExportEditor->Refresh();
    return bResult;
}

// The base is asked first. If it refuses to cancel, the edits stay in the records and the dialog
// goes on; if it agrees, the copies overwrite whatever the fields have written.
bool CReportDestDlg::OnCancelProcessing()
{
    if (!CMessageFormDlg::OnCancelProcessing())
        return false;
    *m_pReport = m_ReportCopy;
    if (m_pExport)
        *m_pExport = m_ExportCopy;
    return true;
}

CExportDestDlg::CExportDestDlg(CWnd* pParent, CReportDest* pDest, bool bFileNameMode)
    : CMessageFormDlg(pParent, IDD_EXPORT_DEST),
      m_pDest(pDest),
      m_Copy(*pDest)
{
    // m_Copy already holds the untouched record, which the editor may alter as soon as it is
    // built.
    m_pEditor = new (std::nothrow) CExportDestSubEditor(this, pDest);
    if (m_pEditor)
        m_pEditor->CreateFileNameField(bFileNameMode);
}

CExportDestDlg::~CExportDestDlg() = default;

BOOL CExportDestDlg::OnInitDialog()
{
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    EnableControl(IDOK, true);
    if (m_pEditor)
        m_pEditor->Refresh();
    return bResult;
}

// Restores the record only once the base has agreed to cancel.
bool CExportDestDlg::OnCancelProcessing()
{
    if (!CMessageFormDlg::OnCancelProcessing())
        return false;
    *m_pDest = m_Copy;
    return true;
}

// The record is edited in place, and the result is whatever RunModal returns. bSeveral arrives as
// the file-name mode, in which the user chooses a folder but no name.
bool RunReportDestDialog(CWnd* pParent, CReportDest& dest, bool bWithCheck, bool bSeveral)
{
    CReportDestDlg dlg(pParent, &dest, bWithCheck, bSeveral);
    return dlg.RunModal();
}

bool RunExportDestDialog(CWnd* pParent, CReportDest& dest, bool bSeveral, const CStr& entryText)
{
    CExportDestDlg dlg(pParent, &dest, bSeveral);
    // The entry with value 0 has to be in the item box before the dialog runs. If the editor or
    // the box couldn't be created, the dialog runs without it.
    if (CExportDestSubEditor* pEditor = dlg.GetEditor())
        if (CZVComboBoxTypedField<WORD>* pItem = pEditor->GetItemField())
            pItem->AddEntry(entryText, 0, true);
    return dlg.RunModal();
}

// Passes plain function pointers: two creators that return a new sub-editor, or null when memory
// runs out, and two functions that build their dialog on the stack for each call.
void InstallReportDestEditors()
{
    SetReportDestEditorCreators(&CreateReportEditor, &CreateExportEditor);
    SetReportDestDialog(&RunReportDestDialog);
    SetExportDestDialog(&RunExportDestDialog);
}
