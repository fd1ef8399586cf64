#pragma once
// The confirmation of a user-defined report's script that has not run on
// this computer before: the question (string 5647 with the script's name),
// the number of the script's lines and the whole script, read-only and
// scrollable, its long lines wrapped so that nothing lies out of sight to the
// right and its invisible characters (controls, direction overrides,
// zero-width marks) shown as "<U+202E>". Yes is enabled only once the view
// has shown the script's last line (at once for a script that fits); No is
// the default. The text confirmed is the text shown.
#include <QDialog>

#include <functional>

#include "core/Str.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class CUDRScriptConfirmDialog : public QDialog {
public:
    CUDRScriptConfirmDialog(const CStr& name, const CStr& text, QWidget* pParent = nullptr);

    // The script's lines as Python counts them (LF, CR LF or a lone CR end
    // a line).
    int GetLineCount() const { return m_nLines; }
    // Whether the last line has been in view (Yes is enabled from then on).
    bool HasShownEnd() const { return m_bShownEnd; }
    // Whether the script's last line is in view now.
    bool IsLastLineVisible() const;

    QPlainTextEdit* GetTextView() const { return m_pText; }
    QPushButton* GetYesButton() const { return m_pYes; }
    QPushButton* GetNoButton() const { return m_pNo; }
    QLabel* GetLinesLabel() const { return m_pLines; }

private:
    void CheckEnd();

    int m_nLines = 0;
    bool m_bShownEnd = false;
    QPlainTextEdit* m_pText = nullptr;
    QPushButton* m_pYes = nullptr;
    QPushButton* m_pNo = nullptr;
    QLabel* m_pLines = nullptr;
};

// The script's text as the confirmation shows it (line ends as line breaks,
// invisible characters as "<U+XXXX>").
CStr UDRScriptShownText(const CStr& text);
// The number of the script's lines.
int UDRScriptLineCount(const CStr& text);

// Shows the confirmation modally: true when the user chose Yes.
bool RunUDRScriptConfirmation(const CStr& name, const CStr& text);

// For tests: the next confirmations run these actions once shown, inside
// their modal loop (the action presses Yes or No).
void OnNextUDRScriptConfirmation(std::function<void(CUDRScriptConfirmDialog&)> action);
int PendingUDRScriptConfirmations();
void ClearUDRScriptConfirmations();
