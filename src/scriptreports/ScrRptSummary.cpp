/*
 * Holds a named report made of variables and sub-reports, and stores, copies, edits and prints it.
 * NewVariable and NewSubReport build the entries with a pointer back to their summary, so reading
 * and cloning both go through them. On printing, AddResults adds the heading and then lets the
 * sub-reports whose conditions hold add their results, one after another. AnyItemShown applies the
 * same condition test without printing.
 */
#include "scriptreports/ScrRptSummary.h"

#include <algorithm>
#include <sstream>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "reports/model/ReportTableBuilders.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrRptViews.h"
#include "scripts/ScrRecordData.h"

namespace {

// The fewest bytes a stored variable takes: version byte, three empty
// texts, the fixed fields and both choices.
constexpr std::uint64_t kMinVariableBytes = 1u + 3u * 4u + 16u + 7u + 29u;
// The fewest bytes a stored sub-report takes: version byte, eight empty
// texts, the fixed fields and a show-if record without conditions.
constexpr std::uint64_t kMinSubReportBytes = 1u + 8u * 4u + 46u + 3u;

} // namespace

CScrRptSummary::CScrRptSummary(int nInstrumentKind) : m_nKind(nInstrumentKind) { SetDefaults(); }

CScrRptSummary::~CScrRptSummary() = default;

// "Variable" with n = 2 gives "Variable-Copy2"; n = 0 gives "Variable-Copy".
CStr CScrRptSummary::MakeCopyName(const CStr& text, std::int32_t n)
{
    CStr name = text;
    name += u"-Copy";
    if (n > 0)
        name += CStr(MakeFormat(CStr(u"%1%")) % n);
    return name;
}

// Resets the flag and the name only; the variables and sub-reports stay.
void CScrRptSummary::SetDefaults()
{
    m_bOutput = 1;
    m_Name = CStr(IDS_DEFAULT_NAME);
}

DWORD CScrRptSummary::GetSize() const
{
    // 1 for the version byte, then 9 for the u8 flag and the two u32 counts. The entries' own
    // sizes include their version bytes.
    DWORD size = 1u + m_Name.GetStreamSize() + 9u;
    for (const auto& pVariable : m_Variables)
        size += pVariable->GetSize();
    for (const auto& pSubReport : m_SubReports)
        size += pSubReport->GetSize();
    return size;
}

WORD CScrRptSummary::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    // Both counts go out before the first entry, because ReadData checks them together against the
    // bytes left. The first failed write ends the sequence.
    bool ok = m_Name.WriteBinary(os) && WriteU8(os, m_bOutput) && WriteU32(os, std::uint32_t(m_Variables.size())) &&
              WriteU32(os, std::uint32_t(m_SubReports.size()));
    for (std::size_t i = 0; ok && i < m_Variables.size(); ++i)
        ok = m_Variables[i]->Write(os) != 0;
    for (std::size_t i = 0; ok && i < m_SubReports.size(); ++i)
        ok = m_SubReports[i]->Write(os) != 0;
    return ok && os.good() ? 1 : 0;
}

WORD CScrRptSummary::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    BYTE output = 0;
    std::uint32_t nVariables = 0;
    std::uint32_t nSubReports = 0;
    if (!m_Name.ReadBinary(is) || !ReadU8(is, output) || !ReadU32(is, nVariables) || !ReadU32(is, nSubReports))
        return 0;
    m_bOutput = output;
    // The old entries go before the size check, so a refused count leaves the summary without
    // entries.
    m_Variables.clear();
    m_SubReports.clear();
    const std::int64_t remaining = RemainingBytes(is);
    // The minimums add up to 65 bytes per variable and 82 per sub-report, so 2 variables and 1
    // sub-report need 212. The constants are 64-bit, so even the largest u32 counts cannot
    // overflow the sum. A negative remaining skips the test, and the loops then stop at the first
    // entry that does not read.
    if (remaining >= 0 &&
        std::uint64_t(remaining) < kMinVariableBytes * nVariables + kMinSubReportBytes * nSubReports)
        return 0;
    bool ok = true;
    for (std::uint32_t i = 0; ok && i < nVariables; ++i) {
        std::unique_ptr<CScrRptSummaryVar> pVariable = NewVariable();
        ok = pVariable->Read(is) != 0 && is.good();
        if (ok)
            m_Variables.push_back(std::move(pVariable));
    }
    for (std::uint32_t i = 0; ok && i < nSubReports; ++i) {
        std::unique_ptr<CScrSummarySubRpt> pSubReport = NewSubReport();
        ok = pSubReport->Read(is) != 0 && is.good();
        if (ok)
            m_SubReports.push_back(std::move(pSubReport));
    }
    // One bad entry discards those already read, so a partly read summary is not left behind.
    if (!ok) {
        m_Variables.clear();
        m_SubReports.clear();
        return 0;
    }
    return 1;
}

