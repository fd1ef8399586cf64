/*
 * Fills the entry of a service-test run: checks that a file exists, takes its object from an open
 * editor frame or makes one from the file, and stores the result with SetSample. Browsing closes a
 * frame that shows the chosen file, sets the file, releases the old object and then calls
 * LoadEntry, because LoadEntry leaves an entry that still holds an object alone. The instrument
 * kind set at construction selects both the data code of the objects and the file mask of the
 * chooser.
 */
#include "servicetest/ServiceTestSamplesData.h"

#include <exception>
#include <vector>

#include "core/Defaults.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/RunListFrames.h"
#include "servicetest/ScrSample.h"
#include "storage/CoordSubset.h"
#include "storage/FileSubsystem.h"

namespace {

// A std::exception from the query counts as "not there", so callers handle a plain bool and need
// no handler of their own.
bool TestFileExists(const CFileSpec& file)
{
    try {
        return file.Exists();
    } catch (const std::exception&) {
        return false;
    }
}

CStr ScriptsFolder()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    if (pFiles == nullptr || pFiles->GetScriptsLocation() == nullptr)
        return CStr();
    return pFiles->GetScriptsLocation()->GetFolder();
}

void PostFilesChanged()
{
    if (CMainWindowServices* pServices = GetMainWindowServices())
        pServices->PostMainWindowMessage(CServiceTestSamplesData::WM_RUN_FILES_CHANGED, 0, 0);
}

} // namespace

// A kind other than 1 is stored as 0, so 2 or -1 both become 0 and the kind lookups below only get
// 0 or 1.
CServiceTestSamplesData::CServiceTestSamplesData(WORD nDataCode, int nKind)
    : CAnalysisSamplesData(nDataCode, 1, kNotReadyMask, kAcceptedMask), m_nKind(nKind == 1 ? 1 : 0)
{
}

CServiceTestSamplesData::~CServiceTestSamplesData() = default;

void CServiceTestSamplesData::SetDefaults()
{
    m_bStopMark = false;
    CAnalysisSamplesData::SetDefaults();
}

WORD CServiceTestSamplesData::GetEntryFileCode() const
{
    return GetScriptInstrumentKind(m_nKind).GetScriptSampleDataId();
}

std::shared_ptr<CScrSample> CServiceTestSamplesData::GetTestSample(int i) const
{
    return std::dynamic_pointer_cast<CScrSample>(GetSampleEntry(i));
}

void CServiceTestSamplesData::LoadEntry(int i, const CFileSpec& file, LONG nAccess, bool bMustExist)
{
    SEntry* pEntry = Entry(i);
    if (!pEntry || pEntry->pObject || file.IsEmpty())
        return;
    if (bMustExist && !TestFileExists(file)) {
        LogPostError(CStr(MakeFormatFromId(IDS_FILE_MISSING) % file.GetFileName()));
        SetSample(i, nullptr);
        return;
    }
    // A file that an editor shows is shared with it, so that the run and
    // the editor never write the same file from two objects.
    CRunListFrames& frames = GetRunListFrames();
    if (CContainer* pFrame = frames.FindOpenFrame(file)) {
        if (std::shared_ptr<CSampleBase> pShared = frames.ShareFrameObject(pFrame)) {
            if (std::dynamic_pointer_cast<CScrSample>(pShared)) {
                pEntry->pEditor = pFrame;
                SetSample(i, std::move(pShared));
                return;
            }
            // The frame shows an object of another type, so the share goes back to the frame
            // before the file is opened separately.
            frames.HandBack(pFrame, std::move(pShared));
        }
    }
    std::shared_ptr<CSampleBase> pSample;
    std::unique_ptr<CCoordSubset> pObject = CreateObjectForCode(GetEntryFileCode(), file, nAccess, true);
    // Ownership moves only after the cast succeeds; an object of another type stays with pObject,
    // which deletes it on return.
    if (auto* pAsSample = dynamic_cast<CSampleBase*>(pObject.get())) {
        (void)pObject.release();
        pSample.reset(pAsSample);
    }
    // A file whose parts could not be read as a service test (a sample
    // file, a damaged test) is not run: the run saves it after every packet.
    if (!pSample || !pSample->IsValid() || pSample->HasReadFailure()) {
        LogPostMessage(CStr(MakeFormatFromId(IDS_OBJECT_FAILED) % file.GetName()));
        pSample.reset();
    }
    SetSample(i, std::move(pSample));
}

bool CServiceTestSamplesData::BrowseForEntries(int a, bool)
{
    if (!IsEntrySelectable(a))
        return false;
    SRunListChoice choice;
    choice.nPreset = 3;
    choice.nCaptionId = IDS_BROWSE_TEST;
    choice.strMask = GetScriptInstrumentKind(m_nKind).GetScriptSampleFileMask();
    choice.start.SetDirectoryPath(ScriptsFolder());
    choice.start.SetFileName(choice.strMask);
    choice.nAcceptedStatus = GetAcceptedStatusMask();
    // The second parameter is ignored: the chooser returns one file for the one entry.
    choice.bSeveral = false;
    choice.strExtraText = m_strChooserText;
    std::vector<CFileSpec> chosen;
    CRunListFrames& frames = GetRunListFrames();
    if (!frames.ChooseFiles(choice, chosen) || chosen.empty())
        return false;
    const CFileSpec file = chosen.front();
    bool bCanClose = true;
    if (CContainer* pFrame = frames.FindOpenFrame(file))
        bCanClose = frames.CloseFrame(pFrame);
    // Asked before the entry is set and loaded, so the answer describes the disk as it was when
    // the file was chosen; it decides below whether the new object is saved.
    const bool bExisted = TestFileExists(file);
    if (bCanClose && SetEntryFile(a, file, false, true)) {
        ReleaseEntry(a);
        // With bMustExist false a name that is not on disk yet passes the missing-file test and
        // reaches the object's creation.
        LoadEntry(a, file, EditAccess(), false);
        if (!bExisted) {
            if (std::shared_ptr<CSampleBase> pNew = GetSampleEntry(a))
                (void)pNew->SaveToFile(CFileSpec());   // a failed save was posted by the object
        }
    }
    PostFilesChanged();
    return true;
}
