/*
 * Transfers a fluid-property model to and from its tab-separated text form and its versioned
 * binary record, and searches its grids. A text read takes the whole stream into memory, measures
 * the table's shape with separate probes, sizes the grids and tables, and then fills them through
 * one cursor. The binary read takes the grids first, because the Z table and the per-temperature
 * arrays are checked against their lengths. Both readers write straight into the model, so a
 * failure can leave it partly changed. Text transfers report through the status field, binary ones
 * through the stream's state.
 */
#include "gas/FluidPropertyModel.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/BinaryIO.h"
#include "platform/AtomicFile.h"

namespace {

// ---- reading the text form ------------------------------------------------

// A read position in the text of a model file. Lines end with LF, CR LF or a
// lone CR.
class CTextCursor {
public:
    // The cursor holds only a view, so the text must outlive it and stay unchanged while it is in
    // use.
    explicit CTextCursor(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
    std::size_t GetPos() const { return m_pos; }
    void SetPos(std::size_t pos) { m_pos = pos; }

    static bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
    static bool IsWhite(char ch)
    {
        return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
    }
    bool AtLineEnd() const { return AtEnd() || Peek() == '\r' || Peek() == '\n'; }

    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(m_text[m_pos]))
            ++m_pos;
    }
    void SkipWhite()
    {
        while (!AtEnd() && IsWhite(m_text[m_pos]))
            ++m_pos;
    }
    // Past the end of the current line.
    void SkipLine()
    {
        while (!AtEnd() && m_text[m_pos] != '\n' && m_text[m_pos] != '\r')
            ++m_pos;
        // CR and LF are tested one after the other, so CR LF is passed as a single line end, and
        // so is either of them alone.
        if (!AtEnd() && m_text[m_pos] == '\r')
            ++m_pos;
        if (!AtEnd() && m_text[m_pos] == '\n')
            ++m_pos;
    }
    // The current line without its end; the position stays.
    std::string_view CurrentLine() const
    {
        std::size_t end = m_pos;
        while (end < m_text.size() && m_text[end] != '\n' && m_text[end] != '\r')
            ++end;
        return m_text.substr(m_pos, end - m_pos);
    }
    // White space, then at most `maxChars` characters that are not white.
    std::string_view ReadToken(std::size_t maxChars)
    {
        SkipWhite();
        const std::size_t start = m_pos;
        while (!AtEnd() && !IsWhite(m_text[m_pos]) && m_pos - start < maxChars)
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // A number in the C locale at the position (an optional sign, then a
    // decimal or exponent form, "inf" or "nan"). False, position unchanged,
    // when none begins here.
    bool ReadNumber(double& value)
    {
        std::size_t n = 0;
        if (!ParseNumber(m_text.substr(std::min(m_pos, m_text.size())), value, n))
            return false;
        m_pos += n;
        return true;
    }

    static bool ParseNumber(std::string_view text, double& value, std::size_t& used)
    {
        std::size_t start = 0;
        // from_chars takes a minus sign but no plus, so a plus is stepped over here; without the
        // sign test "+-5" would then pass as -5. For "+1.5e3 K" the value is 1500 and used is 6,
        // the plus included.
        if (!text.empty() && text[0] == '+') {
            start = 1;
            if (text.size() > 1 && (text[1] == '+' || text[1] == '-'))
                return false;
        }
        const char* first = text.data() + start;
        const char* last = text.data() + text.size();
        double parsed = 0.0;
        const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
        if (result.ec != std::errc() || result.ptr == first)
            return false;
        value = parsed;
        used = static_cast<std::size_t>(result.ptr - text.data());
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The version number after "FPIv": an optional sign and decimal digits; 0
// when there are none (which counts as an old version).
long ParseHeaderVersion(std::string_view rest)
{
    std::size_t i = 0;
    while (i < rest.size() && CTextCursor::IsWhite(rest[i]))
        ++i;
    bool negative = false;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) {
        negative = rest[i] == '-';
        ++i;
    }
    long value = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
        // Further digits are passed over without being added, so the value stays below 10000000
        // and a long run of digits cannot overflow.
        if (value < 1000000)
            value = value * 10 + (rest[i] - '0');
        ++i;
    }
    return negative ? -value : value;
}

// The keys of the eight constants, in file order.
constexpr std::array<const char*, 8> kConstantKeys = {"MW", "MFC", "Kalrez", "HSD",
                                                      "Tcrit", "Pcrit", "Ttrip", "Ptrip"};
// The order matches vectorTargets in ReadText and the indexes used in WriteText. kConstantKeys is
// tied in the same way to the constants arrays of both methods, so keys and arrays must change
// together.
constexpr std::array<const char*, 4> kColumnKeys = {"psat", "psub", "gamma", "vliquid"};
constexpr std::size_t kMaxTokenChars = 63;

// Reads the whole stream, at most `limit` bytes; false when there is more.
bool ReadAll(std::istream& is, std::string& text, std::uint64_t limit)
{
    text.clear();
    std::array<char, 64 * 1024> chunk{};
    while (is) {
        is.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read comes up short and sets the fail bit, yet its bytes count, so gcount and
        // not the stream state says how much to append. The limit is tested before the append,
        // which keeps the text from growing past it.
        const std::size_t got = static_cast<std::size_t>(is.gcount());
        if (text.size() + got > limit)
            return false;
        text.append(chunk.data(), got);
    }
    return true;
}

// The number written with 15 significant digits in the C locale.
void AppendNumber(std::string& out, double value)
{
    std::array<char, 64> buffer{};
    // The longest result at 15 digits is far below 64 characters, so the error code needs no test.
    // Not every double survives the rounding: 0.1 + 0.2 is written as 0.3, so a text round trip
    // can change the last bits.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    out.append(buffer.data(), result.ptr);
}

} // namespace

