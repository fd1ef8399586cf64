/*
 * Manages a fixed-size set of sample files for one run, from the stored record through opening and
 * saving to letting go. Browsing goes through SetEntryFile, which checks the file, releases the
 * entry and calls LoadEntry. LoadEntry shares the object of an open frame or creates one, and
 * SetSample stores it and adjusts the ready flag. ReleaseEntry is the way back: it returns the
 * object to a frame that shows it before forgetting it. ReadData restores the ready flag and the
 * files but opens nothing, so objects appear only once OpenEntryFiles or ReloadEntry runs.
 */
#include "servicetest/AnalysisSamplesData.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "sample/SampleBase.h"
#include "sample/GasAdsSampleFiles.h"
#include "sample/SampleLog.h"
#include "servicetest/RunListFrames.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"

using namespace NBinaryIO;

namespace {

constexpr short kStatusAttribute = 3;

// Whether the file is there; a file system that cannot tell counts as
// missing.
bool FileExists(const CFileSpec& file)
{
    try {
        return file.Exists();
    } catch (const std::exception&) {
        return false;
    }
}

// An exception counts as a missing folder, so LoadEntry then posts the folder error instead of
// letting the exception escape.
bool FolderExists(const CFileSpec& file)
{
    try {
        return file.DirectoryExists();
    } catch (const std::exception&) {
        return false;
    }
}

CStr SamplesFolder()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    if (pFiles == nullptr || pFiles->GetSamplesLocation() == nullptr)
        return CStr();
    return pFiles->GetSamplesLocation()->GetFolder();
}

// An entry's object as the run header sees it: its file and its log.
class CRunListSample : public CAnalysisSample {
public:
    // The adapter shares ownership of the object, so the object lives as long as an entry header
    // holds the adapter. ReleaseEntry therefore resets header.pSample as well as pObject.
    explicit CRunListSample(std::shared_ptr<CSampleBase> pObject) : m_pObject(std::move(pObject)) {}
    CFileSpec GetFileSpec() const override { return m_pObject->GetFileSpec(); }
    void AddLogEntry(const CDateTime& when, const CStr& strText, int nFlag) override
    {
        if (CSampleLog* pLog = m_pObject->GetSampleLog())
            pLog->AddEntry(when, strText, static_cast<WORD>(nFlag));
    }

private:
    std::shared_ptr<CSampleBase> m_pObject;
};

} // namespace

// A negative count gives an empty list. A count of 1 starts in single-entry mode on entry 0;
// larger counts leave all entries selectable until SetSingleEntry is called.
CAnalysisSamplesData::CAnalysisSamplesData(WORD nDataCode, int nEntryCount, DWORD nNotReadyMask,
                                           DWORD nAcceptedMask)
    : m_Entries(static_cast<std::size_t>(nEntryCount > 0 ? nEntryCount : 0)),
      m_nNotReadyMask(nNotReadyMask),
      m_nAcceptedMask(nAcceptedMask),
      m_nEntryCount(nEntryCount > 0 ? nEntryCount : 0),
      m_nDataCode(nDataCode),
      m_bSingleEntry(nEntryCount == 1 ? 1 : 0)
{
    SetDefaults();
}

// The copy shares the file objects with the source instead of opening them again. The follower is
// not copied, so the new list has none until SetFollower is called.
CAnalysisSamplesData::CAnalysisSamplesData(const CAnalysisSamplesData& other)
    : CDataContainer(other),
      m_strModelKey(other.m_strModelKey),
      m_strChooserText(other.m_strChooserText),
      m_Entries(other.m_Entries),
      m_nNotReadyMask(other.m_nNotReadyMask),
      m_nAcceptedMask(other.m_nAcceptedMask),
      m_nEntryCount(other.m_nEntryCount),
      m_bReady(other.m_bReady),
      m_nDataCode(other.m_nDataCode),
      m_bSingleEntry(other.m_bSingleEntry),
      m_nCurrentEntry(other.m_nCurrentEntry)
{
}

