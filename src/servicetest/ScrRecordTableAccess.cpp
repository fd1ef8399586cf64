// The script reports read the run's record tables through this reader.
#include "servicetest/ScrRecordTableAccess.h"

#include "scriptreports/ScrStatChoice.h"
#include "servicetest/ScrCollectedData.h"

void InstallScrRecordTableAccess()
{
    SScrRecordTableAccess access;
    access.pGetRecordCount = [](CScrCollTableData& table) { return table.GetRecordCount(); };
    access.pGetValueCount = [](CScrCollTableData& table) { return table.GetValueCount(); };
    access.pGetRecord = [](CScrCollTableData& table, DWORD index) { return table.GetRecord(index); };
    SetScrRecordTableAccess(access);
}
