/*
 * Converts a unit's calibration record between memory and its 64 bytes, derives the report's
 * pressures from it, merges a record that comes from the unit, and keeps the computer's copy in
 * the unit's data file. The same Write and Read serve both the wire block and the file part, so a
 * change of layout touches both. CCalDataKex::Merge changes the record in memory through
 * MergeCalRecordKex and then saves it. Loading from another file goes the other way round: the new
 * record is kept only after it has been saved.
 */
#include "degas/unit/CalDataKex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Format.h"
#include "core/Logger.h"
#include "instrument/WireBytes.h"
#include "storage/FileManager.h"
#include "storage/SubsetFile.h"

using namespace NWire;

// ---- record -------------------------------------------------------------------------------

void SCalRecordKex::Write(BYTE* p) const
{
    // The offsets are the format itself and do not depend on how the struct lies in memory. The
    // caller provides room for 64 bytes, and Read must use the same offsets.
    PutI32(p + 0, offsetDate);
    PutI32(p + 4, scaleDate);
    PutFloat(p + 8, pressureOffset);
    PutFloat(p + 12, pressureScale);
    PutI32(p + 16, vacuumPointDate);
    PutI32(p + 20, atmospherePointDate);
    PutFloat(p + 24, vacuumPointReading);
    PutFloat(p + 28, atmospherePointReading);
    PutFloat(p + 32, vacuumPointPressure);
    PutFloat(p + 36, atmospherePointPressure);
    PutI32(p + 40, servoLowDate);
    PutI32(p + 44, servoHighDate);
    PutFloat(p + 48, servoLowSetting);
    PutFloat(p + 52, servoHighSetting);
    PutFloat(p + 56, servoLowReading);
    PutFloat(p + 60, servoHighReading);
}

SCalRecordKex SCalRecordKex::Read(const BYTE* p)
{
    SCalRecordKex r;
    r.offsetDate = GetI32(p + 0);
    r.scaleDate = GetI32(p + 4);
    r.pressureOffset = GetFloat(p + 8);
    r.pressureScale = GetFloat(p + 12);
    r.vacuumPointDate = GetI32(p + 16);
    r.atmospherePointDate = GetI32(p + 20);
    r.vacuumPointReading = GetFloat(p + 24);
    r.atmospherePointReading = GetFloat(p + 28);
    r.vacuumPointPressure = GetFloat(p + 32);
    r.atmospherePointPressure = GetFloat(p + 36);
    r.servoLowDate = GetI32(p + 40);
    r.servoHighDate = GetI32(p + 44);
    r.servoLowSetting = GetFloat(p + 48);
    r.servoHighSetting = GetFloat(p + 52);
    r.servoLowReading = GetFloat(p + 56);
    r.servoHighReading = GetFloat(p + 60);
    return r;
}

std::int32_t SCalRecordKex::ServoDate() const
{
    // One dated servo point is not enough: with low dated 500 and high 0 the result is 0, not 500.
    if (!IsValidDate(servoLowDate) || !IsValidDate(servoHighDate))
        return 0;
    return servoLowDate > servoHighDate ? servoLowDate : servoHighDate;
}

double SCalRecordKex::GaugeNominal() const
{
    // The curve is a straight line in 4 - log10(pressure): a is 7 for 0.001 torr and b about 1.12
    // for 760 torr. The slope c spreads that difference over the 244611808.5 counts between the
    // two nominal readings, and d is the reading at which the line crosses 0. Higher readings
    // therefore mean lower pressures.
    const float a = 4.0f - std::log10(0.001f);
    const float b = 4.0f - std::log10(760.0f);
    const float c = (a - b) / 244611808.5f;
    const float d = 252329328.0f - a / c;
    float v = c * (vacuumPointReading - d);
    // A NaN reading stays NaN; the limits hold every other one.
    if (v > 4.0f)
        v = 4.0f;
    else if (v < -1.0f)
        v = -1.0f;
    return static_cast<double>(std::pow(10.0f, 4.0f - v));
}

double SCalRecordKex::OffsetPressure() const
{
    // The nominal span is 204010948 counts for 1000 torr, so an offset about 204011 counts above
    // the nominal one gives 1 torr.
    return (static_cast<double>(pressureOffset) - kNominalOffset) * kNominalScale;
}

double SCalRecordKex::ScalePercent() const { return static_cast<double>(pressureScale) * 100.0 / kNominalScale; }

double SCalRecordKex::ServoNominal(double setting)
{
    // k is the nominal number of counts per drive step, 204010948 / 3113 or about 65535.16. The
    // middle setting 2538.5 lies half the span below full scale and so gives 500 torr.
    const double k = (kFullScaleCounts - kNominalOffset) / (kServoHighSetting - kServoLowSetting);
    const double counts = kFullScaleCounts - k * (kServoHighSetting - setting);
    return (counts - kNominalOffset) * kNominalScale;
}

