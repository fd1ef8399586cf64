/*
 * Keeps one constant table that describes each report kind and answers lookups on it. The row
 * order is the registration order, so moving a row changes the order of what
 * GetRegisteredReportKinds returns. FindReportKind serves the title lookup below and the creator
 * registration elsewhere in the library. The pointers handed out refer to the table itself, so
 * they stay valid for the whole run.
 */
#include "reports/framework/ReportKinds.h"

#include <array>
#include <string>

namespace {

// clang-format off
constexpr std::array<SReportKindInfo, 24> kReportKinds = {{
    // code, key, name id, title id, option key, flag, only without 16, failure title, sub-report title, data id
    {RC_SUMMARY,            u"SummaryReportType",           7630,  7631,  0, 1, false, 7662,  7631, 321},
    {RC_ISOTHERM,           u"IsothermReportType",          6677,  6678,  0, 0, false, 6678,  6678, 313},
    {RC_BET,                u"CBETReportType",              6250,  6251,  0, 1, false, 6251,  6251, 311},
    {RC_LANGMUIR,           u"LangmuirReportType",          6130,  6131,  0, 1, false, 6131,  6131, 312},
    {RC_FREUNDLICH,         u"FreundlichReportType",        9130,  9131,  0, 1, false, 9131,  9131, 324},
    {RC_TEMKIN,             u"TemkinReportType",            9160,  9161,  0, 1, false, 9161,  9161, 325},
    {RC_TPLOT,              u"TPlotReportType",             7016,  7017,  0, 1, false, 7017,  7017, 314},
    {RC_ALPHA_S,            u"AlphaSReportType",            9215,  9216,  0, 1, false, 9216,  9216, 326},
    {RC_FRATIO,             u"FPlotReportType",             9251,  9252,  0, 1, false, 9252,  9252, 327},
    {RC_BJH_ADS,            u"CBJHAdReportType",            6300,  6301,  0, 1, false, 6301,  6301, 315},
    {RC_BJH_DES,            u"CBJHDesReportType",           6302,  6303,  0, 1, false, 6303,  6303, 316},
    {RC_DH_ADS,             u"DHAdReportType",              9800,  9801,  0, 1, false, 9801,  9801, 331},
    {RC_DH_DES,             u"DHDesReportType",             9802,  9803,  0, 1, false, 9803,  9803, 332},
    {RC_HK,                 u"HKReportType",                7220,  7221,  1, 1, false, 7221,  7221, 317},
    {RC_DFT_DUAL_MODEL,     u"CDFTDualModelReportType",     9384,  9385,  0, 1, true,  9385,  9385, 340},
    {RC_DFT_PORE_SIZE,      u"CDFTPoreSizeReportType",      9330,  9332,  0, 1, false, 9332,  9332, 328},
    {RC_DFT_SURFACE_ENERGY, u"CDFTSurfaceEnergyReportType", 9331,  9333,  0, 1, false, 9333,  9333, 329},
    {RC_DUBININ,            u"DubininReportType",           7035,  7036,  0, 1, false, 7036,  7036, 319},
    {RC_MP,                 u"MPMethodReportType",          7400,  7401,  0, 1, false, 7401,  7401, 318},
    {RC_USER_DEFINED,       u"RirOveUserDefReportType",     10301, 10302, 0, 1, true,  10302, 0, 339},
    {RC_OPTIONS,            u"OptionsReportType",           7663,  7664,  0, 0, false, 7664,  7664, 323},
    {RC_SAMPLE_LOG,         u"SmpLogReportType",            9050,  9051,  0, 0, false, 9051,  9051, 330},
    {RC_VALIDATION,         u"CValidationReportType",       9951,  9952,  0, 0, false, 9952,  9952, 333},
    {RC_MANU_ISOTHERM,      u"ManuIsotherm",                8140,  8141,  6, 0, false, 8141,  8141, 322},
}};
// clang-format on

} // namespace

std::span<const SReportKindInfo> GetReportKinds() { return kReportKinds; }

// A linear scan, because the table follows registration order and not code order: RC_OPTIONS, 101,
// stands in the twenty-first row. Codes are unique in the table, so the first match is the only
// one; 115 and 123 end in null.
const SReportKindInfo* FindReportKind(WORD code)
{
    for (const SReportKindInfo& kind : kReportKinds) {
        if (kind.nCode == code)
            return &kind;
    }
    return nullptr;
}

std::vector<const SReportKindInfo*> GetRegisteredReportKinds(bool optionKey16On)
{
    std::vector<const SReportKindInfo*> kinds;
    for (const SReportKindInfo& kind : kReportKinds) {
        // A row is dropped only when the key is on and the row is marked: RC_DFT_DUAL_MODEL and
        // RC_USER_DEFINED go, and the other 22 keep their relative order.
        if (!(optionKey16On && kind.bOnlyWithoutKey16))
            kinds.push_back(&kind);
    }
    return kinds;
}

CStr GetDefaultSubReportTitle(WORD code, int index)
{
    const SReportKindInfo* kind = FindReportKind(code);
    // RC_USER_DEFINED has title id 0, so it gets an empty title whatever the index; an unknown
    // code ends here too instead of dereferencing null.
    if (kind == nullptr || kind->nSubReportTitleId == 0)
        return CStr();
    CStr title;
    title.LoadResString(kind->nSubReportTitleId);
    // The first sub-report carries the plain title and the number counts from one, so index 1
    // appends " - 2".
    if (index != 0) {
        title.Append(CStr(u" - "));
        title.Append(CStr::FromUtf8(std::to_string(index + 1)));
    }
    return title;
}
