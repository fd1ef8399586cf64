#pragma once
// The sample tube's data: how the free space around a sample is obtained.
// Mode 0 computes it from the tube's geometry (tube volume, stem size and
// the system-volume table); modes 1 and 2 hold entered warm and cold free
// space with a non-ideality factor (mode 1: the collected data may use the
// tube's factor). The collected free space keeps a copy of this record.
//
// CSampleTubeSystemData record (version 2, after the version byte;
// little-endian): the system volume, then for stem size 0, 1, 2 in turn
// rows 0 to 3 of that column (13 doubles). Version 1 lacks row 1 (stem cold
// volume), which then reads as 0.
//
// CSampleTubeData record (version 5, after the version byte): description
// (CStr record), u16 stem size, tube volume (double), i16 flag 1, i16 flag 2,
// i16 has-system-data, the system-data record with its version byte, u16
// mode, warm and cold free space, non-ideality (doubles), u16 seal type.
// Versions 1 to 4 hold the description as 51 narrow characters; version 1
// ends after the system data; version 3 holds a port volume (double) after
// the cold free space. A stem size or seal type above 2 fails the read: both
// index tables.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

#include "analysiscond/LinkSubsetOptions.h"
#include "core/DataContainer.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"

class CReportDataItemBase;
class CReportModel;
class CReportParamTable;
class CReportTypeData;

// Sample-port volume, cm³; 0 to 9.9999, default 0.
HALDEN_FORMATTED_VALUE_CLASS(DPortVolume, double);

class CSampleTubeSystemData : public CDataContainer {
public:
    static constexpr int kRows = 4;
    static constexpr int kStemSizes = 3;

    CSampleTubeSystemData();
    CSampleTubeSystemData(const CSampleTubeSystemData& other);
    CSampleTubeSystemData& operator=(const CSampleTubeSystemData& other);
    ~CSampleTubeSystemData() override;

    void SetDefaults() override;
    DWORD GetSize() const override;   // 1 + 13 doubles
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 2; }

    // A table with the system volume, then after it the five-column table
    // of the stem volumes (row label, one column per stem size, unit).
    // Returns the column table.
    CReportDataItemBase* AddReportItems(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                        bool bShowLabels) const;

    DSampleTubeVolume m_SystemVolume;
    // [row][stem size]: stem warm, stem cold, extra warm, extra cold.
    DSampleTubeVolume m_StemVolumes[kRows][kStemSizes];
};

class CSampleTubeData : public CDataContainer, public CLinkSubsetOptions {
public:
    enum ESampleTubeStemSize : WORD { STEM_SIZE_0 = 0, STEM_SIZE_1 = 1, STEM_SIZE_2 = 2 };
    enum ESealType : WORD { SEAL_TYPE_0 = 0, SEAL_TYPE_1 = 1, SEAL_TYPE_2 = 2 };

    // Capability codes the reader and the editor consult.
    static constexpr LONG kCapGeometryTubes = 1037;
    static constexpr LONG kCapEnteredFreeSpace = 1025;
    static constexpr LONG kCapTubeMode1Form = 1034;
    static constexpr LONG kCapTubeMode0 = 1049;
    static constexpr LONG kCapAltSealText = 1043;
    static constexpr LONG kCapNonIdealityRow = 1056;
    // The port volume that older files' free space already held.
    static constexpr double kBasePortVolume = 2.77;
    static constexpr std::size_t kNarrowDescriptionBytes = 51;

    explicit CSampleTubeData(CCoordSubset* pOwner = nullptr);
    CSampleTubeData(const CSampleTubeData& other);
    CSampleTubeData& operator=(const CSampleTubeData& other);
    ~CSampleTubeData() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 5; }

    // The program-wide mode of new tubes; the start-up sets 2.
    static void SetDefaultTubeMode(WORD mode);
    static WORD GetDefaultTubeMode();

    WORD GetTubeMode() const { return m_TubeMode; }
    void SetTubeMode(WORD mode) { m_TubeMode = mode; }
    WORD GetStemSize() const { return m_StemSize; }
    std::int16_t GetTubeFlag1() const { return m_TubeFlag1; }
    std::int16_t GetTubeFlag2() const { return m_TubeFlag2; }
    WORD GetSealType() const { return m_SealType; }
    DSampleTubeVolume GetTubeVolume() const { return m_TubeVolume; }
    DFreespaceVolume GetWarmFreeSpace() const { return m_WarmFreeSpace; }
    DFreespaceVolume GetColdFreeSpace() const { return m_ColdFreeSpace; }
    DNonIdeality GetNonIdeality() const { return m_NonIdeality; }

    // Mode-0 volumes at ambient temperature and in the bath; the extra stem
    // volumes count only while flag 2 is clear.
    double GetWarmVolume() const;
    double GetColdVolume() const;
    // The editor form of the mode: 11123, 11790, or for mode 1 11792 with
    // capability 1034, else 11793.
    WORD GetFormId() const;

    // The tube's table (title 8671): the export rows, with seal type 1
    // printed as 9546 in mode 2; in service mode the system data follows
    // when the tube has its own. Returns the last item.
    CReportDataItemBase* AddReportItems(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                        bool bShowLabels) const;
    // The rows the part's export items and the report items share: the
    // description, the mode's volumes or free space, the two flags and (not
    // in mode 0) the seal type, type 1 as 9546 when `bAltSealText`.
    void AddRows(CReportParamTable& table, bool bAltSealText) const;

    CStr m_Description;
    WORD m_TubeMode = 2;
    std::int16_t m_TubeFlag1 = 0;
    std::int16_t m_TubeFlag2 = 0;
    WORD m_StemSize = STEM_SIZE_1;
    DSampleTubeVolume m_TubeVolume;
    std::int16_t m_HasSystemData = 0;
    CSampleTubeSystemData m_SystemData;
    DFreespaceVolume m_WarmFreeSpace;
    DFreespaceVolume m_ColdFreeSpace;
    DNonIdeality m_NonIdeality;
    WORD m_SealType = SEAL_TYPE_0;
};
