#pragma once
// The sample records of a prep station's six ports, kept as a part of the
// station's unit file (data id 1022) so that a port still degassing a sample
// takes it up again after the program restarts.
//
// Stored record (version 1, after the version byte; little-endian), for
// each port 0 to 5 in order:
//   u16 present flag: 1 when the port holds a record (any nonzero value
//       reads as present), 0 when it is empty;
//   the port's sample record with its own version byte, only when present.
// Reading stops at the first port that fails; the ports after it keep what
// they held. A file without the part gives six empty ports.
//
// User-interface thread only.
#include <array>
#include <memory>

#include "degas/prep/TornellSample.h"
#include "storage/CoordSubset.h"

// Makes the empty records the array reads into (the station object, which
// asks its chain for the record class).
class ITornellSampleFactory {
public:
    virtual ~ITornellSampleFactory();
    virtual std::shared_ptr<CTornellSample> CreatePortSample() = 0;
};

class CTornellSampleArray : public CCoordSubset {
public:
    static constexpr WORD kDataId = 1022;
    static constexpr int kPortCount = 6;

    // The part on the unit's file, opened with the access kind, read at once
    // (six empty ports when it is not there).
    CTornellSampleArray(ITornellSampleFactory* pFactory, CFileManager* pManager, const CFileSpec& unitFile,
                        LONG nAccess);
    // A free-standing array without file (records read from a stream).
    explicit CTornellSampleArray(ITornellSampleFactory* pFactory);
    ~CTornellSampleArray() override;

    WORD GetCode() const override { return kDataId; }

    // The port's record, or empty.
    std::shared_ptr<CTornellSample> GetSample(int nPort) const;
    void SetSample(int nPort, std::shared_ptr<CTornellSample> pSample);
    void ClearSample(int nPort);

    // Writes the part into its file; false on failure.
    bool Save();

    // ---- data container ------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    ITornellSampleFactory* m_pFactory;
    std::array<std::shared_ptr<CTornellSample>, kPortCount> m_apSamples;
};
