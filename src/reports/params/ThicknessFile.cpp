#include "reports/params/ThicknessFile.h"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "analysiscond/AnalysisCondValues.h"
#include "core/Str.h"
#include "platform/AtomicFile.h"
#include "reports/model/Thickness.h"
#include "reports/params/UserDefinedEquation.h"

namespace NThicknessFile {

namespace {

// A thickness file is small; anything larger than this is not one.
constexpr std::size_t kMaxFileBytes = std::size_t(16) << 20;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string CellText(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.FormatForDisplay(text);
    text.Trim();
    return text.ToUtf8();
}

// The next number of the text from `pos`, leading white space skipped.
// False at the end of the text or before anything that is not a number.
bool NextNumber(std::string_view text, std::size_t& pos, double& value, bool& atEnd)
{
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    atEnd = pos >= text.size();
    if (atEnd)
        return false;
    if (text[pos] == '+')
        ++pos;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || ptr == first)
        return false;
    pos = static_cast<std::size_t>(ptr - text.data());
    // A number runs up to white space or the end of the text.
    return pos >= text.size() || IsSpace(text[pos]);
}

bool Within(double value, double lower, double upper) { return value >= lower && value <= upper; }

} // namespace

std::string Format(const std::vector<CZVPoint>& points)
{
    std::string text;
    for (const CZVPoint& point : points) {
        text += CellText(DPressureRel(point.x));
        text += '\t';
        text += CellText(DThickness(point.y));
        text += "\r\n";
    }
    return text;
}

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
        x = pressure.GetFormatter()->FromDisplay(x);
        t = thickness.GetFormatter()->FromDisplay(t);
        if (!Within(x, pressure.GetLowerLimit(), pressure.GetUpperLimit()) ||
            !Within(t, thickness.GetLowerLimit(), thickness.GetUpperLimit()))
            return false;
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
