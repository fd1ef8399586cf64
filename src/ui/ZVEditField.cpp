#include "ui/ZVEditField.h"

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>

#include "platform/TextConv.h"
#include "platform/ui/Shell.h"
#include "ui/DialogFont.h"
#include "ui/ZVBaseView.h"

namespace {

constexpr COLORREF kNormalColour = RGB(255, 255, 255);
constexpr COLORREF kErrorColour = RGB(255, 0, 0);
constexpr COLORREF kWarningColour = RGB(255, 255, 0);
constexpr DWORD kDefaultEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

// A multibyte text of the C library's locale as wide characters; an
// undecodable byte ends it.
std::wstring Widen(const char* pszText)
{
    std::wstring out;
    if (!pszText)
        return out;
    std::mbstate_t state{};
    const char* p = pszText;
    std::size_t nLeft = std::char_traits<char>::length(pszText);
    while (nLeft > 0) {
        wchar_t ch = 0;
        const std::size_t n = std::mbrtowc(&ch, p, nLeft, &state);
        if (n == 0 || n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2))
            break;
        out.push_back(ch);
        p += n;
        nLeft -= n;
    }
    return out;
}

// The characters of numbers in the current locale: thousands separator,
// decimal point, positive and negative sign, then "+eEdD". Rebuilt on every
// call, so that a change of the locale applies at once.
std::wstring NumberChars()
{
    std::wstring chars;
    if (const std::lconv* pConv = std::localeconv()) {
        chars += Widen(pConv->thousands_sep);
        chars += Widen(pConv->decimal_point);
        chars += Widen(pConv->positive_sign);
        chars += Widen(pConv->negative_sign);
    }
    chars += L"+eEdD";
    return chars;
}

bool InSet(UINT nChar, const wchar_t* pszSet)
{
    for (const wchar_t* p = pszSet; *p; ++p)
        if (static_cast<UINT>(*p) == nChar)
            return true;
    return false;
}

bool IsDigit(UINT nChar)
{
    return nChar >= u'0' && nChar <= u'9';
}

} // namespace

bool IsAllowedChar(UINT nChar, DWORD dwFlags)
{
    if (dwFlags == 0)
        return true;
    if (nChar == u'"')
        return false;
    const auto ch = static_cast<wint_t>(nChar);
    if (dwFlags & EDIT_ALPHA)
        return std::iswalpha(ch) || std::iswspace(ch) || std::iswpunct(ch);
    if (dwFlags & EDIT_SIGNED_DIGITS)
        return IsDigit(nChar) || nChar == u'-' || nChar == u'+';
    if (dwFlags & EDIT_DIGITS)
        return IsDigit(nChar);
    if (dwFlags & EDIT_NUMBER)
        return IsDigit(nChar) || NumberChars().find(static_cast<wchar_t>(nChar)) != std::wstring::npos;
    if (dwFlags & EDIT_SCIENTIFIC)
        return IsDigit(nChar) || NumberChars().find(static_cast<wchar_t>(nChar)) != std::wstring::npos ||
               nChar == u'e' || nChar == u'E';
    if (dwFlags & EDIT_HEX)
        return std::iswxdigit(ch) != 0;
    if (dwFlags & EDIT_PRINTABLE)
        return nChar >= 256 || std::iswprint(ch);
    if (dwFlags & EDIT_MULTILINE_TEXT)
        return !InSet(nChar, L"{}") && (std::iswprint(ch) || InSet(nChar, L"\n\r\t"));
    static const wchar_t kFileChars[] = L".\\/:_-+=$'{}~!#&^[]%(),";
    // A byte of a name the folder holds that is no UTF-8 (a name picked
    // from a list, never typed).
    if ((dwFlags & (EDIT_FILE_NAME | EDIT_FILE_PATTERN)) != 0 && nChar <= 0xFFFF &&
        platform::IsEscapedByte(static_cast<char16_t>(nChar)))
        return true;
    if (dwFlags & EDIT_FILE_NAME)
        return std::iswalnum(ch) || std::iswspace(ch) || InSet(nChar, kFileChars);
    if (dwFlags & EDIT_FILE_PATTERN)
        return std::iswalnum(ch) || std::iswspace(ch) || InSet(nChar, kFileChars) || InSet(nChar, L"*?");
    return false;
}

// ---- construction -------------------------------------------------------------------

CZVEditField::CZVEditField(UINT nID, int nCompanionId1, int nCompanionId2)
    : CZVField(nID),
      m_nCompanionId1(nCompanionId1),
      m_nCompanionId2(nCompanionId2),
      m_NormalBrush(kNormalColour),
      m_ErrorBrush(kErrorColour),
      m_WarningBrush(kWarningColour)
{
    if (m_nCompanionId1 != 0)
        m_pCompanion1 = std::make_unique<CZVStaticField>(static_cast<UINT>(m_nCompanionId1));
    if (m_nCompanionId2 != 0)
        m_pCompanion2 = std::make_unique<CZVStaticField>(static_cast<UINT>(m_nCompanionId2));
}