double SCalRecordKex::ServoActual(double reading) const
{
    return (reading - static_cast<double>(pressureOffset)) * static_cast<double>(pressureScale);
}

// ---- wire block ---------------------------------------------------------------------------

void SCalBlockKex::Write(BYTE* p) const
{
    record.Write(p);
    PutI32(p + 64, mode);
    PutI32(p + 68, 0);
}

SCalBlockKex SCalBlockKex::Read(const BYTE* p)
{
    // Bytes 68 to 71 are reserved and are not looked at here.
    SCalBlockKex b;
    b.record = SCalRecordKex::Read(p);
    b.mode = GetI32(p + 64);
    return b;
}

SCalBlockKex SCalBlockKex::Nominal(std::int32_t nDate)
{
    // Reading a zeroed buffer clears every field. A default-constructed record would not do,
    // because it carries nominal gauge and servo values instead of zeros.
    BYTE zero[SCalRecordKex::kSize] = {};
    SCalBlockKex b;
    b.record = SCalRecordKex::Read(zero);
    b.record.offsetDate = nDate;
    b.record.scaleDate = nDate;
    b.record.pressureOffset = static_cast<float>(SCalRecordKex::kNominalOffset);
    b.record.pressureScale = static_cast<float>(SCalRecordKex::kNominalScale);
    b.mode = kModeReplace;
    return b;
}

// ---- merge --------------------------------------------------------------------------------

namespace {

// Values differ when their bytes do (a NaN that arrives again is no change).
bool Differs(float a, float b) { return std::memcmp(&a, &b, sizeof a) != 0; }

// One item: its date and one or two values on each side.
void MergeItem(std::int32_t& myDate, float* mine[2], std::int32_t inDate, const float in[2], int nValues,
               std::int32_t nNow, SCalMergeKex& flags)
{
    // The date is filled in before the comparison, because -1 would otherwise lose against any
    // valid later date. With nNow 1000 and myDate 900, an incoming -1 becomes 1000 and the
    // incoming values win. The flag is set whichever side wins.
    if (inDate == -1) {
        inDate = nNow;
        flags.dateFilled = true;
    }
    if (inDate < myDate) {
        flags.computerNewer = true;
    } else if (inDate > myDate) {
        myDate = inDate;
        for (int i = 0; i < nValues; ++i)
            *mine[i] = in[i];
        flags.unitNewer = true;
    } else {
        // With equal dates the incoming values still replace differing ones, but no flag is set,
        // so the caller cannot tell this case from an unchanged item.
        bool bDiffers = false;
        for (int i = 0; i < nValues; ++i)
            bDiffers = bDiffers || Differs(*mine[i], in[i]);
        if (bDiffers)
            for (int i = 0; i < nValues; ++i)
                *mine[i] = in[i];
    }
}

} // namespace

SCalMergeKex MergeCalRecordKex(SCalRecordKex& mine, SCalRecordKex in, bool bReplace, std::int32_t nNow)
{
    // The flags add up over the items, so computerNewer and unitNewer can both be true after one
    // merge.
    SCalMergeKex flags;
    // A replace also takes over the atmosphere point, which the merge below leaves alone, and
    // keeps incoming dates of -1 as they are.
    if (bReplace) {
        mine = in;
        return flags;
    }
    {
        // The second slot may be null because MergeItem touches only the first nValues entries,
        // here one.
        float* m[2] = {&mine.pressureOffset, nullptr};
        const float v[2] = {in.pressureOffset, 0};
        MergeItem(mine.offsetDate, m, in.offsetDate, v, 1, nNow, flags);
    }
    {
        float* m[2] = {&mine.pressureScale, nullptr};
        const float v[2] = {in.pressureScale, 0};
        MergeItem(mine.scaleDate, m, in.scaleDate, v, 1, nNow, flags);
    }
    {
        // Reading and pressure share one date, so they must move together; a reading from one side
        // with a pressure from the other would describe no real calibration point.
        float* m[2] = {&mine.vacuumPointReading, &mine.vacuumPointPressure};
        const float v[2] = {in.vacuumPointReading, in.vacuumPointPressure};
        MergeItem(mine.vacuumPointDate, m, in.vacuumPointDate, v, 2, nNow, flags);
    }
    {
        float* m[2] = {&mine.servoLowSetting, &mine.servoLowReading};
        const float v[2] = {in.servoLowSetting, in.servoLowReading};
        MergeItem(mine.servoLowDate, m, in.servoLowDate, v, 2, nNow, flags);
    }
    {
        float* m[2] = {&mine.servoHighSetting, &mine.servoHighReading};
        const float v[2] = {in.servoHighSetting, in.servoHighReading};
        MergeItem(mine.servoHighDate, m, in.servoHighDate, v, 2, nNow, flags);
    }
    return flags;
}

