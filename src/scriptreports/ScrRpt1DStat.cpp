/*
 * Computes, formats, stores and prints statistics of one recorded channel. AddResults builds a
 * table and hands it to FillResults, which finds the channel's position, collects its values and
 * turns the shown, known statistics into labelled texts. A result is converted by Convert1DValue
 * before FormatValue words it, and limits go through the same FormatValue, so results, limits and
 * settings agree in form. GetSize, WriteData and ReadData describe one record layout and have to
 * change together. The dialog and the view are reached through hooks that may be null.
 */
#include "scriptreports/ScrRpt1DStat.h"

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "numerics/Stats1D.h"
#include "reports/model/ReportTableBuilders.h"
#include "scriptreports/ScrStatItemUi.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"

namespace {

constexpr UINT IDS_1D_ELAPSED_UNIT = 3672;
constexpr UINT IDS_NO = 3701;
constexpr UINT IDS_1D_HEADING = 4449;
constexpr UINT IDS_1D_CHANNEL = 4450;
constexpr UINT IDS_1D_FIRST_LABEL = 4451;
constexpr UINT IDS_1D_LARGEST_CHANGE = 4457;
constexpr UINT IDS_1D_DEFAULT_TITLE = 4493;
constexpr UINT IDS_1D_NOT_RECORDED = 4551;

constexpr std::uint64_t kNarrow1DStatTitle = 64;

} // namespace

CScrRpt1DStat::CScrRpt1DStat(int nInstrumentKind) : CScrShowIfBase(nInstrumentKind, 0), m_nKind(nInstrumentKind)
{
    SetDefaults();
}

CScrRpt1DStat::~CScrRpt1DStat() = default;

void CScrRpt1DStat::SetDefaults()
{
    GetConditions().SetDefaults();
    m_Choice.SetDefaults();
    m_Rows.SetDefaults();
    m_Title = CStr(IDS_1D_DEFAULT_TITLE);
}

DWORD CScrRpt1DStat::GetSize() const
{
    // The leading 1 is the version byte, which WriteData does not write itself. The sum has to
    // cover the same parts as WriteData.
    return 1u + GetConditions().GetSize() + m_Choice.GetSize() + m_Title.GetStreamSize() + m_Rows.GetFixedSize() +
           m_Rows.GetTextsSize();
}

WORD CScrRpt1DStat::WriteData(std::ostream& os)
{
    // The order of the calls is the layout ReadData expects. The chain stops at the first failed
    // write and gives 0, with the earlier parts already in the stream.
    return GetConditions().Write(os) && m_Choice.Write(os) && m_Rows.WriteShown(os) && m_Title.WriteBinary(os) &&
           m_Rows.WriteLimits(os, 1) && m_Rows.WriteLimits(os, 2) && m_Rows.WriteDecimalsAndLabels(os) &&
           m_Rows.WriteVerdictTexts(os);
}

WORD CScrRpt1DStat::ReadData(std::istream& is)
{
    // Versions up to 4 have a layout of their own. From 5 on the parts come in the current order
    // apart from the cases below. A failed read returns 0 and leaves the members read so far
    // changed.
    const BYTE version = GetVersion();
    if (version <= 4)
        return ReadOlder(is, version);
    // Versions 5 and 6 store no condition, so these defaults replace whatever the object held
    // before.
    GetConditions().SetDefaults();
    if (version >= 8) {
        if (!GetConditions().Read(is))
            return 0;
    } else if (version == 7) {
        std::int32_t number = 0;
        if (!NBinaryIO::ReadI32(is, number))
            return 0;
        GetConditions().ReadLegacyCondition(number);
    }
    // Version 5 stores only the channel id here. Its window minutes and display unit come later in
    // the stream, the window before the limits of set 1 and the unit after them.
    if (version == 5) {
        if (!NBinaryIO::ReadI16(is, m_Choice.m_nChannel))
            return 0;
    } else if (!m_Choice.Read(is)) {
        return 0;
    }
    if (!m_Rows.ReadShown(is, kScr1DStatCount) || !m_Title.ReadBinary(is))
        return 0;
    if (version == 5) {
        if (!NBinaryIO::ReadI16(is, m_Choice.m_nWindowMinutes) || !m_Rows.ReadLimits(is, 1) ||
            !NBinaryIO::ReadI16(is, m_Choice.m_nUnit))
            return 0;
    } else if (!m_Rows.ReadLimits(is, 1)) {
        return 0;
    }
    return m_Rows.ReadLimits(is, 2) && m_Rows.ReadDecimalsAndLabels(is) && m_Rows.ReadVerdictTexts(is);
}