CZVEditField::CZVEditField(const SZVFieldCreate& create)
    : CZVEditField(create.nID, create.nCompanionId1, create.nCompanionId2)
{
    m_pView = create.pView;
    CreateEdit(create);
}

CZVEditField::~CZVEditField()
{
    m_pCompanion1.reset();
    m_pCompanion2.reset();
    m_pCustomBrush.reset();
}

void CZVEditField::CreateEdit(const SZVFieldCreate& create)
{
    CWnd* pParent = create.pView ? create.pView->GetViewWindow() : nullptr;
    if (!pParent)
        return;
    const DWORD dwStyle = create.dwStyle != 0 ? create.dwStyle : kDefaultEditStyle;
    // The text arrives later, through SetText or Attach; no change
    // notification reaches the field while the window is made.
    m_bCreating = true;
    const BOOL bCreated = CEdit::Create(dwStyle, create.rect, pParent, m_nID);
    m_bCreating = false;
    if (bCreated)
        SetFont(GetDialogFont(), TRUE);
}

// ---- field operations --------------------------------------------------------------

bool CZVEditField::Attach(CZVBaseView* pView)
{
    if (::IsWindow(GetSafeHwnd()))
        return true;
    if (!CZVField::Attach(pView) || m_nID == 0)
        return false;
    CWnd* pParent = m_pView->GetViewWindow();
    if (!pParent || !pParent->GetDlgItem(static_cast<int>(m_nID)))
        return false;
    // The remembered text, before the control's own text replaces it.
    const CStr strRemembered = m_strWindowText;
    if (!SubclassDlgItem(m_nID, pParent))
        return false;
    ReapplyState();
    const DWORD dwStyle = GetStyle();
    if ((dwStyle & ES_MULTILINE) && !(dwStyle & ES_WANTRETURN))
        ModifyStyle(0, ES_WANTRETURN);
    if ((m_dwEditFlags & EDIT_LOWER_CASE) && !(dwStyle & ES_LOWERCASE))
        ModifyStyle(0, ES_LOWERCASE);
    if ((m_dwEditFlags & EDIT_UPPER_CASE) && !(dwStyle & ES_UPPERCASE))
        ModifyStyle(0, ES_UPPERCASE);
    if (m_pCompanion1)
        m_pCompanion1->Attach(m_pView);
    if (m_pCompanion2)
        m_pCompanion2->Attach(m_pView);
    m_strWindowText = strRemembered;
    SetText(strRemembered);
    return true;
}

void CZVEditField::SetText(const CStr& strText)
{
    const bool bWas = m_bChangeNotification;
    m_bChangeNotification = false;
    CZVField::SetText(strText);
    m_bChangeNotification = bWas;
}

CWnd* CZVEditField::GetWindow()
{
    return ::IsWindow(GetSafeHwnd()) ? this : nullptr;
}

std::vector<CWnd*> CZVEditField::GetWindows()
{
    std::vector<CWnd*> windows{GetWindow()};
    if (m_pCompanion1)
        windows.push_back(m_pCompanion1->GetWindow());
    if (m_pCompanion2)
        windows.push_back(m_pCompanion2->GetWindow());
    return windows;
}

void CZVEditField::Enable(bool bEnable)
{
    CZVField::Enable(bEnable);
    if (m_pCompanion1)
        m_pCompanion1->Enable(bEnable);
    if (m_pCompanion2)
        m_pCompanion2->Enable(bEnable);
}

void CZVEditField::Show(bool bShow)
{
    CZVField::Show(bShow);
    if (m_pCompanion1)
        m_pCompanion1->Show(bShow);
    if (m_pCompanion2)
        m_pCompanion2->Show(bShow);
}

bool CZVEditField::HasRejectedChar(const CStr& strText) const
{
    for (const char16_t ch : strText.ToU16String())
        if (!IsCharAllowed(ch))
            return true;
    return false;
}

void CZVEditField::SetCompanionText(const CStr& strText)
{
    if (m_pCompanion1)
        m_pCompanion1->SetText(strText);
}

void CZVEditField::SetSecondCompanionText(const CStr& strText)
{
    if (m_pCompanion2)
        m_pCompanion2->SetText(strText);
}

CStr CZVEditField::GetCompanionText(bool bSecond)
{
    CZVStaticField* pCompanion = GetCompanion(bSecond);
    return pCompanion ? pCompanion->GetText() : CStr();
}

