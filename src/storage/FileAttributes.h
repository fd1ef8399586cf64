#pragma once
// File attributes: the small table of numbered texts that every container
// file keeps in its record with code 100, so that the program can tell what
// a file is and in what state without reading its parts.
//
//   CFAttrDesc        one attribute: i16 number and its text
//   CFAttrTable       the rows of a group (prototype row {32767, empty})
//   CFAttrGroup       the table with look-up, set and match operations
//   CFAttrValue       a plain value to pass attributes in and out
//   CFAttrSubsetData  owns one group; reads the current and the older forms
//   CFAttrSubset      the attributes part of a container file (code 100)
//
// Numbers the program's files use: 0 model identifier, 1 layout version
// "V01.00", 2 kind ("Sample", "Method", ...), 3 status as a decimal number,
// 4 description, 7 "Dirty" or "Clean", 8 the model identifier whose
// capability map applies.
//
// Record (code 100), version 2: i16 marker -1, then the table: version byte
// 1, u16 row count, u16 reserved 0, the prototype row {32767, empty}, and per
// row the i16 number and the text as a CStr record.
// Older forms that are read:
//   version 1: 12 entries {i16 number, u16 length, u16 start} and a pool of
//     32 UTF-16 characters; entries taken in order up to the first empty text.
//   version 2 without the marker: a 204-byte block: the 12 entries, a pool of
//     128 single-byte characters, 2 unused bytes and a u16 count; entries 0
//     to count-1 taken up to the first of length 0, texts widened.
//   An entry whose text runs past its pool is cut at the pool's end.
//   When a number occurs twice, the first occurrence is kept.
#include <cstdint>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "core/DataContainer.h"
#include "core/DynamicTable.h"
#include "core/Str.h"
#include "storage/FileZVI.h"

class CSubsetFile;

// Attribute numbers the program's files use.
enum EFileAttribute : short {
    FATTR_MODEL = 0,
    FATTR_LAYOUT_VERSION = 1,
    FATTR_KIND = 2,
    FATTR_STATUS = 3,
    FATTR_DESCRIPTION = 4,
    FATTR_DIRTY = 7,
    FATTR_CAPABILITY_MODEL = 8,
};

class CFAttrDesc : public CBaseDataContainer {
public:
    static constexpr short kNoNumber = 32767;

    CFAttrDesc() { CFAttrDesc::SetDefaults(); }
    CFAttrDesc(short number, CStr text) : m_nNumber(number), m_strText(std::move(text)) {}
    CFAttrDesc(const CFAttrDesc&) = default;
    CFAttrDesc& operator=(const CFAttrDesc&) = default;
    // Moves leave the texts' buffers where they are (tables grow by moving).
    CFAttrDesc(CFAttrDesc&&) noexcept = default;
    CFAttrDesc& operator=(CFAttrDesc&&) noexcept = default;

    // Number 32767 and an empty text.
    void SetDefaults() override;
    // 2 + the text's record size.
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    short GetNumber() const { return m_nNumber; }
    const CStr& GetText() const { return m_strText; }
    void SetNumber(short number) { m_nNumber = number; }
    void SetText(const CStr& text) { m_strText = text; }
    void SetText(CStr&& text) { m_strText = std::move(text); }

private:
    short m_nNumber = kNoNumber;
    CStr m_strText;
};

class CFAttrTable : public TDynamicTableDC<CFAttrDesc, 0, 1> {
public:
    CFAttrTable() = default;
    CFAttrTable(const CFAttrTable&) = default;
    CFAttrTable& operator=(const CFAttrTable& other)
    {
        Assign(other);
        return *this;
    }
};

struct CFAttrValue {
    short nNumber = 0;
    CStr strText;
    LONG nValue = 0;   // not used by the group; 0 when the group fills it

    CFAttrValue() = default;
    CFAttrValue(short number, const CStr& text, LONG value = 0) : nNumber(number), strText(text), nValue(value) {}
};

using CFAttrValueList = std::vector<CFAttrValue>;

class CFAttrGroup : public CBaseDataContainer {
public:
    static constexpr WORD kNotFound = 65535;
    static constexpr std::size_t kOldEntries = 12;
    static constexpr std::size_t kOldWidePool = 32;      // characters
    static constexpr std::size_t kOldNarrowPool = 128;   // bytes
    static constexpr std::size_t kOldBlockSize = 204;

