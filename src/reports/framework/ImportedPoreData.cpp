/*
 * Turns text holding pore size distributions into data sets of sizes and incremental volumes,
 * keeps them in a bounded list that can be stored, and gives them back as curves. ParseAll copies
 * the text and calls ParseDataSet block by block; that finds a header, reads the number pairs
 * under it and brings them to one form: sizes as diameters, largest first, with the volume gained
 * at each size. Convert relies on that order when it derives the cumulative and differential
 * forms, and FillCurve puts its result into a graph curve. The stream's read position is the state
 * the parsing steps share, so each step must leave it where the next one has to start.
 */
#include "reports/framework/ImportedPoreData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "core/BaseUnits.h"
#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/Seams.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/PointInterpolator.h"
#include "reports/model/RSGraphCurveData.h"

using namespace NBinaryIO;

namespace {

// The ids ending in _FIRST head runs of consecutive strings that are reached by adding to the id:
// 24359 to 24361, 24362 to 24364, 24365 and 24366, 24367 to 24369. Renumbering has to keep each
// run together.
constexpr UINT IDS_SOURCE_HEAD = 24351;
constexpr UINT IDS_SET_READ = 24352;
constexpr UINT IDS_SET_FAILED = 24353;
constexpr UINT IDS_REASON_FORMAT = 24354;
constexpr UINT IDS_REASON_ORDER = 24355;
constexpr UINT IDS_REASON_CUT = 24356;
constexpr UINT IDS_REASON_CUMULATIVE = 24357;
constexpr UINT IDS_LIMIT = 24358;
constexpr UINT IDS_GENERIC_FIRST = 24359;
constexpr UINT IDS_HINT_FIRST = 24362;
constexpr UINT IDS_CLOSING_FIRST = 24365;
constexpr UINT IDS_POROSIMETER_FIRST = 24367;
constexpr UINT IDS_REASON_TOO_FEW = 24371;

// Both slots are filled through SetImportedListDialog and SetImportedListPaste. Edit and
// PasteFromClipboard check for null and return false while nothing is set.
CSeamSlot<ImportedListDialog> g_ListDialog("Imported pore data list dialog", "reports/framework");
CSeamSlot<ImportedListPaste> g_ListPaste("Imported pore data paste", "reports/framework");

// Reads a 32-bit count and then that many doubles, the layout WriteDoubles produces. On failure
// `out` may hold part of the values, so callers read into a local vector first.
bool ReadDoubles(std::istream& is, std::vector<double>& out)
{
    std::int32_t n = 0;
    if (!ReadI32(is, n) || n < 0)
        return false;
    out.clear();
    // The count comes from the stream, so the reservation is capped at 65536 values; a damaged
    // count then fails at the first missing value instead of asking for a huge block. Longer
    // arrays still load, as push_back grows the vector.
    out.reserve(static_cast<std::size_t>(std::min<std::int32_t>(n, 1 << 16)));
    for (std::int32_t i = 0; i < n; ++i) {
        double v = 0.0;
        if (!ReadDouble(is, v))
            return false;
        out.push_back(v);
    }
    return true;
}

bool WriteDoubles(std::ostream& os, const std::vector<double>& values)
{
    if (!WriteI32(os, static_cast<std::int32_t>(values.size())))
        return false;
    for (double v : values)
        if (!WriteDouble(os, v))
            return false;
    return true;
}

// Lowers A to Z and leaves every other character as it is, so a superscript three in a unit passes
// through unchanged for IsVolumeUnit to compare.
std::u16string Lower(const CStr& s)
{
    std::u16string t = s.ToU16String();
    for (char16_t& c : t)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return t;
}

// The trimmed text strictly between two positions; both delimiters are left out. `before` must be
// greater than `after`, or the unsigned length wraps round; the header readers check the order of
// the positions first.
CStr Between(const std::u16string& line, std::size_t after, std::size_t before)
{
    CStr s(line.substr(after + 1, before - after - 1));
    s.Trim();
    return s;
}

// The first two tokens of a line as numbers.
bool ReadPair(const CStr& line, double& x, double& y)
{
    const std::string text = line.ToUtf8();
    double values[2] = {0.0, 0.0};
    int found = 0;
    std::size_t pos = 0;
    while (found < 2) {
        // Commas count as separators just like blanks and tabs, and a run of them counts as one:
        // "12.5, 0.03" gives 12.5 and 0.03. A number written with a decimal comma is therefore
        // split in two.
        pos = text.find_first_not_of(" ,\t\n\r", pos);
        if (pos == std::string::npos)
            return false;
        const std::size_t end = text.find_first_of(" ,\t\n\r", pos);
        const std::string token = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // sscanf needs a number only at the start of the token, so "12nm" reads as 12. A token
        // that starts with anything else rejects the line, which is how text lines among the pairs
        // are told apart.
        if (std::sscanf(token.c_str(), "%lf", &values[found]) != 1)
            return false;
        ++found;
        if (end == std::string::npos)
            break;
        pos = end;
    }
    if (found < 2)
        return false;
    // The results are assigned only here, so x and y keep their values when the line is rejected.
    x = values[0];
    y = values[1];
    return true;
}

// Joins `count` strings with consecutive ids; the separator follows each one, the last included.
CStr Texts(UINT first, int count, const char16_t* separator)
{
    CStr out;
    for (int i = 0; i < count; ++i) {
        out.Append(CStr(first + static_cast<UINT>(i)));
        out.Append(separator);
    }
    return out;
}

} // namespace

