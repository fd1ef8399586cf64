// The import of older programs' data files into a sample (see
// OlderDataImport.h for the records and their fields).
#include "sample/OlderDataImport.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OlderRecordView.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "reports/framework/ReportOptions.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"

namespace {

namespace fs = std::filesystem;

// An unknown file's path in the message is kept to this many characters.
constexpr int kUnknownPathChars = 54;

constexpr std::size_t kKind = 0;
constexpr std::size_t kCaption = 104;
constexpr std::size_t kCaptionBytes = 51;   // up to the port number at 155
// ImportLegacyRecord in GasAdsSmpInfo.cpp reads the same field through its own constant
// kLegacyMass, so the two offsets have to agree.
constexpr std::size_t kSampleMass = 193;
constexpr std::size_t kConditionsByte = 201;
constexpr std::size_t kReportBlock = 202;
constexpr std::size_t kSmDiameter = 232;
constexpr std::size_t kSiGasCode = 710;
constexpr std::size_t kSmGasCode = 655;
constexpr std::size_t kSkGas = 717;
constexpr std::size_t kSmWarmFreeSpace = 686;
constexpr std::size_t kSmColdFreeSpace = 690;
constexpr std::size_t kGasSymbol = 32;
constexpr std::size_t kGasNameChars = 16;
constexpr std::size_t kGasSymbolChars = 4;

constexpr BYTE kKindParameters = 1;
constexpr BYTE kKindMeasured = 3;
constexpr BYTE kKindEntered = 4;

constexpr WORD kPointRoom = 200;
constexpr WORD kVqtPointRoom = 1000;
// The arrays adjoin with room for 1000 points each: 8604 + 4 * 1000 = 12604 for the quantities and
// 12604 + 4 * 1000 = 16604 for the tags.
constexpr std::size_t kVqtPointCount = 8600;
constexpr std::size_t kVqtPressures = 8604;
constexpr std::size_t kVqtQuantities = 12604;
constexpr std::size_t kVqtTags = 16604;
constexpr std::size_t kVqtSampleMass = 8520;

// The remarks of one import as lines of the caller's text.
void AppendLines(CStr& errors, CStr text)
{
    // An empty remark adds nothing, not even a line end.
    if (text.IsEmpty())
        return;
    (void)text.Replace(CStr(u"\n"), CStr(u"\r\n"));
    errors.Append(text);
    errors.Append(u"\r\n");
}

int SignedByte(const COlderRecordView& view, std::size_t offset)
{
    // The cast keeps the sign: a stored 0xFF reads as -1, not 255.
    return static_cast<signed char>(view.Byte(offset));
}

void PutFloat(std::vector<unsigned char>& record, std::size_t offset, double value)
{
    // The record is never enlarged; a value that does not fit whole is not written at all.
    if (offset + 4 > record.size())
        return;
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    // The lowest byte goes first, as in the record: 1.0 is written as 00 00 80 3F.
    for (std::size_t i = 0; i < 4; ++i)
        record[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
}

// The points' quantities are per sample: a mass that divides nothing
// sensibly counts as 1 gram.
double PointMass(const COlderRecordView& view, std::size_t offset)
{
    const double mass = std::fabs(view.Float(offset));
    // Zero, infinite and NaN masses give 1.0; a negative one counts by its size, so -0.25 gives
    // 0.25.
    return std::isfinite(mass) && mass > 0.0 ? mass : 1.0;
}

void ReadPoints(const COlderRecordView& view, WORD n, std::size_t pressures, std::size_t quantities,
                std::size_t tags, SOlderPointRecord& points)
{
    // The three vectors grow in step, so one index means the same point in each. Pressures and
    // quantities are 4-byte floats, tags 2-byte words.
    for (WORD i = 0; i < n; ++i) {
        points.pressures.push_back(static_cast<float>(view.Float(pressures + 4 * std::size_t(i))));
        points.quantities.push_back(static_cast<float>(view.Float(quantities + 4 * std::size_t(i))));
        points.tags.push_back(view.Word(tags + 2 * std::size_t(i)));
    }
}

// The gas file read whole, or the defaults.
SOlderGas ReadGasFile(const CFileSpec& spec, std::size_t size, const SOlderGas& defaults)
{
    std::vector<unsigned char> bytes;
    std::size_t nRead = 0;
    // A file shorter than the record counts as unreadable, so the name and symbol come either both
    // from the file or both from the defaults.
    if (NOlderData::ReadRecordFile(spec, size, bytes, &nRead) != 0 || nRead < size)
        return defaults;
    const COlderRecordView view(bytes);
    return {view.Utf16Text(0, kGasNameChars), view.Utf16Text(kGasSymbol, kGasSymbolChars)};
}

SOlderGas DefaultSiUserGas()
{
    SOlderGas gas;
    SetOlderGasDefaults(gas);
    return gas;
}

} // namespace

// ---- records and gas files ---------------------------------------------------------------------------

int NOlderData::ReadRecordFile(const CFileSpec& spec, std::size_t size, std::vector<unsigned char>& buffer,
                               std::size_t* pRead)
{
    // On every return the buffer has exactly `size` bytes, with zeros where the file gave none, so
    // callers can index it by fixed offsets. A short file is not an error; a caller that must know
    // the length passes pRead.
    buffer.assign(size, 0);
    if (pRead != nullptr)
        *pRead = 0;
    // Cleared so that a value left by an earlier call is not reported as the reason for this
    // failure. If fopen leaves it at 0, ENOENT stands in, since 0 would mean success to the
    // caller.
    errno = 0;
    std::FILE* pFile = std::fopen(spec.GetPath().ToUtf8().c_str(), "rb");
    if (pFile == nullptr)
        return errno != 0 ? errno : ENOENT;
    const std::size_t nRead = std::fread(buffer.data(), 1, size, pFile);
    // Taken before fclose, which may itself change errno and which ends the use of the stream.
    const int error = std::ferror(pFile) != 0 ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(pFile);
    if (error != 0) {
        // Bytes read before the error are dropped, so a failed read leaves only zeros.
        buffer.assign(size, 0);
        return error;
    }
    if (pRead != nullptr)
        *pRead = nRead;
    return 0;
}

int ReadOlderSampleRecord(std::vector<unsigned char>& buffer, const CFileSpec& spec)
{
    const int error = NOlderData::ReadRecordFile(spec, NOlderData::kSampleRecordSize, buffer);
    // After a failure the buffer holds zeros, which would not tell the caller that nothing was
    // read. Marking the kind byte lets ImportOlderSampleFile detect an unread file and a record
    // that carries this kind itself with one test.
    if (error != 0)
        buffer[kKind] = NOlderData::kUnreadKind;
    return error;
}

void SetOlderGasDefaults(SOlderGas& gas)
{
    gas = {CStr(u"Other"), CStr(u"OTH")};
}

void SetOlderGasDefaultsM(SOlderGas& gas)
{
    SetOlderGasDefaults(gas);
}

void ReadOlderGasRecord(SOlderGas& gas, const CFileSpec& spec)
{
    gas = ReadGasFile(spec, NOlderData::kGasRecordSize, DefaultSiUserGas());
}

void ReadOlderGasRecordM(SOlderGas& gas, const CFileSpec& spec)
{
    SOlderGas defaults;
    SetOlderGasDefaultsM(defaults);
    gas = ReadGasFile(spec, NOlderData::kGasRecordMSize, defaults);
}

// Searches the directory for the name without regard to case, so that the file is also found on
// file systems that distinguish case. For a file imported from /data/run the search goes through
// /data. Without a match the plain joined path is returned; opening it then fails and the gas
// readers fall back to their defaults.
CFileSpec FindOlderGasFile(const CFileSpec& imported, const CStr& name)
{
    std::error_code ec;
    fs::path folder = fs::path(imported.GetPath().ToUtf8()).parent_path();
    if (folder.empty())
        folder = ".";
    const fs::path parent = fs::absolute(folder, ec).lexically_normal().parent_path();
    if (ec)
        return CFileSpec(name);
    // The error-code forms do not throw: a directory that cannot be listed or an error on the way
    // simply ends the search.
    for (fs::directory_iterator it(parent, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const CStr entry = CStr::FromUtf8(it->path().filename().string());
        if (entry.CompareNoCase(name) == 0)
            return CFileSpec(CStr::FromUtf8(it->path().string()));
    }
    return CFileSpec(CStr::FromUtf8((parent / name.ToUtf8()).string()));
}

// ---- the sample's import ---------------------------------------------------------------------------

// Where the "SI", "SM" and "SK" records keep what the import reads itself.
struct CGasAdsSample::SOlderFormat {
    enum EKind { SI, SM, SK } eKind;
    // The import hands the condition importers a view that begins here, while the other offsets of
    // this struct count from the record's start.
    std::size_t section;          // the analysis section
    std::size_t poFlag;           // Po readings present
    std::size_t poCount;
    std::size_t poReadings;
    // The number of readings the record has space for, passed to Count together with poCount.
    WORD nPoRoom;
    std::size_t pointCount;       // the number of collected points ...
    std::size_t sectionCount;     // ... copied over the section's count
    std::size_t pressures;
    std::size_t quantities;
    std::size_t tags;
    std::size_t flags;
    std::size_t adsorptionCount;
};

namespace {

using Format = CGasAdsSample::SOlderFormat;
// The values follow the field order of SOlderFormat, so a reordered field needs all three rows
// changed. The offsets fit kPointRoom: for SI the pressures at 745 take 200 * 4 = 800 bytes up to
// the flags at 1545, the quantities at 1748 reach the tags at 2548, and those take 400 bytes up to
// the count at 2948. SK differs from SI only in its kind, section and Po flag offsets.
constexpr Format kSiFormat = {Format::SI, 656, 695, 2950, 2952, 30, 1746, 743, 745, 1748, 2548, 1545, 2948};
constexpr Format kSmFormat = {Format::SM, 612, 660, 2941, 2943, 32, 1739, 727, 729, 1741, 2541, 1529, 1737};
constexpr Format kSkFormat = {Format::SK, 655, 694, 2950, 2952, 30, 1746, 743, 745, 1748, 2548, 1545, 2948};

} // namespace

WORD CGasAdsSample::ImportOlderData(CStr& errors, const CFileSpec& spec)
{
    // Resetting first means that an import that fails leaves the sample with its defaults, not
    // with its earlier contents.
    SetDefaults();
    CFileSpec vqt;
    vqt.SetFileName(CStr(u"*.VQT"));
    // The extension is tested before the name's prefix, so a file named SI001.VQT is imported as a
    // VQT record.
    if (spec.SameExtension(vqt))
        return ImportVqtFile(errors, spec);
    const CStr prefix = spec.GetName().Left(2);
    if (prefix.CompareNoCase(CStr(u"SI")) == 0)
        return ImportSiFile(errors, spec);
    if (prefix.CompareNoCase(CStr(u"SM")) == 0)
        return ImportSmFile(errors, spec);
    if (prefix.CompareNoCase(CStr(u"SK")) == 0)
        return ImportSkFile(errors, spec);
    AppendLines(errors, CStr(MakeFormatFromId(IDS_UNKNOWN_OLDER_FILE) % spec.GetCompactPath(kUnknownPathChars)));
    return 0;
}

WORD CGasAdsSample::ImportSiFile(CStr& errors, const CFileSpec& spec)
{
    return ImportOlderSampleFile(errors, spec, kSiFormat);
}

WORD CGasAdsSample::ImportSmFile(CStr& errors, const CFileSpec& spec)
{
    return ImportOlderSampleFile(errors, spec, kSmFormat);
}

WORD CGasAdsSample::ImportSkFile(CStr& errors, const CFileSpec& spec)
{
    return ImportOlderSampleFile(errors, spec, kSkFormat);
}

WORD CGasAdsSample::ImportVqtFile(CStr& errors, const CFileSpec& spec)
{
    std::vector<unsigned char> record;
    // Only a failure to open or read the file ends the import here; the bytes a short file lacks
    // are zeros in the record.
    if (const int error = NOlderData::ReadRecordFile(spec, NOlderData::kVqtRecordSize, record); error != 0) {
        AppendLines(errors, FileErrorMessage(error, spec.GetPath()));
        return 0;
    }
    // The parts are used below without null checks, so this test has to come before them.
    if (!HasAllParts())
        return 0;
    const COlderRecordView view(record);
    (void)m_pSmpInfo->ImportVqtRecord(record);
    m_pAdsorptive->SetFromLegacyAnalysisRecord(record.data(), record.size());
    m_pAnalysisCond->ImportVQTConditions(view);
    m_pReportOptions->ImportLegacyVQTReports(record);

    SetStatus(STATUS_COMPLETE);
    // As in ImportOlderSampleFile, the link is made after the other parts have taken their values
    // and before the points are imported.
    LinkCollectedData();
    SOlderPointRecord points;
    ReadPoints(view, view.Count(kVqtPointCount, kVqtPointRoom), kVqtPressures, kVqtQuantities, kVqtTags, points);
    points.dSampleMass = PointMass(view, kVqtSampleMass);
    m_pCollected->ImportVqtRecord(record, points);
    (void)m_pCollected->GetPressTable().m_Table.ApplyLegacyFloatFlags(record);
    return 1;
}

WORD CGasAdsSample::ImportOlderSampleFile(CStr& errors, const CFileSpec& spec, const SOlderFormat& format)
{
    std::vector<unsigned char> record;
    const int error = ReadOlderSampleRecord(record, spec);
    if (record[kKind] == NOlderData::kUnreadKind) {
        // A file that could not be read, or whose record says so itself.
        AppendLines(errors, error != 0 ? FileErrorMessage(error, spec.GetPath())
                                       : CStr(MakeFormatFromId(IDS_UNKNOWN_OLDER_FILE) %
                                              spec.GetCompactPath(kUnknownPathChars)));
        return 0;
    }
    if (!HasAllParts())
        return 0;
    const COlderRecordView view(record);
    const BYTE kind = record[kKind];

    // SI and SM each have a gas file and a user gas of their own; SK needs neither, because its
    // gas comes from a byte of the record itself. A missing gas file does not stop the import: the
    // gas is then "Other" with the symbol "OTH".
    if (format.eKind == Format::SI) {
        SOlderGas gas;
        ReadOlderGasRecord(gas, FindOlderGasFile(spec, CStr(NOlderData::kGasFile)));
        NOlderGases::SetSiUserGas(gas.name, gas.symbol);
    } else if (format.eKind == Format::SM) {
        SOlderGas gas;
        ReadOlderGasRecordM(gas, FindOlderGasFile(spec, CStr(NOlderData::kGasFileM)));
        NOlderGases::SetSmUserGas(gas.name, gas.symbol);
    }

    // The mean of the Po readings the record holds.
    double dPoMean = 0.0;
    // The mean stays 0.0 when the flag is not set or the count is 0, and the n > 0 test keeps the
    // division from running on zero. The result goes to the condition importers below.
    if (view.Byte(format.poFlag) != 0) {
        const WORD n = view.Count(format.poCount, format.nPoRoom);
        double sum = 0.0;
        for (WORD i = 0; i < n; ++i)
            sum += view.Float(format.poReadings + 4 * std::size_t(i));
        if (n > 0)
            dPoMean = sum / n;
    }
    // Both bytes of the collected-point count replace the count in the analysis section, so the
    // condition importers see the number of points really collected. A record of kind 1 keeps the
    // section's own count. This has to be done before the section is handed over.
    if (kind != kKindParameters) {
        record[format.sectionCount] = record[format.pointCount];
        record[format.sectionCount + 1] = record[format.pointCount + 1];
    }
    // An SM free space of exactly 0 is replaced by the value the analysis conditions hold at this
    // point. The record itself is patched, because it is also what ImportOlderPoints passes on to
    // the collected data.
    if (format.eKind == Format::SM) {
        const CGasAdsFreespace& defaults = m_pAnalysisCond->GetFreespace();
        if (view.Float(kSmWarmFreeSpace) == 0.0)
            PutFloat(record, kSmWarmFreeSpace, defaults.m_WarmFreeSpace.GetValue());
        if (view.Float(kSmColdFreeSpace) == 0.0)
            PutFloat(record, kSmColdFreeSpace, defaults.m_ColdFreeSpace.GetValue());
    }

    CStr notes;
    const CStr caption = view.NarrowText(kCaption, kCaptionBytes);
    const std::vector<unsigned char> reportBlock = view.CopyFrom(kReportBlock);
    const COlderRecordView section = view.From(format.section);
    switch (format.eKind) {
    case Format::SI: {
        // SI needs the gas code twice, for the adsorptive and for the analysis conditions.
        const int gasCode = SignedByte(view, kSiGasCode);
        (void)m_pSmpInfo->ImportLegacyRecord(CGasAdsSmpInfo::LEGACY_SI, record);
        m_pAdsorptive->SetFromLegacyGasCode(notes, gasCode);
        m_pAnalysisCond->ImportSIConditions(notes, kind, section, dPoMean, gasCode,
                                            SignedByte(view, kConditionsByte));
        m_pReportOptions->ImportLegacySIReports(reportBlock, caption);
        break;
    }
    case Format::SM:
        (void)m_pSmpInfo->ImportLegacyRecord(CGasAdsSmpInfo::LEGACY_SM, record);
        m_pAdsorptive->SetFromLegacyGasCodeAndDiameter(notes, SignedByte(view, kSmGasCode), view.Float(kSmDiameter));
        m_pAnalysisCond->ImportSMConditions(notes, kind, section, dPoMean);
        m_pReportOptions->ImportLegacySMReports(reportBlock, caption);
        break;
    case Format::SK: {
        const BYTE gas = view.Byte(kSkGas);
        (void)m_pSmpInfo->ImportLegacyRecord(CGasAdsSmpInfo::LEGACY_SK, record);
        // A gas byte other than 0 or 1 gives "OTH", the symbol that SetOlderGasDefaults also uses.
        m_pAdsorptive->SetFromLegacyFormula(notes, CStr(gas == 0 ? u"N2" : gas == 1 ? u"Kr" : u"OTH"));
        m_pAnalysisCond->ImportSKConditions(notes, kind, section, dPoMean);
        // SK has no report importer of its own here; its block goes through the one for SI.
        m_pReportOptions->ImportLegacySIReports(reportBlock, caption);
        break;
    }
    }

    LinkCollectedData();
    // Measured records bring their points for all three formats. Entered ones do so for SI and SM
    // only, as ImportOlderPoints has no entered variant for SK. A record of any other kind, such
    // as kind 1, gets neither a status nor points here.
    if (kind == kKindMeasured) {
        SetStatus(STATUS_COMPLETE);
        ImportOlderPoints(record, format, kind);
    } else if (kind == kKindEntered) {
        SetStatus(STATUS_ENTERED);
        if (format.eKind != Format::SK)
            ImportOlderPoints(record, format, kind);
    }
    // Remarks gathered from the adsorptive and the conditions do not make the import fail: the
    // caller gets them as text together with the result 1.
    AppendLines(errors, notes);
    return 1;
}

void CGasAdsSample::ImportOlderPoints(const std::vector<unsigned char>& record, const SOlderFormat& format,
                                     BYTE nKind)
{
    const COlderRecordView view(record);
    SOlderPointRecord points;
    const WORD n = view.Count(format.pointCount, kPointRoom);
    ReadPoints(view, n, format.pressures, format.quantities, format.tags, points);
    // Limited to the points actually read: a stored count of 60 with 45 points gives 45.
    points.nStoredCount = std::min(view.Count(format.adsorptionCount, kPointRoom), n);
    points.nKind = nKind;
    points.dSampleMass = PointMass(view, kSampleMass);
    // For SI and SM this chooses between the importers for measured and entered points; the SK
    // case does not look at it, since its caller passes only measured records.
    const bool bMeasured = nKind == kKindMeasured;
    switch (format.eKind) {
    case Format::SI:
        bMeasured ? m_pCollected->ImportSiRecord(record, points) : m_pCollected->ImportSiOrvaneRecord(record, points);
        break;
    case Format::SM:
        bMeasured ? m_pCollected->ImportSmRecord(record, points) : m_pCollected->ImportSmOrvaneRecord(record, points);
        break;
    case Format::SK:
        m_pCollected->ImportSkRecord(record, points);
        break;
    }
    // Row i's report flags lie where the flag converters read row 0's.
    const std::vector<unsigned char> flags = view.CopyFrom(format.flags - CPressureTable::kLegacyPointFlagOffset);
    CPressureTable& table = m_pCollected->GetPressTable().m_Table;
    // SM flags go through a converter of their own; SI and SK share the other.
    if (format.eKind == Format::SM)
        (void)table.ApplyLegacyMicroporeFlags(flags);
    else
        (void)table.ApplyLegacyPointFlags(flags);
}
