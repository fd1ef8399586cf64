#pragma once
// Process-control variables: one result followed from sample to sample (the
// sample mass, an analysis setting, a value of the collected data or a
// report result), the owning table of variables and the titles of each id.
//
// Variable record (no version byte), 18 bytes little-endian:
//   i16 id (0 = none, 100 to 156 the catalogue), f64 first parameter,
//   f64 second parameter.
// Table record (version 1 after the version byte):
//   u16 slot count, per slot an i16 empty flag (1: nothing follows, 0: a
//   variable record follows).
//
// Variables compare by id alone: every variable the program makes carries
// the same parameters (760 and 0), so the parameters never decide.
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "core/DataContainer.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"

// The four titles of a variable.
enum class ESPCTitle { Column = 0, ListBox = 1, Heading = 2, Graph = 3 };

// Catalogue range of the application's variables.
inline constexpr short kSPCFirstId = 100;
inline constexpr short kSPCLastId = 156;
inline constexpr int kSPCIdCount = kSPCLastId - kSPCFirstId + 1;
// The first parameter every variable the program makes carries (the default
// absolute pressure, mmHg).
inline constexpr double kSPCDefaultFirstParameter = 760.0;
// Text of the empty variable.
inline constexpr UINT kSPCNoneStringId = 4441;
// The capability code that gives the free-space variables other titles.
inline constexpr LONG kSPCFreeSpaceCapability = 1034;

// The string id of a title of `id`; 0 for ids outside the catalogue and for
// the user-parameter ids 143 to 145, whose titles are the parameter names.
// `freeSpaceCapability` is capability 1034 of the current model, which gives
// the two free-space variables other texts.
UINT GetSPCTitleStringId(short id, ESPCTitle kind, bool freeSpaceCapability);

// Whether the title of `id` carries the pore-dimension label before the
// unit text (the 4V/A average pore widths).
bool SPCTitleTakesPoreLabel(short id);

// The value class of each id. The five classes of process control carry
// their limits, default and format here; the program's shared quantity
// classes (bShared) keep theirs with the quantity and follow the active
// units.
struct SSPCValueClass {
    const char* pszName;
    bool bShared;
    double dLower;
    double dUpper;
    double dDefault;
    int nWidth;
    int nDecimals;
    const char* pszUnitsType;   // null: no units
};
// The value class of `id`; the plain number (limits 0 and 0, width 5, one
// decimal, no units) for ids outside the catalogue.
const SSPCValueClass& GetSPCValueClass(short id);

class CBaseSPCVariable : public CBaseDataContainer {
public:
    CBaseSPCVariable() = default;
    explicit CBaseSPCVariable(short id) : m_nId(id) {}
    CBaseSPCVariable(short id, double first, double second) : m_nId(id), m_dFirst(first), m_dSecond(second) {}
    CBaseSPCVariable(const CBaseSPCVariable& other) = default;
    CBaseSPCVariable& operator=(const CBaseSPCVariable& other);
    ~CBaseSPCVariable() override;

