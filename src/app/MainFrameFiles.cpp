// The main frame's file types and file commands: the table of the kinds of
// files the program works with, open, new file, new method, edit the
// default object, save, save all, list, import of older files, the library
// manager, and save as (command 1000 and the part save-as).
#include "app/MainFrameBase.h"

#include <algorithm>
#include <cwchar>

#include "app/ChooserPresets.h"
#include "core/Format.h"
#include "core/LogGather.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "logs/editors/ListReportWriters.h"
#include "platform/ui/App.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/SampleFiles.h"
#include "storage/SubsetFile.h"
#include "ui/Container.h"
#include "ui/ContainerFrames.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/FileTypeData.h"
#include "ui/LibraryManagerDlg.h"
#include "ui/ZVField.h"
#include "ui/ZVPostErrorDlg.h"

namespace {

constexpr UINT IDS_ALL_DATA_FILES = 3520;
// One file of an open: not opened, or damaged and opened read-only (path,
// what is wrong).
constexpr UINT IDS_OPEN_REFUSED = 3601;
constexpr UINT IDS_OPEN_DAMAGED = 3602;
// The object's own account of a part it could not read, and that it opened
// read-only.
constexpr UINT IDS_OPENED_READ_ONLY = 3640;
// Opened, but a part could not be read and shows its defaults (path, what
// is wrong).
constexpr UINT IDS_OPEN_PARTLY = 3613;
// Takes the file's name alone and serves when no reason is known; the other refusal text takes the
// path and a reason.
constexpr UINT IDS_NOT_OPENED = 3605;
constexpr UINT IDS_NOT_WRITTEN = 3606;
constexpr UINT IDS_NO_FILE_TYPE = 3614;
constexpr UINT IDS_REPLACE_TARGET = 3722;
constexpr UINT IDS_REPORT_SAMPLES = 3843;
constexpr UINT IDS_OPEN_SAMPLE = 3853;
constexpr UINT IDS_SAVE_ERRORS = 4041;
constexpr UINT IDS_IMPORTED = 4130;
// Used twice by the import: as the text handed to the chooser, and, with each $ replaced by the
// file's name, as the description of an imported sample that has none.
constexpr UINT IDS_IMPORT_TEXT = 4132;
constexpr UINT IDS_IMPORTING = 4133;
constexpr UINT IDS_REPORT_BUTTON = 4815;
constexpr UINT IDS_SAVE_AS_TITLE = 4957;
constexpr UINT IDS_NOT_WRITABLE = 5027;
constexpr UINT IDS_READ_ONLY_NOT_SAVED = 5028;

constexpr WORD kSampleId = 300;
// The two method kinds are left out when File > New picks its type, and a window reopened on one
// of them is limited to its first two entries.
constexpr WORD kMethodId = 338;
constexpr WORD kMethodId2 = 341;

// The chooser presets of the commands.
constexpr LONG kOpenPreset = 3;
constexpr LONG kListPreset = 7;
constexpr LONG kImportPreset = 10;
constexpr LONG kSampleSavePreset = 14;
constexpr LONG kOtherSavePreset = 15;

// The model identifier of the older family that an opened file's type name
// is brought up to (in memory), and the current one.
constexpr const char16_t* kOlderFamilyModel = u"Halden-V1";
constexpr const char16_t* kCurrentFamilyModel = u"Halden";

// Paths in the import report are kept to this many characters.
constexpr int kReportPathChars = 54;

bool SameExtension(const CStr& left, const CStr& right)
{
    return left.CompareNoCase(right) == 0;
}

CStr MaskExtension(const CStr& mask)
{
    // A mask such as "*.SMP" gives ".SMP", the form in which extensions are compared here.
    return CFileSpec(mask).GetExtension();
}

CStr ReplaceDollar(const CStr& text, const CStr& with)
{
    // Each $ is replaced and there is no way to escape one: "$ done" with "A1" gives "A1 done".
    // The inserted text is not searched again, so a $ in a file name does no harm.
    std::u16string out;
    for (char16_t ch : text.ToU16String()) {
        if (ch == u'$')
            out += with.ToU16String();
        else
            out.push_back(ch);
    }
    return CStr(out);
}

// The chooser with the text the user typed into its text field.
class CTextChooser : public CFileSelector {
public:
    using CFileSelector::CFileSelector;
    const CStr& GetTypedText() const { return m_strText; }
};

// Whether a field of the frame (or of its child frames) is in the middle of
// an edit: it has the focus and a text that is not committed yet.
bool IsFrameBusy(CContainer* pFrame)
{
    // A missing frame counts as idle, which also ends the recursion for an absent child.
    if (!pFrame)
        return false;
    for (Editor* pEditor : pFrame->GetEditors())
        if (CZVField* pField = pEditor->GetActiveField(); pField && pField->IsModified())
            return true;
    for (int i = 0; i < pFrame->GetChildFrameCount(); ++i)
        if (IsFrameBusy(pFrame->GetChildFrame(i)))
            return true;
    return false;
}

bool SamePath(const CStr& a, const CStr& b)
{
    // Both paths go through CFileSpec first so that they are compared in the same form. The
    // comparison itself is exact, letter case included.
    return CFileSpec(a).GetPath().ToU16String() == CFileSpec(b).GetPath().ToU16String();
}

// Tells in one message how the open of one file went. What the open posted
// about that file (its file errors, the object's own account of what it
// could not read) becomes that message, naming what is wrong and what was
// done; the rest of what it posted comes as it came; all of it is in the
// log.
//   bShown: the file's window opened; bDamaged: it opened read-only because
//   a part could not be read (the object's own account says so). A part
//   that could not be read otherwise shows its defaults.
void TellOpenOutcome(CLogGather& gather, const CFileSpec& spec, bool bShown, bool bDamaged)
{
    const CStr path = spec.GetPath();
    int code = 0;
    CStr account;
    std::vector<CLogGather::SPost> others;
    for (CLogGather::SPost& post : gather.Take()) {
        // A post with a file code belongs to this file when its path matches. One without a code
        // belongs only if it is an error whose text contains the path, so notices and errors about
        // other files are kept apart.
        const bool bAbout = post.fileCode != 0 ? SamePath(post.path, path)
                                               : post.kind == LOG_KIND_ERROR && post.text.Find(path) >= 0;
        if (!bAbout) {
            others.push_back(std::move(post));
            continue;
        }
        LogPostLogOnly(post.text);
        // The first code and the first account win; later ones reach the log only. In this way
        // several errors about one file still end in a single message.
        if (post.fileCode != 0 && code == 0)
            code = post.fileCode;
        else if (post.fileCode == 0 && account.IsEmpty())
            account = post.text;
    }
    // The account tells what could not be read; what was done with the
    // file is said here, where it is known.
    CStr message;
    // For a file that did not open, the error code outranks the object's account, and the bare
    // file name is the last resort. For a damaged file that did open it is the other way round,
    // because the account says which part failed.
    if (!bShown)
        message = code != 0 ? CStr(MakeFormatFromId(IDS_OPEN_REFUSED) % path % FileErrorReason(code))
                  : !account.IsEmpty() ? CStr(MakeFormatFromId(IDS_OPEN_REFUSED) % path % account)
                                       : CStr(MakeFormatFromId(IDS_NOT_OPENED) % spec.GetName());
    else if (bDamaged)
        message = !account.IsEmpty() ? CStr(MakeFormatFromId(IDS_OPENED_READ_ONLY) % account)
                  : code != 0        ? CStr(MakeFormatFromId(IDS_OPEN_DAMAGED) % path % FileErrorReason(code))
                                     : CStr();
    else if (code != 0)
        message = CStr(MakeFormatFromId(IDS_OPEN_PARTLY) % path % FileErrorReason(code));
    // The message stays empty when the file opened without an error code or, if damaged, when
    // neither code nor account is at hand. Nothing is shown then, and an account that came in is
    // found in the log.
    if (!message.IsEmpty())
        LogPostError(message);
    // Posts that do not concern this file follow after its message, each with the kind it came
    // with.
    for (const CLogGather::SPost& post : others)
        GetLogger()->Post(post.text, post.kind, nullptr);
}

} // namespace

