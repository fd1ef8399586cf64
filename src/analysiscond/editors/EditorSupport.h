#pragma once
// What the analysis-condition editors share: their window in a file frame
// or in another window, the state word of the edited object, the program's
// own data folder, the question before a changed dialog is cancelled and
// the reading of a number typed into a grid cell.
#include "core/FileSpec.h"
#include "core/Formatter.h"
#include "platform/Types.h"

class CContainer;
class CDataContainer;
class CMessageFormDlg;
class CWnd;
class CZVFormView;
class CZVIEditor;

// The parent as a file frame, or null for any other window.
CContainer* AsContainer(CWnd* pParent);
// A page whose parent is no file frame gets its window there (a file frame
// builds the window itself).
void CreatePageWindow(CZVFormView* pView, CWnd* pParent, UINT nTemplateId);
// Asks the edited object for its state word; the hub's answer (1 when the
// object answered).
int QueryStateWord(CZVIEditor& editor, WORD& nWord);
// Whether the file lies in the file subsystem's own data folder.
bool IsInOwnDataFolder(const CFileSpec& spec);
// Cancel of a dialog that took a snapshot of its record: after changes the
// user is asked whether to discard them (No keeps the dialog open); the
// record returns to its snapshot. True when the dialog may close.
bool AskDiscardDialogChanges(CMessageFormDlg& dialog, CDataContainer& record);

namespace NGridCells {
// The number of a cell's text, read with the formatter once the text is
// trimmed; false for an empty text or one the formatter refuses.
bool ParseTrimmed(const TFormatter<double>& formatter, const CStr& strText, double& dValue);
} // namespace NGridCells
