// The report font dialog.
#include "reportui/RptFontDialog.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/ui/ColorDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/QtText.h"
#include "reportui/DialogNumbers.h"
#include "reportui/ReportFontGdi.h"

namespace {

struct NamedColor {
    const char16_t* name;
    COLORREF colour;
};

// The colours of the colour box, then "Custom..." for any other.
constexpr NamedColor kColors[] = {
    {u"Black", RGB(0, 0, 0)},        {u"Maroon", RGB(128, 0, 0)},      {u"Green", RGB(0, 128, 0)},
    {u"Olive", RGB(128, 128, 0)},    {u"Navy", RGB(0, 0, 128)},        {u"Purple", RGB(128, 0, 128)},
    {u"Teal", RGB(0, 128, 128)},     {u"Gray", RGB(128, 128, 128)},    {u"Silver", RGB(192, 192, 192)},
    {u"Red", RGB(255, 0, 0)},        {u"Lime", RGB(0, 255, 0)},        {u"Yellow", RGB(255, 255, 0)},
    {u"Blue", RGB(0, 0, 255)},       {u"Fuchsia", RGB(255, 0, 255)},   {u"Aqua", RGB(0, 255, 255)},
    {u"White", RGB(255, 255, 255)},
};
// Also the list position of "Custom...", which follows the named colours: positions 0 to 15 are
// names and 16 opens the colour chooser.
constexpr int kColorCount = static_cast<int>(std::size(kColors));
constexpr int kPointSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The position holds the style in its bits: 1 is italic and 2 is bold, so 3 is Bold Italic.
// ReadControls depends on this order.
constexpr const char16_t* kStyles[] = {u"Regular", u"Italic", u"Bold", u"Bold Italic"};

// Only a weight of exactly FW_BOLD counts as bold; a weight of 600 gives Regular or Italic. The
// names must match kStyles, because OnInitDialog selects the entry by name.
std::u16string StyleNameOf(const LOGFONT& lf)
{
    if (lf.lfWeight == FW_BOLD && lf.lfItalic)
        return u"Bold Italic";
    if (lf.lfWeight == FW_BOLD)
        return u"Bold";
    if (lf.lfItalic)
        return u"Italic";
    return u"Regular";
}

CComboBox* Combo(CWnd* dlg, UINT id)
{
    return static_cast<CComboBox*>(dlg->GetDlgItem(static_cast<int>(id)));
}

} // namespace

int ParentLogPixelsY(CWnd* parent)
{
    if (parent && parent->GetSafeHwnd()) {
        CClientDC dc(parent);
        return dc.GetDeviceCaps(LOGPIXELSY);
    }
    CDC dc;
    dc.CreateIC();
    return dc.GetDeviceCaps(LOGPIXELSY);
}

CRptFontDialog::CRptFontDialog(ReportFont* font, const LOGFONT* logFont, DWORD flags, CDC* /*printerDC*/,
                               CWnd* parent)
    : CDialog(IDD, parent), m_pFont(font), m_nFlags(flags)
{
    if (logFont)
        m_LogFont = *logFont;
    if (font && flags != 0)
        m_Color = font->GetColor();
    m_StyleName = StyleNameOf(m_LogFont);
    m_nDpi = ParentLogPixelsY(parent);
}

CRptFontDialog::~CRptFontDialog() = default;