// ---------------------------------------------------------------------------

CFluidPropertyModel::CFluidPropertyModel()
{
    Reset();
}

void CFluidPropertyModel::Reset()
{
    m_dMolecularWeight = 0.0;
    m_dMassFlowConstant = 1.0;
    m_nKalrez = 0;
    m_dHardSphereDiameter = 0.0;
    m_dTcrit = 0.0;
    m_dPcrit = 0.0;
    m_dTtriple = 0.0;
    m_dPtriple = 0.0;
    ZeroPerTemperatureTables();
}

// Keeps the four columns as long as the temperature grid, so it must run again after that grid
// changes, as ReadText and ReadBinary do. The old column values are lost.
void CFluidPropertyModel::ZeroPerTemperatureTables()
{
    const DWORD n = m_Temperatures.GetCount();
    for (SDoubleArray* column : {&m_Psat, &m_Psub, &m_Gamma, &m_VLiquid}) {
        column->Resize(n);
        column->Fill(0.0);
    }
}

// ---- text form ------------------------------------------------------------

int CFluidPropertyModel::ReadFile(const CStr& path)
{
    m_nStatus = STATUS_OK;
    m_strFileName = path;
    // Binary mode hands CR LF through unchanged; the cursor deals with line ends itself.
    std::ifstream file(path.ToUtf8(), std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        m_nStatus = STATUS_OPEN_READ;
        return m_nStatus;
    }
    return ReadText(file);
}

int CFluidPropertyModel::WriteFile(const CStr& path)
{
    m_nStatus = STATUS_OK;
    m_strFileName = path;
    // The text is built in memory first, so a failure in WriteText returns before the file at the
    // path is touched.
    std::ostringstream text(std::ios::out | std::ios::binary);
    if (WriteText(text) != STATUS_OK)
        return m_nStatus;
    if (platform::WriteFileAtomically(path.ToUtf8(), text.str()) != 0)
        m_nStatus = STATUS_OPEN_WRITE;
    return m_nStatus;
}

int CFluidPropertyModel::ImportFile(const CStr& path)
{
    // A read changes fields as it goes, so it works on a copy and a failure half-way spoils only
    // the candidate. This model's own status and file name then stay as well, so callers need the
    // returned status, not GetStatus.
    CFluidPropertyModel candidate(*this);
    const int status = candidate.ReadFile(path);
    if (status == STATUS_OK || status == STATUS_ROW_LENGTH)
        *this = std::move(candidate);
    return status;
}

