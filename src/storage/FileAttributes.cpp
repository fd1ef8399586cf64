/*
 * Keeps a file's attributes as rows of a 16-bit number and a text, and moves them to and from
 * binary streams. Three stream layouts can be read: the current table, an older block of narrow
 * text told apart from it by its first value, and a still older block of wide text chosen by the
 * subset's version. Only the current one is written. The readers drop repeated numbers and the
 * setters reuse an existing row, so lookups can stop at the first match.
 */
#include "storage/FileAttributes.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "storage/SubsetFile.h"

namespace {

// One shared empty string, so that the getters can return a reference even when no row exists.
const CStr& EmptyText()
{
    static const CStr empty;
    return empty;
}

// One entry of the older attribute forms.
struct SOldEntry {
    std::int16_t nNumber = 0;
    std::uint16_t nLength = 0;
    std::uint16_t nStart = 0;
};

// Reads length and start only. The caller reads the number first, because in ReadData the first
// entry's number has already been consumed as the layout marker.
bool ReadOldEntry(std::istream& is, SOldEntry& entry)
{
    return NBinaryIO::ReadU16(is, entry.nLength) && NBinaryIO::ReadU16(is, entry.nStart);
}

} // namespace

// ---- CFAttrDesc ----------------------------------------------------------------

void CFAttrDesc::SetDefaults()
{
    m_nNumber = kNoNumber;
    m_strText.Empty();
}

DWORD CFAttrDesc::GetSize() const
{
    // The 2 is the 16-bit number that WriteData puts before the text.
    return 2 + m_strText.GetStreamSize();
}

WORD CFAttrDesc::ReadData(std::istream& is)
{
    std::int16_t number = 0;
    if (!NBinaryIO::ReadI16(is, number))
        return 0;
    m_nNumber = number;
    // The result is taken from the stream's state below. The number is already replaced by then,
    // so a failed read can leave a new number beside an incomplete text.
    m_strText.ReadBinary(is);
    return is.good() ? 1 : 0;
}

WORD CFAttrDesc::WriteData(std::ostream& os)
{
    if (!NBinaryIO::WriteI16(os, m_nNumber))
        return 0;
    m_strText.WriteBinary(os);
    return os.good() ? 1 : 0;
}

// ---- CFAttrGroup ---------------------------------------------------------------

CFAttrGroup::CFAttrGroup(const CFAttrGroup& other) : CBaseDataContainer(other)
{
    m_Table.Assign(other.m_Table);
}

CFAttrGroup& CFAttrGroup::operator=(const CFAttrGroup& other)
{
    if (this != &other)
        m_Table.Assign(other.m_Table);
    return *this;
}

void CFAttrGroup::SetDefaults()
{
    m_Table.RemoveAll();
}

DWORD CFAttrGroup::GetSize() const
{
    // The 2 is the -1 marker that WriteData puts before the table.
    return 2 + m_Table.GetSize();
}

WORD CFAttrGroup::WriteData(std::ostream& os)
{
    if (!NBinaryIO::WriteI16(os, -1))
        return 0;
    return m_Table.Write(os);
}

// A first value of -1 announces the current table; anything else is already the first entry of the
// older block. A failed table read leaves the group empty, while an older block that ends early
// leaves the previous rows untouched.
WORD CFAttrGroup::ReadData(std::istream& is)
{
    std::int16_t first = 0;
    if (!NBinaryIO::ReadI16(is, first))
        return 0;
    if (first == -1) {
        m_Table.RemoveAll();
        if (!m_Table.Read(is)) {
            m_Table.RemoveAll();
            return 0;
        }
    } else {
        // The older 204-byte block; the value read is the first entry's number.
        std::array<SOldEntry, kOldEntries> entries;
        entries[0].nNumber = first;
        bool ok = ReadOldEntry(is, entries[0]);
        for (std::size_t i = 1; ok && i < kOldEntries; ++i)
            ok = NBinaryIO::ReadI16(is, entries[i].nNumber) && ReadOldEntry(is, entries[i]);
        char pool[kOldNarrowPool];
        std::uint16_t unused = 0;
        std::uint16_t count = 0;
        ok = ok && NBinaryIO::ReadInto(is, pool, sizeof pool) && NBinaryIO::ReadU16(is, unused) &&
             NBinaryIO::ReadU16(is, count);
        if (!ok)
            return 0;
        m_Table.RemoveAll();
        // The count comes from the stream, so it is capped before it indexes the fixed array.
        const std::size_t used = count < kOldEntries ? count : kOldEntries;
        for (std::size_t i = 0; i < used; ++i) {
            const SOldEntry& e = entries[i];
            // An entry of zero length ends the list even when the count promises more; a start
            // outside the pool, below, skips just that entry.
            if (e.nLength == 0)
                break;
            if (e.nStart >= kOldNarrowPool)
                continue;   // nothing of the text lies in the pool
            // Clips the text at the end of the pool: a start 5 characters before the end with a
            // length of 20 gives 5 characters.
            const std::size_t length = std::min<std::size_t>(e.nLength, kOldNarrowPool - e.nStart);
            CStr text;
            text.AssignNarrow(pool + e.nStart, length);
            m_Table.Append(CFAttrDesc(e.nNumber, text));
        }
    }
    RemoveDuplicates();
    return is.good() ? 1 : 0;
}

