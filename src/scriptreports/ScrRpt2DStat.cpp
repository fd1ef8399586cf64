/*
 * Fits one recorded channel against time, elapsed time or another channel and reports statistics
 * of the fit and of both variables. FillResults works in two passes: Collect2DValues fills the
 * regression and the X and Y statistics, then Collect2DBandValues, given that regression, fills
 * the band and the extras. Get2DStatistic picks values from these, MakeResultTexts converts and
 * words them, and the entries go to a table or, when suppressed, to a list. The statistic's number
 * ties row, label, unit and format together, so it must keep its meaning in each switch. ReadData
 * and ReadOlder accept the earlier record versions.
 */
#include "scriptreports/ScrRpt2DStat.h"

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "numerics/Regression2D.h"
#include "numerics/Stats1D.h"
#include "reports/model/ReportTableBuilders.h"
#include "scriptreports/ScrStatItemUi.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"

namespace {

constexpr UINT IDS_2D_ELAPSED_UNIT = 3672;
constexpr UINT IDS_2D_HEADING = 4460;
constexpr UINT IDS_2D_X_QUANTITY = 4461;
constexpr UINT IDS_2D_Y_CHANNEL = 4462;
constexpr UINT IDS_2D_FIRST_LABEL = 4463;
constexpr UINT IDS_NO_RISE = 4480;
constexpr UINT IDS_2D_DEFAULT_TITLE = 4494;
constexpr UINT IDS_2D_TIME = 4496;
constexpr UINT IDS_ELAPSED = 4497;
constexpr UINT IDS_2D_NOT_RECORDED = 4551;
constexpr UINT IDS_VERSUS = 4555;
constexpr UINT IDS_TIME_RANGE = 4556;
constexpr UINT IDS_ELAPSED_RANGE = 4557;
constexpr UINT IDS_X_FROM = 4558;
constexpr UINT IDS_X_TO = 4559;
constexpr UINT IDS_NO_LINE = 4560;

constexpr std::uint64_t kNarrow2DStatTitle = 64;

// Rows without value texts of their own in the settings (deviations and
// extremes).
bool IsPlainSettingsRow(WORD nStatistic)
{
    // AddSettings gives these rows a plain yes or no even when they are shown, so limits set on
    // them do not appear in the settings.
    return nStatistic == 4 || nStatistic == 5 || (nStatistic >= 7 && nStatistic <= 10);
}

} // namespace

CScrRpt2DStat::CScrRpt2DStat(int nInstrumentKind) : CScrShowIfBase(nInstrumentKind, 0), m_nKind(nInstrumentKind)
{
    SetDefaults();
}

CScrRpt2DStat::~CScrRpt2DStat() = default;

void CScrRpt2DStat::SetDefaults()
{
    GetConditions().SetDefaults();
    m_Choice.SetDefaults();
    m_Rows.SetDefaults();
    m_Title = CStr(IDS_2D_DEFAULT_TITLE);
}

DWORD CScrRpt2DStat::GetSize() const
{
    return 1u + GetConditions().GetSize() + m_Choice.GetSize() + m_Title.GetStreamSize() + m_Rows.GetFixedSize() +
           m_Rows.GetTextsSize();
}

WORD CScrRpt2DStat::WriteData(std::ostream& os)
{
    return GetConditions().Write(os) && m_Choice.Write(os) && m_Rows.WriteShown(os) && m_Title.WriteBinary(os) &&
           m_Rows.WriteLimits(os, 1) && m_Rows.WriteLimits(os, 2) && m_Rows.WriteDecimalsAndLabels(os) &&
           m_Rows.WriteVerdictTexts(os);
}

