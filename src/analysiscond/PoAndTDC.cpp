/*
 * Stores, converts and summarises the settings that say where Po and the bath temperature come
 * from. Reading accepts eight record layouts and brings each to the present fields, while writing
 * produces the newest layout alone. The Po option steers much of the rest: it picks the field that
 * GetPo and SetPo work on and the detail row of the summary. The capability map of the owner
 * decides whether the stored ambient temperature counts. The free functions at the end translate
 * between a radio-button index and the pair of temperature mode and Po option through one shared
 * table.
 */
#include "analysiscond/PoAndTDC.h"

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "storage/SubsetFile.h"

namespace {

constexpr UINT IDS_PO_AND_T_TITLE = 7700;
constexpr UINT IDS_PO_SOURCE = 7701;
constexpr UINT IDS_ENTERED = 7702;
constexpr UINT IDS_ENTERED_PO = 7707;
constexpr UINT IDS_PO_INTERVAL = 7710;
constexpr UINT IDS_PSAT_GAS = 7902;
constexpr UINT IDS_INITIAL_PO = 24330;
constexpr UINT IDS_TEMPERATURE_SOURCE = 24331;
constexpr UINT IDS_FROM_PO = 7903;
constexpr UINT IDS_BATH_TEMPERATURE = 7905;
constexpr UINT IDS_AMBIENT = 7722;
constexpr UINT IDS_CAPTION_FIRST = 7730;
constexpr UINT IDS_CAPTION_SHORT_3 = 7723;

constexpr LONG CAP_SET_INTERVALS = 1033;
constexpr LONG CAP_AMBIENT = 1065;

// Serves three cases: the defaults, records before version 3, which have no such field, and stored
// pressures below 1.
constexpr double kDefaultManifold = 900.0;
constexpr double kFixedAmbient = 298.0;

// Narrow field widths of the older records.
constexpr std::uint64_t kOldFormulaBytes = 4;
constexpr std::uint64_t kV5FormulaBytes = 6;
constexpr std::uint64_t kOldNameBytes = 41;

// (temperature mode, Po option) of each selection.
struct SPoPair {
    WORD nMode;
    WORD nOption;
};
// The index of a row is the selection number, so the order matters. PoSelectionToTempMode relies
// on the mode-1 pairs filling rows 0 to 2, and kFallbackSelection on {0, 0} being row 5.
constexpr SPoPair kSelections[POSEL_COUNT] = {
    {1, 2}, {1, 1}, {1, 0}, {0, 7}, {0, 1}, {0, 0}, {0, 4}, {0, 3}, {0, 5}, {0, 6}, {0, 2},
};
constexpr WORD kFallbackSelection = 5;

} // namespace

// ---- PoPoint ------------------------------------------------------------------------

PoPoint::~PoPoint() = default;

void PoPoint::SetDefaults()
{
    m_dPo = 0.0;
    m_nTag = 0;
}

WORD PoPoint::ReadData(std::istream& is)
{
    if (!NBinaryIO::ReadDouble(is, m_dPo) || !NBinaryIO::ReadU16(is, m_nTag))
        return 0;
    return is.good() ? 1 : 0;
}

WORD PoPoint::WriteData(std::ostream& os)
{
    NBinaryIO::WriteDouble(os, m_dPo);
    NBinaryIO::WriteU16(os, m_nTag);
    return os.good() ? 1 : 0;
}

// ---- CPsatAdsorptiveData ------------------------------------------------------------------

CPsatAdsorptiveData::CPsatAdsorptiveData(CCoordSubset* pOwner) : CPsatAdsorptiveData(pOwner, kDataId) {}

// The id given here is what GetCode answers whenever no adsorptive file is being read or written.
CPsatAdsorptiveData::CPsatAdsorptiveData(CCoordSubset* pOwner, WORD nDataId)
    : CGasAdsAdsorptiveData(pOwner, nDataId, CStr(u"N2"))
{
}

CPsatAdsorptiveData::~CPsatAdsorptiveData() = default;

bool CPsatAdsorptiveData::IsAdsorptiveFile(const CSubsetFile* pFile)
{
    return pFile != nullptr && pFile->GetFileSpec().GetExtension().CompareNoCase(CStr(u".ADP")) == 0;
}

