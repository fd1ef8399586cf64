// The main frame's report commands: start reports for chosen files (1016),
// report chosen files to a destination (1018), and open saved report files
// (1030). The reports are computed into report models by the data objects
// and go to their destination through the report output of the sample
// reports (sample/SampleReports.h), which the report windows install.
#include "app/MainFrameBase.h"

#include "app/ChooserPresets.h"

#include <memory>

#include "core/Defaults.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "platform/ui/Shell.h"
#include "reports/model/ExportOpts.h"
#include "reports/model/ReportModel.h"
#include "sample/SampleBase.h"
#include "sample/SampleReportServices.h"
#include "sample/SampleReports.h"
#include "storage/LastReportDest.h"
#include "storage/CoordSubset.h"
#include "storage/FileSubsystem.h"
#include "storage/ReportDest.h"
#include "ui/Container.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVViewFrame.h"

namespace {

constexpr UINT IDS_NO_REPORT_IN_FILE = 3808;   // %1% the path
constexpr UINT IDS_OPEN_SAVED_REPORTS = 3830;
constexpr UINT IDS_EXPORT_SAMPLES = 3842;
constexpr UINT IDS_START_REPORTS = 3858;
constexpr UINT IDS_REPORT_ALL_DATA_FILES = 3520;
// (The report-to-destination button has the text of the report choosers'
// button; 4585 is the instrument log's event text.)
constexpr UINT IDS_REPORT_TO_DEST_BUTTON = 4815;
constexpr UINT IDS_EXPORT_BUTTON = 4817;
constexpr UINT IDS_COLLECTED_TITLE = 4826;

constexpr WORD kSampleDataId = 300;
constexpr WORD kConditionsDataId = 302;
constexpr WORD kMethodDataId = 338;

// The chooser presets of the commands.
constexpr LONG kSavedReportPreset = 1;
// The command picks between these two: 3 when a start handler is installed (StartReportForFiles),
// 9 when the files are chosen by the registered start type (StartReportFromTypes).
constexpr LONG kStartPreset = 3;
constexpr LONG kReportToDestPreset = 5;
constexpr LONG kStartFromTypesPreset = 9;

// The button text of a string whose texts are separated by a new line: the
// second text, or the whole text when it has one only.
CStr SecondText(UINT nStringId)
{
    // Cuts at the first new line only: "Export\nOK" gives "OK", "Export" stays whole, and a third
    // text would remain attached to the second.
    const std::u16string text = CStr(nStringId).ToU16String();
    const std::size_t nBreak = text.find(u'\n');
    return CStr(nBreak == std::u16string::npos ? text : text.substr(nBreak + 1));
}

// The report kinds a sample has: the bit of its analysis status (1
// complete, 2 analysis running, 4 entered data, ...), which the report-kind masks of
// the frame select.
WORD ReportKindsOf(const CSampleBase& sample)
{
    // Callers AND this with a mask, so a status of 0 matches no mask at all, not even 0xFFFF.
    return sample.GetStatus();
}

// The extension registered for the data id (".SMP" and so on).
CStr ExtensionOf(WORD nDataId)
{
    // The registered defaults decide whenever they exist, even if they leave the extension empty;
    // the fixed extensions below serve only a program without defaults.
    CStr extension;
    if (const CDefaults* pDefaults = GetDefaults())
        return pDefaults->GetExtension(extension, nDataId);
    switch (nDataId) {
    case kSampleDataId:
        return CStr(u".SMP");
    case kMethodDataId:
        return CStr(u".MTH");
    case kConditionsDataId:
        return CStr(u".ANC");
    default:
        return CStr();
    }
}

bool HasExtensionOf(const CFileSpec& spec, WORD nDataId)
{
    // The test for an empty extension matters: without it an id that has no extension would match
    // every file name that has none either. Case is ignored, so "a.smp" counts as ".SMP".
    const CStr extension = ExtensionOf(nDataId);
    return !extension.IsEmpty() && spec.GetExtension().CompareNoCase(extension) == 0;
}

} // namespace

// ---- installation ------------------------------------------------------------------------------

void CMainFrameBase::SetReportStartHandler(void* pUserData, ReportStartHandlerFunc pHandler, DWORD nValue)
{
    // The three values are replaced on each call, so the latest handler wins, and a null handler
    // sends the command back to the start-type path. The menu handler is added at most once,
    // guarded by the flag, because a second registration would be redundant. A call made before
    // the application menu exists stores the values but registers nothing here.
    m_pReportStartData = pUserData;
    m_pReportStartHandler = pHandler;
    m_nReportStartHandlerValue = nValue;
    if (m_pAppMenu != nullptr && !m_bReportStartRegistered) {
        m_pAppMenu->AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnStartReport, ID_REPORT_START);
        m_bReportStartRegistered = true;
    }
}

