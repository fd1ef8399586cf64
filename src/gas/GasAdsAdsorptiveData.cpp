/*
 * Keeps the properties of one analysis gas as a versioned binary record and turns them into dose
 * limits, density factors and report rows. Construction sets defaults, attaches to the file, which
 * may read a stored record over them, and finally looks in the adsorptive folder if the name is
 * still the "no selection" marker. ReadData accepts the older layouts, while WriteData produces
 * just the current one. Compressibility data of versions 5 to 8 lies outside the record, so
 * ReadData leaves a pending version that ReadParts or OnAttached then consumes. The legacy
 * importers fill a temporary list of folder records, copy the matching one and release the list.
 */
#include "gas/GasAdsAdsorptiveData.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/BinaryIO.h"
#include "core/DataLocation.h"
#include "core/EditorRegistry.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "storage/BaseRequest.h"
#include "storage/FileAttributes.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/SubsetFile.h"
#include "gas/CompressibilityData.h"
#include "reports/model/ExportOpts.h"
#include "reports/model/ReportTableBuilders.h"
#include "gas/OlderGasTables.h"

namespace {

// String ids.
constexpr UINT IDS_MIXTURE_COUNT = 8173;
constexpr UINT IDS_MIXTURE = 8181;
constexpr UINT IDS_LEGACY_OTHER = 8257;
constexpr UINT IDS_LEGACY_NOT_FOUND = 8260;

// Dialog templates of the editor.
constexpr UINT IDD_ADSORPTIVE_ALTERNATIVE = 12000;
// The number at the end of this name and of the next two is the capability code that selects the
// template in GetEditorTemplateId.
constexpr UINT IDD_ADSORPTIVE_1030 = 11929;
constexpr UINT IDD_ADSORPTIVE_1061 = 11068;
constexpr UINT IDD_ADSORPTIVE_1050 = 11067;
constexpr UINT IDD_ADSORPTIVE = 11069;
constexpr int kOptionKeyAlternativeEditor = 14;

// The request code with which an owner asks for the formula.
constexpr LONG kFormulaRequestCode = 12;

constexpr const char16_t* kLayoutVersion = u"V01.00";
constexpr const char16_t* kUnknownName = u"Unknown";
constexpr const char16_t* kUnknownFormula = u"??";

// Bytes from the formula to the saturation-pressure table in a record of
// version 6 with a six-byte formula: formula, dosing word, manifold
// pressure, saturation lock, four constants.
constexpr std::streamoff kVersion6FormulaToTable = 6 + 2 + 8 + 2 + 32;

void AppendMessage(CStr& messages, const CStr& text)
{
    messages.AppendWithSeparator(text, CStr(u"\n"));
}

// A nested record read through its own Read. A record of a newer version
// than its class knows is refused; its layout is unknown, so the rest of
// the stream cannot be trusted either.
bool ReadNested(std::istream& is, CDataContainer& nested)
{
    // The result tells whether a nested record was read, not whether the stream is still usable. A
    // nested version of 0 gives false but leaves the stream good, so the caller goes on with the
    // next field; a refused non-zero version sets failbit, which ReadData notices in its final
    // check.
    if (nested.Read(is) != 0)
        return true;
    if (is.good() && nested.GetVersion() != 0)
        is.setstate(std::ios::failbit);
    return false;
}

bool HasAdpExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // Upper-casing makes "n2.adp" and "N2.ADP" equal matches. The lambda takes unsigned char
    // because toupper is undefined for negative char values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return extension == ".ADP";
}

// The adsorptive files of a folder, in name order.
std::vector<std::filesystem::path> AdsorptiveFiles(const CFileSpec& folder)
{
    std::vector<std::filesystem::path> files;
    if (folder.IsEmpty())
        return files;
    // The error_code overloads keep a missing or unreadable folder from throwing: the loop simply
    // ends, and the files found up to then are returned.
    std::error_code ec;
    const std::filesystem::path directory(folder.GetDriveDirectory().ToUtf8());
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && HasAdpExtension(it->path()))
            files.push_back(it->path());
    }
    // Directory iteration has no defined order. Sorting makes "the first match" in
    // LoadDefaultAdsorptive and ApplyLegacyMatch the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

CGasAdsAdsorptiveData::FolderProvider& FolderProviderSlot()
{
    // A function-local static is constructed on first use, so a provider can be set during
    // start-up regardless of the initialisation order of other globals.
    static CGasAdsAdsorptiveData::FolderProvider s_provider;
    return s_provider;
}

} // namespace

// ---- construction --------------------------------------------------------------------

CGasAdsAdsorptiveData::CGasAdsAdsorptiveData(CFileManager* pManager, const CFileSpec& fileSpec, LONG mode,
                                             WORD dataId, const CStr& defaultFormula)
    : CCoordSubset(pManager, fileSpec, mode, mode != Hub::ACCESS_READ_NO_CACHE), m_nDataId(dataId)
{
    // The order matters: defaults come first because attaching may read the stored record over
    // them, and the folder search comes last because it tests whether the name is still the marker
    // that SetDefaults wrote.
    CGasAdsAdsorptiveData::SetDefaults();
    AttachToFile();
    LoadDefaultAdsorptive(defaultFormula);
}

CGasAdsAdsorptiveData::CGasAdsAdsorptiveData(CCoordSubset* pParent, WORD code, const CStr& defaultFormula)
    : CCoordSubset(pParent), m_nDataId(code)
{
    // Same order as in the constructor for a file of its own: defaults, attachment, then the
    // search for the default formula.
    CGasAdsAdsorptiveData::SetDefaults();
    AttachToFile();
    LoadDefaultAdsorptive(defaultFormula);
}

