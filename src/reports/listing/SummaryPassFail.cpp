/*
 * Holds one pass/fail criterion of a summary: a kind of value, an optional lower and upper limit
 * and a note for each. The kind selects, through one table, the formatter of both limits and the
 * category text, so the kind must be set before the limits are. AddCheckRows compares a measured
 * value with the limits as displayed and adds the verdict to a report table. The rest reads and
 * writes the record, including an older form of the notes.
 */
#include "reports/listing/SummaryPassFail.h"

#include <array>
#include <istream>
#include <ostream>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "reports/listing/SummaryValues.h"
#include "reports/mesopore/PoreValues.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/SurfaceArea.h"

using namespace NBinaryIO;

namespace {

// The name of a kind is this id plus the kind, so kind 12 has the string 7563.
constexpr UINT IDS_KIND_NAME_BASE = 7551;
constexpr UINT IDS_NO_LIMITS = 7626;
constexpr UINT IDS_BELOW_LOWER = 7627;
constexpr UINT IDS_ABOVE_UPPER = 7628;
constexpr UINT IDS_PASS_FAIL_PASSED = 7629;
constexpr UINT IDS_NOT_AVAILABLE = 7590;

enum class ELimitClass { Area, Volume, Width, Nano, Capacity, Generic };

struct SKindRow {
    ELimitClass limit;
    UINT nCategory;   // 0: none
};

constexpr UINT CAT_AREA = 7613;
constexpr UINT CAT_VOLUME = 7614;
constexpr UINT CAT_WIDTH = 7615;

// Indexed by the kind number, which is saved in records, so rows must not be reordered or removed.
// Kind 15 is a Nano value without a category; kind 19 is a Capacity in category 7617. If kLastKind
// grew without a new row, the missing entry would be zero: Area with no category.
constexpr std::array<SKindRow, CSummaryPassFail::kLastKind + 1> kKinds{{
    {ELimitClass::Area, CAT_AREA},       {ELimitClass::Area, CAT_AREA},       {ELimitClass::Area, CAT_AREA},
    {ELimitClass::Area, CAT_AREA},       {ELimitClass::Area, CAT_AREA},       {ELimitClass::Area, CAT_AREA},
    {ELimitClass::Area, CAT_AREA},       {ELimitClass::Volume, CAT_VOLUME},   {ELimitClass::Volume, CAT_VOLUME},
    {ELimitClass::Volume, CAT_VOLUME},   {ELimitClass::Volume, CAT_VOLUME},   {ELimitClass::Volume, CAT_VOLUME},
    {ELimitClass::Width, CAT_WIDTH},     {ELimitClass::Width, CAT_WIDTH},     {ELimitClass::Width, CAT_WIDTH},
    {ELimitClass::Nano, 0},              {ELimitClass::Area, 7616},           {ELimitClass::Volume, 7616},
    {ELimitClass::Area, 7617},           {ELimitClass::Capacity, 7617},       {ELimitClass::Area, 7618},
    {ELimitClass::Volume, 7618},         {ELimitClass::Width, 7618},          {ELimitClass::Volume, 7619},
    {ELimitClass::Width, 7619},          {ELimitClass::Area, CAT_AREA},       {ELimitClass::Area, CAT_AREA},
    {ELimitClass::Volume, CAT_VOLUME},   {ELimitClass::Volume, CAT_VOLUME},   {ELimitClass::Width, CAT_WIDTH},
    {ELimitClass::Width, CAT_WIDTH},
}};

bool ReadNarrowNote(std::istream& is, CStr& note)
{
    // The field has a fixed width and is read whole, even when the text is shorter, so that the
    // next field starts at the right place. Text that fills the field needs no terminating zero.
    std::array<char, CSummaryPassFail::kNarrowNote> buffer{};
    if (!is.read(buffer.data(), static_cast<std::streamsize>(buffer.size())))
        return false;
    std::size_t n = 0;
    while (n < buffer.size() && buffer[n] != '\0')
        ++n;
    note.AssignNarrow(buffer.data(), n);
    return true;
}

// A note longer than the dialog allows is cut to its length.
CStr Limited(const CStr& note)
{
    // GetSize, WriteData and ReadData all go through this, which keeps the announced size equal to
    // what is written.
    return note.GetLength() > static_cast<int>(CSummaryPassFail::kNoteLength)
               ? CStr(note, static_cast<int>(CSummaryPassFail::kNoteLength))
               : note;
}

} // namespace

