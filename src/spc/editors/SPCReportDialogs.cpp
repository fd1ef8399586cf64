#include "spc/editors/SPCReportDialogs.h"

#include "core/DataLocation.h"
#include "core/Defaults.h"
#include "core/FileSpec.h"
#include "spc/SPCReport.h"
#include "spc/editors/SPCControlEdit.h"
#include "spc/editors/SPCMenuCommands.h"
#include "spc/editors/SPCRegressionEdit.h"
#include "storage/FileSubsystem.h"
#include "ui/FileListSelector.h"
#include "ui/FileSelectorPreset.h"

namespace {

constexpr LONG kSamplePreset = 11;
// The chooser's confirming button only takes the choice back to the
// report's dialog: it reads OK, not the preset's "Report".
constexpr UINT kOKText = 4046;
constexpr int kSampleDataId = 300;
// Samples of every analysis status are offered.
constexpr LONG kAnyStatus = 0;
// Any number of files, with the "use all" box.
constexpr LONG kNoMaximum = -1;

} // namespace

bool EditSPCReportOptions(CWnd* pParent, CSPCReport& report)
{
    if (auto* pControl = dynamic_cast<CSPCControl*>(&report))
        return EditSPCControlOptions(pParent, *pControl);
    if (auto* pRegression = dynamic_cast<CSPCRegression*>(&report))
        return EditSPCRegressionOptions(pParent, *pRegression);
    return false;
}

bool ChooseSPCSamples(const CStr& title, std::vector<CStr>& paths, WORD& allSamples)
{
    const SFileSelectorPreset* pStored = GetFileSelectorPreset(kSamplePreset);
    if (pStored == nullptr)
        return false;
    CDataLocation* pLocation = nullptr;
    CFileSpec start;
    if (CFileSubsystem* pFiles = GetFileSubsystem()) {
        pLocation = pFiles->GetSamplesLocation();
        if (pLocation != nullptr)
            start.SetDirectoryPath(pLocation->GetFolder());
    }
    CStr extension(u".SMP");
    if (const CDefaults* pDefaults = GetDefaults())
        pDefaults->GetExtension(extension, kSampleDataId);
    start.SetFileName(CStr(u"*") + extension);

    SFileSelectorPreset preset = *pStored;
    preset.m_strTitle = title;
    preset.m_strFileMask = CStr(u"*") + extension;
    preset.m_strButtonText = CStr(kOKText);
    preset.SetFlag(kTextField, false);
    // The chooser works on copies: Cancel changes nothing of the caller's.
    std::vector<CStr> chosen = paths;
    WORD useAll = allSamples;
    CFileListSelector selector(&preset, &chosen, &useAll, kAnyStatus, start, pLocation, kNoMaximum);
    selector.CollectLocations();
    selector.DoModal();
    if (selector.GetResult() != 0)
        return false;
    paths = std::move(chosen);
    allSamples = useAll;
    return true;
}

void InstallSPCReportDialogs()
{
    SetSPCSampleChooser(&ChooseSPCSamples);
}