// ---- kinds and conversions --------------------------------------------------------------------

CDistributionKind CDistributionKind::FromTwoWay(int nCode) { return CDistributionKind(nCode == 1 ? DIFFERENTIAL : CUMULATIVE); }

// Code 2 is log differential and 1 differential; any other code falls back to cumulative.
CDistributionKind CDistributionKind::FromThreeWay(int nCode)
{
    return CDistributionKind(nCode == 2 ? LOG_DIFFERENTIAL : nCode == 1 ? DIFFERENTIAL : CUMULATIVE);
}

// A type without a case of its own is treated as cumulative, so a new type needs a case here to be
// shown otherwise.
CDistributionKind CDistributionKind::FromDFT(int nType)
{
    switch (nType) {
    case 6:
        return CDistributionKind(INCREMENTAL);
    case 7:
        return CDistributionKind(LOG_DIFFERENTIAL);
    case 10:
        return CDistributionKind(DIFFERENTIAL);
    default:
        return CDistributionKind(CUMULATIVE);
    }
}

// Decides the direction by majority: the rising steps, or the falling ones, must outnumber all
// other steps together. {1, 1, 2} has one rise and one equal step and is refused, as are empty and
// single-value input; refused values stay unchanged. A few steps against the trend are accepted
// and become negative increments: {1, 3, 2, 5} gives {1, 2, -1, 3}.
bool CumulativeToIncremental(std::vector<double>& values)
{
    std::size_t rises = 0;
    std::size_t falls = 0;
    std::size_t equal = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] > values[i - 1])
            ++rises;
        else if (values[i] < values[i - 1])
            ++falls;
        else
            ++equal;
    }
    // The differences are taken from a copy, because the rising loop would otherwise subtract a
    // predecessor it has already overwritten.
    const std::vector<double> c = values;
    const std::size_t n = c.size();
    // Rising values were summed from the first entry on, so the first value is already an
    // increment and stays: {1, 3, 6} becomes {1, 2, 3}.
    if (rises > falls + equal) {
        for (std::size_t i = 1; i < n; ++i)
            values[i] = c[i] - c[i - 1];
        return true;
    }
    // Falling values were summed from the last entry back, so the last one stays: {6, 5, 3}
    // becomes {1, 2, 3}.
    if (falls > rises + equal) {
        for (std::size_t i = 0; i + 1 < n; ++i)
            values[i] = c[i] - c[i + 1];
        return true;
    }
    return false;
}

