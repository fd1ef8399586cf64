#pragma once
// CServiceTestProgress: what a service-test window keeps of itself in the
// unit's state file, so that a test that was running when the program ended
// is taken up again at the next start.
//
// Record code (also the data code of its run list) by controller mode: 1055
// for the service test (0), 1058 for the user diagnostic (2), 1059 for every
// other mode.
//
// Record (after the version byte 3; little-endian):
//   the run list's own record (with its version byte)
//   the report destination's own record (with its version byte)
//   u16 file counter (names of new test files made from a template)
//   u16 state index (0 idle, 1 file selection, 2 run, -1 as FF FF)
//   only for index 2: the run state's own record, as the run state writes it
// GetSize is 1 + both records' sizes + 4, plus the run state's size for
// index 2. A record older than version 3 is taken as nothing stored: the
// defaults stay and the read succeeds.
//
// The run state is not part of this record: the wizard lends it through
// CServiceTestRunRecord while it is current, and on reading a stored index 2
// the record asks the wizard to take up the stored run (the wizard does so
// only while the script channel is ready; otherwise the rest is left).
//
// Plain C++: no window code.
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "core/DataContainer.h"
#include "platform/Types.h"
#include "storage/ReportDest.h"

class CServiceTestSamplesData;

class CServiceTestRunRecord {
public:
    virtual ~CServiceTestRunRecord();
    virtual UINT GetRunStateSize() = 0;
    virtual bool WriteRunState(std::ostream& os) = 0;
};

class CServiceTestRunTaker {
public:
    virtual ~CServiceTestRunTaker();
    // A stored run state follows in the stream: the taker reads it when it
    // takes the run up (false only when the bytes it read were bad).
    virtual bool TakeUpRun(std::istream& is) = 0;
};

class CServiceTestProgress : public CDataContainer {
public:
    static constexpr BYTE kVersion = 3;
    enum : WORD { CODE_SERVICE_TEST = 1055, CODE_USER_DIAGNOSTIC = 1058, CODE_SCHEDULED = 1059 };
    enum : std::int16_t { INDEX_LEFT = -1, INDEX_IDLE = 0, INDEX_SELECT = 1, INDEX_RUN = 2 };

    static WORD RecordCodeOfMode(int nMode);

    // The list is shared with the wizard and its states; nKind is the unit's
    // instrument kind (0 analyzer, 1 degas unit).
    CServiceTestProgress(int nMode, int nKind);
    ~CServiceTestProgress() override;
    CServiceTestProgress(const CServiceTestProgress&) = delete;
    CServiceTestProgress& operator=(const CServiceTestProgress&) = delete;

    // The list's and the destination's defaults, counter 0, index 0.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }
    // The fields after the version byte, for an owner that stores them in a
    // record of its own (the wizard's part of the unit's state file).
    WORD ReadFields(std::istream& is, BYTE nVersion);
    WORD WriteFields(std::ostream& os);
    DWORD GetFieldsSize() const { return GetSize() - 1; }

    WORD GetRecordCode() const { return m_nCode; }
    const std::shared_ptr<CServiceTestSamplesData>& GetList() const { return m_pList; }
    CReportDest& GetReportDest() { return m_Dest; }
    WORD GetFileCounter() const { return m_nCounter; }
    void SetFileCounter(WORD nCounter) { m_nCounter = nCounter; }
    std::int16_t GetStateIndex() const { return m_nIndex; }
    void SetStateIndex(std::int16_t nIndex) { m_nIndex = nIndex; }
    // The index that the last read found (before any take-up).
    std::int16_t GetStoredIndex() const { return m_nStoredIndex; }

    // The run state while it is current (none otherwise).
    void SetRunRecord(CServiceTestRunRecord* pRun) { m_pRun = pRun; }
    void SetRunTaker(CServiceTestRunTaker* pTaker) { m_pTaker = pTaker; }

private:
    WORD m_nCode;
    std::shared_ptr<CServiceTestSamplesData> m_pList;
    CReportDest m_Dest;
    WORD m_nCounter = 0;
    std::int16_t m_nIndex = INDEX_IDLE;
    std::int16_t m_nStoredIndex = INDEX_IDLE;
    CServiceTestRunRecord* m_pRun = nullptr;
    CServiceTestRunTaker* m_pTaker = nullptr;
};