    CFAttrGroup() = default;
    CFAttrGroup(const CFAttrGroup& other);
    CFAttrGroup& operator=(const CFAttrGroup& other);

    // Empties the table.
    void SetDefaults() override;
    // 2 + the table's size.
    DWORD GetSize() const override;
    // The marker -1 and the table; or the older 204-byte block when the
    // first 16-bit value is not -1.
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    // The form of attribute records of version 1.
    WORD ReadLegacy(std::istream& is);

    // Row index of the number, or 65535.
    WORD Find(short number) const;
    // The row's text, or a shared empty text.
    const CStr& GetText(short number) const;
    const CStr& GetTextAt(WORD index) const;
    short GetNumberAt(WORD index) const;
    WORD GetCount() const { return m_Table.GetCount(); }

    // Replaces the text of the value's number, or appends a row.
    void Set(const CFAttrValue& value);
    void SetText(short number, const CStr& text);
    void SetText(short number, CStr&& text);
    void SetText(short number, const char* narrowText);
    void SetAll(const CFAttrValueList& values);
    // Removes the number's row: its former index, or -1 when absent.
    int Remove(short number);
    // Appends {number, text, 0} per row, in row order.
    void GetValues(CFAttrValueList& values) const;

    // False without a row of the value's number. With presence only: true
    // when the row's text is not empty. Otherwise true when the value's text
    // is empty or equals the row's (case-sensitive).
    bool Match(const CFAttrValue& value, bool presenceOnly) const;
    bool HasText(const CFAttrValue& value) const { return Match(value, true); }
    // Every value matches (values of attribute 3 passed over with skipStatus).
    bool MatchAll(const CFAttrValueList& values, bool skipStatus) const;
    // No value matches (values of attribute 3 passed over with skipStatus).
    bool MatchNone(const CFAttrValueList& values, bool skipStatus) const;

    const CFAttrTable& GetTable() const { return m_Table; }

private:
    // Removes later rows whose number occurred before.
    void RemoveDuplicates();
    // The row of the number, appended (number set, text empty) when absent;
    // null when the table is full.
    CFAttrDesc* RowFor(short number);
    static bool TextEquals(const CStr& left, const CStr& right);

    CFAttrTable m_Table;
};

class CFAttrSubsetData {
public:
    CFAttrSubsetData() = default;

    void SetDefaults() { m_Group.SetDefaults(); }
    DWORD GetSize() const { return m_Group.GetSize(); }
    // Above version 1 the group's Read (empty attributes on failure); else
    // the version 1 form.
    WORD ReadData(std::istream& is, BYTE version);
    WORD WriteData(std::ostream& os);

    CFAttrGroup& GetGroup() { return m_Group; }
    const CFAttrGroup& GetGroup() const { return m_Group; }

private:
    CFAttrGroup m_Group;
};

class CFAttrSubset : public CFileZVI {
public:
    static constexpr WORD kCode = 100;

    // With a file, reads itself from it at once.
    CFAttrSubset(Hub* pHub, CSubsetFile* pFile);

    void SetDefaults() override { m_Data.SetDefaults(); }
    DWORD GetSize() const override { return 1 + m_Data.GetSize(); }
    WORD ReadData(std::istream& is) override { return m_Data.ReadData(is, GetVersion()); }
    WORD WriteData(std::ostream& os) override { return m_Data.WriteData(os); }
    BYTE GetCurrentVersion() const override { return 2; }
    WORD GetCode() const override { return kCode; }

    void SetText(short number, const CStr& text) { GetGroup().SetText(number, text); }
    void Set(const CFAttrValue& value) { GetGroup().Set(value); }
    void SetAll(const CFAttrValueList& values) { GetGroup().SetAll(values); }
    const CStr& GetText(short number) const { return GetGroup().GetText(number); }
    void GetValues(CFAttrValueList& values) const { GetGroup().GetValues(values); }
    bool MatchAll(const CFAttrValueList& values, bool skipStatus) const
    {
        return GetGroup().MatchAll(values, skipStatus);
    }
    bool HasText(const CFAttrValue& value) const { return GetGroup().HasText(value); }
    CFAttrGroup& GetGroup() { return m_Data.GetGroup(); }
    const CFAttrGroup& GetGroup() const { return m_Data.GetGroup(); }
    CFAttrSubsetData& GetData() { return m_Data; }

private:
    CFAttrSubsetData m_Data;
};
