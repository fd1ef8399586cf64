/*
 * Keeps a set-up of samples and quantities, edits it, and converts it to and from a line-based
 * text. Samples stay in ascending order of temperature, and each carries a string of marks whose
 * position k belongs to quantity k. FormatDefinition and ReadDefinitionLines must agree on the
 * order of lines and the number of tokens in each. Reading fills the definition as it goes, so a
 * failure keeps the parts already read. The remaining functions handle plain quantity lists,
 * display names and file access.
 */
#include "reports/hoa/HOADefinition.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/AtomicFile.h"

IHOASetup::~IHOASetup() = default;

bool IHOASetup::IsQuantityShared(std::size_t k) const
{
    int nChecked = 0;
    for (std::size_t i = 0; i < GetSampleCount(); ++i) {
        // The count rises only for a selected sample, and the search stops at the second one.
        if (IsSelected(i, k) && ++nChecked >= 2)
            return true;
    }
    return false;
}

CHOADefinition::CHOADefinition(std::string title, std::string logoPath)
    : m_quantities{kHOAQuantityDefault}, m_title(std::move(title)), m_logoPath(std::move(logoPath))
{
}

std::string CHOADefinition::GetSampleFile(std::size_t i) const
{
    return i < m_samples.size() ? m_samples[i].path : std::string();
}

double CHOADefinition::GetSampleTemperature(std::size_t i) const
{
    return i < m_samples.size() ? m_samples[i].dTemperature : 0.0;
}

double CHOADefinition::GetQuantity(std::size_t k) const
{
    return k < m_quantities.size() ? m_quantities[k] : 0.0;
}

bool CHOADefinition::IsSelected(std::size_t i, std::size_t k) const
{
    if (i >= m_samples.size() || k >= m_quantities.size())
        return false;
    // A mark that is not there reads as not selected, while ExtendMarks fills gaps with '1'. With
    // three quantities, marks "1" read as 1, 0, 0 until ExtendMarks makes them "111".
    const std::string& marks = m_samples[i].marks;
    return k < marks.size() && marks[k] == '1';
}

bool CHOADefinition::HasSample(const std::string& path) const
{
    return std::any_of(m_samples.begin(), m_samples.end(), [&](const SHOASample& s) { return s.path == path; });
}

bool CHOADefinition::AddSample(const std::string& path, double dTemperature, const std::string& marks)
{
    // The path identifies a sample, compared as plain text, so two spellings of one file count as
    // two samples.
    if (HasSample(path) || m_samples.size() >= kHOAMaxSamples)
        return false;
    // The new sample goes before the first strictly warmer one, so equal temperatures keep the
    // order in which they were added.
    auto at = std::find_if(m_samples.begin(), m_samples.end(),
                           [&](const SHOASample& s) { return s.dTemperature > dTemperature; });
    m_samples.insert(at, SHOASample{path, dTemperature, marks});
    return true;
}

void CHOADefinition::RemoveSample(std::size_t i)
{
    if (i < m_samples.size())
        m_samples.erase(m_samples.begin() + static_cast<std::ptrdiff_t>(i));
}

void CHOADefinition::ExtendMarks()
{
    for (SHOASample& s : m_samples) {
        // Marks are only lengthened; those beyond the number of quantities stay as they are.
        if (s.marks.size() < m_quantities.size())
            s.marks.append(m_quantities.size() - s.marks.size(), '1');
    }
}

void CHOADefinition::SetSelected(std::size_t i, std::size_t k, bool bChecked)
{
    if (i >= m_samples.size() || k >= m_quantities.size())
        return;
    std::string& marks = m_samples[i].marks;
    // Missing marks up to k are filled in first, so that the write below stays inside the string.
    // Clearing k = 2 in "0" gives "011" and then "010".
    if (marks.size() <= k)
        marks.append(k + 1 - marks.size(), '1');
    marks[k] = bChecked ? '1' : '0';
}

// ---- quantity lists --------------------------------------------------------------------------

bool AddQuantitySorted(std::vector<double>& list, double v)
{
    if (list.size() >= kHOAMaxQuantities)
        return false;
    // The list must already be ascending for the binary search. Equal values are kept, the new one
    // after the old.
    list.insert(std::upper_bound(list.begin(), list.end(), v), v);
    return true;
}

