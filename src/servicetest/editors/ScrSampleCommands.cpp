/*
 * Lets the user choose script samples and opens an editor frame for each usable one.
 * EditScriptSamples passes the chooser's list straight to EditScriptSampleFiles, which handles
 * each file on its own, so one that fails does not stop the rest.
 */
#include "servicetest/editors/ScrSampleCommands.h"

#include <memory>

#include "core/DataLocation.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrSample.h"
#include "storage/FileAttributes.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/SubsetFile.h"
#include "ui/Container.h"
#include "ui/ContainerFrames.h"
#include "ui/FileSelector.h"

namespace NScrSampleCommands {

namespace {

constexpr LONG kChooserPreset = 3;
constexpr UINT IDS_EDIT_TITLE = 4420;

} // namespace

int EditScriptSampleFiles(int nKind, const std::vector<CFileSpec>& files)
{
    int nOpened = 0;
    for (const CFileSpec& spec : files) {
        auto pSample = std::make_unique<CScrSample>(nKind, GetFileManager(), spec, CSampleBase::MODE_EDIT, true);
        if (!pSample->IsValid())
            continue;   // told by the sample; deleted here
        // Set before the frame opens, so the editor starts with the attribute in place; a sample
        // without a subset file skips only this step.
        if (nKind == CScrInstrumentKind::KIND_DEGAS)
            if (CSubsetFile* pFile = pSample->GetSubsetFile())
                pFile->SetAttribute(FATTR_MODEL, CStr(u"Degix"));
        // The frame owns the sample once it exists.
        CScrSample* pShown = pSample.get();
        // Without a frame the unique_ptr keeps the sample and deletes it at the end of the loop
        // body, and the file is not counted.
        if (OpenEditorFrame(*pShown) != nullptr) {
            pSample.release();
            ++nOpened;
        }
    }
    return nOpened;
}

bool ChooseScriptSampleFiles(int nKind, UINT nTitleId, std::vector<CFileSpec>& files)
{
    // Cleared first, so a cancelled chooser does not leave the caller's earlier files behind.
    files.clear();
    const CStr mask = GetScriptInstrumentKind(nKind).GetScriptSampleFileMask();
    // A copy, so the title, mask and multiple-file flag set here do not alter the shared preset.
    SFileSelectorPreset preset = *GetFileSelectorPreset(kChooserPreset);
    preset.m_strTitle = CStr(nTitleId);
    preset.m_strFileMask = mask;
    preset.m_Flags[kMultipleFiles] = 1;
    CFileSpec start;
    CDataLocation* pScripts = GetFileSubsystem() != nullptr ? GetFileSubsystem()->GetScriptsLocation() : nullptr;
    if (pScripts != nullptr)
        start.SetDirectoryPath(pScripts->GetFolder());
    start.SetFileName(mask);
    CFileSelector chooser(&preset, start, pScripts, 0, CStr(), nullptr);
    chooser.AddFileTypeByMask(mask);
    chooser.DoModal();
    if (chooser.GetResult() != 0)
        return false;
    for (const CStr& path : chooser.GetSelectedFiles())
        files.emplace_back(path);
    return !files.empty();
}

void EditScriptSamples(int nKind)
{
    std::vector<CFileSpec> files;
    if (ChooseScriptSampleFiles(nKind, IDS_EDIT_TITLE, files))
        EditScriptSampleFiles(nKind, files);
}

} // namespace NScrSampleCommands
