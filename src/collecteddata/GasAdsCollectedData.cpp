/*
 * Holds a sample's collected gas adsorption data (points, saturation-pressure readings, free
 * space, fluid data and mass signals) and keeps it as one versioned record. Construction links the
 * parts, sets defaults and then attaches to the file. ReadData and ReadParts together bring older
 * records into the present members, while WriteData writes only the newest layout.
 * MergeWithStoredCopy reconciles this object with the file's copy according to its access kind.
 * Setters for points and readings change a part and then tell the observers, unless an update is
 * open.
 */
#include "collecteddata/GasAdsCollectedData.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "analysiscond/ReportListLink.h"
#include "collecteddata/CollectedDataSettings.h"
#include "collecteddata/ConditionFreeSpace.h"
#include "core/BinaryIO.h"
#include "gas/CompressibilityData.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "storage/BaseRequest.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

namespace {

// The fluid-property part of records 9 to 11.
constexpr BYTE kFirstSeparateFluidVersion = 9;
constexpr BYTE kLastSeparateFluidVersion = 11;
// Reads a field of fixed length and keeps the text up to its first zero byte, so padding is
// dropped. When the read fails, ok is false and the text stays empty.
CStr ReadNarrowText(std::istream& is, std::size_t length, bool& ok)
{
    std::string bytes;
    ok = NBinaryIO::ReadBytes(is, length, bytes);
    CStr text;
    if (ok)
        text.AssignNarrow(bytes.c_str(), std::strlen(bytes.c_str()));
    return text;
}

// The mass signals. A matrix without columns (or rows) holds no value and
// reads as the empty matrix: its row count alone could demand millions of
// empty rows from a few bytes.
bool ReadSignalMatrix(std::istream& is, DoubleMatrix& matrix)
{
    // ReadData reads the two counts itself, so the position before them is kept and restored once
    // they have been checked. A stream that cannot tell its position is refused.
    const std::streampos start = is.tellg();
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    if (start == std::streampos(-1) || !NBinaryIO::ReadU32(is, rows) || !NBinaryIO::ReadU32(is, columns))
        return false;
    // Checked before the empty case, so a row count over the limit fails even when there are no
    // columns.
    if (rows > DoubleMatrix::kMaxStoredRows || columns > DoubleMatrix::kMaxStoredColumns)
        return false;
    if (rows == 0 || columns == 0) {
        matrix.Clear();
        return true;
    }
    is.seekg(start);
    return matrix.ReadData(is) != 0;
}

} // namespace

ICollectedDataObserver::~ICollectedDataObserver() = default;

SPreparedCollectedData::SPreparedCollectedData()
    : table(NReportListLink::GetFileTypeData(NReportListLink::kPressureTableDataId))
{
}

// ---- construction -------------------------------------------------------------------------------

CGasAdsCollectedData::CGasAdsCollectedData(CCoordSubset* pSample)
    : CollectedDataBase(pSample),
      m_PressTable(NReportListLink::GetFileTypeData(NReportListLink::kPressureTableDataId)),
      m_PoAndT(this),
      m_Freespace(this)
{
    ConstructParts();
}

CGasAdsCollectedData::CGasAdsCollectedData(CFileManager* pManager, const CFileSpec& fileSpec, LONG kind)
    : CollectedDataBase(pManager, fileSpec, kind),
      m_PressTable(NReportListLink::GetFileTypeData(NReportListLink::kPressureTableDataId)),
      m_PoAndT(this),
      m_Freespace(this)
{
    ConstructParts();
}

// Shared by both constructors, and its order matters: defaults set after attaching would overwrite
// whatever attaching had put into the members.
void CGasAdsCollectedData::ConstructParts()
{
    m_PoAndT.SetFluidPropertyModel(&m_FluidData.GetModel());
    // Named with its class because a virtual call made during construction does not reach an
    // override in a derived class.
    CGasAdsCollectedData::SetDefaults();
    AttachToFile();
    CheckSharedOnAttach();
}

CGasAdsCollectedData::~CGasAdsCollectedData() = default;

bool CGasAdsCollectedData::HasCapability(LONG code) const
{
    return LookUpCapability(GetPartMap(), code);
}

// ---- part ----------------------------------------------------------------------------------------

