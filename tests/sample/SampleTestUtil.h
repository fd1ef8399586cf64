#pragma once
// Helpers of the sample-part tests: a little-endian byte builder, record
// transfer through string streams, the settings of the secured mode, and the
// rows of a report table item.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/TestSupport.h"
#include "core/OptionKeys.h"
#include "core/SettingsFile.h"
#include "core/Str.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportTableData.h"

namespace smptest {

class Bytes {
public:
    Bytes& U8(unsigned v) { m_s.push_back(static_cast<char>(v & 0xFF)); return *this; }
    Bytes& U16(unsigned v) { U8(v); return U8(v >> 8); }
    Bytes& U32(std::uint32_t v) { U16(v & 0xFFFF); return U16(v >> 16); }
    Bytes& U64(std::uint64_t v) { U32(static_cast<std::uint32_t>(v)); return U32(static_cast<std::uint32_t>(v >> 32)); }
    Bytes& F64(double d) { std::uint64_t v; std::memcpy(&v, &d, 8); return U64(v); }
    Bytes& Zeros(std::size_t n) { m_s.append(n, '\0'); return *this; }
    // Narrow text in a zero-padded field of n bytes.
    Bytes& Fixed(const std::string& text, std::size_t n)
    {
        std::string f = text.substr(0, n);
        f.resize(n, '\0');
        m_s += f;
        return *this;
    }
    Bytes& Str(const std::string& utf8)
    {
        std::ostringstream os(std::ios::out | std::ios::binary);
        CStr::FromUtf8(utf8).WriteBinary(os);
        m_s += os.str();
        return *this;
    }
    Bytes& Raw(const std::string& s) { m_s += s; return *this; }
    const std::string& str() const { return m_s; }

private:
    std::string m_s;
};

// When HALDEN_FUZZ_SEED_DIR names a folder, the records the tests write
// are kept there as seeds of the fuzz target; the first byte names the kind
// of record (0 sample information, 1 sample-ID control, 2 sample log).
inline void SaveFuzzSeed(int kind, const std::string& bytes)
{
    if (bytes.empty())
        return;
    static int s_nSeed = 0;
    halden::test::OfferFuzzSeed("sample_" + std::to_string(++s_nSeed) + ".bin", std::string(1, static_cast<char>(kind)) + bytes);
}

template <class T>
std::string Written(T& object, int seedKind = -1)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    object.Write(os);
    if (seedKind >= 0)
        SaveFuzzSeed(seedKind, os.str());
    return os.str();
}

template <class T>
unsigned ReadFrom(T& object, const std::string& bytes, int seedKind = -1)
{
    if (seedKind >= 0)
        SaveFuzzSeed(seedKind, bytes);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return object.Read(is);
}

inline std::string U(const CStr& s) { return s.ToUtf8(); }
inline std::string L(unsigned id) { return U(CStr(static_cast<UINT>(id))); }

// Option key 9 on, with a private settings file that holds exactly the
// given keys of section "private"; everything undone at the end of scope.
class SecuredSettings {
public:
    explicit SecuredSettings(const std::vector<std::pair<std::string, std::string>>& keys)
    {
        SetOptionKey(kOptionKeySecuredMode);
        m_Path = std::filesystem::path(MakePrivateSettingsFileSpec().GetPath().ToUtf8());
        std::filesystem::create_directories(m_Path.parent_path());
        std::filesystem::remove(m_Path);
        const CSettingsFile file(MakePrivateSettingsFileSpec());
        for (const auto& [key, value] : keys)
            ProfileWriteString(file, CStr(u"private"), CStr::FromUtf8(key), CStr::FromUtf8(value));
    }
    ~SecuredSettings()
    {
        std::error_code ec;
        std::filesystem::remove(m_Path, ec);
        ClearOptionKey(kOptionKeySecuredMode);
    }
    SecuredSettings(const SecuredSettings&) = delete;
    SecuredSettings& operator=(const SecuredSettings&) = delete;

private:
    std::filesystem::path m_Path;
};

// The cells of a table item, column by column.
inline std::vector<std::vector<std::string>> Cells(const CReportTableData& table)
{
    std::vector<std::vector<std::string>> columns;
    for (std::size_t c = 0; c < table.GetInfoCount(); ++c) {
        std::vector<std::string> texts;
        if (const STableColumnInfo* pInfo = table.GetInfo(c); pInfo != nullptr && pInfo->m_pColumn != nullptr)
            for (const CStr& text : pInfo->m_pColumn->GetTexts())
                texts.push_back(U(text));
        columns.push_back(texts);
    }
    return columns;
}

// The label column of a two-column table.
inline std::vector<std::string> Labels(const CReportTableData& table)
{
    auto cells = Cells(table);
    return cells.empty() ? std::vector<std::string>() : cells[0];
}

} // namespace smptest