// Expects sizes from largest to smallest with an incremental volume for each. The outputs are
// emptied first, so a false return leaves them empty. bFromLargest matters for the cumulative kind
// alone, bSmoothed for the two differential kinds. Differential output has at most one point fewer
// than the data set, so a single pair yields true with no points.
bool CDistributionDataSet::Convert(std::vector<double>& x, std::vector<double>& y, const CDistributionKind& kind,
                                   bool bFromLargest, bool bSmoothed) const
{
    x.clear();
    y.clear();
    const std::size_t n = std::min(m_aSizes.size(), m_aVolumes.size());
    if (n == 0)
        return false;
    const std::vector<double>& s = m_aSizes;
    const std::vector<double>& v = m_aVolumes;
    switch (kind.Get()) {
    case CDistributionKind::INCREMENTAL:
        x.assign(s.begin(), s.begin() + static_cast<long>(n));
        y.assign(v.begin(), v.begin() + static_cast<long>(n));
        return true;
    case CDistributionKind::CUMULATIVE: {
        x.assign(s.begin(), s.begin() + static_cast<long>(n));
        y.assign(n, 0.0);
        double sum = 0.0;
        // Index 0 is the largest size. Volumes {1, 2, 3} give {1, 3, 6} summed from the largest
        // and {6, 5, 3} from the smallest, the two shapes CumulativeToIncremental undoes.
        if (bFromLargest) {
            for (std::size_t i = 0; i < n; ++i)
                y[i] = sum += v[i];
        } else {
            for (std::size_t i = n; i-- > 0;)
                y[i] = sum += v[i];
        }
        return true;
    }
    case CDistributionKind::DIFFERENTIAL:
    case CDistributionKind::LOG_DIFFERENTIAL: {
        const bool bLog = kind.Get() == CDistributionKind::LOG_DIFFERENTIAL;
        std::vector<double> smooth;
        // The interpolator gets the running total from the largest size and hands its result back
        // in the same points. The loop below indexes `smooth` by row, so there must be a point for
        // each row but the last.
        if (bSmoothed) {
            std::vector<CZVPoint> pts;
            double sum = 0.0;
            for (std::size_t j = 0; j < n; ++j)
                pts.emplace_back(s[j], sum += v[j]);
            CPointInterpolator interpolator;
            interpolator.Derivative(pts, 0, bLog ? 1 : 0);
            for (const CZVPoint& p : pts)
                smooth.push_back(p.y);
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
            // An interval of equal sizes has no width: it gives no point.
            if (s[i] == s[i + 1])
                continue;
            // The point sits at the middle of the interval, for the log form too.
            x.push_back((s[i] + s[i + 1]) / 2.0);
            if (bSmoothed) {
                y.push_back(smooth[i]);
                continue;
            }
            double width = 0.0;
            if (bLog) {
                // The log width is the difference of the logarithms: sizes 100 and 10 give 1. A
                // ratio that is not positive has no logarithm, and the tiny width stands in for it
                // so that the division can go on.
                const double ratio = s[i] / s[i + 1];
                width = ratio > 0.0 ? std::log10(ratio) : 1e-9;
            } else {
                width = s[i] - s[i + 1];
            }
            // Entry i + 1 holds the volume gained between size i and size i + 1. Sizes 100 and 80
            // with 4 at the second give 4 / 20 = 0.2 at 90. The first volume belongs to no
            // interval and is not used.
            y.push_back(v[i + 1] / width);
        }
        return true;
    }
    default:
        return false;
    }
}

// ---- data set and list records ----------------------------------------------------------------

DWORD CImportedPoreDataSet::GetSize() const
{
    return 1 + m_strName.GetStreamSize() + 4 + 8 * static_cast<DWORD>(m_aSizes.size()) + 4 +
           8 * static_cast<DWORD>(m_aVolumes.size());
}

