/*
 * Gives report items their identity, rectangle, placement links and the shared part of their
 * record, and creates items by kind from a registry of makers. ReadItem reads the kind, CreateItem
 * finds and calls the maker, and the new item's own Read takes over from there. A new item takes
 * its id from an atomic counter, which ReadCommon pushes past the id it reads. Links hold item ids
 * and names instead of pointers, so they can be stored as they are.
 */
#include "reports/model/ReportDataItemBase.h"

#include <atomic>
#include <istream>
#include <limits>
#include <map>
#include <mutex>
#include <ostream>
#include <string>

#include "core/BinaryIO.h"
#include "reports/model/ReportStream.h"

using namespace NBinaryIO;

namespace {

// The process-wide item id counter. Ids run from 0 to INT32_MAX; reading a
// file raises the counter past every id it meets.
std::atomic<std::int64_t> g_nNextItemId{0};

// The counter is 64-bit and keeps growing, while the id is its value modulo 2^31. After 2147483647
// the next id is therefore 0 and not a negative number, which in a link slot means no target.
std::int32_t TakeItemId()
{
    const std::int64_t n = g_nNextItemId.fetch_add(1);
    return static_cast<std::int32_t>(n % (static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1));
}

void RaiseItemIdPast(std::int32_t nId)
{
    if (nId < 0)
        return;
    const std::int64_t next = static_cast<std::int64_t>(nId) + 1;
    std::int64_t cur = g_nNextItemId.load();
    // A failed exchange loads the current counter into cur, so the test is repeated and the loop
    // ends once another thread has gone far enough. The counter is not lowered: reading id 9 moves
    // it from 5 to 10, but leaves it at 20.
    while (cur < next && !g_nNextItemId.compare_exchange_weak(cur, next)) {
    }
}

std::mutex& MakersMutex()
{
    static std::mutex m;
    return m;
}

// Built on first use, so it exists even if a kind is registered during static initialisation. Hold
// MakersMutex while using the map.
std::map<std::int32_t, CReportDataItemBase::Maker>& Makers()
{
    static std::map<std::int32_t, CReportDataItemBase::Maker> makers;
    return makers;
}

// Rectangle arithmetic wraps like the stored 32-bit fields instead of
// overflowing.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

} // namespace

// The text and table kinds register themselves in their own files.
void RegisterBuiltInReportItemKinds();

CReportDataItemBase::CReportDataItemBase(std::int32_t nKind) : m_nKind(nKind), m_nItemId(TakeItemId())
{
    m_strName = CStr::FromUtf8(std::to_string(m_nItemId));
    // The link arrays start as zeros, and 0 is a valid item id, so the targets must become -1
    // here.
    ResetLinks();
}

CReportDataItemBase::~CReportDataItemBase() = default;

// A second registration of a kind replaces the first. The maker must hold a function, since
// CreateItem calls it without testing it.
void CReportDataItemBase::RegisterKind(std::int32_t nKind, Maker maker)
{
    std::lock_guard<std::mutex> lock(MakersMutex());
    Makers()[nKind] = std::move(maker);
}

std::unique_ptr<CReportDataItemBase> CReportDataItemBase::CreateItem(std::int32_t nKind)
{
    // Called before the lock is taken, because RegisterKind locks the same mutex and a thread
    // cannot lock it twice.
    RegisterBuiltInReportItemKinds();
    Maker maker;
    {
        std::lock_guard<std::mutex> lock(MakersMutex());
        auto it = Makers().find(nKind);
        if (it == Makers().end())
            return nullptr;
        // The maker is copied so that it can run after the lock is released; it may then create
        // items or register kinds itself without a deadlock.
        maker = it->second;
    }
    return maker();
}

std::unique_ptr<CReportDataItemBase> CReportDataItemBase::ReadItem(std::istream& is)
{
    std::int32_t nKind = 0;
    if (!ReadI32(is, nKind))
        return nullptr;
    std::unique_ptr<CReportDataItemBase> item = CreateItem(nKind);
    if (!item)
        return nullptr;
    if (!item->Read(is) || !is.good())
        return nullptr;
    return item;
}

// Both edges belong to the item, hence the + 1: left 10 and right 109 give 100. The 64-bit
// subtraction avoids overflow when the edges are far apart.
std::int32_t CReportDataItemBase::GetWidth() const { return Wrap(static_cast<std::int64_t>(m_rect.right) - m_rect.left + 1); }

std::int32_t CReportDataItemBase::GetHeight() const { return Wrap(static_cast<std::int64_t>(m_rect.bottom) - m_rect.top + 1); }

void CReportDataItemBase::SetFlag(int nBit, bool bOn)
{
    // nBit runs from 0 to 7, the width of m_nFlags. Clearing bit 3 of 0x0B leaves 0x03.
    const auto mask = static_cast<std::uint8_t>(1u << nBit);
    m_nFlags = bOn ? static_cast<std::uint8_t>(m_nFlags | mask) : static_cast<std::uint8_t>(m_nFlags & ~mask);
}

// Clears the slots of this item only; other items that name it keep their entries.
void CReportDataItemBase::ResetLinks()
{
    m_nFirstLinkState = kUnlinked;
    m_nSecondLinkState = kUnlinked;
    for (int i = 0; i < kLinkSlots; ++i) {
        m_linkTarget[i] = -1;
        m_linkGap[i] = 0;
        m_linkName[i].Empty();
    }
    Notify(kLinksSet);
}

