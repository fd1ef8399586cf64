#pragma once
// CRSHeaderDialog (template 213): the report header's title and logo. The
// title's text (1548) and font (1549) are enabled only while the title is
// shown (1546); the logo's file (1556, chosen with 1550), height (1551,
// label 1552) and width (1545, label 1553), in inches, only while the logo
// is shown (1547). No Qt here.
#include "core/Str.h"
#include "platform/ui/Dialog.h"
#include "reports/model/ReportFont.h"

class CRSHeaderDialog : public CDialog {
public:
    enum : UINT {
        IDD = 213,
        IDC_WIDTH = 1545,
        IDC_TITLE_SHOWN = 1546,
        IDC_LOGO_SHOWN = 1547,
        IDC_TITLE = 1548,
        IDC_FONT = 1549,
        IDC_BROWSE = 1550,
        IDC_HEIGHT = 1551,
        IDC_HEIGHT_LABEL = 1552,
        IDC_WIDTH_LABEL = 1553,
        IDC_LOGO_FILE = 1556,
    };
    // The title of the logo file chooser.
    static constexpr UINT IDS_CHOOSE_LOGO = 5035;
    static constexpr UINT kTitleControls[] = {IDC_TITLE, IDC_FONT};
    static constexpr UINT kLogoControls[] = {IDC_LOGO_FILE, IDC_HEIGHT, IDC_HEIGHT_LABEL,
                                             IDC_WIDTH_LABEL, IDC_WIDTH, IDC_BROWSE};

    CRSHeaderDialog(CWnd* parent, const ReportFont& font, bool bTitleShown, bool bLogoShown);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Keeps the dialog open while a size holds no number.
    void OnOK() override;

    // Shows the program's file chooser for the logo; the chosen file's
    // full path goes into the file field. A cancelled chooser leaves the
    // field as it was.
    void ChooseLogoFile();

    bool m_bTitleShown;
    bool m_bLogoShown;
    CStr m_strTitle{u"Title"};
    CStr m_strLogoFile;
    double m_dLogoHeight = 0.25;
    double m_dLogoWidth = 2.0;
    ReportFont m_font;

private:
    void EnableGroup(bool bTitle);
    // Reads the fields from the controls; false (the focus on the field)
    // when a size holds no number or no size a page can hold.
    bool ReadFields();
    void ShowFields();
};
