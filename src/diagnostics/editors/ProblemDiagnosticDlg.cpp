/*
 * Runs the form in which the user describes a problem, picks files and has a report archive
 * written. Five text fields work directly on the record's strings and a sixth on the dialog's own
 * note; the list box mirrors m_reportFiles, so each change of that vector is followed by FillList.
 * OnCreate commits the texts, asks for the archive and calls CreateReport, which collects the
 * inputs for WriteProblemReport and has ReportResult tell what went wrong. The note and the file
 * list start empty each time the dialog opens, while the five texts stay in the record.
 */
#include "diagnostics/editors/ProblemDiagnosticDlg.h"

#include <algorithm>
#include <array>

#include "core/DataLocation.h"
#include "core/Defaults.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "diagnostics/ProblemDiagnosticData.h"
#include "diagnostics/ProblemReportArchive.h"
#include "logs/InstConfigBase.h"
#include "logs/InstLogDB.h"
#include "storage/FileSubsystem.h"
#include "storage/SampleFiles.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVEditField.h"
#include "ui/ZVListBoxField.h"
#include "ui/ZVTextEditField.h"

namespace {

// The controls of the five fields, in field order.
constexpr UINT kInfoIds[CProblemDiagnosticData::kFieldCount] = {
    CProblemDiagnosticDlg::IDC_INFO1, CProblemDiagnosticDlg::IDC_INFO2, CProblemDiagnosticDlg::IDC_INFO3,
    CProblemDiagnosticDlg::IDC_INFO4, CProblemDiagnosticDlg::IDC_INFO5};
constexpr DWORD kLineFlags = EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED;
constexpr DWORD kTextFlags = EDIT_MULTILINE_TEXT | EDIT_EMPTY_ALLOWED;

// Puts the line break only between paths, so the text has none at its end; an empty list gives an
// empty text.
CStr Lines(const std::vector<CStr>& paths)
{
    std::u16string text;
    for (const CStr& path : paths) {
        if (!text.empty())
            text += u'\n';
        text += path.ToU16String();
    }
    return CStr(text);
}

} // namespace

// The fields hold the addresses of the record's strings, so the record must outlive the dialog.
// Only the second field (i == 1) and the note take several lines. m_TextFields lists all six for
// the loops that commit and refresh them.
CProblemDiagnosticDlg::CProblemDiagnosticDlg(CProblemDiagnosticData* pData, CProblemReportUnit* pUnit)
    : CZVFormDialog(IDD, nullptr), m_pData(pData), m_pUnit(pUnit)
{
    for (int i = 0; i < CProblemDiagnosticData::kFieldCount; ++i) {
        auto* pField = new CZVTextEditField(kInfoIds[i], &m_pData->GetInfo(i), 0, i == 1 ? kTextFlags : kLineFlags,
                                            0, 0);
        AddField(pField);
        m_TextFields.push_back(pField);
    }
    auto* pNote = new CZVTextEditField(IDC_NOTE, &m_strNote, 0, kTextFlags, 0, 0);
    AddField(pNote);
    m_TextFields.push_back(pNote);

    m_pList = new CZVListBoxField(IDC_FILES);
    AddField(m_pList);
    m_pList->AddHandler<EVT_SELCHANGE>(this, &CProblemDiagnosticDlg::OnFileSelection, IDC_FILES);
    m_pAdd = new CZVButtonField(IDC_ADD);
    AddField(m_pAdd);
    m_pAdd->AddHandler<EVT_CLICK>(this, &CProblemDiagnosticDlg::OnAdd, IDC_ADD);
    m_pRemove = new CZVButtonField(IDC_REMOVE);
    AddField(m_pRemove);
    m_pRemove->AddHandler<EVT_CLICK>(this, &CProblemDiagnosticDlg::OnRemove, IDC_REMOVE);
    m_pRemoveAll = new CZVButtonField(IDC_REMOVE_ALL);
    AddField(m_pRemoveAll);
    m_pRemoveAll->AddHandler<EVT_CLICK>(this, &CProblemDiagnosticDlg::OnRemoveAll, IDC_REMOVE_ALL);
    m_pCreate = new CZVButtonField(IDC_CREATE);
    AddField(m_pCreate);
    m_pCreate->AddHandler<EVT_CLICK>(this, &CProblemDiagnosticDlg::OnCreate, IDC_CREATE);
}

