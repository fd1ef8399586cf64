#pragma once
// Dynamic tables: ordered rows of one type addressed by unsigned 16-bit
// indexes (at most 65,535 rows), with one extra row, the default row, which
// answers every read past the end and seeds every row the table grows by.
//
//   TDynamicTableBase<T, N>    rows and default row with the editing
//                              operations; not persistent.
//   TDynamicTable<T, N>        also a CDataContainer; stores its rows as
//                              fixed-size records (the plain form).
//   TDynamicTableDC<T, N, B>   stores each row through the row's own
//                              serialization (SetDefaults, GetSize, Read, Write).
//   TPtrTableBase<T, N>        pointers that may be owned: the part the two
//                              pointer tables share.
//   PtrTable<T>                pointers, not persistent, may own the objects.
//   TDynamicPtrTable<T, N>     pointers, persistent, may own the objects.
//
// N is 0 for a growable table and the row count of a fixed-size table, which
// always holds exactly N rows and refuses insertion and deletion.
//
// Stored forms (after the version byte, little-endian):
//   plain:    u16 count, default row record, count row records
//   records:  u16 count, u16 reserved (0), default row's record, row records
//   pointers: u16 count, per row a u16 marker (1 null, 0 object follows) and
//             the object's record
// A reader checks the count against the bytes the stream still holds before
// it grows the table, so a damaged count fails cleanly.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/BinaryIO.h"
#include "core/DataContainer.h"
#include "platform/Types.h"

namespace NDynamicTable {

// The largest row count a table can hold (the count is 16-bit).
inline constexpr std::size_t kMaxRows = 0xFFFF;

// False when the stream can tell that it holds fewer than `bytes` more bytes.
// A stream that cannot tell (not seekable) is trusted: its rows are then read
// one by one and the 16-bit count bounds what a table can grow to.
bool StreamHolds(std::istream& is, std::uint64_t bytes);

// Marks the stream failed and returns 0 (a refused record).
WORD Refuse(std::istream& is);

// The head of a stored table: the u16 count, followed by a reserved u16 word
// (written 0) when `reserved` is set.
bool WriteCount(std::ostream& os, WORD count, bool reserved);
// Reads the head and checks that the stream still holds the rows it
// promises: `minRowBytes` for each row to be read (N in a fixed table, else
// the count) plus `extraBytes`. False, with the stream failed, otherwise.
bool ReadCount(std::istream& is, WORD& count, bool reserved, WORD fixedCount,
               std::uint64_t minRowBytes, std::uint64_t extraBytes);

// The little-endian record of one number (enumerations by their underlying
// type, bool as one byte).
template <class T>
bool WriteNumber(std::ostream& os, T value)
{
    if constexpr (std::is_enum_v<T>) {
        return WriteNumber(os, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return NBinaryIO::WriteU8(os, value ? 1 : 0);
    } else if constexpr (std::is_same_v<T, double>) {
        return NBinaryIO::WriteDouble(os, value);
    } else if constexpr (std::is_same_v<T, float>) {
        return NBinaryIO::WriteFloat(os, value);
    } else if constexpr (sizeof(T) == 1) {
        return NBinaryIO::WriteU8(os, static_cast<std::uint8_t>(value));
    } else if constexpr (sizeof(T) == 2) {
        return NBinaryIO::WriteU16(os, static_cast<std::uint16_t>(value));
    } else if constexpr (sizeof(T) == 4) {
        return NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(value));
    } else {
        static_assert(sizeof(T) == 8, "unsupported number width");
        return NBinaryIO::WriteU64(os, static_cast<std::uint64_t>(value));
    }
}

template <class T>
bool ReadNumber(std::istream& is, T& value)
{
    if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        const bool ok = ReadNumber(is, raw);
        value = static_cast<T>(raw);
        return ok;
    } else if constexpr (std::is_same_v<T, bool>) {
        std::uint8_t raw = 0;
        const bool ok = NBinaryIO::ReadU8(is, raw);
        value = raw != 0;
        return ok;
    } else if constexpr (std::is_same_v<T, double>) {
        return NBinaryIO::ReadDouble(is, value);
    } else if constexpr (std::is_same_v<T, float>) {
        return NBinaryIO::ReadFloat(is, value);
    } else if constexpr (sizeof(T) == 1) {
        std::uint8_t raw = 0;
        const bool ok = NBinaryIO::ReadU8(is, raw);
        value = static_cast<T>(raw);
        return ok;
    } else if constexpr (sizeof(T) == 2) {
        std::uint16_t raw = 0;
        const bool ok = NBinaryIO::ReadU16(is, raw);
        value = static_cast<T>(raw);
        return ok;
    } else if constexpr (sizeof(T) == 4) {
        std::uint32_t raw = 0;
        const bool ok = NBinaryIO::ReadU32(is, raw);
        value = static_cast<T>(raw);
        return ok;
    } else {
        static_assert(sizeof(T) == 8, "unsupported number width");
        std::uint64_t raw = 0;
        const bool ok = NBinaryIO::ReadU64(is, raw);
        value = static_cast<T>(raw);
        return ok;
    }
}

} // namespace NDynamicTable