// ---- the computer's copy ------------------------------------------------------------------

CCalDataKex::CCalDataKex(const CFileSpec& dataFile, bool bDemo, CFileManager* pManager, LONG nKind)
    : CCoordSubset(pManager != nullptr ? pManager : GetFileManager(), dataFile, nKind, true), m_DataFile(dataFile), m_nKind(nKind)
{
    SetDefaults();
    (void)AttachToFile();
    if (!IsValid() && !bDemo)
        LogPostError(CStr(MakeFormatFromId(IDS_NOT_READ) % dataFile.GetPath()));
}

CCalDataKex::CCalDataKex(CFileManager* pManager) : CCoordSubset(pManager), m_nKind(kAccess) { SetDefaults(); }

CCalDataKex::~CCalDataKex() = default;

WORD CCalDataKex::ReadData(std::istream& is)
{
    // Defaults come first, so a short read returns 0 with a nominal record instead of the previous
    // values. Only 64 bytes are taken; whatever a newer version appends is left in the stream.
    SetDefaults();
    BYTE b[SCalRecordKex::kSize];
    if (!is.read(reinterpret_cast<char*>(b), sizeof b))
        return 0;
    m_Record = SCalRecordKex::Read(b);
    return 1;
}

WORD CCalDataKex::WriteData(std::ostream& os)
{
    BYTE b[SCalRecordKex::kSize];
    m_Record.Write(b);
    os.write(reinterpret_cast<const char*>(b), sizeof b);
    return os.good() ? 1 : 0;
}

bool CCalDataKex::IsComplete() const
{
    // The atmosphere point is not asked for, in keeping with the merge, which does not bring its
    // date over from the unit.
    const SCalRecordKex& r = m_Record;
    return SCalRecordKex::IsValidDate(r.offsetDate) && SCalRecordKex::IsValidDate(r.scaleDate) &&
           SCalRecordKex::IsValidDate(r.vacuumPointDate) && SCalRecordKex::IsValidDate(r.servoLowDate) &&
           SCalRecordKex::IsValidDate(r.servoHighDate);
}

SCalMergeKex CCalDataKex::Merge(const SCalRecordKex& incoming, bool bReplace, std::int32_t nNow)
{
    // The save follows even when the merge changed nothing. Its failure is posted by Save but does
    // not show in the returned flags.
    const SCalMergeKex flags = MergeCalRecordKex(m_Record, incoming, bReplace, nNow);
    (void)Save();
    return flags;
}

bool CCalDataKex::SaveQuietly()
{
    // Without a subset file no save is tried and the result is false. The flush runs in either
    // case, and its outcome does not affect the result.
    const bool bSaved = GetSubsetFile() != nullptr && SaveToFile(CFileSpec()) != 0;
    (void)Flush();
    return bSaved;
}

bool CCalDataKex::Save()
{
    if (SaveQuietly())
        return true;
    LogPostError(CStr(MakeFormatFromId(IDS_NOT_WRITTEN) % m_DataFile.GetPath()));
    return false;
}

bool CCalDataKex::SaveCopyTo(const CFileSpec& file)
{
    // This has to be a copy taken before the save, since the save can change what GetFileSpec
    // returns.
    const CFileSpec own = GetFileSpec();
    const bool bSaved = SaveToFile(file) != 0;
    // A successful save as another file moves the part's hold there: it goes
    // back to the unit's own file.
    if (GetSubsetFile() == nullptr || GetFileSpec().GetPath().ToU16String() != own.GetPath().ToU16String())
        (void)SwitchFile(own, m_nKind);
    return bSaved;
}

int CCalDataKex::LoadCopyFrom(const CFileSpec& file)
{
    // The snapshot holds the record as it was before the load. Every way out must drop it, and the
    // failure paths must restore it first.
    PushSnapshot();
    if (LoadFromFile(file, kReadOtherFile) == 0) {
        RestoreSnapshot();
        DropSnapshot();
        return 1;
    }
    // The loaded values stay only when they reached the unit's own file.
    if (!SaveQuietly()) {
        // SaveQuietly posts no message, so the return value 2 is what tells the caller about the
        // failed write.
        RestoreSnapshot();
        DropSnapshot();
        return 2;
    }
    DropSnapshot();
    return 0;
}
