#include "scriptreports/ScrStatItemUi.h"

#include "scriptreports/ScrRpt1DStat.h"
#include "scriptreports/ScrRpt2DStat.h"

namespace {

SScrStatItemUi& Ui()
{
    static SScrStatItemUi s_Ui;
    return s_Ui;
}

} // namespace

void SetScrStatItemUi(const SScrStatItemUi& ui) { Ui() = ui; }

const SScrStatItemUi& GetScrStatItemUi() { return Ui(); }

void RegisterScrStatItemKinds()
{
    RegisterScrRptItemKind(CScrRptItem::KIND_1D_STAT, [](int nKind) -> std::unique_ptr<CScrRptItem> {
        return std::make_unique<CScrRpt1DStat>(nKind);
    });
    RegisterScrRptItemKind(CScrRptItem::KIND_2D_STAT, [](int nKind) -> std::unique_ptr<CScrRptItem> {
        return std::make_unique<CScrRpt2DStat>(nKind);
    });
}
