/*
 * Passes the edit and view requests of report items to functions registered per item kind, and
 * builds channel texts from string resources. SetScrRptItemUi has to run for a kind first; later
 * calls look the slot up by the item's kind and return false or null when it holds no function.
 */
#include "scriptreports/ScrRptDataItems.h"

#include "core/Format.h"
#include "core/Seams.h"
#include "scriptreports/ScrRptItem.h"
#include "scripts/ScrInstrumentKind.h"

namespace {

struct SItemUi {
    FScrRptItemEdit pEdit = nullptr;
    FScrRptItemView pView = nullptr;
    // One function is enough for a slot to count as set, so each caller still tests the pointer it
    // needs.
    explicit operator bool() const { return pEdit != nullptr || pView != nullptr; }
};

// The editor and view of the table, graph and histogram items (the
// statistics items have their own, ScrStatItemUi.h).
CSeamSlotMap<short, SItemUi> g_ItemUi("Script report item editors", "scriptreports",
                                      {{CScrRptItem::KIND_TABLE, "table"},
                                       {CScrRptItem::KIND_GRAPH, "graph"},
                                       {CScrRptItem::KIND_HISTOGRAM, "histogram"}});

} // namespace

void SetScrRptItemUi(short kind, FScrRptItemEdit pEdit, FScrRptItemView pView)
{
    if (kind >= 0 && kind < 5)
        g_ItemUi.Set(kind, SItemUi{pEdit, pView});
}

bool EditScrRptItem(CScrRptItem& item, CWnd* pParent, const CScrRecordSet* pRecordSet)
{
    const SItemUi ui = g_ItemUi.Get(item.GetItemKind());
    return ui.pEdit != nullptr && ui.pEdit(item, pParent, pRecordSet);
}

CWnd* CreateScrRptItemView(CScrRptItem& item, const SScrRptViewPlace& place, const CScrRecordSet* pRecordSet,
                           CScrCollTableData* pTable, CSampleLog* pLog)
{
    const SItemUi ui = g_ItemUi.Get(item.GetItemKind());
    return ui.pView != nullptr ? ui.pView(item, place, pRecordSet, pTable, pLog) : nullptr;
}

namespace NScrRptText {

CStr Load(UINT nId)
{
    CStr text;
    text.LoadResString(nId);
    return text;
}

// A channel that the instrument kind does not have gives an empty text, and no string id is looked
// up for it.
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