WORD CScrRpt2DStat::ReadData(std::istream& is)
{
    // Up to version 6 the layout differs from the start and ReadOlder takes over. Later versions
    // share the order below, apart from the condition and the place of the two display units.
    const BYTE version = GetVersion();
    if (version <= 6)
        return ReadOlder(is, version);
    // Versions 7 and 8 carry no condition and end up with these defaults.
    GetConditions().SetDefaults();
    if (version >= 10) {
        if (!GetConditions().Read(is))
            return 0;
    } else if (version == 9) {
        std::int32_t number = 0;
        if (!NBinaryIO::ReadI32(is, number))
            return 0;
        GetConditions().ReadLegacyCondition(number);
    }
    // Version 7 has the choice in its short form, with the X and Y units following the limits of
    // set 1 instead.
    if (version == 7) {
        if (!m_Choice.ReadShortForm(is))
            return 0;
    } else if (!m_Choice.Read(is)) {
        return 0;
    }
    if (!m_Rows.ReadShown(is, kScr2DStatCount) || !m_Title.ReadBinary(is) || !m_Rows.ReadLimits(is, 1))
        return 0;
    if (version == 7 && (!NBinaryIO::ReadI16(is, m_Choice.m_nXUnit) || !NBinaryIO::ReadI16(is, m_Choice.m_nYUnit)))
        return 0;
    return m_Rows.ReadLimits(is, 2) && m_Rows.ReadDecimalsAndLabels(is) && m_Rows.ReadVerdictTexts(is);
}

bool CScrRpt2DStat::ReadOlder(std::istream& is, BYTE version)
{
    GetConditions().SetDefaults();
    short xKind = 0;
    if (!NBinaryIO::ReadI16(is, xKind))
        return false;
    // Up to version 5 the first number is a flag: 0 means that X is a channel, another value that
    // it is time. Version 6 stores the kind itself, which goes in unchanged.
    if (version <= 5)
        xKind = xKind != 0 ? CScr2DComboBoxData::X_TIME : CScr2DComboBoxData::X_CHANNEL;
    m_Choice.m_nXKind = xKind;
    // The number of stored flags depends on the version: 11, 14, then the full set. A wrong count
    // would shift the title and all that follows it.
    const std::size_t shown = version == 1 ? 11 : version == 2 ? 14 : kScr2DStatCount;
    if (!NBinaryIO::ReadI16(is, m_Choice.m_nXChannel) || !NBinaryIO::ReadI16(is, m_Choice.m_nYChannel) ||
        !NBinaryIO::ReadU16(is, m_Choice.m_wRangeFilter) || !NBinaryIO::ReadDouble(is, m_Choice.m_dRangeLow) ||
        !NBinaryIO::ReadDouble(is, m_Choice.m_dRangeHigh) || !m_Rows.ReadShown(is, shown) ||
        !m_Title.AssignFromBuffer(is, kNarrow2DStatTitle))
        return false;
    if (version >= 4) {
        if (!m_Rows.ReadLimits(is, 1))
            return false;
    } else {
        m_Rows.ClearLimits(1);
    }
    if (version >= 5)
        return NBinaryIO::ReadI16(is, m_Choice.m_nXUnit) && NBinaryIO::ReadI16(is, m_Choice.m_nYUnit) &&
               m_Rows.ReadLimits(is, 2) && m_Rows.ReadNarrowDecimalsAndLabels(is) && m_Rows.ReadVerdictTexts(is);
    // Versions 1 to 4 end before the units, set 2 and the texts, so these are reset rather than
    // left from an earlier state.
    m_Choice.m_nXUnit = 0;
    m_Choice.m_nYUnit = 0;
    m_Rows.ClearLimits(2);
    m_Rows.ClearTexts();
    return true;
}

bool CScrRpt2DStat::Edit(CWnd* pParent, const CScrRecordSet* pRecordSet, void*)
{
    const SScrStatItemUi& ui = GetScrStatItemUi();
    // Both answers are list positions. X has two entries ahead of the channels, so an nX of 5 is
    // channel position 3, while 0 or 1 names no channel and leaves m_nXChannel alone. Without a
    // record set the channel position itself is stored as the id.
    WORD nX = 0;
    WORD nY = 0;
    if (ui.pEdit2D == nullptr || !ui.pEdit2D(*this, pParent, pRecordSet, nX, nY))
        return false;
    if (pRecordSet == nullptr) {
        if (nX >= 2)
            m_Choice.m_nXChannel = short(nX - 2);
        m_Choice.m_nYChannel = short(nY);
        return true;
    }
    const WORD count = pRecordSet->GetRecordedChannelCount();
    // The test for 2 has to come first: nX - 2 is computed as int, so an nX of 0 gives -2, which
    // is below the count and would turn into position 65534.
    if (nX >= 2 && nX - 2 < count)
        m_Choice.m_nXChannel = short(pRecordSet->GetRecordedChannelId(WORD(nX - 2)));
    if (nY < count)
        m_Choice.m_nYChannel = short(pRecordSet->GetRecordedChannelId(nY));
    return true;
}