// The pending legacy version is not copied and starts at 0, so the copy does not wait for older
// file parts. A new stored field needs a line here as well as in Assign.
CGasAdsAdsorptiveData::CGasAdsAdsorptiveData(const CGasAdsAdsorptiveData& other)
    : CCoordSubset(other),
      m_nDataId(other.m_nDataId),
      m_strFormula(other.m_strFormula),
      m_nDosingMode(other.m_nDosingMode),
      m_ManifoldPressure(other.m_ManifoldPressure),
      m_nSaturationLock(other.m_nSaturationLock),
      m_dNonIdeality(other.m_dNonIdeality),
      m_dDensityConversion(other.m_dDensityConversion),
      m_dHardSphereDiameter(other.m_dHardSphereDiameter),
      m_dCrossSectionalArea(other.m_dCrossSectionalArea),
      m_MolecularWeight(other.m_MolecularWeight),
      m_MassFlowConstant(other.m_MassFlowConstant),
      m_PSatTable(other.m_PSatTable),
      m_strPropertyFile(other.m_strPropertyFile),
      m_nCompressibilityCorrection(other.m_nCompressibilityCorrection),
      m_GasList(other.m_GasList),
      m_MixturePercentages(other.m_MixturePercentages),
      m_CompressibilityData(other.m_CompressibilityData),
      m_nDosingOption1(other.m_nDosingOption1),
      m_nDosingOption2(other.m_nDosingOption2),
      m_nVaporOption(other.m_nVaporOption),
      m_VaporTemperature(other.m_VaporTemperature)
{
}

CGasAdsAdsorptiveData::~CGasAdsAdsorptiveData()
{
    ClearFolderAdsorptives();
}

std::unique_ptr<CCoordSubset> CGasAdsAdsorptiveData::Create(const CFileSpec& fileSpec, LONG mode)
{
    return std::make_unique<CGasAdsAdsorptiveData>(GetFileManager(), fileSpec, mode, kDataId, CStr(u"N2"));
}

// ---- the part -----------------------------------------------------------------------

int CGasAdsAdsorptiveData::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    // The kind is tested before the cast below, which relies on it. The check for an empty
    // registration key keeps a record that has none from answering a request whose key is empty
    // too.
    if (request.GetCode() == kFormulaRequestCode && request.GetKind() == CBaseRequest::KIND_DATA && IsValid() &&
        !GetRegistrationKey().IsEmpty() && key == GetRegistrationKey()) {
        auto& dataRequest = static_cast<CDataRequest&>(request);
        m_strFormula.WriteBinary(dataRequest.GetStream());
        return CBaseZVI::ANSWER_AGREE;
    }
    return CCoordSubset::RespondToRequest(key, request);
}

WORD CGasAdsAdsorptiveData::ReadParts(CSubsetFile* pFile)
{
    // The base class reads the record, and ReadData may leave a pending version behind. The older
    // part is read after that, and its outcome does not change the result returned here.
    const WORD result = CCoordSubset::ReadParts(pFile);
    if (m_nPendingLegacyVersion != 0)
        ReadLegacyCompressibility(pFile);
    return result;
}

WORD CGasAdsAdsorptiveData::OnAttached()
{
    // Attaching reads the record alone; an older record's compressibility
    // data lives in parts of its own, read here so that it is not lost.
    if (m_nPendingLegacyVersion != 0)
        ReadLegacyCompressibility(GetSubsetFile());
    return CCoordSubset::OnAttached();
}

WORD CGasAdsAdsorptiveData::ReadLegacyCompressibility(CSubsetFile* pFile)
{
    // The pending version is taken and cleared before anything can fail, so the older part is
    // tried once per record read, whether ReadParts or OnAttached gets here first. A null file
    // also uses up the request.
    const BYTE version = m_nPendingLegacyVersion;
    m_nPendingLegacyVersion = 0;
    if (pFile == nullptr)
        return 0;
    // The temporary part works on this record's compressibility data and is told the owner's
    // version before it reads.
    CCompressibilityData legacy(this, &m_CompressibilityData, kLegacyCompressibilityCode);
    legacy.SetOwnerVersion(version);
    const WORD result = legacy.ReadParts(pFile);
    // A failed read must not leave half-filled data behind, so the compressibility data goes back
    // to its defaults.
    if (result == 0)
        m_CompressibilityData.SetDefaults();
    return result;
}

WORD CGasAdsAdsorptiveData::WriteParts(CSubsetFile* pFile)
{
    const WORD result = CCoordSubset::WriteParts(pFile);
    // The attributes describe the whole file, so a nested record leaves them to its root. The
    // formula attribute is what LoadDefaultAdsorptive compares, which lets it pick a file without
    // loading its record; a changed formula therefore has to reach the attribute on each write.
    if (GetParent() == nullptr && pFile != nullptr && IsValid()) {
        pFile->SetAttribute(kFormulaAttribute, m_strFormula);
        WriteRootAttributes(*pFile, CStr(kKindText), GetName());
    }
    return result;
}

// ---- data container --------------------------------------------------------------------

