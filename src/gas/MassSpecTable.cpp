#include "gas/MassSpecTable.h"

#include <charconv>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/OptionKeys.h"
#include "platform/ProgramFolder.h"
#include "storage/FileManager.h"

namespace {

std::unique_ptr<CMassSpecTable>& TableSlot()
{
    static std::unique_ptr<CMassSpecTable> s_table;
    return s_table;
}

// The definitions file beside the table's file.
CFileSpec DefinitionSpecFor(const CFileSpec& tableSpec)
{
    CFileSpec spec(tableSpec);
    spec.SetFileName(CStr(CMassSpecTable::kDefinitionFileName));
    return spec;
}

// One line as a C runtime reads it into a buffer of 256 characters: at most
// 255 characters, ending after a line feed; a longer line continues in the
// next read. The line end is removed. False at the end of the stream.
bool ReadLine(std::istream& is, std::string& line)
{
    line.clear();
    char ch = 0;
    bool any = false;
    while (line.size() < CMassSpecTable::kMaxLineChars && is.get(ch)) {
        any = true;
        if (ch == '\n')
            break;
        line.push_back(ch);
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return any;
}

// The TAB-separated fields of a line; runs of TABs separate like one.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == '\t')
            ++pos;
        if (pos >= line.size())
            break;
        const std::size_t end = line.find('\t', pos);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        fields.push_back(line.substr(pos, stop - pos));
        pos = stop;
    }
    return fields;
}

// A number at the start of a field (leading blanks skipped), C locale.
bool ParseField(std::string_view field, double& value)
{
    std::size_t pos = 0;
    while (pos < field.size() && (field[pos] == ' ' || field[pos] == '\r' || field[pos] == '\n'))
        ++pos;
    if (pos < field.size() && field[pos] == '+') {
        ++pos;
        if (pos < field.size() && (field[pos] == '+' || field[pos] == '-'))
            return false;
    }
    const char* first = field.data() + pos;
    const auto result = std::from_chars(first, field.data() + field.size(), value, std::chars_format::general);
    return result.ec == std::errc() && result.ptr != first;
}

// Ten numbers from fields `from` .. `from + 9`.
bool ParseTen(const std::vector<std::string_view>& fields, std::size_t from, double (&values)[10])
{
    if (fields.size() < from + 10)
        return false;
    for (std::size_t k = 0; k < 10; ++k) {
        if (!ParseField(fields[from + k], values[k]))
            return false;
    }
    return true;
}

} // namespace

CMassSpecTable::CMassSpecTable(CFileManager* pManager, const CFileSpec& fileSpec)
    : CCoordSubset(pManager, fileSpec, Hub::ACCESS_WRITE, true), m_DefinitionSpec(DefinitionSpecFor(fileSpec))
{
    if (GetSubsetFile() != nullptr)
        AttachToFile();
    else
        CMassSpecTable::SetDefaults();
}

CMassSpecTable::~CMassSpecTable() = default;

CFileSpec CMassSpecTable::GetTableFileSpec()
{
    CFileSpec spec;
    CStr folder(platform::GetProgramFolder());
    folder.AppendChar(u'/');
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        folder.Append(CStr(u"status/"));
    spec.SetDirectoryPath(folder);
    spec.SetFileName(CStr(kFileName));
    return spec;
}

CMassSpecTable& CMassSpecTable::GetTable()
{
    std::unique_ptr<CMassSpecTable>& table = TableSlot();
    if (!table) {
        table = std::make_unique<CMassSpecTable>(GetFileManager(), GetTableFileSpec());
        // From now on the file holds the definitions that were used.
        if (table->IsValid())
            table->SaveToFile(CFileSpec());
    }
    return *table;
}

void CMassSpecTable::ReleaseTable()
{
    TableSlot().reset();
}

void CMassSpecTable::SetDefaults()
{
    m_List.Clear();
    std::ifstream file(m_DefinitionSpec.GetPath().ToUtf8(), std::ios::in | std::ios::binary);
    if (file.is_open())
        ReadDefinitions(file, m_List);
}

void CMassSpecTable::ReadDefinitions(std::istream& is, CMassSpecList& list)
{
    list.Clear();
    std::string line;
    while (ReadLine(is, line)) {
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields.empty())
            break;
        if (fields[0].front() == '#')
            continue;
        SMassSpecGas gas;
        gas.m_strName.AssignNarrow(std::string(fields[0]));
        double ratios[10] = {};
        if (!ParseTen(fields, 1, ratios))
            break;
        std::string abundanceLine;
        if (!ReadLine(is, abundanceLine))
            break;
        double abundances[10] = {};
        if (!ParseTen(SplitFields(abundanceLine), 0, abundances))
            break;
        for (DWORD k = 0; k < 10; ++k)
            gas.SetPeak(k, ratios[k], abundances[k]);
        list.Store(gas);
    }
}