// ---- the file-type table ----------------------------------------------------------------------

void CMainFrameBase::RegisterFileType(WORD nDataId, const CStr& strMask, bool bFirst, bool bSecond)
{
    // Registering a code again replaces its flags and mask.
    m_FileTypes[nDataId] = SFileTypeEntry{static_cast<BYTE>(bFirst ? 1 : 0), static_cast<BYTE>(bSecond ? 1 : 0),
                                          strMask};
    // The open, new and list commands get their handlers together with the first type, so a
    // program without file types does not answer them. The menu has to exist by then, and the
    // first type has to come through here: AddFileMask adds no handlers and would already have
    // filled the table.
    if (m_FileTypes.size() != 1 || m_pAppMenu == nullptr)
        return;
    m_pAppMenu->AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnNewFile, ID_NEW_FILE);
    m_pAppMenu->AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnNewMethod, ID_NEW_METHOD);
    m_pAppMenu->AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnFileOpen, ID_FILE_OPEN);
    m_pAppMenu->AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnFileList, ID_FILE_LIST);
}

void CMainFrameBase::AddFileMask(WORD nDataId, const CStr& strMask)
{
    // Both flags are 0, so the type can be opened and matched by extension but is not taken for a
    // sample file or offered as a new file. An existing entry with this code loses its flags.
    m_FileTypes[nDataId] = SFileTypeEntry{0, 0, strMask};
}

void CMainFrameBase::RegisterReportKind(WORD nDataId, DWORD nMask)
{
    // The empty list marks the first call, so the report command gets one handler however many
    // kinds follow.
    if (m_ReportKinds.empty() && m_pAppMenu != nullptr)
        m_pAppMenu->AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnReportToDest, ID_REPORT_TO_DEST,
                                                 ID_REPORT_TO_DEST);
    // The frame keeps the union of the masks beside the separate ones: kinds with masks 1 and 4
    // give 5.
    m_nReportKindMask |= nMask;
    m_ReportKinds[nDataId] = nMask;
}

WORD CMainFrameBase::FindTypeByExtension(const CStr& strExtension, bool& bFound, const CCoordSubset* pPart) const
{
    // Callers have to look at bFound rather than at the result, as 0 is also what comes back when
    // nothing matches.
    bFound = false;
    for (const auto& [nDataId, entry] : m_FileTypes) {
        if (!SameExtension(MaskExtension(entry.strMask), strExtension))
            continue;
        // With a part given, a type counts only if the part accepts its code or holds a part of
        // that code. This settles the choice when several types share one extension.
        if (pPart && !pPart->AcceptsCode(nDataId) && pPart->FindPart(nDataId) == nullptr)
            continue;
        bFound = true;
        return nDataId;
    }
    return 0;
}

WORD CMainFrameBase::GetFileTypeForSpec(const CFileSpec& spec, int, bool& bFound)
{
    const WORD nType = FindTypeByExtension(spec.GetExtension(), bFound);
    // The test of bFound comes first because at() throws for a code that is not in the table.
    if (!bFound || m_FileTypes.at(nType).bFirst == 0)
        return nType;
    for (const auto& [nDataId, entry] : m_FileTypes)
        if (entry.bFirst && SameExtension(MaskExtension(entry.strMask), spec.GetExtension()))
            return nDataId;
    return nType;
}

bool CMainFrameBase::IsSampleFileExtension(const CFileSpec& spec) const
{
    // Judged by the extension and the first flag alone; the file is not opened and need not exist.
    return std::any_of(m_FileTypes.begin(), m_FileTypes.end(), [&spec](const auto& type) {
        return type.second.bFirst != 0 && SameExtension(MaskExtension(type.second.strMask), spec.GetExtension());
    });
}

WORD CMainFrameBase::GetNewFileType(bool& bFound)
{
    for (const auto& [nDataId, entry] : m_FileTypes)
        if (entry.bFirst && nDataId != kMethodId && nDataId != kMethodId2) {
            bFound = true;
            return nDataId;
        }
    bFound = false;
    return 0;
}

