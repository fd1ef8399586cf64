/*
 * Gives the sub-report definition its plain behaviour and lets a list of definitions copy and
 * print itself. The base class stores just its enabled flag, offers nothing to edit and prints
 * nothing, so a subclass overrides what it needs. The list works through the virtual Duplicate and
 * GetName, so each entry is copied and labelled by its own class. Empty entries are legal in the
 * list, and both list operations allow for them.
 */
#include "reports/model/BaseReport.h"

#include <new>

#include "core/BinaryIO.h"
#include "reports/model/ReportTableBuilders.h"

namespace {

constexpr UINT kReportListTextYes = 3700;
constexpr UINT kReportListTextNo = 3701;
constexpr std::int32_t kReportListLeft = 75;
constexpr std::int32_t kReportListRight = 775;

} // namespace

// ---- CBaseReport ---------------------------------------------------------------------------

CBaseReport::CBaseReport() : m_strName(u"ERROR") {}

CBaseReport::CBaseReport(const CBaseReport& other)
    : CDataContainer(other), m_nEnabled(other.m_nEnabled), m_strName(other.m_strName)
{
}

CBaseReport& CBaseReport::operator=(const CBaseReport& other)
{
    if (this != &other) {
        CDataContainer::operator=(other);
        m_nEnabled = other.m_nEnabled;
        m_strName = other.m_strName;
    }
    return *this;
}

CBaseReport::~CBaseReport() = default;

void CBaseReport::SetDefaults()
{
    m_nEnabled = 1;
}

DWORD CBaseReport::GetSize() const
{
    // The version byte plus the u16 flag; a subclass that stores more has to add its own bytes.
    return 1 + 2;
}

WORD CBaseReport::ReadData(std::istream& is)
{
    // Read into a local first, so that a failed read leaves the current flag as it was.
    WORD nEnabled = 0;
    if (!NBinaryIO::ReadU16(is, nEnabled))
        return 0;
    m_nEnabled = nEnabled;
    return is.good() ? 1 : 0;
}

WORD CBaseReport::WriteData(std::ostream& os)
{
    return NBinaryIO::WriteU16(os, m_nEnabled) && os.good() ? 1 : 0;
}

CBaseReport* CBaseReport::Duplicate() const
{
    // A subclass must override this: otherwise CopyFrom would turn its entries into plain
    // CBaseReport objects without their settings. Null when memory runs out.
    return new (std::nothrow) CBaseReport(*this);
}

CStr CBaseReport::GetName() const
{
    return m_strName;
}

bool CBaseReport::IsEditable() const
{
    return false;
}

bool CBaseReport::Edit(CZVIEditor*)
{
    return true;
}

bool CBaseReport::Edit(CZVBaseView*)
{
    return true;
}

CReportDataItemBase* CBaseReport::DoReport(int, GAD* const*, CReportTypeData*, void*, CReportDataItemBase*)
{
    return nullptr;
}

// ---- CBaseReportList -----------------------------------------------------------------------

CBaseReportList::CBaseReportList(WORD nCount, bool bOwner) : TDynamicPtrTable<CBaseReport, 0>(bOwner)
{
    SetSize(nCount);
}

CBaseReportList::~CBaseReportList() = default;

CBaseReport* CBaseReportList::CreateRow()
{
    CBaseReport* pReport = new (std::nothrow) CBaseReport;
    if (pReport != nullptr)
        pReport->SetDefaults();
    return pReport;
}

void CBaseReportList::CopyFrom(const CBaseReportList& other)
{
    // The duplicates need an owner to delete them, so a list that does not own its entries is left
    // unchanged.
    if (!OwnsObjects())
        return;
    SetSize(other.GetCount());
    for (WORD i = 0; i < other.GetCount(); ++i) {
        const CBaseReport* pSource = other.GetAt(i);
        // A Duplicate that fails for lack of memory also leaves the entry empty.
        SetAt(i, pSource != nullptr ? pSource->Duplicate() : nullptr);
    }
}

CReportDataItemBase* CBaseReportList::AddOptionsTable(bool bShow, CReportTypeData* pPage,
                                                      CReportDataItemBase* pAfter, CReportModel& model)
{
    if (pPage == nullptr)
        return nullptr;
    CReportParamTable table(bShow, pPage, pAfter, CStr(u" Reports"), kReportListLeft, kReportListRight, model);
    for (WORD i = 0; i < GetCount(); ++i) {
        const CBaseReport* pReport = GetAt(i);
        // Empty entries get no row, so the table can have fewer rows than the list has entries.
        if (pReport == nullptr)
            continue;
        CStr label = pReport->GetName();
        label.Append(CStr(u":"));
        table.AddRow(label, CStr(pReport->IsEnabled() ? kReportListTextYes : kReportListTextNo));
    }
    return &table.GetTableData();
}
