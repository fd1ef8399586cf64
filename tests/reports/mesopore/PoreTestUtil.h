#pragma once
// What the pore-size report tests share: new report types of the
// registered kinds, records as bytes and read back from them, and texts as
// UTF-8.
#include <memory>
#include <string>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/HKReportType.h"

class CDataContainer;

namespace poretest {

// A new report type of class T of the registered kind with the code, on no
// file.
template <class T>
std::unique_ptr<T> NewType(WORD code)
{
    return std::make_unique<T>(nullptr, CFileSpec(), 3, *FindReportKind(code));
}

// A new Horvath-Kawazoe report type of the registered kind, on no file.
std::unique_ptr<CHorvathKawazoe> NewHK();

// The record as Write gives it; a failed write fails the test.
std::string RecordBytes(CDataContainer& c);
// Reads the record from the bytes; false when Read refuses them.
bool ReadRecord(CDataContainer& c, const std::string& bytes);

// The text as UTF-8, for comparing with literals.
std::string Utf8Text(const CStr& s);

} // namespace poretest
