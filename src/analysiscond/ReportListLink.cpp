#include "analysiscond/ReportListLink.h"

#include <map>
#include <utility>

IReportList::~IReportList() = default;
IFileTypeRecord::~IFileTypeRecord() = default;

int GetReportCount(const IReportList* pList)
{
    return pList != nullptr ? pList->GetCount() : 0;
}

int FindReportIndexByCode(const IReportList* pList, WORD nCode)
{
    const int count = GetReportCount(pList);
    for (int i = 0; i < count; ++i) {
        if (pList->GetCode(i) == nCode)
            return i;
    }
    return -1;
}

// ---- CReportListStandIn ---------------------------------------------------------

CReportListStandIn::CReportListStandIn(std::vector<SReportTypeEntry> entries)
    : m_Entries(std::move(entries))
{
}

int CReportListStandIn::GetCount() const { return static_cast<int>(m_Entries.size()); }

WORD CReportListStandIn::GetCode(int index) const
{
    return index >= 0 && index < GetCount() ? m_Entries[static_cast<std::size_t>(index)].nCode : 0;
}

WORD CReportListStandIn::GetPointSelection(int index) const
{
    return index >= 0 && index < GetCount()
               ? m_Entries[static_cast<std::size_t>(index)].nPointSelection
               : 0;
}

void CReportListStandIn::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_Entries.erase(m_Entries.begin() + index);
}

std::unique_ptr<IReportList> CReportListStandIn::Clone() const
{
    return std::make_unique<CReportListStandIn>(m_Entries);
}

// ---- CFileTypeRecordStandIn ---------------------------------------------------------

CFileTypeRecordStandIn::CFileTypeRecordStandIn(std::vector<SReportTypeEntry> entries)
    : m_Entries(std::move(entries))
{
}

std::unique_ptr<IReportList> CFileTypeRecordStandIn::CreateReportList() const
{
    return std::make_unique<CReportListStandIn>(m_Entries);
}

// ---- registry --------------------------------------------------------------------------

namespace NReportListLink {

namespace {

std::map<WORD, const IFileTypeRecord*>& Registry()
{
    static std::map<WORD, const IFileTypeRecord*> s_registry;
    return s_registry;
}

const IFileTypeRecord& BuiltInAnalysisRecord()
{
    static const CFileTypeRecordStandIn s_record({
        {REPORT_CODE_SUMMARY, 1},
        {REPORT_CODE_BET, 1},
        {REPORT_CODE_LANGMUIR, 1},
        {REPORT_CODE_TPLOT, 1},
        {REPORT_CODE_BJH_ADS, 1},
        {REPORT_CODE_BJH_DES, 1},
        {REPORT_CODE_HK, 1},
        {REPORT_CODE_DUBININ, 1},
        {REPORT_CODE_MP, 1},
    });
    return s_record;
}

} // namespace

const IFileTypeRecord* GetFileTypeData(WORD nDataId)
{
    const auto& registry = Registry();
    const auto it = registry.find(nDataId);
    if (it != registry.end())
        return it->second;
    return nDataId == kPressureTableDataId ? &BuiltInAnalysisRecord() : nullptr;
}

void SetFileTypeData(WORD nDataId, const IFileTypeRecord* pRecord)
{
    if (pRecord == nullptr)
        Registry().erase(nDataId);
    else
        Registry()[nDataId] = pRecord;
}

} // namespace NReportListLink
