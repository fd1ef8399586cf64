/*
 * Turns eight column settings and a record window into a report table, and stores those settings
 * as a versioned record. GetColumnLayout reduces the settings to the columns that can be shown;
 * MakeTable builds the headings from that layout and FillRows appends the windowed records under
 * them. The two AddResults overloads run this whole path for a printed report, while BuildTable
 * stops before the rows so that a live view can call FillRows itself. FillRows derives the layout
 * again, so column settings and record set must not change between building a table and filling
 * it.
 */
#include "scriptreports/ScrRptTable.h"

#include <algorithm>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/TableColumnInfo.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"

using namespace NBinaryIO;

namespace {

// Column 0 shows elapsed time, and the -1 at the same index below is a filler, since that kind
// takes no channel. The other seven columns show channels 0 to 6.
constexpr short kColumnDefaultKinds[CScrRptTable::kColumns] = {3, 2, 2, 2, 2, 2, 2, 2};
constexpr short kColumnDefaultChannels[CScrRptTable::kColumns] = {-1, 0, 1, 2, 3, 4, 5, 6};

} // namespace

// The fields take 28 bytes: six u16 and two f64. The relative-times flag of the same struct is not
// among them; the table reads it at the end of its own record. A failed read stops the chain and
// leaves the later fields as they were.
bool ReadScrRecordWindow(std::istream& is, SScrRecordWindowSettings& w)
{
    return ReadU16(is, w.nStep) && ReadU16(is, w.bStartEnabled) && ReadDouble(is, w.dStart) &&
           ReadU16(is, w.bEndEnabled) && ReadDouble(is, w.dEnd) && ReadU16(is, w.nSelector) &&
           ReadU16(is, w.nFirstCount) && ReadU16(is, w.nLastCount);
}

// Must keep the field order of ReadScrRecordWindow, as nothing in the stream marks the individual
// fields.
bool WriteScrRecordWindow(std::ostream& os, const SScrRecordWindowSettings& w)
{
    return WriteU16(os, w.nStep) && WriteU16(os, w.bStartEnabled) && WriteDouble(os, w.dStart) &&
           WriteU16(os, w.bEndEnabled) && WriteDouble(os, w.dEnd) && WriteU16(os, w.nSelector) &&
           WriteU16(os, w.nFirstCount) && WriteU16(os, w.nLastCount);
}

// With nRecordVersion 5, as the table passes it, version 5 reads the full conditions, version 4
// converts one i32, and versions 1 to 3 consume nothing and get the defaults. An item with another
// history passes its own number.
bool ReadScrItemConditions(std::istream& is, BYTE nVersion, BYTE nRecordVersion, CScrShowIfData& conditions)
{
    if (nVersion >= nRecordVersion)
        return conditions.Read(is) != 0;
    // Defaults come first, so an older record does not keep conditions left in the object from
    // before the read.
    conditions.SetDefaults();
    if (nVersion + 1 == nRecordVersion) {
        std::int32_t nNumber = 0;
        if (!ReadI32(is, nNumber))
            return false;
        conditions.ReadLegacyCondition(LONG(nNumber));
    }
    return true;
}

CScrRptTable::CScrRptTable(int nInstrumentKind) : CScrShowIfBase(nInstrumentKind, 0), m_nInstrumentKind(nInstrumentKind)
{
    // Fills the two column arrays, which have no initialisers of their own. The qualified name
    // shows that no override of a derived class can run from here.
    CScrRptTable::SetDefaults();
}

CScrRptTable::~CScrRptTable() = default;

void CScrRptTable::SetDefaults()
{
    GetConditions().SetDefaults();
    m_Title = NScrRptText::Load(IDS_DEFAULT_TITLE);
    m_Window = SScrRecordWindowSettings();
    std::copy(std::begin(kColumnDefaultKinds), std::end(kColumnDefaultKinds), m_ColumnKinds);
    std::copy(std::begin(kColumnDefaultChannels), std::end(kColumnDefaultChannels), m_ColumnChannels);
}