void CReportDataItemBase::LinkTo(CReportDataItemBase* pTarget, std::int32_t nGap)
{
    if (pTarget == nullptr || pTarget == this)
        return;
    const bool bTargetLinked = pTarget->m_linkTarget[0] >= 0 || pTarget->m_linkTarget[1] >= 0;
    // With item 3 already below item 7, a request to place 7 below 3 ends here, as each would
    // otherwise take its position from the other.
    if (bTargetLinked && pTarget->m_linkTarget[0] == m_nItemId)
        return;
    m_nFirstLinkState = kLinkedBelow;
    m_linkTarget[0] = pTarget->m_nItemId;
    m_linkGap[0] = nGap;
    m_linkName[0] = pTarget->m_strName;
    // Slot 1 keeps the first item placed below the target: after 3 and then 5 are linked to 7,
    // item 7 still names 3.
    if (pTarget->m_linkTarget[1] < 0) {
        pTarget->m_linkTarget[1] = m_nItemId;
        pTarget->m_linkName[1] = m_strName;
    }
    Notify(kLinksSet);
}

bool CReportDataItemBase::HasNoLinks() const
{
    // Back-references count as well, so an item that merely has another one below it is not free
    // of links.
    for (std::int32_t nTarget : m_linkTarget)
        if (nTarget >= 0)
            return false;
    return true;
}

void CReportDataItemBase::SetRect(const SReportRect& rect, bool bNotify)
{
    if (rect == m_rect)
        return;
    m_rect = rect;
    if (bNotify)
        Notify(kRectSet);
}

void CReportDataItemBase::MoveTo(std::int32_t x, std::int32_t y, bool bNotify)
{
    if (x == m_rect.left && y == m_rect.top)
        return;
    // The offsets must be taken before left and top change. Moving left 10, right 109 to x 50
    // gives dx 40 and right 149, so the width stays 100.
    const std::int64_t dx = static_cast<std::int64_t>(x) - m_rect.left;
    const std::int64_t dy = static_cast<std::int64_t>(y) - m_rect.top;
    m_rect.left = x;
    m_rect.top = y;
    m_rect.right = Wrap(m_rect.right + dx);
    m_rect.bottom = Wrap(m_rect.bottom + dy);
    if (bNotify)
        Notify(kMoved);
}

void CReportDataItemBase::SetSize(std::int32_t nWidth, std::int32_t nHeight, bool bNotify)
{
    if (nWidth == GetWidth() && nHeight == GetHeight())
        return;
    // The right edge is inclusive: width 100 at left 10 gives 109. Width 0 puts right one before
    // left, and GetWidth returns 0 again.
    m_rect.right = Wrap(static_cast<std::int64_t>(m_rect.left) + nWidth - 1);
    m_rect.bottom = Wrap(static_cast<std::int64_t>(m_rect.top) + nHeight - 1);
    if (bNotify)
        Notify(kResized);
}

void CReportDataItemBase::ExportToSheet(CXlsSheetWriter& sheet, int nRow, int nColumn, int& nRows, int& nColumns)
{
    (void)sheet;
    (void)nRow;
    (void)nColumn;
    nRows = 0;
    nColumns = 0;
}

bool CReportDataItemBase::WriteCommon(std::ostream& os) const
{
    // 1, then 7425: the reverse of the order of every other record.
    WriteU16(os, m_version.GetClassCode());
    WriteU16(os, m_version.GetOwnVersion());
    NReportStream::WriteStr(os, m_strName);
    WriteI32(os, m_rect.left);
    WriteI32(os, m_rect.top);
    WriteI32(os, m_rect.right);
    WriteI32(os, m_rect.bottom);
    WriteU8(os, m_nFlags);
    WriteI32(os, m_nItemId);
    WriteI32(os, m_nFirstLinkState);
    for (int i = 0; i < kLinkSlots; ++i) {
        WriteI32(os, m_linkTarget[i]);
        WriteI32(os, m_linkGap[i]);
        NReportStream::WriteStr(os, m_linkName[i]);
    }
    return os.good();
}

bool CReportDataItemBase::ReadCommon(std::istream& is)
{
    std::uint16_t nFirst = 0;
    std::uint16_t nSecond = 0;
    if (!ReadU16(is, nFirst) || !ReadU16(is, nSecond))
        return false;
    // Everything is read into locals first, so a short record leaves the item unchanged.
    CStr name;
    SReportRect rect;
    std::uint8_t nFlags = 0;
    std::int32_t nId = 0;
    std::int32_t nState = 0;
    if (!NReportStream::ReadStr(is, name) || !ReadI32(is, rect.left) || !ReadI32(is, rect.top) ||
        !ReadI32(is, rect.right) || !ReadI32(is, rect.bottom) || !ReadU8(is, nFlags) || !ReadI32(is, nId) ||
        !ReadI32(is, nState))
        return false;
    std::array<std::int32_t, kLinkSlots> targets{};
    std::array<std::int32_t, kLinkSlots> gaps{};
    std::array<CStr, kLinkSlots> names;
    for (int i = 0; i < kLinkSlots; ++i)
        if (!ReadI32(is, targets[i]) || !ReadI32(is, gaps[i]) || !NReportStream::ReadStr(is, names[i]))
            return false;
    m_strName = name;
    m_rect = rect;
    m_nFlags = nFlags;
    m_nItemId = nId;
    // The stored id replaces the one taken by the constructor. Without this call a later new item
    // could receive the same id, and links by id would become ambiguous.
    RaiseItemIdPast(nId);
    m_nFirstLinkState = nState;
    m_linkTarget = targets;
    m_linkGap = gaps;
    m_linkName = names;
    return true;
}
