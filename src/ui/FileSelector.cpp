/*
 * Settles a chooser's start folder, mask, file name and types in the constructor, then lets the
 * user pick files and turns the answer into stored paths, a report destination and an updated data
 * location. DoModal is the hub: by the preset's kind it runs the form, or passes to RunShellDialog
 * or RunClassicDialog, which gather paths in m_SelectedFiles through AppendChosen. A confirmed
 * choice can then go through one of two replaceable destination dialogs, held in slots that the
 * choosers share, and a refusal there cancels the choice. Types, filters and the offered
 * destination must be set before DoModal, because the dialogs are built from them.
 */
#include "ui/FileSelector.h"

#include <cstdlib>

#include "core/OptionKeys.h"
#include "core/Seams.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/App.h"
#include "platform/ui/FileDialog.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "ui/FileLibraries.h"
#include "ui/FileSelectorShell.h"
#include "ui/ZOVFileDialog.h"

namespace {

constexpr UINT IDS_SEVERAL_FILES = 3882;
constexpr UINT IDS_SELECTED_FILES = 4149;
constexpr UINT IDS_SAVE_LABEL = 4812;

// Fills the slot until a dialog is installed: answering true without touching the destination lets
// DoModal go on as if the user had confirmed it.
bool AcceptUnchanged(CWnd*, CReportDest&, bool, bool)
{
    return true;
}

bool AcceptExportUnchanged(CWnd*, CReportDest&, bool, const CStr&)
{
    return true;
}

CSeamSlot<ReportDestDialogFunc> g_ReportDestDialog("File selector report destination dialog", "ui", AcceptUnchanged);
CSeamSlot<ExportDestDialogFunc> g_ExportDestDialog("File selector export destination dialog", "ui",
                                                   AcceptExportUnchanged);

// The trailing slash is part of the result; AddLibraryPlaces appends a subfolder name directly to
// it.
CStr ProgramFolder()
{
    return CStr(platform::GetProgramFolder()) + u"/";
}

// Runs while the base class is being constructed, so it works from the preset argument and not
// from m_pPreset, which is not set yet. Without a preset the template id is 0.
UINT TemplateOf(const SFileSelectorPreset* pPreset)
{
    if (!pPreset)
        return 0;
    return static_cast<UINT>(IsOptionKeyOn(kOptionKeySecuredMode) ? pPreset->m_nSecuredTemplateId
                                                                   : pPreset->m_nTemplateId);
}

CWnd* ParentOrMain(CWnd* pParent)
{
    return pParent ? pParent : AfxGetMainWnd();
}

CFileSpec FolderSpec(const CStr& folder)
{
    CFileSpec spec;
    spec.SetDirectoryPath(folder);
    return spec;
}

} // namespace

void SetReportDestDialog(ReportDestDialogFunc func)
{
    g_ReportDestDialog.Set(func);
}

void SetExportDestDialog(ExportDestDialogFunc func)
{
    g_ExportDestDialog.Set(func);
}

