#pragma once
// Quantity types and their unit tables.
//
// Every physical quantity is stored in one fixed internal unit and shown in a
// unit the user chooses. A quantity type owns a constant table of the units it
// offers; a display value is the stored value times the unit's factor plus its
// offset, and a stored value is the display value minus the offset, divided by
// the factor.
//
// A CUnitsType is a cheap handle (one index into the process-wide control
// table) that is copied freely. Each concrete type (UnitTables.h) is a class
// derived from CUnitsType with one instance, built on first use, whose
// constructor registers the type's table, settings key and flags.
#include "core/Str.h"
#include "platform/Types.h"

class CSettingsFile;

// Unit ids are program-wide: the same id means the same unit choice in every
// type that offers it, so that a type following another type's unit can use
// the master's id directly.
enum : short {
    UNIT_FIXED = 32765,  // the one row of a fixed type
    UNIT_END = 32766,    // the row that ends every unit table
    UNIT_NONE = 32767,   // no unit: the invalid type's row, and the active
                         // unit of a fixed type or a type without a row
};

// The text id of the end rows, of the invalid type and of the logarithm types
// (an empty text).
inline constexpr WORD UNIT_TEXT_NONE = 3263;

// One row of a unit table.
struct SUnitEntry {
    short nUnitId;
    WORD nTextId0;   // string id of text variant 0 (stored in the settings)
    WORD nTextId1;   // string id of text variant 1 (shown beside values)
    double dFactor;
    double dOffset;
};

// The end row that closes every unit table.
inline constexpr SUnitEntry kUnitTableEnd = {UNIT_END, UNIT_TEXT_NONE, UNIT_TEXT_NONE, 1.0, 0.0};

// The one-row table of the invalid type (unit 32767, factor 1, offset 0).
extern const SUnitEntry g_InvalidUnitsTable[2];

class CUnitsType {
public:
    // Registers the type (see UnitsType.cpp): the first registration of a type
    // id appends its entry to the control table; a later one with the same id
    // finds that entry and ignores the table, key and flags passed again.
    CUnitsType(short nTypeId, const SUnitEntry* pUnits, const char16_t* pszKey,
               WORD bInLabel, WORD bFixed);
    CUnitsType(const CUnitsType& other);
    CUnitsType& operator=(const CUnitsType& other);
    virtual ~CUnitsType();

    bool IsFixed() const;
    bool IsInLabel() const;
    // Whether both handles name the same quantity type (equal type ids).
    bool IsSameType(const CUnitsType& other) const;

    short GetTypeId() const;
    const CStr& GetKey() const;
    const SUnitEntry* GetUnits() const;
    int GetIndex() const { return m_nIndex; }

    // The text of the unit's row (text id 0 for variant 0, text id 1
    // otherwise); the output stays as it was when the type has no such unit.
    CStr& GetUnitText(CStr& strOut, short nUnit, int nVariant) const;
    // The unit's factor; 1.0 for a unit the type does not offer.
    double GetFactor(short nUnit) const;
    // value * factor + offset; the value unchanged for an unknown unit.
    double ToDisplay(double dValue, short nUnit) const;
    // (value - offset) / factor; the value unchanged for an unknown unit.
    double FromDisplay(double dValue, short nUnit) const;

    // The unit as its variant-0 text under the type's key in section
    // "private"; nothing for a type without a key.
    void WriteSetting(const CSettingsFile& file, short nUnit) const;
    // Reads the type's key from section "private" (the current unit's text is
    // the default) and takes the first unit whose variant-0 text equals the
    // value; an unknown text leaves the unit as it was.
    void ReadSetting(const CSettingsFile& file, short& nUnit) const;

    // The number of live handles (for diagnostics and tests).
    static WORD GetHandleCount();

protected:
    // The row that serves a unit id: the first row for a fixed type, else the
    // row with that id; nullptr when the type does not offer the unit.
    const SUnitEntry* FindUnit(short nUnit) const;

    int m_nIndex = 0;
};
