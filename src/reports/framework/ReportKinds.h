#pragma once
// The report kinds the program offers: their type codes, persistent keys,
// string ids, required option keys and stored flags, in the order the
// registered report list holds them (the order of the report-selection
// lists and of a sample's printed reports).
//
// The start-up creates one prototype of every kind here, in this order, with
// the creator that the kind's library registers (ReportList.h).
#include <cstddef>
#include <span>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

// Type codes of the report kinds (115 and 123 name no kind).
enum EReportCode : WORD {
    RC_SUMMARY = 100,
    RC_OPTIONS = 101,
    RC_ISOTHERM = 102,
    RC_BET = 103,
    RC_LANGMUIR = 104,
    RC_TPLOT = 105,
    RC_BJH_ADS = 106,
    RC_BJH_DES = 107,
    RC_HK = 108,
    RC_DUBININ = 109,
    RC_MP = 110,
    RC_MANU_ISOTHERM = 111,
    RC_SAMPLE_LOG = 112,
    RC_FREUNDLICH = 113,
    RC_TEMKIN = 114,
    RC_ALPHA_S = 116,
    RC_FRATIO = 117,
    RC_DFT_PORE_SIZE = 118,
    RC_DFT_SURFACE_ENERGY = 119,
    RC_DH_ADS = 120,
    RC_DH_DES = 121,
    RC_VALIDATION = 122,
    RC_USER_DEFINED = 124,
    RC_DFT_DUAL_MODEL = 125,
};

inline constexpr WORD kFirstReportCode = 100;
inline constexpr WORD kLastReportCode = 125;
// The option key whose state leaves the DFT dual-model and the user-defined
// kinds out of the registered list.
inline constexpr int kOptionKeyWithoutLateKinds = 16;

struct SReportKindInfo {
    WORD nCode;
    const char16_t* pszKey;       // GetKey
    UINT nNameId;                 // the type's second text
    UINT nTitleId;                // the type's title text
    int nOptionKey;               // the option key the type needs (0: none)
    WORD nStoredFlag;             // the stored flag the constructor sets
    bool bOnlyWithoutKey16;       // registered only while option key 16 is off
    UINT nFailureTitleId;         // names the type in the failure message 3800
    UINT nSubReportTitleId;       // the default sub-report title; 0: none
    WORD nDataId;                 // the data id of the type's settings record
};

// Every kind, in registration order (24 rows).
std::span<const SReportKindInfo> GetReportKinds();
// The row of a type code, or null for a code that names no kind.
const SReportKindInfo* FindReportKind(WORD code);
// The rows registered with option key 16 on or off, in order (22 or 24).
std::vector<const SReportKindInfo*> GetRegisteredReportKinds(bool optionKey16On);

// The default sub-report title: the text of the code's sub-report title
// string (empty for a code without one), followed by " - n" with n =
// index + 1 when the index is not 0.
CStr GetDefaultSubReportTitle(WORD code, int index);