WORD CMainFrameBase::GetDefaultObjectType(bool& bFound)
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    // The type of the general default object is used; code 0 stands for no such object, whether
    // the subsystem or the object itself is missing.
    CCoordSubset* pDefault = pFiles ? pFiles->GetGeneralDefault() : nullptr;
    const WORD nType = pDefault ? pDefault->GetCode() : 0;
    bFound = nType != 0;
    return nType;
}

void CMainFrameBase::AddAllFileTypes(CFileSelector& chooser) const
{
    const CFileTypeData table;
    for (const auto& [nDataId, entry] : m_FileTypes)
        chooser.AddFileType(table.GetFileTypeByMask(entry.strMask).nKind);
}

void CMainFrameBase::AddTypeFilter(CFileSelector& chooser) const
{
    const CFileTypeData table;
    for (const auto& [nDataId, entry] : m_FileTypes) {
        const SFileTypeRow& row = table.GetFileTypeByMask(entry.strMask);
        // Types whose table row has no category are left out of the filter. AddAllFileTypes takes
        // them in.
        if (row.nCategory != kNoCategory)
            chooser.AddFileType(row.nKind);
    }
}

CContainer* CMainFrameBase::GetActiveFileFrame(bool bExact) const
{
    // The cast gives null when the active frame is not a file window, so callers need just one
    // test for both cases.
    return dynamic_cast<CContainer*>(GetActiveContainer(0, bExact));
}

// ---- open and new -------------------------------------------------------------------------------------

int CMainFrameBase::OnFileOpen(zEvent*)
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pSamples = pFiles ? pFiles->GetSamplesLocation() : nullptr;
    // The chooser starts on the samples' folder with their mask: it names no
    // file that does not exist. A new sample's name typed there still makes
    // that sample, and the name the next new sample would take draws its
    // identifier from the sequence as File > New Sample does.
    CFileSpec start(FolderOf(pSamples));
    start.SetFileName(CStr(u"*.SMP"));
    // The name is worked out before the dialog opens, so that it can be compared with what the
    // user picked.
    const CFileSpec proposed = GetSampleFiles().MakeNewSampleFileSpec(start);

    std::unique_ptr<SFileSelectorPreset> pPreset = CopyPreset(kOpenPreset);
    if (!pPreset)
        return 1;
    pPreset->m_strTitle = CStr(IDS_OPEN_SAMPLE);
    pPreset->SetFlag(kMultipleFiles, true);
    pPreset->SetFlag(kNameField, true);
    CFileSelector chooser(pPreset.get(), start, pSamples, 0, CStr(), this);
    AddTypeFilter(chooser);
    chooser.AddCombinedFileType(CStr(IDS_ALL_DATA_FILES));
    chooser.AddAllFilesFilter();
    if (chooser.DoModal() != 1)
        return 1;

    const std::vector<CStr> chosen = chooser.GetSelectedFiles();
    // A new sample's identifier is drawn only when the user picked exactly the proposed path,
    // alone, and no file is there yet. Picking it along with a second file, or typing another new
    // name, leaves the sequence untouched.
    const bool bAcceptedNew = chosen.size() == 1 && chosen[0].ToU16String() == proposed.GetPath().ToU16String() &&
                              !proposed.Exists();
    OpenChosenFiles(chosen, bAcceptedNew);
    return 1;
}

void CMainFrameBase::OpenChosenFiles(const std::vector<CStr>& chosen, bool bAcceptedNew)
{
    CSampleFiles& hooks = GetSampleFiles();
    for (const CStr& path : chosen) {
        const CFileSpec spec(path);
        // A file that already has a window is brought to the front, so that two windows do not
        // work on the same file.
        if (CZVViewFrame* pOpen = FindOpenFile(spec)) {
            pOpen->Activate();
            continue;
        }
        // Whatever opening this file posts ends in one message about it.
        CLogGather gather;
        std::unique_ptr<CCoordSubset> pObject;
        if (spec.Exists()) {
            pObject = CreateObjectForFile(spec, Hub::ACCESS_WRITE, true);
            if (pObject && pObject->IsValid())
                if (CSubsetFile* pFile = pObject->GetSubsetFile()) {
                    const CStr status = pFile->GetAttribute(3);
                    // An empty attribute counts as zero, and so does text that does not start with
                    // a number, because wcstol then gives 0. "0" and "abc" are replaced below, "8"
                    // is kept.
                    const bool bZero = status.IsEmpty() || std::wcstol(status.ToWide().c_str(), nullptr, 10) == 0;
                    if (bZero && !spec.HasExtensionOf(CStr(u"*.SMP"))) {
                        pFile->SetAttribute(3, CStr(u"8"));
                        // Opening such a file changes it on disk: the attribute is written and
                        // flushed at once, without waiting for a save. Files with the .SMP
                        // extension are exempt.
                        pFile->WriteAttributes();
                        pObject->Flush();
                    }
                }
        } else {
            bool bFound = false;
            const WORD nType = GetFileTypeForSpec(spec, 0, bFound);
            // A new name whose extension belongs to no registered type is passed over, and the
            // loop goes on with the next file.
            if (!bFound) {
                gather.Release();
                continue;
            }
            pObject = CreateObjectForCode(nType, spec, Hub::ACCESS_WRITE, true);
            // The file was not there before, so its attributes are put into the cache now.
            if (pObject && pObject->GetSubsetFile())
                CacheFileAttributes(spec, pObject->GetSubsetFile()->GetAttributeGroup());
        }
        // A file that could not be opened is named with its reason; the
        // other chosen files still open.
        if (!pObject) {
            TellOpenOutcome(gather, spec, false, false);
            continue;
        }
        if (pObject->IsValid()) {
            if (hooks.IsSample(*pObject)) {
                if (bAcceptedNew) {
                    // The number is drawn only once a valid sample exists, so a failed creation
                    // uses none up.
                    hooks.GetNextSampleID(true);
                    hooks.InitNewSampleText(*pObject);
                }
                // Done for existing samples as well, so the identifier follows the file's name
                // after it was renamed outside the program.
                hooks.SetSampleIdentifier(*pObject, spec.GetName());
            }
            // The object is lent to the frame by reference and handed over only after the frame
            // exists. If no frame comes up, the unique_ptr destroys the object on leaving this
            // pass.
            CContainer* pFrame = OpenEditorFrame(*pObject);
            if (!pFrame) {
                TellOpenOutcome(gather, spec, false, false);
                continue;
            }
            CCoordSubset* pShown = pObject.release();   // the frame owns it now
            if (CSubsetFile* pFile = pShown->GetSubsetFile())
                if (pFile->GetAttribute(0).EqualsText(kOlderFamilyModel))
                    pFile->SetAttribute(0, CStr(kCurrentFamilyModel));
            // Told last, because the object knows only now which of its parts it could not read.
            // The frame must still hold the object here.
            TellOpenOutcome(gather, spec, true, hooks.ReportedOwnFailure(*pShown));
            continue;
        }
        TellOpenOutcome(gather, spec, false, false);
    }
}

