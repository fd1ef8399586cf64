#pragma once
// The printed heat-of-adsorption report: up to three pages, as the set-up's
// page flags say: the table of the isosteres, the isostere graph (ln p
// against 1/T with each fitted line) and the heat against the quantity
// adsorbed. Each page has a header with the set-up's title and logo.
#include <memory>
#include <string>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "reports/hoa/HOAReport.h"

class CReportModel;

inline constexpr UINT IDS_HOA_TABLE_PAGE = 9071;
inline constexpr UINT IDS_HOA_ISOSTERE_PAGE = 9100;
inline constexpr UINT IDS_HOA_HEAT_PAGE = 9103;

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

// The report model of a calculated report. The model's title is the
// report's title (string 9070) for the screen.
std::unique_ptr<CReportModel> BuildHOAReportModel(const CHOAReport& report, const CHOADefinition& def,
                                                  const SHOAHeaderInfo& header);

// Where a file destination puts the report: the first sample's folder with
// the base name "HOAReport" (the destination gives the extension); empty
// without samples.
CFileSpec HOAReportFileSpec(const CHOAReport& report);
