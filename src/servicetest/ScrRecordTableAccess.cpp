// The script reports read the run's record tables through this reader.
#include "servicetest/ScrRecordTableAccess.h"

#include <memory>

#include "scriptreports/ScrRecordWindow.h"
#include "scriptreports/ScrRptData.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrCollTableReader.h"

// Registers captureless lambdas, so nothing here has to outlive the call.
void InstallScrRecordTableAccess()
{
    // Each call makes a new reader, owned by the caller, from the dereferenced table, so pTable
    // must not be null.
    SetScrRecordReaderHook([](CScrCollTableData* pTable) -> std::unique_ptr<CScrRecordReader> {
        return std::make_unique<CScrCollTableReader>(*pTable);
    });
    // The second accessor is a plain conversion to the outcomes base of the collected data.
    SetScrCollectedDataAccess(
        [](CScrCollectedData* pData, unsigned nNumber) -> CScrCollTableData* { return &pData->GetRecordTable(nNumber); },
        [](CScrCollectedData* pData) -> const CScrConditionOutcomes* { return pData; });
}