void CGasAdsCollectedData::OnFileEvent(const SEventSourceKey& key, CBaseRequest& request)
{
    const SEventSourceKey& own = GetRegistrationKey();
    // A sync request under this object's own key ends here: holders with one of the three access
    // kinds below reread, and others ignore it. Every other event goes to the base class.
    // MergeWithStoredCopy sends such a request after a secured write.
    if (!own.IsEmpty() && key == own && NCollectedData::IsSyncRequest(request)) {
        const LONG kind = GetAccessKind();
        if (kind == Hub::ACCESS_WRITE || kind == NCollectedData::kAccessStation || kind == Hub::ACCESS_EDIT_SHARED)
            Reread();
        return;
    }
    CCoordSubset::OnFileEvent(key, request);
}

WORD CGasAdsCollectedData::ReadParts(CSubsetFile* pFile)
{
    WORD result = CCoordSubset::ReadParts(pFile);
    const BYTE v = GetVersion();
    // The fluid data has moved between versions. Records before 9 have none and get defaults, 9 to
    // 11 keep it as a separate subset read here, and from 12 on ReadData takes it from the record
    // itself, so nothing is done here.
    if (v < kFirstSeparateFluidVersion) {
        m_FluidData.SetDefaults();
    } else if (v <= kLastSeparateFluidVersion && pFile != nullptr) {
        CCompressibilityData legacy(this, &m_FluidData, CCompressibilityData::kCollectedDataCode);
        legacy.SetOwnerVersion(v);
        if (!legacy.ReadParts(pFile)) {
            // A failed read may have filled part of the fluid data, so it goes back to defaults,
            // and the 0 reports the failure even when the base class succeeded.
            m_FluidData.SetDefaults();
            result = 0;
        }
    }
    return result;
}

// The saturation-pressure gas is a subset of its own, written only after the record has been
// written. A failure of either gives 0.
WORD CGasAdsCollectedData::WriteParts(CSubsetFile* pFile)
{
    const WORD written = CollectedDataBase::WriteParts(pFile);
    if (!written)
        return 0;
    return pFile->WriteSubset(m_PoAndT.GetPsatGas()) ? 1 : 0;
}

// The access kind decides which side supplies what. A holder with write access keeps its own
// settings and conditions and takes readings, measurements, header and factors from the stored
// copy. A holder with secured write access does the reverse: it keeps its own readings and takes
// exclusions, settings and conditions. Any other kind is written as it stands.
WORD CGasAdsCollectedData::MergeWithStoredCopy(CSubsetFile* pFile)
{
    if (pFile == nullptr)
        return 0;
    CGasAdsCollectedData stored(GetManager(), GetFileSpec(), Hub::ACCESS_READ);
    if (stored.GetAccessKind() != Hub::ACCESS_READ || !stored.IsValid()) {
        pFile->NotifyError(NSubsetFile::ERR_REFUSED);
        return 0;
    }
    // The copy the file holds, not the one a writing holder would hand over
    // (that may be this object itself).
    stored.SetDefaults();
    // A failed read can leave some members filled, so the defaults are set again and the merge
    // runs against a default record, not half of a stored one.
    if (!pFile->ReadSubset(stored))
        stored.SetDefaults();
    const LONG kind = GetAccessKind();
    if (kind == Hub::ACCESS_WRITE) {
        const WORD merged = m_PressTable.MergeFrom(stored.m_PressTable);
        m_PoAndT.CopyReadings(stored.m_PoAndT);
        m_Freespace.CopyMeasurementsFrom(stored.m_Freespace);
        // The second program text stays this object's own, so it is set aside while the header is
        // copied and put back afterwards.
        const CStr secondText = m_ProgramText2;
        CopyHeaderFrom(stored);
        m_ProgramText2 = secondText;
        m_dFreeSpaceFactor = stored.m_dFreeSpaceFactor;
        m_dNonIdealityCorrection = stored.m_dNonIdealityCorrection;
        if (!merged) {
            // The stored points do not extend these: writing would lose one
            // holder's points, so nothing is written and the user is told.
            pFile->NotifyError(NSubsetFile::ERR_REFUSED);
            return 0;
        }
        return CCoordSubset::WriteParts(pFile);
    }
    if (kind == Hub::ACCESS_WRITE_SECURED) {
        m_PressTable.CopyExclusions(stored.m_PressTable);
        m_PoAndT.CopySettings(stored.m_PoAndT);
        m_Freespace.CopyConditionsFrom(stored.m_Freespace);
        const WORD written = CCoordSubset::WriteParts(pFile);
        const SEventSourceKey& own = GetRegistrationKey();
        // The other holders are told only after a successful write, because they answer the
        // request in OnFileEvent by rereading.
        if (written && !own.IsEmpty() && GetHub() != nullptr) {
            CBaseRequest told(CBaseRequest::REQ_ACCESS, kSyncRequest);
            GetHub()->NotifyHolders(this, own, told);
        }
        return written;
    }
    return CCoordSubset::WriteParts(pFile);
}

