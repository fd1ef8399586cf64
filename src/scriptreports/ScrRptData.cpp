/*
 * Keeps the ordered items of a data report and turns them into a stored record, a settings listing
 * or printed results. The owned item list is the shared state: InsertItem fills it, for the reader
 * too, and settings and results walk it in order, handing each item the last report element so
 * that it can go below it. Results look the set name up in the registry, then fetch the run's
 * table and condition outcomes through two function pointers. SetScrCollectedDataAccess must have
 * set these before; until then both lookups give null and a known set prints the no-records line.
 */
#include "scriptreports/ScrRptData.h"
#include "core/Seams.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "reports/model/ReportFont.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "scriptreports/ScrRecordWindow.h"
#include "scriptreports/ScrRptViews.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrRecordData.h"

namespace {

// Both pointers start null, which the getters below take as no access and the seam at the end
// reports as missing parts.
struct SAccess {
    FScrRecordTableOf pTable = nullptr;
    FScrOutcomesOf pOutcomes = nullptr;
};

// The static is built on the first call, so code that runs during start-up in another source file
// finds it ready whatever the order of initialisation.
SAccess& Access()
{
    static SAccess s_Access;
    return s_Access;
}

// "Error:%s :  %s" (two blanks) as a free text item of the page.
CReportDataItemBase* AddErrorLine(CReportTypeData& page, UINT nId, const CStr& name)
{
    CReportTextData& text = page.AddTextItem();
    text.SetCaptionText(MakeFormat(CStr(u"Error:%1% :  %2%")) % CStr(nId) % name);
    return &text;
}

} // namespace

CReportDataItemBase* AddScrRptHeading(CReportTypeData& page, CReportDataItemBase* pAfter, const CStr& title)
{
    CReportTextData& heading = page.AddTextItem();
    // The changes are made on a local copy, so SetFontRecord is the step that brings them to the
    // heading.
    ReportFont font = heading.GetFont();
    font.SetUseDefault(false);
    font.SetBold(true);
    font.GetOwn().height = CScrRptData::kHeadingSize;
    font.GetOwn().secondValue = 0;
    heading.SetFontRecord(font);
    if (pAfter != nullptr)
        heading.LinkTo(pAfter, 6);
    else
        heading.ResetLinks();
    heading.SetCaptionText(title);
    heading.SetRect(SReportRect{CScrRptData::kHeadingLeft, 0, CScrRptData::kHeadingRight, CScrRptData::kHeadingBottom});
    heading.SetLayoutMode();
    return &heading;
}

// Both pointers are replaced together, so a null argument switches that lookup off again.
void SetScrCollectedDataAccess(FScrRecordTableOf pTable, FScrOutcomesOf pOutcomes)
{
    Access().pTable = pTable;
    Access().pOutcomes = pOutcomes;
}

CScrCollTableData* GetScrRecordTable(CScrCollectedData* pData, unsigned nNumber)
{
    return pData != nullptr && Access().pTable != nullptr ? Access().pTable(pData, nNumber) : nullptr;
}

const CScrConditionOutcomes* GetScrConditionOutcomes(CScrCollectedData* pData)
{
    return pData != nullptr && Access().pOutcomes != nullptr ? Access().pOutcomes(pData) : nullptr;
}

CScrRptData::CScrRptData(int nInstrumentKind) : m_nKind(nInstrumentKind) { SetDefaults(); }

// The items are held by unique pointers and cannot be copied member by member, so they go through
// a memory stream in the stored format. The instrument kind is not part of that record; it is
// copied directly, and before Read, because ReadData needs it to create the items. The const_cast
// is there because writing is not a const operation.
CScrRptData::CScrRptData(const CScrRptData& other) : CScrRpt(other), m_nKind(other.m_nKind)
{
    SetDefaults();
    std::stringstream ss;
    const_cast<CScrRptData&>(other).Write(ss);
    Read(ss);
}

CScrRptData::~CScrRptData() = default;

CScrRptItem* CScrRptData::GetItem(WORD nPosition) const
{
    return nPosition < m_Items.size() ? m_Items[nPosition].get() : nullptr;
}