void CGasAdsAdsorptiveData::SetDefaults()
{
    // This name doubles as a marker: LoadDefaultAdsorptive replaces the record just when it finds
    // it.
    SetName(CStr(kNoSelection));
    m_strFormula.Empty();
    m_nDosingMode = DOSING_FIRST;

    m_ManifoldPressure = DManifoldPress();
    // Defaults depend on the capabilities in force for the record's file, so the same call can
    // give different values for different files.
    if (HasCapability(CAP_MANIFOLD_1050))
        m_ManifoldPressure.SetStoredValue(1050.0);

    m_nSaturationLock = 0;
    m_dNonIdeality = 0.000062;
    m_dDensityConversion = 0.0015468;
    m_dHardSphereDiameter = 3.86;
    m_dCrossSectionalArea = 0.162;
    m_MolecularWeight = DAdsorbateMolWeight();
    m_MassFlowConstant = DMassFlowContstant();

    CSubsetFile* pFile = GetSubsetFile();
    if (GetParent() == nullptr && pFile != nullptr) {
        // An existing model text is kept, since it tells which model the file belongs to; the
        // layout version and the kind are rewritten each time.
        if (pFile->GetAttribute(FATTR_MODEL).IsEmpty() && GetManager() != nullptr)
            pFile->SetAttribute(FATTR_MODEL, GetManager()->GetModelText(GetCode()));
        pFile->SetAttribute(FATTR_LAYOUT_VERSION, CStr(kLayoutVersion));
        pFile->SetAttribute(FATTR_KIND, CStr(kKindText));
    }

    m_PSatTable.SetDefaults();
    m_strPropertyFile.Empty();
    m_MixturePercentages.Resize(kMixtureCount);
    m_MixturePercentages.Fill(0.0);
    // With the correction capability the default is the factor, otherwise the model. ReadData
    // makes the same choice for records below version 6, so the two places must stay in step.
    m_nCompressibilityCorrection = HasCapability(CAP_CORRECTION) ? CORRECTION_BY_FACTOR : CORRECTION_BY_MODEL;
    m_nDosingOption1 = 0;
    m_nDosingOption2 = 0;
    m_nVaporOption = 0;
    m_VaporTemperature = DVaporTemperature(43.0);
    // Defaults also cancel a pending read of the older compressibility part, which would otherwise
    // overwrite data later.
    m_nPendingLegacyVersion = 0;
}

DWORD CGasAdsAdsorptiveData::GetSize() const
{
    // The leading 1 is the version byte. The closing 44 covers the plain fields of WriteData: six
    // 16-bit words (dosing mode, saturation lock, correction, three options) make 12 bytes and
    // four doubles make 32. A new plain field must be added to this number.
    return 1 + GetName().GetStreamSize() + m_strFormula.GetStreamSize() + m_strPropertyFile.GetStreamSize() +
           m_ManifoldPressure.GetSize() + m_MolecularWeight.GetSize() + m_MassFlowConstant.GetSize() +
           m_VaporTemperature.GetSize() + m_PSatTable.GetSize() + m_GasList.GetSize() +
           m_MixturePercentages.GetSize() + m_CompressibilityData.GetSize() + 44;
}

int CGasAdsAdsorptiveData::ProbeFormulaLength(std::istream& is, int version) const
{
    // The answer is meant for the narrow layouts before version 8; ReadData does not ask for later
    // ones, whose formula carries its own length.
    if (version < 6)
        return 4;
    if (version != 6)
        return 6;
    // Version 6 wrote four or six bytes. With six, the saturation-pressure
    // table follows 50 bytes later and the older narrow property-file
    // string right after it: its marker tells which. The table's size is
    // taken from the table stored there.
    const auto state = is.rdstate();
    const std::streampos start = is.tellg();
    // Without a known position the probe could not return to the formula, so it gives the shorter
    // length and leaves the stream state as it was.
    if (start == std::streampos(-1)) {
        is.clear(state);
        return 4;
    }
    int length = 4;
    // The probe assumes six bytes and tests that guess. If the formula has four, this position
    // falls two bytes into the table, and the marker is not expected at the computed end.
    is.seekg(start + kVersion6FormulaToTable);
    std::uint8_t tableVersion = 0;
    std::uint16_t count = 0;
    if (NBinaryIO::ReadU8(is, tableVersion) && (tableVersion == 0 || NBinaryIO::ReadU16(is, count))) {
        // A table of version 0 is its version byte alone. Otherwise five bytes are followed by one
        // point record more than the count: a count of 10 means 5 bytes plus 11 records.
        const std::streamoff tableSize =
            tableVersion == 0 ? 1 : 1 + 4 + std::streamoff(CZVPoint::kRecordSize) * (std::streamoff(count) + 1);
        is.clear();
        is.seekg(start + kVersion6FormulaToTable + tableSize);
        std::uint32_t marker = 0;
        if (NBinaryIO::ReadU32(is, marker) && marker == CStr::kLegacyMagic)
            length = 6;
    }
    // Probing may have run past the end of the stream. The old state has to be restored before the
    // seek, because seekg does nothing while failbit is set.
    is.clear(state);
    is.seekg(start);
    return length;
}