CWnd* CScrRpt2DStat::CreateView(CWnd*, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                                CSampleLog*)
{
    const SScrStatItemUi& ui = GetScrStatItemUi();
    return ui.pView2D == nullptr ? nullptr : ui.pView2D(*this, pPane, left, top, right, bottom, pRecordSet, pTable);
}

CStr CScrRpt2DStat::GetRowLabel(WORD nStatistic) const
{
    const CStr& label = m_Rows[nStatistic].label;
    // An empty label stands for the default text, whose ids run on from 4463: statistic 14 has
    // 4477.
    return label.IsEmpty() ? CStr(UINT(IDS_2D_FIRST_LABEL + nStatistic)) : label;
}

CStr CScrRpt2DStat::GetXName() const
{
    if (m_Choice.m_nXKind == CScr2DComboBoxData::X_TIME)
        return CStr(IDS_2D_TIME);
    if (m_Choice.m_nXKind == CScr2DComboBoxData::X_ELAPSED)
        return CStr(IDS_ELAPSED);
    return CStr(UINT(GetChannelNameId(WORD(m_Choice.m_nXChannel), m_nKind)));
}

CStr CScrRpt2DStat::FormatValue(double value, WORD nStatistic) const
{
    CStr text = FormatStatDecimals(m_Rows[nStatistic].decimals, value);
    if (!text.IsEmpty())
        return text;
    // This switch applies when the row's decimals give no text. Statistics 2, 4, 7, 8 and 13 are X
    // quantities and take the X channel's form, or four decimals when X is a time. The default,
    // reached by 1, 5, 9, 10 and 14, takes the Y channel's form.
    switch (nStatistic) {
    case 0:
    case 6:
    case 12: return MakeFormat(CStr(u"%g")) % value;
    case 2:
    case 4:
    case 7:
    case 8:
    case 13:
        if (m_Choice.m_nXKind == CScr2DComboBoxData::X_CHANNEL)
            return FormatChannelValue(WORD(m_Choice.m_nXChannel), m_nKind, value);
        return MakeFormat(CStr(u"%.4f")) % value;
    case 3:
    case 11: return MakeFormat(CStr(u"%.6f")) % value;
    default: return FormatChannelValue(WORD(m_Choice.m_nYChannel), m_nKind, value);
    }
}

CStr CScrRpt2DStat::GetUnitText(WORD nStatistic) const
{
    const CStr x = m_Choice.m_nXKind == CScr2DComboBoxData::X_CHANNEL
                       ? CStr(UINT(GetChannelUnitId(WORD(m_Choice.m_nXChannel), m_nKind, WORD(m_Choice.m_nXUnit))))
                       : CStr(IDS_2D_ELAPSED_UNIT);
    const CStr y(UINT(GetChannelUnitId(WORD(m_Choice.m_nYChannel), m_nKind, WORD(m_Choice.m_nYUnit))));
    // With Y in V and X in min, statistics 0 and 12 read V / min and statistic 6 reads min V; 3
    // and 11 have no unit.
    switch (nStatistic) {
    case 0:
    case 12: return MakeFormat(CStr(u"%s / %s")) % y % x;
    case 1:
    case 5:
    case 9:
    case 10: return y;
    case 2:
    case 4:
    case 7:
    case 8:
    case 13: return x;
    case 6: return MakeFormat(CStr(u"%s %s")) % x % y;
    case 14: return MakeFormat(CStr(u"%s - %s")) % x % y;
    default: return CStr();
    }
}