CAnalysisSamplesData::~CAnalysisSamplesData()
{
    ReleaseEntryFiles();
}

// ---- record ---------------------------------------------------------------------------------

void CAnalysisSamplesData::SetDefaults()
{
    // Objects must go back to their frames before the loop overwrites the entries, because
    // ReleaseEntry needs each entry's file, object and editor to find the frame.
    ReleaseEntryFiles();
    for (SEntry& entry : m_Entries)
        entry = SEntry();
    m_bReady = 0;
}

DWORD CAnalysisSamplesData::GetSize() const
{
    // Version byte, inner version and the two-byte ready flag make 4 bytes. WriteData does not
    // write the first of them itself.
    DWORD nSize = 1 + 1 + 2;
    for (const SEntry& entry : m_Entries)
        nSize += entry.file.GetSize();
    return nSize;
}

WORD CAnalysisSamplesData::WriteData(std::ostream& os)
{
    bool bOk = WriteU8(os, kInnerVersion) && WriteU16(os, m_bReady);
    for (SEntry& entry : m_Entries)
        bOk = bOk && entry.file.WriteData(os) != 0;
    return bOk && os.good() ? 1 : 0;
}

// The record holds no entry count, so the list must have been built with the same count as the one
// that wrote it. A failure part way leaves the values read so far in place; the caller has to
// apply the defaults.
WORD CAnalysisSamplesData::ReadData(std::istream& is)
{
    std::uint8_t nInner = 0;
    if (!ReadU8(is, nInner) || nInner != kInnerVersion)
        return 0;
    std::uint16_t nReady = 0;
    if (!ReadU16(is, nReady))
        return 0;
    m_bReady = nReady;
    for (SEntry& entry : m_Entries) {
        if (entry.file.ReadData(is) == 0)
            return 0;
        if (!entry.file.IsEmpty() && !FileExists(entry.file))
            entry.file.Clear();
    }
    return is.good() ? 1 : 0;
}

// ---- entries ------------------------------------------------------------------------------------

CAnalysisSamplesData::SEntry* CAnalysisSamplesData::Entry(int i)
{
    return IsEntrySelectable(i) ? &m_Entries[static_cast<std::size_t>(i)] : nullptr;
}

const CAnalysisSamplesData::SEntry* CAnalysisSamplesData::Entry(int i) const
{
    return IsEntrySelectable(i) ? &m_Entries[static_cast<std::size_t>(i)] : nullptr;
}

bool CAnalysisSamplesData::IsEntrySelectable(int i) const
{
    if (i < 0 || i >= m_nEntryCount)
        return false;
    return !m_bSingleEntry || i == m_nCurrentEntry;
}

void CAnalysisSamplesData::SetSingleEntry(int i)
{
    if (i < 0 || i > m_nEntryCount)
        return;
    m_bSingleEntry = 1;
    m_nCurrentEntry = i;
}

std::shared_ptr<CSampleBase> CAnalysisSamplesData::GetSampleEntry(int i) const
{
    if (i < 0 || i >= m_nEntryCount)
        return nullptr;
    return m_Entries[static_cast<std::size_t>(i)].pObject;
}

CFileSpec CAnalysisSamplesData::GetEntryFile(int i) const
{
    const SEntry* pEntry = Entry(i);
    return pEntry ? pEntry->file : CFileSpec();
}

CContainer* CAnalysisSamplesData::GetEntryEditor(int i) const
{
    const SEntry* pEntry = Entry(i);
    return pEntry ? pEntry->pEditor : nullptr;
}

void CAnalysisSamplesData::SetEntryEditor(int i, CContainer* pEditor)
{
    if (SEntry* pEntry = Entry(i))
        pEntry->pEditor = pEditor;
}

void CAnalysisSamplesData::SetCommandMark(int i, WORD nMark)
{
    if (SEntry* pEntry = Entry(i))
        pEntry->header.bSelected = nMark;
}

