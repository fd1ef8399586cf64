/*
 * Titles a report model and derives its output file spec from the first chosen sample.
 */
#include "spc/SPCOutput.h"

#include "spc/SPCSampleList.h"

CStr GetSPCModelTitle(WORD destKind, const CStr& reportTitle)
{
    if (destKind == 0)
        return CStr::FromUtf8("SPC Report - " + reportTitle.ToUtf8());
    CStr title;
    title.LoadResString(kSPCPrintTitleId);
    return title;
}

bool GetSPCOutputSpec(const CSPCSampleList& list, CFileSpec& spec, CStr& folderText)
{
    spec = list.GetFiles().empty() ? CFileSpec() : list.GetFiles().front();
    folderText = spec.GetDriveDirectory();
    bool exists = false;
    try {
        exists = spec.DirectoryExists();
    } catch (const std::exception&) {
        // A folder test that throws counts as a missing folder, so the caller gets false instead
        // of an exception.
        exists = false;
    }
    if (!exists)
        return false;
    spec.SetBaseName(CStr::FromUtf8("SPCReport"));
    return true;
}