CProblemDiagnosticDlg::~CProblemDiagnosticDlg() = default;

BOOL CProblemDiagnosticDlg::OnInitDialog()
{
    m_reportFiles.clear();
    m_strNote.Empty();
    const BOOL bResult = CZVFormDialog::OnInitDialog();
    // Has to follow the base call: FillList does nothing until the list has its window.
    FillList();
    return bResult;
}

// ---- the file list ------------------------------------------------------------------------------

int CProblemDiagnosticDlg::SelectedIndex()
{
    return (m_pList->GetWindow() != nullptr) ? m_pList->GetSelection() : -1;
}

// Rebuilds the whole list from m_reportFiles, so item i is file i and the extra empty item has the
// index m_reportFiles.size(). The old selection is lost; a caller that wants one sets it
// afterwards and calls UpdateButtons again.
void CProblemDiagnosticDlg::FillList()
{
    if (!(m_pList->GetWindow() != nullptr))
        return;
    m_pList->ResetContent();
    for (const CFileSpec& file : m_reportFiles)
        m_pList->AddString(file.GetPath());
    // The empty item stands for the end of the list.
    m_pList->AddString(CStr());
    UpdateButtons();
}

// Both buttons need a selected file. With two files, the indexes 0 and 1 enable them; 2, the empty
// item, and -1, no selection, disable them.
void CProblemDiagnosticDlg::UpdateButtons()
{
    const int nSelected = SelectedIndex();
    const bool bFileItem = nSelected >= 0 && nSelected < static_cast<int>(m_reportFiles.size());
    m_pRemove->Enable(bFileItem);
    m_pRemoveAll->Enable(bFileItem);
}

int CProblemDiagnosticDlg::OnFileSelection(zEvent*)
{
    UpdateButtons();
    return 1;
}

// New files go in at the selected item, or at the end when nothing or the empty item is selected.
// The position is kept as an index because an insertion can invalidate the vector's iterators.
void CProblemDiagnosticDlg::InsertFiles(const std::vector<CFileSpec>& files)
{
    const int nCount = static_cast<int>(m_reportFiles.size());
    const int nSelected = SelectedIndex();
    const int nIndex = nSelected < 0 ? nCount : std::min(nSelected, nCount);
    for (const CFileSpec& file : files)
        m_reportFiles.insert(m_reportFiles.begin() + nIndex, file);
    FillList();
}

int CProblemDiagnosticDlg::OnAdd(zEvent*)
{
    std::vector<CFileSpec> files;
    if (ChooseReportFiles(files))
        InsertFiles(files);
    return 1;
}

// The empty end item can be selected too, hence the upper bound in the test. Afterwards the same
// index is selected again, which is now the next file: removing the last of three files (index 2)
// leaves the selection on the empty item, also index 2.
int CProblemDiagnosticDlg::OnRemove(zEvent*)
{
    const int nSelected = SelectedIndex();
    if (m_reportFiles.empty() || nSelected < 0 || nSelected >= static_cast<int>(m_reportFiles.size()))
        return 1;
    m_reportFiles.erase(m_reportFiles.begin() + nSelected);
    FillList();
    m_pList->SetSelection(nSelected, true);
    // FillList updated the buttons before the selection was set, so they are brought up to date
    // once more.
    UpdateButtons();
    return 1;
}

int CProblemDiagnosticDlg::OnRemoveAll(zEvent*)
{
    if (m_reportFiles.empty())
        return 1;
    m_reportFiles.clear();
    FillList();
    // Item 0 is now the empty item, the only one left.
    m_pList->SetSelection(0, true);
    UpdateButtons();
    return 1;
}

