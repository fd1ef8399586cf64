#include "scriptreports/ScrRptItem.h"

#include <algorithm>
#include <array>

#include "core/BinaryIO.h"
#include "core/Seams.h"
#include "scripts/ScrRecordData.h"

namespace {

constexpr short kItemKinds = 5;

std::array<ScrRptItemCreator, kItemKinds>& ItemCreators()
{
    static std::array<ScrRptItemCreator, kItemKinds> s_Creators{};
    return s_Creators;
}

// Every item kind registers at start-up: the statistics items with the
// report kinds, the table, graph and histogram with their editors.
const CSeam kScrRptItemKindsSeam("Script report item kinds", "scriptreports", [] {
    const auto& creators = ItemCreators();
    return std::all_of(creators.begin(), creators.end(), [](ScrRptItemCreator p) { return p != nullptr; });
});

} // namespace

CScrRptItem::~CScrRptItem() = default;

CWnd* CScrRptItem::CreateView(CWnd*, CWnd*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                              const CScrRecordSet*, CScrCollTableData*, CSampleLog*)
{
    return nullptr;
}

bool RegisterScrRptItemKind(short kind, ScrRptItemCreator pCreator)
{
    if (kind < 0 || kind >= kItemKinds || pCreator == nullptr || ItemCreators()[std::size_t(kind)] != nullptr)
        return false;
    ItemCreators()[std::size_t(kind)] = pCreator;
    return true;
}

void ClearScrRptItemKinds() { ItemCreators().fill(nullptr); }

std::unique_ptr<CScrRptItem> CreateScrRptItem(short kind, int nInstrumentKind)
{
    if (kind < 0 || kind >= kItemKinds || ItemCreators()[std::size_t(kind)] == nullptr)
        return nullptr;
    return ItemCreators()[std::size_t(kind)](nInstrumentKind);
}

bool ReadScrRptItem(int nInstrumentKind, std::istream& is, std::unique_ptr<CScrRptItem>& pItem)
{
    pItem.reset();
    WORD code = 0;
    if (!NBinaryIO::ReadU16(is, code))
        return false;
    const short kind = short(code);
    if (kind < 0 || kind >= kItemKinds || ItemCreators()[std::size_t(kind)] == nullptr)
        return false;
    pItem = ItemCreators()[std::size_t(kind)](nInstrumentKind);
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