WORD CPsatAdsorptiveData::GetCode() const
{
    return m_bInAdsorptiveFile ? kAdsorptiveFileDataId : CGasAdsAdsorptiveData::GetCode();
}

// The flag has to be set before the base class runs and cleared after it, so that GetCode answers
// 320 during the transfer and the ordinary id again afterwards. WriteParts follows the same
// pattern, which lets a part written under 320 be found under 320.
WORD CPsatAdsorptiveData::ReadParts(CSubsetFile* pFile)
{
    m_bInAdsorptiveFile = IsAdsorptiveFile(pFile);
    const WORD result = CGasAdsAdsorptiveData::ReadParts(pFile);
    m_bInAdsorptiveFile = false;
    return result ? 1 : 0;
}

WORD CPsatAdsorptiveData::WriteParts(CSubsetFile* pFile)
{
    m_bInAdsorptiveFile = IsAdsorptiveFile(pFile);
    const WORD result = CGasAdsAdsorptiveData::WriteParts(pFile);
    m_bInAdsorptiveFile = false;
    return result ? 1 : 0;
}

// ---- PoAndTDC ---------------------------------------------------------------------------------

PoAndTDC::PoAndTDC(CCoordSubset* pOwner)
    : CLinkSubsetOptions(pOwner),
      m_nPoOption(PO_ENTERED),
      m_eTempMode(TEMP_ENTERED),
      m_dPsatGasManifoldPressure(kDefaultManifold),
      m_PsatGas(pOwner)
{
    // Virtual dispatch does not reach a derived class during construction; the qualified name
    // makes plain that this class's version runs.
    PoAndTDC::SetDefaults();
}

PoAndTDC::~PoAndTDC() = default;

void PoAndTDC::SetDefaults()
{
    m_nPoOption = PO_ENTERED;
    m_eTempMode = TEMP_ENTERED;
    m_PoInterval = DPoMeasurementInterval();
    m_Po = DPoPress();
    m_BathTemp = DBathTemp();
    m_InitialPo = DPoPress();
    m_AmbientTemp = DAmbientTemperature();
    m_sPsatGasFormula = u"N2";
    m_sPsatGasName = u"Nitrogen";
    m_PsatTable.SetDefaults();
    m_dPsatGasManifoldPressure = kDefaultManifold;
}

DWORD PoAndTDC::GetSize() const
{
    // One version byte, two 16-bit words, five doubles (interval, Po, bath, initial Po, ambient),
    // the two strings, the table and the manifold pressure. A change to WriteData must be matched
    // here.
    return 1 + 4 + 5 * 8 + m_sPsatGasFormula.GetStreamSize() + m_sPsatGasName.GetStreamSize() +
           m_PsatTable.GetSize() + 8;
}

