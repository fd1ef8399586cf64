#include "scriptreports/ScrRptItem.h"

#include "core/BinaryIO.h"
#include "scriptreports/ScrRpt1DStat.h"
#include "scriptreports/ScrRpt2DStat.h"
#include "scriptreports/ScrRptGraph.h"
#include "scriptreports/ScrRptHistogram.h"
#include "scriptreports/ScrRptTable.h"
#include "scripts/ScrRecordData.h"

namespace {

constexpr short kItemKinds = 5;

// A test's stand-ins, by kind; empty in the program.
ScrRptItemCreator g_StandIns[kItemKinds] = {};

} // namespace

CScrRptItem::~CScrRptItem() = default;

CWnd* CScrRptItem::CreateView(CWnd*, CWnd*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                              const CScrRecordSet*, CScrCollTableData*, CSampleLog*)
{
    return nullptr;
}

bool RegisterScrRptItemKind(short kind, ScrRptItemCreator pCreator)
{
    // A null creator is refused because null marks a free slot.
    if (kind < 0 || kind >= kItemKinds || pCreator == nullptr || g_StandIns[kind] != nullptr)
        return false;
    g_StandIns[kind] = pCreator;
    return true;
}

void ClearScrRptItemKinds()
{
    for (ScrRptItemCreator& pStandIn : g_StandIns)
        pStandIn = nullptr;
}

// A test's stand-in, else the kind's own class.
std::unique_ptr<CScrRptItem> CreateScrRptItem(short kind, int nInstrumentKind)
{
    if (kind < 0 || kind >= kItemKinds)
        return nullptr;
    if (g_StandIns[kind] != nullptr)
        return g_StandIns[kind](nInstrumentKind);
    switch (kind) {
    case CScrRptItem::KIND_TABLE:
        return std::make_unique<CScrRptTable>(nInstrumentKind);
    case CScrRptItem::KIND_GRAPH:
        return std::make_unique<CScrRptGraph>(nInstrumentKind);
    case CScrRptItem::KIND_1D_STAT:
        return std::make_unique<CScrRpt1DStat>(nInstrumentKind);
    case CScrRptItem::KIND_2D_STAT:
        return std::make_unique<CScrRpt2DStat>(nInstrumentKind);
    default:
        // Only kind 4 gets here, as the range check has turned away all other codes.
        return std::make_unique<CScrRptHistogram>(nInstrumentKind);
    }
}

bool ReadScrRptItem(int nInstrumentKind, std::istream& is, std::unique_ptr<CScrRptItem>& pItem)
{
    // Drops the caller's old item first, so a failed read cannot leave it in place.
    pItem.reset();
    WORD code = 0;
    if (!NBinaryIO::ReadU16(is, code))
        return false;
    // The code is signed: 0xFFFF becomes -1 and yields no item.
    pItem = CreateScrRptItem(short(code), nInstrumentKind);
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
    // 0 is also a valid position, so callers must check for a missing set themselves, as FillBins
    // does.
    if (pRecordSet == nullptr)
        return 0;
    const WORD count = pRecordSet->GetRecordedChannelCount();
    for (WORD i = 0; i < count; ++i)
        if (pRecordSet->GetRecordedChannelId(i) == nChannel)
            return i;
    // With ids 4, 7, 9, channel 7 gives 1 and channel 5 gives 3.
    return count;
}