bool CScrRpt1DStat::ReadOlder(std::istream& is, BYTE version)
{
    GetConditions().SetDefaults();
    // Version 1 has five shown flags and no window, so m_nWindowMinutes keeps the value it had
    // before the call.
    if (!NBinaryIO::ReadI16(is, m_Choice.m_nChannel) ||
        !m_Rows.ReadShown(is, version == 1 ? 5 : kScr1DStatCount) || !m_Title.AssignFromBuffer(is, kNarrow1DStatTitle))
        return false;
    if (version >= 2 && !NBinaryIO::ReadI16(is, m_Choice.m_nWindowMinutes))
        return false;
    if (version >= 3) {
        if (!m_Rows.ReadLimits(is, 1))
            return false;
    } else {
        // Limits that the stream lacks are cleared, since the rows may hold some from before the
        // read.
        m_Rows.ClearLimits(1);
    }
    if (version >= 4)
        return NBinaryIO::ReadI16(is, m_Choice.m_nUnit) && m_Rows.ReadLimits(is, 2) &&
               m_Rows.ReadNarrowDecimalsAndLabels(is) && m_Rows.ReadVerdictTexts(is);
    m_Choice.m_nUnit = 0;
    m_Rows.ClearLimits(2);
    m_Rows.ClearTexts();
    return true;
}

bool CScrRpt1DStat::Edit(CWnd* pParent, const CScrRecordSet* pRecordSet, void*)
{
    const SScrStatItemUi& ui = GetScrStatItemUi();
    // The editor answers with an index into the recorded channels when there is a record set, and
    // with a channel id when there is none. With recorded ids 3, 7 and 9, an answer of 1 stores 7.
    // An index at or past the count leaves the channel as it was, yet the edit still counts as
    // confirmed.
    WORD nChannel = 0;
    if (ui.pEdit1D == nullptr || !ui.pEdit1D(*this, pParent, pRecordSet, nChannel))
        return false;
    if (pRecordSet == nullptr)
        m_Choice.m_nChannel = short(nChannel);
    else if (nChannel < pRecordSet->GetRecordedChannelCount())
        m_Choice.m_nChannel = short(pRecordSet->GetRecordedChannelId(nChannel));
    return true;
}

CWnd* CScrRpt1DStat::CreateView(CWnd*, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                                CSampleLog*)
{
    const SScrStatItemUi& ui = GetScrStatItemUi();
    return ui.pView1D == nullptr ? nullptr : ui.pView1D(*this, pPane, left, top, right, bottom, pRecordSet, pTable);
}

CStr CScrRpt1DStat::GetDefaultLabel(WORD nStatistic) const
{
    // The largest change names its window in the label, so the text follows m_nWindowMinutes. The
    // other labels have consecutive string ids from 4451 on: statistic 3 takes 4454.
    if (nStatistic == 6)
        return MakeFormatFromId(IDS_1D_LARGEST_CHANGE) % int(m_Choice.m_nWindowMinutes);
    return CStr(UINT(IDS_1D_FIRST_LABEL + nStatistic));
}

CStr CScrRpt1DStat::GetRowLabel(WORD nStatistic) const
{
    const CStr& label = m_Rows[nStatistic].label;
    return label.IsEmpty() ? GetDefaultLabel(nStatistic) : label;
}

CStr CScrRpt1DStat::FormatValue(double value, WORD nStatistic) const
{
    // Decimals set for the row win over the forms below, which apply when this text is empty. A
    // value of 0.0123 for statistic 2 then reads 0.012300 (1.2300%).
    CStr text = FormatStatDecimals(m_Rows[nStatistic].decimals, value);
    if (!text.IsEmpty())
        return text;
    if (nStatistic == 2)
        return MakeFormat(CStr(u"%.6f (%.4f%%)")) % value % (value * 100.0);
    if (nStatistic == 5)
        return MakeFormat(CStr(u"%.0f")) % value;
    return FormatChannelValue(WORD(m_Choice.m_nChannel), m_nKind, value);
}

CStr CScrRpt1DStat::GetUnitText(WORD nStatistic) const
{
    if (nStatistic == 2)
        return CStr();
    if (nStatistic == 5)
        return CStr(IDS_1D_ELAPSED_UNIT);
    const WORD channel = WORD(m_Choice.m_nChannel);
    const WORD id = GetChannelUnitId(channel, m_nKind, WORD(m_Choice.m_nUnit));
    // An id of 0 for the chosen unit falls back to the channel's default unit.
    return CStr(UINT(id != 0 ? id : GetChannelDefaultUnitId(channel, m_nKind)));
}

std::pair<CStr, CStr> CScrRpt1DStat::MakeResultTexts(WORD nStatistic, double value, bool bSuppress) const
{
    // Only the value is converted. The limits reach the formatter as stored, so they have to be
    // held in the unit of the converted value.
    const double v = Convert1DValue(m_nKind, nStatistic, value, m_Choice);
    return MakeStatResultTexts(m_Rows[nStatistic], v, FormatValue(v, nStatistic), GetUnitText(nStatistic), bSuppress,
                               [this, nStatistic](double limit) { return FormatValue(limit, nStatistic); });
}