int CMainFrameBase::OnNewFile(zEvent*)
{
    bool bFound = false;
    const WORD nType = GetNewFileType(bFound);
    // With 0 the command stays open for other handlers when no type can be created.
    if (!bFound)
        return 0;
    CreateNewFile(nType);
    return 1;
}

CContainer* CMainFrameBase::CreateNewFile(WORD nDataId)
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    CSampleFiles& hooks = GetSampleFiles();
    CFileSpec spec(FolderOf(pFiles ? pFiles->GetSamplesLocation() : nullptr));
    // Named as the next new sample, with the extension of its own kind's
    // files: a service test's file reserves its record codes by extension,
    // and a test named as a sample could not store its recorded data.
    const auto type = m_FileTypes.find(nDataId);
    // The type's mask is used only if it is one plain pattern. "*.SMP" qualifies; "*." has no
    // extension, and "*.A;*.B" names two, so both fall back to "*.SMP".
    const bool bOwnMask = type != m_FileTypes.end() && type->second.strMask.Find(u"*.") == 0 &&
                          type->second.strMask.GetLength() > 2 && type->second.strMask.Find(u';') < 0;
    spec.SetFileName(bOwnMask ? type->second.strMask : CStr(u"*.SMP"));
    // The mask in the file name serves as a pattern: the call turns it into a real name and keeps
    // the folder.
    spec = hooks.MakeNewSampleFileSpec(spec);
    if (CCoordSubset* pDefault = pFiles ? pFiles->GetGeneralDefault() : nullptr)
        if (CSubsetFile* pFile = pDefault->GetSubsetFile())
            pFile->Reopen();
    std::unique_ptr<CCoordSubset> pObject = CreateObjectForCode(nDataId, spec, Hub::ACCESS_WRITE, true);
    if (pObject && pObject->IsValid()) {
        if (hooks.IsSample(*pObject)) {
            hooks.GetNextSampleID(true);
            hooks.InitNewSampleText(*pObject);
            hooks.SetSampleIdentifier(*pObject, spec.GetName());
        }
        if (CSubsetFile* pFile = pObject->GetSubsetFile())
            CacheFileAttributes(spec, pFile->GetAttributeGroup());
        if (CContainer* pFrame = OpenEditorFrame(*pObject)) {
            pObject.release();   // the frame owns it now
            // The mark is read later: Save As then proposes the sample's own name, and the window
            // is set to close after the save when a new one takes its place.
            pFrame->SetNewFile(true);
            return pFrame;
        }
    }
    // The object is destroyed before the error is told. This point is reached both when it could
    // not be created or was not valid and when no window could be opened for it.
    pObject.reset();
    LogPostError(MakeFormatFromId(IDS_NOT_OPENED) % spec.GetName());
    return nullptr;
}

int CMainFrameBase::OnNewMethod(zEvent*)
{
    NewMethod();
    return 1;
}

int CMainFrameBase::OnEditDefaultObject(zEvent*)
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    if (!pFiles)
        return 1;
    // The first pass looks for a default object that is already open, whatever its kind, and
    // brings its window forward. Only if there is none is the general default opened.
    for (const auto& [nDataId, entry] : GetObjectFactory()) {
        (void)entry;
        CCoordSubset* pDefault = pFiles->GetDefaultObject(nDataId);
        if (!pDefault || !pDefault->IsValid() || pDefault->GetCode() != nDataId)
            continue;
        if (CZVViewFrame* pOpen = FindOpenFile(pDefault->GetFileSpec())) {
            pOpen->Activate();
            return 1;
        }
    }
    bool bFound = false;
    const WORD nType = GetDefaultObjectType(bFound);
    if (!bFound)
        return 1;
    // The object belongs to the file subsystem, so no unique_ptr holds it here, unlike the objects
    // opened from chosen files.
    CCoordSubset* pDefault = pFiles->GetDefaultObject(nType);
    if (!pDefault || !pDefault->IsValid())
        return 1;
    // Closing the window keeps the default object alive.
    if (CContainer* pFrame = OpenEditorFrame(*pDefault))
        pFrame->TakeOwnership(false, nullptr);
    return 1;
}

// ---- save, list, import, libraries -----------------------------------------------------------------

int CMainFrameBase::OnFileSave(zEvent*)
{
    // Without an active file window the answer is 0, which leaves the command to others, such as a
    // report window that saves its reports.
    CContainer* pFrame = GetActiveFileFrame();
    if (!pFrame)
        return 0;
    // A save asked for is done or refused with its reason (Save posts its
    // own).
    if (pFrame->IsReadOnly()) {
        // The path names the file in the message; the window's title steps in when the frame has
        // no object.
        const CCoordSubset* pObject = pFrame->GetObject();
        LogPostError(MakeFormatFromId(IDS_READ_ONLY_NOT_SAVED) %
                     (pObject != nullptr ? pObject->GetFileSpec().GetPath() : pFrame->GetTitleText()));
        return 1;
    }
    pFrame->Save(true);
    return 1;
}

