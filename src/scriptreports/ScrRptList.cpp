#include "scriptreports/ScrRptList.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/BinaryIO.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptLog.h"
#include "scriptreports/ScrRptSummary.h"

namespace {

constexpr WORD kGrowth = 10;

// A test's stand-ins, by kind code; empty in the program.
std::map<short, ScrRptCreator>& StandIns()
{
    static std::map<short, ScrRptCreator> s_StandIns;
    return s_StandIns;
}

} // namespace

bool RegisterScrRptKind(short code, ScrRptCreator pCreator)
{
    if (pCreator == nullptr)
        return false;
    // emplace leaves an existing entry alone, so the second creator for a code is dropped and the
    // result is false.
    return StandIns().emplace(code, pCreator).second;
}

void ClearScrRptKinds() { StandIns().clear(); }

// A test's stand-in, else the kind's own class.
std::unique_ptr<CScrRpt> CreateScrRpt(short code, int nInstrumentKind)
{
    if (const auto it = StandIns().find(code); it != StandIns().end())
        return it->second(nInstrumentKind);
    switch (code) {
    case CScrRpt::KIND_LOG:
        return std::make_unique<CScrRptLog>();
    case CScrRpt::KIND_DATA:
        return std::make_unique<CScrRptData>(nInstrumentKind);
    case CScrRpt::KIND_SUMMARY:
        return std::make_unique<CScrRptSummary>(nInstrumentKind);
    default:
        return nullptr;
    }
}

CScrRptList::CScrRptList(int nInstrumentKind) : m_nKind(nInstrumentKind) {}

CScrRptList::~CScrRptList() = default;

CScrRpt* CScrRptList::GetAt(WORD nPosition) const
{
    return nPosition < m_Reports.size() ? m_Reports[nPosition].get() : nullptr;
}

void CScrRptList::Clear() { m_Reports.clear(); }

void CScrRptList::Reserve(std::size_t count)
{
    // Only ever raises the capacity. Callers must pass at most 0xFFFF, because the count is
    // narrowed to a WORD.
    if (count > m_wCapacity) {
        m_wCapacity = WORD(count);
        m_Reports.reserve(count);
    }
}

bool CScrRptList::InsertAt(std::unique_ptr<CScrRpt>& pReport, WORD nPosition)
{
    // pReport is moved from only in the insert below, so a refusal here leaves it with the caller.
    // The 0xFFFF limit keeps the size within what GetCount and the stored u16 count can express.
    if (!pReport || nPosition > m_Reports.size() || m_Reports.size() >= 0xFFFF)
        return false;
    // Near the limit the growth is cut short: a capacity of 65530 goes to 65535, not 65540.
    if (m_Reports.size() == m_wCapacity)
        Reserve(std::min<std::size_t>(std::size_t(m_wCapacity) + kGrowth, 0xFFFF));
    m_Reports.insert(m_Reports.begin() + nPosition, std::move(pReport));
    return true;
}

void CScrRptList::RemoveAt(WORD nPosition)
{
    if (nPosition < m_Reports.size())
        m_Reports.erase(m_Reports.begin() + nPosition);
}

bool CScrRptList::MoveUp(WORD nPosition)
{
    if (nPosition == 0 || nPosition >= m_Reports.size())
        return false;
    std::swap(m_Reports[nPosition], m_Reports[nPosition - 1u]);
    return true;
}

bool CScrRptList::MoveDown(WORD nPosition)
{
    // Adding to the position instead of subtracting from the size keeps an empty list correct: 0 +
    // 1 >= 0 gives false, while a size of 0 minus 1 would wrap.
    if (std::size_t(nPosition) + 1 >= m_Reports.size())
        return false;
    std::swap(m_Reports[nPosition], m_Reports[nPosition + 1u]);
    return true;
}

WORD CScrRptList::ImportReports(const CScrRptList& other, WORD nPosition)
{
    // A position past the end becomes an append: 9 in a list of 3 gives 3.
    WORD at = std::min<WORD>(nPosition, GetCount());
    WORD inserted = 0;
    for (const auto& pReport : other.m_Reports) {
        std::unique_ptr<CScrRpt> copy = pReport->Clone();
        // A refused copy means the list is full; it is destroyed with the loop variable, and the
        // copies already inserted stay.
        if (!InsertAt(copy, at))
            break;
        ++at;
        ++inserted;
    }
    return inserted;
}

WORD CScrRptList::GetOutputCount() const
{
    WORD count = 0;
    for (const auto& pReport : m_Reports)
        if (pReport->IsOutputEnabled())
            ++count;
    return count;
}

CReportDataItemBase* CScrRptList::AddSettingsTables(CReportTypeData& page, CReportModel& model,
                                                    CReportDataItemBase* pAfter)
{
    // Each report's last item becomes the anchor of the next one, which keeps the tables in list
    // order. An empty list hands pAfter back.
    for (const auto& pReport : m_Reports)
        pAfter = pReport->AddSettingsTable(page, model, pAfter);
    return pAfter;
}

DWORD CScrRptList::GetSize() const
{
    // 3 is the version byte plus the u16 count; the 2 added per report is its kind code, which the
    // report's own GetSize does not cover.
    DWORD size = 3;
    for (const auto& pReport : m_Reports)
        size += pReport->GetSize() + 2u;
    return size;
}

WORD CScrRptList::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    WORD count = 0;
    if (!ReadU16(is, count))
        return 0;
    Clear();
    // Each report takes at least its kind code and version byte: a count
    // the stream cannot hold allocates nothing.
    const std::int64_t remaining = RemainingBytes(is);
    // A count of 5 needs at least 15 bytes. With fewer left the reserve is skipped, and the loop
    // fails on the first report that does not read.
    if (remaining < 0 || std::uint64_t(remaining) >= 3u * std::uint64_t(count))
        Reserve(count);
    for (WORD i = 0; i < count; ++i) {
        WORD code = 0;
        std::unique_ptr<CScrRpt> pReport;
        if (ReadU16(is, code))
            pReport = CreateScrRpt(short(code), m_nKind);
        if (!pReport || pReport->Read(is) == 0 || !is.good()) {
            Clear();
            return 0;
        }
        m_Reports.push_back(std::move(pReport));
    }
    return 1;
}

WORD CScrRptList::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    if (!WriteU16(os, GetCount()))
        return 0;
    for (const auto& pReport : m_Reports) {
        // The signed code is written as its 16-bit pattern, which ReadData casts back to short.
        if (!WriteU16(os, WORD(pReport->GetKindCode())) || pReport->Write(os) == 0)
            return 0;
    }
    return os.good() ? 1 : 0;
}