// The order of the body matters: the start folder is settled first, then the mask, which falls
// back on the start file's extension, and then the file name, which falls back on the mask. The
// form fields come after the values they start from.
CFileSelector::CFileSelector(SFileSelectorPreset* pPreset, const CFileSpec& start, CDataLocation* pLocation,
                             LONG nStatusMask, const CStr& text, CWnd* pParent)
    : CZVFormDialog(TemplateOf(pPreset), ParentOrMain(pParent), CStr())
    , m_pDataLocation(pLocation)
    , m_pPreset(pPreset)
    , m_strText(text)
    , m_ReportDest(0, CFileSpec(), 1, 1, 0, 1)
    , m_SavedReportDest(0, CFileSpec(), 1, 1, 0, 1)
    , m_pParentWnd(ParentOrMain(pParent))
    , m_StartSpec(start)
    , m_FileTypes(pPreset, 0)
    , m_nStatusMask(nStatusMask)
{
    // The system's version: the file dialog of platform/ui is always the
    // full one unless the platform asks for the classic form.
    m_bShellDialog = IsVistaOrLater() ? 1 : 0;
    m_bNewerShell = m_bShellDialog;
    m_SavedReportDest = m_ReportDest;

    // The location's folder is a fallback: a folder given in the start specification wins. This
    // comes before the library test because it can change what m_StartSpec names.
    if (m_StartSpec.GetDriveDirectory().IsEmpty() && m_pDataLocation && !m_pDataLocation->GetFolder().IsEmpty())
        m_StartSpec.SetDirectoryPath(m_pDataLocation->GetFolder());
    const bool startIsLibrary = IsLibraryFile(m_StartSpec);
    if (!startIsLibrary)
        CDataLocation::CheckFolder(m_StartSpec, 0, ProgramFolder());

    if (m_pPreset && !m_pPreset->m_strTitle.IsEmpty())
        SetTitle(m_pPreset->m_strTitle);

    // A library is itself a file that stands for several folders, so its whole path serves as the
    // folder; for anything else the file name is cut off.
    m_strFolder = startIsLibrary ? m_StartSpec.GetPath() : m_StartSpec.GetDriveDirectory();
    m_strFolderField = m_strFolder;

    // The mask comes from the preset, else the location, else the start file's extension: a start
    // file RUN.SMP gives "*.SMP", and one without an extension gives "*.*".
    if (m_pPreset && !m_pPreset->m_strFileMask.IsEmpty())
        m_strMask = m_pPreset->m_strFileMask;
    else if (m_pDataLocation && !m_pDataLocation->GetMask().IsEmpty())
        m_strMask = m_pDataLocation->GetMask();
    else
        m_strMask = CStr(u"*") + (m_StartSpec.GetExtension().IsEmpty() ? CStr(u".*") : m_StartSpec.GetExtension());
    m_FileTypes.SetCurrentExtension(m_strMask);
    const SFileTypeRow& row = CFileTypeData().GetFileTypeByMask(m_strMask);
    // A mask with a registered type narrows the list to that type. It is still a default:
    // m_bDefaultTypes stays 1, so the first AddFileType call replaces it.
    if (row.nKind != 0) {
        m_FileTypes.Clear();
        m_FileTypes.AddFileType(row.nKind);
    }

    // With a library as the start, the name stays empty.
    if (!startIsLibrary)
        m_strFileName = m_StartSpec.GetFileName().IsEmpty() ? m_strMask : m_StartSpec.GetFileName();

    m_strInitialName = m_strFileName;
    m_strInitialText = m_strText;
    m_strInitialMask = m_strMask;
    if (m_pPreset && m_pPreset->Flag(kStatusFilter))
        FillStatusItems();
    // Fields are made for other kinds than 11 and 12 too, because RunModal can show the form for
    // them.
    if (m_pPreset && m_pPreset->m_nKind != 1 && m_pPreset->m_nKind != 2)
        CreateFormFields();
    if (m_pPreset && m_pPreset->Flag(kAskReportDest))
        m_ReportDest.SetFileSpecText(m_pPreset->m_strOutputSpec);
}

CFileSelector::~CFileSelector() = default;

void CFileSelector::OfferReportDest(WORD nKind, WORD nFormat)
{
    m_ReportDest.SetKind(nKind);
    m_ReportDest.SetFormat(nFormat);
    // A user who may not write files is offered the screen instead.
    m_ReportDest.FixSelection();
    // Keeps the saved destination equal to the offered one, as the constructor does.
    m_SavedReportDest = m_ReportDest;
}