CStr CScrRpt1DStat::DescribeLimits(WORD nStatistic, int nSet) const
{
    const SScrStatRow& row = m_Rows[nStatistic];
    const auto format = [this, nStatistic](double limit) { return FormatValue(limit, nStatistic); };
    // A set number other than 1 describes set 2.
    if (nSet == 1)
        return DescribeStatLimits(row.wLow1On, row.wHigh1On, row.dLow1, row.dHigh1, GetUnitText(nStatistic), format);
    return DescribeStatLimits(row.wLow2On, row.wHigh2On, row.dLow2, row.dHigh2, GetUnitText(nStatistic), format);
}

std::unique_ptr<CReportParamTable> CScrRpt1DStat::MakeResultsTable(CReportTypeData* pPage,
                                                                   CReportDataItemBase* pAfter,
                                                                   CReportModel& model) const
{
    auto pTable = std::make_unique<CReportParamTable>(pPage, pAfter, m_Title, kSettingsLeft, kSettingsRight, model);
    pTable->SetWidthFraction(0.33);
    return pTable;
}

CReportDataItemBase* CScrRpt1DStat::FillResults(CReportTypeData* pPage, CReportParamTable& table,
                                                CReportDataItemBase*, CReportModel& model,
                                                const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                                                bool bSuppress, const CStr& reportTitle) const
{
    const WORD channel = WORD(m_Choice.m_nChannel);
    // The lookup gives a position among the recorded channels, not an id, and Collect1DValues
    // works with that position. One at or past the count is taken as not recorded.
    const WORD position = FindRecordedChannel(channel, pRecordSet);
    const bool bRecorded = pRecordSet != nullptr && position < pRecordSet->GetRecordedChannelCount();
    std::vector<SScrStatEntry> entries;
    if (bRecorded) {
        Stats1D stats;
        double largestChange = 0.0;
        Collect1DValues(stats, position, pTable, largestChange, m_Choice.m_nWindowMinutes);
        for (WORD i = 0; i < kScr1DStatCount; ++i) {
            if (m_Rows[i].wShown == 0)
                continue;
            bool bKnown = false;
            const double value = Get1DStatistic(i, stats, pTable, largestChange, bKnown);
            // The texts are made before bKnown is tested; an unknown statistic is then dropped
            // without a row.
            auto [first, second] = MakeResultTexts(i, value, bSuppress);
            if (bKnown)
                entries.push_back({GetRowLabel(i), first, second});
        }
    }
    // The suppressed form builds its own table and leaves the passed one unfilled. An unrecorded
    // channel gives it an empty entry list and no message from here.
    if (bSuppress)
        return AddStatListTable(pPage, model, reportTitle, m_Title, entries);
    table.ClearValues();
    if (!bRecorded)
        table.AddRow(CStr(u" "), CStr(IDS_1D_NOT_RECORDED));
    // The channel's name is printed for an unrecorded channel too, and is then the last row
    // because there are no entries.
    table.AddRow(CStr(u" "), CStr(UINT(GetChannelNameId(channel, m_nKind))));
    for (const SScrStatEntry& entry : entries)
        table.AddRow(MakeFormat(CStr(u"%s:")) % entry.label, MakeFormat(CStr(u"%s %s")) % entry.first % entry.second);
    return &table.GetTableData();
}

CReportDataItemBase* CScrRpt1DStat::AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                               const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                                               CSampleLog*, bool bSuppress, const CStr& reportTitle)
{
    std::unique_ptr<CReportParamTable> pResults = MakeResultsTable(&page, pAfter, model);
    return FillResults(&page, *pResults, pAfter, model, pRecordSet, pTable, bSuppress, reportTitle);
}

CReportDataItemBase* CScrRpt1DStat::AddSettings(CReportTypeData& page, CReportModel& model,
                                                CReportDataItemBase* pAfter)
{
    CReportParamTable table(&page, pAfter, CStr(IDS_1D_HEADING), kSettingsLeft, kSettingsRight, model);
    table.AddTextRow(kTitleLabelId, m_Title);
    CScrShowIfBase::AddSettings(table);
    const WORD channel = WORD(m_Choice.m_nChannel);
    table.AddTextRow(IDS_1D_CHANNEL, CStr(UINT(GetChannelNameId(channel, m_nKind))));
    for (WORD i = 0; i < kScr1DStatCount; ++i) {
        if (m_Rows[i].wShown == 0) {
            // Settings rows carry the default label even when the row has a label of its own.
            table.AddRow(GetDefaultLabel(i), CStr(IDS_NO));
            continue;
        }
        AddStatSettingsRows(table, GetDefaultLabel(i), m_Rows[i], GetUnitText(i),
                            [this, i](double limit) { return FormatValue(limit, i); });
    }
    return &table.GetTableData();
}
