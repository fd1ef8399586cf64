#include "scriptreports/ScrStatItemUi.h"

#include "core/Seams.h"
#include "scriptreports/ScrRpt1DStat.h"
#include "scriptreports/ScrRpt2DStat.h"

namespace {

CSeamSlot<SScrStatItemUi> g_Ui("Statistics item editors", "scriptreports");

} // namespace

void SetScrStatItemUi(const SScrStatItemUi& ui) { g_Ui.Set(ui); }

SScrStatItemUi GetScrStatItemUi() { return g_Ui.Get(); }

void RegisterScrStatItemKinds()
{
    RegisterScrRptItemKind(CScrRptItem::KIND_1D_STAT, [](int nKind) -> std::unique_ptr<CScrRptItem> {
        return std::make_unique<CScrRpt1DStat>(nKind);
    });
    RegisterScrRptItemKind(CScrRptItem::KIND_2D_STAT, [](int nKind) -> std::unique_ptr<CScrRptItem> {
        return std::make_unique<CScrRpt2DStat>(nKind);
    });
}
