#include "scriptreports/ScrRptItem.h"

#include "core/BinaryIO.h"
#include "core/Seams.h"
#include "scripts/ScrRecordData.h"

namespace {

constexpr short kItemKinds = 5;

// Every item kind registers at start-up: the statistics items with the
// report kinds, the table, graph and histogram with their editors.
CSeamSlotMap<short, ScrRptItemCreator> g_ItemCreators("Script report item kinds", "scriptreports",
                                                      {{CScrRptItem::KIND_TABLE, "table"},
                                                       {CScrRptItem::KIND_GRAPH, "graph"},
                                                       {CScrRptItem::KIND_1D_STAT, "1D statistics"},
                                                       {CScrRptItem::KIND_2D_STAT, "2D statistics"},
                                                       {CScrRptItem::KIND_HISTOGRAM, "histogram"}});

// The creator of a kind code; none for a code out of range or without one.
ScrRptItemCreator ItemCreator(short kind)
{
    return kind >= 0 && kind < kItemKinds ? g_ItemCreators.Get(kind) : nullptr;
}

} // namespace

CScrRptItem::~CScrRptItem() = default;

CWnd* CScrRptItem::CreateView(CWnd*, CWnd*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                              const CScrRecordSet*, CScrCollTableData*, CSampleLog*)
{
    return nullptr;
}

bool RegisterScrRptItemKind(short kind, ScrRptItemCreator pCreator)
{
    if (kind < 0 || kind >= kItemKinds || pCreator == nullptr || ItemCreator(kind) != nullptr)
        return false;
    g_ItemCreators.Set(kind, pCreator);
    return true;
}

void ClearScrRptItemKinds() { g_ItemCreators.Clear(); }

std::unique_ptr<CScrRptItem> CreateScrRptItem(short kind, int nInstrumentKind)
{
    const ScrRptItemCreator pCreator = ItemCreator(kind);
    return pCreator != nullptr ? pCreator(nInstrumentKind) : nullptr;
}

bool ReadScrRptItem(int nInstrumentKind, std::istream& is, std::unique_ptr<CScrRptItem>& pItem)
{
    pItem.reset();
    WORD code = 0;
    if (!NBinaryIO::ReadU16(is, code))
        return false;
    const short kind = short(code);
    const ScrRptItemCreator pCreator = ItemCreator(kind);
    if (pCreator == nullptr)
        return false;
    pItem = pCreator(nInstrumentKind);
    if (!pItem)
        return false;
    return pItem->Read(is) != 0 && is.good();
}

bool WriteScrRptItem(std::ostream& os, CScrRptItem* pItem)
{
    if (pItem == nullptr)
        return false;
    if (!NBinaryIO::WriteU16(os, WORD(pItem->GetItemKind())))
        return false;
    return pItem->Write(os) != 0 && os.good();
}

DWORD GetScrRptItemSize(const CScrRptItem& item) { return item.GetSize() + 2u; }

WORD FindRecordedChannel(WORD nChannel, const CScrRecordSet* pRecordSet)
{
    if (pRecordSet == nullptr)
        return 0;
    const WORD count = pRecordSet->GetRecordedChannelCount();
    for (WORD i = 0; i < count; ++i)
        if (pRecordSet->GetRecordedChannelId(i) == nChannel)
            return i;
    return count;
}