// ---- record ------------------------------------------------------------------------------------------

void CGasAdsCollectedData::SetDefaults()
{
    SetHeaderDefaults();
    m_PressTable.SetDefaults();
    m_PoAndT.SetDefaults();
    m_Freespace.SetDefaults();
    m_FluidData.SetDefaults();
    m_ProgramText.Empty();
    m_PortNumber = 1;
    m_dFreeSpaceFactor = NCollectedDataSettings::DefaultFreeSpaceFactor();
    m_dNonIdealityCorrection = NCollectedDataSettings::DefaultNonIdealityCorrection();
    m_strFluidFile.Empty();
}

DWORD CGasAdsCollectedData::GetSize() const
{
    // The 16 stands for the two stored factors, written as doubles of 8 bytes each. A member added
    // to WriteData has to be counted here too.
    return 1 + GetHeaderSize() + m_PressTable.GetSize() + m_PoAndT.GetSize() + m_Freespace.GetSize() + 16 +
           m_strFluidFile.GetStreamSize() + m_MassSignals.GetSize() + m_MassList.GetSize() + m_FluidData.GetSize();
}

// Reads the fields in stream order, and each version test says whether a field is present in that
// layout. Fields that a version lacks get a default or are emptied, so nothing from an earlier
// read remains in them. Any failed read returns 0 at once and leaves the members read so far
// changed.
WORD CGasAdsCollectedData::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    const BYTE v = GetVersion();
    // Versions 0 to 2 have a layout of their own, so the tests below deal with version 3 and
    // later.
    if (v < 3)
        return ReadLegacyRecord(is, v);
    if (!ReadHeader(is))
        return 0;
    if (!m_PressTable.Read(is) || !m_PoAndT.Read(is) || !m_Freespace.Read(is))
        return 0;
    // Up to version 12 the program text and port number stand here. Versions 11 and 12 store the
    // text as a string with its own length, and 3 to 10 as a field of fixed length. From 13 on
    // there is nothing to read at this place.
    if (v < 13) {
        bool ok = true;
        if (v >= 11)
            ok = m_ProgramText.ReadBinary(is);
        else
            m_ProgramText = ReadNarrowText(is, kOldProgramTextLength, ok);
        if (!ok || !ReadU16(is, m_PortNumber))
            return 0;
    }
    if (v >= 4) {
        if (!ReadDouble(is, m_dFreeSpaceFactor))
            return 0;
    } else {
        // Only version 3 comes here, since older records have left through ReadLegacyRecord and
        // later ones store the factor.
        m_dFreeSpaceFactor = NCollectedDataSettings::DefaultFreeSpaceFactor();
    }
    if (v >= 8) {
        if (!ReadDouble(is, m_dNonIdealityCorrection))
            return 0;
    } else {
        // Versions 3 to 7 come here; the stored correction begins with version 8.
        m_dNonIdealityCorrection = NCollectedDataSettings::DefaultNonIdealityCorrection();
    }
    if (v < 13) {
        if (v >= 6) {
            if (!m_ProgramText2.ReadBinary(is))
                return 0;
        } else {
            m_ProgramText2.Empty();
        }
    }
    // Version 9 exists in two layouts: one has the fluid file name but no mass signals, the other
    // the signals but no name. Peeking at the stream tells them apart. From version 10 on both are
    // present, so the peek is made for version 9 alone.
    const bool early9 = v == 9 && CStr::PeekLegacyForm(is);
    if (v >= 10 || early9) {
        if (!m_strFluidFile.ReadBinary(is))
            return 0;
    } else {
        m_strFluidFile.Empty();
    }
    if (v >= 10 || (v == 9 && !early9)) {
        if (!ReadSignalMatrix(is, m_MassSignals) || !m_MassList.ReadData(is))
            return 0;
    } else {
        m_MassSignals.Clear();
        m_MassList.Clear();
    }
    // Versions 9 to 11 get their fluid data in ReadParts instead.
    if (v >= 12 && !m_FluidData.Read(is))
        return 0;
    return is.good() ? 1 : 0;
}

