#include "reports/dft/DFTModelList.h"

#include <memory>

#include "core/Event.h"
#include "core/Logger.h"

namespace {

constexpr UINT IDS_NOT_AVAILABLE = 3814;

std::unique_ptr<CDFTModelList>& TheList()
{
    static std::unique_ptr<CDFTModelList> s_pList;
    return s_pList;
}

// The owner of the command's registration.
int g_HandlerOwner = 0;

int ShowDFTModelList(zEvent*)
{
    LogPostNoticeId(IDS_NOT_AVAILABLE);
    return 1;
}

} // namespace

CDFTModelList::CDFTModelList(const CStr& programPath)
    : m_strProgramPath(programPath)
{
}

void CreateDFTModelList(const CStr& programPath, zMenu* pMenu)
{
    if (!TheList())
        TheList() = std::make_unique<CDFTModelList>(programPath);
    if (pMenu != nullptr) {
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