WORD CGasAdsAdsorptiveData::ReadData(std::istream& is)
{
    // Cleared before the version check, so that a refused or broken record leaves no older part
    // waiting.
    m_nPendingLegacyVersion = 0;
    const int version = GetVersion();
    if (version < 1 || version > kVersion)
        return 0;

    // 1. - 2. Name and formula.
    CStr name;
    // The width follows the version: 40 bytes in version 1, 41 in versions 2 to 7, and a
    // self-describing string from 8. A wrong width would shift the fields behind it.
    if (version < 2)
        name.AssignFromBuffer(is, 40);
    else if (version < 8)
        name.AssignFromBuffer(is, 41);
    else
        name.ReadBinary(is);
    SetName(name);
    if (version >= 8)
        m_strFormula.ReadBinary(is);
    else
        m_strFormula.AssignFromBuffer(is, static_cast<std::uint64_t>(ProbeFormulaLength(is, version)));

    // 3. Dosing mode.
    std::int16_t word = 0;
    NBinaryIO::ReadI16(is, word);
    if (version < 3) {
        // Before version 3 the word was a plain flag, so a stored 5 means the second mode just as
        // 1 does.
        m_nDosingMode = word != 0 ? DOSING_SECOND : DOSING_FIRST;
    } else {
        // For versions 3 to 9, stored modes above 1 move up by one to make room for the mixture
        // mode: a stored 2 becomes 3 (vapor) and a stored 3 becomes 4 (gas list), while 0 and 1
        // stay.
        short mode = word;
        if (version < 10 && mode > 1)
            ++mode;   // the mixture mode (2) came in with version 10
        // A mode the file's capabilities do not offer falls back to the first one. The second mode
        // survives when the mixture capability alone is present; AddReportItems then shows it with
        // the mixture text.
        if (!HasCapability(CAP_DOSING_SECOND) && !HasCapability(CAP_DOSING_MIXTURE) && mode == DOSING_SECOND)
            mode = DOSING_FIRST;
        else if (!HasCapability(CAP_DOSING_MIXTURE) && mode == DOSING_MIXTURE)
            mode = DOSING_FIRST;
        m_nDosingMode = mode;
    }

    // 4. - 8. Manifold pressure, lock, constants, molecular weight, mass-flow
    //    constant.
    m_ManifoldPressure.ReadData(is);
    m_nSaturationLock = 0;
    if (version > 3) {
        NBinaryIO::ReadI16(is, word);
        m_nSaturationLock = word;
    }
    NBinaryIO::ReadDouble(is, m_dNonIdeality);
    NBinaryIO::ReadDouble(is, m_dDensityConversion);
    NBinaryIO::ReadDouble(is, m_dHardSphereDiameter);
    NBinaryIO::ReadDouble(is, m_dCrossSectionalArea);
    // Versions below 11 do not store the molecular weight and versions below 13 do not store the
    // mass-flow constant; the members then keep the values they had before the read.
    if (version >= 11)
        m_MolecularWeight.ReadData(is);
    if (version >= 13)
        m_MassFlowConstant.ReadData(is);

    // 9. - 10. Saturation-pressure table and property file.
    ReadNested(is, m_PSatTable);
    if (version >= 5)
        m_strPropertyFile.ReadBinary(is);
    else
        m_strPropertyFile.Empty();

    // 11. Compressibility correction.
    if (version >= 6) {
        // The position is noted before the word is read, so that a version-7 record without the
        // word can be rewound to the start of its gas list.
        const std::streampos wordStart = is.tellg();
        NBinaryIO::ReadI16(is, word);
        // The word is read even without the capability, to keep the stream aligned, but its value
        // is then ignored.
        short correction = HasCapability(CAP_CORRECTION) ? word : short(CORRECTION_BY_MODEL);
        std::uint8_t next = 0;
        // When the word is present, the next byte opens the gas list and holds its version. A zero
        // there is taken as the sign that the two bytes just read already belonged to the list.
        if (version == 7 && NBinaryIO::PeekU8(is, next) && next == 0 && wordStart != std::streampos(-1)) {
            // Some version-7 records lack the word: what was read is the
            // start of the gas list.
            is.seekg(wordStart);
            correction = CORRECTION_BY_FACTOR;
        }
        m_nCompressibilityCorrection = correction;
    } else if (HasCapability(CAP_CORRECTION)) {
        // A version-5 record still gets its older compressibility part after this, because the
        // pending version is set at the end of ReadData.
        m_nCompressibilityCorrection = CORRECTION_BY_FACTOR;
        m_CompressibilityData.SetDefaults();
    } else {
        m_nCompressibilityCorrection = CORRECTION_BY_MODEL;
    }

    // 12. Gas list and mixture percentages: always five.
    SDoubleArray percentages;
    if (version < 7) {
        m_GasList.Clear();
    } else if (ReadNested(is, m_GasList)) {
        percentages.ReadData(is);
    }
    // Whatever count was stored, the member ends up with five values: three stored percentages are
    // followed by two zeros, and of seven the last two are dropped.
    SDoubleArray five(kMixtureCount);
    for (DWORD k = 0; k < kMixtureCount; ++k)
        five[k] = k < percentages.GetCount() ? percentages[k] : 0.0;
    m_MixturePercentages = five;

    // 13. Compressibility data: in the record from version 9; versions 5 to
    //     8 keep it in older parts of the file (read with the parts), older
    //     versions have none.
    if (version >= 9)
        ReadNested(is, m_CompressibilityData);
    else if (version < 5)
        m_CompressibilityData.SetDefaults();

    // 14. Option flags and vapor temperature.
    if (version == 10 || version >= 12) {
        // Version 11 lacks this block although version 10 has it, so the condition cannot be
        // shortened to "from 10". The vapor word is consumed even when the capability discards it.
        NBinaryIO::ReadI16(is, word);
        m_nDosingOption1 = word;
        NBinaryIO::ReadI16(is, word);
        m_nDosingOption2 = word;
        NBinaryIO::ReadI16(is, word);
        m_nVaporOption = HasCapability(CAP_VAPOR_OPTION) ? word : 0;
        m_VaporTemperature.ReadData(is);
    }

    // Single reads are not checked above; one failure leaves the stream bad and is caught here.
    // Fields are stored as they are read, so a result of 0 can leave the record partly changed.
    if (!is.good())
        return 0;
    // Set after the stream check, so just a record that was read completely asks for its older
    // part.
    if (version >= 5 && version <= 8)
        m_nPendingLegacyVersion = static_cast<BYTE>(version);
    return 1;
}