// The order must match what ReadData expects of the newest version; fields that it reads only
// below 13 are not written. The chain stops at the first failure and gives 0, by which time
// earlier parts may already be in the stream.
WORD CGasAdsCollectedData::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    const bool ok = WriteHeader(os) && m_PressTable.Write(os) && m_PoAndT.Write(os) && m_Freespace.Write(os) &&
                    WriteDouble(os, m_dFreeSpaceFactor) && WriteDouble(os, m_dNonIdealityCorrection) &&
                    m_strFluidFile.WriteBinary(os) && m_MassSignals.WriteData(os) && m_MassList.WriteData(os) &&
                    m_FluidData.Write(os);
    return ok && os.good() ? 1 : 0;
}

void CGasAdsCollectedData::SetStoredFactors(double freeSpaceFactor, double correction)
{
    // Unlike the setters for points and readings, this does not notify the observers.
    m_dFreeSpaceFactor = freeSpaceFactor;
    m_dNonIdealityCorrection = correction;
}

// ---- links -------------------------------------------------------------------------------------------

void CGasAdsCollectedData::SetSampleTube(const CSampleTubeData* pTube)
{
    m_pSampleTube = pTube;
    // The free space has its own link to the tube, so both must be set together or it would go on
    // using the former one.
    m_Freespace.LinkSampleTube(pTube);
}

void CGasAdsCollectedData::SetAdsorptive(CGasAdsAdsorptiveData* pAdsorptive, PoAndTDC* pPoOptions)
{
    m_pAdsorptive = pAdsorptive;
    // Either source may be null, and its table is then linked as null, which replaces a link made
    // earlier.
    m_PoAndT.LinkPsatTables(pAdsorptive != nullptr ? &pAdsorptive->GetPSatTable() : nullptr,
                            pPoOptions != nullptr ? &pPoOptions->GetPsatGas().GetPSatTable() : nullptr);
    // For records up to version 9 the adsorptive supplies the fluid model and file name, replacing
    // whatever reading gave. From version 10 on the record's own are kept.
    if (pAdsorptive != nullptr && GetVersion() <= 9) {
        m_FluidData.SetModel(pAdsorptive->GetFluidPropertyModel());
        m_strFluidFile = pAdsorptive->GetPropertyFileName();
    }
}


// Takes over the full set of conditions, including the factor switch, the fluid file name and the
// fluid data. SetAnalysisConditions is the narrower form: it leaves those three alone but also
// refreshes the mass spectrometer list.
void CGasAdsCollectedData::LinkAnalysisConditions(const PoAndTDC& poOptions, const CGasAdsFreespace& freeSpace,
                                                  BYTE bUseFactor, double nonIdeality, const CStr& fluidFile,
                                                  const CCompressibilityDataContainer& fluidData,
                                                  const DPortVolume& portVolume)
{
    m_PoAndT.InitFromOptions(poOptions);
    // Set after InitFromOptions, so the selection is that of the options whatever the
    // initialisation left.
    m_PoAndT.SetPoSelection(poOptions.GetPoSelection());
    WORD mode = 0;
    double cold = 0.0;
    double warm = 0.0;
    GetConditionFreeSpace(freeSpace, mode, cold, warm);
    m_Freespace.SetConditionsAndMethod(mode, cold, warm, bUseFactor, nonIdeality,
                                       portVolume);
    m_strFluidFile = fluidFile;
    m_FluidData = fluidData;
    // Only Po selection 4 turns this flag on; any other selection clears it, so a change of
    // conditions cannot leave an old setting behind.
    m_PressTable.SetTopShared(poOptions.GetPoSelection() == 4 ? 1 : 0);
}

