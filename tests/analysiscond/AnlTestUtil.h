#pragma once
// Helpers of the analysis-conditions tests: a little-endian byte builder,
// record transfer through string streams, and a summary page that records
// the tables and rows written to it (read from the page's real table items).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysiscond/SummaryOutput.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "core/DataContainer.h"
#include "core/OlderRecordView.h"
#include "core/Str.h"

namespace anltest {

// Builds a byte string field by field, little-endian.
class Bytes {
public:
    Bytes& U8(unsigned v) { m_s.push_back(static_cast<char>(v & 0xFF)); return *this; }
    Bytes& U16(unsigned v) { U8(v); return U8(v >> 8); }
    Bytes& U32(std::uint32_t v) { U16(v & 0xFFFF); return U16(v >> 16); }
    Bytes& U64(std::uint64_t v) { U32(static_cast<std::uint32_t>(v)); return U32(static_cast<std::uint32_t>(v >> 32)); }
    Bytes& F64(double d) { std::uint64_t v; std::memcpy(&v, &d, 8); return U64(v); }
    Bytes& F32(float f) { std::uint32_t v; std::memcpy(&v, &f, 4); return U32(v); }
    Bytes& Raw(const std::string& s) { m_s += s; return *this; }
    Bytes& Zeros(std::size_t n) { m_s.append(n, '\0'); return *this; }
    // A narrow text in a fixed field of n bytes, zero-padded.
    Bytes& Fixed(const std::string& text, std::size_t n)
    {
        std::string f = text.substr(0, n);
        f.resize(n, '\0');
        m_s += f;
        return *this;
    }
    Bytes& Str(const CStr& s)
    {
        std::ostringstream os(std::ios::out | std::ios::binary);
        s.WriteBinary(os);
        m_s += os.str();
        return *this;
    }
    const std::string& str() const { return m_s; }
    std::size_t size() const { return m_s.size(); }

private:
    std::string m_s;
};

// When HALDEN_FUZZ_SEED_DIR names a folder, every record the tests write
// is kept there as a seed of the fuzz target.
inline void SaveFuzzSeed(const std::string& bytes)
{
    const char* folder = std::getenv("HALDEN_FUZZ_SEED_DIR");
    if (folder == nullptr || *folder == '\0' || bytes.empty())
        return;
    static int s_nSeed = 0;
    const std::string path = std::string(folder) + "/anlcond_" + std::to_string(::getpid()) + "_" +
                             std::to_string(++s_nSeed) + ".bin";
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes Write produces.
template <class T>
std::string Written(T& object)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    object.Write(os);
    SaveFuzzSeed(os.str());
    return os.str();
}

// Read from the bytes; the result of Read.
template <class T>
unsigned ReadFrom(T& object, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return object.Read(is);
}

inline std::string U(const CStr& s) { return s.ToUtf8(); }
// The UTF-8 text of a string-table id.
inline std::string L(UINT id) { return U(CStr(id)); }

// A report page for the summaries, with a view of its table items as the
// tests compare them.
class SummaryPage {
public:
    // What one table item of the page holds.
    struct Table {
        std::string title;
        const CReportDataItemBase* pSelf = nullptr;
        const CReportDataItemBase* pAfter = nullptr; // the item it is linked below, on this page
        std::int32_t nAfterId = -1;                  // the id of that item
        bool bShowLabels = true;                     // the title is shown
        int nColumns = 0;
        int left = 0;
        int right = 0;
        std::vector<std::pair<std::string, std::string>> rows;   // label/value rows
        std::vector<std::string> headings;
        std::vector<std::vector<std::string>> cells;               // per column
        std::vector<int> widths;
        std::vector<int> decimals;
        std::vector<bool> right_;

        std::vector<std::string> Labels() const
        {
            std::vector<std::string> out;
            for (const auto& r : rows)
                out.push_back(r.first);
            return out;
        }
    };

    CReportModel report;
    CReportTypeData& page = report.AddPage(CStr(u"Summary"));

