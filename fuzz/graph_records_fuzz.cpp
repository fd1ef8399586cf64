// Reads arbitrary bytes as each of the graph records (axis, overlay,
// surface, legend, curve with its sub-curves and fill band) and as a picture
// item, checks them as a bitmap file
// image, then scales an axis from what was read. Nothing may crash, hang or
// allocate without bound; a record that reads writes back to bytes that read
// again to the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "reports/model/BitmapFileCache.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportImageData.h"
#include "reportui/graph/GraphAxisDrawer.h"

namespace {

template <class T>
void RoundTrip(const std::string& bytes, T& record)
{
    std::istringstream is(bytes, std::ios::binary);
    if (!record.ReadFrom(is))
        return;
    std::ostringstream first(std::ios::binary);
    record.WriteTo(first);
    T again;
    std::istringstream back(first.str(), std::ios::binary);
    if (!again.ReadFrom(back))
        std::abort();
    std::ostringstream second(std::ios::binary);
    again.WriteTo(second);
    if (first.str() != second.str())
        std::abort();
}

double DoubleAt(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    double value = 0;
    if (size >= at + sizeof value)
        std::memcpy(&value, data + at, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CRSGraphAxisData axis;
    RoundTrip(bytes, axis);
    CRSGraphOverlayData overlay;
    RoundTrip(bytes, overlay);
    overlay.Evaluate(DoubleAt(data, size, 0));
    CRSGraphSurfaceData surface;
    RoundTrip(bytes, surface);
    CRSGraphLegendData legend;
    RoundTrip(bytes, legend);
    {
        std::istringstream is(bytes, std::ios::binary);
        CRSGraphCurveData curve;
        if (curve.ReadCurve(is)) {
            std::ostringstream first(std::ios::binary);
            curve.WriteCurve(first);
            CRSGraphCurveData again;
            std::istringstream back(first.str(), std::ios::binary);
            if (!again.ReadCurve(back))
                std::abort();
            std::ostringstream second(std::ios::binary);
            again.WriteCurve(second);
            if (first.str() != second.str())
                std::abort();
            // Style changes walk the chain that was read.
            curve.SetColor(~again.GetColor());
            curve.Hide();
            curve.IsEmpty(true);
        }
    }

    {
        std::istringstream is(bytes, std::ios::binary);
        CReportImageData item;
        if (item.Read(is)) {
            std::size_t n = 0;
            item.GetBitmapData(n);
            if (item.GetPictureKind() != CReportImageData::kBitmapFile) {   // never open files named by the input
                item.GetBitmapInfo();
                item.GetBitmapBits();
            }
        }
    }
    const SBitmapLayout layout = CheckBitmapLayout(data, size);
    if (layout.info && (layout.bits < data || layout.bits > data + size))
        std::abort();

    // Scale the axis that was read, from the data range the bytes give.
    CGraphAxisDrawer drawer(axis);
    drawer.SetDataRange(DoubleAt(data, size, 0), DoubleAt(data, size, 8));
    drawer.ChooseSteps(static_cast<int>(size % 40));
    drawer.SetPlotRect(0, 400, 600, 0, true);
    int labels = 0;
    drawer.ForEachLabel([&](double v, const CStr&, const CStr&) {
        drawer.ToPixel(std::isfinite(v) && v > 0 && drawer.IsLogarithmic() ? std::log10(v) : v);
        ++labels;
    });
    if (labels > CGraphAxisDrawer::kMaxTicks)
        std::abort();
    drawer.FromPixel(static_cast<int>(size));
    bool inRange = false;
    drawer.PixelIfInRange(DoubleAt(data, size, 16), inRange);
    return 0;
}
