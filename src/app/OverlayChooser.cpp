/*
 * Runs the modal chooser for overlay samples on a private copy of the stored preset and hands back
 * the list the user edited, which is capped on the way in and on the way out.
 */
#include "app/OverlayChooser.h"

#include <algorithm>

#include "core/DataLocation.h"
#include "core/FileSpec.h"
#include "storage/FileSubsystem.h"
#include "ui/FileListSelector.h"
#include "ui/FileSelectorPreset.h"

namespace {

constexpr LONG kOverlayPreset = 12;
constexpr int kSampleLocation = 5;
constexpr LONG kAnyAnalysisStatus = 15;
constexpr std::size_t kMaxOverlays = 25;

} // namespace

bool ChooseOverlaySampleFiles(const std::vector<CStr>& preselected, std::vector<CStr>& chosen)
{
    const SFileSelectorPreset* pStored = GetFileSelectorPreset(kOverlayPreset);
    if (pStored == nullptr)
        return false;
    // The selector takes a pointer to a modifiable preset, so it gets a copy and the stored one
    // stays unchanged.
    SFileSelectorPreset preset = *pStored;
    // Of 30 preselected files the first 25 are kept; 3 stay 3.
    std::vector<CStr> files(preselected.begin(),
                            preselected.begin() + static_cast<std::ptrdiff_t>(std::min(preselected.size(), kMaxOverlays)));
    WORD useAll = 0;
    CDataLocation* pLocation = nullptr;
    CFileSpec start;
    if (CFileSubsystem* pFiles = GetFileSubsystem()) {
        pLocation = &pFiles->GetDataLocation(kSampleLocation);
        start.SetDirectoryPath(pLocation->GetFolder());
    }
    start.SetFileName(CStr(u"*.SMP"));
    CFileListSelector selector(&preset, &files, &useAll, kAnyAnalysisStatus, start, pLocation,
                               static_cast<LONG>(kMaxOverlays));
    selector.DoModal();
    // Here 0 is the accepted result; on any other, chosen keeps the caller's contents.
    if (selector.GetResult() != 0)
        return false;
    if (files.size() > kMaxOverlays)
        files.resize(kMaxOverlays);
    chosen = std::move(files);
    return true;
}