WORD CGasAdsAdsorptiveData::WriteData(std::ostream& os)
{
    // The order and widths must match the version-13 path of ReadData exactly. The version byte is
    // not written here. A change of layout needs a higher kVersion, a branch in ReadData for the
    // older form and a new sum in GetSize.
    GetName().WriteBinary(os);
    m_strFormula.WriteBinary(os);
    NBinaryIO::WriteI16(os, m_nDosingMode);
    m_ManifoldPressure.WriteData(os);
    NBinaryIO::WriteI16(os, m_nSaturationLock);
    NBinaryIO::WriteDouble(os, m_dNonIdeality);
    NBinaryIO::WriteDouble(os, m_dDensityConversion);
    NBinaryIO::WriteDouble(os, m_dHardSphereDiameter);
    NBinaryIO::WriteDouble(os, m_dCrossSectionalArea);
    m_MolecularWeight.WriteData(os);
    m_MassFlowConstant.WriteData(os);
    // The stream is tested before each nested record, so nothing more is written to one that has
    // failed; a nested result of 0 also ends the write with 0.
    if (!os.good() || m_PSatTable.Write(os) == 0)
        return 0;
    m_strPropertyFile.WriteBinary(os);
    NBinaryIO::WriteI16(os, m_nCompressibilityCorrection);
    if (!os.good() || m_GasList.Write(os) == 0)
        return 0;
    m_MixturePercentages.WriteData(os);
    if (!os.good() || m_CompressibilityData.Write(os) == 0)
        return 0;
    NBinaryIO::WriteI16(os, m_nDosingOption1);
    NBinaryIO::WriteI16(os, m_nDosingOption2);
    NBinaryIO::WriteI16(os, m_nVaporOption);
    m_VaporTemperature.WriteData(os);
    return os.good() ? 1 : 0;
}

// ---- values -----------------------------------------------------------------------------

void CGasAdsAdsorptiveData::Assign(const CGasAdsAdsorptiveData& other)
{
    // Copies stored values alone; a pending legacy version stays with its own record. A new stored
    // field belongs here, in the copy constructor, in SetDefaults and in the read, write and size
    // methods.
    if (&other == this)
        return;
    SetName(other.GetName());
    m_strFormula = other.m_strFormula;
    m_nDosingMode = other.m_nDosingMode;
    m_ManifoldPressure = other.m_ManifoldPressure;
    m_nSaturationLock = other.m_nSaturationLock;
    m_dNonIdeality = other.m_dNonIdeality;
    m_dDensityConversion = other.m_dDensityConversion;
    m_dHardSphereDiameter = other.m_dHardSphereDiameter;
    m_dCrossSectionalArea = other.m_dCrossSectionalArea;
    m_MolecularWeight = other.m_MolecularWeight;
    m_MassFlowConstant = other.m_MassFlowConstant;
    m_PSatTable.Assign(other.m_PSatTable);
    m_CompressibilityData = other.m_CompressibilityData;
    m_strPropertyFile = other.m_strPropertyFile;
    m_nCompressibilityCorrection = other.m_nCompressibilityCorrection;
    m_MixturePercentages = other.m_MixturePercentages;
    m_GasList.Assign(other.m_GasList);
    m_nDosingOption1 = other.m_nDosingOption1;
    m_nDosingOption2 = other.m_nDosingOption2;
    m_nVaporOption = other.m_nVaporOption;
    m_VaporTemperature = other.m_VaporTemperature;
}

bool CGasAdsAdsorptiveData::HasCapability(LONG code) const
{
    return LookUpCapability(GetPartMap(), code);
}

void CGasAdsAdsorptiveData::ResetFluidPropertyModel()
{
    m_CompressibilityData.SetModel(CFluidPropertyModel());
}

int CGasAdsAdsorptiveData::ImportFluidPropertyFile(const CStr& path)
{
    const int status = m_CompressibilityData.GetModel().ImportFile(path);
    // A file with rows of the wrong length still counts as imported, so its path is kept; with
    // another status the old path stays beside the old model.
    if (status == CFluidPropertyModel::STATUS_OK || status == CFluidPropertyModel::STATUS_ROW_LENGTH)
        m_strPropertyFile = path;
    return status;
}

namespace {
CGasAdsAdsorptiveData::SEditorHooks EditorHooks()
{
    // The registry row is looked up on each call instead of being stored, so editors registered
    // after a record was created are found.
    return GetEditors<CGasAdsAdsorptiveData::SEditorHooks>(RecordEditors(CGasAdsAdsorptiveData::kDataId));
}
} // namespace

WORD CGasAdsAdsorptiveData::Edit(CContainer* pContainer)
{
    return EditorHooks().pEdit ? EditorHooks().pEdit(*this, pContainer) : 0;
}

CSubEditor* CGasAdsAdsorptiveData::CreateNoviceSubEditor(CZVBaseView* pView, UINT nControlId)
{
    return EditorHooks().pCreateNovice ? EditorHooks().pCreateNovice(*this, pView, nControlId) : nullptr;
}

UINT CGasAdsAdsorptiveData::GetEditorTemplateId() const
{
    // The first condition that holds decides, so the order is a ranking. The option key beats the
    // capabilities, and a file with both 1030 and 1061 gets the 1030 template.
    if (IsOptionKeyOn(kOptionKeyAlternativeEditor))
        return IDD_ADSORPTIVE_ALTERNATIVE;
    if (HasCapability(CAP_EDITOR_TEMPLATE))
        return IDD_ADSORPTIVE_1030;
    if (HasCapability(CAP_REPORT_MASS_FLOW))
        return IDD_ADSORPTIVE_1061;
    if (HasCapability(CAP_PROPERTY_FILE))
        return IDD_ADSORPTIVE_1050;
    return IDD_ADSORPTIVE;
}

