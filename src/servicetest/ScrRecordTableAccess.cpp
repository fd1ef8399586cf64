// The script reports read the run's record tables through this reader.
#include "servicetest/ScrRecordTableAccess.h"

#include <memory>

#include "scriptreports/ScrRecordWindow.h"
#include "servicetest/ScrCollTableReader.h"

void InstallScrRecordTableAccess()
{
    SetScrRecordReaderHook([](CScrCollTableData* pTable) -> std::unique_ptr<CScrRecordReader> {
        return std::make_unique<CScrCollTableReader>(*pTable);
    });
}
