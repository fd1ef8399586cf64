#pragma once
// The two fonts that the framework's frames, headers and buttons share, with
// their text metrics: the dialog font (8-point "MS Shell Dlg 2", see
// DialogFont.h) and the heavy dialog font (the same face and size in the
// heaviest weight, for headings and text views). Each is created on first
// use on the user-interface thread, its metrics are measured once then, and
// it lives until the program ends. Layouts use the height and the external
// leading of the metrics.
#include "platform/ui/Gdi.h"
#include "ui/DialogFont.h"

const TEXTMETRIC& GetDialogFontMetrics();
CFont* GetHeavyDialogFont();
const TEXTMETRIC& GetHeavyDialogFontMetrics();