// Checks only the bounds, not the single-entry mode. The pointer goes into m_Entries, which this
// class sizes once in the constructor; SetDefaults assigns the entries in place, so a bound field
// keeps a valid address for the life of the list.
WORD* CAnalysisSamplesData::GetCommandMarkRef(int i)
{
    if (i < 0 || i >= m_nEntryCount)
        return nullptr;
    return &m_Entries[static_cast<std::size_t>(i)].header.bSelected;
}

SAnalysisSampleEntry* CAnalysisSamplesData::GetPortEntry(int nPort)
{
    if (nPort < 0 || nPort >= m_nEntryCount)
        return nullptr;
    return &m_Entries[static_cast<std::size_t>(nPort)].header;
}

bool CAnalysisSamplesData::IsCommandMarked(int i) const
{
    const SEntry* pEntry = Entry(i);
    return pEntry && pEntry->header.bSelected != 0;
}

WORD CAnalysisSamplesData::GetRunStatus(int i) const
{
    const SEntry* pEntry = Entry(i);
    return pEntry ? pEntry->header.nStatus : 0;
}

void CAnalysisSamplesData::SetRunStatus(int i, WORD nStatus)
{
    if (SEntry* pEntry = Entry(i))
        pEntry->header.nStatus = nStatus;
}

// Each value is clamped on its own: (-1, 5) is stored as first 0, count 5, so a negative start
// does not shorten the range.
void CAnalysisSamplesData::SetLeftOutTargets(int i, int nFirst, int nCount)
{
    if (SEntry* pEntry = Entry(i)) {
        pEntry->nLeftOutFirst = nFirst < 0 ? 0 : nFirst;
        pEntry->nLeftOutCount = nCount < 0 ? 0 : nCount;
    }
}

int CAnalysisSamplesData::GetLeftOutFirst(int i) const
{
    const SEntry* pEntry = Entry(i);
    return pEntry ? pEntry->nLeftOutFirst : 0;
}

int CAnalysisSamplesData::GetLeftOutCount(int i) const
{
    const SEntry* pEntry = Entry(i);
    return pEntry ? pEntry->nLeftOutCount : 0;
}

// Clears only the file. The object and the remembered editor stay, and CountLoadedEntries still
// counts the entry.
void CAnalysisSamplesData::ClearEntryFile(int i)
{
    if (SEntry* pEntry = Entry(i))
        pEntry->file.Clear();
}

bool CAnalysisSamplesData::IsAssigned(int i) const
{
    const SEntry* pEntry = Entry(i);
    return pEntry && pEntry->bAssigned;
}

void CAnalysisSamplesData::ClearAssigned(int i)
{
    if (SEntry* pEntry = Entry(i))
        pEntry->bAssigned = false;
}

// GetRunStatus answers 0 for an entry that is not selectable, so in single-entry mode a query for
// status 1 or 2 sees the current entry alone.
bool CAnalysisSamplesData::AnyRunStatus(WORD nStatus) const
{
    for (int i = 0; i < m_nEntryCount; ++i)
        if (GetRunStatus(i) == nStatus)
            return true;
    return false;
}

int CAnalysisSamplesData::CountLoadedEntries() const
{
    int nCount = 0;
    for (const SEntry& entry : m_Entries)
        if (entry.pObject)
            ++nCount;
    return nCount;
}

void CAnalysisSamplesData::SetStopMark(bool) {}

// ---- files and objects ------------------------------------------------------------------------------

LONG CAnalysisSamplesData::EditAccess()
{
    return IsOptionKeyOn(kOptionKeySecuredMode) ? ACCESS_SHARED : ACCESS_EDIT;
}

// Base 0 lets strtoul pick the base from the prefix: "12" gives 12, "0x10" gives 16 and "010"
// gives 8. Text without a leading number gives 0, which has no bit in common with an accepted
// mask.
DWORD CAnalysisSamplesData::ParseStatusText(const CStr& text)
{
    const std::string narrow = text.ToUtf8();
    if (narrow.empty())
        return kEmptyStatus;
    return static_cast<DWORD>(std::strtoul(narrow.c_str(), nullptr, 0));
}

