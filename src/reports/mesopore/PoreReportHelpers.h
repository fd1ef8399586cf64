#pragma once
// What the pore-size report types (BJH and Dollimore-Heal, Horvath-Kawazoe,
// MP) share: a copy of a record through its bytes, and the creator that
// registers a report type class with the report list.
#include <memory>

#include "reports/framework/ReportList.h"

class CDataContainer;

namespace NPoreReport {

// A copy of a record through its bytes, for members whose copy leaves out
// part of what they store.
void CopyByRecord(CDataContainer& target, const CDataContainer& source);

// The report list's creator of the report type class T.
template <class T>
std::unique_ptr<CReportTypeBase> CreateType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                            const SReportKindInfo& kind)
{
    return std::make_unique<T>(pManager, fileSpec, openMode, kind);
}

} // namespace NPoreReport
