/*
 * Keeps the program's single DFT model library and answers the menu command that shows it.
 * CreateDFTModelList builds the library, whose constructor scans the model folder at once, and
 * registers the handler on the menu. The handler passes the library to a dialog function that is
 * set separately through SetDFTModelListDialog, so the command needs both the library and the
 * dialog before it can show anything.
 */
#include "reports/dft/DFTModelList.h"
#include "core/Seams.h"

#include <memory>

#include "core/Event.h"
#include "core/InstallHint.h"
#include "core/Logger.h"

namespace {

constexpr UINT IDS_NOT_AVAILABLE = 3814;
// Where the models are looked for and how to add them (%1% the folder).
constexpr UINT IDS_WHERE_MODELS = 9319;

std::unique_ptr<CDFTModelList>& TheList()
{
    // Built on the first call, so it does not depend on the order in which static objects of other
    // files are initialised.
    static std::unique_ptr<CDFTModelList> s_pList;
    return s_pList;
}

DFTModelListDialogFn g_pfnDialog = nullptr;

// The owner of the command's registration.
int g_HandlerOwner = 0;

int ShowDFTModelList(zEvent*)
{
    if (g_pfnDialog != nullptr && TheList())
        g_pfnDialog(*TheList());
    else
        LogPostNoticeId(IDS_NOT_AVAILABLE);
    return 1;
}

} // namespace

void PostMissingModelFolder(const CStr& folder)
{
    LogPostErrorId(TModelList<CDFTModelID, CDFTModel>::IDS_NO_MODEL_FOLDER);
    TellNoModels(folder);
}

void TellNoModels(const CStr& folder)
{
    LogMissingInstallFile(IDS_WHERE_MODELS, folder);
}

CStr CDFTModelList::ModelFolder(const CStr& programFolder)
{
    std::filesystem::path folder(programFolder.ToUtf8());
    folder /= "models";
    return CStr::FromUtf8(folder.string() + "/");
}

CDFTModelList::CDFTModelList(const CStr& programFolder)
    : TModelList(ModelFolder(programFolder)), m_strProgramPath(programFolder)
{
    // The base has already stored the folder that Scan reads.
    Scan();
}

void CreateDFTModelList(const CStr& programFolder, zMenu* pMenu)
{
    if (!TheList())
        TheList() = std::make_unique<CDFTModelList>(programFolder);
    if (pMenu != nullptr) {
        // Removing the old record first keeps a second call from registering the handler twice.
        pMenu->RemoveHandlerRecords(EVT_MENU_COMMAND, &g_HandlerOwner);
        pMenu->AddHandlerRecord(EVT_MENU_COMMAND, &g_HandlerOwner, &ShowDFTModelList, CDFTModelList::kShowCommand,
                                CDFTModelList::kShowCommand);
    }
}

CDFTModelList* GetDFTModelList()
{
    return TheList().get();
}

void DeleteDFTModelList(zMenu* pMenu)
{
    if (pMenu != nullptr)
        pMenu->RemoveHandlerRecords(EVT_MENU_COMMAND, &g_HandlerOwner);
    TheList().reset();
}

void CDFTModelID::Init(const CStr& programFolder, zMenu* pAppMenu)
{
    CreateDFTModelList(programFolder, pAppMenu);
}

CDFTModelList* CDFTModelID::GetModelLibrary()
{
    return GetDFTModelList();
}

void SetDFTModelListDialog(DFTModelListDialogFn fn)
{
    g_pfnDialog = fn;
}

// This library's seam (core/Seams.h).
const CSeam kDFTModelListDialogSeam("DFT model list dialog", "reports/dft", [] { return g_pfnDialog != nullptr; });