CSummaryPassFail::CSummaryPassFail()
    : m_UpperLimit(&DGeneric::Formatter(), DGeneric::Formatter().GetDefault()),
      m_LowerLimit(&DGeneric::Formatter(), DGeneric::Formatter().GetDefault())
{
    SetDefaults();
}

CSummaryPassFail::CSummaryPassFail(const CSummaryPassFail& other) = default;
CSummaryPassFail& CSummaryPassFail::operator=(const CSummaryPassFail& other) = default;
CSummaryPassFail::~CSummaryPassFail() = default;

void CSummaryPassFail::SetDefaults()
{
    m_wEnabled = 0;
    m_wKind = 0;
    m_wLowerOn = 0;
    m_wUpperOn = 0;
    m_dAdsPressure = 0.3;
    m_dDesPressure = 0.3;
    m_strLowerNote = CStr();
    m_strUpperNote = CStr();
}

DWORD CSummaryPassFail::GetSize() const
{
    // 25 is 8 bytes for the four words and 16 for the two pressures, plus one byte that WriteData
    // does not write itself.
    return 25 + m_LowerLimit.GetSize() + m_UpperLimit.GetSize() + Limited(m_strUpperNote).GetStreamSize() +
           Limited(m_strLowerNote).GetStreamSize();
}

WORD CSummaryPassFail::ReadData(std::istream& is)
{
    const BYTE version = GetVersion();
    // The fixed fields go into locals first, so a stream that ends within them leaves the object
    // unchanged.
    WORD words[4] = {};
    double pressures[2] = {};
    for (WORD& w : words) {
        if (!ReadU16(is, w))
            return 0;
    }
    if (!ReadDouble(is, pressures[0]) || !ReadDouble(is, pressures[1]))
        return 0;
    m_wEnabled = words[0];
    m_wKind = words[1];
    m_wLowerOn = words[2];
    m_wUpperOn = words[3];
    m_dAdsPressure = pressures[0];
    m_dDesPressure = pressures[1];
    // Must stand after the kind is set and before the limits are read: it gives them the formatter
    // of the kind, and any later it would overwrite the values just read.
    ResetLimitsForKind();
    // The limits are stored lower first, but the notes upper first.
    if (!m_LowerLimit.ReadData(is) || !m_UpperLimit.ReadData(is))
        return 0;
    CStr upper;
    CStr lower;
    // Version 1 stored the notes as fixed-width narrow text, later versions as binary strings.
    if (version > 1) {
        if (!upper.ReadBinary(is) || !lower.ReadBinary(is))
            return 0;
    } else if (!ReadNarrowNote(is, upper) || !ReadNarrowNote(is, lower)) {
        return 0;
    }
    m_strUpperNote = Limited(upper);
    m_strLowerNote = Limited(lower);
    return is.good() ? 1 : 0;
}

WORD CSummaryPassFail::WriteData(std::ostream& os)
{
    // Same order as ReadData, stopping at the first failure. The notes go out as binary strings,
    // the form that ReadData expects for versions above 1.
    const bool ok = WriteU16(os, m_wEnabled) && WriteU16(os, m_wKind) && WriteU16(os, m_wLowerOn) &&
                    WriteU16(os, m_wUpperOn) && WriteDouble(os, m_dAdsPressure) &&
                    WriteDouble(os, m_dDesPressure) && m_LowerLimit.WriteData(os) && m_UpperLimit.WriteData(os) &&
                    Limited(m_strUpperNote).WriteBinary(os) && Limited(m_strLowerNote).WriteBinary(os);
    return ok && os.good() ? 1 : 0;
}

TFormatter<double>& CSummaryPassFail::LimitFormatter(WORD nKind)
{
    // ReadData accepts any kind number, so this test keeps an unknown one from indexing past the
    // table.
    if (nKind > kLastKind)
        return DGeneric::Formatter();
    switch (kKinds[nKind].limit) {
    case ELimitClass::Area: return DSurfaceArea::Formatter();
    case ELimitClass::Volume: return DPoreVolume::Formatter();
    case ELimitClass::Width: return DPoreWidth3::Formatter();
    case ELimitClass::Nano: return DNanoparticleSize::Formatter();
    case ELimitClass::Capacity: return DMonolayerCapacity::Formatter();
    case ELimitClass::Generic: break;
    }
    return DGeneric::Formatter();
}