WORD PoAndTDC::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    // The version decides both the width and the place of several fields, so the reads below must
    // keep the record order. A failure returns 0 at once and leaves the fields read so far
    // changed.
    const BYTE v = GetVersion();
    if (!ReadU16(is, m_nPoOption) || !ReadU16(is, m_eTempMode))
        return 0;
    if (v >= 7) {
        if (!m_PoInterval.ReadData(is) || !m_Po.ReadData(is) || !m_BathTemp.ReadData(is) ||
            !m_InitialPo.ReadData(is) || !m_AmbientTemp.ReadData(is))
            return 0;
    } else {
        // Before version 7 the interval was a whole number of minutes in 16 bits, and the record
        // held no initial Po. The ambient temperature, where present, came at the end instead of
        // here.
        WORD nMinutes = 0;
        if (!ReadU16(is, nMinutes) || !m_Po.ReadData(is) || !m_BathTemp.ReadData(is))
            return 0;
        m_PoInterval = DPoMeasurementInterval(static_cast<double>(nMinutes));
        m_InitialPo = DPoPress();
    }

    bool bText = true;
    // The formula took 4 bytes up to version 4 and 6 bytes in version 5; from version 6 on it is a
    // string record of its own length.
    if (v < 5)
        bText = m_sPsatGasFormula.AssignFromBuffer(is, kOldFormulaBytes);
    else if (v == 5)
        bText = m_sPsatGasFormula.AssignFromBuffer(is, kV5FormulaBytes);
    else
        bText = m_sPsatGasFormula.ReadBinary(is);
    if (!bText)
        return 0;
    // A version-1 record has no name, so a fixed text is put in and no bytes are consumed; the
    // table follows the formula directly.
    if (v == 1)
        m_sPsatGasName = u"Old Sample File";
    else if (v <= 5)
        bText = m_sPsatGasName.AssignFromBuffer(is, kOldNameBytes);
    else
        bText = m_sPsatGasName.ReadBinary(is);
    if (!bText)
        return 0;

    if (!m_PsatTable.Read(is))
        return 0;
    if (v < 3) {
        m_dPsatGasManifoldPressure = kDefaultManifold;
    } else if (!ReadDouble(is, m_dPsatGasManifoldPressure)) {
        return 0;
    }
    if (v < 7) {
        // Versions 4 to 6 keep the ambient temperature after the manifold pressure, and versions 1
        // to 3 have none, so those take the default.
        if (v >= 4) {
            if (!m_AmbientTemp.ReadData(is))
                return 0;
        } else {
            m_AmbientTemp = DAmbientTemperature();
        }
    }
    // Before version 8 the tube gas with an entered temperature meant the
    // Po computed from that temperature.
    if (v < 8 && m_nPoOption == PO_PSAT_TUBE && m_eTempMode == TEMP_ENTERED)
        m_nPoOption = PO_FROM_TEMPERATURE;
    // Applies to every version: a stored 0.5 becomes 900, while 1.0 stays as it is.
    if (m_dPsatGasManifoldPressure < 1.0)
        m_dPsatGasManifoldPressure = kDefaultManifold;
    // Unlike the manifold pressure, a bath temperature that is too low is raised to the limit, not
    // replaced by its default: 0 K becomes 1 K.
    if (m_BathTemp.GetValue() < 1.0)
        m_BathTemp.SetStoredValue(1.0);
    return is.good() ? 1 : 0;
}

WORD PoAndTDC::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    WriteU16(os, m_nPoOption);
    WriteU16(os, m_eTempMode);
    m_PoInterval.WriteData(os);
    m_Po.WriteData(os);
    m_BathTemp.WriteData(os);
    m_InitialPo.WriteData(os);
    m_AmbientTemp.WriteData(os);
    m_sPsatGasFormula.WriteBinary(os);
    m_sPsatGasName.WriteBinary(os);
    // The table reports its own failure, which ends the write before the manifold pressure; errors
    // in the other fields show up in the stream state tested at the end.
    if (!m_PsatTable.Write(os))
        return 0;
    WriteDouble(os, m_dPsatGasManifoldPressure);
    return os.good() ? 1 : 0;
}

double PoAndTDC::GetPo() const
{
    return m_nPoOption == PO_ONCE ? m_InitialPo.GetValue() : m_Po.GetValue();
}

// Writes to the same field that GetPo reads. Choose the option first: a value set under option 0
// goes to m_Po and is not what GetPo returns once the option is 4.
void PoAndTDC::SetPo(double dPo)
{
    if (m_nPoOption == PO_ONCE)
        m_InitialPo.SetStoredValue(dPo);
    else
        m_Po.SetStoredValue(dPo);
}

double PoAndTDC::GetAmbientTemperature() const
{
    return HasCapability(CAP_AMBIENT) ? m_AmbientTemp.GetValue() : kFixedAmbient;
}

// The temperature mode stays unchanged, and false does nothing.
void PoAndTDC::ResetPoSelection(bool bReset)
{
    if (bReset)
        m_nPoOption = PO_ENTERED;
}

