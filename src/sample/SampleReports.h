#pragma once
// The report side of the sample objects: running a sample's reports into a
// report model and sending them to a destination, the section captions of
// the printed items, the import types the samples register and the summary
// controls of a sample form. What these operations ask of the windows above
// (the report output, the thickness-curve selector, the active object, the
// interactive form and entries, the main window's import-type table) goes
// through CSampleReportServices (SampleReportServices.h).
//
// The operations of the sample objects themselves are members of
// CSampleBase and CGasAdsSample (SampleBase.h, GasAdsSample.h).
//
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CContainer;
class CCoordSubset;
class CGasAdsSample;
class CReportDataItemBase;
class CReportDest;
class CReportModel;
class CReportTypeData;
class CSampleBase;
class CWnd;
class CZVIEditor;

// The wait cursor for the length of a scope (the shell's; none in tools).
class CWaitCursorScope {
public:
    CWaitCursorScope();
    ~CWaitCursorScope();
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;
};

// ---- the sample's reports -------------------------------------------------------------------

// Option key 16: the start-up's key of the two fixed interactive entries.
inline constexpr int kOptionKeyInteractiveEntries = 16;

// Texts and ids of the sample's reports.
namespace NSampleReports {
inline constexpr UINT IDS_NOTHING_AVAILABLE = 4541;    // %1% the file name
inline constexpr UINT IDS_COLLECTED_TITLE = 4826;
inline constexpr UINT IDS_REPORTS_TITLE = 5036;
inline constexpr UINT IDS_ISOTHERM_REPORTS = 6678;
inline constexpr UINT IDS_NO_COLLECTED_DATA = 9301;    // %1% the path
inline constexpr UINT IDS_NO_REFERENCE_QUANTITY = 9302; // %1% the path
inline constexpr UINT IDS_NOT_WRITTEN = 5027;          // %1% the path
inline constexpr UINT IDS_NOT_REPORTED = 4543;         // %1% the file name
inline constexpr const char16_t* kInteractiveReportsTitle = u"Interactive Reports";
inline constexpr int kTitlePathLength = 54;
inline constexpr UINT kInteractiveFormId = 12165;
// Section captions, in the order the printed items come.
inline constexpr UINT IDS_SAMPLE_INFORMATION = 4161;
inline constexpr UINT IDS_SAMPLE_TUBE = 8671;
inline constexpr UINT IDS_DEGAS_CONDITIONS = 11007;
inline constexpr UINT IDS_ANALYSIS_CONDITIONS = 8453;
inline constexpr UINT IDS_ADSORPTIVE = 8157;
inline constexpr UINT IDS_REPORT_OPTIONS = 8540;
inline constexpr UINT IDS_ENTERED_DATA = 8720;
inline constexpr UINT IDS_COLLECTED_DATA = 8721;
inline constexpr UINT IDS_SAMPLE_LOG = 4498;
// The parameter items' transpiration table.
inline constexpr UINT IDS_TRANSPIRATION_TITLE = 8682;
inline constexpr UINT IDS_TUBE_DIAMETER = 8375;
inline constexpr UINT IDS_MM = 3675;
inline constexpr LONG CAP_TRANSPIRATION = 1041;
// The validation report's option tables.
inline constexpr UINT IDS_VALIDATED_OPTIONS = 9950;
inline constexpr UINT IDS_NOTHING_VALIDATED = 10016;
// Import types of a sample's files.
inline constexpr LONG IMPORT_THICKNESS = 10;
inline constexpr LONG IMPORT_REFERENCE = 9;
inline constexpr const char16_t* kThicknessMask = u"*.THK";
inline constexpr const char16_t* kReferenceMask = u"*.ALS";
inline constexpr const char16_t* kEcdExtension = u"*.ECD";
// Summary controls of a sample form.
inline constexpr UINT IDC_TUBE_SUMMARY = 11781;
inline constexpr UINT IDC_TUBE_LABEL = 11780;
inline constexpr UINT IDC_DEGAS_SUMMARY = 11783;
inline constexpr UINT IDC_DEGAS_LABEL = 11782;
inline constexpr UINT IDC_CONDITIONS_SUMMARY = 11785;
inline constexpr UINT IDC_ADSORPTIVE_SUMMARY = 11787;
inline constexpr UINT IDC_OPTIONS_SUMMARY = 11789;
inline constexpr LONG CAP_TUBE_SUMMARY = 1039;
} // namespace NSampleReports

// The summary controls of a sample form as the sample fills them.
class ISummaryForm {
public:
    virtual ~ISummaryForm();
    virtual bool HasControl(UINT nId) const = 0;
    virtual void HideControl(UINT nId) = 0;
    // The part fills the control with its summary.
    virtual void FillControl(UINT nId, CCoordSubset& part) = 0;
};

// Runs and sends a sample's reports (see SampleBase.h); the sample goes
// on every path.
void RunSampleReports(std::unique_ptr<CSampleBase> pSample, const CReportDest& dest, bool bChoose, bool bEcd);
// Reports a sample file: the file's main object is read (held for reading);
// a sample goes to RunSampleReports with the destination and both options;
// anything else is deleted and string 4543 with the file's name is posted
// (a file that could not be read has been named with its reason already).
void ReportSampleFile(const CFileSpec& spec, const CReportDest& dest, bool bChoose, bool bEcd);

// A section caption: the text of the string, bold, size 18, not italic, at
// (30, 0, 775, 20), linked 6 below the previous item (or unlinked).
CReportDataItemBase* AddSectionCaption(CReportTypeData& page, CReportDataItemBase* pAfter, UINT nStringId);