// Appends the chosen paths to files. False when the preset is missing, the chooser was cancelled
// or nothing was selected, and then OnAdd leaves the list alone.
bool CProblemDiagnosticDlg::ChooseReportFiles(std::vector<CFileSpec>& files)
{
    const SFileSelectorPreset* pPreset = GetFileSelectorPreset(kAddPreset);
    if (pPreset == nullptr)
        return false;
    // A copy, so that the title and the multiple-selection flag don't change the shared preset.
    // The chooser gets its address, so it is declared before the chooser.
    SFileSelectorPreset preset = *pPreset;
    preset.m_strTitle = CStr(static_cast<UINT>(IDS_ADD_TITLE));
    preset.SetFlag(kMultipleFiles, true);
    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pSamples = pFiles != nullptr ? pFiles->GetSamplesLocation() : nullptr;
    // The next new sample's name in the sample folder.
    CFileSpec start;
    if (pSamples != nullptr)
        start.SetDirectoryPath(pSamples->GetFolder());
    start.SetFileName(CStr(u"*.SMP"));
    start = GetSampleFiles().MakeNewSampleFileSpec(start);
    CFileSelector chooser(&preset, start, pSamples, 0, CStr(static_cast<UINT>(IDS_ALL_DATA_FILES)));
    chooser.AddFileTypeByMask(CStr(u"*.SMP"));
    chooser.AddAllFilesFilter();
    if (!chooser.RunModal() || chooser.GetResult() != 0)
        return false;
    for (const CStr& path : chooser.GetSelectedFiles())
        files.emplace_back(path);
    return !files.empty();
}

// ---- the archive --------------------------------------------------------------------------------

std::time_t CProblemDiagnosticDlg::Now() const
{
    return std::time(nullptr);
}

// Without a defaults object the file specification is built directly, so a report does not depend
// on one.
CFileSpec CProblemDiagnosticDlg::GetSettingsFile() const
{
    const CDefaults* pDefaults = GetDefaults();
    return pDefaults != nullptr ? pDefaults->GetPrivateSettingsFile() : MakePrivateSettingsFileSpec();
}

// Proposes a .zip named after the local date, in the problem-report folder when one is known and
// otherwise without a folder. tm_year counts from 1900 and tm_mon from 0: 124 and 2 give 2024 and
// 3.
CFileSpec CProblemDiagnosticDlg::MakeDefaultArchive(std::time_t now) const
{
    std::tm local{};
    localtime_r(&now, &local);
    CFileSpec archive;
    CFileSubsystem* pFiles = GetFileSubsystem();
    if (const CDataLocation* pLocation = pFiles != nullptr ? pFiles->GetProbDiagLocation() : nullptr;
        pLocation != nullptr && !pLocation->GetFolder().IsEmpty())
        archive.SetDirectoryPath(pLocation->GetFolder());
    archive.SetBaseName(
        FormatToStr(MakeFormatFromId(IDS_ARCHIVE_NAME) % (local.tm_year + 1900) % (local.tm_mon + 1) % local.tm_mday));
    archive.SetExtension(CStr(u".zip"));
    return archive;
}

CFileSpec CProblemDiagnosticDlg::EventLogFile(const std::shared_ptr<CInstConfigBase>& pConfig)
{
    // The unit's event log is its database or, where the unit keeps none, its
    // file store "<name>.log" in the unit's folder.
    const CFileSpec database = GetInstLogDatabaseFile(pConfig);
    // A missing unit also ends here, before pConfig is used below. When neither the database nor
    // the store exists, the result is still the database's path.
    if (!pConfig || database.IsEmpty() || database.Exists())
        return database;
    CFileSpec store = pConfig->GetUnitFolder();
    store.SetFileName(pConfig->GetNameText() + CStr(u".log"));
    return store.Exists() ? store : database;
}