// The 62 fixed bytes are 28 for the window, 16 for the column kinds, 16 for the channels and 2 for
// the relative-times flag; the leading 1 is the version byte. Any change to WriteData has to be
// matched here.
DWORD CScrRptTable::GetSize() const { return 1u + GetConditions().GetSize() + m_Title.GetStreamSize() + 62u; }

// Reads in stored order and returns 0 at the first failure, by which time the earlier fields have
// already been replaced.
WORD CScrRptTable::ReadData(std::istream& is)
{
    const BYTE nVersion = GetVersion();
    if (!ReadScrItemConditions(is, nVersion, 5, GetConditions()) || !ReadScrRecordWindow(is, m_Window))
        return 0;
    for (short& kind : m_ColumnKinds)
        if (!ReadI16(is, kind))
            return 0;
    for (short& channel : m_ColumnChannels)
        if (!ReadI16(is, channel))
            return 0;
    // Versions 1 and 2 hold the title in a fixed field of 64 narrow characters, later ones as a
    // string record. The wrong branch would leave the stream misplaced for the flag that follows.
    const bool bTitle = nVersion >= 3 ? m_Title.ReadBinary(is) : ReadScrNarrowField(is, kNarrowTitle, m_Title);
    if (!bTitle)
        return 0;
    // Cleared first because version 1 ends after the title and has no flag to read.
    m_Window.bRelative = 0;
    if (nVersion >= 2 && !ReadU16(is, m_Window.bRelative))
        return 0;
    return 1;
}

// Writes the current layout only; the older forms exist just for reading. Each step is guarded by
// ok, so nothing more is written after a failure.
WORD CScrRptTable::WriteData(std::ostream& os)
{
    bool ok = GetConditions().Write(os) != 0 && WriteScrRecordWindow(os, m_Window);
    for (short kind : m_ColumnKinds)
        ok = ok && WriteI16(os, kind);
    for (short channel : m_ColumnChannels)
        ok = ok && WriteI16(os, channel);
    ok = ok && m_Title.WriteBinary(os) && WriteU16(os, m_Window.bRelative);
    return ok ? 1 : 0;
}

bool CScrRptTable::Edit(CWnd* pParent, const CScrRecordSet* pRecordSet, void*)
{
    return EditScrRptItem(*this, pParent, pRecordSet);
}

CWnd* CScrRptTable::CreateView(CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                               std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                               CSampleLog* pLog)
{
    return CreateScrRptItemView(*this, SScrRptViewPlace{pParent, pPane, left, top, right, bottom}, pRecordSet, pTable,
                                pLog);
}

WORD CScrRptTable::GetChannelDefaultUnitId(WORD nChannel, int nInstrumentKind)
{
    return GetChannelUnitsId(nChannel, nInstrumentKind);
}

// Settings that cannot be shown are dropped without leaving a gap, so a layout index is a table
// column and not a setting index. With the default settings and a set that records only channels 0
// and 2, the result has three entries: elapsed time and the two channels.
std::vector<std::pair<short, WORD>> CScrRptTable::GetColumnLayout(const CScrRecordSet* pRecordSet) const
{
    std::vector<std::pair<short, WORD>> layout;
    for (int i = 0; i < kColumns; ++i) {
        const short kind = m_ColumnKinds[i];
        if (kind == COLUMN_CHANNEL) {
            const WORD nPosition = FindRecordedChannel(WORD(m_ColumnChannels[i]), pRecordSet);
            // A position at or past the recorded count means that the set lacks the channel.
            // Without a record set the channel columns go, but time columns stay.
            if (pRecordSet != nullptr && nPosition < pRecordSet->GetRecordedChannelCount())
                layout.emplace_back(kind, nPosition);
        } else if (kind == COLUMN_TIME || kind == COLUMN_ELAPSED) {
            layout.emplace_back(kind, WORD(0));
        }
    }
    return layout;
}