CFileSpec CMainFrameBase::ReportStartSpec(bool bMatchReportKind) const
{
    // Proposes the active window's sample when its status fits, else a "*.SMP" pattern in the
    // samples folder. The chooser functions use the result both as their start and for the
    // preset's output path.
    if (CZVViewFrame* pFrame = GetActiveContainer(0, false)) {
        if (auto* pSample = dynamic_cast<CSampleBase*>(pFrame->GetDataObject())) {
            WORD nMask = 0xFFFF;
            // With matching on, the mask comes from the report kind registered for the sample's
            // code. A code without an entry gets mask 0, which no status can satisfy, so the
            // folder pattern is used. Example: status 1 against mask 4 gives 0 and falls through;
            // status 5 against mask 4 gives 4 and the sample is proposed.
            if (bMatchReportKind) {
                const auto kind = m_ReportKinds.find(pSample->GetCode());
                nMask = kind != m_ReportKinds.end() ? static_cast<WORD>(kind->second) : 0;
            }
            if ((ReportKindsOf(*pSample) & nMask) != 0)
                return pSample->GetFileSpec();
        }
    }
    // Also reached when no window is active or its data object is not a sample. Without a file
    // subsystem FolderOf is given a null location.
    CFileSubsystem* pFiles = GetFileSubsystem();
    CFileSpec start;
    start.SetDirectoryPath(FolderOf(pFiles ? pFiles->GetSamplesLocation() : nullptr));
    start.SetFileName(CStr(u"*.SMP"));
    return start;
}

// ---- command 1016 ----------------------------------------------------------------------------------

int CMainFrameBase::OnStartReport(zEvent*)
{
    // The installed handler decides the path at the time of the command, not at registration. Both
    // paths may end early, for instance on a cancelled chooser, and the command still counts as
    // handled.
    if (m_pReportStartHandler != nullptr)
        StartReportForFiles();
    else
        StartReportFromTypes();
    return 1;
}

SReportStartFlags CMainFrameBase::GetReportStartFlags(const std::vector<CStr>& files)
{
    // The flags accumulate over all files, so one matching file is enough to set a flag for the
    // whole choice. With the fallback extensions, a .SMP file sets all three, a .MTH file sets
    // bSampleOrMethod and bAnyParts, and a .ANC file sets bAnyParts only. An empty list leaves the
    // flags as they were constructed.
    SReportStartFlags flags;
    for (const CStr& file : files) {
        const CFileSpec spec(file);
        const bool bSample = HasExtensionOf(spec, kSampleDataId);
        const bool bMethod = HasExtensionOf(spec, kMethodDataId);
        const bool bConditions = HasExtensionOf(spec, kConditionsDataId);
        flags.bSampleOrMethod = flags.bSampleOrMethod || bSample || bMethod;
        flags.bSample = flags.bSample || bSample;
        flags.bAnyParts = flags.bAnyParts || bSample || bMethod || bConditions;
    }
    return flags;
}

// Lets the user choose files, offers the whole choice to the installed handler, and makes the
// reports here only if the handler declines. It calls through m_pReportStartHandler without a
// test, so it must be entered only when one is set, as OnStartReport ensures.
void CMainFrameBase::StartReportForFiles()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pSamples = pFiles ? pFiles->GetSamplesLocation() : nullptr;
    const CFileSpec start = ReportStartSpec(false);
    // The preset is owned by this function and passed to the chooser as a raw pointer, so it must
    // be declared before the chooser and outlive it.
    std::unique_ptr<SFileSelectorPreset> pPreset = CopyPreset(kStartPreset);
    if (!pPreset)
        return;
    pPreset->m_strTitle = CStr(IDS_EXPORT_SAMPLES);
    pPreset->m_strButtonText = SecondText(IDS_EXPORT_BUTTON);
    pPreset->m_strOutputSpec = start.GetPath();
    pPreset->SetFlag(kMultipleFiles, true);
    pPreset->SetFlag(kMustExist, true);
    CFileSelector chooser(pPreset.get(), start, pSamples, 0, CStr(), this);
    AddTypeFilter(chooser);
    chooser.AddCombinedFileType(CStr(IDS_REPORT_ALL_DATA_FILES));
    chooser.AddAllFilesFilter();
    if (chooser.DoModal() != 1)
        return;
    const std::vector<CStr> files = chooser.GetSelectedFiles();
    const SReportStartFlags flags = GetReportStartFlags(files);
    // The same destination values that OpenSavedReport uses for the screen.
    CReportDest dest(0, CFileSpec(), 1, 1, 0, 1);
    // True means the handler has dealt with the files and nothing more is done. The destination
    // goes in by pointer, so a handler that returns false can still change where
    // RunReportsForFiles sends the reports.
    if (m_pReportStartHandler(this, &dest, m_pReportStartData, flags.bSampleOrMethod, flags.bSample,
                              flags.bAnyParts, m_nReportStartHandlerValue))
        return;
    // The handler's user data now serves as export options: ReportObjectToDestination casts it to
    // CExportOpts without a check. A handler that can return false must therefore have been
    // installed with a pointer to that type, or with null.
    RunReportsForFiles(files, dest, m_pReportStartData);
}