// Reads into locals and assigns the members at the end, so a failed read leaves the data set as it
// was. Arrays of different length are refused, because entry i of one belongs to entry i of the
// other.
WORD CImportedPoreDataSet::ReadData(std::istream& is)
{
    CStr name;
    std::vector<double> sizes;
    std::vector<double> volumes;
    if (!name.ReadBinary(is) || !ReadDoubles(is, sizes) || !ReadDoubles(is, volumes) || sizes.size() != volumes.size())
        return 0;
    m_strName = name;
    m_aSizes = std::move(sizes);
    m_aVolumes = std::move(volumes);
    return 1;
}

WORD CImportedPoreDataSet::WriteData(std::ostream& os)
{
    return m_strName.WriteBinary(os) && WriteDoubles(os, m_aSizes) && WriteDoubles(os, m_aVolumes) ? 1 : 0;
}

// Without both columns the curve is left alone. Otherwise the columns are cleared before the
// conversion, so a kind Convert refuses leaves an empty curve rather than the previous points.
void CImportedPoreDataSet::FillCurve(CRSGraphCurveData& curve, const CDistributionKind& kind, bool bFromLargest,
                                     bool bSmoothed) const
{
    CDataSetColumn* pX = curve.GetXDataSet();
    CDataSetColumn* pY = curve.GetYDataSet();
    if (pX == nullptr || pY == nullptr)
        return;
    pX->Clear();
    pY->Clear();
    std::vector<double> x;
    std::vector<double> y;
    if (!Convert(x, y, kind, bFromLargest, bSmoothed))
        return;
    // The stored sizes are in base units and are brought to the display unit here, point by point;
    // the data set itself is not changed.
    const CUnitList units(SmallLength_T::Instance());
    for (std::size_t i = 0; i < x.size(); ++i) {
        pX->AppendDouble(CBaseUnits::Instance().ToDisplay(x[i], units));
        pY->AppendDouble(y[i]);
    }
}

DWORD CImportedPoreDataSetList::GetSize() const
{
    DWORD n = 1 + 4;
    for (const CImportedPoreDataSet& set : m_aSets)
        n += set.GetSize();
    return n;
}

WORD CImportedPoreDataSetList::ReadData(std::istream& is)
{
    std::uint32_t count = 0;
    // The count is checked before the vector is sized by it, so a damaged count cannot cause a
    // large allocation, and a loaded list keeps the limit Append enforces.
    if (!ReadU32(is, count) || count > kMaxSets)
        return 0;
    std::vector<CImportedPoreDataSet> sets(count);
    for (CImportedPoreDataSet& set : sets)
        if (set.Read(is) == 0)
            return 0;
    // The old sets are replaced only after every set was read; a failure half way keeps the list
    // intact.
    m_aSets = std::move(sets);
    return 1;
}

WORD CImportedPoreDataSetList::WriteData(std::ostream& os)
{
    if (!WriteU32(os, static_cast<std::uint32_t>(m_aSets.size())))
        return 0;
    for (CImportedPoreDataSet& set : m_aSets)
        if (set.Write(os) == 0)
            return 0;
    return 1;
}

// A full list refuses the set and stays unchanged.
bool CImportedPoreDataSetList::Append(CImportedPoreDataSet set)
{
    if (IsFull())
        return false;
    m_aSets.push_back(std::move(set));
    return true;
}

// An index past the end is ignored.
void CImportedPoreDataSetList::RemoveAt(std::size_t i)
{
    if (i < m_aSets.size())
        m_aSets.erase(m_aSets.begin() + static_cast<long>(i));
}

void SetImportedListDialog(ImportedListDialog pDialog) { g_ListDialog.Set(pDialog); }
void SetImportedListPaste(ImportedListPaste pPaste) { g_ListPaste.Set(pPaste); }