int CFluidPropertyModel::ReadText(std::istream& is)
{
    // Used for every refusal but the old-version one, which returns before Reset and so leaves the
    // model's values untouched.
    auto fail = [&](int status) {
        m_nStatus = status;
        is.setstate(std::ios::failbit);
        return m_nStatus;
    };

    std::string text;
    if (!ReadAll(is, text, kMaxTextBytes))
        return fail(STATUS_TOO_LARGE);
    CTextCursor cursor(text);

    // 1. The header "FPIv<version>"; without it the file is of version 1 and
    //    is read from its beginning.
    long version = 1;
    {
        const std::size_t lineEnd = text.find('\n');
        const std::string_view line =
            std::string_view(text).substr(0, lineEnd == std::string::npos ? text.size() : lineEnd);
        if (line.size() >= 5 && line.substr(0, 4) == "FPIv") {
            version = ParseHeaderVersion(line.substr(4));
            cursor.SetPos(lineEnd == std::string::npos ? text.size() : lineEnd + 1);
        }
    }
    // A newer file such as FPIv7 is read in the version 5 layout, and passes or fails by the key
    // and number checks below.
    if (version > kVersion)
        version = kVersion;
    if (version < kVersion) {
        // Older layouts are not read: the caller sees the warning and keeps
        // its model.
        m_nStatus = STATUS_OLD_VERSION;
        return m_nStatus;
    }

    // 2. Comment lines.
    while (cursor.Peek() == '#')
        cursor.SkipLine();

    // 3. - 4. The constants.
    Reset();
    // Runs parallel to kConstantKeys. The null in third place stands for Kalrez, an integer field
    // that is stored as 1 for a value other than 0.
    double* const constants[] = {&m_dMolecularWeight, &m_dMassFlowConstant, nullptr, &m_dHardSphereDiameter,
                                 &m_dTcrit, &m_dPcrit, &m_dTtriple, &m_dPtriple};
    for (std::size_t k = 0; k < kConstantKeys.size(); ++k) {
        const std::string_view token = cursor.ReadToken(kMaxTokenChars);
        if (!EqualsNoCase(token, kConstantKeys[k]))
            return fail(STATUS_BAD_KEY);
        cursor.SkipBlanks();
        double value = 0.0;
        if (!cursor.ReadNumber(value) || !std::isfinite(value))
            return fail(STATUS_READ_FAILED);
        if (constants[k] != nullptr)
            *constants[k] = value;
        else
            m_nKalrez = value != 0.0 ? 1 : 0;
        cursor.SkipLine();
    }

    // 5. The shape, measured from the "temperature" line on.
    std::uint64_t n = 0;
    {
        // The probe has its own position, so the cursor stays at the line for step 7. It passes
        // the key unchecked and counts the numbers after it: "temperature 77 87 90" gives n = 3.
        // Counting stops at the first item that is no number, and readVector later refuses such a
        // line.
        CTextCursor probe(cursor.CurrentLine());
        probe.SkipBlanks();
        while (!probe.AtEnd() && !CTextCursor::IsWhite(probe.Peek()))
            probe.SetPos(probe.GetPos() + 1);
        while (n < kMaxLinesPlusColumns) {
            probe.SkipBlanks();
            double value = 0.0;
            if (probe.AtEnd() || !probe.ReadNumber(value))
                break;
            ++n;
        }
    }
    std::uint64_t lines = 0;
    {
        // Lines of white space only are not counted, and the row loop skips them too, so the count
        // agrees with the rows read.
        CTextCursor probe(std::string_view(text).substr(cursor.GetPos()));
        while (!probe.AtEnd()) {
            const std::string_view line = probe.CurrentLine();
            for (char ch : line) {
                if (!CTextCursor::IsWhite(ch)) {
                    ++lines;
                    break;
                }
            }
            probe.SkipLine();
        }
    }
    if (lines < 4)
        return fail(STATUS_BAD_KEY);
    // The count n stops at the limit, and with at least 4 lines the sum then exceeds it, so an
    // overlong line is refused without being counted to its end.
    if (lines + n > kMaxLinesPlusColumns || lines * n > kMaxCells)
        return fail(STATUS_TOO_LARGE);
    if (lines * n == 0)
        return fail(STATUS_READ_FAILED);

    // 6. Sizes.
    const DWORD m = static_cast<DWORD>(lines - 4);
    // Five of the counted lines are vector lines, and the implicit row for pressure 0 adds one,
    // hence lines - 4. Seven lines make m = 3: row 0 and two data rows.
    const DWORD columns = static_cast<DWORD>(n);
    m_Pressures.Resize(m);
    m_Pressures.Fill(0.0);
    m_Temperatures.Resize(columns);
    m_Temperatures.Fill(0.0);
    ZeroPerTemperatureTables();
    m_Values.Resize(m, columns);
    m_Values.Fill(0.0);

    // 7. - 8. The vector lines: exactly n values each.
    auto readVector = [&](const char* key, SDoubleArray& target, bool rising) -> int {
        const std::string_view token = cursor.ReadToken(kMaxTokenChars);
        if (!EqualsNoCase(token, key))
            return STATUS_BAD_KEY;
        for (DWORD j = 0; j < columns; ++j) {
            cursor.SkipBlanks();
            double value = 0.0;
            if (cursor.AtLineEnd() || !cursor.ReadNumber(value))
                return STATUS_BAD_KEY;
            // NaN and infinities are no property values; a temperature must
            // also be above absolute zero (the saturation curves divide by it).
            if (!std::isfinite(value))
                return STATUS_READ_FAILED;
            // The order is strict: 77, 77 is refused as well as 77, 70. FindInterval needs an
            // ascending grid, and equal neighbours would form an interval of width 0.
            if (rising && (!(value > 0.0) || (j > 0 && !(value > target[j - 1]))))
                return STATUS_TEMPERATURE_ORDER;
            target[j] = value;
        }
        cursor.SkipBlanks();
        if (!cursor.AtLineEnd())
            return STATUS_BAD_KEY;
        cursor.SkipLine();
        return STATUS_OK;
    };
    if (const int status = readVector("temperature", m_Temperatures, true); status != STATUS_OK)
        return fail(status);
    SDoubleArray* const vectorTargets[] = {&m_Psat, &m_Psub, &m_Gamma, &m_VLiquid};
    for (std::size_t k = 0; k < kColumnKeys.size(); ++k) {
        if (const int status = readVector(kColumnKeys[k], *vectorTargets[k], false); status != STATUS_OK)
            return fail(status);
    }

    // 10. Row 0: the pressure 0, where every gas is ideal.
    if (m == 0)
        return fail(STATUS_READ_FAILED);
    // The first data row is compared with this value, so its pressure must be above 0.
    m_Pressures[0] = 0.0;
    for (DWORD j = 0; j < columns; ++j)
        m_Values(0, j) = 1.0;

    // 11. The data rows.
    m_nStatus = STATUS_OK;
    for (DWORD i = 1; i < m; ++i) {
        cursor.SkipWhite();
        double pressure = 0.0;
        if (!cursor.ReadNumber(pressure) || !std::isfinite(pressure))
            return fail(STATUS_READ_FAILED);
        if (!(pressure > m_Pressures[i - 1]))
            return fail(STATUS_PRESSURE_ORDER);
        m_Pressures[i] = pressure;
        for (DWORD j = 0; j < columns; ++j) {
            cursor.SkipBlanks();
            // A short row is filled up, not refused: with three temperatures, "0.5 0.99" gives
            // 0.99, -1, -1 and status 1. The cursor stays at the line end, so the remaining
            // columns take this branch too.
            if (cursor.AtLineEnd()) {
                m_Values(i, j) = -1.0;
                m_nStatus = STATUS_ROW_LENGTH;
                continue;
            }
            double value = 0.0;
            if (!cursor.ReadNumber(value) || !std::isfinite(value))
                return fail(STATUS_READ_FAILED);
            m_Values(i, j) = value;
        }
        cursor.SkipBlanks();
        if (!cursor.AtLineEnd())
            m_nStatus = STATUS_ROW_LENGTH;
        cursor.SkipLine();
    }
    return m_nStatus;
}

