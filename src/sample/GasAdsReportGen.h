#pragma once
// CGasAdsReportGen: one report run over a sample and its overlay samples.
// The whole run happens in the constructor:
//   1. the sample's data set (entry 0, prepared; it stays whatever the
//      preparation answered);
//   2. one data set per readable overlay file of the report options, in
//      entry order (empty entries are passed over, later ones still used);
//      a name without a complete path is looked for in the sample's folder;
//      a missing file is a line of the error page, a file that does not
//      open as a valid sample is left out silently; overlays are opened
//      in the shared mode (10) and held until the generator goes;
//   3. without a report model the run ends here (the interactive editors
//      use the data sets alone);
//   4. the calculation pass: every selected report type whose option key is
//      on, in list order, calculates once over the data sets;
//   5. a selected type without a sub-report switched on adds a line to the
//      error page;
//   6. the error page "Error Report" when the preparations left lines (one
//      table, its rows in column 48000 of the model);
//   7. the print pass: each type prints each sub-report (one page titled
//      with the type's title when its calculation failed), every page headed
//      by the sample's header. A page whose header cannot be made ends the
//      run; the pages made so far stay.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"
#include "reports/framework/GAD.h"

class CGasAdsSample;
class CReportModel;
class CReportTypeData;
class CSampleHeaderBlock;

class CGasAdsReportGen : public GADList {
public:
    static constexpr int kMaxOverlays = 25;
    // The model's column of the error page's rows.
    static constexpr std::int32_t kErrorColumnKey = 48000;
    // Kinds of preparation errors.
    enum EPrepError : int {
        PREP_OVERLAY_MISSING = 0,    // text: the file's full path
        PREP_NO_SUB_REPORT = 1,      // text: the report type's title
        PREP_DATA_FAILED = 2,        // text: the overlay's path; code: the failure
    };
    // Texts of the error page.
    static constexpr UINT IDS_OVERLAY_SAMPLE = 4523;
    static constexpr UINT IDS_OVERLAY_MISSING = 5009;
    static constexpr UINT IDS_WARNING = 8116;
    static constexpr UINT IDS_NO_SUB_REPORT = 8118;
    static constexpr const char16_t* kErrorPageTitle = u"Error Report";
    static constexpr const char16_t* kErrorTableTitle = u"Report Preparation Errors";

    // The run (see above); the model may be null.
    CGasAdsReportGen(CGasAdsSample* pSample, CReportModel* pModel);
    CGasAdsReportGen(const CGasAdsReportGen&) = delete;
    CGasAdsReportGen& operator=(const CGasAdsReportGen&) = delete;
    // The overlay samples, the error texts, then the data sets.
    ~CGasAdsReportGen() override;

    // Appends one text to the error page (kinds above); an empty text is
    // not appended.
    void AddPreparationError(int nKind, CGasAdsSample* pSample, const CStr& text, WORD nCode);

    CGasAdsSample* GetSample() const { return m_pSample; }
    // The overlay sample of entry n; null when none was opened for it.
    CGasAdsSample* GetOverlay(int n) const;
    const std::vector<CStr>& GetPreparationErrors() const { return m_aPrepErrors; }

private:
    void BuildDataSets();
    void AddOverlay(int n, const CStr& name);
    void AddErrorPage(CReportModel& model, const CSampleHeaderBlock& block);
    // A page with the sample's header; null when no header could be made.
    CReportTypeData* AddPageWithHeader(CReportModel& model, const CStr& title, const CSampleHeaderBlock& block);

    CGasAdsSample* m_pSample;
    std::array<std::unique_ptr<CGasAdsSample>, kMaxOverlays> m_aOverlays;
    std::vector<CStr> m_aPrepErrors;
};
