#pragma once
// The entry-list view of a report in a service test's run window is a
// window (editors library); the report records reach it through this hook,
// set at start-up. Without it CreateView makes nothing.
#include <cstdint>

class CSampleLog;
class CScrCollectedData;
class CScrRecordDataRegistry;
class CScrRpt;
class CWnd;

using FScrRptDataView = CWnd* (*)(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right,
                                  std::int32_t bottom, CScrRpt& report, CScrRecordDataRegistry* pRegistry,
                                  CScrCollectedData* pData, CSampleLog* pLog);
void SetScrRptDataViewHook(FScrRptDataView hook);
CWnd* CreateScrRptDataView(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom, CScrRpt& report, CScrRecordDataRegistry* pRegistry,
                           CScrCollectedData* pData, CSampleLog* pLog);
