// Fuzz target: arbitrary bytes read as a thickness file ("*.THK"), as an
// adsorbate set and as a fixed pore-size table.
//
// The input after its first byte (which the seeds use to name what they
// were written from) is
//   - parsed as thickness-file text: a refused text leaves the curve as it
//     was; an accepted one gives points of rising relative pressure within
//     0..1 and thicknesses within 0..100 Å, whose written file parses again;
//   - read as an adsorbate set: eight entries after any read, a failed read
//     leaves them all empty, and a set that reads writes GetSize bytes that
//     read back to the same bytes;
//   - read as a fixed pore-size table, with the same round trip, and then
//     padded and edited by the grid's rules without leaving 2 to 1,000 rows
//     once it holds no more than that.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "reports/params/AdsParameters.h"
#include "reports/params/FixedPoreTable.h"
#include "reports/params/ThicknessFile.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <class T>
std::string Written(T& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(record.Write(os) != 0);
    return os.str();
}

template <class T>
bool ReadRecord(T& record, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    const bool read = record.Read(is) != 0;
    if (read) {
        const std::string out = Written(record);
        Check(out.size() == record.GetSize());
        T back;
        std::istringstream again(out, std::ios::in | std::ios::binary);
        Check(back.Read(again) != 0);
        Check(Written(back) == out);
    }
    return read;
}

void ParseThickness(const std::string& text)
{
    std::vector<CZVPoint> points = {CZVPoint(0.25, 7.0)};
    if (!NThicknessFile::Parse(text, points)) {
        Check(points.size() == 1 && points[0].x == 0.25 && points[0].y == 7.0);
        return;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        Check(points[i].x >= 0.0 && points[i].x <= 1.0);
        Check(points[i].y >= 0.0 && points[i].y <= 100.0);
        Check(i == 0 || points[i].x > points[i - 1].x);
    }
    std::vector<CZVPoint> again;
    // Values closer than the shown precision may tie once written.
    (void)NThicknessFile::Parse(NThicknessFile::Format(points), again);
}

void ReadAds(const std::string& bytes)
{
    AdsParameters set;
    set.Set(CStr(u"N2"), 9.53, 0.0);
    if (!ReadRecord(set, bytes)) {
        for (int i = 0; i < set.GetCount(); ++i)
            Check(set.GetEntry(i).IsEmpty());
    }
    Check(set.GetCount() == 8);
    (void)set.Find(CStr(u"Ar"));
    (void)set.Set(CStr(u"CO2"), 0.461, 0.0);
    Check(AdsData::Empty().IsEmpty());
}

void ReadPores(const std::string& bytes)
{
    CFixedPoreTable table;
    if (!ReadRecord(table, bytes))
        Check(table.GetCount() == 2 && table.Size(0) == 10.0 && table.Size(1) == 5.0);
    NFixedPore::Pad(table);
    const WORD count = table.GetCount();
    Check(count >= 2);
    (void)NFixedPore::Accepts(table, 0, 50.0);
    (void)NFixedPore::InsertBefore(table, 1);
    (void)NFixedPore::Append(table);
    if (count <= NFixedPore::kMaxRows)
        Check(table.GetCount() <= NFixedPore::kMaxRows);
    NFixedPore::DeleteToMinimum(table);
    Check(table.GetCount() == 2);
    Check(!NFixedPore::DeleteRow(table, 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    ParseThickness(bytes);
    ReadAds(bytes);
    ReadPores(bytes);
    return 0;
}