// This layout has neither marker nor count. Entries and pool are read completely before the table
// is touched, so a short stream returns 0 with the old rows still in place.
WORD CFAttrGroup::ReadLegacy(std::istream& is)
{
    std::array<SOldEntry, kOldEntries> entries;
    for (SOldEntry& e : entries) {
        if (!NBinaryIO::ReadI16(is, e.nNumber) || !ReadOldEntry(is, e))
            return 0;
    }
    std::array<char16_t, kOldWidePool> pool{};
    for (char16_t& ch : pool) {
        std::uint16_t unit = 0;
        if (!NBinaryIO::ReadU16(is, unit))
            return 0;
        ch = unit;
    }
    m_Table.RemoveAll();
    for (const SOldEntry& e : entries) {
        std::u16string text;
        if (e.nStart < kOldWidePool) {
            const std::size_t length = std::min<std::size_t>(e.nLength, kOldWidePool - e.nStart);
            text.assign(pool.data() + e.nStart, length);
        }
        // With no count stored, the first empty text ends the list. A start beyond the pool also
        // yields an empty text and so ends it too.
        if (text.empty())
            break;
        m_Table.Append(CFAttrDesc(e.nNumber, CStr(text)));
    }
    RemoveDuplicates();
    return is.good() ? 1 : 0;
}

// The first row of a number wins, which is also the one Find would return. Numbers 3, 7, 3, 9
// become 3, 7, 9: the row at index 3 moves to index 2 and the size is set to 3.
void CFAttrGroup::RemoveDuplicates()
{
    // One pass over the rows with a mark per possible 16-bit number: each row
    // whose number was seen before is dropped, the others move up in order.
    std::vector<bool> seen(std::size_t(1) << 16, false);
    WORD kept = 0;
    const WORD count = m_Table.GetCount();
    for (WORD i = 0; i < count; ++i) {
        // The unsigned cast makes negative numbers usable as an index: -1 marks slot 65535.
        const auto slot = static_cast<std::uint16_t>(m_Table.GetAt(i).GetNumber());
        if (seen[slot])
            continue;
        seen[slot] = true;
        if (kept != i)
            m_Table.GetAt(kept) = m_Table.GetAt(i);
        ++kept;
    }
    m_Table.SetSize(kept);
}

WORD CFAttrGroup::Find(short number) const
{
    for (WORD i = 0; i < m_Table.GetCount(); ++i) {
        if (m_Table.GetAt(i).GetNumber() == number)
            return i;
    }
    return kNotFound;
}

// A missing attribute and one with an empty text look the same here; Find tells them apart. The
// reference may point into a row, so don't hold it across changes to the group.
const CStr& CFAttrGroup::GetText(short number) const
{
    const WORD index = Find(number);
    return index == kNotFound ? EmptyText() : m_Table.GetAt(index).GetText();
}

const CStr& CFAttrGroup::GetTextAt(WORD index) const
{
    return index < m_Table.GetCount() ? m_Table.GetAt(index).GetText() : EmptyText();
}

short CFAttrGroup::GetNumberAt(WORD index) const
{
    return index < m_Table.GetCount() ? m_Table.GetAt(index).GetNumber() : CFAttrDesc::kNoNumber;
}

