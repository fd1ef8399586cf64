/*
 * Stores, reads back, reports and imports the sample information of a gas-adsorption sample.
 * WriteData and ReadData extend the base class's record by a sub-version byte and the
 * user-parameter list, and GetSize has to count the same bytes. For records before version 18,
 * ReadData also fills the mass block. AddSummaryTable turns the fields into report rows, and the
 * two import methods cut prompts, sample type and mass out of older records at fixed offsets.
 */
#include "sample/GasAdsSmpInfo.h"

#include <cmath>
#include <cstring>

#include "core/BinaryIO.h"
#include "reports/model/ReportTableBuilders.h"
#include "storage/FileAttributes.h"
#include "storage/SubsetFile.h"

namespace {

constexpr UINT kIdsSummaryTitle = 4175;
constexpr UINT kIdsSourceName = 6085;
constexpr UINT kIdsMassTypeLabel = 6080;
// AddSummaryTable forms the by-difference text as this id plus one, so the two strings have to
// keep adjacent ids.
constexpr UINT kIdsMassEntered = 6081;      // 6082 by difference
constexpr UINT kIdsGrossMass = 6083;
constexpr UINT kIdsTareMass = 6084;
constexpr UINT kIdsMass = 4162;
constexpr UINT kIdsDensity = 4163;
constexpr UINT kIdsSampleTypeLabel = 4164;
constexpr UINT kIdsSampleTypeMeasured = 4165;
constexpr UINT kIdsSampleTypeEntered = 4168;
constexpr UINT kIdsComments = 4169;
constexpr UINT kIdsFileType = 4171;
constexpr UINT kIdsCapabilities = 4172;
constexpr int kSmpInfoSummaryLeft = 75;
constexpr int kSmpInfoSummaryRight = 775;
constexpr BYTE kSubVersion = 2;

// The display text of a value, trimmed, a blank and its unit text.
CStr ValueWithUnits(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.FormatForDisplay(text);
    text.Trim();
    CStr units;
    value.GetUnitsText(units);
    if (!units.IsEmpty()) {
        text.AppendChar(u' ');
        text.Append(units);
    }
    return text;
}

// Narrow text at `offset` of the record, ending at the first zero byte or
// at `limit` bytes (or the record's end).
CStr NarrowAt(const std::vector<unsigned char>& record, std::size_t offset, std::size_t limit)
{
    CStr text;
    // The subtraction below is unsigned: an offset past the record's end would wrap to a huge
    // length without this exit.
    if (offset >= record.size())
        return text;
    const std::size_t available = std::min(limit, record.size() - offset);
    std::size_t n = 0;
    while (n < available && record[offset + n] != 0)
        ++n;
    text.AssignNarrow(reinterpret_cast<const char*>(record.data() + offset), n);
    return text;
}

// Assembles the float from four bytes, lowest first, whatever the byte order of the host: 00 00 80
// 3F gives the bits 0x3F800000, which is 1.0. The offset is not checked here, so the caller must
// first make sure that the record holds offset + 4 bytes.
float FloatAt(const std::vector<unsigned char>& record, std::size_t offset)
{
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | record[offset + static_cast<std::size_t>(i)];
    float value = 0.0F;
    // Copying the bits avoids reading an integer through a float pointer, which the aliasing rules
    // forbid.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Offsets of the older records.
constexpr std::size_t kLegacyPrompt1 = 1;
// The prompts lie in the order 1, 3, 2, and each field's length is the distance to the next
// offset: 42 - 1 = 41 bytes for prompt 1, 83 - 42 = 41 for prompt 3 and 193 - 83 = 110 for prompt
// 2.
constexpr std::size_t kLegacyPrompt3 = 42;
constexpr std::size_t kLegacyPrompt2 = 83;
constexpr std::size_t kLegacyMass = 193;
constexpr std::size_t kVqtPrompt2 = 72;
constexpr std::size_t kVqtPrompt1 = 8498;
constexpr std::size_t kVqtMass = 8520;

} // namespace

CGasAdsSmpInfo::CGasAdsSmpInfo(CCoordSubset* pOwner) : CSampleInformationBase(pOwner)
{
    // The defaults have to come before AttachToFile, which may read a stored record over them.
    CGasAdsSmpInfo::SetDefaults();
    AttachToFile();
}

CGasAdsSmpInfo::CGasAdsSmpInfo(CFileManager* pManager) : CSampleInformationBase(pManager)
{
    CGasAdsSmpInfo::SetDefaults();
}

CGasAdsSmpInfo::~CGasAdsSmpInfo() = default;

void CGasAdsSmpInfo::SetDefaults()
{
    CSampleInformationBase::SetDefaults();
    m_UserParameters.SetDefaults();
}

DWORD CGasAdsSmpInfo::GetSize() const
{
    // The 1 is the sub-version byte that WriteData puts between the base record and the list.
    return CSampleInformationBase::GetSize() + 1 + m_UserParameters.GetSize();
}

WORD CGasAdsSmpInfo::WriteData(std::ostream& os)
{
    const WORD baseOk = CSampleInformationBase::WriteData(os);
    NBinaryIO::WriteU8(os, kSubVersion);
    if (baseOk)
        m_UserParameters.Write(os);
    return os.good() ? 1 : 0;
}

WORD CGasAdsSmpInfo::ReadData(std::istream& is)
{
    // Versions up to 12 hold no sub-version byte; s then keeps 1 and the mass fields further down
    // are not read.
    BYTE s = 1;
    if (!CSampleInformationBase::ReadData(is))
        return 0;
    const BYTE v = GetVersion();
    if (v > 12) {
        NBinaryIO::ReadU8(is, s);
        // A list the program cannot read leaves the bytes after it unplaced.
        if (!m_UserParameters.Read(is))
            return 0;
    } else {
        m_UserParameters.SetDefaults();
    }
    // The mass starts from what the block holds after the base read. With sub-version 1 that mass
    // therefore stays, as an entered mass with default tare and gross masses; only a higher
    // sub-version replaces all four values from the stream.
    if (v < 18) {
        LONG type = CSampleMass::MASS_ENTERED;
        double mass = m_MassBlock.m_Mass.GetValue();
        double tare = DSampleMass().GetValue();
        double gross = DSampleMass().GetValue();
        if (s > 1) {
            WORD word = 0;
            NBinaryIO::ReadU16(is, word);
            type = word == 1 ? CSampleMass::MASS_BY_DIFFERENCE : CSampleMass::MASS_ENTERED;
            NBinaryIO::ReadDouble(is, mass);
            NBinaryIO::ReadDouble(is, tare);
            NBinaryIO::ReadDouble(is, gross);
        }
        m_MassBlock.m_MassType = type;
        m_MassBlock.m_Mass = DSampleMass(mass);
        m_MassBlock.m_TareMass = DSampleMass(tare);
        m_MassBlock.m_GrossMass = DSampleMass(gross);
    }
    return is.good() ? 1 : 0;
}

CUserParameterList& CGasAdsSmpInfo::GetUserParameterList()
{
    m_UserParameters.LoadUserParameterSettings();
    return m_UserParameters;
}

const CUserParameterList& CGasAdsSmpInfo::GetUserParameterList() const
{
    // The list is mutable so that this const getter can refresh it from the settings too.
    m_UserParameters.LoadUserParameterSettings();
    return m_UserParameters;
}

CReportDataItemBase* CGasAdsSmpInfo::AddSummaryTable(CReportModel& model, CReportTypeData& page,
                                                     CReportDataItemBase* pPrevious, bool bShowLabels) const
{
    CReportParamTable table(bShowLabels, &page, pPrevious, CStr(kIdsSummaryTitle), kSmpInfoSummaryLeft,
                            kSmpInfoSummaryRight, model);
    if (!m_SourceName.IsEmpty())
        table.AddTextRow(kIdsSourceName, m_SourceName);
    for (WORD i = 1; i <= 4; ++i) {
        if (IsPromptOmitted(i))
            continue;
        // Without labels a prompt keeps its row and only its caption is empty.
        table.AddRow(bShowLabels ? GetPromptCaption(i) : CStr(), GetPromptValue(i));
    }
    // A stored type other than 1 reads as entered.
    const bool bByDifference = m_MassBlock.m_MassType == CSampleMass::MASS_BY_DIFFERENCE;
    table.AddResRow(kIdsMassTypeLabel, bByDifference ? kIdsMassEntered + 1 : kIdsMassEntered);
    if (bByDifference) {
        table.AddRow(CStr(kIdsGrossMass), ValueWithUnits(m_MassBlock.m_GrossMass));
        table.AddRow(CStr(kIdsTareMass), ValueWithUnits(m_MassBlock.m_TareMass));
    }
    table.AddRow(CStr(kIdsMass), ValueWithUnits(m_MassBlock.m_Mass));
    table.AddRow(CStr(kIdsDensity), ValueWithUnits(m_MassBlock.m_Density));
    table.AddResRow(kIdsSampleTypeLabel, m_SampleType != 0 ? kIdsSampleTypeEntered : kIdsSampleTypeMeasured);
    const CSubsetFile* pFile = GetSubsetFile();
    table.AddTextRow(kIdsFileType, pFile != nullptr ? pFile->GetAttribute(FATTR_MODEL) : CStr());
    // The file type row above appears even without a file, with an empty text; the capability row
    // needs a file whose attribute is not empty.
    if (pFile != nullptr && !pFile->GetAttribute(FATTR_CAPABILITY_MODEL).IsEmpty())
        table.AddTextRow(kIdsCapabilities, pFile->GetAttribute(FATTR_CAPABILITY_MODEL));
    table.AddTextRow(kIdsComments, m_Comments);
    return &table.GetTableData();
}

bool CGasAdsSmpInfo::ImportLegacyRecord(ELegacyKind kind, const std::vector<unsigned char>& record)
{
    // The mass is the last field read, so a record that holds its four bytes (197 in all) covers
    // every offset used below.
    if (record.size() < kLegacyMass + 4)
        return false;
    // Only SM starts from the defaults; for the other kinds, fields not assigned below keep their
    // values.
    if (kind == LEGACY_SM)
        SetDefaults();
    m_PromptValue1 = NarrowAt(record, kLegacyPrompt1, kLegacyPrompt3 - kLegacyPrompt1);
    m_PromptValue2 = NarrowAt(record, kLegacyPrompt2, kLegacyMass - kLegacyPrompt2);
    m_PromptValue3 = NarrowAt(record, kLegacyPrompt3, kLegacyPrompt2 - kLegacyPrompt3);
    m_SampleType = record[0] == 4 ? 1 : 0;
    const double mass = FloatAt(record, kLegacyMass);
    // SI keeps the sign of the stored mass; for SM and SK a stored -0.5 becomes 0.5.
    m_MassBlock.m_Mass = DSampleMass(kind == LEGACY_SI ? mass : std::fabs(mass));
    m_MassBlock.m_MassType = CSampleMass::MASS_ENTERED;
    return true;
}

bool CGasAdsSmpInfo::ImportVqtRecord(const std::vector<unsigned char>& record)
{
    // As above, the mass is the field furthest back: 8520 + 4 = 8524 bytes are needed.
    if (record.size() < kVqtMass + 4)
        return false;
    m_PromptValue1 = NarrowAt(record, kVqtPrompt1, kVqtMass - kVqtPrompt1);
    m_PromptValue2 = NarrowAt(record, kVqtPrompt2, kVqtPrompt1 - kVqtPrompt2);
    m_PromptValue3.ReplaceChar(u'\\', u'/');
    m_SampleType = 0;
    m_MassBlock.m_Mass = DSampleMass(std::fabs(static_cast<double>(FloatAt(record, kVqtMass))));
    m_MassBlock.m_MassType = CSampleMass::MASS_ENTERED;
    return true;
}
