/*
 * Produces reports about script samples: it runs the samples' own reports, builds information
 * reports, lists files and exports run results. The Print and List commands show a chooser first
 * and hand the chosen files on with a screen destination, while ExportRunResult goes straight to a
 * file without a chooser. Saved reports take another path, through an opener function that has to
 * be installed beforehand with SetSavedReportOpener.
 */
#include "servicetest/editors/ScrSampleReportCommands.h"
#include "core/Seams.h"

#include <memory>

#include "core/DataLocation.h"
#include "logs/editors/ListReportWriters.h"
#include "reports/model/ReportModel.h"
#include "reportui/reportout/ReportFrame.h"
#include "sample/SampleReports.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleReports.h"
#include "servicetest/editors/ScrSampleCommands.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/ReportDest.h"
#include "ui/Container.h"
#include "ui/FileSelector.h"

namespace NScrSampleReportCommands {

namespace {

// Null until SetSavedReportOpener is called; kSavedReportOpenerSeam tells whether it is set.
FSavedReportOpener g_pSavedReportOpener = nullptr;

CReportDest ScreenDestination() { return CReportDest(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1); }

// An empty result covers a missing preset, a cancelled chooser and an empty selection alike, so
// the caller need only loop over it.
std::vector<CFileSpec> ChooseSavedReports()
{
    std::vector<CFileSpec> files;
    const SFileSelectorPreset* pPreset = GetFileSelectorPreset(kSavedReportsPreset);
    if (pPreset == nullptr)
        return files;
    SFileSelectorPreset preset = *pPreset;
    preset.m_strTitle = CStr(IDS_SAVED_REPORTS_TITLE);
    preset.m_strFileMask = CStr(u"*.REP");
    preset.m_Flags[kMultipleFiles] = 1;
    CDataLocation* pFolder =
        GetFileSubsystem() != nullptr ? GetFileSubsystem()->GetUserDiagScriptsLocation() : nullptr;
    CFileSpec start;
    if (pFolder != nullptr)
        start.SetDirectoryPath(pFolder->GetFolder());
    start.SetFileName(CStr(u"*.REP"));
    CFileSelector chooser(&preset, start, pFolder, 0, CStr(), nullptr);
    chooser.AddFileType(kSavedReportsFileType);
    chooser.DoModal();
    if (chooser.GetResult() != 0)
        return files;
    for (const CStr& path : chooser.GetSelectedFiles())
        files.emplace_back(path);
    return files;
}

} // namespace

void SetSavedReportOpener(FSavedReportOpener opener) { g_pSavedReportOpener = opener; }

void ReportScriptSampleFiles(const std::vector<CFileSpec>& files, const CReportDest& dest)
{
    const bool bChoose = files.size() == 1;
    for (const CFileSpec& spec : files)
        ::ReportSampleFile(spec, dest, bChoose, false);
}

void ReportScriptSampleInformation(int nKind, const std::vector<CFileSpec>& files, const CReportDest& dest)
{
    for (const CFileSpec& spec : files) {
        auto pModel = std::make_unique<CReportModel>();
        {
            // The inner block ends the sample's life before the output starts; the model lives on
            // outside it and is then handed over.
            CScrSample sample(nKind, GetFileManager(), spec, CSampleBase::MODE_READ, true);
            if (sample.IsValid())
                NScrSampleReports::BuildInformationReport(sample, *pModel);
        }
        OutputReportModel(nullptr, std::move(pModel), dest, spec);
    }
}

CStr ListTitle(const std::vector<CFileSpec>& files)
{
    CStr title(NScrSampleReports::IDS_LIST_TITLE);
    // The test guards front(), which must not be called on an empty vector; the title is then the
    // string alone.
    if (!files.empty())
        title = title + CStr(u" - ") + files.front().GetDriveDirectory();
    return title;
}

void PrintScriptSampleReports(int nKind, bool bOpenSaved)
{
    // The saved branch does not use nKind, and without an installed opener the chosen files are
    // passed over.
    if (bOpenSaved) {
        for (const CFileSpec& spec : ChooseSavedReports())
            if (g_pSavedReportOpener != nullptr)
                g_pSavedReportOpener(spec.GetPath());
        return;
    }
    std::vector<CFileSpec> files;
    // The chooser returns false for an empty list, so at least one file arrives in the call below.
    if (NScrSampleCommands::ChooseScriptSampleFiles(nKind, IDS_REPORTS_TITLE, files))
        ReportScriptSampleFiles(files, ScreenDestination());
}

void PrintScriptSampleInformation(int nKind)
{
    std::vector<CFileSpec> files;
    if (NScrSampleCommands::ChooseScriptSampleFiles(nKind, NScrSampleReports::IDS_INFO_TITLE, files))
        ReportScriptSampleInformation(nKind, files, ScreenDestination());
}

void ListScriptSamples(int nKind)
{
    std::vector<CFileSpec> files;
    if (NScrSampleCommands::ChooseScriptSampleFiles(nKind, NScrSampleReports::IDS_LIST_TITLE, files))
        CFileListReportWriter::Run(ListTitle(files), files, ScreenDestination());
}

// Calls ReportSampleFile directly, since ReportScriptSampleFiles would pass true for a single file
// and so ask for the selection.
void ExportRunResult(const CFileSpec& sampleSpec)
{
    const CReportDest dest(REPORT_DEST_FILE, NScrSampleReports::RunResultSpec(sampleSpec), 1, 1, EXPORT_FILE_ECD, 1);
    ::ReportSampleFile(sampleSpec, dest, false, false);
}

} // namespace NScrSampleReportCommands

// This library's seam (core/Seams.h).
const CSeam kSavedReportOpenerSeam("Saved report opener", "servicetest/editors", [] { return NScrSampleReportCommands::g_pSavedReportOpener != nullptr; });