UINT CSummaryPassFail::CategoryId(WORD nKind) { return nKind <= kLastKind ? kKinds[nKind].nCategory : 0; }

CStr& CSummaryPassFail::GetCategoryText(CStr& strOut) const
{
    // CategoryId gives 0 both for an unknown kind and for one without a category, so the unknown
    // kind is tested first and shown as dashes.
    if (m_wKind > kLastKind)
        strOut = CStr(u"---");
    else if (const UINT id = CategoryId(m_wKind); id != 0)
        strOut = CStr(id);
    else
        strOut = CStr();
    return strOut;
}

CStr CSummaryPassFail::GetLabel() const
{
    CStr label;
    GetCategoryText(label);
    label.Append(CStr(static_cast<UINT>(IDS_KIND_NAME_BASE + m_wKind)));
    return label;
}

TFormattedNumeric<double>& CSummaryPassFail::MakeLimitValue(TFormattedNumeric<double>& value) const
{
    TFormatter<double>& formatter = LimitFormatter(m_wKind);
    // Replaces formatter and value together, so a limit entered for the previous kind is lost.
    value = TFormattedNumeric<double>(&formatter, formatter.GetDefault());
    return value;
}

void CSummaryPassFail::ResetLimitsForKind()
{
    MakeLimitValue(m_UpperLimit);
    MakeLimitValue(m_LowerLimit);
}

void CSummaryPassFail::AddCheckRows(CReportParamTable& table, const CStr& label, std::optional<double> value) const
{
    // Tested before the value, so a criterion without limits says so even when the value is
    // missing too.
    if (m_wLowerOn == 0 && m_wUpperOn == 0) {
        table.AddRow(label, CStr(IDS_NO_LIMITS));
        return;
    }
    if (!value.has_value()) {
        table.AddRow(label, CStr(IDS_NOT_AVAILABLE));
        return;
    }
    // Copied from the lower limit for its formatter; the value is replaced at once.
    TFormattedNumeric<double> measured(m_LowerLimit);
    measured.SetStoredValue(*value);
    TFormatter<double>& lowerFormat = *m_LowerLimit.GetFormatter();
    TFormatter<double>& upperFormat = *m_UpperLimit.GetFormatter();
    // Comparing the rounded figures keeps the verdict in step with the printed ones. If the format
    // shows two decimals, a measured 2.499 counts as 2.50 and passes a lower limit of 2.50.
    const double L = lowerFormat.GetRoundedDisplay(m_LowerLimit.GetValue());
    const double U = upperFormat.GetRoundedDisplay(m_UpperLimit.GetValue());
    const double M = measured.GetFormatter()->GetRoundedDisplay(measured.GetValue());
    auto verdict = [&](UINT nId, const TFormattedNumeric<double>& limit, double difference, const CStr& note) {
        // Copying the limit gives the difference the same formatter, so both numbers in the
        // message are shown alike.
        TFormattedNumeric<double> d(limit);
        d.SetValue(difference);
        CStr limitText;
        CStr differenceText;
        limit.FormatForEdit(limitText);
        d.FormatForEdit(differenceText);
        table.AddRow(label, FormatToStr(MakeFormatFromId(nId) % limitText % differenceText));
        // The blank label places the note under the verdict as a row of its own.
        if (!note.IsEmpty())
            table.AddRow(CStr(u" "), note);
    };
    // Strict comparison, so a value equal to a limit passes. With a limit of 5 and a value of 4.2
    // the row reports a difference of 0.8. The return leaves one verdict even if the upper limit
    // is broken as well.
    if (m_wLowerOn != 0 && L > M) {
        verdict(IDS_BELOW_LOWER, m_LowerLimit, L - M, m_strLowerNote);
        return;
    }
    if (m_wUpperOn != 0 && M > U) {
        verdict(IDS_ABOVE_UPPER, m_UpperLimit, M - U, m_strUpperNote);
        return;
    }
    // Also reached when just one limit is switched on and the value keeps to it.
    table.AddRow(label, CStr(IDS_PASS_FAIL_PASSED));
}
