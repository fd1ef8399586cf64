/*
 * Exchanges a thickness curve with a text file of pressure and thickness pairs in display units.
 * Import reads the whole file, parses it into a separate list and touches the curve only once that
 * has succeeded. Export formats the points and passes on the file writer's result.
 */
#include "reports/params/ThicknessFile.h"

#include <cmath>
#include <cstddef>

#include "analysiscond/AnalysisCondValues.h"
#include "core/Str.h"
#include "platform/AtomicFile.h"
#include "reports/model/Thickness.h"
#include "reports/params/NumberText.h"
#include "reports/params/UserDefinedEquation.h"

namespace NThicknessFile {

namespace {

// A thickness file is small; anything larger than this is not one.
constexpr std::size_t kMaxFileBytes = std::size_t(16) << 20;

using NNumberText::NextNumber;

bool Within(double value, double lower, double upper) { return value >= lower && value <= upper; }

} // namespace

// The text carries the displayed digits and no unit name, so reading it back gives matching values
// only under the same active units.
std::string Format(const std::vector<CZVPoint>& points)
{
    std::string text;
    for (const CZVPoint& point : points) {
        text += NNumberText::Shown(DPressureRel(point.x));
        text += '\t';
        text += NNumberText::Shown(DThickness(point.y));
        text += "\r\n";
    }
    return text;
}

// Line breaks count as plain white space, so numbers are paired by order, not by line. Blank text
// succeeds with no points; a pressure without a thickness fails. On failure the caller's points
// are unchanged.
bool Parse(std::string_view text, std::vector<CZVPoint>& points)
{
    const DPressureRel pressure;
    const DThickness thickness;
    std::vector<CZVPoint> read;
    std::size_t pos = 0;
    for (;;) {
        double x = 0.0;
        double t = 0.0;
        bool atEnd = false;
        if (!NextNumber(text, pos, x, atEnd)) {
            if (atEnd)
                break;
            return false;
        }
        if (!NextNumber(text, pos, t, atEnd))
            return false;
        // Converted before the range test because the limits are in stored units.
        x = pressure.GetFormatter()->FromDisplay(x);
        t = thickness.GetFormatter()->FromDisplay(t);
        if (!Within(x, pressure.GetLowerLimit(), pressure.GetUpperLimit()) ||
            !Within(t, thickness.GetLowerLimit(), thickness.GetUpperLimit()))
            return false;
        // Pressures must strictly rise, so a repeated pressure is refused as well as a falling
        // one.
        if (!read.empty() && !(x > read.back().x))
            return false;
        if (read.size() >= UserDefinedEquation::kMaxPoints)
            return false;
        read.emplace_back(x, t);
    }
    points = std::move(read);
    return true;
}

Result Import(const std::string& utf8Path, UserDefinedEquation& curve)
{
    std::string bytes;
    if (platform::ReadWholeFile(utf8Path, bytes, kMaxFileBytes) != 0)
        return Result::CannotOpen;
    std::vector<CZVPoint> points;
    if (!Parse(bytes, points))
        return Result::Malformed;
    curve.RemoveAllPoints();
    for (const CZVPoint& point : points)
        curve.AddPoint(point);
    return Result::Ok;
}

int Export(const std::string& utf8Path, const UserDefinedEquation& curve)
{
    return platform::WriteFileAtomically(utf8Path, Format(curve.GetPoints()));
}

} // namespace NThicknessFile
