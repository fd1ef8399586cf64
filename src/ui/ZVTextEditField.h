#pragma once
// CZVTextEditField: an edit field bound to a string (CStr), or to a
// zero-terminated character buffer of a fixed length. It shows the string
// when attached and writes the text back, untrimmed, when it is committed.
// Without the empty-allowed flag (0x10000) an empty text is an error (code 1)
// and is never committed.
#include "ui/ZVEditField.h"

class CZVTextEditField : public CZVEditField {
public:
    // Printable characters, an empty text allowed (flags 0x10020).
    static constexpr DWORD kDefaultFlags = EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED;

    CZVTextEditField(UINT nID, CStr* pText, int nMaxLength, int nCompanionId1 = 0, int nCompanionId2 = 0);
    CZVTextEditField(UINT nID, CStr* pText, int nMaxLength, DWORD dwFlags, int nCompanionId1, int nCompanionId2);
    // Creates its own edit window.
    CZVTextEditField(const SZVFieldCreate& create, CStr* pText, int nMaxLength);
    // Buffer form: the field works on a string of its own, set from the
    // buffer's text, and fills the buffer (nMaxLength characters, always
    // terminated) when it commits.
    CZVTextEditField(UINT nID, char16_t* pBuffer, int nMaxLength, int nCompanionId1 = 0, int nCompanionId2 = 0);
    CZVTextEditField(UINT nID, char16_t* pBuffer, int nMaxLength, DWORD dwFlags, int nCompanionId1,
                     int nCompanionId2);
    ~CZVTextEditField() override;

    bool Attach(CZVBaseView* pView) override;
    void UpdateFromValue() override;
    bool Commit() override;
    // 0 for flags 0; 4 for a refused character; 1 for an empty text where a
    // text is required; else 0.
    int Validate() override;

    int GetMaxLength() const { return m_nMaxLength; }

private:
    void InitBuffer();

    CStr* m_pText;
    int m_nMaxLength;
    char16_t* m_pBuffer = nullptr;
    CStr m_strOwnText;
};
