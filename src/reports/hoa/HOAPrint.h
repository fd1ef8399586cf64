#pragma once
// The printed heat-of-adsorption report: up to three pages, as the set-up's
// page flags say: the table of the isosteres, the isostere graph (ln p
// against 1/T with each fitted line) and the heat against the quantity
// adsorbed. Each page has a header with the set-up's title and logo; the
// first page printed ends with the quantities of the set-up that have no
// isostere, each with its reason.
#include <memory>
#include <string>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "reports/hoa/HOAReport.h"

class CReportModel;

inline constexpr UINT IDS_HOA_TABLE_PAGE = 9071;
inline constexpr UINT IDS_HOA_ISOSTERE_PAGE = 9100;
inline constexpr UINT IDS_HOA_HEAT_PAGE = 9103;
// The note of the quantities left out: its heading, then one line a
// quantity by its reason.
inline constexpr UINT IDS_HOA_LEFT_OUT = 9126;
inline constexpr UINT IDS_HOA_LEFT_OUT_NOT_SHARED = 9127;
inline constexpr UINT IDS_HOA_LEFT_OUT_NOT_REACHED = 9128;   // the points, the samples checking it
inline constexpr UINT IDS_HOA_LEFT_OUT_ONE_TEMPERATURE = 9129; // the points, the temperature

// The page-header data: all but the date-time text and the program's name
// come from the set-up.
struct SHOAHeaderInfo {
    WORD wTitleFlag = 1;
    CStr title;
    WORD wLogoFlag = 1;
    std::string logoPath;
    double dLogoWidth = 2.0;
    double dLogoHeight = 0.25;
    CStr programName;
    CStr dateTime;
    // The logged-on user in the secured mode; empty otherwise (no line).
    CStr userName;
};

// The header data of a set-up at this moment.
SHOAHeaderInfo MakeHOAHeaderInfo(const CHOADefinition& def, const CStr& programName, const CStr& userName);

// The line of the report that names a quantity left out and why; the
// quantity and the temperature with their display units.
CStr HOALeftOutText(const SHOALeftOut& leftOut);

// The report model of a calculated report. The model's title is the
// report's title (string 9070) for the screen. The first page printed ends
// with a note naming every quantity of the set-up left out of the report
// and why, when there is one.
std::unique_ptr<CReportModel> BuildHOAReportModel(const CHOAReport& report, const CHOADefinition& def,
                                                  const SHOAHeaderInfo& header);

// Where a file destination puts the report: the first sample's folder with
// the base name "HOAReport" (the destination gives the extension); empty
// without samples.
CFileSpec HOAReportFileSpec(const CHOAReport& report);