    // The tables of the page in page order. A table already returned keeps
    // its place in memory across calls.
    const std::vector<std::unique_ptr<Table>>& tables()
    {
        std::size_t n = 0;
        for (const auto& node : page.GetItems()) {
            if (node.item->GetKind() != CReportDataItemBase::kTable)
                continue;
            if (n == m_tables.size())
                m_tables.push_back(std::make_unique<Table>());
            Fill(*m_tables[n++], static_cast<const CReportTableData&>(*node.item));
        }
        m_tables.resize(n);
        return m_tables;
    }

private:
    void Fill(Table& t, const CReportTableData& item) const
    {
        t = Table();
        t.title = U(item.GetTitle());
        t.pSelf = &item;
        t.nAfterId = item.GetLinkTarget(0);
        for (const auto& node : page.GetItems())
            if (node.item->GetItemId() == t.nAfterId)
                t.pAfter = node.item.get();
        t.bShowLabels = item.IsTableFlagSet(3);
        t.left = item.GetRect().left;
        t.right = item.GetRect().right;
        t.nColumns = static_cast<int>(item.GetInfoCount());
        for (std::size_t c = 0; c < item.GetInfoCount(); ++c) {
            const STableColumnInfo& info = *item.GetInfo(c);
            t.headings.push_back(U(info.m_strHeading));
            std::vector<std::string> texts;
            if (info.m_pColumn != nullptr)
                for (const CStr& text : info.m_pColumn->GetTexts())
                    texts.push_back(U(text));
            t.cells.push_back(texts);
            t.widths.push_back(info.m_nColumnWidth);
            t.decimals.push_back(info.m_nDigits);
            t.right_.push_back(info.GetJustify() == 2);
        }
        if (t.cells.size() == 2)
            for (std::size_t r = 0; r < t.cells[0].size() && r < t.cells[1].size(); ++r)
                t.rows.emplace_back(t.cells[0][r], t.cells[1][r]);
    }

    std::vector<std::unique_ptr<Table>> m_tables;
};

} // namespace anltest

#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"

namespace anltest {

// A free-standing part that owns options blocks in the tests; its
// capability map is the one registered under a test model text.
// A record (or a section of one) of an older program, written field by
// field at byte offsets, little-endian.
class OlderRecord {
public:
    explicit OlderRecord(std::size_t size) : m_bytes(size, 0) {}
    OlderRecord& Byte(std::size_t at, unsigned v)
    {
        m_bytes.at(at) = static_cast<unsigned char>(v);
        return *this;
    }
    OlderRecord& Word(std::size_t at, unsigned v) { return Byte(at, v & 0xFF).Byte(at + 1, (v >> 8) & 0xFF); }
    OlderRecord& Float(std::size_t at, float f)
    {
        std::uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        return Word(at, v & 0xFFFF).Word(at + 2, v >> 16);
    }
    OlderRecord& Text(std::size_t at, const std::string& text)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
            Byte(at + i, static_cast<unsigned char>(text[i]));
        return *this;
    }
    // The count as a word, then the values as floats.
    OlderRecord& Floats(std::size_t countAt, std::size_t at, const std::vector<float>& values)
    {
        Word(countAt, static_cast<unsigned>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            Float(at + 4 * i, values[i]);
        return *this;
    }
    COlderRecordView View() const { return COlderRecordView(m_bytes); }
    const std::vector<unsigned char>& bytes() const { return m_bytes; }
    std::string str() const { return std::string(m_bytes.begin(), m_bytes.end()); }

private:
    std::vector<unsigned char> m_bytes;
};

class TestOwner : public CCoordSubset {
public:
    explicit TestOwner(std::initializer_list<LONG> capabilities = {}) : CCoordSubset(static_cast<CFileManager*>(nullptr))
    {
        SetCapabilities(capabilities);
    }
    void SetCapabilities(std::initializer_list<LONG> capabilities)
    {
        static int s_nModel = 0;
        const CStr model = CStr::FromUtf8("AnlTestModel" + std::to_string(++s_nModel));
        RegisterModelCapabilities(model, CIdFlagMap::WithCodesOn(capabilities));
        SetCapabilitiesFromText(model);
    }
    WORD GetCode() const override { return 300; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
};

} // namespace anltest