namespace {

bool IsBlank(char c)
{
    // The set is fixed, so the result does not depend on the locale or on the sign of char.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Splits a line into blank-separated tokens.
std::vector<std::string_view> Tokens(std::string_view line)
{
    // The tokens are views into the line, so the text behind it must outlive them.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        // Trailing blanks end the scan with nothing collected, and no empty token is added for
        // them.
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A whole token as a finite double.
bool ParseDouble(std::string_view token, double& v)
{
    // std::from_chars does not accept a leading plus sign.
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    const char* end = token.data() + token.size();
    auto [p, ec] = std::from_chars(token.data(), end, v);
    // The whole token must be used up, so "77K" fails. The finite test is needed because
    // std::from_chars also reads "inf" and "nan".
    return ec == std::errc() && p == end && std::isfinite(v);
}

template <class T>
bool ParseUnsigned(std::string_view token, T& v)
{
    // Neither a sign nor a value too large for T is accepted: "-1" fails, and so does "65536" for
    // a WORD.
    const char* end = token.data() + token.size();
    auto [p, ec] = std::from_chars(token.data(), end, v);
    return ec == std::errc() && p == end;
}

// The lines of a text: LF ends a line, a CR before it is dropped; a last
// line without an end counts too.
class CLineReader {
public:
    explicit CLineReader(std::string_view text) : m_text(text) {}
    bool Next(std::string_view& line)
    {
        if (m_pos >= m_text.size())
            return false;
        std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos)
            end = m_text.size();
        line = m_text.substr(m_pos, end - m_pos);
        // Stepping past the LF means that a text ending in LF yields no extra empty line.
        m_pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    }
    // The next line's tokens; false when there is no line or it has not
    // exactly `count` tokens.
    bool NextTokens(std::size_t count, std::vector<std::string_view>& tokens)
    {
        std::string_view line;
        if (!Next(line))
            return false;
        tokens = Tokens(line);
        return tokens.size() == count;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

constexpr const char* kEol = "\r\n";

std::string Flag(WORD w)
{
    return std::to_string(static_cast<unsigned>(w));
}

} // namespace

std::string FormatQuantityList(const std::vector<double>& list)
{
    std::string out;
    // Room for the widest double in fixed notation.
    char buf[std::numeric_limits<double>::max_exponent10 + 32];
    for (double v : list) {
        // The longest result has a sign, 309 digits, a point and 6 decimals, 317 characters in a
        // buffer of 340. A value of 0.5 is written as 0.500000.
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
        if (ec != std::errc())
            continue;
        out.append(buf, p);
        out += kEol;
    }
    return out;
}

UINT ReadQuantityList(std::string_view text, std::vector<double>& list)
{
    list.clear();
    for (std::string_view token : Tokens(text)) {
        double v = 0.0;
        // After a bad token the list keeps the values read before it.
        if (!ParseDouble(token, v))
            return IDS_HOA_BAD_LIST;
        // Once the list is full the rest of the text is neither stored nor checked, and the
        // reading counts as successful.
        if (!AddQuantitySorted(list, v))
            break;
    }
    return 0;
}

// ---- definitions -----------------------------------------------------------------------------

std::string FormatHOANumber(double v)
{
    char buf[64];
    // Twelve significant digits are kept, so 77.35 stays 77.35 and one third becomes
    // 0.333333333333.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 12);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::string FormatDefinition(const CHOADefinition& def)
{
    std::string out;
    out += std::to_string(def.m_quantities.size()) + kEol;
    for (double q : def.m_quantities)
        out += FormatHOANumber(q) + kEol;
    out += std::to_string(def.m_samples.size()) + kEol;
    for (std::size_t i = 0; i < def.m_samples.size(); ++i) {
        // The path has a line to itself because it may hold blanks. It must not hold a line break,
        // which would shift the lines after it; the same goes for the title and the logo path.
        out += def.m_samples[i].path + kEol;
        out += FormatHOANumber(def.m_samples[i].dTemperature);
        // One mark is written for each quantity, even where the marks string is shorter, because
        // the reader insists on that number. A sample at 77.35 with two quantities may give "77.35
        // 1 0".
        for (std::size_t k = 0; k < def.m_quantities.size(); ++k)
            out += def.IsSelected(i, k) ? " 1" : " 0";
        out += kEol;
    }
    out += Flag(def.m_wTitleFlag) + kEol;
    out += def.m_title + kEol;
    out += Flag(def.m_wLogoFlag) + " " + FormatHOANumber(def.m_dLogoWidth) + " " + FormatHOANumber(def.m_dLogoHeight) +
           kEol;
    out += def.m_logoPath + kEol;
    out += Flag(def.m_awPages[0]) + " " + Flag(def.m_awPages[1]) + " " + Flag(def.m_awPages[2]) + kEol;
    out += Flag(def.m_wCopies) + " " + Flag(def.m_wDestination) + kEol;
    out += FormatHOANumber(def.m_dRangeStart) + " " + FormatHOANumber(def.m_dRangeEnd) + " " +
           std::to_string(def.m_nRangePoints) + kEol;
    return out;
}

namespace {

UINT ReadDefinitionLines(std::string_view text, CHOADefinition& def)
{
    CLineReader reader(text);
    std::vector<std::string_view> tok;

    std::size_t nQuantities = 0;
    if (!reader.NextTokens(1, tok) || !ParseUnsigned(tok[0], nQuantities) || nQuantities > kHOAMaxQuantities)
        return IDS_HOA_BAD_DEFINITION;
    // The file's quantities in file order; the list keeps them ascending
    // (equal values in file order), and the marks follow that order.
    std::vector<double> fileQuantities;
    UINT nStatus = 0;
    for (std::size_t k = 0; k < nQuantities; ++k) {
        double v = 0.0;
        // A bad quantity ends the loop but does not return yet, so the values before it still
        // reach the definition in sorted order.
        if (!reader.NextTokens(1, tok) || !ParseDouble(tok[0], v)) {
            nStatus = IDS_HOA_BAD_DEFINITION;
            break;
        }
        fileQuantities.push_back(v);
    }
    // Entry j will hold the file position of the j-th smallest quantity. Quantities 30, 10, 20
    // give the order 1, 2, 0.
    std::vector<std::size_t> order(fileQuantities.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return fileQuantities[a] < fileQuantities[b]; });
    def.m_quantities.clear();
    for (std::size_t k : order)
        def.m_quantities.push_back(fileQuantities[k]);
    if (nStatus != 0)
        return nStatus;

    std::size_t nSamples = 0;
    if (!reader.NextTokens(1, tok) || !ParseUnsigned(tok[0], nSamples) || nSamples > kHOAMaxSamples)
        return IDS_HOA_BAD_DEFINITION;
    for (std::size_t i = 0; i < nSamples; ++i) {
        std::string_view path;
        double dTemperature = 0.0;
        // The second line of a sample holds its temperature and one mark for each quantity, hence
        // the extra token.
        if (!reader.Next(path) || !reader.NextTokens(nQuantities + 1, tok) || !ParseDouble(tok[0], dTemperature))
            return IDS_HOA_BAD_DEFINITION;
        std::string fileMarks;
        for (std::size_t k = 0; k < nQuantities; ++k) {
            unsigned nMark = 0;
            if (!ParseUnsigned(tok[k + 1], nMark))
                return IDS_HOA_BAD_DEFINITION;
            fileMarks += nMark != 0 ? '1' : '0';
        }
        std::string marks;
        // The marks move along with their quantities. With the order 1, 2, 0, file marks "100"
        // become "001".
        for (std::size_t k : order)
            marks += fileMarks[k];
        std::string pathText(path);
        // A sample whose file is not found is left out without an error; its lines have been read
        // by now, so the reader stays in step. A file without quantities gives each sample the
        // mark "1", which matches the default quantity that ReadDefinition adds afterwards.
        if (IsHOARegularFile(pathText))
            def.AddSample(pathText, dTemperature, nQuantities == 0 ? std::string("1") : marks);
    }

    std::string_view line;
    if (!reader.NextTokens(1, tok) || !ParseUnsigned(tok[0], def.m_wTitleFlag) || !reader.Next(line))
        return IDS_HOA_BAD_DEFINITION;
    def.m_title = std::string(line);

    // The numbers go into locals first, so a bad line leaves all three logo fields as they were.
    WORD wLogo = 0;
    double dWidth = 0.0;
    double dHeight = 0.0;
    if (!reader.NextTokens(3, tok) || !ParseUnsigned(tok[0], wLogo) || !ParseDouble(tok[1], dWidth) ||
        !ParseDouble(tok[2], dHeight))
        return IDS_HOA_BAD_DEFINITION;
    def.m_wLogoFlag = wLogo;
    def.m_dLogoWidth = dWidth;
    def.m_dLogoHeight = dHeight;
    if (!reader.Next(line))
        return IDS_HOA_BAD_DEFINITION;
    std::string logo(line);
    // If the named file is missing, the definition keeps the logo path it already had.
    if (IsHOARegularFile(logo))
        def.m_logoPath = logo;

    WORD aw[3] = {};
    if (!reader.NextTokens(3, tok) || !ParseUnsigned(tok[0], aw[0]) || !ParseUnsigned(tok[1], aw[1]) ||
        !ParseUnsigned(tok[2], aw[2]))
        return IDS_HOA_BAD_DEFINITION;
    std::copy(aw, aw + 3, def.m_awPages);

    WORD wCopies = 0;
    WORD wKind = 0;
    if (!reader.NextTokens(2, tok) || !ParseUnsigned(tok[0], wCopies) || !ParseUnsigned(tok[1], wKind))
        return IDS_HOA_BAD_DEFINITION;
    def.m_wCopies = wCopies;
    // A kind above DEST_FILE is replaced by the screen and does not make the reading fail.
    def.m_wDestination = wKind <= CHOADefinition::DEST_FILE ? wKind : WORD(CHOADefinition::DEST_SCREEN);

    double dStart = 0.0;
    double dEnd = 0.0;
    std::uint32_t nPoints = 0;
    if (!reader.NextTokens(3, tok) || !ParseDouble(tok[0], dStart) || !ParseDouble(tok[1], dEnd) ||
        !ParseUnsigned(tok[2], nPoints))
        return IDS_HOA_BAD_DEFINITION;
    def.m_dRangeStart = dStart;
    def.m_dRangeEnd = dEnd;
    def.m_nRangePoints = nPoints;
    return 0;
}

} // namespace

UINT ReadDefinition(std::string_view text, CHOADefinition& def)
{
    const UINT status = ReadDefinitionLines(text, def);
    // A file that failed before its quantities leaves a list the caller
    // emptied: the set-up never goes without a quantity.
    if (def.m_quantities.empty())
        def.m_quantities.push_back(kHOAQuantityDefault);
    // When the status is not 0, the definition may be partly filled.
    return status;
}

std::string HOASampleDisplayName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A dot in first place is part of the name, so ".abc" stays whole, while "a.b.txt" becomes
    // "a.b".
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    // The start of each UTF-8 character.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // UTF-8 continuation bytes have the top bits 10 and do not start a character.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    // The limit counts characters, not bytes. A name of 41 is cut where its 31st character starts,
    // which leaves 30 and three dots and splits no character; a name of 40 stays whole.
    if (starts.size() > 40)
        name = name.substr(0, starts[30]) + "...";
    return name;
}

bool IsHOARegularFile(const std::string& path)
{
    // A symbolic link passes if it leads to a regular file, since stat follows links. The empty
    // path is turned down first.
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int SaveDefinitionFile(const std::string& path, const CHOADefinition& def)
{
    return platform::WriteFileAtomically(path, FormatDefinition(def));
}

int SaveQuantityListFile(const std::string& path, const std::vector<double>& list)
{
    return platform::WriteFileAtomically(path, FormatQuantityList(list));
}

int LoadTextFile(const std::string& path, std::string& text)
{
    return platform::ReadWholeFile(path, text, std::size_t(16) << 20);
}

std::string HOAStateFolder(const std::string& programFolder, bool bSecured)
{
    std::string folder = programFolder;
    // The slash is added only where one is missing, so "/a" and "/a/" both give "/a/status/" when
    // secured. An empty folder stays relative and gives "status/".
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (bSecured)
        folder += "status/";
    return folder;
}
