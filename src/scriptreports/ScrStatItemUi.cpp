/*
 * Keeps one shared set of editor and view callbacks, replaced as a whole by each install.
 */
#include "scriptreports/ScrStatItemUi.h"

#include "core/Seams.h"

namespace {

SScrStatItemUi g_Ui;

// Tests g_Ui when called, so callbacks installed after construction count.
const CSeam kScrStatItemUiSeam("Statistics item editors", "scriptreports", CSeam::FMissingParts([] {
    return MissingSeamParts({{"pEdit1D", g_Ui.pEdit1D != nullptr},
                             {"pEdit2D", g_Ui.pEdit2D != nullptr},
                             {"pView1D", g_Ui.pView1D != nullptr},
                             {"pView2D", g_Ui.pView2D != nullptr}});
}));

} // namespace

void SetScrStatItemUi(const SScrStatItemUi& ui) { g_Ui = ui; }

// Returns a copy, which later installs don't change.
SScrStatItemUi GetScrStatItemUi() { return g_Ui; }
