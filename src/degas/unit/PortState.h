#pragma once
// What one port of a networked degas unit holds: the sample file or
// degas-condition file put on it, the text shown for it, and whether its
// last run ended with the unit's state 2. Kept in the unit's status file by
// NDGX::CDegasSamplesData.
//
// Record (version 1, after the version byte; little-endian): int32 ended in
// state 2 (0 or 1), the file spec (path record), the name (CStr record).
//
// The sample itself is not stored: it is opened from a "*.SMP" file when the
// record is made and after every read. A file that no longer exists when the
// record is read leaves the record without file, name or sample (the flag
// keeps its stored value). A degas-condition file never has a sample.
//
// Also here: how a degas condition fills its entry of the unit's start
// block.
//
// Plain C++; user-interface thread.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "core/DataContainer.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "degas/unit/DegasRecordsKex.h"
#include "platform/Types.h"

class CDegasCond;
class CSampleBase;
class CSampleLog;

class CPortState : public CDataContainer {
public:
    static constexpr LONG kSampleAccess = 5;
    static constexpr UINT IDS_ENDED_STATE1 = 11274;
    static constexpr UINT IDS_ENDED_STATE2 = 11275;

    CPortState();
    // The file and the text shown (empty: the file's name with extension).
    CPortState(const CFileSpec& file, const CStr& name);
    ~CPortState() override;
    CPortState(const CPortState&) = delete;
    CPortState& operator=(const CPortState&) = delete;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool HasSample() const { return !m_SampleFile.IsEmpty(); }
    CSampleLog* GetSampleLog() const;
    // The sample gets status 32, a log entry with the text (flag 1) and is
    // saved; nothing without a sample.
    void MarkStarted(const CStr& text);
    // Stores the flag; a sample whose file still says status 32 gets status
    // 64, log entry 11275 (flag set) or 11274 and is saved.
    void SetEnded(bool bEndedInState2);

    bool EndedInState2() const { return m_EndedInState2 != 0; }
    const CFileSpec& GetSampleFile() const { return m_SampleFile; }
    const CStr& GetSampleName() const { return m_SampleName; }
    const std::shared_ptr<CSampleBase>& GetSample() const { return m_pSample; }

private:
    void OpenSample();

    std::int32_t m_EndedInState2 = 0;
    CFileSpec m_SampleFile;
    CStr m_SampleName;
    std::shared_ptr<CSampleBase> m_pSample;
};

namespace NDGX {

// The values of a degas condition that a start-block entry takes.
struct SStartEntryValues {
    struct SStep {
        double rampRate = 0;
        double soakTemp = 0;
        WORD soakTime = 0;
    };
    double rampRate = 0;
    double evacRate = 0;
    double tempTarget = 0;
    double unresEvac = 0;
    double vacLevel = 0;
    double evacTime = 0;
    double holdPressure = 0;
    WORD flags1 = 0;
    WORD flags2 = 0;
    // As many as the degas table has steps.
    std::vector<SStep> steps;
};

SStartEntryValues StartEntryValuesOf(const CDegasCond& cond);
// The entry: whole numbers truncated, the step count as given, the steps
// below min(5, count) only; backfill from the first flag word being nonzero,
// backfill type 1 only when the second word is 1.
void FillStartEntry(const SStartEntryValues& values, DegasPortParamsKex& entry);

} // namespace NDGX