DWORD CAnalysisSamplesData::ReadFileStatus(const CFileSpec& file)
{
    CFileManager* pManager = GetFileManager();
    // Without a file manager the text is empty, so the status is kEmptyStatus.
    return ParseStatusText(pManager ? pManager->GetAttributeText(file, kStatusAttribute) : CStr());
}

void CAnalysisSamplesData::SetSample(int i, std::shared_ptr<CSampleBase> pObject)
{
    SEntry* pEntry = Entry(i);
    if (!pEntry)
        return;
    // Has to be tested before the object is stored, since afterwards the list would no longer
    // count as empty.
    if (CountLoadedEntries() == 0)
        m_bReady = 1;
    pEntry->pObject = std::move(pObject);
    pEntry->header.pSample = pEntry->pObject ? std::make_shared<CRunListSample>(pEntry->pObject) : nullptr;
    if (pEntry->pObject) {
        // With a not-ready mask of 6, a status of 4 clears the flag (4 & 6 is 4). A good object
        // that joins later does not set it again, because the list is no longer empty.
        if (pEntry->pObject->GetStatus() & m_nNotReadyMask)
            m_bReady = 0;
        // The object's own file specification replaces whatever the entry held, so the two agree
        // after loading.
        pEntry->file = pEntry->pObject->GetFileSpec();
    } else {
        pEntry->file.Clear();
    }
    // Also undoes the 1 set above when a null object arrives in an empty list.
    if (CountLoadedEntries() == 0)
        m_bReady = 0;
}

bool CAnalysisSamplesData::CheckDuplicate(int i, const CFileSpec& file)
{
    if (!IsEntrySelectable(i))
        return false;
    // Compares with all other entries, even those that single-entry mode makes unselectable. An
    // empty file never counts as a duplicate.
    for (int j = 0; j < m_nEntryCount; ++j) {
        if (j == i || file.IsEmpty())
            continue;
        if (m_Entries[static_cast<std::size_t>(j)].file == file) {
            LogPostError(CStr(MakeFormatFromId(IDS_DUPLICATE) % file.GetFileName()));
            return false;
        }
    }
    return true;
}

// Both refusals return before ReleaseEntry, so the entry then keeps its previous object and file.
// Only a failed load leaves it empty.
bool CAnalysisSamplesData::SetEntryFile(int i, const CFileSpec& file, bool bMustExist, bool bCheck)
{
    if (!IsEntrySelectable(i) || !CheckDuplicate(i, file))
        return false;
    if (bCheck && (ReadFileStatus(file) & m_nAcceptedMask) == 0) {
        LogPostError(CStr(MakeFormatFromId(IDS_STATUS_NOT_ACCEPTED) % file.GetPath()));
        return false;
    }
    // LoadEntry returns at once for an entry that already holds an object, so the old one has to
    // be released first.
    ReleaseEntry(i);
    SEntry& entry = m_Entries[static_cast<std::size_t>(i)];
    entry.file = file;
    LoadEntry(i, file, EditAccess(), bMustExist);
    if (!entry.pObject) {
        // A file that could not be opened does not stay in the entry.
        entry.file.Clear();
        return false;
    }
    entry.pObject->FillSampleIdentifier(file.GetName());
    (void)entry.pObject->SaveToFile(CFileSpec());   // a failed save was posted by the object
    entry.bAssigned = true;
    return true;
}