BOOL CRptFontDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Faces: the common Windows names (drawn with the Liberation fonts) and
    // the installed families.
    CComboBox* face = Combo(this, IDC_FACE);
    for (const char16_t* name : {u"Arial", u"Courier New", u"Times New Roman"})
        face->AddString(name);
    for (const QString& family : QFontDatabase::families()) {
        const std::u16string name = platform::FromQString(family);
        if (face->FindStringExact(-1, name.c_str()) < 0)
            face->AddString(name.c_str());
    }
    const std::u16string current(m_LogFont.lfFaceName);
    // A face that is not in the list is added, so it can be selected and isn't replaced by another
    // just because the dialog was opened.
    if (!current.empty() && face->FindStringExact(-1, current.c_str()) < 0)
        face->AddString(current.c_str());
    face->SelectString(-1, current.empty() ? u"Arial" : current.c_str());

    CComboBox* style = Combo(this, IDC_STYLE);
    for (const char16_t* name : kStyles)
        style->AddString(name);
    style->SelectString(-1, m_StyleName.c_str());

    CComboBox* size = Combo(this, IDC_SIZE);
    for (int points : kPointSizes)
        size->AddString(DialogIntegerText(points).c_str());
    const int pixels = m_LogFont.lfHeight < 0 ? -m_LogFont.lfHeight : m_LogFont.lfHeight;
    // Pixels become points by the parent's resolution: at 96 dpi, 16 pixels are 12 points. A
    // height of 0 shows as 10 points, and a tiny one as at least 1.
    const int points = pixels > 0 ? std::max(1, MulDiv(pixels, 72, m_nDpi)) : 10;
    // SelectString matches the start of an entry, so 1 point would pick "10". The selected text is
    // compared in full, and a size that isn't in the list is set as plain text.
    if (size->SelectString(-1, DialogIntegerText(points).c_str()) < 0 ||
        size->GetLBText(size->GetCurSel()) != DialogIntegerText(points))
        size->SetWindowText(DialogIntegerText(points));
    // The height stays exactly as it was unless the size is changed.
    m_nStartPoints = points;
    m_nStartHeight = m_LogFont.lfHeight;

    CheckDlgButton(IDC_STRIKEOUT, m_LogFont.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_UNDERLINE, m_LogFont.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    CComboBox* colour = Combo(this, IDC_COLOR);
    for (const NamedColor& c : kColors)
        colour->AddString(c.name);
    colour->AddString(u"Custom...");
    SelectColorEntry();
    CComboBox* script = Combo(this, IDC_SCRIPT);
    script->AddString(u"Western");
    script->SetCurSel(0);

    // ReadControls tests the same flag, so strikeout and underline keep the values they came in
    // with when their boxes are hidden.
    if (!(m_nFlags & CF_EFFECTS)) {
        for (UINT id : {1072u, 1040u, 1041u, 1091u, 1139u})
            GetDlgItem(static_cast<int>(id))->ShowWindow(SW_HIDE);
    }
    if (m_pFont) {
        const bool follow = m_pFont->GetUseDefault();
        CheckDlgButton(IDC_USE_DEFAULT, follow ? BST_CHECKED : BST_UNCHECKED);
        EnableFontControls(!follow);
    } else {
        GetDlgItem(IDC_USE_DEFAULT)->ShowWindow(SW_HIDE);
    }
    // Has to come last: it reads the controls back into m_LogFont, so the lists must be filled and
    // m_nStartPoints set.
    UpdateSample();
    return TRUE;
}

void CRptFontDialog::SelectColorEntry()
{
    CComboBox* colour = Combo(this, IDC_COLOR);
    for (int i = 0; i < kColorCount; ++i) {
        if (kColors[i].colour == (m_Color & 0xFFFFFF)) {
            colour->SetCurSel(i);
            return;
        }
    }
    colour->SetCurSel(kColorCount);
}

void CRptFontDialog::EnableFontControls(bool enable)
{
    for (UINT id : kFollowDisabledIds) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(enable ? TRUE : FALSE);
    }
}

// Cancel keeps the old colour. The list is set again in both cases, as it stands on "Custom..." by
// now and the colour may have a name: RGB(255, 0, 0) shows as Red.
void CRptFontDialog::ChooseCustomColor()
{
    CColorDialog chooser(m_Color, CC_RGBINIT | CC_FULLOPEN, this);
    if (chooser.DoModal() == IDOK)
        m_Color = chooser.GetColor();
    SelectColorEntry();
}

BOOL CRptFontDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_USE_DEFAULT && code == BN_CLICKED) {
        // Stored at once: a cancelled dialog keeps this change.
        const bool follow = IsDlgButtonChecked(IDC_USE_DEFAULT) == BST_CHECKED;
        if (m_pFont)
            m_pFont->SetUseDefault(follow);
        EnableFontControls(!follow);
        return TRUE;
    }
    if (id == IDC_COLOR && code == CBN_SELCHANGE) {
        const int sel = Combo(this, IDC_COLOR)->GetCurSel();
        if (sel >= 0 && sel < kColorCount)
            m_Color = kColors[sel].colour;
        else if (sel == kColorCount)
            ChooseCustomColor();
        UpdateSample();
        return TRUE;
    }
    if (((id == IDC_FACE || id == IDC_STYLE || id == IDC_SIZE) && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) ||
        ((id == IDC_STRIKEOUT || id == IDC_UNDERLINE) && code == BN_CLICKED))
        UpdateSample();
    return CDialog::OnCommand(wParam, lParam);
}