void CScrRptData::Clear() { m_Items.clear(); }

bool CScrRptData::InsertItem(std::unique_ptr<CScrRptItem>& pItem, WORD nPosition)
{
    // The caller's pointer is moved from only after this test, so a refused item still belongs to
    // the caller. The list stops at 65535 items because the count is a WORD here and a u16 in the
    // record.
    if (!pItem || nPosition > m_Items.size() || m_Items.size() >= 0xFFFF)
        return false;
    // The capacity grows in steps of ten: 0 becomes 10 at the first item and 20 at the eleventh,
    // and 65530 goes to 65535 instead of overflowing the WORD. Clear and RemoveItem leave it as it
    // is.
    if (m_Items.size() >= m_wCapacity) {
        m_wCapacity = WORD(std::min<std::size_t>(std::size_t(m_wCapacity) + kGrowth, 0xFFFF));
        m_Items.reserve(m_wCapacity);
    }
    m_Items.insert(m_Items.begin() + nPosition, std::move(pItem));
    return true;
}

void CScrRptData::RemoveItem(WORD nPosition)
{
    if (nPosition < m_Items.size())
        m_Items.erase(m_Items.begin() + nPosition);
}

bool CScrRptData::SwapItems(WORD nFirst, WORD nSecond)
{
    if (nFirst >= m_Items.size() || nSecond >= m_Items.size())
        return false;
    std::swap(m_Items[nFirst], m_Items[nSecond]);
    return true;
}

// This also deletes the items, so pointers obtained from GetItem are invalid afterwards.
void CScrRptData::SetDefaults()
{
    m_Title = CStr(u"Report");
    m_SetName = CStr(u"Continuous");
    m_bOutput = 1;
    Clear();
}

DWORD CScrRptData::GetSize() const
{
    // One version byte, the two texts and 4 bytes for the output flag and the item count; this has
    // to follow WriteData when a field is added.
    DWORD size = 1u + m_Title.GetStreamSize() + m_SetName.GetStreamSize() + 4u;
    for (const auto& pItem : m_Items)
        size += GetScrRptItemSize(*pItem);
    return size;
}

WORD CScrRptData::ReadData(std::istream& is)
{
    const bool bNarrow = GetVersion() == 1;
    const bool bTexts = bNarrow ? ReadScrNarrowField(is, kNarrowText, m_Title) &&
                                      ReadScrNarrowField(is, kNarrowText, m_SetName)
                                : m_Title.ReadBinary(is) && m_SetName.ReadBinary(is);
    WORD wOutput = 0;
    WORD wCount = 0;
    if (!bTexts || !NBinaryIO::ReadU16(is, wOutput) || !NBinaryIO::ReadU16(is, wCount))
        return 0;
    // Any nonzero stored flag becomes 1. The old items are dropped only now, after the texts, flag
    // and count have been read.
    m_bOutput = wOutput != 0 ? 1 : 0;
    Clear();
    // The count comes from outside: the array grows as items actually read.
    for (WORD i = 0; i < wCount; ++i) {
        std::unique_ptr<CScrRptItem> pItem;
        // One unreadable item empties the whole list, so the caller is never left with the first
        // few items of a longer report.
        if (!ReadScrRptItem(m_nKind, is, pItem) || !pItem) {
            Clear();
            return 0;
        }
        if (!InsertItem(pItem, GetItemCount())) {
            Clear();
            return 0;
        }
    }
    return is.good() ? 1 : 0;
}

WORD CScrRptData::WriteData(std::ostream& os)
{
    bool ok = m_Title.WriteBinary(os) && m_SetName.WriteBinary(os) && NBinaryIO::WriteU16(os, m_bOutput) &&
              NBinaryIO::WriteU16(os, GetItemCount());
    // The loop ends at the first item that fails, and the result is then 0.
    for (std::size_t i = 0; ok && i < m_Items.size(); ++i)
        ok = WriteScrRptItem(os, m_Items[i].get());
    return ok && os.good() ? 1 : 0;
}

