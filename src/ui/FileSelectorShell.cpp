/*
 * Connects the file dialog to the chooser. While a folder is listed, the filter and the column
 * source both get a file's model and status from ReadFileFacts, which asks the attribute cache
 * first and the file's header second. Changing the type sets the current extension in the
 * chooser's type list, and the check on OK later uses it to complete a typed name. That check
 * reads the facts again for the final name, and stores the column layout only once the choice is
 * accepted.
 */
#include "ui/FileSelectorShell.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/Format.h"
#include "core/Logger.h"
#include "platform/PrivateProfile.h"
#include "storage/FAttrDirectory.h"
#include "storage/FileManager.h"
#include "storage/SubsetFile.h"
#include "ui/FileLibraries.h"
#include "ui/FileSelector.h"

namespace {

constexpr UINT IDS_MODEL_NOT_ACCEPTED = 3626;
constexpr UINT IDS_TYPE_NOT_OFFERED = 3630;
constexpr UINT IDS_CHOOSE_MISSING_FILE = 3721;
constexpr UINT IDS_STATUS_REFUSED = 3743;
// A folder with 501 or more matching files counts as large, one with 500 does not; an
// early-stopping count ends here because the answer is then settled.
constexpr int kEarlyStop = 501;

std::u16string& ProfileOverride()
{
    static std::u16string path;
    return path;
}

// The extension of a text from its last ".", or empty.
CStr ExtensionOfText(const CStr& text)
{
    const int dot = text.ReverseFind(u'.');
    return dot >= 0 ? CStr(text.ToU16String().substr(static_cast<std::size_t>(dot))) : CStr();
}

// Empty text, text that does not start with a number and a number too large for stol all give 0,
// so a damaged attribute cannot throw into the dialog. The result 0 has no status bit set and
// fails any nonzero status mask.
int ParseStatus(const CStr& text)
{
    try {
        return text.IsEmpty() ? 0 : static_cast<int>(std::stol(text.ToUtf8()));
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// An override wins outright. Otherwise a variable that is set but empty counts as unset, and with
// neither variable the profile goes to the temporary folder.
std::u16string GetApplicationProfilePath()
{
    if (!ProfileOverride().empty())
        return ProfileOverride();
    std::filesystem::path folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::filesystem::path(home) / ".config";
    else
        folder = std::filesystem::temp_directory_path();
    folder /= "Halden";
    std::error_code error;
    // The error code form keeps a failure from throwing; the path is returned even if the folder
    // could not be made.
    std::filesystem::create_directories(folder, error);
    return CStr::FromFileSystem((folder / "Halden.ini").native()).ToU16String();
}

void SetApplicationProfilePath(const std::u16string& path)
{
    ProfileOverride() = path;
}

std::vector<SPropertyKey> LoadColumnLayout()
{
    return LoadColumnLayout(GetApplicationProfilePath());
}

// The order of the calls is the order of the columns. Kind 3 has the status flag and gets name,
// file ID, status, date; kind 10 gets name and date; a null preset gets name, file ID, date.
std::vector<SPropertyKey> DefaultColumnLayout(const CFileSelector& selector)
{
    const SFileSelectorPreset* preset = selector.GetPreset();
    std::vector<SPropertyKey> columns = {filedialog::NameKey()};
    if (!preset || preset->m_nKind != 10)
        columns.push_back(filedialog::FileIdKey());
    if (preset && preset->Flag(kStatusFilter))
        columns.push_back(filedialog::StatusKey());
    columns.push_back(filedialog::DateModifiedKey());
    return columns;
}

void SaveColumnLayout(const std::vector<SPropertyKey>& columns)
{
    SaveColumnLayout(GetApplicationProfilePath(), columns);
}

SFileFacts ReadFileFacts(const CStr& path)
{
    SFileFacts facts;
    const std::u16string& text = path.ToU16String();
    const std::size_t slash = text.rfind(u'/');
    // The folder keeps its trailing slash and the name is the key into the cache: "/data/a.SMP"
    // gives "/data/" and "a.SMP". A path without a slash gives an empty folder.
    const std::u16string folder = slash == std::u16string::npos ? std::u16string() : text.substr(0, slash + 1);
    const std::u16string name = slash == std::u16string::npos ? text : text.substr(slash + 1);
    // Fast only: the cache the file manager has selected, as it stands; no
    // cache is made for a folder the user merely passes through.
    CFileManager* pManager = GetFileManager();
    const CFAttrDirectory* pCache = pManager ? pManager->GetCurrentCache() : nullptr;
    // Remembers whether the cache serves the last folder asked about, since a listing asks for
    // many files of one folder in a row. The answer is worked out again when either the cache or
    // the folder changes; the old cache pointer is only compared, never followed.
    static const CFAttrDirectory* s_pServedCache = nullptr;
    static std::u16string s_ServedFolder;
    static bool s_bServes = false;
    if (pCache && (pCache != s_pServedCache || folder != s_ServedFolder)) {
        CFileSpec folderSpec;
        folderSpec.SetDirectoryPath(CStr(folder));
        s_pServedCache = pCache;
        s_ServedFolder = folder;
        s_bServes = pCache->ServesFolder(folderSpec);
    }
    if (pCache && s_bServes) {
        const auto it = pCache->GetEntries().find(name);
        if (it != pCache->GetEntries().end()) {
            facts.strModel = it->second.m_Group.GetText(0);
            const CStr status = it->second.m_Group.GetText(3);
            // An empty status must stay 255, meaning unknown; ParseStatus would turn it into 0,
            // which reads as a known status without bits.
            if (!status.IsEmpty())
                facts.nStatus = ParseStatus(status);
            return facts;
        }
    }
    // Not in the cache: the attributes stored in the file's header. Only an
    // ordinary file is opened: a pipe or a device would hold the window.
    const std::filesystem::path filePath(path.ToFileSystem());
    std::error_code error;
    if (!std::filesystem::is_regular_file(filePath, error))
        return facts;
    std::ifstream file(filePath, std::ios::binary);
    if (!file)
        return facts;
    const CSubsetFileAttributeReader reader(file);
    if (!reader.IsValid())
        return facts;
    facts.strModel = reader.GetText(0);
    facts.nStatus = ParseStatus(reader.GetText(3));
    return facts;
}

// The tests run from cheap to costly: the extension needs no file access, while the facts may open
// the file. A file without a model text is listed whatever its status. Otherwise the status must
// share a bit with the mask (mask 4 lets 6 through and drops 3), and the model must be accepted by
// the file manager, the registered models or the selector's include values.
bool CZVFileFilter::IncludeItem(const std::u16string& path, bool bFolder)
{
    if (bFolder)
        return true;
    if (!m_pSelector)
        return true;
    if (!m_pSelector->GetFileTypeList().HasMaskFor(CFileSpec(CStr(path))))
        return false;
    const SFileFacts facts = ReadFileFacts(CStr(path));
    if (facts.strModel.IsEmpty())
        return true;
    if (m_nStatusMask != 0 && (m_nStatusMask & facts.nStatus) == 0)
        return false;
    CFileManager* pManager = GetFileManager();
    if (pManager && pManager->AcceptsModelText(facts.strModel))
        return true;
    return m_pSelector->IsValueAllowed(CFileSelector::RegisteredModelValues(), facts.strModel) ||
           m_pSelector->IsValueAllowed(m_pSelector->GetIncludeValues(), facts.strModel);
}

// Returning false refuses the choice. An empty selection or a folder skips the checks on the file
// and is accepted. For kinds below 13 the name is completed first, and the existence, model and
// status tests then work on the completed name.
bool CDialogEventHandler::OnFileOk(CShellFileDialog& dialog)
{
    CFileSelector& selector = *m_pSelector;
    const SFileSelectorPreset& preset = *selector.GetPreset();
    if (preset.m_nKind >= 13) {
        // A save: the name typed with the base of the chooser's extension
        // is saved, and asked about, under the name of its own kind.
        const CStr selection(dialog.GetCurrentSelection());
        std::error_code error;
        CFileSpec chosen(selection);
        if (!selection.IsEmpty() && !std::filesystem::is_directory(std::filesystem::path(selection.ToFileSystem()), error) &&
            selector.GetFileTypeList().TakeCurrentExtension(chosen))
            dialog.SetFileName(chosen.GetPath().ToU16String());
    }
    if (preset.m_nKind < 13) {
        const CStr selection(dialog.GetCurrentSelection());
        std::error_code error;
        if (!selection.IsEmpty() && !std::filesystem::is_directory(std::filesystem::path(selection.ToFileSystem()), error)) {
            CFileSpec chosen(selection);
            // With the current extension ".SVT-Kex" and no mask for ".SVT" in the list, "run.SVT"
            // becomes "run.SVT-Kex". This comes before the type test, which would otherwise judge
            // the shorter extension.
            if (selector.GetFileTypeList().TakeCurrentExtension(chosen))
                dialog.SetFileName(chosen.GetPath().ToU16String());
            const CStr current = selector.GetFileTypeList().GetCurrentExtension();
            const bool hasType = selector.GetFileTypeList().HasMaskFor(chosen);
            if (!preset.Flag(kMustExist)) {
                // The reference outlives the temporary CFileTypeData because the rows are static.
                // Kind 0 marks an extension that no row has.
                const SFileTypeRow& row = CFileTypeData().GetFileTypeByMask(chosen.GetPath());
                if (chosen.GetExtension().IsEmpty()) {
                    chosen.SetExtension(current);
                } else if (row.nKind == 0 || !hasType) {
                    // Appends instead of replacing, so that a dot inside a name is kept: "run.5"
                    // with the current extension ".SMP" becomes "run.5.SMP".
                    chosen = CFileSpec(chosen.GetPath() + current);
                }
                // The name checked is the name returned.
                if (chosen.GetPath() != selection)
                    dialog.SetFileName(chosen.GetPath().ToU16String());
            } else if (!hasType) {
                LogPostErrorId(IDS_TYPE_NOT_OFFERED, selector.GetParentWnd());
                return false;
            }
            const bool exists = std::filesystem::is_regular_file(std::filesystem::path(chosen.GetPath().ToFileSystem()), error);
            selector.SetDirectory(chosen);
            // A missing file gets the default facts, whose empty model passes the model test
            // below, so that the question about a missing file can be asked.
            const SFileFacts facts = exists ? ReadFileFacts(chosen.GetPath()) : SFileFacts();
            const CStr& model = facts.strModel;
            if (model.IsEmpty() || preset.m_nAcceptAnyModel != 0 ||
                selector.IsValueAllowed(CFileSelector::RegisteredModelValues(), model)) {
                // Kind 2 may name a new file without being asked; for the other kinds here the
                // user has to confirm a name that does not exist.
                if (preset.m_nKind != 2 && !exists) {
                    const CStr question = MakeFormatFromId(IDS_CHOOSE_MISSING_FILE) % chosen.GetFileName();
                    if (LogAskOkCancel(question, selector.GetParentWnd()) != LOG_ANSWER_OK)
                        return false;
                }
                // Status 255 means that nothing is known, so it is not held against the mask. A
                // known status needs one bit in common: mask 4 refuses status 3. A mask of 0 lets
                // all through.
                if (exists && facts.nStatus != 255) {
                    const auto bits = static_cast<std::uint16_t>(facts.nStatus);
                    if (selector.GetStatusMask() != 0 && (selector.GetStatusMask() & bits) == 0) {
                        LogPostErrorId(IDS_STATUS_REFUSED, selector.GetParentWnd());
                        return false;
                    }
                }
            } else {
                LogPostError(MakeFormatFromId(IDS_MODEL_NOT_ACCEPTED) % chosen.GetFileName() % model);
                return false;
            }
        }
    }
    // Each refusal returns before this line, so the stored layout changes only with an accepted
    // choice.
    SaveColumnLayout(dialog.GetColumns());
    return true;
}

void CDialogEventHandler::OnFolderChange(CShellFileDialog& dialog)
{
    CFileSelector& selector = *m_pSelector;
    std::vector<SPropertyKey> columns = LoadColumnLayout();
    if (columns.empty())
        columns = DefaultColumnLayout(selector);
    // The layout kept is the last chooser's: one that lists text files has
    // no status column, yet a chooser of samples always shows their status.
    const SFileSelectorPreset* preset = selector.GetPreset();
    if (preset && preset->Flag(kStatusFilter) &&
        std::find(columns.begin(), columns.end(), filedialog::StatusKey()) == columns.end()) {
        auto date = std::find(columns.begin(), columns.end(), filedialog::DateModifiedKey());
        // Puts the status just before the date; without a date column the search gave the end, and
        // the status becomes the last column.
        columns.insert(date, filedialog::StatusKey());
    }
    dialog.SetColumns(columns);

    const CStr folder(dialog.GetFolder());
    if (folder.IsEmpty())
        return;
    const CFileSpec spec(folder);
    if (spec.GetExtension().CompareNoCase(CStr(u".library-ms")) != 0)
        return;
    // Holds for a library with a known category without counting anything; for an unknown one the
    // count below replaces it.
    selector.SetLargeFolder(true);
    const LONG category = LibraryKeyFromName(spec.GetName());
    if (category == kNoCategory) {
        selector.SetLargeFolder(CountMatchingFiles(dialog, folder, true) >= kEarlyStop);
        return;
    }
    const CStr mask = CFileTypeData().GetFileType(category).pMask;
    CFileTypeFilterList& types = selector.GetFileTypeList();
    // The dialog numbers its types from 1 and the list from 0, hence i + 1. Only an entry whose
    // whole mask equals that of the category is taken, so a combined entry such as "*.SMP; *.MTH"
    // is passed over. If none fits, the dialog stays as it is.
    for (int i = 0; i < types.GetCount(); ++i) {
        if (types.GetMask(i).CompareNoCase(mask) != 0)
            continue;
        dialog.SetFileTypeIndex(i + 1);
        types.SetCurrentExtension(mask);
        dialog.SetFileName(std::u16string());
        dialog.SetFileName(mask.ToU16String());
        dialog.PostOk();
        break;
    }
}

// Looks at the folder itself, not below it, and counts subfolders too if their names match. A
// folder that cannot be opened gives 0, and an error on the way ends the count with what was found
// so far.
int CDialogEventHandler::CountMatchingFiles(const CShellFileDialog& dialog, const CStr& folder, bool bStopEarly) const
{
    std::error_code error;
    std::filesystem::directory_iterator it(std::filesystem::path(folder.ToFileSystem()), error);
    if (error)
        return 0;
    std::vector<CStr> extensions;
    const CStr mask = m_pSelector->GetFileTypeList().GetMask(dialog.GetFileTypeIndex() - 1);
    std::u16string rest = mask.ToU16String();
    for (std::size_t start = 0;;) {
        const std::size_t end = rest.find(u';', start);
        // "*.SMP; *.MTH" is cut into "*.SMP" and " *.MTH"; the space does no harm, as the
        // extension is taken from the last dot on. After the last ";" the length is npos, which
        // takes the rest.
        extensions.push_back(ExtensionOfText(CStr(rest.substr(start, end == std::u16string::npos ? end : end - start))));
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    int count = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        const CStr extension = ExtensionOfText(CStr::FromFileSystem(it->path().filename().native()));
        for (const CStr& wanted : extensions)
            if (extension.CompareNoCase(wanted) == 0) {
                ++count;
                // Leaves the loop over the extensions so that one file is not counted twice when a
                // mask repeats an extension.
                break;
            }
        if (bStopEarly && count >= kEarlyStop)
            break;
    }
    return count;
}

// Carries the new type's extension over to the typed name and to the location. Kind 10 takes its
// masks from the conversion types, the other kinds from the selector's type list; both are indexed
// from 0, the dialog from 1.
void CDialogEventHandler::OnTypeChange(CShellFileDialog& dialog)
{
    CFileSelector& selector = *m_pSelector;
    const int index = dialog.GetFileTypeIndex();
    if (index < 1)
        return;
    CStr mask;
    if (selector.GetPreset()->m_nKind == 10) {
        const auto& types = GetConversionTypes();
        if (static_cast<std::size_t>(index) <= types.size())
            mask = types[static_cast<std::size_t>(index - 1)].m_strMask;
    } else {
        mask = selector.GetFileTypeList().GetMask(index - 1);
    }
    CStr extension = ExtensionOfText(mask);
    // Neither "*.*" nor a combined mask names one extension to give a file, so ".SMP" stands in.
    if (extension == CStr(u".*") || mask.Find(u';') >= 0)
        extension = u".SMP";
    selector.GetFileTypeList().SetCurrentExtension(extension);

    const CFileSpec typed(CStr(dialog.GetFileName()));
    CStr base = typed.GetName();
    if (base.IsEmpty())
        base = CFileSpec(selector.GetInitialName()).GetName();
    if (base.IsEmpty())
        base = u"*";
    // The dialog's field is rewritten only if the user had typed a name. The initial name or "*"
    // serves just to choose the location below.
    if (!typed.GetName().IsEmpty() && !base.IsEmpty())
        dialog.SetFileName((base + extension).ToU16String());
    selector.SelectLocationForFile(CFileSpec(base + extension));
}

std::u16string CChooserColumnSource::GetAttributeText(const std::u16string& path, short nAttribute)
{
    // The view asks for both columns of a row one after the other.
    if (path != m_strLastPath) {
        m_LastFacts = ReadFileFacts(CStr(path));
        m_strLastPath = path;
    }
    const SFileFacts& facts = m_LastFacts;
    if (nAttribute == 0)
        return facts.strModel.ToU16String();
    // An unknown status shows as blank, as does a code that has no entry of its own in the status
    // table.
    if (facts.nStatus == 255)
        return std::u16string();
    return GetStatusText(facts.nStatus).ToU16String();
}
