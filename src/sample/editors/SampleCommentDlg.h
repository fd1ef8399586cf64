#pragma once
// CSampleCommentDlg: the dialog (template 1040) in which the user writes a
// comment for the sample log: one text field (1017) of up to 512
// characters, line breaks and tabs allowed, braces refused, may be empty.
#include "core/Str.h"
#include "ui/MessageFormDlg.h"

class CZVTextEditField;

class CSampleCommentDlg : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 1040;
    static constexpr UINT kCommentId = 1017;
    static constexpr int kMaxCommentLength = 512;

    explicit CSampleCommentDlg(CWnd* pParent);
    ~CSampleCommentDlg() override;

    BOOL OnInitDialog() override;
    // The text of the field once OK closed the dialog.
    const CStr& GetComment() const { return m_strComment; }
    CZVTextEditField* GetCommentField() const { return m_pComment; }

private:
    CStr m_strComment;
    CZVTextEditField* m_pComment = nullptr;   // owned by the view
};

// Runs the dialog modally over the parent (a CWnd, or null for the main
// window): true with the text typed when OK closed it.
bool RunSampleCommentDialog(void* pParentWindow, CStr& text);