// Splits the status table into combo items and exclusions. With mask 6 and codes 0, 1, 2 and 4,
// the entry of code 0 comes preselected, 2 and 4 become items, and 1 goes to m_ExclusionValues as
// the text "1" under attribute 3.
void CFileSelector::FillStatusItems()
{
    LoadDefaultStatusTable();
    const std::vector<SFileStatusEntry>& table = GetStatusTable();
    // Counted in a pass of its own because the entry of code 0 may stand before the others in the
    // table, and it is listed only when something matches the mask.
    int shared = 0;
    for (const SFileStatusEntry& entry : table)
        if (m_nStatusMask == 0 || (entry.m_nCode & m_nStatusMask) != 0)
            ++shared;
    for (const SFileStatusEntry& entry : table) {
        if (entry.m_nCode == 0) {
            if (shared > 0)
                m_StatusItems.push_back({entry.m_strText, 0, true});
        } else if (m_nStatusMask == 0 || (entry.m_nCode & m_nStatusMask) != 0) {
            m_StatusItems.push_back({entry.m_strText, entry.m_nCode, false});
        } else {
            m_ExclusionValues.emplace_back(short{3}, CStr::FromUtf8(std::to_string(entry.m_nCode)));
        }
    }
}

bool CFileSelector::RunModal()
{
    // While this is set, DoModal goes straight to the base class. Without it, a DoModal call made
    // during the form's run would lead back here for kinds 11 and 12 and recurse.
    m_bRunningForm = true;
    const bool confirmed = CZVFormDialog::RunModal();
    m_bRunningForm = false;
    return confirmed;
}

CStr CFileSelector::GetFirstSelectedFile() const
{
    return m_SelectedFiles.empty() ? CStr() : m_SelectedFiles.front();
}

LONG CFileSelector::GetSelectedOption() const
{
    // The cast through short sign-extends the low 16 bits, so a value of 0xFFFF comes back as -1.
    if (m_bShellDialog)
        return static_cast<LONG>(static_cast<short>(m_ReportDest.GetExportItem()));
    return m_nOptionValue;
}

void CFileSelector::TakeAllWhenNoneSelected()
{
    // Ignored without the multiple-files flag, since taking everything makes no sense for a single
    // choice.
    if (m_pPreset && m_pPreset->Flag(kMultipleFiles))
        m_bTakeAll = 1;
}

void CFileSelector::AddFileType(LONG nKind)
{
    // The first call drops whatever the list holds, including entries from AddAllFilesFilter or
    // AddCombinedFileType, so those belong after the first type. Later calls add to the list.
    if (m_bDefaultTypes) {
        m_FileTypes.Clear();
        m_bDefaultTypes = 0;
    }
    m_FileTypes.AddFileType(nKind);
}

void CFileSelector::AddFileTypeByMask(const CStr& mask)
{
    AddFileType(CFileTypeData().GetFileTypeByMask(mask).nKind);
}

// Adds to types set by earlier calls, apart from the constructor's default, which the first kind
// replaces. An empty list of kinds leaves that default in place.
void CFileSelector::SetFileTypes(const std::vector<LONG>& kinds, const CStr& description)
{
    for (LONG kind : kinds)
        AddFileType(kind);
    m_FileTypes.AddCombinedEntry(description);
}

void CFileSelector::AddCombinedFileType(const CStr& description)
{
    m_FileTypes.AddCombinedEntry(description);
}

void CFileSelector::AddAllFilesFilter()
{
    m_FileTypes.AddAllFiles();
}

void CFileSelector::ClearFileTypes()
{
    m_FileTypes.Clear();
}

void CFileSelector::IncludeModel(const CStr& model)
{
    m_IncludeValues.emplace_back(short{0}, model);
}

void CFileSelector::ExcludeModel(const CStr& model)
{
    m_ExclusionValues.emplace_back(short{0}, model);
}

namespace {
// Appends without looking for duplicates; a repeated call adds the same names again, which does
// not change the answer of IsValueAllowed. Without a file subsystem nothing is excluded.
void ExcludeModelsOfCategory(CFAttrValueList& exclusions, int nCategory)
{
    CFileSubsystem* pSubsystem = GetFileSubsystem();
    if (!pSubsystem)
        return;
    for (const SModelListEntry& model : pSubsystem->GetModelList())
        if (model.nKind == nCategory)
            exclusions.emplace_back(short{0}, model.strName);
}
} // namespace

