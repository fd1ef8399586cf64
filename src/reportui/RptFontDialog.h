#pragma once
// The report font dialog (template 209): face, style, size, effects and
// colour of one report font, or, with check box 1533, "follow the default
// font". Without a report font it is the plain font dialog that the
// default-style dialog uses. No Qt here.
#include "platform/ui/Dialog.h"
#include "platform/ui/Gdi.h"
#include "reports/model/ReportFont.h"

// Flags of the font dialogs.
constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_USESTYLE = 0x00000080;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
// What EditReportFont shows when given 0, and the same without effects as
// the table and some graph dialogs pass it.
constexpr DWORD kReportFontDialogFlags = 0x101D3;
constexpr DWORD kReportFontDialogFlagsNoEffects = 0x100D3;
// The plain font dialog of "Change" in the default-style dialog.
constexpr DWORD kDefaultFontDialogFlags = 0x101C3;

class CRptFontDialog : public CDialog {
public:
    enum : UINT {
        IDD = 209,
        IDC_USE_DEFAULT = 1533,
        IDC_FACE = 1136,
        IDC_STYLE = 1137,
        IDC_SIZE = 1138,
        IDC_STRIKEOUT = 1040,
        IDC_UNDERLINE = 1041,
        IDC_COLOR = 1139,
        IDC_SAMPLE = 1092,
        IDC_SCRIPT = 1140,
    };
    // The controls that "use the default font" disables, with their labels.
    static constexpr UINT kFollowDisabledIds[16] = {1088, 1136, 1089, 1137, 1090, 1138, 1072, 1073,
                                                    1040, 1041, 1091, 1092, 1093, 1139, 1094, 1140};

    // font may be null (the plain font dialog: 1533 hidden); logFont is the
    // font to start from; the printer device context is not used.
    CRptFontDialog(ReportFont* font, const LOGFONT* logFont, DWORD flags, CDC* printerDC, CWnd* parent);
    ~CRptFontDialog() override;

    // The colour the dialog starts with (the font's own when flags are not
    // 0), and after OK the chosen one.
    void SetInitialColor(COLORREF colour) { m_Color = colour; }
    COLORREF GetColor() const { return m_Color; }
    // The chosen logical font after OK (lfHeight in pixels of the parent's
    // resolution, negative).
    const LOGFONT& GetLogFont() const { return m_LogFont; }
    const std::u16string& GetStyleName() const { return m_StyleName; }
    int GetParentDpi() const { return m_nDpi; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableFontControls(bool enable);
    void ReadControls();
    void UpdateSample();
    void ChooseCustomColor();
    void SelectColorEntry();

    ReportFont* m_pFont;
    LOGFONT m_LogFont;
    DWORD m_nFlags;
    COLORREF m_Color = 0;
    std::u16string m_StyleName;
    int m_nDpi = 96;
    CFont m_SampleFont;
    int m_nStartPoints = 0;
    LONG m_nStartHeight = 0;
};

// Shows the report font dialog for the font over the parent; flags 0 means
// kReportFontDialogFlags. On OK the font takes the dialog's choice and its
// colour: the default entry's colour while it follows its default, else
// the chosen colour. True on OK.
bool EditReportFont(ReportFont& font, CWnd* parent, DWORD flags);

// The parent's vertical resolution (96 for none).
int ParentLogPixelsY(CWnd* parent);