// Sets chosen only when it returns true; a missing preset and a cancelled chooser both give false.
bool CProblemDiagnosticDlg::ChooseArchive(const CFileSpec& proposed, CFileSpec& chosen)
{
    const SFileSelectorPreset* pPreset = GetFileSelectorPreset(kArchivePreset);
    if (pPreset == nullptr)
        return false;
    SFileSelectorPreset preset = *pPreset;
    // The preset is shared with other choosers: the title names the report.
    preset.m_strTitle = CStr(static_cast<UINT>(IDS_SAVE_TITLE));
    CFileSubsystem* pFiles = GetFileSubsystem();
    CFileSelector chooser(&preset, proposed, pFiles != nullptr ? pFiles->GetProbDiagLocation() : nullptr, 0,
                          CStr());
    chooser.AddFileType(kArchiveFileType);
    if (!chooser.RunModal() || chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return false;
    chosen = CFileSpec(chooser.GetFirstSelectedFile());
    return true;
}

// Fields without a window are passed over, and their stored texts are used as they are.
void CProblemDiagnosticDlg::CommitTexts()
{
    for (CZVTextEditField* pField : m_TextFields)
        if ((pField->GetWindow() != nullptr))
            (void)pField->Commit();   // the fields allow every text; a refused one keeps the stored text
}

int CProblemDiagnosticDlg::OnCreate(zEvent*)
{
    // Comes before the chooser, so edited texts reach the record even when the user then cancels
    // the choice of an archive.
    CommitTexts();
    CFileSpec archive;
    if (!ChooseArchive(MakeDefaultArchive(Now()), archive) || archive.IsEmpty())
        return 1;
    (void)CreateReport(archive);   // what went wrong has been told
    return 1;
}

// Writes the report without asking for a path. False when there is no unit configuration, when the
// user refuses to replace the user information file or when writing gave an error. Files that
// could not be added are reported but still give true.
bool CProblemDiagnosticDlg::CreateReport(const CFileSpec& archive)
{
    const std::shared_ptr<CInstConfigBase> pConfig = m_pUnit != nullptr ? m_pUnit->GetConfig() : nullptr;
    if (!pConfig)
        return false;
    CFileSpec userInfo(pConfig->GetUnitFolder());
    userInfo.SetBaseName(CStr(kUserInformationName));
    userInfo.SetExtension(CStr(kUserInformationExtension));
    // Asked before any text is changed or anything is written, so any answer but yes leaves
    // everything as it was.
    if (userInfo.Exists() && LogAskYesNoId(IDS_REPLACE_USER_INFO, this) != LOG_ANSWER_YES)
        return false;

    // The line ends of the texts of several lines, in the stored texts too.
    MakeLineFeeds(m_pData->GetInfo(1));
    MakeLineFeeds(m_strNote);
    // Shows the converted texts in the fields too; otherwise the next commit would put the old
    // line ends back.
    for (CZVTextEditField* pField : m_TextFields)
        if ((pField->GetWindow() != nullptr))
            pField->UpdateFromValue();
    std::array<CStr, 6> labels;
    std::array<CStr, 6> texts;
    for (int i = 0; i < 6; ++i) {
        // The six label strings must have consecutive numbers from IDS_LABEL_FIRST. Indexes 0 to 4
        // pair with the record's texts, 5 with the note.
        labels[static_cast<std::size_t>(i)] = CStr(static_cast<UINT>(IDS_LABEL_FIRST + i));
        texts[static_cast<std::size_t>(i)] = i < CProblemDiagnosticData::kFieldCount ? m_pData->GetInfo(i) : m_strNote;
    }

    SProblemReportInput input;
    input.archive = archive;
    input.userInformationFile = userInfo;
    input.userInformationBytes = MakeUserInformationBytes(labels, texts);
    input.reportFiles = m_reportFiles;
    input.settingsFile = GetSettingsFile();
    input.infoFile = pConfig->GetInfoFileSpec();
    // m_pUnit cannot be null here, since pConfig came from it.
    input.writeInfoFile = [this] { return m_pUnit->WriteUnitInfoFile(); };
    input.eventDatabase = EventLogFile(pConfig);
    input.calibrationFile = pConfig->GetCalibrationCopySpec();
    // The result stays in the member after the call; the early returns above leave the previous
    // one in place.
    m_pLastResult = std::make_unique<SProblemReportResult>(WriteProblemReport(input));
    ReportResult(archive, *m_pLastResult);
    return m_pLastResult->nError == 0;
}

// An error code is reported alone. Without one, files not added and files not removed each get
// their own message, so both can appear for one report.
void CProblemDiagnosticDlg::ReportResult(const CFileSpec& archive, const SProblemReportResult& result)
{
    if (result.nError != 0) {
        LogPostErrorCodeText(result.nError, archive.GetPath());
        return;
    }
    if (!result.notAdded.empty())
        LogPostError(FormatToStr(MakeFormatFromId(IDS_NOT_ADDED) % archive.GetPath() % Lines(result.notAdded)), this);
    if (!result.notRemoved.empty())
        LogPostError(FormatToStr(MakeFormatFromId(IDS_NOT_REMOVED) % Lines(result.notRemoved)), this);
}
