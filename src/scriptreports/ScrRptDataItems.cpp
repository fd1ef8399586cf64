#include "scriptreports/ScrRptDataItems.h"

#include <array>

#include "core/Format.h"
#include "scriptreports/ScrRptGraph.h"
#include "scriptreports/ScrRptHistogram.h"
#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrRptTable.h"
#include "scripts/ScrInstrumentKind.h"

namespace {

struct SItemUi {
    FScrRptItemEdit pEdit = nullptr;
    FScrRptItemView pView = nullptr;
};

std::array<SItemUi, 5>& ItemUi()
{
    static std::array<SItemUi, 5> s_Ui{};
    return s_Ui;
}

const SItemUi* FindUi(short kind)
{
    return kind >= 0 && kind < 5 ? &ItemUi()[std::size_t(kind)] : nullptr;
}

} // namespace

void SetScrRptItemUi(short kind, FScrRptItemEdit pEdit, FScrRptItemView pView)
{
    if (kind >= 0 && kind < 5)
        ItemUi()[std::size_t(kind)] = SItemUi{pEdit, pView};
}

bool EditScrRptItem(CScrRptItem& item, CWnd* pParent, const CScrRecordSet* pRecordSet)
{
    const SItemUi* pUi = FindUi(item.GetItemKind());
    return pUi != nullptr && pUi->pEdit != nullptr && pUi->pEdit(item, pParent, pRecordSet);
}

CWnd* CreateScrRptItemView(CScrRptItem& item, const SScrRptViewPlace& place, const CScrRecordSet* pRecordSet,
                           CScrCollTableData* pTable, CSampleLog* pLog)
{
    const SItemUi* pUi = FindUi(item.GetItemKind());
    return pUi != nullptr && pUi->pView != nullptr ? pUi->pView(item, place, pRecordSet, pTable, pLog) : nullptr;
}

void InstallScrRptDataItems()
{
    RegisterScrRptItemKind(CScrRptItem::KIND_TABLE, [](int nKind) -> std::unique_ptr<CScrRptItem> {
        return std::make_unique<CScrRptTable>(nKind);
    });
    RegisterScrRptItemKind(CScrRptItem::KIND_GRAPH, [](int nKind) -> std::unique_ptr<CScrRptItem> {
        return std::make_unique<CScrRptGraph>(nKind);
    });
    RegisterScrRptItemKind(CScrRptItem::KIND_HISTOGRAM, [](int nKind) -> std::unique_ptr<CScrRptItem> {
        return std::make_unique<CScrRptHistogram>(nKind);
    });
}

namespace NScrRptText {

CStr Load(UINT nId)
{
    CStr text;
    text.LoadResString(nId);
    return text;
}

CStr ChannelName(WORD nChannel, int nKind)
{
    return IsValidChannel(nChannel, nKind) ? Load(GetChannelNameId(nChannel, nKind)) : CStr();
}

CStr ChannelUnit(WORD nChannel, int nKind)
{
    return IsValidChannel(nChannel, nKind) ? Load(GetChannelUnitsId(nChannel, nKind)) : CStr();
}

CStr NameAndUnit(const CStr& name, const CStr& unit) { return MakeFormat(CStr(u"%1% (%2%)")) % name % unit; }

CStr Numbered(UINT nId, int nNumber) { return MakeFormatFromId(nId) % nNumber; }

} // namespace NScrRptText
