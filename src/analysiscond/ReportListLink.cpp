/*
 * Finds report types in a list by code and resolves a data id to its report list, looking in a
 * process-wide map of set entries before asking the file subsystem.
 */
#include "analysiscond/ReportListLink.h"

#include <map>

int GetReportCount(const IReportList* pList)
{
    return pList != nullptr ? pList->GetTypeCount() : 0;
}

int FindReportIndexByCode(const IReportList* pList, WORD nCode)
{
    const int count = GetReportCount(pList);
    for (int i = 0; i < count; ++i) {
        if (pList->GetTypeCode(i) == nCode)
            return i;
    }
    return -1;
}

namespace NReportListLink {

namespace {

std::map<WORD, const IFileTypeReportList*>& Registry()
{
    static std::map<WORD, const IFileTypeReportList*> s_registry;
    return s_registry;
}

} // namespace

const IFileTypeReportList* GetFileTypeData(WORD nDataId)
{
    const auto& registry = Registry();
    const auto it = registry.find(nDataId);
    if (it != registry.end())
        return it->second;
    if (const CFileSubsystem* pFiles = GetFileSubsystem())
        return pFiles->GetFileTypeData(nDataId);
    return nullptr;
}

void SetFileTypeData(WORD nDataId, const IFileTypeReportList* pList)
{
    // Erasing, rather than storing null, lets the lookup fall through to the file subsystem again;
    // a stored null would itself be returned as the answer.
    if (pList == nullptr)
        Registry().erase(nDataId);
    else
        Registry()[nDataId] = pList;
}

} // namespace NReportListLink