// For a channel column, nPosition is the place within the record set and is turned back into a
// channel id before name and unit are looked up. A null record set leaves both empty, but the
// separator and brackets are still added.
CStr CScrRptTable::GetHeading(short kind, WORD nPosition, const CScrRecordSet* pRecordSet) const
{
    CStr name;
    CStr unit;
    if (kind == COLUMN_TIME || kind == COLUMN_ELAPSED) {
        name = NScrRptText::Load(kind == COLUMN_TIME ? IDS_TIME_HEADING : IDS_ELAPSED_HEADING);
        unit = NScrRptText::Load(IDS_TIME_UNIT);
    } else if (pRecordSet != nullptr) {
        const WORD nChannel = pRecordSet->GetRecordedChannelId(nPosition);
        name = NScrRptText::ChannelName(nChannel, m_nInstrumentKind);
        unit = NScrRptText::ChannelUnit(nChannel, m_nInstrumentKind);
    }
    CStr heading = name;
    heading += u"\x08 (";
    heading += unit;
    heading += u")";
    return heading;
}

std::unique_ptr<CReportColumnTable> CScrRptTable::MakeTable(CReportTypeData& page, CReportModel& model,
                                                            CReportDataItemBase* pAfter,
                                                            const std::vector<std::pair<short, WORD>>& layout,
                                                            const CScrRecordSet* pRecordSet,
                                                            std::uint16_t nColumns) const
{
    auto pTable = std::make_unique<CReportColumnTable>(&page, pAfter, m_Title, nColumns, kSettingsLeft,
                                                       kSettingsRight, model);
    for (std::uint16_t i = 0; i < nColumns; ++i) {
        // nColumns may exceed the layout, as when BuildTable asks for one column over an empty
        // layout; the surplus columns get an empty heading.
        const CStr heading = i < layout.size() ? GetHeading(layout[i].first, layout[i].second, pRecordSet) : CStr();
        pTable->AddCell(i, heading);
        if (STableColumnInfo* pInfo = pTable->GetColumnInfo(i)) {
            pInfo->SetJustifyRight();
            pInfo->SetDecimals(1);
        }
    }
    return pTable;
}

CReportDataItemBase* CScrRptTable::AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                              const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                                              CSampleLog*, bool bSuppress, const CStr&)
{
    // The reader is kept in a local so that it lives until the rows have been filled.
    std::unique_ptr<CScrRecordReader> pReader = MakeScrRecordReader(pTable);
    return AddResults(page, model, pAfter, pRecordSet, pReader.get(), bSuppress);
}

CReportDataItemBase* CScrRptTable::AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                              const CScrRecordSet* pRecordSet, CScrRecordReader* pReader,
                                              bool bSuppress)
{
    // A suppressed item adds nothing and hands back the item before it, so the caller can go on
    // placing items after that one.
    if (bSuppress)
        return pAfter;
    const std::vector<std::pair<short, WORD>> layout = GetColumnLayout(pRecordSet);
    if (layout.empty()) {
        CReportTextData& note = page.AddTextItem();
        note.SetCaptionText(MakeFormat(CStr(u"%1% : %2%")) % NScrRptText::Load(IDS_NOTE_NAME) %
                            NScrRptText::Load(IDS_NOTE_TEXT));
        return &note;
    }
    std::unique_ptr<CReportColumnTable> pBuilder =
        MakeTable(page, model, pAfter, layout, pRecordSet, std::uint16_t(layout.size()));
    FillRows(*pBuilder, pRecordSet, pReader);
    // The builder is destroyed on return, so this relies on the table data living outside it.
    return &pBuilder->GetTableData();
}

std::unique_ptr<CReportColumnTable> CScrRptTable::BuildTable(CReportTypeData& page, CReportModel& model,
                                                             const CScrRecordSet* pRecordSet) const
{
    const std::vector<std::pair<short, WORD>> layout = GetColumnLayout(pRecordSet);
    return MakeTable(page, model, nullptr, layout, pRecordSet, std::uint16_t(std::max<std::size_t>(layout.size(), 1)));
}

