#pragma once
// The analyzer's calibration block and its file-backed record.
//
// SCalBlock: 244 bytes, 61 little-endian 32-bit words (byte offset = 4 x
// word), the same in the status reply (bytes 76 to 319), in device requests
// 14 and 15 and in the stored record:
//
//   words   type          meaning                                  default
//   0-4     uint32        zero offset, transducers 0-4 (1000 mmHg)  268435456
//   5       uint32        zero offset, transducer 5 (10 mmHg)       1422000
//   6-10    float         scale, transducers 0-4, mmHg per count    5.1e-6
//   11      float         scale, transducer 5                       2.536e-8
//   12      uint32        manifold temperature offset, counts       10800000
//   13      float         manifold temperature factor (not read)    2.39851e-5
//   14, 15  float         carried unchanged                         -74410, 3530
//   16, 17  float         servo-valve low and high points, mmHg     50, 760
//   18      float         system volume, cm³                        19
//   19      float         volume added for the 10 mmHg transducer   7
//   20      float         reference volume, cm³ (0 none)            0
//   21-38   int32         date of each calibration item (s since 1970, 0 never)
//   39-56   int32         a second word per item, carried unchanged
//   57      int32         nonzero: the 10 mmHg transducer is fitted 0
//   58-60   float         volumes of sample ports 1-3, cm³          0
//
// Calibration items (date word 21 + item): 0 servo valve, 1 shown beside the
// volumes, 2 port volumes, 3 volumes, 4-9 scales of transducers 0-5, 10-15
// zero offsets of transducers 0-5, 16 manifold temperature, 17 unused.
//
// CCalData: the block as part 1472 of a calibration file (the unit's
// "cal<serial>.dat", its calibration-folder copy, the user's "*.CAL").
// Record after the version byte: version 2 the 244 bytes; version 1 224
// bytes, without words 23, 41 and 58-60 (read as 0).
//
// Plain C++; user-interface thread only.
#include <array>
#include <cstdint>

#include "storage/CoordSubset.h"

struct SCalBlock {
    static constexpr int kWords = 61;
    static constexpr DWORD kSize = 4 * kWords;

    static constexpr int W_ZERO = 0;            // + transducer 0-5
    static constexpr int W_SCALE = 6;           // + transducer 0-5
    static constexpr int W_TEMP_OFFSET = 12;
    static constexpr int W_TEMP_FACTOR = 13;
    static constexpr int W_SERVO_LOW = 16;
    static constexpr int W_SERVO_HIGH = 17;
    static constexpr int W_SYSTEM_VOLUME = 18;
    static constexpr int W_KR_VOLUME = 19;
    static constexpr int W_REFERENCE_VOLUME = 20;
    static constexpr int W_DATE = 21;           // + item 0-17
    static constexpr int W_SECOND = 39;         // + item 0-17
    static constexpr int W_HAS_10MMHG = 57;
    static constexpr int W_PORT_VOLUME = 58;    // + port 0-2
    static constexpr int ITEM_SERVO = 0;
    static constexpr int ITEM_SHOWN = 1;
    static constexpr int ITEM_PORT_VOLUMES = 2;
    static constexpr int ITEM_VOLUMES = 3;
    static constexpr int ITEM_SCALE = 4;        // + transducer
    static constexpr int ITEM_ZERO = 10;        // + transducer
    static constexpr int ITEM_TEMPERATURE = 16;
    static constexpr int ITEM_UNUSED = 17;
    static constexpr int ITEM_COUNT = 18;

    std::array<std::uint32_t, kWords> words{};

    // The defaults of the table above.
    static SCalBlock Defaults();
    // pData holds kSize bytes.
    static SCalBlock FromBytes(const BYTE* pData);
    void ToBytes(BYTE* pData) const;

    std::uint32_t GetWord(int n) const { return words[static_cast<std::size_t>(n)]; }
    std::int32_t GetInt(int n) const { return static_cast<std::int32_t>(GetWord(n)); }
    float GetFloat(int n) const;
    void SetWord(int n, std::uint32_t v) { words[static_cast<std::size_t>(n)] = v; }
    void SetInt(int n, std::int32_t v) { SetWord(n, static_cast<std::uint32_t>(v)); }
    void SetFloat(int n, float v);
    std::int32_t GetDate(int nItem) const { return GetInt(W_DATE + nItem); }

    bool operator==(const SCalBlock& other) const { return words == other.words; }
};

// The calibration rule: (raw - offset) x scale in double precision, rounded
// to single precision.
double ApplyCalibration(double raw, double scale, double offset);

class CCalData : public CCoordSubset {
public:
    static constexpr WORD kCode = 1472;
    static constexpr float kNominalScale = 5.1e-6f;
    static constexpr float kNominalScale10 = 2.536e-8f;

    // A record on the file, opened for reading and writing: read when
    // there, then written back (a failed write marks the record not valid).
    // The manager is the program's when null.
    explicit CCalData(const CFileSpec& file, CFileManager* pManager = nullptr);
    // A record read from the file with the access kind (512 for files only
    // read): a missing file leaves a valid record with the defaults; a file
    // that cannot be read marks it not valid.
    CCalData(const CFileSpec& file, LONG kind, CFileManager* pManager = nullptr);
    ~CCalData() override;

    // Whether the record is usable: attached (or knowingly left at its
    // defaults) and not failed in a read or the first write.
    bool IsValid() const { return m_bValid; }

    const SCalBlock& GetBlock() const { return m_Block; }
    void SetBlock(const SCalBlock& block) { m_Block = block; }
    // The 244 bytes out.
    void CopyBlock(BYTE* pDestination) const;
    // Every calibration the analyzer needs has been done: items 0 to 16,
    // without 9 and 15 (transducer 5) when word 57 is 0.
    bool IsComplete() const;
    // The transducer's scale as a whole percentage of its nominal, truncated.
    int GetScalePercent(int nTransducer) const;

    // ---- the part ----------------------------------------------------------------------
    WORD GetCode() const override { return kCode; }
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    BYTE GetCurrentVersion() const override { return 2; }
    void SetDefaults() override;
    DWORD GetSize() const override { return 1 + SCalBlock::kSize; }
    WORD Read(std::istream& is) override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    // The block of a record of the version (after its version byte); false
    // on a short record, leaving the block as it was.
    static bool ReadBlock(std::istream& is, BYTE nVersion, SCalBlock& block);
    static bool WriteBlock(std::ostream& os, const SCalBlock& block);
    // Whether the last read found a record it could not read.
    bool ReadFailed() const { return m_bReadFailed; }

private:
    SCalBlock m_Block;
    bool m_bValid = true;
    bool m_bReadFailed = false;
};
