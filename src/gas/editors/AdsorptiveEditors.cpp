/*
 * Ties adsorptive records to their editors through hooks that the install function registers.
 * Separately, it holds a replaceable function pointer for creating the saturation pressure grid,
 * which a seam tests for being set. The folder lookup prefers the file subsystem's record and
 * builds its own location only without one.
 */
#include "gas/editors/AdsorptiveEditors.h"
#include "core/Seams.h"

#include "core/EditorRegistry.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/editors/GasAdsAdsorptiveDataEditor.h"
#include "gas/editors/NoviceAdsDataSubEditor.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"

namespace {

PSatGridCreator& GridCreator()
{
    static PSatGridCreator pCreator = nullptr;
    return pCreator;
}

WORD EditAdsorptive(CGasAdsAdsorptiveData& record, CContainer* pContainer)
{
    const UINT nTemplateId = record.GetEditorTemplateId();
    // Tested before the editor is created, so an invalid template size returns 0 with nothing
    // allocated.
    if (!CDialogTemplateSize(nTemplateId).IsValid())
        return 0;
    new CGasAdsAdsorptiveDataEditor(nTemplateId, &record, pContainer);
    return 1;
}

CSubEditor* CreateNovice(CGasAdsAdsorptiveData& record, CZVBaseView* pView, UINT nControlId)
{
    return new CNoviceAdsDataSubEditor(pView, &record, nControlId);
}

} // namespace

CDataLocation* GetAdsorptiveLocation()
{
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        return pFiles->GetFileTypeRecord(0);
    // Static because callers get its address; the next call that lands here overwrites what an
    // earlier pointer shows.
    static CDataLocation fallback;
    CStr folder = CGasAdsAdsorptiveData::GetAdsorptiveFolder().GetPath();
    // An empty path has no last character to test, and a slash added to it would name the root.
    if (!folder.IsEmpty() && folder.ToU16String().back() != u'/')
        folder = folder + CStr(u"/");
    fallback = CDataLocation(u"Adsorptives", folder, u"*.ADP", 0, 0);
    return &fallback;
}

void SetPSatGridCreator(PSatGridCreator pCreator)
{
    // Passing null clears the creator, and the seam's test is then false.
    GridCreator() = pCreator;
}

PSatGridCreator GetPSatGridCreator()
{
    return GridCreator();
}

namespace {

CGasAdsAdsorptiveData::SEditorHooks AdsorptiveEditors()
{
    CGasAdsAdsorptiveData::SEditorHooks hooks;
    hooks.pEdit = &EditAdsorptive;
    hooks.pCreateNovice = &CreateNovice;
    return hooks;
}

// This library's editor rows (core/EditorRegistry.h).
const CEditorRows kAdsorptiveRows("gas/editors", {RecordEditorRow(CGasAdsAdsorptiveData::kDataId, AdsorptiveEditors())});

} // namespace

void InstallAdsorptiveEditors()
{
    kAdsorptiveRows.Install();
}

// This library's seam (core/Seams.h).
const CSeam kPSatGridSeam("Saturation pressure grid", "gas/editors", [] { return GridCreator() != nullptr; });