void CScrRptTable::FillRows(CReportColumnTable& table, const CScrRecordSet* pRecordSet,
                            CScrRecordReader* pReader) const
{
    const std::vector<std::pair<short, WORD>> layout = GetColumnLayout(pRecordSet);
    // Clearing comes before the early return, so a refill over no records also removes the old
    // rows.
    for (std::size_t c = 0; c < layout.size(); ++c)
        table.ClearColumn(int(c));
    if (pReader == nullptr || pReader->GetRecordCount() == 0 || layout.empty())
        return;
    const SScrRecordWindow window = ComputeScrRecordWindow(m_Window, *pReader);
    // Elapsed time counts from record 0 even when the window starts later, so the first row need
    // not show zero.
    const DWORD nT0 = pReader->GetRecordTime(0);
    std::vector<WORD> channels(layout.size());
    // The record set can be used unchecked here, because GetColumnLayout yields channel columns
    // only when it is not null. The ids serve the formatting, while values are read by position.
    for (std::size_t c = 0; c < layout.size(); ++c)
        channels[c] = layout[c].first == COLUMN_CHANNEL ? pRecordSet->GetRecordedChannelId(layout[c].second) : 0;
    for (DWORD r = window.nFirst; r < window.nEnd; r += window.nStep) {
        const DWORD nTime = pReader->GetRecordTime(r);
        for (std::size_t c = 0; c < layout.size(); ++c) {
            CStr text;
            switch (layout[c].first) {
            case COLUMN_TIME:
                text = FormatScrRecordTime(nTime);
                break;
            case COLUMN_ELAPSED:
                // Unsigned subtraction gives the right span even if the counter wrapped once
                // between the two records.
                text = FormatScrRecordTime(DWORD(nTime - nT0));
                break;
            default:
                text = FormatChannelValue(channels[c], m_nInstrumentKind,
                                          double(pReader->GetRecordValue(r, layout[c].second)));
                break;
            }
            table.AppendValue(int(c), text);
        }
        // Stops before r += nStep could pass the largest DWORD and wrap to a small number. With
        // records 0 to 9 and step 4 the rows are 0, 4 and 8: at 8 only 2 remain, which is not more
        // than 4. The step must be at least 1 for the loop to advance.
        if (window.nEnd - r <= window.nStep)
            break;
    }
}

CReportDataItemBase* CScrRptTable::AddSettings(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter)
{
    CReportParamTable table(&page, pAfter, NScrRptText::Load(IDS_SETTINGS_HEADING), kSettingsLeft, kSettingsRight,
                            model);
    table.SetWidthFraction(0.5);
    table.AddTextRow(kTitleLabelId, m_Title);
    // Qualified because this class's own AddSettings hides the inherited one that adds the
    // condition rows.
    CScrShowIfBase::AddSettings(table);
    // Lists all eight settings, including channels the record set may lack, unlike the layout used
    // for results.
    for (int i = 0; i < kColumns; ++i) {
        CStr value;
        switch (m_ColumnKinds[i]) {
        case COLUMN_NONE:
            value = NScrRptText::Load(IDS_COLUMN_NONE);
            break;
        case COLUMN_TIME:
            value = NScrRptText::Load(IDS_COLUMN_TIME);
            break;
        case COLUMN_CHANNEL:
            value = NScrRptText::ChannelName(WORD(m_ColumnChannels[i]), m_nInstrumentKind);
            break;
        case COLUMN_ELAPSED:
            value = NScrRptText::Load(IDS_ELAPSED);
            break;
        default:
            table.AddBlankRow();
            // Continues the for loop, so an unknown kind gets the blank row in place of a labelled
            // one.
            continue;
        }
        table.AddRow(NScrRptText::Numbered(IDS_COLUMN_LABEL, i), value);
    }
    return &table.GetTableData();
}
