#pragma once
// What the report dialog tests share: the controls of a running dialog.
#include "platform/Types.h"

class CComboBox;
class CDialog;

namespace reportuitest {

// The combo box of the dialog with the control id.
CComboBox* ComboOf(CDialog& dlg, UINT id);

} // namespace reportuitest