// The dialog works directly on this list, so its state is saved first and put back when the dialog
// returns false. Each path after PushSnapshot drops the snapshot exactly once; a new return path
// has to do the same.
bool CImportedPoreDataSetList::Edit(void* pParentView)
{
    const ImportedListDialog pDialog = g_ListDialog.Get();
    if (pDialog == nullptr)
        return false;
    PushSnapshot();
    if (pDialog(*this, pParentView)) {
        DropSnapshot();
        return true;
    }
    RestoreSnapshot();
    DropSnapshot();
    return false;
}

bool CImportedPoreDataSetList::PasteFromClipboard(void* pWindow)
{
    const ImportedListPaste pPaste = g_ListPaste.Get();
    return pPaste != nullptr && pPaste(*this, pWindow);
}

// ---- parsers ----------------------------------------------------------------------------------

CImportedPoreDataParser::~CImportedPoreDataParser() = default;

// Reads up to a line feed and removes one carriage return before it. An empty line returns true
// with empty text; false means that nothing was left to read or that the line was too long, and
// `line` is then unchanged.
bool CImportedPoreDataParser::ReadLine(std::istream& is, CStr& line)
{
    std::string bytes;
    bool any = false;
    for (;;) {
        const int c = is.get();
        if (c == std::char_traits<char>::eof()) {
            // Reaching the end sets the fail flag as well. It is cleared so that a last line
            // without a line feed still counts as read, while the end flag stays for ParseDataSet,
            // which tests it.
            is.clear(is.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
            is.setstate(std::ios::eofbit);
            break;
        }
        any = true;
        if (c == '\n')
            break;
        bytes.push_back(static_cast<char>(c));
        // The one extra byte leaves room for a carriage return: a line of exactly kMaxLine
        // characters passes with either line ending. The exact limit is tested after the return is
        // removed.
        if (bytes.size() > kMaxLine + 1)
            return false;
    }
    if (!any)
        return false;
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    if (bytes.size() > kMaxLine)
        return false;
    line.AssignNarrow(bytes);
    return true;
}

// Looks ahead for the next opening parenthesis, which marks the following header, and returns the
// offset just past it, or -1 when there is none. A parenthesis at offset 100 gives 101. The read
// position is restored.
std::streamoff CImportedPoreDataParser::FindBlockEnd(std::istream& is)
{
    // With the end flag still set from ReadLine, tellg would report -1 and the position could not
    // be restored.
    is.clear();
    const std::streampos start = is.tellg();
    std::streamoff end = -1;
    std::streamoff offset = start;
    for (int c = is.get(); c != std::char_traits<char>::eof(); c = is.get()) {
        ++offset;
        if (c == '(') {
            end = offset;
            break;
        }
    }
    is.clear();
    is.seekg(start);
    return end;
}

// The factor to angstroms, the unit sizes are stored in: 5 nm becomes 50. 0 means an unknown unit,
// and ParseDataSet tests for exactly that value.
double CImportedPoreDataParser::SizeFactor(const CStr& unit)
{
    const std::u16string u = Lower(unit);
    if (u == u"a")
        return 1.0;
    if (u == u"nm")
        return 10.0;
    if (u == u"um")
        return 10000.0;
    return 0.0;
}

// The accepted spellings all name the same unit, since a millilitre is a cubic centimetre; that is
// why volumes are never scaled. A unit of another magnitude would need a factor as sizes have.
bool CImportedPoreDataParser::IsVolumeUnit(const CStr& unit)
{
    const std::u16string u = Lower(unit);
    return u == u"cm\u00b3/g" || u == u"cm3/g" || u == u"ml/g";
}

// 0 makes ParseDataSet turn the volumes into increments, 1 leaves them as they are, and -1 is an
// unknown word.
int CImportedPoreDataParser::KindOf(const CStr& kind)
{
    const std::u16string k = Lower(kind);
    if (k == u"cumulative")
        return 0;
    if (k == u"incremental")
        return 1;
    return -1;
}

// Skips lines until one has the form "Sample 1 (nm, cm3/g, cumulative)". The last opening
// parenthesis counts, so the name may contain parentheses itself; it may not be missing or contain
// a comma, as the first comma of the line must follow that parenthesis.
bool CImportedPoreDataParser::ReadHeader(std::istream& is, SHeader& header)
{
    CStr text;
    while (ReadLine(is, text)) {
        const std::u16string line = text.ToU16String();
        const std::size_t open = line.rfind(u'(');
        const std::size_t firstComma = line.find(u',');
        const std::size_t lastComma = line.rfind(u',');
        const std::size_t close = line.rfind(u')');
        if (open == std::u16string::npos || open == 0 || firstComma == std::u16string::npos ||
            close == std::u16string::npos || !(open < firstComma && firstComma < lastComma && lastComma < close))
            continue;
        header.name = CStr(line.substr(0, open));
        header.name.Trim();
        header.sizeUnit = Between(line, open, firstComma);
        header.volumeUnit = Between(line, firstComma, lastComma);
        header.kind = Between(line, lastComma, close);
        // This format has no word for radius, so its sizes are taken as diameters.
        header.bDiameter = true;
        // Must come after the header line was read, or the search would find this header's own
        // parenthesis.
        header.blockEnd = FindBlockEnd(is);
        return true;
    }
    return false;
}

// Takes the name from a title line, if one comes first, and the units from a column line such as
// "Pore Diameter (nm) Cumulative Intrusion (mL/g)": size unit nm, kind Cumulative, volume unit
// mL/g. Without a title the name is not set here.
bool CMerivonParser::ReadHeader(std::istream& is, SHeader& header)
{
    bool bTitle = false;
    CStr text;
    while (ReadLine(is, text)) {
        const std::u16string line = text.ToU16String();
        if (line.empty())
            continue;
        // The fragment matches both Intrusion and Extrusion. Only the first title counts, and the
        // line is consumed here, so parentheses in it are not mistaken for the column line.
        if (!bTitle && line.find(u"trusion for") != std::u16string::npos) {
            const std::size_t in = line.find(u"Intrusion");
            const std::size_t ex = line.find(u"Extrusion");
            const bool hasIn = in != std::u16string::npos;
            const bool hasEx = ex != std::u16string::npos;
            if (hasIn != hasEx || (hasIn && hasEx && (in == 0 || ex == 0))) {
                header.name = CStr(hasIn ? u"Intrusion" : u"Extrusion");
                bTitle = true;
                continue;
            }
        }
        const std::size_t firstOpen = line.find(u'(');
        if (firstOpen == std::u16string::npos)
            continue;
        const std::size_t d = line.find(u"Diameter");
        const std::size_t r = line.find(u"Radius");
        const bool hasD = d != std::u16string::npos;
        const bool hasR = r != std::u16string::npos;
        // A line with a parenthesis has to name exactly one of Diameter and Radius, with some text
        // before the word. Otherwise the search ends at once instead of moving on to later lines.
        if (hasD == hasR || d == 0 || r == 0)
            return false;
        const std::size_t firstClose = line.find(u')');
        const std::size_t intrusion = line.rfind(u"Intrusion");
        const std::size_t lastOpen = line.rfind(u'(');
        const std::size_t lastClose = line.rfind(u')');
        if (firstOpen == 0 || firstClose == std::u16string::npos || intrusion == std::u16string::npos ||
            !(firstOpen < firstClose && firstClose < intrusion && intrusion < lastOpen && lastOpen < lastClose))
            continue;
        header.sizeUnit = Between(line, firstOpen, firstClose);
        CStr kind(line.substr(firstClose + 1, intrusion - firstClose - 1));
        kind.Trim();
        header.kind = kind;
        header.volumeUnit = Between(line, lastOpen, lastClose);
        header.bDiameter = hasD;
        header.blockEnd = FindBlockEnd(is);
        return true;
    }
    return false;
}

namespace {

// A format's description: its three strings from the first id on, the
// first and the last followed by a blank line.
CStr FormatDescription(UINT nFirstId)
{
    CStr out = CStr(nFirstId);
    out.Append(u"\n\n");
    out.Append(CStr(nFirstId + 1));
    out.Append(u"\n");
    out.Append(CStr(nFirstId + 2));
    out.Append(u"\n\n");
    return out;
}

} // namespace

CStr CImportedPoreDataParser::GetFormatDescription() const { return FormatDescription(IDS_GENERIC_FIRST); }

CStr CMerivonParser::GetFormatDescription() const { return FormatDescription(IDS_POROSIMETER_FIRST); }

// Checks header, units and kind before reading numbers, and adds a set to the list only when every
// check has passed. The return code tells ParseAll whether to go on.
WORD CImportedPoreDataParser::ParseDataSet(std::istream& is, CImportedPoreDataSetList& list)
{
    SHeader header;
    if (!ReadHeader(is, header))
        return CODE_NO_HEADER;
    const double factor = SizeFactor(header.sizeUnit);
    if (factor == 0.0)
        return CODE_SIZE_UNIT;
    if (!IsVolumeUnit(header.volumeUnit))
        return CODE_VOLUME_UNIT;
    const int kind = KindOf(header.kind);
    if (kind < 0)
        return CODE_KIND;

    // The number pairs, up to the block end.
    is.clear();
    const std::streampos start = is.tellg();
    if (start < 0)
        return CODE_POSITION;
    // `offset` moves on with every line, `lastGood` only with lines that held a pair.
    std::streamoff lastGood = start;
    std::streamoff offset = start;
    std::vector<double> sizes;
    std::vector<double> volumes;
    CStr line;
    while (sizes.size() < kMaxPairs) {
        is.clear();
        is.seekg(offset);
        if (!ReadLine(is, line))
            break;
        const bool bEnd = is.eof();
        is.clear();
        // At the end of the text the position is taken by seeking there; the flags must be cleared
        // before that.
        const std::streamoff lineEnd = bEnd ? static_cast<std::streamoff>(is.seekg(0, std::ios::end).tellg())
                                            : static_cast<std::streamoff>(is.tellg());
        offset = lineEnd;
        double x = 0.0;
        double y = 0.0;
        if (ReadPair(line, x, y)) {
            sizes.push_back(x);
            volumes.push_back(y);
            lastGood = lineEnd;
        }
        // A line ending past blockEnd contains the next header's parenthesis, so this block is
        // over.
        if (bEnd || (header.blockEnd >= 0 && lineEnd > header.blockEnd))
            break;
    }
    is.clear();
    // Goes back to just after the last pair. The loop has already read the next header, and
    // perhaps a title above it, and the next call must find them again.
    is.seekg(lastGood);

    if (sizes.size() < 2)
        return CODE_TOO_FEW;
    // Sizes must rise strictly or never rise. {100, 80, 80} is accepted, {80, 80, 100} is not.
    bool bRising = true;
    bool bNonIncreasing = true;
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        if (!(sizes[i] > sizes[i - 1]))
            bRising = false;
        if (sizes[i] > sizes[i - 1])
            bNonIncreasing = false;
    }
    if (!bRising && !bNonIncreasing)
        return CODE_ORDER;
    // Has to happen before the volumes are turned into increments, so that each increment lands on
    // the right size: sizes {10, 20} with totals {5, 2} become {20, 10} and {2, 5}, and then {2,
    // 3}.
    if (bRising) {
        std::reverse(sizes.begin(), sizes.end());
        std::reverse(volumes.begin(), volumes.end());
    }
    // Radii are doubled to diameters: a radius of 5 nm is stored as 5 * 10 * 2 = 100.
    const double scale = factor * (header.bDiameter ? 1.0 : 2.0);
    for (double& s : sizes)
        s *= scale;
    if (kind == 0 && !CumulativeToIncremental(volumes))
        return CODE_NOT_CUMULATIVE;
    // Noted before the vectors are moved away. A cut set is still added, with the pairs read so
    // far.
    const bool bCut = sizes.size() >= kMaxPairs;
    list.Append(CImportedPoreDataSet(header.name, std::move(sizes), std::move(volumes)));
    if (bCut)
        return CODE_CUT;
    return header.blockEnd < 0 ? CODE_LAST : CODE_MORE;
}

