/*
 * Pulls numbers out of loosely formatted text. ParseXYLine cuts two fields off a line with
 * NextField and converts them with ReadNumber; ReadXYPairs applies it line by line and keeps what
 * parses. FindKeyword works on its own and returns a position from which reading can go on.
 */
#include "reports/model/XYTextReaders.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace {

// One field as "%lf" reads it: an optional sign, then the longest number
// prefix; the rest of the field is ignored.
bool ReadNumber(std::string_view field, double& value)
{
    // from_chars accepts a minus sign but no plus, so one plus is dropped here and a second one
    // fails. "+12abc" gives 12.
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    if (field.empty() || field.front() == '+')
        return false;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || ptr == field.data())
        return false;
    value = v;
    return true;
}

// A run of separators counts as one, so "1,,2" gives 1 and 2. A carriage return is no separator:
// it stays in the field, where ReadNumber ignores it after a number.
std::string_view NextField(std::string_view& rest)
{
    constexpr std::string_view kSeparators = " ,\t\n";
    const std::size_t begin = rest.find_first_not_of(kSeparators);
    if (begin == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(begin);
    const std::size_t end = std::min(rest.find_first_of(kSeparators), rest.size());
    std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end);
    return field;
}

bool SameIgnoringCase(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

} // namespace

bool ParseXYLine(std::string_view line, double& x, double& y)
{
    std::string_view rest = line;
    const std::string_view first = NextField(rest);
    if (first.empty())
        return false;
    const std::string_view second = NextField(rest);
    if (!ReadNumber(first, x))
        return false;
    return !second.empty() && ReadNumber(second, y);
}

bool ReadXYPairs(std::istream& is, std::vector<double>& xs, std::vector<double>& ys, std::size_t maximum,
                 std::streamoff end)
{
    const std::streamoff startPos = is.tellg();
    if (startPos < 0 || end < -1)
        return false;
    std::streamoff pos = startPos;
    std::streamoff afterLastPair = startPos;
    std::string line;
    while (is.good() && xs.size() < maximum) {
        if (!std::getline(is, line) && line.empty())
            break;
        // The newline that getline drops counts as one byte, unless the line ended with the
        // stream.
        pos += static_cast<std::streamoff>(line.size()) + (is.eof() ? 0 : 1);
        double x = 0.0;
        double y = 0.0;
        if (ParseXYLine(line, x, y)) {
            xs.push_back(x);
            ys.push_back(y);
            afterLastPair = pos;
        }
        // Tested after the line is used, so a pair on the line that crosses end is kept: from 0
        // with end 5, the lines "1 2" and "3 4" are both taken and the stream is set to 8.
        if (end != -1 && pos > end) {
            is.clear();
            is.seekg(afterLastPair);
            break;
        }
    }
    return true;
}

std::streamoff FindKeyword(std::istream& is, std::string_view keyword, std::streamoff start)
{
    if (start != -1)
        is.seekg(start);
    if (!keyword.empty()) {
        const char first = keyword.front();
        std::string candidate(keyword.size(), '\0');
        int c = 0;
        while (is.good() && (c = is.get()) != std::istream::traits_type::eof()) {
            const char ch = static_cast<char>(c);
            if (ch != first && static_cast<unsigned char>(ch) + 32 != static_cast<unsigned char>(first))
                continue;
            // The search resumes one character past this first letter, so overlapping starts are
            // found: "aab" in "aaab" fails at 0 and matches at 1, which returns 4.
            const std::streamoff after = is.tellg();
            if (after < 0)
                break;
            is.seekg(after - 1);
            is.read(candidate.data(), static_cast<std::streamsize>(candidate.size()));
            if (is.gcount() == static_cast<std::streamsize>(candidate.size())
                && std::equal(candidate.begin(), candidate.end(), keyword.begin(), keyword.end(), SameIgnoringCase))
                return is.tellg();
            // A short read near the end sets the fail bit, which would block the seek.
            is.clear();
            is.seekg(after);
        }
    }
    is.clear();
    return -1;
}