DManifoldPress CGasAdsAdsorptiveData::GetMaxDosePressure(double temperature) const
{
    const double manifold = m_ManifoldPressure.GetValue();
    const CFluidPropertyModel& model = GetFluidPropertyModel();
    // The limit applies just when the model does the correction, holds data and has a real
    // temperature; otherwise the manifold pressure is returned unchanged.
    if (m_nCompressibilityCorrection != CORRECTION_BY_MODEL || model.IsEmpty() || temperature == 0.0)
        return DManifoldPress(manifold);
    // The second call, with the flag set, is made just when the first finds no pressure at this
    // temperature. If both fail there is no limit to apply.
    double saturation = 0.0;
    if (!model.SaturationPressureAt(saturation, temperature, false) &&
        !model.SaturationPressureAt(saturation, temperature, true))
        return DManifoldPress(manifold);
    // With a saturation pressure of 760 the limit is 741, so a manifold pressure of 925 is cut to
    // 741; with 1000 the limit is 975 and 925 stands. The two are compared without conversion and
    // must be in the same unit.
    const double limit = 0.975 * saturation;
    return DManifoldPress(manifold < limit ? manifold : limit);
}

double CGasAdsAdsorptiveData::GetDensityConversionAt(double temperature,
                                                     const CCompressibilityDataContainer& data) const
{
    if (!HasCapability(CAP_MODEL_DENSITY))
        return m_dDensityConversion;
    // A liquid molar volume of 34.67 gives 34.67 / 22414 = 0.0015468, the same as the default
    // factor. The volume comes from the data passed in, not from this record's own compressibility
    // data.
    const double factor = data.GetLiquidMolarVolume(temperature) / 22414.0;
    return factor < 0.0 ? 0.0 : factor;
}

CStr CGasAdsAdsorptiveData::GetMixtureText() const
{
    if (!HasCapability(CAP_MIXTURE_COUNT_TEXT))
        return CStr(IDS_MIXTURE);
    // Six components are named just when capability 1044 is present and 1045 is not; otherwise the
    // text says three. The number serves the text alone, as the record stores five percentages in
    // both cases.
    const int components = HasCapability(CAP_MIXTURE_SIX) && !HasCapability(CAP_DOSING_SECOND) ? 6 : 3;
    return FormatToStr(MakeFormatFromId(IDS_MIXTURE_COUNT) % components);
}

// ---- default adsorptive and older data -------------------------------------------------

void CGasAdsAdsorptiveData::SetAdsorptiveFolderProvider(FolderProvider provider)
{
    // One provider serves all records of the program. Setting an empty function brings back the
    // folder of the file subsystem.
    FolderProviderSlot() = std::move(provider);
}

CFileSpec CGasAdsAdsorptiveData::GetAdsorptiveFolder()
{
    if (const FolderProvider& provider = FolderProviderSlot())
        return provider();
    // The file subsystem's folder of adsorptive files.
    CFileSpec folder;
    // Each step may be missing; the result is then an empty folder, for which AdsorptiveFiles
    // returns no files.
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        if (CDataLocation* pLocation = pFiles->GetFileTypeRecord(0); pLocation && !pLocation->GetFolder().IsEmpty())
            folder.SetDirectoryPath(pLocation->GetFolder());
    return folder;
}

void CGasAdsAdsorptiveData::LoadDefaultAdsorptive(const CStr& formula)
{
    // A record that was read from its file or already named is left alone, which makes the call
    // harmless after a successful attachment.
    if (GetName() != CStr(kNoSelection))
        return;
    for (const std::filesystem::path& path : AdsorptiveFiles(GetAdsorptiveFolder())) {
        std::ifstream file(path, std::ios::in | std::ios::binary);
        if (!file.is_open())
            continue;
        // Just the attributes are read to find the match. Unreadable files, files without valid
        // attributes and files with another formula are passed over.
        const CSubsetFileAttributeReader attributes(file);
        if (!attributes.IsValid() || attributes.GetText(kFormulaAttribute) != formula)
            continue;
        // The search stops at the first match whether or not the load succeeds; later files with
        // the same formula are not tried.
        LoadFromFile(CFileSpec(CStr::FromUtf8(path.string())), Hub::ACCESS_READ);
        return;
    }
}

void CGasAdsAdsorptiveData::LoadFolderAdsorptives(CFileManager* pManager, LONG mode)
{
    // Clearing first means a repeated call replaces the list and does not add duplicates.
    ClearFolderAdsorptives();
    for (const std::filesystem::path& path : AdsorptiveFiles(GetAdsorptiveFolder())) {
        // The constructor reads the file. Since it also runs the default search, a record whose
        // name stays unselected may take the values of the "N2" file instead.
        auto record = std::make_unique<CGasAdsAdsorptiveData>(pManager, CFileSpec(CStr::FromUtf8(path.string())),
                                                              mode, kDataId, CStr(u"N2"));
        if (record->IsValid())
            m_FolderAdsorptives.push_back(std::move(record));
    }
}

void CGasAdsAdsorptiveData::ClearFolderAdsorptives()
{
    m_FolderAdsorptives.clear();
}