// Keeps the entry's file and the ready flag, so ReloadEntry can open the same file again later.
void CAnalysisSamplesData::ReleaseEntry(int i)
{
    SEntry* pEntry = Entry(i);
    if (!pEntry)
        return;
    if (pEntry->pObject || pEntry->pEditor) {
        CRunListFrames& frames = GetRunListFrames();
        CContainer* pFrame = pEntry->file.IsEmpty() ? nullptr : frames.FindOpenFrame(pEntry->file);
        // The remembered frame takes the object back when it shows its file,
        // or the object itself under another name (it was saved elsewhere):
        // a frame is never left showing an object that is gone.
        if (!pFrame && pEntry->pEditor &&
            (frames.GetFrameFile(pEntry->pEditor) == pEntry->file ||
             frames.ShowsObject(pEntry->pEditor, pEntry->pObject.get())))
            pFrame = pEntry->pEditor;
        if (pFrame) {
            if (pEntry->pObject)
                frames.HandBack(pFrame, pEntry->pObject);
            // Runs even when the entry had only an editor and no object, so the follower does not
            // keep handlers on a frame the list forgets.
            if (m_pFollower)
                m_pFollower->StopFollowing(pFrame);
        }
    }
    pEntry->pObject.reset();
    pEntry->header.pSample.reset();
    pEntry->pEditor = nullptr;
}

void CAnalysisSamplesData::ReleaseEntryFiles()
{
    if (CountLoadedEntries() == 0)
        return;
    for (int i = 0; i < m_nEntryCount; ++i)
        if (IsEntrySelectable(i))
            ReleaseEntry(i);
}

void CAnalysisSamplesData::LoadEntry(int i, const CFileSpec& file, LONG nAccess, bool bMustExist)
{
    // Comes before the checks, so the model is selected even when the entry turns out to need no
    // loading.
    if (!m_strModelKey.IsEmpty())
        SelectCurrentModel(m_strModelKey);
    SEntry* pEntry = Entry(i);
    // An entry that is already loaded is left alone, whatever access is asked for. The returns
    // here and in the two checks below skip SetSample, so the entry keeps its file; an object that
    // cannot be made goes through SetSample as null, which clears the file.
    if (!pEntry || pEntry->pObject || file.IsEmpty())
        return;
    if (!FolderExists(file)) {
        LogPostError(CStr(MakeFormatFromId(IDS_FOLDER_MISSING) % file.GetPath()));
        return;
    }
    if (nAccess != ACCESS_READ && !file.IsWritable()) {
        LogPostError(CStr(MakeFormatFromId(IDS_NOT_WRITABLE) % file.GetPath()));
        return;
    }
    CRunListFrames& frames = GetRunListFrames();
    if (CContainer* pFrame = frames.FindOpenFrame(file)) {
        // Sharing the frame's object avoids a second object on the same file. A frame that shows
        // no sample gives null, and the code goes on to create one from the file.
        if (std::shared_ptr<CSampleBase> pShared = frames.ShareFrameObject(pFrame)) {
            pEntry->pEditor = pFrame;
            SetSample(i, std::move(pShared));
            return;
        }
    }
    std::shared_ptr<CSampleBase> pSample;
    const bool bExists = FileExists(file);
    if (!bMustExist || bExists) {
        std::unique_ptr<CCoordSubset> pObject = CreateObjectForCode(GetEntryFileCode(), file, nAccess, true);
        // Ownership moves only after the cast succeeds. An object of another type stays with
        // pObject, which deletes it, and the entry ends up empty.
        if (auto* pAsSample = dynamic_cast<CSampleBase*>(pObject.get())) {
            (void)pObject.release();
            pSample.reset(pAsSample);
            if (!bExists)
                pSample->SetDescription(CStr(IDS_CREATED_FROM_DEFAULT));
        }
    }
    if (!pSample || !pSample->IsValid()) {
        LogPostMessage(CStr(MakeFormatFromId(IDS_OBJECT_FAILED) % file.GetName()));
        pSample.reset();
    }
    SetSample(i, std::move(pSample));
}

void CAnalysisSamplesData::ReloadEntry(int i, LONG nAccess, bool bMustExist)
{
    // Passes a copy of the file: LoadEntry takes a reference, and SetSample assigns or clears the
    // entry's own file while that call is running.
    if (const SEntry* pEntry = Entry(i))
        LoadEntry(i, CFileSpec(pEntry->file), nAccess, bMustExist);
}