// Takes the state of the controls into m_LogFont, for the sample and for OK alike. Fields without
// a control, such as the angle, stay as given; the colour is kept in m_Color by OnCommand.
void CRptFontDialog::ReadControls()
{
    CComboBox* face = Combo(this, IDC_FACE);
    std::u16string name = face->GetCurSel() >= 0 ? face->GetLBText(face->GetCurSel()) : face->GetWindowText();
    name.resize(std::min<std::size_t>(name.size(), 31));
    // Clearing the whole array first ends the name with a zero and leaves no tail of a longer name
    // behind; the cut to 31 keeps the last place free.
    std::fill(std::begin(m_LogFont.lfFaceName), std::end(m_LogFont.lfFaceName), u'\0');
    std::copy(name.begin(), name.end(), m_LogFont.lfFaceName);

    CComboBox* style = Combo(this, IDC_STYLE);
    const int s = std::max(0, style->GetCurSel());
    m_StyleName = kStyles[s];
    m_LogFont.lfWeight = (s & 2) ? FW_BOLD : FW_NORMAL;
    m_LogFont.lfItalic = (s & 1) ? 1 : 0;

    CComboBox* size = Combo(this, IDC_SIZE);
    std::u16string sizeText = size->GetWindowText();
    if (sizeText.empty() && size->GetCurSel() >= 0)
        sizeText = size->GetLBText(size->GetCurSel());
    int points = 0;
    // Reads the leading digits only, so "12.5" gives 12. The test on 1000 stops the number before
    // it can overflow: "99999" ends as 9999.
    for (char16_t c : sizeText) {
        if (c < u'0' || c > u'9' || points > 1000)
            break;
        points = points * 10 + (c - u'0');
    }
    // 14 pixels at 96 dpi show as 11 points, which would convert back to 15, so an unchanged size
    // takes the start height. Without a valid number the height is left alone.
    if (points > 0)
        m_LogFont.lfHeight = points == m_nStartPoints ? m_nStartHeight : -MulDiv(points, m_nDpi, 72);

    if (m_nFlags & CF_EFFECTS) {
        m_LogFont.lfStrikeOut = IsDlgButtonChecked(IDC_STRIKEOUT) == BST_CHECKED ? 1 : 0;
        m_LogFont.lfUnderline = IsDlgButtonChecked(IDC_UNDERLINE) == BST_CHECKED ? 1 : 0;
    }
}

void CRptFontDialog::UpdateSample()
{
    ReadControls();
    // The old font is released before the member takes a new one. The font is a member because the
    // sample control goes on using it after this call.
    m_SampleFont.DeleteObject();
    m_SampleFont.CreateFontIndirect(&m_LogFont);
    if (CWnd* sample = GetDlgItem(IDC_SAMPLE))
        sample->SetFont(&m_SampleFont);
}

void CRptFontDialog::OnOK()
{
    ReadControls();
    if (m_pFont) {
        // Following the default leaves the font's own entry untouched. The other branch needs no
        // SetUseDefault(false), as a click on the check box was stored at once.
        if (IsDlgButtonChecked(IDC_USE_DEFAULT) == BST_CHECKED) {
            m_pFont->SetUseDefault(true);
        } else {
            SReportFontEntry& own = m_pFont->GetOwn();
            BYTE style = static_cast<BYTE>(own.style & ~(RF_BOLD | RF_ITALIC | RF_UNDERLINE | RF_STRIKEOUT));
            if (m_LogFont.lfWeight == FW_BOLD)
                style |= RF_BOLD;
            if (m_LogFont.lfItalic)
                style |= RF_ITALIC;
            if (m_LogFont.lfUnderline)
                style |= RF_UNDERLINE;
            if (m_LogFont.lfStrikeOut)
                style |= RF_STRIKEOUT;
            own.style = style;
            own.face = CStr(std::u16string(m_LogFont.lfFaceName));
            own.height = ReportFontHeightFromPixels(m_LogFont.lfHeight, m_nDpi);
        }
    }
    CDialog::OnOK();
}

bool EditReportFont(ReportFont& font, CWnd* parent, DWORD flags)
{
    CDC screen;
    screen.CreateIC();
    CDC* dc = &screen;
    std::unique_ptr<CClientDC> parentDC;
    if (parent && parent->GetSafeHwnd()) {
        parentDC = std::make_unique<CClientDC>(parent);
        dc = parentDC.get();
    }
    // The height in pixels must come from the device whose resolution the dialog will use, and
    // both take the parent's when it has a window.
    const LOGFONT lf = ToLogFont(font, dc);
    CRptFontDialog dialog(&font, &lf, flags ? flags : kReportFontDialogFlags, nullptr, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    // OnOK stores style, face and height but not the colour, so the colour is set here.
    if (font.GetUseDefault())
        font.SetColorRef(GetFontDefault(font.GetDefaultIndex()).GetColorRef());
    else
        font.SetColorRef(dialog.GetColor());
    return true;
}