// The fixed-size record of a row in the plain form. Numbers and enumerations
// have one built in; a row type made of numbers gets one by specialising this
// template with Defined = true, Size (bytes of the record) and the static
// operations Write (stream, row) and Read (stream, row), both returning bool
// and writing the fields one by one.
//
// A table whose rows have no plain record (strings, file specifications) is
// kept in memory only: its WriteData writes nothing and fails, its ReadData
// fails, and GetSize counts the version byte alone.
template <class T, class Enable = void>
struct TablePlainRecord {
    static constexpr bool Defined = false;
    static constexpr std::size_t Size = 0;
};

template <class T>
struct TablePlainRecord<T, std::enable_if_t<(std::is_arithmetic_v<T> || std::is_enum_v<T>) &&
                                            !std::is_same_v<std::remove_cv_t<T>, long double>>> {
    static constexpr bool Defined = true;
    static constexpr std::size_t Size = sizeof(T);
    static bool Write(std::ostream& os, const T& row) { return NDynamicTable::WriteNumber(os, row); }
    static bool Read(std::istream& is, T& row) { return NDynamicTable::ReadNumber(is, row); }
};

// ---------------------------------------------------------------------------

template <class T, WORD N = 0>
class TDynamicTableBase {
public:
    using RowType = T;
    static constexpr WORD kFixedCount = N;
    static constexpr bool kIsFixed = N != 0;

    // The default row is value-initialised; a fixed table starts with N
    // copies of it.
    TDynamicTableBase() : m_default()
    {
        if constexpr (kIsFixed)
            m_rows.assign(N, m_default);
    }
    // Copies the default row and the rows.
    TDynamicTableBase(const TDynamicTableBase& other) = default;
    // The assignment is Assign: rows only, the default row stays.
    TDynamicTableBase& operator=(const TDynamicTableBase& other) { return Assign(other); }

    // Virtual operations in slot order.
    virtual ~TDynamicTableBase() = default;

    // Replaces the rows by copies of `other`'s rows (nothing when `other` is
    // this table); the default row is kept.
    virtual TDynamicTableBase& Assign(const TDynamicTableBase& other)
    {
        if (&other != this)
            m_rows = other.m_rows;
        return *this;
    }

    // Removes one row (later rows move up). Refused in a fixed table and for
    // an index that is not below GetCount.
    virtual bool Delete(WORD index)
    {
        if (kIsFixed || index >= m_rows.size())
            return false;
        m_rows.erase(m_rows.begin() + index);
        return true;
    }

    // Removes every row; nothing in a fixed table. The default row stays.
    virtual void RemoveAll()
    {
        if (!kIsFixed)
            m_rows.clear();
    }

    // Cuts the table to `n` rows or grows it with copies of the default row.
    // A fixed table ignores every `n` other than N. Returns the new count.
    virtual WORD SetSize(WORD n)
    {
        if (kIsFixed && n != N)
            return GetCount();
        if (n < m_rows.size())
            m_rows.resize(n);
        else if (n > m_rows.size())
            m_rows.resize(n, m_default);
        return GetCount();
    }