void CAnalysisSamplesData::OpenEntryFiles(LONG nAccess)
{
    for (int i = 0; i < m_nEntryCount; ++i)
        if (IsEntrySelectable(i))
            LoadEntry(i, CFileSpec(m_Entries[static_cast<std::size_t>(i)].file), nAccess, true);
    // Replaces what SetSample left, so an object with a not-ready status does not keep the flag at
    // 0 here.
    m_bReady = CountLoadedEntries() > 0 ? 1 : 0;
}

// Goes on after a failed save so that the remaining objects are still saved, and covers entries
// that single-entry mode makes unselectable.
bool CAnalysisSamplesData::SaveEntryFiles()
{
    bool bOk = true;
    for (SEntry& entry : m_Entries)
        if (entry.pObject && entry.pObject->SaveToFile(CFileSpec()) == 0)
            bOk = false;
    return bOk;
}

CContainer* CAnalysisSamplesData::OpenEntryEditor(int i)
{
    SEntry* pEntry = Entry(i);
    if (!pEntry)
        return nullptr;
    CRunListFrames& frames = GetRunListFrames();
    if (pEntry->pEditor) {
        frames.BringToFront(pEntry->pEditor);
        return nullptr;
    }
    if (!pEntry->pObject)
        return nullptr;
    // The list keeps its ownership, so the editor must be released through ReleaseEntry, which
    // hands the object over before dropping it.
    pEntry->pEditor = frames.OpenEditor(*pEntry->pObject);
    return pEntry->pEditor;
}

// Frames closed before one refuses stay closed; nothing reopens them.
bool CAnalysisSamplesData::CanCloseEntryFiles()
{
    CRunListFrames& frames = GetRunListFrames();
    for (int i = 0; i < m_nEntryCount; ++i) {
        const CFileSpec& file = m_Entries[static_cast<std::size_t>(i)].file;
        if (file.IsEmpty())
            continue;
        if (CContainer* pFrame = frames.FindOpenFrame(file)) {
            if (!frames.CloseFrame(pFrame))
                return false;
        }
    }
    return true;
}

bool CAnalysisSamplesData::BrowseForEntries(int a, bool bSeveral)
{
    if (!IsEntrySelectable(a))
        return false;
    CFileSpec proposed;
    proposed.SetDirectoryPath(SamplesFolder());
    proposed.SetFileName(CStr(u"*.SMP"));
    proposed = CGasAdsSampleFiles().MakeNewSampleFileSpec(proposed);

    SRunListChoice choice;
    choice.nPreset = 3;
    choice.nCaptionId = IDS_BROWSE_CAPTION;
    choice.strMask = CStr(u"*.SMP");
    choice.start = proposed;
    choice.nAcceptedStatus = m_nAcceptedMask;
    // Several files are offered only from entry 0, where the whole list is available.
    choice.bSeveral = bSeveral && a == 0 && m_nEntryCount > 1;
    choice.strExtraText = m_strChooserText;
    std::vector<CFileSpec> chosen;
    CRunListFrames& frames = GetRunListFrames();
    if (!frames.ChooseFiles(choice, chosen) || chosen.empty())
        return false;
    // With 4 entries, choosing 3 files from entry 2 needs 5 places, so the whole choice is refused
    // before an entry changes.
    if (static_cast<std::size_t>(a) + chosen.size() > static_cast<std::size_t>(m_nEntryCount)) {
        LogPostError(CStr(MakeFormatFromId(IDS_TOO_MANY) % m_nEntryCount));
        return false;
    }
    int nEntry = a;
    for (const CFileSpec& file : chosen) {
        // The index advances even when a file is skipped below, so each later file keeps the place
        // given by its position in the choice.
        const int i = nEntry++;
        if (CContainer* pFrame = frames.FindOpenFrame(file)) {
            if (!frames.CloseFrame(pFrame))
                continue;
        }
        // The file need not exist yet, but its status is checked.
        if (!SetEntryFile(i, file, false, true))
            continue;
        if (!proposed.IsEmpty() && file == proposed)
            (void)CGasAdsSampleFiles().GetNextSampleID(true);
    }
    // True means that a choice was processed, even if some files in it were skipped.
    return true;
}