int CMainFrameBase::OnFileSaveAll(zEvent*)
{
    const std::vector<CZVViewFrame*> frames = m_OpenContainers;
    for (CZVViewFrame* pView : frames) {
        auto* pFrame = dynamic_cast<CContainer*>(pView);
        if (!pFrame || std::find(m_OpenContainers.begin(), m_OpenContainers.end(), pView) == m_OpenContainers.end())
            continue;
        if (Editor* pEditor = pFrame->GetCurrentEditor())
            if (CZVField* pField = pEditor->GetActiveField(); pField && pField->HasFocus()) {
                // The menu command does not take the focus away from a field, so text still being
                // typed is checked and taken over here. Otherwise the save would write the old
                // value.
                pField->CheckValue(nullptr);
                pField->UpdateFromValue();
            }
        // Read-only windows are passed over without a message, whereas OnFileSave tells the user
        // why it refuses.
        if (!pFrame->IsReadOnly())
            pFrame->Save(false);
    }
    return 1;
}

int CMainFrameBase::OnFileList(zEvent*)
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pSamples = pFiles ? pFiles->GetSamplesLocation() : nullptr;
    CFileSpec start(FolderOf(pSamples));
    start.SetFileName(CStr(u"*.SMP"));
    CContainer* pActive = GetActiveFileFrame();
    // The list starts on the active file if that is a sample, and in the samples' folder
    // otherwise. The extension is compared with its letter case, so a lower-case .smp does not
    // count here.
    if (pActive && pActive->GetObject() &&
        pActive->GetObject()->GetFileSpec().GetExtension().ToU16String() == u".SMP")
        start = pActive->GetObject()->GetFileSpec();
    std::unique_ptr<SFileSelectorPreset> pPreset = CopyPreset(kListPreset);
    if (!pPreset)
        return 1;
    pPreset->m_strTitle = CStr(IDS_REPORT_SAMPLES);
    pPreset->m_strButtonText = CStr(IDS_REPORT_BUTTON);
    pPreset->SetFlag(kMultipleFiles, true);
    pPreset->SetFlag(kAskReportDest, true);
    CFileSpec output(start);
    // The proposed output lies in the folder the chooser starts in, beside the active sample if
    // there is one.
    output.SetFileName(CStr(u"LIST.LST"));
    pPreset->m_strOutputSpec = output.GetPath();
    CFileSelector chooser(pPreset.get(), start, pSamples, 0, CStr(), this);
    AddTypeFilter(chooser);
    if (!pActive)
        chooser.TakeAllWhenNoneSelected();
    if (chooser.DoModal() != 1)
        return 1;
    std::vector<CFileSpec> files;
    for (const CStr& path : chooser.GetSelectedFiles())
        files.emplace_back(path);
    // An empty selection writes no report.
    if (!files.empty())
        CFileListReportWriter::Run(CStr(u"List Files"), files, chooser.GetReportDest());
    return 1;
}

int CMainFrameBase::OnImportOlder(zEvent*)
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pImport = pFiles ? pFiles->GetImportLocation() : nullptr;
    CDataLocation* pSamples = pFiles ? pFiles->GetSamplesLocation() : nullptr;
    std::unique_ptr<SFileSelectorPreset> pPreset = CopyPreset(kImportPreset);
    if (!pPreset)
        return 1;
    CFileSpec start(FolderOf(pImport));
    start.SetFileName(CStr(u"*.VQT"));
    CFileSpec target(FolderOf(pSamples));
    target.SetFileName(CStr(u"*.SMP"));
    pPreset->m_strOutputSpec = target.GetPath();
    CFileSelector chooser(pPreset.get(), start, pImport, 0, CStr(IDS_IMPORT_TEXT), this);
    if (chooser.DoModal() != 1 || chooser.GetSelectedFiles().empty())
        return 1;
    // The folder of the first chosen file stands for the whole selection. Both the import and the
    // samples location move there, so the next open or import starts in it.
    const CStr folder = CFileSpec(chooser.GetSelectedFiles().front()).GetDriveDirectory();
    if (pImport)
        pImport->SetFolder(folder);
    if (pSamples)
        pSamples->SetFolder(folder);
    // Stored before the import runs, which reads it for each file.
    m_nImportOption = chooser.GetSelectedOption();
    ImportOlderFiles(chooser.GetSelectedFiles(), folder);
    return 1;
}

void CMainFrameBase::ImportOlderFiles(const std::vector<CStr>& files, const CStr& folder)
{
    // The pairs of source and target: the new samples go next to the
    // imported files.
    std::vector<std::pair<CFileSpec, CFileSpec>> pairs;
    // The questions are all asked in this first loop, before a file is written, so the import
    // itself runs through without stopping for an answer.
    for (const CStr& path : files) {
        const CFileSpec source(path);
        CFileSpec targetFile(source);
        targetFile.SetDirectoryPath(folder);
        // A1.VQT becomes A1.SMP in the given folder.
        targetFile.SetExtension(CStr(u".SMP"));
        // A target that is open has to be closed before it can be replaced; if its window refuses,
        // this file is left out.
        if (CZVViewFrame* pOpen = FindOpenFile(targetFile); pOpen && !CloseContainer(pOpen))
            continue;
        if (targetFile.Exists()) {
            const int nAnswer = LogAskYesNoCancel(MakeFormatFromId(IDS_REPLACE_TARGET) % targetFile.GetPath());
            // Cancel ends the questions, not the import: the pairs agreed on so far are still
            // carried out. Any other answer than yes skips just this file.
            if (nAnswer == LOG_ANSWER_CANCEL)
                break;
            if (nAnswer != LOG_ANSWER_YES)
                continue;
        }
        pairs.emplace_back(source, targetFile);
    }
    if (pairs.empty())
        return;

    CSampleFiles& hooks = GetSampleFiles();
    CStr report;
    bool bWarnings = false;
    for (const auto& [source, targetFile] : pairs) {
        const CStr strSource = source.GetCompactPath(kReportPathChars);
        const CStr strTarget = targetFile.GetCompactPath(kReportPathChars);
        report.Append(CStr(MakeFormatFromId(IDS_IMPORTING) % strSource % strTarget));
        report.Append(u"\r\n");
        std::unique_ptr<CCoordSubset> pSample = CreateObjectForCode(kSampleId, targetFile, Hub::ACCESS_WRITE, true);
        if (!pSample || !hooks.IsSample(*pSample))
            continue;
        // The length before the import serves as a mark. If it grows from 80 to 120 characters,
        // the importer had something to say, and the dialog is told that there are warnings.
        const int nBefore = report.GetLength();
        if (!hooks.ImportOlderFile(*pSample, report, source, m_nImportOption))
            continue;
        // A description that came with the older file is kept.
        if (hooks.GetDescription(*pSample).IsEmpty())
            hooks.SetDescription(*pSample, ReplaceDollar(CStr(IDS_IMPORT_TEXT), targetFile.GetName()));
        if (!pSample->SaveToFile(CFileSpec()))
            LogPostErrorCode(pSample->GetFileError(), targetFile);
        if (report.GetLength() != nBefore)
            bWarnings = true;
        report.Append(CStr(MakeFormatFromId(IDS_IMPORTED) % strSource % strTarget));
        report.Append(u"\r\n");
    }
    // The dialog is modeless and outlives this method, so it is made with new and deleted here
    // only if its window could not be created.
    auto* pDialog = new CZVPostErrorDlg(this, report, bWarnings, false);
    if (!pDialog->CreateModeless(this))
        delete pDialog;
}