std::pair<CStr, CStr> CScrRpt2DStat::MakeResultTexts(WORD nStatistic, double value, bool bSuppress) const
{
    // The limits are formatted but not converted, so a limit has to be stored in the unit that
    // Convert2DValue produces.
    const double v = Convert2DValue(m_nKind, nStatistic, value, m_Choice);
    return MakeStatResultTexts(m_Rows[nStatistic], v, FormatValue(v, nStatistic), GetUnitText(nStatistic), bSuppress,
                               [this, nStatistic](double limit) { return FormatValue(limit, nStatistic); });
}

CStr CScrRpt2DStat::DescribeLimits(WORD nStatistic, int nSet) const
{
    const SScrStatRow& row = m_Rows[nStatistic];
    const auto format = [this, nStatistic](double limit) { return FormatValue(limit, nStatistic); };
    if (nSet == 1)
        return DescribeStatLimits(row.wLow1On, row.wHigh1On, row.dLow1, row.dHigh1, GetUnitText(nStatistic), format);
    return DescribeStatLimits(row.wLow2On, row.wHigh2On, row.dLow2, row.dHigh2, GetUnitText(nStatistic), format);
}

std::unique_ptr<CReportParamTable> CScrRpt2DStat::MakeResultsTable(CReportTypeData* pPage,
                                                                   CReportDataItemBase* pAfter,
                                                                   CReportModel& model) const
{
    auto pTable = std::make_unique<CReportParamTable>(pPage, pAfter, m_Title, kSettingsLeft, kSettingsRight, model);
    pTable->SetWidthFraction(0.33);
    return pTable;
}

CReportDataItemBase* CScrRpt2DStat::FillResults(CReportTypeData* pPage, CReportParamTable& table,
                                                CReportDataItemBase*, CReportModel& model,
                                                const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                                                bool bSuppress, const CStr& reportTitle) const
{
    // Without a record set the count is 0 and no position is below it, so a channel cannot pass
    // the tests. X as time or elapsed time needs no channel and counts as recorded.
    const WORD count = pRecordSet != nullptr ? pRecordSet->GetRecordedChannelCount() : 0;
    const bool bXChannel = m_Choice.m_nXKind == CScr2DComboBoxData::X_CHANNEL;
    const bool bYRecorded = FindRecordedChannel(WORD(m_Choice.m_nYChannel), pRecordSet) < count;
    const bool bXRecorded = !bXChannel || FindRecordedChannel(WORD(m_Choice.m_nXChannel), pRecordSet) < count;
    Regression2D regression;
    Stats1D xStats;
    Stats1D yStats;
    if (bYRecorded && bXRecorded)
        Collect2DValues(pRecordSet, pTable, regression, xStats, yStats, m_Choice);
    std::vector<SScrStatEntry> entries;
    if (regression.GetCount() >= 1) {
        Regression2D band;
        SScr2DExtras extras;
        // The second pass takes the finished regression as input, so it cannot be merged with the
        // first or run before it.
        Collect2DBandValues(pRecordSet, pTable, regression, band, yStats, extras, m_Choice);
        for (WORD i = 0; i < kScr2DStatCount; ++i) {
            if (m_Rows[i].wShown == 0)
                continue;
            bool bKnown = false;
            // bFit marks statistics that depend on the line. A line needs two points, so with a
            // single point these show the no-line text while the others keep their numbers.
            bool bFit = false;
            const double value = Get2DStatistic(i, regression, band, xStats, yStats, extras, bKnown, bFit);
            std::pair<CStr, CStr> texts;
            // The test is on the raw value, before MakeResultTexts could convert the marker into
            // an ordinary number. For statistics 12 and 13 the text then names the band's bottom
            // and top instead of a value.
            if (value == kScrNoValue && (i == 12 || i == 13))
                texts = {CStr(), MakeFormatFromId(IDS_NO_RISE) % extras.dBandBottom % extras.dBandTop};
            else if (bFit && regression.GetCount() < 2)
                texts = {CStr(), CStr(IDS_NO_LINE)};
            else
                texts = MakeResultTexts(i, value, bSuppress);
            if (bKnown)
                entries.push_back({GetRowLabel(i), texts.first, texts.second});
        }
    }
    // The suppressed form gets the entries only; the heading, range and not-recorded rows below
    // belong to the full table.
    if (bSuppress)
        return AddStatListTable(pPage, model, reportTitle, m_Title, entries);
    table.ClearValues();
    const CStr blank(u" ");
    if (!bXRecorded)
        table.AddRow(blank, CStr(IDS_2D_NOT_RECORDED));
    const CStr yName(UINT(GetChannelNameId(WORD(m_Choice.m_nYChannel), m_nKind)));
    table.AddRow(MakeFormat(CStr(u"%s %s")) % yName % CStr(IDS_VERSUS), GetXName());
    // The bounds are printed as stored, without conversion to the chosen X unit. For a time both
    // go into one text; for a channel they take two rows, and the channel's default unit follows
    // the upper one.
    if (m_Choice.m_wRangeFilter != 0) {
        if (!bXChannel) {
            const UINT id = m_Choice.m_nXKind == CScr2DComboBoxData::X_TIME ? IDS_TIME_RANGE : IDS_ELAPSED_RANGE;
            table.AddRow(blank, MakeFormatFromId(id) % m_Choice.m_dRangeLow % m_Choice.m_dRangeHigh);
        } else {
            const WORD x = WORD(m_Choice.m_nXChannel);
            table.AddRow(blank, MakeFormatFromId(IDS_X_FROM) % FormatChannelValue(x, m_nKind, m_Choice.m_dRangeLow));
            table.AddRow(blank, MakeFormatFromId(IDS_X_TO) % FormatChannelValue(x, m_nKind, m_Choice.m_dRangeHigh) %
                                    CStr(UINT(GetChannelDefaultUnitId(x, m_nKind))));
        }
    }
    if (!bYRecorded)
        table.AddRow(blank, CStr(IDS_2D_NOT_RECORDED));
    // With no points the table ends here with the no-line text; a missing channel then shows both
    // messages.
    if (regression.GetCount() == 0) {
        table.AddRow(blank, CStr(IDS_NO_LINE));
        return &table.GetTableData();
    }
    for (const SScrStatEntry& entry : entries)
        table.AddRow(MakeFormat(CStr(u"%s:")) % entry.label, MakeFormat(CStr(u"%s %s")) % entry.first % entry.second);
    return &table.GetTableData();
}

