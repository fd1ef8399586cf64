#pragma once
// Helpers of the report-model tests: a worksheet that records its cells, a
// view that records change codes, byte transfer through string streams and
// the fuzz seeds.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/Str.h"
#include "reports/model/LinkBase.h"
#include "reports/model/ReportModel.h"
#include "reports/model/XlsSheetWriter.h"

namespace rmtest {

// A worksheet without a file: it only collects the cells written to it.
class RecordingSheet : public CXlsSheetWriter {
public:
    struct Cell {
        bool bNumber = false;
        std::string text;
        double value = 0.0;
    };
    RecordingSheet() : CXlsSheetWriter(CStr()) {}
    // The cells by (row, column).
    std::map<std::pair<int, int>, Cell> Cells() const
    {
        std::map<std::pair<int, int>, Cell> cells;
        for (unsigned row = 0; row <= GetMaxRow(); ++row)
            for (unsigned column = 0; column <= GetMaxColumn(); ++column)
                if (const auto* cell = GetWorkbook().FindCell(row, column))
                    cells[{static_cast<int>(row), static_cast<int>(column)}] =
                        cell->isText ? Cell{false, CStr(GetWorkbook().GetString(cell->stringIndex)).ToUtf8(), 0.0}
                                     : Cell{true, std::string(), cell->number};
        return cells;
    }
    std::size_t Writes() const { return GetWorkbook().GetCellWrites(); }
};

// A view that records the change codes it receives.
template <class T>
class RecordingView : public CLinkView<T> {
public:
    void OnChange(std::int32_t nCode) override { codes.push_back(nCode); }
    std::vector<std::int32_t> codes;
};

// When HALDEN_FUZZ_SEED_DIR names a folder, every report file the tests
// write is kept there as a seed of the fuzz target.
inline void SaveFuzzSeed(const std::string& bytes)
{
    const char* folder = std::getenv("HALDEN_FUZZ_SEED_DIR");
    if (folder == nullptr || *folder == '\0' || bytes.empty())
        return;
    static int s_nSeed = 0;
    const std::string path = std::string(folder) + "/report_" + std::to_string(::getpid()) + "_" +
                             std::to_string(++s_nSeed) + ".rep";
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Written(const CReportModel& model)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    model.Write(os);
    SaveFuzzSeed(os.str());
    return os.str();
}

inline bool ReadFrom(CReportModel& model, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return model.Read(is);
}

template <class T>
std::string WrittenRecord(const T& object)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    object.Write(os);
    return os.str();
}

inline std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string U(const CStr& s) { return s.ToUtf8(); }

} // namespace rmtest
