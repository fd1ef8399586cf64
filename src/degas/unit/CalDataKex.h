#pragma once
// The calibration record of a networked degas unit and the computer's copy
// of it.
//
// SCalRecordKex (64 bytes, little-endian; dates are seconds since
// 1970-01-01 UTC, 0 or -1 = never calibrated; readings in counts, pressures
// in torr):
//   0 int32 offset date        4 int32 scale date
//   8 f32 pressure offset     12 f32 pressure scale (torr per count)
//  16 int32 vacuum-point date 20 int32 atmosphere-point date
//  24 f32 vacuum-point reading 28 f32 atmosphere-point reading
//  32 f32 vacuum-point pressure 36 f32 atmosphere-point pressure
//  40 int32 servo-low date    44 int32 servo-high date
//  48 f32 servo-low setting   52 f32 servo-high setting
//  56 f32 servo-low reading   60 f32 servo-high reading
// SCalBlockKex (72 bytes, operation requests 1 and 2, reply 101): the record,
// int32 Mode at 64 (0 report at connection, 1 report or update after a
// calibration or file load, 2 replace), 4 reserved bytes sent as zero.
//
// CCalDataKex keeps the computer's copy as part 1380 of the unit's data file
// (version 1: the 64 bytes after the version byte, 65 in all; newer versions
// are read too). The merge takes every item from the side with the newer
// date; of the two gauge points only the vacuum point is merged, the
// atmosphere point stays the computer's.
//
// Plain C++; user-interface thread.
#include <cstdint>
#include <istream>
#include <ostream>

#include "core/FileSpec.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

class CFileManager;

struct SCalRecordKex {
    static constexpr DWORD kSize = 64;
    // Nominal transducer: zero at 64424508 counts, 1000 torr at 2^28 counts.
    static constexpr double kNominalOffset = 64424508.0;
    static constexpr double kFullScaleCounts = 268435456.0;
    static constexpr double kNominalScale = 1000.0 / (kFullScaleCounts - kNominalOffset);
    // Nominal gauge curve and servo drive span.
    static constexpr double kGaugeVacuumCounts = 252329328.0;
    static constexpr double kGaugeAtmosphereCounts = 7717519.5;
    static constexpr double kServoLowSetting = 982.0;
    static constexpr double kServoHighSetting = 4095.0;

    std::int32_t offsetDate = 0;
    std::int32_t scaleDate = 0;
    float pressureOffset = static_cast<float>(kNominalOffset);
    float pressureScale = static_cast<float>(kNominalScale);
    std::int32_t vacuumPointDate = 0;
    std::int32_t atmospherePointDate = 0;
    float vacuumPointReading = static_cast<float>(kGaugeVacuumCounts);
    float atmospherePointReading = static_cast<float>(kGaugeAtmosphereCounts);
    float vacuumPointPressure = 0.001f;
    float atmospherePointPressure = 760.0f;
    std::int32_t servoLowDate = 0;
    std::int32_t servoHighDate = 0;
    float servoLowSetting = static_cast<float>(kServoLowSetting);
    float servoHighSetting = static_cast<float>(kServoHighSetting);
    float servoLowReading = static_cast<float>(kNominalOffset);
    float servoHighReading = static_cast<float>(kFullScaleCounts);

    void Write(BYTE* p64) const;
    static SCalRecordKex Read(const BYTE* p64);

    // A date that names a calibration (neither 0 nor -1).
    static bool IsValidDate(std::int32_t nDate) { return nDate != 0 && nDate != -1; }
    // The later servo date (the high one on a tie); 0 unless both are valid.
    std::int32_t ServoDate() const;

    // The report's values. The gauge's nominal pressure at the vacuum-point
    // reading (single precision, the curve limited to 1e-4 .. 1e5 torr).
    double GaugeNominal() const;
    // The offset as a pressure: (offset - nominal offset) x nominal scale.
    double OffsetPressure() const;
    // The scale in percent of the nominal scale.
    double ScalePercent() const;
    // The nominal pressure at a servo drive setting (982 gives 0, 4095 1000).
    static double ServoNominal(double setting);
    // The pressure of a transducer reading with this record's offset and scale.
    double ServoActual(double reading) const;
};

struct SCalBlockKex {
    static constexpr DWORD kSize = 72;
    enum : std::int32_t { kModeReport = 0, kModeUpdate = 1, kModeReplace = 2 };
    SCalRecordKex record;
    std::int32_t mode = kModeReport;

    void Write(BYTE* p72) const;
    static SCalBlockKex Read(const BYTE* p72);
    // The record of a return to nominal: offset and scale dated nDate with
    // their nominal values, every other field 0, Mode 2.
    static SCalBlockKex Nominal(std::int32_t nDate);
};

// What a merge found.
struct SCalMergeKex {
    bool computerNewer = false;
    bool unitNewer = false;
    bool dateFilled = false;
};

// Merges the incoming record into the computer's: item by item, newer date
// wins; an incoming date of -1 becomes nNow first. With bReplace the record
// is copied whole and no flag is set.
SCalMergeKex MergeCalRecordKex(SCalRecordKex& mine, SCalRecordKex incoming, bool bReplace, std::int32_t nNow);

class CCalDataKex : public CCoordSubset {
public:
    static constexpr WORD kDataId = 1380;
    static constexpr LONG kAccess = 4;
    static constexpr LONG kReadOtherFile = 512;
    static constexpr UINT IDS_NOT_READ = 4610;       // %1% path
    static constexpr UINT IDS_NOT_WRITTEN = 4611;    // %1% path

    // Reads the part from the unit's data file (defaults when it holds
    // none). Posts 4610 with the path when the part could not be had,
    // unless bDemo. The part holds its file for writing (kind 4) unless
    // another access kind is given.
    CCalDataKex(const CFileSpec& dataFile, bool bDemo, CFileManager* pManager = nullptr, LONG nKind = kAccess);
    // A record without a file (read and written through streams only).
    explicit CCalDataKex(CFileManager* pManager);
    ~CCalDataKex() override;
    CCalDataKex(const CCalDataKex&) = delete;
    CCalDataKex& operator=(const CCalDataKex&) = delete;

    WORD GetCode() const override { return kDataId; }
    void SetDefaults() override { m_Record = SCalRecordKex(); }
    DWORD GetSize() const override { return 1 + SCalRecordKex::kSize; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    bool AcceptNewerVersion(BYTE) override { return true; }

    const SCalRecordKex& GetRecord() const { return m_Record; }
    void SetRecord(const SCalRecordKex& record) { m_Record = record; }
    // Offset, scale, vacuum point and both servo points dated.
    bool IsComplete() const;

    // Merges and saves.
    SCalMergeKex Merge(const SCalRecordKex& incoming, bool bReplace, std::int32_t nNow);
    // Writes the part into the unit's data file; 4611 with the path posted
    // on failure. False when nothing reached the file.
    bool Save();
    bool SaveQuietly();
    // Writes the part into another file; the part stays bound to its own.
    bool SaveCopyTo(const CFileSpec& file);
    // Reads the part from another file and writes it into the unit's data
    // file. A failed read (1) or a failed write (2) leaves the record as it
    // was; 0 when both went through.
    int LoadCopyFrom(const CFileSpec& file);

    const CFileSpec& GetDataFile() const { return m_DataFile; }

private:
    SCalRecordKex m_Record;
    CFileSpec m_DataFile;
    LONG m_nKind;
};