int CFluidPropertyModel::WriteText(std::ostream& os)
{
    static constexpr const char* kLineEnd = "\r\n";
    std::string out;
    out += "FPIv";
    out += std::to_string(kVersion);
    out += kLineEnd;

    // Same order as kConstantKeys. Kalrez is reduced to 0 or 1, as in ReadText, whereas
    // WriteBinary passes the integer on as it is.
    const double constants[] = {m_dMolecularWeight, m_dMassFlowConstant, m_nKalrez != 0 ? 1.0 : 0.0,
                                m_dHardSphereDiameter, m_dTcrit, m_dPcrit, m_dTtriple, m_dPtriple};
    for (std::size_t k = 0; k < kConstantKeys.size(); ++k) {
        out += kConstantKeys[k];
        out += '\t';
        AppendNumber(out, constants[k]);
        out += kLineEnd;
    }

    const DWORD n = m_Temperatures.GetCount();
    auto writeVector = [&](const char* key, const SDoubleArray& values) {
        out += key;
        for (DWORD j = 0; j < n; ++j) {
            out += '\t';
            // A column shorter than the temperature grid is filled up with 0, because readVector
            // demands exactly n values on the line.
            AppendNumber(out, j < values.GetCount() ? values[j] : 0.0);
        }
        out += kLineEnd;
    };
    writeVector("temperature", m_Temperatures);
    writeVector(kColumnKeys[0], m_Psat);
    writeVector(kColumnKeys[1], m_Psub);
    writeVector(kColumnKeys[2], m_Gamma);
    writeVector(kColumnKeys[3], m_VLiquid);

    for (DWORD i = 1; i < m_Pressures.GetCount(); ++i) {
        AppendNumber(out, m_Pressures[i]);
        for (DWORD j = 0; j < n; ++j) {
            out += '\t';
            // A Z table smaller than the grids yields -1 for the cells it lacks, the mark of a
            // missing point.
            const bool present = i < m_Values.GetRows() && j < m_Values.GetColumns();
            AppendNumber(out, present ? m_Values(i, j) : -1.0);
        }
        out += kLineEnd;
    }

    os.write(out.data(), static_cast<std::streamsize>(out.size()));
    os.flush();
    m_nStatus = os.fail() ? STATUS_WRITE_FAILED : STATUS_OK;
    return m_nStatus;
}

