#pragma once
// What a prep-station port remembers of the sample it degasses: the open
// sample file, the time its degas started, and whether the station reported
// the run's message C. The sample's status word shows the run (32 while it
// is degassed, 64 once it is done); every event the station reports goes
// into the sample's log, dated from the start time.
//
// Stored form (version 1, after the version byte; little-endian):
//   u32 start time (seconds since 1970), the sample file's path as a path
//   record (empty without sample).
// A record of version 0, or one that fails to read, is a record without
// sample. Reading a path back reopens the sample and marks it with status 2.
//
// Only samples of status 8 (no analysis data) or 64 (degassed) may be put on
// a port; the status is tested before anything is written into the file.
//
// User-interface thread only.
#include <cstdint>
#include <memory>

#include "core/DataContainer.h"
#include "core/FileSpec.h"
#include "core/Str.h"

class CDegasCond;
class CGasAdsSample;

class CTornellSample : public CDataContainer {
public:
    CTornellSample() = default;
    CTornellSample(const CTornellSample&) = delete;
    CTornellSample& operator=(const CTornellSample&) = delete;

    // The record's own virtual operations, in slot order.
    virtual bool AttachSample(const CFileSpec& path) = 0;
    virtual void ReleaseSample() = 0;
    virtual void GetFileSpec(CFileSpec& path) const = 0;
    virtual CStr GetSampleText() const = 0;
    virtual bool HasSample() const = 0;
    virtual void AddLogEntry(const CStr& text) = 0;
    virtual void AddLogEntryAt(unsigned nMinutes, const CStr& text) = 0;
    virtual CDegasCond* GetDegasCond() = 0;
    virtual void BeginDegas(CDegasCond& conditions) = 0;
    virtual void EndDegas() = 0;
    virtual bool SaveSample(const CFileSpec& path) = 0;
    virtual void AddSampleText(const CStr& text) = 0;

    // Set when the station reports message C for the port.
    bool IsMessageCSeen() const { return m_nMessageC != 0; }
    void SetMessageCSeen() { m_nMessageC = 1; }

private:
    std::uint32_t m_nMessageC = 0;
};

class CTornellSampleGas : public CTornellSample {
public:
    // The sample's file is opened with this mode (the degas holders' mode).
    static constexpr long kOpenMode = 8;
    static constexpr unsigned IDS_NOT_DEGASSABLE = 5021;
    static constexpr unsigned IDS_NO_FOLDER = 5026;
    static constexpr unsigned IDS_NOT_WRITABLE = 5027;

    CTornellSampleGas();
    // Lets the sample go; the file stays.
    ~CTornellSampleGas() override;

    // ---- data container ------------------------------------------------------
    void SetDefaults() override { ReleaseSample(); m_nStartTime = 0; }
    BYTE GetCurrentVersion() const override { return 1; }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // ---- the record ----------------------------------------------------------
    // The sample at the path; true when a sample is attached afterwards.
    // The path already attached changes nothing. A missing folder (5026), a
    // file that cannot be written (5027) or a sample whose status is not 8
    // or 64 (5021) is refused with its message and leaves the attached
    // sample in place.
    bool AttachSample(const CFileSpec& path) override;
    void ReleaseSample() override;
    void GetFileSpec(CFileSpec& path) const override;
    // The sample's description, or empty.
    CStr GetSampleText() const override;
    bool HasSample() const override { return m_pSample != nullptr; }
    // An entry dated now, then the sample is saved.
    void AddLogEntry(const CStr& text) override;
    // An entry dated start time + nMinutes minutes, then the sample is saved.
    void AddLogEntryAt(unsigned nMinutes, const CStr& text) override;
    CDegasCond* GetDegasCond() override;
    // The conditions are saved to their own file and copied into the
    // sample, which is reopened with status 32; the start time is now.
    void BeginDegas(CDegasCond& conditions) override;
    // Status 64, saved, released.
    void EndDegas() override;
    bool SaveSample(const CFileSpec& path) override;
    // A numbered text of the sample, after its last one.
    void AddSampleText(const CStr& text) override;

    std::uint32_t GetStartTime() const { return m_nStartTime; }
    void SetStartTime(std::uint32_t nTime) { m_nStartTime = nTime; }
    CGasAdsSample* GetSample() const { return m_pSample.get(); }

private:
    // Opens the sample at the path; null when it is no sample or not valid.
    static std::unique_ptr<CGasAdsSample> OpenSample(const CFileSpec& path);

    std::unique_ptr<CGasAdsSample> m_pSample;
    std::uint32_t m_nStartTime = 0;
};