int CMainFrameBase::OnLibraryManager(zEvent*)
{
    CLibraryManagerDlg dialog(this);
    dialog.RunModal();
    return 1;
}

// ---- save as ------------------------------------------------------------------------------------------------

int CMainFrameBase::OnFileSaveAs(zEvent*)
{
    CContainer* pFrame = GetActiveFileFrame();
    if (!pFrame)
        return 1;
    // A text still being edited would be missing from the written file, so the command is refused
    // until the field is committed.
    if (IsFrameBusy(pFrame)) {
        LogPostErrorId(IDS_SAVE_ERRORS, static_cast<CWnd*>(pFrame));
        return 1;
    }
    const CFileSpec file = pFrame->GetObject() ? pFrame->GetObject()->GetFileSpec() : CFileSpec();
    bool bFound = false;
    // Only bFound matters here: the outer window's file must have a registered extension before a
    // name is asked for. This is checked before an inner window takes over, because the file
    // belongs to the outer one.
    FindTypeByExtension(file.GetExtension(), bFound);
    if (!bFound) {
        LogPostError(MakeFormatFromId(IDS_NO_FILE_TYPE) % file.GetFileName());
        return 1;
    }
    if (CContainer* pInner = GetActiveFileFrame(true); pInner && pInner->GetObject())
        pFrame = pInner;   // a child window saves its own part
    // ReopenContainerAs sets this member to the window it has replaced. It is cleared before and
    // after, so that a pointer from an earlier save is not taken for this one's.
    m_pReplacedFrame = nullptr;
    // Success alone does not close the old window. If the file was written but no new window came
    // up, the member stays null and the user keeps the old one.
    if (SaveContainerAs(pFrame, true) && m_pReplacedFrame == pFrame) {
        // The window on the new file took its place.
        CloseContainer(pFrame);
        RedrawWindow();
    }
    m_pReplacedFrame = nullptr;
    return 1;
}

bool CMainFrameBase::SaveContainerAsIfRegistered(CContainer* pContainer, bool bReopen)
{
    if (!pContainer || !pContainer->GetObject() || m_FileTypes.count(pContainer->GetObject()->GetCode()) == 0)
        return false;
    return SaveContainerAs(pContainer, bReopen);
}

bool CMainFrameBase::SaveContainerAs(CContainer* pContainer, bool bReopen)
{
    if (!pContainer)
        return false;
    // The window is made active first because ChooseSaveAsFile asks the active window whether it
    // holds a new file.
    pContainer->Activate();
    CCoordSubset* pPart = pContainer->GetObject();
    if (!pPart || m_FileTypes.count(pPart->GetCode()) == 0)
        return false;
    const CFileSpec newFile = ChooseSaveAsFile(pPart);
    // An empty path means that the dialog was cancelled or could not be shown.
    if (newFile.IsEmpty())
        return false;
    return SaveContainerAsFile(pContainer, newFile, bReopen);
}

bool CMainFrameBase::SaveContainerAsFile(CContainer* pContainer, const CFileSpec& newFile, bool bReopen)
{
    CCoordSubset* pPart = pContainer ? pContainer->GetObject() : nullptr;
    if (!pPart)
        return false;
    // Taken before the save, because the part may sit on the new file afterwards. It is needed
    // below to compare the paths and to switch the part back.
    const CFileSpec oldFile = pPart->GetFileSpec();
    // A file of one of the part's own export kinds (a sample's thickness
    // and reference curves): the part exports itself there, and its window
    // stays on its own file.
    if (pPart->IsRelatedFile(newFile))
        return pPart->OpenRelatedFile(newFile) != 0;
    bool bFound = false;
    // The extension the user chose decides which part is written. For a sample holding a method,
    // the method's extension writes only the method.
    const WORD nKind = FindTypeByExtension(newFile.GetExtension(), bFound, pPart);
    if (!bFound) {
        LogPostError(MakeFormatFromId(IDS_NO_FILE_TYPE) % newFile.GetFileName());
        return false;
    }
    CCoordSubset* pTarget = pPart->AcceptsCode(nKind) ? pPart : pPart->FindPart(nKind);
    if (!pTarget)
        return false;
    if (!pTarget->SaveToFile(newFile)) {
        // This picks the message after a failed save. A missing folder or an existing file that is
        // write-protected gives the not-writable text; otherwise the plain not-written one is
        // used.
        const bool bWritable = newFile.DirectoryExists() && (!newFile.Exists() || newFile.IsWritable());
        LogPostError(MakeFormatFromId(bWritable ? IDS_NOT_WRITTEN : IDS_NOT_WRITABLE) % newFile.GetPath());
        return false;
    }
    // The cached attributes describe what the file held before and would be out of date now.
    ForgetFileAttributes(newFile);
    // Saving onto the part's own file needs no new window; the changes are marked as saved and the
    // window is told.
    if (newFile.GetPath().ToU16String() == oldFile.GetPath().ToU16String()) {
        pContainer->SetModifiedAll(false);
        pContainer->NotifySaved();
        return true;
    }
    // The written file carries the model of the kind it holds.
    if (CSubsetFile* pFile = pTarget->GetSubsetFile();
        pFile && pFile->GetFileSpec().GetPath().ToU16String() == newFile.GetPath().ToU16String()) {
        // This is reached only when the part really sits on the new file, so the model of the old
        // file is not touched. A part without a manager gets an empty model text.
        const CStr model = pTarget->GetManager() ? pTarget->GetManager()->GetModelText(nKind) : CStr();
        if (pFile->GetAttribute(0).ToU16String() != model.ToU16String()) {
            pFile->SetAttribute(0, model);
            pFile->WriteAttributes();
        }
    }
    if (!bReopen) {
        pContainer->SetTitleText(CStr());
        pContainer->UpdateAllViews();
        pContainer->SetModifiedAll(false);
        return true;
    }
    // The old window goes back to its old file, which leaves the new file free for the window
    // opened next. A default file is not switched.
    if (!pTarget->IsDefaultFile() && pTarget->GetFileSpec().GetPath().ToU16String() != oldFile.GetPath().ToU16String())
        pTarget->SwitchFile(oldFile, Hub::ACCESS_EDIT_SHARED);
    CCoordSubset* pNew = ReopenContainerAs(pContainer, nKind, newFile);
    // pPart is still read here, so the old window may not go before this point; OnFileSaveAs
    // closes it after the return.
    if (pNew && nKind != pPart->GetCode())
        pNew->SaveToFile(newFile);
    // The file has been written, so the answer is true even when no new window could be opened.
    return true;
}