// Copies through the stored record instead of member by member. The variables' copy constructor
// keeps the owner pointer, so copied entries would still point to this summary; read into the
// clone, they are made by its own NewVariable and NewSubReport.
std::unique_ptr<CScrRpt> CScrRptSummary::Clone() const
{
    auto pClone = std::make_unique<CScrRptSummary>(m_nKind);
    std::stringstream ss;
    // The cast is needed because Write is not const; WriteData itself changes no member.
    const_cast<CScrRptSummary&>(*this).Write(ss);
    pClone->Read(ss);
    return pClone;
}

bool CScrRptSummary::Edit(CWnd* pParent, CScrRecordDataRegistry* pRegistry)
{
    const auto pEdit = GetScrRptWindows().pEditSummary;
    if (pEdit == nullptr)
        return false;
    // Without an installed dialog this point is not reached, and the summary stays untouched.
    return EditScrOnSnapshot(*this, [&] { return pEdit(*this, pParent, pRegistry); });
}

CReportDataItemBase* CScrRptSummary::AddSettingsTable(CReportTypeData& page, CReportModel& model,
                                                      CReportDataItemBase* pAfter)
{
    CReportDataItemBase* pLast = nullptr;
    {
        CReportParamTable table(&page, pAfter, CStr(u"Name: ") + m_Name, CScrRptItem::kSettingsLeft,
                                CScrRptItem::kSettingsRight, model);
        table.SetWidthFraction(0.5);
        table.AddYesNoRow(IDS_OUTPUT_LABEL, m_bOutput != 0);
        // The braces end the table builder before the first sub-report adds its settings behind
        // this item.
        pLast = &table.GetTableData();
    }
    // The show-if conditions are not asked here, unlike in AddResults: settings are listed for the
    // sub-reports whatever the outcomes were.
    for (const auto& pSubReport : m_SubReports)
        pLast = pSubReport->AddSettings(page, model, pLast);
    return pLast;
}

CWnd* CScrRptSummary::CreateView(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right,
                                 std::int32_t bottom, CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData,
                                 CSampleLog* pLog)
{
    return CreateScrRptDataView(pParent, left, top, right, bottom, *this, pRegistry, pData, pLog);
}

CReportDataItemBase* CScrRptSummary::AddResults(CReportTypeData& page, CReportModel& model,
                                                CReportDataItemBase* pAfter, CScrRecordDataRegistry* pRegistry,
                                                CScrCollectedData* pData, CSampleLog*, bool bList)
{
    // The result here is null, not pAfter as in the log report, and no heading is added.
    if (pRegistry == nullptr || pData == nullptr || pRegistry->GetCount() == 0)
        return nullptr;
    // The heading is added before the conditions are looked at, so it appears even when no
    // sub-report is shown.
    CReportDataItemBase* pLast = AddScrRptHeading(page, pAfter, m_Name);
    const CScrConditionOutcomes* pOutcomes = GetScrConditionOutcomes(pData);
    for (const auto& pSubReport : m_SubReports)
        if (pSubReport->IsShown(pOutcomes))
            pLast = pSubReport->AddResultsOver(page, model, pLast, pRegistry, pData, bList);
    return pLast;
}

bool CScrRptSummary::AnyItemShown(CScrCollectedData* pData)
{
    const CScrConditionOutcomes* pOutcomes = GetScrConditionOutcomes(pData);
    // False for a summary without sub-reports.
    return std::any_of(m_SubReports.begin(), m_SubReports.end(),
                       [pOutcomes](const auto& p) { return p->IsShown(pOutcomes); });
}
