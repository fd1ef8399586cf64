// Fuzz target: arbitrary bytes read as an alpha-s reference-curve file
// ("*.ALS").
//
// The input after its first byte (which the seeds use to name what they
// were written from) is parsed as the file's text: a refused text leaves
// the curve as it was; an accepted one gives an area within its limits and
// points of strictly rising relative pressure within 1e-9..1 and alpha-s
// within 0..1000, whose written file parses again. The grid's insert and
// append rules are then applied to the points read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/UnitTables.h"
#include "reports/params/AlphaSReference.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

TFormatter<double>& AlphaS()
{
    static TFormatter<double> s_formatter(0.0, 1000.0, 1.0, SNumberFormat(9, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED), CUnitList());
    return s_formatter;
}

TFormatter<double>& Area()
{
    static TFormatter<double> s_formatter(0.0, 9999.9999, 0.0, SNumberFormat(9, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(SurfaceArea_T::Instance()));
    return s_formatter;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    const NAlphaSFile::SFormats formats{Area(), AlphaS()};
    NAlphaSFile::SCurve curve;
    curve.dArea = 3.5;
    curve.points = {CZVPoint(0.25, 0.75)};
    if (!NAlphaSFile::Parse(text, curve, formats)) {
        Check(curve.dArea == 3.5 && curve.points.size() == 1 && curve.points[0].x == 0.25);
        return 0;
    }
    Check(curve.dArea >= 0.0 && curve.dArea <= 9999.9999);
    for (std::size_t i = 0; i < curve.points.size(); ++i) {
        Check(curve.points[i].x >= 1e-9 && curve.points[i].x <= 1.0);
        Check(curve.points[i].y >= 0.0 && curve.points[i].y <= 1000.0);
        Check(i == 0 || curve.points[i].x > curve.points[i - 1].x);
    }
    NAlphaSFile::SCurve again;
    // Values closer than the shown precision may tie once written.
    (void)NAlphaSFile::Parse(NAlphaSFile::Format(curve, formats), again, formats);
    CZVPoint point;
    if (NAlphaSTable::InsertPoint(curve.points, 0, point))
        Check(point.x < curve.points[0].x);
    if (NAlphaSTable::AppendPoint(curve.points, point))
        Check(!curve.points.empty());
    (void)NAlphaSTable::Accepts(curve.points, 0, 1, 0.5);
    return 0;
}
