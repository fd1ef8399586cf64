/*
 * Checks and proposes points for an alpha-s reference table, and turns such a curve into text and
 * back. The table functions look only at the rows beside the one in question and change nothing
 * but the point they hand out. Format and Parse mirror each other through the same formatters, so
 * both need the same units for the values to survive the trip. Read and Write wrap these two
 * around whole-file access.
 */
#include "reports/params/AlphaSReference.h"

#include <cstddef>

#include "core/Str.h"
#include "core/UnitTables.h"
#include "platform/AtomicFile.h"
#include "reports/params/NumberText.h"

HALDEN_FORMATTED_VALUE_BODY(DPressureAlphaS, double)
TFormatter<double>& DPressureAlphaS::Formatter()
{
    // One formatter, built on the first call, serves every caller by reference, so a change made
    // through it is seen by all. Its limits repeat kFloorPressure and kTopPressure as literals and
    // have to move with them.
    static TFormatter<double> s_formatter(1e-9, 1.0, 1.0, SNumberFormat(11, 9, SNumberFormat::FIXED),
                                          SNumberFormat(0, 9, SNumberFormat::FIXED),
                                          CUnitList(GasRelativePressure_T::Instance()));
    return s_formatter;
}

namespace NAlphaSTable {

namespace {

double Coordinate(const CZVPoint& point, int c) { return c == 0 ? point.x : point.y; }

const CZVPoint kFloor(kFloorPressure, kFloorAlphaS);
const CZVPoint kTop(kTopPressure, kTopAlphaS);

} // namespace

bool Accepts(const std::vector<CZVPoint>& points, int r, int c, double value)
{
    const int count = static_cast<int>(points.size());
    if (r < 0 || r >= count || (c != 0 && c != 1))
        return false;
    // The floor and the top stand in for the missing neighbours of the end rows, which keeps the
    // index arithmetic inside the vector.
    const double low = Coordinate(r == 0 ? kFloor : points[static_cast<std::size_t>(r - 1)], c);
    const double high = Coordinate(r == count - 1 ? kTop : points[static_cast<std::size_t>(r + 1)], c);
    if (r == 0 && low <= value)
        return true;
    // Only the pressure may touch its bound: a last row after others can hold exactly 1.0, while
    // an alpha-s of 1000 there fails the strict test below.
    if (c == 0 && r == count - 1 && value <= high && low < value)
        return true;
    return low < value && value < high;
}

bool InsertPoint(const std::vector<CZVPoint>& points, int r, CZVPoint& point)
{
    if (r < 0 || r >= static_cast<int>(points.size()))
        return false;
    const CZVPoint row = points[static_cast<std::size_t>(r)];
    if (!(row.x > kFloorPressure) || !(row.y > kFloorAlphaS))
        return false;
    if (r == 0) {
        point = CZVPoint(row.x / 2.0, row.y / 2.0);
        return true;
    }
    const CZVPoint prev = points[static_cast<std::size_t>(r - 1)];
    // Rows (0.1, 0.4) and (0.3, 0.8) give (0.2, 0.6).
    point = CZVPoint((prev.x + row.x) / 2.0, (prev.y + row.y) / 2.0);
    return true;
}

bool AppendPoint(const std::vector<CZVPoint>& points, CZVPoint& point)
{
    if (points.empty())
        return false;
    const CZVPoint last = points.back();
    if (points.size() == 1) {
        point = CZVPoint(2.0 * last.x, 2.0 * last.y);
        return true;
    }
    const CZVPoint before = points[points.size() - 2];
    // Repeats the last step: (0.1, 0.4) and (0.3, 0.8) give (0.5, 1.2).
    point = CZVPoint(2.0 * last.x - before.x, 2.0 * last.y - before.y);
    return true;
}

} // namespace NAlphaSTable

namespace NAlphaSFile {

namespace {

// A reference file is small; anything larger than this is not one.
constexpr std::size_t kMaxFileBytes = std::size_t(16) << 20;
// The most points a curve takes from a file.
constexpr std::size_t kMaxPoints = 10000;
constexpr std::string_view kAreaKey = "Area=";

} // namespace

std::string Format(const SCurve& curve, const SFormats& formats)
{
    CStr area;
    TFormattedNumeric<double>(&formats.area, curve.dArea).FormatForEdit(area);
    area.Trim();
    std::string text = std::string(kAreaKey) + area.ToUtf8() + "\r\n";
    for (const CZVPoint& point : curve.points) {
        text += NNumberText::Shown(DPressureAlphaS(point.x));
        text += '\t';
        text += NNumberText::Shown(TFormattedNumeric<double>(&formats.alphaS, point.y));
        text += "\r\n";
    }
    return text;
}

bool Parse(std::string_view text, SCurve& curve, const SFormats& formats)
{
    TFormatter<double>& pressure = DPressureAlphaS::Formatter();
    SCurve read;
    std::size_t pos = 0;
    bool atEnd = false;
    // The key counts only at the very start and in this exact case; without it the area stays 0.
    // Once the key is there, a number must follow.
    if (text.substr(0, kAreaKey.size()) == kAreaKey) {
        pos = kAreaKey.size();
        double area = 0.0;
        if (!NNumberText::NextNumber(text, pos, area, atEnd))
            return false;
        read.dArea = formats.area.FromDisplay(area);
        if (!NNumberText::Within(formats.area, read.dArea))
            return false;
    }
    for (;;) {
        double x = 0.0;
        double y = 0.0;
        if (!NNumberText::NextNumber(text, pos, x, atEnd)) {
            // atEnd tells a finished text from one that goes on with something other than a
            // number.
            if (atEnd)
                break;
            return false;
        }
        // Running out of text here leaves a pressure without its alpha-s value, so the end is a
        // failure too.
        if (!NNumberText::NextNumber(text, pos, y, atEnd))
            return false;
        // The limits apply to stored values, so the conversion from display units has to come
        // before the checks.
        x = pressure.FromDisplay(x);
        y = formats.alphaS.FromDisplay(y);
        if (!NNumberText::Within(pressure, x) || !NNumberText::Within(formats.alphaS, y))
            return false;
        if (!read.points.empty() && !(x > read.points.back().x))
            return false;
        // Tested before the point is added: 10000 points pass, and one more pair refuses the file.
        if (read.points.size() >= kMaxPoints)
            return false;
        read.points.emplace_back(x, y);
    }
    curve = std::move(read);
    return true;
}

Result Read(const std::string& utf8Path, SCurve& curve, const SFormats& formats)
{
    std::string bytes;
    if (platform::ReadWholeFile(utf8Path, bytes, kMaxFileBytes) != 0)
        return Result::CannotOpen;
    return Parse(bytes, curve, formats) ? Result::Ok : Result::Malformed;
}

int Write(const std::string& utf8Path, const SCurve& curve, const SFormats& formats)
{
    return platform::WriteFileAtomically(utf8Path, Format(curve, formats));
}

} // namespace NAlphaSFile