void CGasAdsCollectedData::SetAnalysisConditions(const PoAndTDC& poOptions, const CGasAdsFreespace& freeSpace,
                                                 double nonIdeality, const DPortVolume& portVolume)
{
    m_PoAndT.InitFromOptions(poOptions);
    m_PoAndT.SetPoSelection(poOptions.GetPoSelection());
    WORD mode = 0;
    double cold = 0.0;
    double warm = 0.0;
    GetConditionFreeSpace(freeSpace, mode, cold, warm);
    m_Freespace.SetConditions(mode, cold, warm, nonIdeality, portVolume);
    // The gas list comes from the adsorptive, so without one the table keeps the list it has.
    if (m_pAdsorptive != nullptr)
        m_PressTable.m_Table.SetMassSpecList(m_pAdsorptive->GetGasList(), m_pGasTable);
    m_PressTable.SetTopShared(poOptions.GetPoSelection() == 4 ? 1 : 0);
}

// ---- setters ----------------------------------------------------------------------------------------

void CGasAdsCollectedData::SetPoint(WORD index, double absolutePressure, double amount, WORD poTag,
                                    WORD isAdsorption)
{
    // As in the setters below, the part is changed first and the observers are told afterwards, so
    // they find the new value when called.
    m_PressTable.SetPoint(index, absolutePressure, amount, poTag, isAdsorption);
    NotifyObservers();
}

void CGasAdsCollectedData::SetMeasuredPo(double po, WORD tag)
{
    m_PoAndT.SetMeasuredPo(po, tag);
    NotifyObservers();
}

void CGasAdsCollectedData::SetIntervalReading(WORD index, double value, WORD tag)
{
    m_PoAndT.SetIntervalReading(index, value, tag);
    NotifyObservers();
}

void CGasAdsCollectedData::SetAltReading(WORD index, double value, WORD tag)
{
    m_PoAndT.SetAltReading(index, value, tag);
    NotifyObservers();
}

void CGasAdsCollectedData::SetPoReading(WORD index, double value, WORD tag)
{
    m_PoAndT.SetPoReading(index, value, tag);
    NotifyObservers();
}

void CGasAdsCollectedData::SetPsatGasReading(WORD index, double value, WORD tag)
{
    m_PoAndT.SetPsatGasReading(index, value, tag);
    NotifyObservers();
}

void CGasAdsCollectedData::SetColdFreeSpace(double volume, WORD tag)
{
    m_Freespace.SetMeasuredCold(volume, tag);
    NotifyObservers();
}

void CGasAdsCollectedData::SetWarmFreeSpace(double volume, WORD tag)
{
    m_Freespace.SetMeasuredWarm(volume, tag);
    NotifyObservers();
}

void CGasAdsCollectedData::SetMassSignals(const DoubleMatrix& signals, const SDoubleArray& masses)
{
    // Signals and masses change together before the single notification, so no observer is called
    // with new signals and old masses.
    m_MassSignals = signals;
    m_MassList = masses;
    NotifyObservers();
}

// ---- observers ----------------------------------------------------------------------------------------

bool CGasAdsCollectedData::AddObserver(ICollectedDataObserver* pObserver)
{
    // Takes the first empty slot and gives false when none is left, as the list does not grow
    // here. Duplicates are not looked for: an observer added twice is called twice and has to be
    // removed twice.
    for (ICollectedDataObserver*& slot : m_Observers) {
        if (slot == nullptr) {
            slot = pObserver;
            return true;
        }
    }
    return false;
}

void CGasAdsCollectedData::RemoveObserver(ICollectedDataObserver* pObserver)
{
    // Empties one slot without moving the others, so an observer can remove itself while
    // NotifyObservers is running. An unknown observer is ignored.
    const auto it = std::find(m_Observers.begin(), m_Observers.end(), pObserver);
    if (it != m_Observers.end())
        *it = nullptr;
}

void CGasAdsCollectedData::EndUpdate()
{
    // The count goes down before the call, so only the outermost end notifies: from 2 to 1 nothing
    // is sent, from 1 to 0 the observers are called once, however many setters ran. That call
    // comes even when nothing has changed.
    --m_nUpdateNesting;
    NotifyObservers();
}

void CGasAdsCollectedData::NotifyObservers()
{
    // Changes made while an update is open are not recorded here; the call from the last EndUpdate
    // stands for them all.
    if (m_nUpdateNesting != 0)
        return;
    for (ICollectedDataObserver* pObserver : m_Observers) {
        if (pObserver != nullptr)
            pObserver->OnCollectedDataChanged(*this);
    }
}