void CMainFrameBase::RunReportsForFiles(const std::vector<CStr>& files, const CReportDest& dest, void* pUserData)
{
    // Files are handled one at a time, and each object is released before the next file is opened,
    // so a long choice does not keep every file's object in memory.
    for (const CStr& file : files) {
        const CFileSpec spec(file);
        // A file that has gone since it was chosen has no object either; a
        // damaged or foreign one is named with its reason, and the others
        // are still reported.
        std::unique_ptr<CCoordSubset> pObject =
            spec.Exists() ? CreateObjectForFile(spec, Hub::ACCESS_READ, true) : nullptr;
        if (!pObject || !pObject->IsValid())
            continue;
        ReportObjectToDestination(*pObject, dest, pUserData);
    }
}

void CMainFrameBase::ReportObjectToDestination(CCoordSubset& object, const CReportDest& dest, void* pUserData)
{
    // The title, the collected text followed by the file name, names both the model and its single
    // page. The object then fills that page through AddExportItems.
    const CStr title = CStr(IDS_COLLECTED_TITLE) + CStr(u" ") + object.GetFileSpec().GetFileName();
    auto pModel = std::make_unique<CReportModel>();
    CReportTypeData& page = pModel->AddPage(title);
    pModel->SetTitle(title);
    // An unchecked cast: pUserData has to be a CExportOpts pointer or null. StartReportFromTypes
    // passes its local options, RunReportsForFiles whatever data was installed with the start
    // handler.
    object.AddExportItems(&page, pModel.get(), static_cast<const CExportOpts*>(pUserData), nullptr);
    // The output takes the model over; without one it goes nowhere.
    (void)GetSampleReportServices().OutputReportModel(this, *pModel, dest, object.GetFileSpec());
}

void CMainFrameBase::StartReportFromTypes()
{
    // Without a registered start type there is no data id to open files by, so the command does
    // nothing.
    if (m_pReportStartType == nullptr)
        return;
    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pSamples = pFiles ? pFiles->GetSamplesLocation() : nullptr;
    // One id serves twice: it selects the file mask for the chooser and later tells
    // CreateObjectForCode what to make of each chosen file.
    const WORD nDataId = m_pReportStartType->nDataId;
    const CFileSpec start = ReportStartSpec(true);
    std::unique_ptr<SFileSelectorPreset> pPreset = CopyPreset(kStartFromTypesPreset);
    if (!pPreset)
        return;
    pPreset->m_strTitle = CStr(IDS_EXPORT_SAMPLES);
    pPreset->m_strButtonText = SecondText(IDS_EXPORT_BUTTON);
    // A data id without a registered file type keeps the mask that came with the preset.
    if (const auto type = m_FileTypes.find(nDataId); type != m_FileTypes.end())
        pPreset->m_strFileMask = type->second.strMask;
    pPreset->m_strOutputSpec = start.GetPath();
    pPreset->SetFlag(kMultipleFiles, true);
    pPreset->SetFlag(kMustExist, true);
    CFileSelector chooser(pPreset.get(), start, pSamples, m_pReportStartType->nChooserOption, CStr(), this);
    if (chooser.DoModal() != 1)
        return;
    const CReportDest dest(chooser.GetReportDest());
    // Read once, since the chooser's one selected option applies to all the chosen files.
    const LONG nOption = chooser.GetSelectedOption();
    for (const CStr& name : chooser.GetSelectedFiles()) {
        // Only the file name of the choice is kept; the directory is set to that of the samples
        // location. A choice "X/A.SMP" is thus opened as "A.SMP" in the samples folder.
        CFileSpec spec;
        spec.SetDirectoryPath(FolderOf(pSamples));
        spec.SetFileName(CFileSpec(name).GetFileName());
        std::unique_ptr<CCoordSubset> pObject = CreateObjectForCode(nDataId, spec, Hub::ACCESS_READ, false);
        // The start type's id need not be that of a sample, so the object's type is tested; files
        // that give no object or another kind are skipped and the loop goes on.
        if (pObject && dynamic_cast<CSampleBase*>(pObject.get()) != nullptr) {
            CExportOpts options;
            // The option becomes a plain switch: 0 or a negative value gives 0, anything above
            // gives 1. The options live only for this pass, so the report has to be made before
            // the block ends.
            options.Set(CExportOpts::kPassOn, static_cast<WORD>(nOption > 0 ? 1 : 0));
            ReportObjectToDestination(*pObject, dest, &options);
        }
    }
}