// ---- binary form --------------------------------------------------------------

bool CFluidPropertyModel::ReadZTable(std::istream& is)
{
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    if (!NBinaryIO::ReadI32(is, rows) || !NBinaryIO::ReadI32(is, columns))
        return false;
    const auto refuse = [&is] {
        is.setstate(std::ios::failbit);
        return false;
    };
    // The signs are tested first, because the cast to DWORD would turn a negative count into a
    // large positive one.
    if (rows < 0 || columns < 0 || static_cast<DWORD>(rows) > DoubleMatrix::kMaxStoredRows ||
        static_cast<DWORD>(columns) > DoubleMatrix::kMaxStoredColumns)
        return refuse();
    const std::uint64_t cells = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns);
    if (cells > kMaxStoredCells)
        return refuse();
    // The table belongs to the grids: one row per pressure, one column per
    // temperature, or no rows at all (a model without Z values).
    if (rows != 0 && (static_cast<DWORD>(rows) != m_Pressures.GetCount() ||
                      static_cast<DWORD>(columns) != m_Temperatures.GetCount()))
        return refuse();

    // Values are gathered here first, so a record that ends early leaves m_Values as it was.
    std::vector<double> values;
    values.reserve(NBinaryIO::BoundedReserve(cells, sizeof(double)));
    for (std::uint64_t k = 0; k < cells; ++k) {
        double value = 0.0;
        if (!NBinaryIO::ReadDouble(is, value))
            return false;
        values.push_back(value);
    }
    if (rows == 0) {
        m_Values.Clear();
        return true;
    }
    m_Values.Resize(static_cast<DWORD>(rows), static_cast<DWORD>(columns));
    for (DWORD i = 0; i < static_cast<DWORD>(rows); ++i)
        m_Values.GetRow(i).Assign(static_cast<DWORD>(columns), values.data() + std::size_t(i) * columns);
    return true;
}

bool CFluidPropertyModel::ReadPerTemperature(std::istream& is, SDoubleArray& target)
{
    SDoubleArray read;
    if (read.ReadData(is) == 0)
        return false;
    if (read.GetCount() != m_Temperatures.GetCount()) {
        is.setstate(std::ios::failbit);
        return false;
    }
    target.Assign(read);
    return true;
}