    WORD GetCount() const { return static_cast<WORD>(m_rows.size()); }

    // Row `index`, or the default row itself when the index is not below
    // GetCount (a write through it changes the default row).
    T& GetAt(WORD index) { return index < m_rows.size() ? m_rows[index] : m_default; }
    const T& GetAt(WORD index) const { return index < m_rows.size() ? m_rows[index] : m_default; }
    T& operator[](WORD index) { return GetAt(index); }
    const T& operator[](WORD index) const { return GetAt(index); }

    T& GetDefault() { return m_default; }
    const T& GetDefault() const { return m_default; }
    void SetDefault(const T& row) { m_default = row; }

    // Inserts a copy of `row` before `index` (GetCount appends). Refused in a
    // fixed table, for an index above GetCount, and when the table already
    // holds the most rows a 16-bit count can address.
    bool Insert(const T& row, WORD index)
    {
        if (kIsFixed || index > m_rows.size() || m_rows.size() >= NDynamicTable::kMaxRows)
            return false;
        m_rows.insert(m_rows.begin() + index, row);
        return true;
    }
    bool Append(const T& row) { return Insert(row, GetCount()); }
    // Append of a row made in place from `args`, with the same refusals.
    template <class... Args>
    bool Emplace(Args&&... args)
    {
        if (kIsFixed || m_rows.size() >= NDynamicTable::kMaxRows)
            return false;
        m_rows.emplace_back(std::forward<Args>(args)...);
        return true;
    }
    // Room for `count` rows without growing again (a capacity hint; the
    // rows stay as they are).
    void Reserve(std::size_t count)
    {
        if (!kIsFixed)
            m_rows.reserve(count < NDynamicTable::kMaxRows ? count : NDynamicTable::kMaxRows);
    }

    // Iteration over the rows (the default row is not among them).
    auto begin() { return m_rows.begin(); }
    auto end() { return m_rows.end(); }
    auto begin() const { return m_rows.begin(); }
    auto end() const { return m_rows.end(); }

protected:
    T m_default;
    std::vector<T> m_rows;
};

// ---------------------------------------------------------------------------

template <class T, WORD N = 0>
class TDynamicTable : public CDataContainer, public TDynamicTableBase<T, N> {
    using Plain = TablePlainRecord<T>;

public:
    TDynamicTable() { TDynamicTable::SetDefaults(); }
    // Copies the default row, the rows and the data-container part.
    TDynamicTable(const TDynamicTable& other) = default;
    // Rows only: the default row and the data-container state are kept.
    TDynamicTable& operator=(const TDynamicTable& other)
    {
        this->Assign(other);
        return *this;
    }

    // Every row becomes a copy of the default row; the count stays.
    void SetDefaults() override
    {
        for (T& row : this->m_rows)
            row = this->m_default;
    }

    DWORD GetSize() const override
    {
        if constexpr (Plain::Defined)
            return static_cast<DWORD>(1 + 2 + Plain::Size * (this->m_rows.size() + 1));
        else
            return 1;
    }

    WORD WriteData(std::ostream& os) override
    {
        if constexpr (Plain::Defined) {
            if (!NDynamicTable::WriteCount(os, this->GetCount(), false))
                return 0;
            if (!Plain::Write(os, this->m_default))
                return 0;
            return WriteRows(os, &Plain::Write);
        } else {
            return 0;   // kept in memory only
        }
    }

    WORD ReadData(std::istream& is) override
    {
        if constexpr (Plain::Defined) {
            // The default row and the rows; a fixed table reads N records
            // whatever count was stored.
            WORD count = 0;
            if (!NDynamicTable::ReadCount(is, count, false, N, Plain::Size, Plain::Size))
                return 0;
            T defaultRow{};
            if (!Plain::Read(is, defaultRow))
                return 0;
            this->m_default = defaultRow;
            return ReadRows(is, count, &Plain::Read);
        } else {
            return NDynamicTable::Refuse(is);
        }
    }

protected:
    // The row records after the head and the default row, in order. 1 when
    // every row was written and the stream is good.
    template <class WriteRow>
    WORD WriteRows(std::ostream& os, WriteRow writeRow)
    {
        for (T& row : this->m_rows) {
            if (!writeRow(os, row))
                return 0;
        }
        return os.good() ? 1 : 0;
    }