void CFileSelector::CollectLocations()
{
    ExcludeModelsOfCategory(m_ExclusionValues, 1);
}

void CFileSelector::CollectLocationsKind2()
{
    ExcludeModelsOfCategory(m_ExclusionValues, 2);
}

// An exclusion beats a match, and an empty list of values allows nothing. Just the texts are
// compared; the attribute number stored with each value plays no part.
bool CFileSelector::IsValueAllowed(const CFAttrValueList& values, const CStr& text) const
{
    bool found = false;
    for (const CFAttrValue& value : values)
        found = found || value.strText.CompareNoCase(text) == 0;
    if (!found)
        return false;
    for (const CFAttrValue& value : m_ExclusionValues)
        if (value.strText.CompareNoCase(text) == 0)
            return false;
    return true;
}

CFAttrValueList CFileSelector::RegisteredModelValues()
{
    // Stays empty without a file subsystem, and IsValueAllowed then refuses every text tested
    // against it.
    CFAttrValueList values;
    CFileSubsystem* pSubsystem = GetFileSubsystem();
    if (pSubsystem)
        for (const SModelListEntry& model : pSubsystem->GetModelList())
            values.emplace_back(short{0}, model.strName);
    return values;
}

void CFileSelector::SelectLocationForFile(const CFileSpec& spec)
{
    CFileSubsystem* pSubsystem = GetFileSubsystem();
    if (!pSubsystem)
        return;
    const CStr& extension = spec.GetExtension();
    // The mask is parsed as a file specification too, so both extensions have the same form when
    // they are compared.
    auto is = [&extension](const char16_t* mask) { return CFileSpec(mask).GetExtension().CompareNoCase(extension) == 0; };
    CDataLocation* pLocation = nullptr;
    if (is(u"*.ADP") || is(u"*.ANC") || is(u"*.DEG") || is(u"*.RPO") || is(u"*.STB"))
        pLocation = pSubsystem->GetParamFilesLocation();
    else if (is(u"*.SMP"))
        pLocation = pSubsystem->GetSamplesLocation();
    else if (is(u"*.PY"))
        pLocation = pSubsystem->GetScriptsLocation();
    else if (is(u"*.MTH"))
        pLocation = pSubsystem->GetMethodsLocation();
    // An extension outside the groups above, or a location the subsystem does not have, keeps the
    // current location.
    if (pLocation)
        m_pDataLocation = pLocation;
}

CStr CFileSelector::AppendChosen(CFileSpec& spec, const CStr& path)
{
    spec = CFileSpec(path);
    // A name typed without an extension gets that of the current type. The test on the name keeps
    // a bare folder path from being turned into a file. A path with its own extension goes to the
    // type list instead.
    if (spec.GetExtension().IsEmpty() && !spec.GetName().IsEmpty())
        spec.SetExtension(m_FileTypes.GetCurrentExtension());
    else
        m_FileTypes.TakeCurrentExtension(spec);
    if (!spec.IsEmpty())
        m_SelectedFiles.push_back(spec.GetPath());
    return spec.GetPath();
}