void CGasAdsAdsorptiveData::ApplyLegacyMatch(CStr& messages, const CStr& formula, bool ignoreCase,
                                             bool reportMissing)
{
    // The list is in file-name order and the first equal formula wins. Assign then replaces all
    // stored values, including the name and formula the caller set beforehand.
    for (const auto& record : m_FolderAdsorptives) {
        const bool same = ignoreCase ? record->m_strFormula.CompareNoCase(formula) == 0
                                     : record->m_strFormula.Compare(formula) == 0;
        if (same) {
            Assign(*record);
            return;
        }
    }
    if (!reportMissing)
        return;
    // Without a match the name and formula become placeholders, while the constants keep the
    // defaults the importer set. When reporting is off, the record stays as the caller left it.
    AppendMessage(messages, FormatToStr(MakeFormatFromId(IDS_LEGACY_NOT_FOUND) % formula));
    SetName(CStr(kUnknownName));
    m_strFormula = kUnknownFormula;
}

void CGasAdsAdsorptiveData::SetFromLegacyGasCode(CStr& messages, int gasCode)
{
    // The folder records are needed just for the match below, and the list is released at the end
    // so that they are not held open in memory.
    LoadFolderAdsorptives(GetManager());
    SetDefaults();
    const SOlderGas entry = NOlderGases::GetSiGas(gasCode);
    SetName(entry.name);
    m_strFormula = entry.symbol;
    // The user-defined gas has no file to match, so it gets the placeholders and a message; other
    // codes are matched by symbol, with case counting.
    if (gasCode == NOlderGases::kSiUserGas) {
        SetName(CStr(kUnknownName));
        m_strFormula = kUnknownFormula;
        AppendMessage(messages, CStr(IDS_LEGACY_OTHER));
    } else {
        ApplyLegacyMatch(messages, entry.symbol, false, true);
    }
    ClearFolderAdsorptives();
}

void CGasAdsAdsorptiveData::SetFromLegacyGasCodeAndDiameter(CStr& messages, int gasCode, double diameter)
{
    LoadFolderAdsorptives(GetManager());
    SetDefaults();
    const SOlderGas entry = NOlderGases::GetSmGas(gasCode);
    SetName(entry.name);
    m_strFormula = entry.symbol;
    if (gasCode == NOlderGases::kSmUserGas) {
        SetName(CStr(kUnknownName));
        m_strFormula = kUnknownFormula;
        AppendMessage(messages, CStr(IDS_LEGACY_OTHER));
        m_dHardSphereDiameter = diameter;
    }
    // A copy of the formula is passed because ApplyLegacyMatch overwrites the member its argument
    // would otherwise refer to. For the user gas the placeholder is looked up too, but a miss is
    // not reported, since its message has been added already.
    ApplyLegacyMatch(messages, CStr(m_strFormula), true, gasCode != NOlderGases::kSmUserGas);
    // Set again after the match, because Assign brings in the diameter of the matched file and the
    // sample's own value must win.
    m_dHardSphereDiameter = diameter;
    ClearFolderAdsorptives();
}

void CGasAdsAdsorptiveData::SetFromLegacyFormula(CStr& messages, const CStr& formula)
{
    LoadFolderAdsorptives(GetManager());
    SetDefaults();
    // The formula serves as the name until a match supplies the real one; without a match both
    // become placeholders.
    SetName(formula);
    m_strFormula = formula;
    ApplyLegacyMatch(messages, formula, true, true);
    ClearFolderAdsorptives();
}

void CGasAdsAdsorptiveData::SetFromLegacyAnalysisRecord(const BYTE* record, std::size_t size)
{
    SetDefaults();
    // The non-ideality factor has the highest of the three offsets, so this one test covers them
    // all: 8344 + 4 means at least 8348 bytes.
    if (record == nullptr || size < kLegacyNonIdealityOffset + 4)
        return;
    auto floatAt = [record](std::size_t offset) {
        // The bytes are joined lowest first, so the result does not depend on the byte order or
        // alignment rules of the machine.
        const std::uint32_t bits = std::uint32_t(record[offset]) | (std::uint32_t(record[offset + 1]) << 8) |
                                   (std::uint32_t(record[offset + 2]) << 16) |
                                   (std::uint32_t(record[offset + 3]) << 24);
        return static_cast<double>(std::bit_cast<float>(bits));
    };
    // The older record holds this factor on another scale: a stored 4.712 becomes 4.712 / 76000 =
    // 0.000062, the default. The other two values are taken as they are.
    m_dNonIdeality = floatAt(kLegacyNonIdealityOffset) / 76000.0;
    m_dCrossSectionalArea = floatAt(kLegacyCrossSectionOffset);
    m_dDensityConversion = floatAt(kLegacyDensityOffset);
}

// ---- report items -----------------------------------------------------------------------------------------