    // Sizes the table to the stored count and reads the row records in
    // order; 0 as soon as one fails.
    template <class ReadRow>
    WORD ReadRows(std::istream& is, WORD count, ReadRow readRow)
    {
        if (count != this->GetCount())
            this->SetSize(count);
        for (T& row : this->m_rows) {
            if (!readRow(is, row))
                return 0;
        }
        return is.fail() ? 0 : 1;
    }
};

// ---------------------------------------------------------------------------

// B is carried by the type only; no operation depends on it.
template <class T, WORD N = 0, bool B = true>
class TDynamicTableDC : public TDynamicTable<T, N> {
public:
    // Copies and assignments are those of TDynamicTable.
    TDynamicTableDC() { TDynamicTableDC::SetDefaults(); }

    // Each row goes to its own defaults.
    void SetDefaults() override
    {
        for (T& row : this->m_rows)
            row.SetDefaults();
    }

    DWORD GetSize() const override
    {
        DWORD size = 1 + 4 + this->m_default.GetSize();
        for (const T& row : this->m_rows)
            size += row.GetSize();
        return size;
    }

    WORD WriteData(std::ostream& os) override
    {
        if (!NDynamicTable::WriteCount(os, this->GetCount(), true))
            return 0;
        this->m_default.Write(os);
        return this->WriteRows(os, [](std::ostream& out, T& row) { return row.Write(out) != 0; });
    }

    WORD ReadData(std::istream& is) override
    {
        // Every row record takes at least one byte.
        WORD count = 0;
        if (!NDynamicTable::ReadCount(is, count, true, N, 1, 0))
            return 0;
        this->m_default.Read(is);
        return this->ReadRows(is, count, [](std::istream& in, T& row) { return row.Read(in) != 0; });
    }
};

// ---------------------------------------------------------------------------

// Rows of pointers that may own their objects: an owning table deletes an
// object as its row goes. Rows the table grows by are null. The base of the
// two pointer tables below.
template <class T, WORD N = 0>
class TPtrTableBase : public TDynamicTableBase<T*, N> {
    using Base = TDynamicTableBase<T*, N>;

public:
    explicit TPtrTableBase(bool bOwnsObjects) : m_bOwnsObjects(bOwnsObjects) {}
    // A copy shares the pointers only when the source does not own them;
    // the copy of an owning table starts empty (two owners would delete the
    // same objects twice).
    TPtrTableBase(const TPtrTableBase& other) : Base(), m_bOwnsObjects(other.m_bOwnsObjects)
    {
        this->m_default = other.m_default;
        if (!other.m_bOwnsObjects)
            this->m_rows = other.m_rows;
    }
    // Assign (which each table defines); whether the table owns its
    // objects stays.
    TPtrTableBase& operator=(const TPtrTableBase& other)
    {
        this->Assign(other);
        return *this;
    }
    ~TPtrTableBase() override { DeleteObjects(0); }

    bool Delete(WORD index) override
    {
        if (Base::kIsFixed || index >= this->m_rows.size())
            return false;
        if (m_bOwnsObjects) {
            delete this->m_rows[index];
            this->m_rows[index] = nullptr;
        }
        return Base::Delete(index);
    }

    void RemoveAll() override
    {
        if (Base::kIsFixed)
            return;
        DeleteObjects(0);
        Base::RemoveAll();
    }

    // Rows from the old count on are null; an owning table deletes the
    // objects of the rows it cuts off.
    WORD SetSize(WORD n) override
    {
        const std::size_t oldCount = this->m_rows.size();
        if (Base::kIsFixed && n != N)
            return this->GetCount();
        if (n < oldCount)
            DeleteObjects(n);
        Base::SetSize(n);
        for (std::size_t i = oldCount; i < this->m_rows.size(); ++i)
            this->m_rows[i] = nullptr;
        return this->GetCount();
    }