INT_PTR CFileSelector::DoModal()
{
    if (m_bRunningForm)
        return CZVFormDialog::DoModal();   // the window of the own form
    const LONG kind = m_pPreset ? m_pPreset->m_nKind : 0;
    // A missing preset counts as kind 0 and leaves here, so the code below, including both dialog
    // runners, can use m_pPreset without a test.
    if (kind == 11 || kind == 12 || kind <= 0)
        return RunModal() ? 1 : 0;

    CFileSpec spec;
    CStr output;
    const CStr title = m_pPreset->m_strTitle;
    // Both runners answer 1 for a confirmed choice, the value of IDOK; anything else is treated as
    // a cancel.
    const int answer = m_bShellDialog ? RunShellDialog(spec, output, title) : RunClassicDialog(spec, output, title);
    INT_PTR result = 0;
    if (answer == 1) {
        m_nCancelled = 0;
        result = 1;
        CFileSpec chosen(output);
        // Must come before SetFolder: it can switch m_pDataLocation, and the new folder has to be
        // remembered in the location that fits the chosen file, not in the one the chooser started
        // with.
        SelectLocationForFile(chosen);
        if (m_pDataLocation && !chosen.IsEmpty())
            m_pDataLocation->SetFolder(chosen.GetDriveDirectory());
        const bool several = m_SelectedFiles.size() > 1;
        // One destination has to stand for several files, so its base name becomes "*", or string
        // 3882 for kinds 7 and 8. The single paths remain in m_SelectedFiles.
        if (several)
            chosen.SetBaseName(kind == 7 || kind == 8 ? CStr(IDS_SEVERAL_FILES) : CStr(u"*"));
        // Taken before the chosen path goes into the destination, so that a refusal below can
        // bring back the earlier state.
        m_SavedReportDest = m_ReportDest;
        m_ReportDest.SetFileSpecText(chosen.GetPath());

        if (m_pPreset->Flag(kAskReportDest)) {
            const bool mark = several && kind != 7 && kind != 8;
            // The dialog edits a copy; m_ReportDest takes it over on confirmation.
            CReportDest copy(m_ReportDest);
            bool confirmed = false;
            if (kind == 9) {
                confirmed = g_ExportDestDialog.Get()(AfxGetMainWnd(), copy, mark, CStr(IDS_SELECTED_FILES));
            } else {
                confirmed = g_ReportDestDialog.Get()(AfxGetMainWnd(), copy, false, mark);
                // Several files: each report is named after its sample, in
                // the folder the user left in the dialog.
                if (confirmed && mark) {
                    CFileSpec file(copy.GetFileSpec());
                    file.SetBaseName(u"*");
                    copy.SetFileSpec(file);
                }
            }
            if (confirmed) {
                m_ReportDest = copy;
            } else {
                // Puts back the destination but not the chosen files or the location's folder, so
                // a caller must test the result before reading GetSelectedFiles.
                m_ReportDest = m_SavedReportDest;
                m_nCancelled = 1;
                result = 0;
            }
        }
    } else {
        m_nCancelled = 1;
    }
    // The attribute cache of the folder learns what the dialog changed.
    CFileManager* pManager = GetFileManager();
    // A library has no single directory to refresh and is skipped. The refresh comes before
    // RefreshFileList, which reads its entries from that cache.
    if (pManager && !m_strFolder.IsEmpty() && !IsLibraryFile(CFileSpec(m_strFolder)))
        pManager->RefreshDirectory(FolderSpec(m_strFolder));
    RefreshFileList();
    return result;
}

