/*
 * Saves and restores the state of a service-test window: run list, report destination, file
 * counter and state index, followed by a run state if one is current. WriteFields and ReadFields
 * must keep the same field order, and GetSize must count the same bytes. The run itself is written
 * and read through two borrowed interfaces, which have to be set beforehand.
 */
#include "servicetest/ServiceTestProgress.h"

#include "core/BinaryIO.h"
#include "servicetest/ServiceTestSamplesData.h"

using namespace NBinaryIO;

CServiceTestRunRecord::~CServiceTestRunRecord() = default;
CServiceTestRunTaker::~CServiceTestRunTaker() = default;

WORD CServiceTestProgress::RecordCodeOfMode(int nMode)
{
    if (nMode == 0)
        return CODE_SERVICE_TEST;
    if (nMode == 2)
        return CODE_USER_DIAGNOSTIC;
    return CODE_SCHEDULED;
}

// The list is built from m_nCode, so that member must stay declared before m_pList.
CServiceTestProgress::CServiceTestProgress(int nMode, int nKind)
    : m_nCode(RecordCodeOfMode(nMode)),
      m_pList(std::make_shared<CServiceTestSamplesData>(m_nCode, nKind)),
      m_Dest(REPORT_DEST_SCREEN, CFileSpec(), 0, 1, 0, 1)
{
    m_pList->SetDefaults();
}

CServiceTestProgress::~CServiceTestProgress() = default;

void CServiceTestProgress::SetDefaults()
{
    m_pList->SetDefaults();
    m_Dest.SetDefaults();
    m_nCounter = 0;
    m_nIndex = INDEX_IDLE;
    m_nStoredIndex = INDEX_IDLE;
}

DWORD CServiceTestProgress::GetSize() const
{
    // The 4 covers two u16 fields, counter and index. The run state is counted under the same
    // condition that WriteFields uses to write it.
    DWORD nSize = 1 + m_pList->GetSize() + m_Dest.GetSize() + 4;
    if (m_nIndex == INDEX_RUN && m_pRun != nullptr)
        nSize += m_pRun->GetRunStateSize();
    return nSize;
}

WORD CServiceTestProgress::WriteData(std::ostream& os) { return WriteFields(os); }

WORD CServiceTestProgress::ReadData(std::istream& is) { return ReadFields(is, GetVersion()); }

WORD CServiceTestProgress::WriteFields(std::ostream& os)
{
    if (m_pList->Write(os) == 0 || m_Dest.Write(os) == 0)
        return 0;
    // Index 2 is stored only together with the run's record: without a run
    // state to write, the run cannot be taken up again.
    const std::int16_t nIndex = m_nIndex == INDEX_RUN && m_pRun == nullptr ? std::int16_t(INDEX_IDLE) : m_nIndex;
    if (!WriteU16(os, m_nCounter) || !WriteU16(os, static_cast<WORD>(nIndex)))
        return 0;
    if (nIndex == INDEX_RUN && !m_pRun->WriteRunState(os))
        return 0;
    return os.good() ? 1 : 0;
}

WORD CServiceTestProgress::ReadFields(std::istream& is, BYTE nVersion)
{
    m_nStoredIndex = INDEX_IDLE;
    if (nVersion < kVersion)
        return 1;   // an older record: nothing of it is taken
    if (m_pList->Read(is) == 0 || m_Dest.Read(is) == 0)
        return 0;
    std::int16_t nIndex = 0;
    if (!ReadU16(is, m_nCounter) || !ReadI16(is, nIndex))
        return 0;
    m_nStoredIndex = nIndex;
    // A stored file selection is never taken up; only a run is.
    m_nIndex = INDEX_IDLE;
    // Without a taker the run state's bytes stay unread in the stream and the read still succeeds;
    // GetStoredIndex then still reports 2.
    if (nIndex == INDEX_RUN && m_pTaker != nullptr)
        return m_pTaker->TakeUpRun(is) ? 1 : 0;
    return 1;
}