CReportDataItemBase* CScrRpt2DStat::AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                               const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                                               CSampleLog*, bool bSuppress, const CStr& reportTitle)
{
    std::unique_ptr<CReportParamTable> pResults = MakeResultsTable(&page, pAfter, model);
    return FillResults(&page, *pResults, pAfter, model, pRecordSet, pTable, bSuppress, reportTitle);
}

CReportDataItemBase* CScrRpt2DStat::AddSettings(CReportTypeData& page, CReportModel& model,
                                                CReportDataItemBase* pAfter)
{
    CReportParamTable table(&page, pAfter, CStr(IDS_2D_HEADING), kSettingsLeft, kSettingsRight, model);
    table.AddTextRow(kTitleLabelId, m_Title);
    CScrShowIfBase::AddSettings(table);
    table.AddTextRow(IDS_2D_X_QUANTITY, GetXName());
    table.AddTextRow(IDS_2D_Y_CHANNEL, CStr(UINT(GetChannelNameId(WORD(m_Choice.m_nYChannel), m_nKind))));
    for (WORD i = 0; i < kScr2DStatCount; ++i) {
        const UINT label = IDS_2D_FIRST_LABEL + i;
        // A hidden row reads no and a shown plain row reads yes; the others are written out with
        // their unit and limits. The labels come from the string ids, so a row's own label does
        // not appear here.
        if (m_Rows[i].wShown == 0 || IsPlainSettingsRow(i)) {
            table.AddYesNoRow(label, m_Rows[i].wShown != 0);
            continue;
        }
        AddStatSettingsRows(table, CStr(label), m_Rows[i], GetUnitText(i),
                            [this, i](double limit) { return FormatValue(limit, i); });
    }
    return &table.GetTableData();
}