bool CFluidPropertyModel::ReadBinary(std::istream& is)
{
    // Fields that an older record lacks keep the defaults set here, such as 1 for the mass-flow
    // constant below version 4.
    Reset();
    std::uint8_t version = 0;
    if (!NBinaryIO::ReadU8(is, version))
        return false;
    // Unlike ReadText, this refuses a newer version: the record has no keys by which a different
    // layout could be noticed.
    if (version > kVersion) {
        is.setstate(std::ios::failbit);
        return false;
    }
    if (version >= 3 && !NBinaryIO::ReadDouble(is, m_dMolecularWeight))
        return false;
    if (version >= 4 && !NBinaryIO::ReadDouble(is, m_dMassFlowConstant))
        return false;
    if (version >= 5 && !NBinaryIO::ReadI32(is, m_nKalrez))
        return false;
    if (version >= 3) {
        for (double* value : {&m_dHardSphereDiameter, &m_dTcrit, &m_dPcrit, &m_dTtriple, &m_dPtriple}) {
            if (!NBinaryIO::ReadDouble(is, *value))
                return false;
        }
    }
    if (m_Pressures.ReadData(is) == 0 || m_Temperatures.ReadData(is) == 0)
        return false;
    if (!ReadZTable(is))
        return false;
    // Reset sized the columns by the old grid. With the new one known, a version 2 record, which
    // has no psub, ends up with one 0 per temperature there.
    ZeroPerTemperatureTables();
    if (version == 2) {
        CStr discarded;
        if (!discarded.ReadBinary(is))
            return false;
    }
    if (version >= 2 && !ReadPerTemperature(is, m_Psat))
        return false;
    if (version >= 3 && !ReadPerTemperature(is, m_Psub))
        return false;
    if (version >= 2 && (!ReadPerTemperature(is, m_Gamma) || !ReadPerTemperature(is, m_VLiquid)))
        return false;
    return is.good();
}

bool CFluidPropertyModel::WriteBinary(std::ostream& os) const
{
    // The order is the one ReadBinary expects for version 5, so a new field needs a higher
    // kVersion, a version test there and its size in GetBinarySize. kVersion also governs the text
    // form: once it is raised, ReadText treats FPIv5 files as old.
    NBinaryIO::WriteU8(os, kVersion);
    NBinaryIO::WriteDouble(os, m_dMolecularWeight);
    NBinaryIO::WriteDouble(os, m_dMassFlowConstant);
    NBinaryIO::WriteI32(os, m_nKalrez);
    for (double value : {m_dHardSphereDiameter, m_dTcrit, m_dPcrit, m_dTtriple, m_dPtriple})
        NBinaryIO::WriteDouble(os, value);
    m_Pressures.WriteData(os);
    m_Temperatures.WriteData(os);
    m_Values.WriteData(os);
    m_Psat.WriteData(os);
    m_Psub.WriteData(os);
    m_Gamma.WriteData(os);
    m_VLiquid.WriteData(os);
    return os.good();
}

DWORD CFluidPropertyModel::GetBinarySize() const
{
    // The fixed fields of WriteBinary: 1 for the version, 16 for two doubles, 4 for Kalrez and 40
    // for five doubles.
    DWORD size = 61;
    for (const SDoubleArray* array : {&m_Pressures, &m_Temperatures, &m_Psat, &m_Psub, &m_Gamma, &m_VLiquid})
        size += array->GetSize();
    return size + m_Values.GetSize();
}

// ---- lookups --------------------------------------------------------------

DWORD CFluidPropertyModel::FindInterval(double x, const SDoubleArray& grid, DWORD hint)
{
    const std::uint64_t count = grid.GetCount();
    // A hint without a grid point after it falls back to 0. The sum is formed in 64 bits, so a
    // hint near the top of the DWORD range cannot wrap.
    std::uint64_t i = count < std::uint64_t(hint) + 2 ? 0 : hint;
    while (i > 0 && x < grid[i])
        --i;
    // Stops at the last interval: for the grid 100, 200, 300 and hint 0, both x = 250 and x = 400
    // give 1. On an inner grid point the hint decides: x = 200 gives 0 from hint 0 and 1 from hint
    // 1.
    while (i + 2 < count && x > grid[i + 1])
        ++i;
    return static_cast<DWORD>(i);
}

bool CFluidPropertyModel::SaturationPressureAt(double& pressure, double temperature, bool useSublimation) const
{
    return SaturationPressure(temperature, useSublimation, pressure);
}

bool CFluidPropertyModel::SaturationTemperatureAt(double& temperature, double pressure, bool useSublimation) const
{
    return SaturationTemperature(pressure, useSublimation, temperature);
}