CCoordSubset* CMainFrameBase::ReopenContainerAs(CContainer* pContainer, WORD nKind, const CFileSpec& file)
{
    // Drawing of the frame waits until the new window is in place.
    SetRedraw(FALSE);
    CRect place;
    pContainer->GetWindowRect(&place);
    // GetWindowRect gives screen coordinates, but MoveWindow wants those of the parent for a child
    // window. With the parent's client area at 100, a left edge of 300 becomes 200.
    if (CWnd* pHolder = pContainer->GetParent())
        pHolder->ScreenToClient(&place);
    // The contents are in the new file, so the old window no longer counts as changed.
    pContainer->SetModifiedAll(false);
    if (pContainer->IsNewFile() || pContainer->IsSaveAsMode())
        pContainer->SetCloseAfterSave();
    std::unique_ptr<CCoordSubset> pObject = CreateObjectForCode(nKind, file, Hub::ACCESS_WRITE, true);
    CContainer* pFrame = pObject && pObject->IsValid() ? OpenEditorFrame(*pObject) : nullptr;
    if (!pFrame) {
        // Each way out after SetRedraw(FALSE) has to turn drawing on again and repaint, or the
        // frame would stay frozen.
        SetRedraw(TRUE);
        RedrawWindow();
        return nullptr;
    }
    CCoordSubset* pShown = pObject.release();   // the frame owns it now
    pFrame->MoveWindow(place.left, place.top, place.Width(), place.Height(), FALSE);
    // A negative entry, meaning none shown, becomes 0.
    int nEntry = std::max(0, pContainer->GetShownEntry());
    if (nKind == kMethodId || nKind == kMethodId2) {
        CSampleFiles& hooks = GetSampleFiles();
        if (hooks.IsSample(*pShown))
            hooks.InitNewSampleText(*pShown);
        // A method window is opened on entry 0 or 1 only: an old entry of 4 becomes 1, and 0 stays
        // 0.
        nEntry = std::min(nEntry, 1);
    }
    if (nEntry != pFrame->GetShownEntry() && pFrame->GetViewSelector())
        pFrame->SelectEntry(nEntry);
    SetRedraw(TRUE);
    RedrawWindow();
    // Set only when the new window is in place; OnFileSaveAs takes it as leave to close the old
    // one.
    m_pReplacedFrame = pContainer;
    return pShown;
}

CFileSpec CMainFrameBase::ChooseSaveAsFile(CCoordSubset* pPart)
{
    if (!pPart || m_FileTypes.count(pPart->GetCode()) == 0)
        return CFileSpec();
    CFileSubsystem* pFiles = GetFileSubsystem();
    const CStr mask = m_FileTypes.at(pPart->GetCode()).strMask;
    CFileSpec start = pPart->GetFileSpec();
    start.SetExtension(mask);
    CDataLocation* pLocation = nullptr;
    std::unique_ptr<SFileSelectorPreset> pPreset;
    // Sample files start from their own folder and may get a proposed name. Other kinds start in
    // the parameter files' folder under the part's name.
    if (IsSampleFileExtension(start)) {
        pPreset = CopyPreset(kSampleSavePreset);
        CContainer* pActive = GetActiveFileFrame();
        CSampleFiles& hooks = GetSampleFiles();
        // The proposal is meant for a sample that has not been saved under a name of the user's
        // choice; an existing one starts with the name it has.
        if (pActive && pActive->IsNewFile() && hooks.IsSample(*pPart)) {
            CStr folder;
            CStr baseName;
            if (hooks.GetNewSampleName(*pPart, folder, baseName)) {
                // The slash makes CFileSpec read the text as a folder and not as a file name. A
                // folder that does not exist is ignored, so the dialog opens in the old one.
                if (!folder.IsEmpty() && CFileSpec(folder + u"/").DirectoryExists())
                    start.SetDirectoryPath(folder + u"/");
                if (!baseName.IsEmpty())
                    start.SetBaseName(baseName);
            }
        }
        pLocation = pFiles ? pFiles->GetSamplesLocation() : nullptr;
    } else {
        pPreset = CopyPreset(kOtherSavePreset);
        // A part without a name falls back to the name of its file.
        start.SetBaseName(pPart->GetName().IsEmpty() ? start.GetName() : pPart->GetName());
        pLocation = pFiles ? pFiles->GetParamFilesLocation() : nullptr;
        if (pLocation)
            start.SetDirectoryPath(pLocation->GetFolder());
    }
    if (!pPreset)
        return CFileSpec();
    pPreset->m_strTitle = CStr(IDS_SAVE_AS_TITLE);
    pPreset->SetFlag(kNameField, true);
    // The chooser has to ask about overwriting, since SaveContainerAsFile writes without a
    // question.
    pPreset->SetFlag(kOverwritePrompt, true);
    CFileSelector chooser(pPreset.get(), start, pLocation, 0, CStr(), this);
    AddSaveAsTypes(pPart, chooser);
    if (chooser.DoModal() != 1)
        return CFileSpec();
    const CStr first = chooser.GetFirstSelectedFile();
    return first.IsEmpty() ? CFileSpec() : CFileSpec(first);
}