    void SetDefaults() override;
    DWORD GetSize() const override { return 18; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    virtual std::unique_ptr<CBaseSPCVariable> Clone() const;
    virtual bool IsValidId(short id) const;
    // The parameter-flag query: -1 when it delivers `usesParameters`, 0 when
    // it has no answer.
    virtual int QueryParameterFlag(bool& usesParameters) const;
    virtual CStr GetTitleText(ESPCTitle kind) const;
    virtual const SSPCValueClass& GetValueClass() const;
    // A value object of the variable's value class holding the class's
    // default; the base class: a plain number (limits 0 and 0, default 0,
    // width 5 with one decimal, no units).
    virtual TFormattedNumeric<double> GetFormattedDouble() const;

    // A value object of the variable's value class holding `stored` (kept
    // through the class's own store operation).
    TFormattedNumeric<double> operator()(double stored) const;
    // `stored` in the active display units of the variable's quantity.
    double ToDisplay(double stored) const;

    // The title; string 4441 for the empty variable when the text is empty.
    CStr ColumnTitle() const { return Title(ESPCTitle::Column); }
    CStr ListBoxTitle() const { return Title(ESPCTitle::ListBox); }
    CStr HeadingTitle() const { return Title(ESPCTitle::Heading); }
    CStr GraphTitle() const { return Title(ESPCTitle::Graph); }
    CStr Title(ESPCTitle kind) const;

    bool UsesParameters() const;
    bool operator==(const CBaseSPCVariable& other) const;
    bool operator<(const CBaseSPCVariable& other) const;
    bool operator!=(const CBaseSPCVariable& other) const { return !(*this == other); }
    bool operator<=(const CBaseSPCVariable& other) const { return *this == other || *this < other; }
    bool operator>(const CBaseSPCVariable& other) const { return !(*this <= other); }
    bool operator>=(const CBaseSPCVariable& other) const { return !(*this < other); }

    short GetId() const { return m_nId; }
    double GetFirstParameter() const { return m_dFirst; }
    double GetSecondParameter() const { return m_dSecond; }

private:
    short m_nId = 0;
    double m_dFirst = 0.0;
    double m_dSecond = 0.0;
};

class CRirOveSPCVariable : public CBaseSPCVariable {
public:
    using CBaseSPCVariable::CBaseSPCVariable;
    CRirOveSPCVariable(const CRirOveSPCVariable& other) = default;
    CRirOveSPCVariable& operator=(const CRirOveSPCVariable& other) = default;
    ~CRirOveSPCVariable() override;

    std::unique_ptr<CBaseSPCVariable> Clone() const override;
    bool IsValidId(short id) const override;
    // Ids of the catalogue answer -1 and deliver "parameters do not count".
    int QueryParameterFlag(bool& usesParameters) const override;
    CStr GetTitleText(ESPCTitle kind) const override;
    const SSPCValueClass& GetValueClass() const override;
    // The catalogue's class (SPCValueClasses.h); the base's plain number
    // outside the catalogue.
    TFormattedNumeric<double> GetFormattedDouble() const override;

    // What the titles take from the program, each replaceable (a null
    // source brings the program's back). The titles of the user-parameter
    // variables (143 to 145) are the names of the default sample's three
    // user parameters.
    using UserParameterNameSource = CStr (*)(int index);
    static void SetUserParameterNameSource(UserParameterNameSource source);
    // The label of the pore-dimension units in the active units.
    using PoreLabelSource = CStr (*)();
    static void SetPoreLabelSource(PoreLabelSource source);
    // The unit text of an id's value class in the active units.
    using UnitTextSource = CStr (*)(short id);
    static void SetUnitTextSource(UnitTextSource source);
    // Capability 1034, which gives the free-space variables other titles:
    // that of the current model, unless set here (FollowCurrentModel goes
    // back to the model's).
    static void SetFreeSpaceCapability(bool on);
    static void FollowCurrentModel();
    static bool GetFreeSpaceCapability();
};

// A table of variables that owns its items. Reading recreates missing items
// through CreateItem.
class CSPCVarTable : public CDataContainer {
public:
    CSPCVarTable() = default;
    CSPCVarTable(const CSPCVarTable&) = delete;
    CSPCVarTable& operator=(const CSPCVarTable&) = delete;
    ~CSPCVarTable() override;

    void SetDefaults() override;   // empties the table
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    virtual std::unique_ptr<CBaseSPCVariable> CreateItem() const;
    virtual std::unique_ptr<CSPCVarTable> Clone() const;

    WORD GetCount() const { return static_cast<WORD>(m_Items.size()); }
    // The item at `index`; null for an empty slot or past the end.
    CBaseSPCVariable* GetItem(WORD index) const;
    void Append(std::unique_ptr<CBaseSPCVariable> item) { m_Items.push_back(std::move(item)); }
    void Clear() { m_Items.clear(); }

protected:
    void CloneInto(CSPCVarTable& target) const;

private:
    std::vector<std::unique_ptr<CBaseSPCVariable>> m_Items;
};

class CRirOveSPCVarTable : public CSPCVarTable {
public:
    CRirOveSPCVarTable() = default;
    ~CRirOveSPCVarTable() override;
    std::unique_ptr<CBaseSPCVariable> CreateItem() const override;
    std::unique_ptr<CSPCVarTable> Clone() const override;
};