// Sets read before a failure stay in the list. `message` is written only when something failed,
// and the result is the code of the last block tried, or CODE_POSITION when the text was empty.
WORD CImportedPoreDataParser::ParseAll(std::istream& input, CImportedPoreDataSetList& list, CStr& message,
                                       const CStr& source)
{
    // The whole text, so that every position can be read and set again.
    std::ostringstream copy;
    copy << input.rdbuf();
    std::istringstream is(copy.str());
    CStr lines;
    bool bFailed = false;
    WORD last = CODE_POSITION;
    const auto line = [&](const CStr& text) {
        lines.Append(text);
        lines.Append(u"\n");
    };
    const auto failedLine = [&](int k, const CStr& reason) {
        line(FormatToStr(MakeFormatFromId(IDS_SET_FAILED) % k % reason));
        bFailed = true;
    };
    // k numbers the blocks of the text, failed ones included, so it can differ from the set's
    // place in the list.
    for (int k = 1; is.good() && is.peek() != std::char_traits<char>::eof(); ++k) {
        if (list.IsFull()) {
            line(FormatToStr(MakeFormatFromId(IDS_LIMIT) % static_cast<int>(CImportedPoreDataSetList::kMaxSets)));
            bFailed = true;
            break;
        }
        last = ParseDataSet(is, list);
        bool bStop = false;
        switch (last) {
        case CODE_LAST:
            line(FormatToStr(MakeFormatFromId(IDS_SET_READ) % k));
            bStop = true;
            break;
        case CODE_MORE:
            line(FormatToStr(MakeFormatFromId(IDS_SET_READ) % k));
            // More text follows but the list has no room, so the limit is reported now. After
            // CODE_LAST a full list is no failure.
            if (list.IsFull()) {
                line(FormatToStr(MakeFormatFromId(IDS_LIMIT) %
                                 static_cast<int>(CImportedPoreDataSetList::kMaxSets)));
                bFailed = true;
                bStop = true;
            }
            break;
        case CODE_CUT:
            failedLine(k, CStr(IDS_REASON_CUT));
            // What remains of a cut block is skipped by the next header search, so reading goes on
            // unless the text has ended.
            is.clear();
            bStop = is.peek() == std::char_traits<char>::eof();
            break;
        // The position is past this block's header, so the next round moves on to the following
        // block.
        case CODE_TOO_FEW:
            failedLine(k, CStr(IDS_REASON_TOO_FEW));
            break;
        case CODE_NOT_CUMULATIVE:
            failedLine(k, CStr(IDS_REASON_CUMULATIVE));
            bStop = true;
            break;
        case CODE_ORDER:
            failedLine(k, CStr(IDS_REASON_ORDER));
            bStop = true;
            break;
        case CODE_POSITION:
            failedLine(k, CStr());
            bStop = true;
            break;
        default:
            failedLine(k, CStr(IDS_REASON_FORMAT));
            bStop = true;
            break;
        }
        if (bStop)
            break;
        // An end flag left by the last block would otherwise stop the loop at is.good().
        is.clear();
    }
    // The report lists the sets that were read as well as the failed ones, then describes the
    // expected format.
    if (bFailed) {
        CStr out = FormatToStr(MakeFormatFromId(IDS_SOURCE_HEAD) % source);
        out.Append(u"\n\n");
        out.Append(lines);
        out.Append(u"\n");
        out.Append(GetFormatDescription());
        out.Append(Texts(IDS_HINT_FIRST, 3, u"\n"));
        out.Append(u"\n");
        out.Append(CStr(IDS_CLOSING_FIRST));
        out.Append(CStr(IDS_CLOSING_FIRST + 1));
        message = out;
    }
    return last;
}