void CMainFrameBase::AddSaveAsTypes(CCoordSubset* pPart, CFileSelector& chooser)
{
    if (!pPart)
        return;
    // The set drops duplicates, as several types can lead to the same kind and each should appear
    // once in the list.
    std::set<LONG> kinds;
    const CFileTypeData table;
    for (const auto& [nDataId, entry] : m_FileTypes) {
        // The same test as in FindTypeByExtension, so a type offered here is found again when the
        // chosen file is saved.
        if (!pPart->AcceptsCode(nDataId) && pPart->FindPart(nDataId) == nullptr)
            continue;
        kinds.insert(table.GetFileTypeByMask(entry.strMask).nKind);
        AddSubKinds(kinds, pPart, nDataId);
    }
    for (LONG nKind : kinds)
        chooser.AddFileType(nKind);
}

void CMainFrameBase::AddSubKinds(std::set<LONG>& kinds, CCoordSubset* pPart, WORD nDataId)
{
    if (!pPart)
        return;
    // Picks the same part that would later be written for this type, so the related kinds offered
    // are those of the part concerned.
    const CCoordSubset* pHeld = pPart->AcceptsCode(nDataId) ? pPart : pPart->FindPart(nDataId);
    if (!pHeld)
        return;
    for (const SObjectTag& tag : pHeld->GetRelatedFileTypes())
        kinds.insert(tag.nCode);
}

void CMainFrameBase::CfrDoSaveAs(int, CCoordSubset* pPart, int)
{
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        return;
    CContainer* pActive = nullptr;
    // pActive stays null when the caller names a part. SavePartAs then refreshes no window.
    if (!pPart) {
        pActive = GetActiveFileFrame();
        if (!pActive)
            return;
        pActive->Activate();
        pPart = pActive->GetObject();
    }
    if (!pPart || m_FileTypes.count(pPart->GetCode()) == 0)
        return;
    // A copy, so the entry stays valid while the dialog runs, even if the table changes.
    const SFileTypeEntry entry = m_FileTypes.at(pPart->GetCode());
    CSampleFiles& hooks = GetSampleFiles();
    CFileSpec start = pPart->GetFileSpec();
    start.SetFileName(entry.strMask);
    // The dialog's text field starts with the present description.
    const CStr oldDescription = hooks.GetDescription(*pPart);

    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pLocation = nullptr;
    std::unique_ptr<SFileSelectorPreset> pPreset;
    // The second flag chooses between the sample and the parameter settings here, where
    // ChooseSaveAsFile goes by the extension and the first flag.
    if (entry.bSecond) {
        pPreset = CopyPreset(kSampleSavePreset);
        pLocation = pFiles ? pFiles->GetSamplesLocation() : nullptr;
    } else {
        pPreset = CopyPreset(kOtherSavePreset);
        pLocation = pFiles ? pFiles->GetParamFilesLocation() : nullptr;
        if (pLocation)
            start.SetDirectoryPath(pLocation->GetFolder());
    }
    if (!pPreset)
        return;
    pPreset->m_strTitle = CStr(IDS_SAVE_AS_TITLE);
    pPreset->m_strFileMask = entry.strMask;
    pPreset->SetFlag(kTextField, true);
    CTextChooser chooser(pPreset.get(), start, pLocation, 0, oldDescription, this);
    if (chooser.DoModal() != 1)
        return;
    const CStr first = chooser.GetFirstSelectedFile();
    if (first.IsEmpty())
        return;
    SavePartAs(pPart, pActive, CFileSpec(first), chooser.GetTypedText());
}

void CMainFrameBase::SavePartAs(CCoordSubset* pPart, CContainer* pActive, const CFileSpec& target, const CStr& typed)
{
    CSampleFiles& hooks = GetSampleFiles();
    const CStr oldDescription = hooks.GetDescription(*pPart);
    // An emptied text field keeps the old description; a description cannot be cleared this way.
    const CStr description = typed.IsEmpty() ? oldDescription : typed;
    bool bFound = false;
    const WORD nKind = FindTypeByExtension(target.GetExtension(), bFound, pPart);
    if (!bFound) {
        LogPostError(MakeFormatFromId(IDS_NO_FILE_TYPE) % target.GetFileName());
        return;
    }
    CCoordSubset* pWriter = pPart->AcceptsCode(nKind) ? pPart : pPart->FindPart(nKind);
    if (!pWriter)
        return;
    // The part written carries the typed description; a held part gets its
    // own back afterwards and the outer part is left as it was.
    const CStr writerDescription = hooks.GetDescription(*pWriter);
    // Set before the save, because the description is written as part of the object.
    hooks.SetDescription(*pWriter, description);
    if (!pWriter->SaveToFile(target))
        LogPostError(MakeFormatFromId(IDS_NOT_WRITTEN) % target.GetPath());
    // A held part gets its description back even after a failed save. If a sample's method is
    // saved with the text "Test", the file carries "Test" while the method inside the sample keeps
    // its own text. When the part itself was written, the new description stays and its window is
    // refreshed.
    if (pWriter != pPart) {
        hooks.SetDescription(*pWriter, writerDescription);
    } else if (pActive) {
        pActive->SetTitleText(CStr());
        pActive->UpdateAllViews();
    }
}
