/*
 * Builds and compares the values that make up an event log and finds the description of an event
 * number. Descriptions are registered once in two maps, one by event number and version, the other
 * leading from an instrument message number to such a key. Lookups hand out shared pointers to the
 * stored descriptions, with one null description standing in for a miss, so an entry can be
 * compared by its description's address. Filters decide by time and by event number, and the two
 * tests are independent of each other.
 */
#include "logs/InstLogTypes.h"

#include <algorithm>
#include <limits>
#include <map>

#include "logs/GenericValue.h"

namespace NInstLog {

namespace {

struct SRegistry {
    std::map<CEventKey, CEventDescPtr> byKey;
    std::map<std::int32_t, CEventKey> byInstMessage;
};

SRegistry& Registry()
{
    // Built on the first call, so descriptions can be registered even while other files' static
    // objects are being constructed.
    static SRegistry s_registry;
    return s_registry;
}

// Whether a filter bound is set: neither the date-time of time value 0 nor
// a cleared record.
bool IsBound(const CDateTime& bound)
{
    // Made by the same constructor call as the filter's default bounds, so an untouched bound
    // compares equal to it.
    static const CDateTime s_zero(static_cast<__time64_t>(0));
    return !bound.IsZero() && bound != s_zero;
}

} // namespace

// ---- descriptions -------------------------------------------------------------------

SArgDesc::SArgDesc(std::int32_t nKind, std::int32_t nArgId)
    : m_nKind(nKind), m_nArgId(nArgId)
{
}

// Only the formatter's pointer is kept, not the quantity, so the formatter must outlive every copy
// of this description.
SArgDesc::SArgDesc(std::int32_t nKind, std::int32_t nArgId, const TFormattedNumeric<double>& quantity)
    : m_nKind(nKind), m_nArgId(nArgId), m_pFormatter(quantity.GetFormatter())
{
}

SEventDesc::SEventDesc(std::int32_t nInstMessage, std::int32_t nEvent, std::int32_t nVersion,
                       std::int32_t nNameId, std::int32_t nNumberPrefix, std::int32_t nStorage,
                       const SArgDesc& a1, const SArgDesc& a2, const SArgDesc& a3, const SArgDesc& a4,
                       const SArgDesc& a5, const SArgDesc& a6, const SArgDesc& a7, const SArgDesc& a8)
    : m_nInstMessage(nInstMessage)
    , m_nEvent(nEvent)
    , m_nVersion(nVersion)
    , m_nNameId(nNameId)
    , m_nNumberPrefix(nNumberPrefix)
    , m_nStorage(nStorage)
{
    // Skipped arguments leave no gap: number, none, text gives two elements, with the text at
    // index 1.
    for (const SArgDesc* pArg : {&a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8}) {
        if (pArg->m_nKind != SArgDesc::kNone)
            m_Args.push_back(*pArg);
    }
}

const CEventDescPtr& GetNullDesc()
{
    static const CEventDescPtr s_null = std::make_shared<const SEventDesc>();
    return s_null;
}

// ---- argument values ---------------------------------------------------------------------

SEventArg::SEventArg()
    : m_Number(&DGeneric0::Formatter(), 0.0)
{
}

SEventArg::SEventArg(std::int32_t nArgId, double dValue, TFormatter<double>* pFormatter)
    : m_nArgId(nArgId), m_nKind(kNumber), m_Number(pFormatter ? pFormatter : &DGeneric0::Formatter(), dValue)
{
}

SEventArg::SEventArg(std::int32_t nArgId, const CStr& strText)
    : m_nArgId(nArgId), m_nKind(kText), m_Number(&DGeneric0::Formatter(), 0.0), m_strText(strText)
{
}

CStr SEventArg::GetText() const
{
    if (m_nKind == kText)
        return m_strText;
    CStr strText;
    m_Number.FormatForEdit(strText);
    return strText;
}

bool SEventArg::operator==(const SEventArg& other) const
{
    // Number and text are both compared whatever the kind, as the constructors leave the unused
    // one at its default. The formatter does not count.
    return m_nArgId == other.m_nArgId && m_nKind == other.m_nKind &&
           m_Number.GetValue() == other.m_Number.GetValue() &&
           m_strText.ToU16String() == other.m_strText.ToU16String();
}

// ---- entries --------------------------------------------------------------------------------

SEventEntry::SEventEntry()
    : m_pDesc(GetNullDesc()), m_Time(static_cast<__time64_t>(0))
{
}

// A null description is replaced here because GetEvent dereferences the pointer without a check.
SEventEntry::SEventEntry(CEventDescPtr pDesc, const CStr& strText, const CDateTime& time)
    : m_pDesc(pDesc ? std::move(pDesc) : GetNullDesc()), m_strText(strText), m_Time(time)
{
}

bool SEventEntry::operator==(const SEventEntry& other) const
{
    return m_pDesc == other.m_pDesc && m_strText.ToU16String() == other.m_strText.ToU16String() &&
           m_Args == other.m_Args && m_Time == other.m_Time;
}

const SEventEntry& GetNullEntry()
{
    static const SEventEntry s_null;
    return s_null;
}

// ---- filter ------------------------------------------------------------------------------------

SEventFilter::SEventFilter()
    : m_Start(static_cast<__time64_t>(0)), m_End(static_cast<__time64_t>(0))
{
}

bool SEventFilter::HasStart() const
{
    return IsBound(m_Start);
}

bool SEventFilter::HasEnd() const
{
    return IsBound(m_End);
}

bool SEventFilter::IsWithinBounds(const CDateTime& time) const
{
    const bool bStart = IsBound(m_Start);
    const bool bEnd = IsBound(m_End);
    if (!bStart && !bEnd)
        return true;
    // The comparison is made on time values: with bounds 100 and 200, both 100 and 200 pass and
    // 201 does not.
    const __time64_t t = time.GetTime();
    if (bStart && t < m_Start.GetTime())
        return false;
    if (bEnd && t > m_End.GetTime())
        return false;
    return true;
}

bool SEventFilter::SelectsEvent(std::int32_t nEvent) const
{
    // An empty selection matches no event, so the default filter selects nothing until event
    // numbers are added to a copy of it.
    if (std::find(m_Selection.begin(), m_Selection.end(), nEvent) != m_Selection.end())
        return true;
    const bool bInstrumentMessages =
        std::find(m_Selection.begin(), m_Selection.end(), kInstrumentMessages) != m_Selection.end();
    // With only 7 listed, events 2, 5 and 6 pass, while 0, 1, 3 and 4 must be listed themselves.
    return bInstrumentMessages && (nEvent == 2 || nEvent >= 5);
}

const SEventFilter& GetDefaultFilter()
{
    static const SEventFilter s_filter = [] {
        SEventFilter filter;
        filter.m_bNewestFirst = 1;
        return filter;
    }();
    return s_filter;
}

// ---- registry ------------------------------------------------------------------------------------

void RegisterEventDesc(const SEventDesc& desc)
{
    SRegistry& registry = Registry();
    const CEventKey key = desc.GetKey();
    registry.byKey.emplace(key, std::make_shared<const SEventDesc>(desc));
    // Each map keeps its first value separately: a new message number with a known key is still
    // added and leads to the description registered first.
    registry.byInstMessage.emplace(desc.m_nInstMessage, key);
}

CEventDescPtr FindEventDesc(std::int32_t nEvent, std::int32_t nVersion)
{
    const auto& byKey = Registry().byKey;
    if (nVersion >= 0) {
        const auto it = byKey.find(CEventKey(nEvent, nVersion));
        return it == byKey.end() ? GetNullDesc() : it->second;
    }
    // The last key from (event, version) up to, not including, (event + 1, 0).
    auto it = byKey.upper_bound(CEventKey(nEvent, std::numeric_limits<std::int32_t>::max()));
    if (it == byKey.begin())
        return GetNullDesc();
    --it;
    // The step back may land on a lower event. With keys (3,0), (5,0) and (5,2), asking for (5,-1)
    // stops at (5,2), but (4,-1) stops at (3,0), which is smaller and so gives the null
    // description.
    if (it->first < CEventKey(nEvent, nVersion))
        return GetNullDesc();
    return it->second;
}

CEventKey FindEventKey(std::int32_t nInstMessage)
{
    const auto& byInstMessage = Registry().byInstMessage;
    const auto it = byInstMessage.find(nInstMessage);
    // A message registered under event 0, version 0 gives this same answer.
    return it == byInstMessage.end() ? CEventKey(0, 0) : it->second;
}

void ListEventDescs(std::vector<CEventDescPtr>& list)
{
    // The list is not cleared first, and the pointers added share the registry's own objects.
    for (const auto& [key, pDesc] : Registry().byKey)
        list.push_back(pDesc);
}

} // namespace NInstLog
