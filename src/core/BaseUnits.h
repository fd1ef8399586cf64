#pragma once
// The user's active display unit of every quantity type that offers a choice,
// the follower chains through which a master type's unit reaches the types
// that follow it, conversions and labels of compound units, persistence of
// the active units as unit texts in section "private" of the settings, and
// the observers that are told when the units change.
//
// Units are used on the user-interface thread only; nothing is locked.
#include "core/DynamicTable.h"
#include "core/Str.h"
#include "core/UnitList.h"
#include "core/UnitsType.h"
#include "platform/Types.h"

class CFileSpec;
class CSettingsFile;
class zMenu;
struct zEvent;

// One row of the unit selection dialog: a quantity type and its radio
// buttons, whose control ids run on from the first; the unit of each button
// in button order (places beyond the count hold 32767 or 0).
struct SUnitSelRow {
    const CUnitsType* pType;
    WORD nFirstControlId;
    WORD nChoiceCount;   // at most 8
    short nUnits[8];
};

// One quantity type's active unit, with the links of its master's follower
// chain.
class CActiveUnit {
public:
    // The row of the invalid type: unit 32767, no followers.
    CActiveUnit();
    CActiveUnit(const CUnitsType& type, short nUnit, short nFirstFollower = -1,
                short nNextFollower = -1);
    CActiveUnit(const CActiveUnit&) = default;
    CActiveUnit& operator=(const CActiveUnit&) = default;
    virtual ~CActiveUnit();

    void WriteSetting(const CSettingsFile& file) const;
    void ReadSetting(const CSettingsFile& file);

    CUnitsType m_Type;
    short m_nUnit;
    short m_nFirstFollower;   // newest row that follows this row's unit, -1 none
    short m_nNextFollower;    // next row in this row's master's chain, -1 at the end
};

// One row per non-fixed quantity type, never two rows of the same type. The
// default row (the answer for a fixed type or a type without a row) is the
// invalid type with unit 32767.
class CActiveUnitsArray : public TDynamicTableBase<CActiveUnit, 0> {
public:
    CActiveUnitsArray();

    // The type's row; the default row when the type is fixed or has no row.
    CActiveUnit& Find(const CUnitsType& type);
    const CActiveUnit& Find(const CUnitsType& type) const;
    // Index of the type's row; GetCount when the type is fixed or has no row.
    WORD IndexOf(const CUnitsType& type) const;
    // Sets the unit of the type's row, or appends the row (type, unit, -1, -1)
    // when there is none; the followers are not touched.
    void SetDefaultUnit(const CUnitsType& type, short nUnit);
    // Appends a row for the type that follows the master's unit, at the front
    // of the master's chain. Nothing when the master has no row (or is fixed)
    // or the type has a row already.
    void AddFollower(const CUnitsType& type, const CUnitsType& master);
    // Gives row i's unit to its direct followers (not to their followers).
    void PropagateUnit(WORD nIndex);
};

class CBaseUnits {
public:
    // The menu command of the unit selection dialog.
    static constexpr UINT kUnitsCommand = 1100;

    // The single instance, built on the first call with the default units.
    static CBaseUnits& Instance();

    CBaseUnits(const CBaseUnits&) = delete;
    CBaseUnits& operator=(const CBaseUnits&) = delete;
    virtual ~CBaseUnits();

    // The unit of the type's row; 32767 for a fixed type or a type without a
    // row.
    short GetActiveUnit(CUnitsType type) const;
    // Sets the type's unit (and its followers' units, when it is a master)
    // and tells every observer, newest first. A fixed type changes nothing but
    // its observers are still told. Returns 1.
    short SetActiveUnit(CUnitsType type, short nUnit);
    // Tells every observer that a round of changes is complete.
    void NotifyUnitsApplied();

    // Conversions through each type's active unit, in list order.
    double ToDisplay(double dValue, const CUnitList& units) const;
    double FromDisplay(double dValue, const CUnitList& units) const;
    // Product of the active units' factors; 1.0 for an empty list.
    double GetFactor(const CUnitList& units) const;

    // The label of a compound unit: the one type's text for a one-type list;
    // otherwise the texts of the types that take part in labels, joined with
    // a middle dot (none before a text that begins with "/").
    CStr& FormatUnitLabel(CStr& strOut, const CUnitList& units, int nVariant) const;
    CStr GetUnitLabel(const CUnitList& units, int nVariant) const;

    // The unit selection dialog's template and rows, installed once at
    // start-up (the rows are constant and not owned); OnUnitsCommand is
    // registered on the application menu for command 1100 (in place of an
    // earlier registration of this object). A null menu registers nothing.
    void SetSelectionDialog(WORD nTemplateId, WORD nRowCount, const SUnitSelRow* pRows, zMenu* pMenu);
    // Command 1100: a new unit selection dialog over the main window, opened
    // through the main window's services; each command opens another. 1.
    int OnUnitsCommand(zEvent* pEvt);
    WORD GetDialogTemplateId() const { return m_nDialogTemplateId; }
    WORD GetDialogRowCount() const { return m_nDialogRowCount; }
    const SUnitSelRow* GetDialogRows() const { return m_pDialogRows; }

    // Reads every row's stored unit and hands it to the row's followers, in
    // row order; writes every row's unit.
    void ReadINI(const CSettingsFile& file);
    void WriteINI(const CSettingsFile& file) const;
    // The same on the settings file at that path.
    void ReadINI(const CFileSpec& file);
    void WriteINI(const CFileSpec& file) const;

    // Puts every row back to the units of a fresh start (the defaults and the
    // masters' units for followers); the observers are not told.
    void ResetToDefaults();

    CActiveUnitsArray& GetActiveUnits() { return *m_pActiveUnits; }
    const CActiveUnitsArray& GetActiveUnits() const { return *m_pActiveUnits; }

private:
    CBaseUnits();
    void BuildActiveUnits();

    CActiveUnitsArray* m_pActiveUnits;   // owned
    WORD m_nDialogTemplateId = 0;
    WORD m_nDialogRowCount = 0;
    const SUnitSelRow* m_pDialogRows = nullptr;
};

// Observer of unit changes. Every observer is in one process-wide list from
// the end of its construction to the start of its destruction; the newest
// observer is told first. An observer must not be destroyed from inside its
// own notification.
class CBaseUnitsNotify {
public:
    CBaseUnitsNotify();
    CBaseUnitsNotify(const CBaseUnitsNotify&);   // a new observer in the list
    CBaseUnitsNotify& operator=(const CBaseUnitsNotify&) { return *this; }
    virtual ~CBaseUnitsNotify();

    // A type's active unit was set (once per SetActiveUnit call).
    virtual void OnUnitChanged(CUnitsType type, short nUnit);
    // A round of unit changes is complete.
    virtual void OnUnitsApplied();

private:
    friend class CBaseUnits;
    static CBaseUnitsNotify* s_pHead;
    CBaseUnitsNotify* m_pNext = nullptr;
};