// Sets up the full dialog, runs it and stores the chosen paths. Returns 1 when confirmed, else 2.
// Kind 2 and kinds above 12 save; the others open.
int CFileSelector::RunShellDialog(CFileSpec& spec, CStr& output, const CStr& title)
{
    const LONG kind = m_pPreset->m_nKind;
    const bool save = kind == 2 || kind > 12;
    CShellFileDialog dialog(!save);
    dialog.SetTitle(title.ToU16String());
    if (save) {
        dialog.SetOkButtonLabel(CStr(IDS_SAVE_LABEL).ToU16String());
        const CStr& mask = m_pPreset->m_strFileMask;
        // The default extension is the part of the mask after its last dot: "*.SMP" has the dot at
        // index 1 and gives "SMP". A mask without a dot gives an empty one.
        const int dot = mask.ReverseFind(u'.');
        dialog.SetDefaultExtension(dot >= 0 ? mask.ToU16String().substr(static_cast<std::size_t>(dot + 1))
                                            : std::u16string());
    } else {
        dialog.SetOkButtonLabel(m_pPreset->m_strButtonText.ToU16String());
        SetShellFilter(dialog);
    }
    if (m_bNewerShell)
        AddLibraryPlaces(dialog);
    else
        AddFolderPlaces(dialog);

    std::vector<std::pair<CStr, CStr>> types;
    if (save || kind == 1 || (kind >= 3 && kind <= 9)) {
        m_FileTypes.GetFilterSpecs(types);
    } else if (kind == 10) {
        // Kind 10 offers the conversion table instead of the registered types. Its rows also go
        // into m_FileTypes, because the default index and the extension for names typed without
        // one are read from there.
        for (const SConversionType& type : GetConversionTypes()) {
            types.emplace_back(type.m_strDescription, type.m_strMask);
            m_FileTypes.AddFilter(type.m_strDescription, type.m_strMask);
        }
    }
    std::vector<std::pair<std::u16string, std::u16string>> dialogTypes;
    for (const auto& type : types)
        dialogTypes.emplace_back(type.first.ToU16String(), type.second.ToU16String());
    dialog.SetFileTypes(dialogTypes);

    // The handler and the column source are locals that the dialog refers to by pointer, so they
    // must live until DoModal returns.
    CDialogEventHandler handler;
    handler.SetFileSelector(this);
    dialog.Advise(&handler);
    CChooserColumnSource columns;
    dialog.SetColumnSource(&columns);
    dialog.SetLibraryResolver([](const std::u16string& library) {
        std::vector<CFileSpec> folders;
        GetShellLibraryFolders(CFileSpec(CStr(library)), folders);
        std::vector<std::u16string> paths;
        for (const CFileSpec& folder : folders)
            paths.push_back(folder.GetDriveDirectory().ToU16String());
        return paths;
    });
    dialog.SetFileName(m_strFileName.ToU16String());
    dialog.SetFolder(m_strFolder.ToU16String());
    // The listing reads the attribute cache of the chooser's folder.
    if (CFileManager* pManager = GetFileManager(); pManager && !IsLibraryFile(CFileSpec(m_strFolder)))
        pManager->SelectCache(FolderSpec(m_strFolder));

    // Starts from the dialog's own options and changes single bits, so the defaults not named here
    // survive. The bits that depend on a flag are also cleared explicitly, since a default may
    // have set them.
    DWORD options = dialog.GetOptions();
    if (!save) {
        if (m_pPreset->Flag(kMultipleFiles))
            options |= FOS_ALLOWMULTISELECT;
        else
            options &= ~FOS_ALLOWMULTISELECT;
    }
    if (m_pPreset->Flag(kMustExist))
        options |= FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST;
    else
        options &= ~(FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
    if (save)
        options |= FOS_OVERWRITEPROMPT;
    // FOS_FORCEFILESYSTEM limits the choice to items with a file system path, which the results
    // below rely on.
    options |= FOS_FORCEFILESYSTEM | FOS_HIDEPINNEDPLACES;
    dialog.SetOptions(options);
    dialog.SetFileTypeIndex(m_FileTypes.GetDefaultIndex());

    const INT_PTR shown = dialog.DoModal(m_pParentWnd);
    // Detaches the handler on both ways out, before the answer is looked at.
    dialog.Unadvise();
    if (shown != IDOK)
        return 2;
    std::vector<CStr> results;
    for (const std::u16string& path : dialog.GetResults())
        results.emplace_back(path);
    // The output is the first path as the dialog gave it, while m_SelectedFiles gets the paths
    // completed by AppendChosen. A confirmed dialog without results leaves the output empty, and
    // DoModal then leaves the location's folder alone.
    if (!m_pPreset->Flag(kMultipleFiles)) {
        if (!results.empty()) {
            output = results.front();
            AppendChosen(spec, output);
        }
    } else {
        for (const CStr& path : results)
            AppendChosen(spec, path);
        if (!results.empty())
            output = results.front();
    }
    return 1;
}

int CFileSelector::RunClassicDialog(CFileSpec& spec, CStr& output, const CStr& title)
{
    const LONG kind = m_pPreset->m_nKind;
    DWORD flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_DONTADDTORECENT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (m_pPreset->Flag(kMultipleFiles))
        flags |= OFN_ALLOWMULTISELECT;
    if (m_pPreset->Flag(kMustExist))
        flags |= OFN_FILEMUSTEXIST;
    else if (kind < 13)
        flags |= OFN_CREATEPROMPT;
    if (m_pPreset->Flag(kOverwritePrompt))
        flags |= OFN_OVERWRITEPROMPT;
    const CStr& mask = m_pPreset->m_strFileMask;
    // The filter is a pair of description and pattern, each closed by a bar; the mask serves as
    // both, so "*.SMP" becomes "*.SMP | *.SMP|".
    const CStr filter = mask + u" | " + mask + u"|";
    const bool open = kind <= 13 && kind != 2;
    CZOVFileDialog dialog(open, CStr(), m_strFileName, flags, filter, m_pParentWnd, 0, &m_pPreset->m_strButtonText);
    dialog.SetInitialFolder(m_strFolder.ToU16String());
    if (!m_pPreset->m_strTitle.IsEmpty())
        dialog.SetTitle(title.ToU16String());
    const INT_PTR answer = dialog.DoModal();
    // Every path is stored, but the output ends as the last one, where RunShellDialog returns the
    // first.
    if (answer == IDOK)
        for (const std::u16string& path : dialog.GetResults()) {
            output = CStr(path);
            AppendChosen(spec, output);
        }
    return static_cast<int>(answer);
}

void CFileSelector::SetShellFilter(CShellFileDialog& dialog)
{
    const LONG kind = m_pPreset->m_nKind;
    // Kinds 1, 2 and 10 run without an item filter.
    if (kind > 2 && kind != 10) {
        auto* pFilter = new CZVFileFilter();
        pFilter->SetStatusMask(m_nStatusMask);
        pFilter->SetFileSelector(this);
        // The dialog gets a plain pointer and the chooser keeps the ownership. The new filter is
        // handed over before reset deletes the one from an earlier run.
        dialog.SetFilter(pFilter);
        m_pShellFilter.reset(pFilter);
    }
}

void CFileSelector::AddFolderPlaces(CShellFileDialog& dialog)
{
    CFileSubsystem* pSubsystem = GetFileSubsystem();
    if (!pSubsystem)
        return;
    // Skips a location that is missing or whose folder does not exist, so the dialog shows no dead
    // places. The last argument puts the samples folder at the top.
    auto add = [&dialog](const CDataLocation* pLocation, bool top) {
        if (pLocation && DataFolderExists(FolderSpec(pLocation->GetFolder())))
            dialog.AddPlace(pLocation->GetFolder().ToU16String(), pLocation->GetFolder().ToU16String(), top);
    };
    add(pSubsystem->GetSamplesLocation(), true);
    add(pSubsystem->GetParamFilesLocation(), false);
    add(pSubsystem->GetTemplatesLocation(), false);
}

void CFileSelector::AddLibraryPlaces(CShellFileDialog& dialog)
{
    for (LONG category = 0; category <= 8; ++category) {
        // A category needs a path, must be enabled and must have a library path in its location;
        // failing one of these, it is passed over without ending the loop.
        if (GetLibraryPath(category).IsEmpty() || !IsLibraryEnabled(category))
            continue;
        const CStr path = GetLibraryLocation(category).GetLibraryPath();
        if (path.IsEmpty())
            continue;
        dialog.AddPlace(path.ToU16String(), CFileSpec(path).GetName().ToU16String(), false);
    }
    const CStr program = ProgramFolder();
    dialog.AddPlace(program.ToU16String(), program.ToU16String(), false);
    const char* home = std::getenv("HOME");
    // HOME can be unset or empty, in which case this place is left out.
    if (home && *home)
        dialog.AddPlace(CStr::FromUtf8(home).ToU16String(), u"Favorites", false);
    dialog.AddPlace((program + u"Libraries/").ToU16String(), u"Libraries", false);
    dialog.AddPlace(u"/", u"Computer", false);
}
