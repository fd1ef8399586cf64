/*
 * Binds an edit control to a caller's string or fixed character buffer and moves the text between
 * them. Both forms work on one string through m_pText: the caller's, or m_strOwnText, which
 * InitBuffer fills. The text goes from that string to the control in the constructors and
 * UpdateFromValue, and comes back only in Commit. The field keeps bare pointers, so the string or
 * buffer has to stay alive until the last commit.
 */
#include "ui/ZVTextEditField.h"

#include <algorithm>

CZVTextEditField::CZVTextEditField(UINT nID, CStr* pText, int nMaxLength, int nCompanionId1, int nCompanionId2)
    : CZVTextEditField(nID, pText, nMaxLength, kDefaultFlags, nCompanionId1, nCompanionId2)
{
}

CZVTextEditField::CZVTextEditField(UINT nID, CStr* pText, int nMaxLength, DWORD dwFlags, int nCompanionId1,
                                   int nCompanionId2)
    : CZVEditField(nID, nCompanionId1, nCompanionId2), m_pText(pText), m_nMaxLength(nMaxLength)
{
    m_dwEditFlags = dwFlags;
    if (m_pText)
        SetText(*m_pText);
}

CZVTextEditField::CZVTextEditField(const SZVFieldCreate& create, CStr* pText, int nMaxLength)
    : CZVEditField(create), m_pText(pText), m_nMaxLength(nMaxLength)
{
    m_dwEditFlags = kDefaultFlags;
    // The limit can be set this early only when the base has a window; a length of 0 or less sets
    // none.
    if (GetWindow() && m_nMaxLength > 0)
        LimitText(m_nMaxLength);
    if (m_pText)
        SetText(*m_pText);
}

CZVTextEditField::CZVTextEditField(UINT nID, char16_t* pBuffer, int nMaxLength, int nCompanionId1,
                                   int nCompanionId2)
    : CZVTextEditField(nID, pBuffer, nMaxLength, kDefaultFlags, nCompanionId1, nCompanionId2)
{
}

CZVTextEditField::CZVTextEditField(UINT nID, char16_t* pBuffer, int nMaxLength, DWORD dwFlags,
                                   int nCompanionId1, int nCompanionId2)
    : CZVEditField(nID, nCompanionId1, nCompanionId2), m_pText(&m_strOwnText), m_nMaxLength(nMaxLength),
      m_pBuffer(pBuffer)
{
    m_dwEditFlags = dwFlags;
    InitBuffer();
    SetText(m_strOwnText);
}

CZVTextEditField::~CZVTextEditField() = default;

void CZVTextEditField::InitBuffer()
{
    m_strOwnText.Empty();
    if (!m_pBuffer || m_nMaxLength <= 0)
        return;
    // The buffer's text ends at its terminator or at its last character.
    int n = 0;
    // The length test comes first, so a buffer of 4 without a terminator is read up to index 3 and
    // no further.
    while (n < m_nMaxLength && m_pBuffer[n] != 0)
        ++n;
    m_strOwnText = CStr(std::u16string(m_pBuffer, static_cast<size_t>(n)));
}

bool CZVTextEditField::Attach(CZVBaseView* pView)
{
    if (!CZVEditField::Attach(pView))
        return false;
    if (m_nMaxLength > 0)
        LimitText(m_nMaxLength);
    if (HasRejectedChar(GetText()))
        m_nErrorCode = FIELD_BAD_CHARS;
    SetErrorText(m_nErrorCode);
    ShowError();
    Invalidate();
    return true;
}

void CZVTextEditField::UpdateFromValue()
{
    if (m_pText)
        SetText(*m_pText);
}

bool CZVTextEditField::Commit()
{
    // A refusal by the base leaves both the string and the buffer as they were.
    if (!CZVField::Commit())
        return false;
    const CStr strText = GetText();
    if (m_pText)
        *m_pText = strText;
    if (m_pBuffer && m_nMaxLength > 0) {
        std::fill(m_pBuffer, m_pBuffer + m_nMaxLength, char16_t(0));
        // The zeros filled in above supply the terminator: with a length of 8 at most 7 characters
        // are copied.
        const int n = std::min(strText.GetLength(), m_nMaxLength - 1);
        std::copy(strText.GetString(), strText.GetString() + n, m_pBuffer);
    }
    return true;
}

int CZVTextEditField::Validate()
{
    // Flags of 0 switch off both checks, so an empty text passes although the empty-allowed bit is
    // clear.
    if (m_dwEditFlags == 0)
        return FIELD_VALID;
    CStr strText = GetText();
    // Only this copy is trimmed: a text of blanks counts as empty here, while Commit stores the
    // control's text as it stands.
    strText.Trim();
    if (HasRejectedChar(strText))
        return FIELD_BAD_CHARS;
    // A field that requires a text never takes an empty one, whether or not
    // its error is already shown.
    if (strText.IsEmpty() && !(m_dwEditFlags & EDIT_EMPTY_ALLOWED))
        return FIELD_EMPTY;
    return FIELD_VALID;
}