void CFAttrGroup::Set(const CFAttrValue& value)
{
    SetText(value.nNumber, value.strText);
}

// Finds the number's row or appends one. Null means the table is full or could not grow, and the
// text setters then leave the group unchanged. Use the pointer before the table changes again.
CFAttrDesc* CFAttrGroup::RowFor(short number)
{
    const WORD index = Find(number);
    if (index != kNotFound)
        return &m_Table.GetAt(index);
    const WORD count = m_Table.GetCount();
    if (count >= NDynamicTable::kMaxRows || m_Table.SetSize(WORD(count + 1)) != count + 1)
        return nullptr;
    CFAttrDesc& row = m_Table.GetAt(count);
    row.SetNumber(number);
    return &row;
}

void CFAttrGroup::SetText(short number, const CStr& text)
{
    if (CFAttrDesc* pRow = RowFor(number))
        pRow->SetText(text);
}

void CFAttrGroup::SetText(short number, CStr&& text)
{
    if (CFAttrDesc* pRow = RowFor(number))
        pRow->SetText(std::move(text));
}

void CFAttrGroup::SetText(short number, const char* narrowText)
{
    CStr text;
    text.AssignNarrow(narrowText);
    SetText(number, text);
}

void CFAttrGroup::SetAll(const CFAttrValueList& values)
{
    for (const CFAttrValue& value : values)
        Set(value);
}

// Returns the index the row had, or -1 when the number was not there; later rows no longer keep
// their indexes.
int CFAttrGroup::Remove(short number)
{
    const WORD index = Find(number);
    if (index == kNotFound)
        return -1;
    m_Table.Delete(index);
    return index;
}

// Appends to the caller's list without clearing it.
void CFAttrGroup::GetValues(CFAttrValueList& values) const
{
    for (WORD i = 0; i < m_Table.GetCount(); ++i)
        values.emplace_back(m_Table.GetAt(i).GetNumber(), m_Table.GetAt(i).GetText(), 0);
}

bool CFAttrGroup::TextEquals(const CStr& left, const CStr& right)
{
    return left.ToU16String() == right.ToU16String();
}

// A missing row never matches. An empty condition text accepts any row with that number, even one
// whose text is empty; with presenceOnly the condition's text is ignored and the row's own text
// must not be empty.
bool CFAttrGroup::Match(const CFAttrValue& value, bool presenceOnly) const
{
    const WORD index = Find(value.nNumber);
    if (index == kNotFound)
        return false;
    const CStr& text = m_Table.GetAt(index).GetText();
    if (presenceOnly)
        return !text.IsEmpty();
    return value.strText.IsEmpty() || TextEquals(value.strText, text);
}

// An empty list matches, as does one holding only status conditions when skipStatus is set.
bool CFAttrGroup::MatchAll(const CFAttrValueList& values, bool skipStatus) const
{
    for (const CFAttrValue& value : values) {
        if (skipStatus && value.nNumber == FATTR_STATUS)
            continue;
        if (!Match(value, false))
            return false;
    }
    return true;
}

// One matching condition is enough to fail. A condition on an attribute the group lacks does not
// match, so it excludes nothing.
bool CFAttrGroup::MatchNone(const CFAttrValueList& values, bool skipStatus) const
{
    for (const CFAttrValue& value : values) {
        if (skipStatus && value.nNumber == FATTR_STATUS)
            continue;
        if (Match(value, false))
            return false;
    }
    return true;
}

// ---- CFAttrSubsetData ----------------------------------------------------------

WORD CFAttrSubsetData::ReadData(std::istream& is, BYTE version)
{
    if (version > 1)
        return m_Group.Read(is);
    if (!m_Group.ReadLegacy(is)) {
        // ReadLegacy keeps the previous rows on a short stream, so they are cleared here to keep
        // them from passing for this subset's data.
        m_Group.SetDefaults();
        return 0;
    }
    return 1;
}

WORD CFAttrSubsetData::WriteData(std::ostream& os)
{
    return m_Group.Write(os) && os.good() ? 1 : 0;
}

// ---- CFAttrSubset --------------------------------------------------------------

CFAttrSubset::CFAttrSubset(Hub* pHub, CSubsetFile* pFile) : CFileZVI(pHub)
{
    if (pFile != nullptr)
        pFile->ReadSubset(*this);
}