CReportDataItemBase* PoAndTDC::BuildSummaryTable(CReportModel& report, CReportTypeData& page,
                                                 CReportDataItemBase* pAfter, bool bShowLabels) const
{
    using namespace NSummary;
    const CStr poLabel = PoUnitsLabel();
    CReportParamTable table(bShowLabels, &page, pAfter, FormatId(IDS_PO_AND_T_TITLE, poLabel), kSummaryLeft,
                            kSummaryRight, report);

    // Used twice: it chooses the wording of option 1 and suppresses the single interval row, since
    // one interval does not describe a family that sets its intervals.
    const bool bSetIntervals = HasCapability(CAP_SET_INTERVALS);
    const UINT nOptionText = PoOptionTextId(m_nPoOption, bSetIntervals);
    // An option without a text is shown as its number, so a stored 12 appears as "12" and the row
    // is never left out.
    table.AddRow(FormatId(IDS_PO_SOURCE, poLabel),
                 nOptionText != 0 ? Text(nOptionText) : CStr(MakeFormat(CStr(u"%d")) % m_nPoOption));
    switch (m_nPoOption) {
    case PO_ENTERED:
        AddValueRow(table, FormatId(IDS_ENTERED_PO, poLabel), m_Po);
        break;
    case PO_INTERVALS:
        if (!bSetIntervals)
            AddValueRow(table, IDS_PO_INTERVAL, m_PoInterval);
        break;
    case PO_PSAT_TUBE:
        // The name comes from the adsorptive part, not from m_sPsatGasName of this record.
        table.AddTextRow(IDS_PSAT_GAS, m_PsatGas.GetName());
        break;
    case PO_ONCE:
        AddValueRow(table, FormatId(IDS_INITIAL_PO, poLabel), m_InitialPo);
        break;
    default:
        break;
    }

    // A temperature derived from Po gets no bath temperature row, because the stored value is not
    // its source.
    if (m_eTempMode == TEMP_FROM_PO) {
        table.AddRow(Text(IDS_TEMPERATURE_SOURCE), FormatId(IDS_FROM_PO, poLabel));
    } else {
        table.AddResRow(IDS_TEMPERATURE_SOURCE, IDS_ENTERED);
        AddValueRow(table, IDS_BATH_TEMPERATURE, m_BathTemp);
    }
    if (HasCapability(CAP_AMBIENT))
        AddValueRow(table, IDS_AMBIENT, m_AmbientTemp);
    return &table.GetTableData();
}

UINT PoOptionTextId(WORD nOption, bool bSetIntervals)
{
    switch (nOption) {
    case PO_ENTERED: return 7702;
    case PO_INTERVALS: return bSetIntervals ? 7904 : 7900;
    case PO_PSAT_TUBE: return 24328;
    case PO_SECOND_TABLE: return 7706;
    case PO_ONCE: return 7705;
    case PO_EVERY_POINT: return 7901;
    case PO_EVERY_POINT_SHIFTED: return 24327;
    case PO_FROM_TEMPERATURE: return 7704;
    case PO_PSAT_TUBE_MODEL: return 24329;
    default: return 0;
    }
}

// ---- combined selection ----------------------------------------------------------------------

WORD MakePoSelection(WORD nTempMode, WORD nPoOption)
{
    // Linear search for the exact pair: mode 0 with option 7 is row 3, so the result is 3. Option
    // 8 is in no row and gives the fallback 5, which stands for mode 0 with option 0.
    for (WORD i = 0; i < POSEL_COUNT; ++i) {
        if (kSelections[i].nMode == nTempMode && kSelections[i].nOption == nPoOption)
            return i;
    }
    return kFallbackSelection;
}

WORD PoSelectionToPoOption(WORD nSelection)
{
    return nSelection < POSEL_COUNT ? kSelections[nSelection].nOption : WORD(PO_ENTERED);
}

WORD PoSelectionToTempMode(WORD nSelection)
{
    // The first three table rows are the ones with mode 1. Selection 2 gives TEMP_FROM_PO and
    // selection 3 TEMP_ENTERED; numbers past the table also give TEMP_ENTERED.
    return nSelection <= 2 ? WORD(TEMP_FROM_PO) : WORD(TEMP_ENTERED);
}

CStr PoSelectionCaption(WORD nSelection, bool bShortForm)
{
    // Caption ids run in step with the selection, so selection 4 uses 7734. Only selection 3 has a
    // separate short text, 7723 in place of 7733.
    const UINT nId = (bShortForm && nSelection == 3) ? IDS_CAPTION_SHORT_3 : IDS_CAPTION_FIRST + nSelection;
    const CStr label = NSummary::PoUnitsLabel();
    return CStr(MakeFormatFromId(nId) % label % label % label % label);
}
