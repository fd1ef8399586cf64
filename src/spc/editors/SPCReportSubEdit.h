#pragma once
// CSPCReportSubEdit: the settings every process-control report shares, as a
// page of the report's option dialog: where the report goes (the
// destination page), the page header's title and logo, the table of values,
// recalculation of every chosen sample, the samples, and Save, which is the
// only way the settings reach the data file. The fields write straight into
// the report; the destination as it was when the page was made is kept in
// the report's second destination for Cancel.
//
// Controls:
//   1244 print the table of values       1241 recalculate all
//   1047 show the title (enables 1245)   1245 the title, at most 51 characters
//   1067 show the logo (enables 1075, 1102, 1135 and 1121)
//   1075 the logo file, a whole path     1102 browse for the logo
//   1135 logo height (labels 1133, 1136) 1121 logo width (labels 1113, 1130)
//   1243 the samples                     1237 save the settings
//   and the destination's controls (1360 to 1362, 2154, 1452, 1443, 1446,
//   1430).
#include "core/Str.h"
#include "ui/SubEditor.h"

class CReportDestSubEditor;
class CSPCReport;
class CZVButtonField;
class CZVTextEditField;
struct zEvent;

class CSPCReportSubEdit : public CSubEditor {
public:
    enum : UINT {
        IDC_PRINT_TABLE = 1244,
        IDC_RECALCULATE_ALL = 1241,
        IDC_SHOW_TITLE = 1047,
        IDC_TITLE = 1245,
        IDC_SHOW_LOGO = 1067,
        IDC_LOGO_FILE = 1075,
        IDC_LOGO_BROWSE = 1102,
        IDC_LOGO_HEIGHT = 1135,
        IDC_LOGO_HEIGHT_LABEL = 1133,
        IDC_LOGO_HEIGHT_UNITS = 1136,
        IDC_LOGO_WIDTH = 1121,
        IDC_LOGO_WIDTH_LABEL = 1113,
        IDC_LOGO_WIDTH_UNITS = 1130,
        IDC_SAMPLES = 1243,
        IDC_SAVE = 1237,
    };
    enum : UINT {
        IDS_LOGO_CHOOSER_TITLE = 3900,
        IDS_SAMPLES_TITLE = 4621,
    };
    static constexpr int kTitleLength = 51;
    // A logo is chosen by its whole path.
    static constexpr int kLogoPathLength = 4096;

    // Registers the fields with the view (the dialog showing the report).
    CSPCReportSubEdit(CZVBaseView* pView, CSPCReport& report);
    ~CSPCReportSubEdit() override;

    // The destination's controls shown for its kind.
    void UpdateDestinationControls();
    // Takes over the destination's file name; false while it is not usable
    // (the destination page then shows the error).
    bool CommitDestination();

    // The three buttons; each answers 1.
    int OnBitmapBrowse(zEvent* pEvt);
    int DoSamples(zEvent* pEvt);
    int DoSave(zEvent* pEvt);

    // A chosen logo: into the report, shown, and the view marked modified.
    void SetLogoFile(const CStr& path);

    CSPCReport& GetReport() const { return m_Report; }
    CReportDestSubEditor* GetDestinationPage() const { return m_pDestination; }

private:
    CSPCReport& m_Report;
    CReportDestSubEditor* m_pDestination = nullptr;
    CZVTextEditField* m_pLogoFile = nullptr;
    CZVButtonField* m_pBrowse = nullptr;
    CZVButtonField* m_pSamples = nullptr;
    CZVButtonField* m_pSave = nullptr;
};
