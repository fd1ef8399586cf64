#pragma once
// The three user parameters of a gas-adsorption sample: a name, a value and
// an omit flag each. Their names and omit flags are set in the default
// sample or method, or, in the secured mode, in the settings file.
//
// CUserParameter record (version 2, after the version byte; little-endian):
//   name (CStr record; version 1: 16 narrow characters), value (64-bit
//   float), u16 omit flag.
// CUserParameterList record (version 1): the table form of rows with records
//   (u16 count 3, u16 0, the template entry's record, the three entries'
//   records, each with its version byte).
#include <istream>
#include <ostream>

#include "core/DataContainer.h"
#include "core/DynamicTable.h"
#include "core/Str.h"
#include "platform/Types.h"

class CUserParameter : public CDataContainer {
public:
    CUserParameter();
    CUserParameter(const CUserParameter& other);
    CUserParameter& operator=(const CUserParameter& other);
    ~CUserParameter() override;

    // Name string 4025, value 0, omitted.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 2; }

    CStr m_Name;
    double m_Value;
    WORD m_Omit;    // nonzero: not shown
};

class CUserParameterList : public TDynamicTableDC<CUserParameter, 3, false> {
public:
    static constexpr WORD kCount = 3;

    CUserParameterList();

    // Each entry to its defaults, then named "<string 4025> <n>", n from 1.
    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 1; }

    // The settings of the secured mode (option key 9; nothing otherwise):
    // names from "UserParameter1" to "UserParameter3" of section "private",
    // omit flags set when "OmitUserParam1" to "OmitUserParam3" read exactly
    // "Yes" (case-sensitive). The values stay.
    void LoadUserParameterSettings();
};
