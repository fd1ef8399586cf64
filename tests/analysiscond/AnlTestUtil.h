#pragma once
// Helpers of the analysis-conditions tests: a little-endian byte builder,
// record transfer through string streams, and a summary page that records
// the tables and rows written to it.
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
#include "core/DataContainer.h"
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

// A summary page that keeps every table it was asked for.
class RecordingPage : public ISummaryPage {
public:
    // What was written to one table.
    struct Table {
        bool bColumns = false;
        std::string title;
        CSummaryItem* pAfter = nullptr;
        CSummaryItem* pSelf = nullptr;
        bool bShowLabels = true;
        int nColumns = 2;
        std::vector<std::pair<std::string, std::string>> rows;   // label/value rows
        std::vector<std::string> headings;
        std::vector<std::vector<std::string>> cells;               // per column
        std::vector<int> widths;
        std::vector<int> decimals;
        std::vector<bool> right;

        std::vector<std::string> Labels() const
        {
            std::vector<std::string> out;
            for (const auto& r : rows)
                out.push_back(r.first);
            return out;
        }
    };

    ISummaryParamTable& AddParamTable(CSummaryItem* pAfter, const CStr& title, int nLeft, int nRight,
                                      bool bShowLabels) override
    {
        return Add(std::make_unique<ParamTable>(), pAfter, title, nLeft, nRight, bShowLabels);
    }
    ISummaryColumnTable& AddColumnTable(CSummaryItem* pAfter, const CStr& title, int nColumns, int nLeft,
                                        int nRight, bool bShowLabels) override
    {
        ColumnTable& item = Add(std::make_unique<ColumnTable>(), pAfter, title, nLeft, nRight, bShowLabels);
        Table& t = item.data;
        t.bColumns = true;
        t.nColumns = nColumns;
        const auto n = static_cast<std::size_t>(nColumns);
        t.headings.resize(n);
        t.cells.resize(n);
        t.widths.resize(n, -1);
        t.decimals.resize(n, -1);
        t.right.resize(n, false);
        return item;
    }

    std::vector<Table*> tables;
    int left = 0;
    int right = 0;

private:
    struct ParamTable : public ISummaryParamTable {
        Table data;
        void AddRow(const CStr& label, const CStr& value) override { data.rows.emplace_back(U(label), U(value)); }
    };
    struct ColumnTable : public ISummaryColumnTable {
        Table data;
        void SetHeading(int c, const CStr& text) override { data.headings.at(static_cast<std::size_t>(c)) = U(text); }
        void AppendValue(int c, const CStr& text) override
        {
            data.cells.at(static_cast<std::size_t>(c)).push_back(U(text));
        }
        void SetColumnFormat(int c, bool bRight, int nWidth, int nDecimals) override
        {
            const auto i = static_cast<std::size_t>(c);
            data.right.at(i) = bRight;
            data.widths.at(i) = nWidth;
            data.decimals.at(i) = nDecimals;
        }
    };
    // Records a new table of either kind and keeps it.
    template <class Item>
    Item& Add(std::unique_ptr<Item> item, CSummaryItem* pAfter, const CStr& title, int nLeft, int nRight,
              bool bShowLabels)
    {
        Table& t = item->data;
        t.title = U(title);
        t.pAfter = pAfter;
        t.pSelf = item.get();
        t.bShowLabels = bShowLabels;
        left = nLeft;
        right = nRight;
        tables.push_back(&t);
        Item& ref = *item;
        items.push_back(std::move(item));
        return ref;
    }

    std::vector<std::unique_ptr<CSummaryItem>> items;
};

} // namespace anltest

#include "storage/CapabilityRegistry.h"
#include "storage/CoordSubset.h"

namespace anltest {

// A free-standing part that owns options blocks in the tests; its
// capability map is the one registered under a test model text.
class TestOwner : public CCoordSubset {
public:
    explicit TestOwner(std::initializer_list<LONG> capabilities = {}) : CCoordSubset(static_cast<CFileManager*>(nullptr))
    {
        SetCapabilities(capabilities);
    }
    void SetCapabilities(std::initializer_list<LONG> capabilities)
    {
        CapabilityMap map;
        for (LONG code : capabilities)
            map[code] = true;
        static int s_nModel = 0;
        const CStr model = CStr::FromUtf8("AnlTestModel" + std::to_string(++s_nModel));
        RegisterModelCapabilities(model, map);
        SetCapabilitiesFromText(model);
    }
    WORD GetCode() const override { return 300; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
};

} // namespace anltest