    bool OwnsObjects() const { return m_bOwnsObjects; }
    // Whether later removals (and the destructor) delete the objects.
    void SetOwnsObjects(bool bOwns) { m_bOwnsObjects = bOwns; }

private:
    void DeleteObjects(std::size_t from)
    {
        if (!m_bOwnsObjects)
            return;
        for (std::size_t i = from; i < this->m_rows.size(); ++i) {
            delete this->m_rows[i];
            this->m_rows[i] = nullptr;
        }
    }

    bool m_bOwnsObjects;
};

// ---------------------------------------------------------------------------

// A table of pointers that are not stored.
template <class T>
class PtrTable : public TPtrTableBase<T, 0> {
    using Base = TDynamicTableBase<T*, 0>;

public:
    explicit PtrTable(bool bOwnsObjects) : TPtrTableBase<T, 0>(bOwnsObjects) {}

    // Copies nothing.
    Base& Assign(const Base& other) override
    {
        (void)other;
        return *this;
    }
};

// ---------------------------------------------------------------------------

// A stored table of pointers to stored objects. Rows may be null. The row
// type offers SetDefaults, GetSize, Read and Write; each instance says how to
// make a new row (CreateRow).
template <class T, WORD N = 0>
class TDynamicPtrTable : public CDataContainer, public TPtrTableBase<T, N> {
    using Base = TDynamicTableBase<T*, N>;

public:
    explicit TDynamicPtrTable(bool bOwnsObjects) : TPtrTableBase<T, N>(bOwnsObjects) {}
    // A copy shares the pointers only when the source does not own them.
    TDynamicPtrTable(const TDynamicPtrTable& other) = default;
    // Rows only: the data-container state is kept.
    TDynamicPtrTable& operator=(const TDynamicPtrTable& other)
    {
        Assign(other);
        return *this;
    }

    // A new object of the row type in its default state.
    virtual T* CreateRow() = 0;

    // Copies the pointers when this table does not own its objects;
    // otherwise nothing.
    Base& Assign(const Base& other) override
    {
        if (!this->OwnsObjects())
            Base::Assign(other);
        return *this;
    }

    // Puts `object` in row `index` (deleting an owned object it held) and
    // returns the object now at `index`; out of range nothing is stored and
    // the default row (null) comes back.
    T* SetAt(WORD index, T* object)
    {
        if (index >= this->m_rows.size())
            return this->m_default;
        T*& row = this->m_rows[index];
        if (row != nullptr && row != object && this->OwnsObjects())
            delete row;
        row = object;
        return row;
    }

    void SetDefaults() override
    {
        for (T* row : this->m_rows) {
            if (row != nullptr)
                row->SetDefaults();
        }
    }

    DWORD GetSize() const override
    {
        DWORD size = 1 + 2;
        for (const T* row : this->m_rows)
            size += 2 + (row != nullptr ? row->GetSize() : 0);
        return size;
    }

    WORD WriteData(std::ostream& os) override
    {
        if (!NDynamicTable::WriteCount(os, this->GetCount(), false))
            return 0;
        for (T* row : this->m_rows) {
            if (!NBinaryIO::WriteU16(os, row == nullptr ? 1 : 0))
                return 0;
            if (row != nullptr && !row->Write(os))
                return 0;
        }
        return os.good() ? 1 : 0;
    }

    // Only a table that owns its objects reads; another refuses and leaves
    // its rows alone.
    WORD ReadData(std::istream& is) override
    {
        if (!this->OwnsObjects())
            return 0;
        // Every row takes at least its two-byte marker.
        WORD count = 0;
        if (!NDynamicTable::ReadCount(is, count, false, N, 2, 0))
            return 0;
        if (count != this->GetCount())
            this->SetSize(count);
        for (std::size_t i = 0; i < this->m_rows.size(); ++i) {
            WORD marker = 0;
            if (!NBinaryIO::ReadU16(is, marker))
                return 0;
            if (marker != 0) {
                SetAt(static_cast<WORD>(i), nullptr);
                continue;
            }
            if (this->m_rows[i] == nullptr)
                SetAt(static_cast<WORD>(i), CreateRow());
            T* row = this->m_rows[i];
            if (row == nullptr || !row->Read(is))
                return 0;
        }
        return is.fail() ? 0 : 1;
    }
};