namespace {

constexpr UINT IDS_PROPERTIES_TITLE = 8158;
constexpr UINT IDS_ROW_ADSORPTIVE = 8160;
constexpr UINT IDS_ROW_NON_IDEALITY = 8164;
constexpr UINT IDS_ROW_DENSITY = 8165;
constexpr UINT IDS_ROW_DOSING_MODE = 8170;
// The mode strings are consecutive from this id, and AddReportItems adds the mode to it: mode 3
// gives 8174. The numbering must follow EDosingMode.
constexpr UINT IDS_FIRST_DOSING_MODE = 8171;
constexpr UINT IDS_ROW_SATURATION_LOCK = 8179;
constexpr UINT IDS_ROW_FACTORS = 8193;
constexpr UINT IDS_ROW_MODEL = 8194;
constexpr UINT IDS_ROW_PROPERTY_FILE = 8196;
constexpr UINT IDS_ROW_MODEL_IN_USE = 8197;
constexpr UINT IDS_ROW_MANIFOLD = 8304;
constexpr UINT IDS_ROW_DIAMETER = 8307;
constexpr UINT IDS_ROW_AREA = 8310;
constexpr UINT IDS_AREA_UNIT = 3687;
constexpr UINT IDS_ROW_MOL_WEIGHT = 8766;
constexpr UINT IDS_ROW_MASS_FLOW = 8767;
constexpr UINT IDS_ROW_DOSING_OPTION_1 = 24333;
constexpr UINT IDS_ROW_DOSING_OPTION_2 = 24334;
constexpr UINT IDS_ROW_VAPOR_OPTION = 24335;
constexpr UINT IDS_ROW_VAPOR_TEMPERATURE = 24336;
constexpr std::int32_t kReportLeft = 75;
constexpr std::int32_t kReportRight = 775;

// The display text of a value, trimmed, then a blank and its unit text when
// its quantity has one.
template <class T>
CStr WithUnits(const TFormattedNumeric<T>& value)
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

} // namespace

CReportDataItemBase* CGasAdsAdsorptiveData::AddReportItems(CReportTypeData& page, CReportModel& model,
                                                           const CExportOpts* pOptions,
                                                           CReportDataItemBase* pAfter) const
{
    const bool bShow = pOptions == nullptr || pOptions->ShowLabels();
    CReportParamTable table(bShow, &page, pAfter, CStr(IDS_PROPERTIES_TITLE), kReportLeft, kReportRight, model);
    table.AddRow(CStr(IDS_ROW_ADSORPTIVE), GetName() + CStr(u"  (") + m_strFormula + CStr(u")"));
    // The saturation-lock row is left out just for files that have the property-file capability
    // without the correction capability.
    if (!(HasCapability(CAP_PROPERTY_FILE) && !HasCapability(CAP_CORRECTION)))
        table.AddYesNoRow(IDS_ROW_SATURATION_LOCK, m_nSaturationLock != 0);
    table.AddRow(CStr(IDS_ROW_MANIFOLD), WithUnits(m_ManifoldPressure));
    if (HasCapability(CAP_REPORT_DIAMETER))
        table.AddRow(CStr(IDS_ROW_DIAMETER), WithUnits(DMoleculeLength(m_dHardSphereDiameter)));
    const CStr areaUnit(IDS_AREA_UNIT);
    table.AddDoubleRow(IDS_ROW_AREA, 3, m_dCrossSectionalArea, &areaUnit);
    // The model rows need both the model correction and the property-file capability. A record set
    // to the model without that capability still shows the two factors.
    if (m_nCompressibilityCorrection == CORRECTION_BY_MODEL && HasCapability(CAP_PROPERTY_FILE)) {
        if (HasCapability(CAP_CORRECTION))
            table.AddResRow(IDS_ROW_MODEL, 0);
        table.AddYesNoRow(IDS_ROW_MODEL_IN_USE, m_CompressibilityData.GetUseFlag() == 1);
        table.AddTextRow(IDS_ROW_PROPERTY_FILE, m_strPropertyFile);
    } else {
        if (HasCapability(CAP_PROPERTY_FILE))
            table.AddResRow(IDS_ROW_FACTORS, 0);
        table.AddDoubleRow(IDS_ROW_NON_IDEALITY, 7, m_dNonIdeality);
        table.AddDoubleRow(IDS_ROW_DENSITY, 7, m_dDensityConversion);
    }
    table.AddRow(CStr(IDS_ROW_MOL_WEIGHT), WithUnits(m_MolecularWeight));
    if (HasCapability(CAP_REPORT_MASS_FLOW))
        table.AddRow(CStr(IDS_ROW_MASS_FLOW), WithUnits(m_MassFlowConstant));
    // Where the second mode has no capability of its own, it is shown as a mixture, in line with
    // ReadData, which keeps that mode when the mixture capability is present.
    const bool bMixtureText =
        m_nDosingMode == DOSING_MIXTURE || (m_nDosingMode == DOSING_SECOND && !HasCapability(CAP_DOSING_SECOND));
    if (bMixtureText)
        table.AddRow(CStr(IDS_ROW_DOSING_MODE), GetMixtureText());
    else
        table.AddResRow(IDS_ROW_DOSING_MODE, IDS_FIRST_DOSING_MODE + static_cast<UINT>(std::max<short>(m_nDosingMode, 0)));
    // The option rows follow the mode: the two dosing options for modes 1 and 2, the vapor
    // settings for mode 3, and none for the first and gas-list modes.
    if (m_nDosingMode == DOSING_SECOND || m_nDosingMode == DOSING_MIXTURE) {
        table.AddYesNoRow(IDS_ROW_DOSING_OPTION_1, m_nDosingOption1 != 0);
        table.AddYesNoRow(IDS_ROW_DOSING_OPTION_2, m_nDosingOption2 != 0);
    } else if (m_nDosingMode == DOSING_VAPOR) {
        table.AddRow(CStr(IDS_ROW_VAPOR_TEMPERATURE), WithUnits(m_VaporTemperature));
        table.AddYesNoRow(IDS_ROW_VAPOR_OPTION, m_nVaporOption != 0);
    }
    // The saturation-pressure table is chained behind this one, and the last item is returned so
    // that the caller can link the next. With capability 1057 the chain ends at the properties
    // table.
    CReportDataItemBase* pLast = &table.GetTableData();
    if (!HasCapability(CAP_MODEL_DENSITY))
        pLast = m_PSatTable.AddReportTable(page, model, pLast, bShow);
    return pLast;
}