// ---- command 1018 ----------------------------------------------------------------------------------

int CMainFrameBase::OnReportToDest(zEvent*)
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pSamples = pFiles ? pFiles->GetSamplesLocation() : nullptr;
    const CFileSpec start = ReportStartSpec(true);
    // The first entry of the registered kinds supplies the chooser's file mask. With no kinds
    // registered the lookup uses 0, and the preset's own mask stays unless a type is registered
    // under 0.
    WORD nFirstKind = 0;
    if (!m_ReportKinds.empty())
        nFirstKind = m_ReportKinds.begin()->first;
    std::unique_ptr<SFileSelectorPreset> pPreset = CopyPreset(kReportToDestPreset);
    if (!pPreset)
        return 1;
    pPreset->m_strTitle = CStr(IDS_START_REPORTS);
    pPreset->m_strButtonText = SecondText(IDS_REPORT_TO_DEST_BUTTON);
    if (const auto type = m_FileTypes.find(nFirstKind); type != m_FileTypes.end())
        pPreset->m_strFileMask = type->second.strMask;
    CFileSpec output(start);
    output.SetFileName(CStr(u"*.RPT"));
    pPreset->m_strOutputSpec = output.GetPath();
    pPreset->SetFlag(kAskReportDest, true);
    pPreset->SetFlag(kMultipleFiles, true);
    pPreset->SetFlag(kMustExist, true);
    // The report-kind mask is handed over as the chooser's option value, where
    // StartReportFromTypes passes the start type's option.
    CFileSelector chooser(pPreset.get(), start, pSamples, static_cast<LONG>(m_nReportKindMask), CStr(), this);
    // The destination and format the user chose last time come first.
    chooser.OfferReportDest(LastReportDestKind(), LastReportDestFormat());
    if (chooser.DoModal() != 1)
        return 1;
    const std::vector<CStr> files = chooser.GetSelectedFiles();
    const CReportDest dest(chooser.GetReportDest());
    // Stored only after the chooser was accepted, so a cancelled one leaves the previous
    // destination and format to be offered next time.
    RememberReportDest(dest.GetKind(), dest.GetFormat());
    // The third argument is true only when exactly one file was chosen, so ReportSampleFile can
    // tell a single report from one of a series.
    for (const CStr& file : files)
        ReportSampleFile(CFileSpec(file), dest, files.size() == 1, false);
    return 1;
}

// ---- command 1030 and saved reports -------------------------------------------------------------------

int CMainFrameBase::OpenPromptReportSystem(zEvent*)
{
    // The wait cursor lasts until the function returns.
    CWaitCursor wait;
    // In secured mode the command ends before any chooser appears, yet returns 1 like the other
    // exits.
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        return 1;
    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pReports = pFiles ? pFiles->GetStartLocation() : nullptr;
    std::unique_ptr<SFileSelectorPreset> pPreset = CopyPreset(kSavedReportPreset);
    if (!pPreset)
        return 1;
    pPreset->m_strFileMask = CStr(u"*.rep");
    pPreset->m_strTitle = CStr(IDS_OPEN_SAVED_REPORTS);
    pPreset->SetFlag(kMultipleFiles, true);
    pPreset->SetFlag(kMustExist, true);
    CFileSpec start;
    start.SetDirectoryPath(FolderOf(pReports));
    start.SetFileName(CStr(u"*.rep"));
    CFileSelector chooser(pPreset.get(), start, pReports, 0, CStr(), this);
    chooser.AddFileTypeByMask(CStr(u"*.rep"));
    if (chooser.DoModal() != 1)
        return 1;
    const std::vector<CStr> files = chooser.GetSelectedFiles();
    // The result is not used: a file without a report logs its own error, and the remaining files
    // are still opened.
    for (const CStr& file : files)
        OpenSavedReport(file);
    return 1;
}

bool CMainFrameBase::OpenSavedReport(const CStr& path)
{
    // An empty path skips the load and leaves a model without pages. The page count is then the
    // one test for an empty path, a failed load and a file that holds no report, which is why the
    // load's own result is dropped.
    auto pModel = std::make_unique<CReportModel>();
    if (!path.IsEmpty())
        (void)pModel->LoadFromFile(path);
    if (pModel->GetPageCount() == 0) {
        // The path fills %1% of the text, so with several files chosen each message names its
        // file.
        LogPostError(FormatToStr(MakeFormatFromId(IDS_NO_REPORT_IN_FILE) % path));
        return false;
    }
    const CReportDest screen(0, CFileSpec(), 1, 1, 0, 1);
    return GetSampleReportServices().OutputReportModel(this, *pModel, screen, CFileSpec(path));
}
