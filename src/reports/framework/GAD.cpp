#include "reports/framework/GAD.h"

#include <algorithm>

#include "collecteddata/GasAdsCollectedData.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"

namespace {

const IFileTypeReportList* SampleReportList(IReportSample* pSample)
{
    CReportOptionsBase* pOptions = pSample != nullptr ? pSample->GetReportOptions() : nullptr;
    return pOptions != nullptr ? &pOptions->GetReportList() : nullptr;
}

} // namespace

IReportSample::~IReportSample() = default;

GAD::GAD(IReportSample* pSample) : m_points(SampleReportList(pSample)), m_pSample(pSample)
{
    SetDefaults();
}

GAD::~GAD() = default;

void GAD::SetDefaults()
{
    m_aProperty.fill(0.0);
    m_aBranchCount.fill(0);
    m_strAdsorptive = CStr(u"N2");
    m_points.RemoveAll();
}

CFileSpec GAD::GetSampleFile() const { return m_pSample != nullptr ? m_pSample->GetSampleFileSpec() : CFileSpec(); }

CReportTypeBase* GAD::GetReportType(WORD nCode) const
{
    CReportOptionsBase* pOptions = m_pSample != nullptr ? m_pSample->GetReportOptions() : nullptr;
    return pOptions != nullptr ? pOptions->GetReportList().FindByCode(nCode) : nullptr;
}

double GAD::GetProperty(int i) const
{
    return i >= 0 && i < kPropertyCount ? m_aProperty[static_cast<std::size_t>(i)] : 0.0;
}

void GAD::SetProperty(int i, double value)
{
    if (i >= 0 && i < kPropertyCount)
        m_aProperty[static_cast<std::size_t>(i)] = value;
}

WORD GAD::GetBranchCount(int i) const { return i == 0 || i == 1 ? m_aBranchCount[static_cast<std::size_t>(i)] : 0; }

void GAD::SetBranchCount(int i, WORD nCount)
{
    if (i == 0 || i == 1)
        m_aBranchCount[static_cast<std::size_t>(i)] = nCount;
}

WORD GAD::BranchStart(bool bAdsorption) const
{
    const int rows = m_points.GetCount();
    const int a = m_aBranchCount[0];
    const int d = m_aBranchCount[1];
    int start = 0;
    if (!bAdsorption)
        start = a + d != rows ? std::max(a - 1, 0) : a;
    return static_cast<WORD>(std::clamp(start, 0, rows));
}

WORD GAD::BranchEnd(bool bAdsorption) const
{
    const int rows = m_points.GetCount();
    const int end = bAdsorption ? m_aBranchCount[0] : BranchStart(false) + m_aBranchCount[1];
    return static_cast<WORD>(std::clamp(end, 0, rows));
}

void GAD::TakePrepared(const SPreparedCollectedData& data)
{
    for (int i = 0; i < kPropertyCount; ++i)
        m_aProperty[static_cast<std::size_t>(i)] = data.properties[static_cast<std::size_t>(i)];
    m_aBranchCount[0] = data.counts[0];
    m_aBranchCount[1] = data.counts[1];
    m_strAdsorptive = data.adsorptiveName;
    CopyPoints(data.table);
}

CPressureTable& GAD::CopyPoints(const CPressureTableBase& rows)
{
    m_points.RemoveAll();
    for (WORD i = 0; i < rows.GetCount(); ++i)
        m_points.Append(rows.GetAt(i));
    return m_points;
}