void CZVEditField::SetBackground(COLORREF colour, bool bOpaque)
{
    m_pCustomBrush = std::make_unique<CBrush>(colour);
    m_customColour = colour;
    m_bCustomOpaque = bOpaque;
    Invalidate();
}

COLORREF CZVEditField::GetBackgroundColour()
{
    if (m_nErrorCode == FIELD_MINMAX)
        return kWarningColour;
    if (HasError())
        return kErrorColour;
    if (!IsEnabled())
        return GetSysColor(COLOR_BTNFACE);
    return m_pCustomBrush ? m_customColour : kNormalColour;
}

// ---- window messages ----------------------------------------------------------------

void CZVEditField::OnSetFocus(CWnd* /*pOldWnd*/)
{
    Default();
    Activate();
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
}

void CZVEditField::OnKillFocus(CWnd* pNewWnd)
{
    const bool bWasModified = IsModified();
    CheckValue(pNewWnd);
    Default();
    if (m_pView && bWasModified && !HasError())
        Raise(static_cast<CWnd*>(this), EVT_COMMIT, m_nID);
}

void CZVEditField::OnChar(UINT nChar, UINT /*nRepeat*/, UINT /*nFlags*/)
{
    // A printable character the field does not accept is dropped; control
    // characters (backspace and the like) always pass.
    if (std::iswprint(static_cast<wint_t>(nChar)) && !IsCharAllowed(nChar))
        return;
    Default();
}

void CZVEditField::OnKeyUp(UINT nChar, UINT /*nRepeat*/, UINT /*nFlags*/)
{
    Default();
    if (nChar != VK_DELETE)
        return;
    // The Delete key re-checks the characters: a refused character left in
    // the text is code 4; once the last one is gone, code 4 gives way to the
    // code of the text (an emptied required text stays in error). Other
    // errors are the change validation's business.
    if (HasRejectedChar(GetText())) {
        if (HasError())
            m_nErrorCode = FIELD_BAD_CHARS;
        else
            SetError(false, FIELD_BAD_CHARS, false);
    } else if (m_nErrorCode == FIELD_BAD_CHARS) {
        const int nCode = Validate();
        if (nCode == FIELD_VALID)
            SetError(true, FIELD_VALID, false);
        else
            m_nErrorCode = nCode;
    }
    SetErrorText(m_nErrorCode);
    ShowError();
    Invalidate();
}

void CZVEditField::OnPaste()
{
    // The pasted text goes in whatever it holds; a refused character shows as
    // an error.
    const CStr strPasted(platform::GetClipboardText());
    if (HasRejectedChar(strPasted)) {
        // The view hears of the error once, here; the change that follows
        // finds it set.
        if (HasError())
            m_nErrorCode = FIELD_BAD_CHARS;
        else
            SetError(false, FIELD_BAD_CHARS, false);
        SetErrorText(m_nErrorCode);
        ShowError();
        Invalidate();
    }
    Default();
}

HBRUSH CZVEditField::CtlColor(CDC* pDC, UINT /*nCtlColor*/)
{
    if (m_nErrorCode == FIELD_MINMAX) {
        pDC->SetBkMode(TRANSPARENT);
        return m_WarningBrush;
    }
    if (HasError()) {
        pDC->SetBkMode(TRANSPARENT);
        return m_ErrorBrush;
    }
    if (!IsEnabled()) {
        pDC->SetBkMode(TRANSPARENT);
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    if (!m_pCustomBrush) {
        pDC->SetBkMode(OPAQUE);
        pDC->SetBkColor(kNormalColour);
        return m_NormalBrush;
    }
    pDC->SetBkMode(m_bCustomOpaque ? OPAQUE : TRANSPARENT);
    return *m_pCustomBrush;
}

BOOL CZVEditField::OnChildNotify(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT* /*pResult*/)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        // The window's first text arrives while the field is still being
        // built; the field validates its text once it has one.
        if (!m_bCreating)
            OnTextChanged();
        return TRUE;
    }
    return FALSE;
}

void CZVEditField::OnTextChanged()
{
    const int nCode = Validate();
    if (nCode == FIELD_VALID) {
        if (HasError())
            SetError(true, FIELD_VALID, true);
        if (m_bChangeNotification) {
            SetModified(true);
            if (m_pView) {
                m_pView->SetModified(true);
                m_pView->ClearFieldError(this);
            }
            if (m_bCommitOnChange)
                CommitFromText();
            Raise(static_cast<CWnd*>(this), EVT_TEXT_CHANGED, m_nID);
        }
    } else if (!HasError()) {
        SetError(false, nCode, true);
    } else if (nCode != m_nErrorCode) {
        // The error lasts but its kind changed (an emptied text that now
        // holds a value out of range): the code and its message follow the
        // text; the view heard of the error already.
        m_nErrorCode = nCode;
        SetErrorText(nCode);
        ShowError();
    }
    Invalidate();
}