std::unique_ptr<CScrRpt> CScrRptData::Clone() const { return std::make_unique<CScrRptData>(*this); }

bool CScrRptData::Edit(CWnd* pParent, CScrRecordDataRegistry* pRegistry)
{
    const auto pEdit = GetScrRptWindows().pEditData;
    if (pEdit == nullptr)
        return false;
    return EditScrOnSnapshot(*this, [&] { return pEdit(*this, pParent, pRegistry); });
}

CReportDataItemBase* CScrRptData::AddSettingsTable(CReportTypeData& page, CReportModel& model,
                                                   CReportDataItemBase* pAfter)
{
    CReportDataItemBase* pLast = nullptr;
    {
        // The inner block ends the table builder before the items add their own tables; pLast is
        // used after that, so it points to the table data and not to the builder.
        CReportParamTable table(&page, pAfter, CStr(), CScrRptItem::kSettingsLeft, CScrRptItem::kSettingsRight, model);
        table.SetWidthFraction(0.5);
        table.AddTextRow(IDS_TITLE_LABEL, m_Title);
        table.AddTextRow(IDS_SET_LABEL, m_SetName);
        table.AddYesNoRow(IDS_OUTPUT_LABEL, m_bOutput != 0);
        pLast = &table.GetTableData();
    }
    for (const auto& pItem : m_Items)
        pLast = pItem->AddSettings(page, model, pLast);
    return pLast;
}

CWnd* CScrRptData::CreateView(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom, CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData,
                              CSampleLog* pLog)
{
    return CreateScrRptDataView(pParent, left, top, right, bottom, *this, pRegistry, pData, pLog);
}

CReportDataItemBase* CScrRptData::AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                             CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData,
                                             CSampleLog* pLog, bool bSuppress)
{
    // The set name is the only link to the set, so a set renamed in the registry is no longer
    // found under the old name.
    const CScrRecordSet* pSet = pRegistry != nullptr ? pRegistry->FindRecordData(m_SetName) : nullptr;
    if (pSet == nullptr)
        return AddErrorLine(page, IDS_NO_RECORD_SET, m_SetName);
    // The registry cannot be null here, since a set was found in it. The position of the set in
    // the registry is the number of its table.
    CScrCollTableData* pTable = GetScrRecordTable(pData, pRegistry->IndexOf(m_SetName));
    const std::unique_ptr<CScrRecordReader> pReader = pTable != nullptr ? MakeScrRecordReader(pTable) : nullptr;
    if (!pReader || pReader->GetRecordCount() == 0)
        return AddErrorLine(page, IDS_NO_RECORDS, m_SetName);

    CReportDataItemBase* pLast = AddScrRptHeading(page, pAfter, m_Title);
    const CScrConditionOutcomes* pOutcomes = GetScrConditionOutcomes(pData);
    // A hidden item leaves pLast alone, so the next shown item goes under the last one printed and
    // no gap stays. With no item shown the heading itself is returned.
    for (const auto& pItem : m_Items)
        if (pItem->IsShown(pOutcomes))
            pLast = pItem->AddResults(page, model, pLast, pSet, pTable, pLog, bSuppress, m_Title);
    return pLast;
}

bool CScrRptData::AnyItemShown(CScrCollectedData* pData)
{
    const CScrConditionOutcomes* pOutcomes = GetScrConditionOutcomes(pData);
    // An empty report gives false.
    return std::any_of(m_Items.begin(), m_Items.end(), [pOutcomes](const auto& p) { return p->IsShown(pOutcomes); });
}

// This library's seam (core/Seams.h).
const CSeam kScrCollectedDataAccessSeam("Script report collected data access", "scriptreports",
                                         CSeam::FMissingParts([] {
                                             // The lambda reads the pointers when it is called, so
                                             // it reflects what has been set by then and not the
                                             // state at construction.
                                             return MissingSeamParts({{"pTable", Access().pTable != nullptr},
                                                                      {"pOutcomes", Access().pOutcomes != nullptr}});
                                         }));
