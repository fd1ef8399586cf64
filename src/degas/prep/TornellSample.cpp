/*
 * Owns at most one open gas sample for a port and keeps its file in step with the run.
 * AttachSample opens and checks the sample, BeginDegas stores the conditions, reopens it and takes
 * the start time, the log calls save after each entry, and EndDegas marks it, saves it and lets it
 * go. AddLogEntryAt counts from the start time, so that must have been set by BeginDegas,
 * SetStartTime or a record read back. Without a sample the run operations do nothing.
 */
#include "degas/prep/TornellSample.h"

#include <ctime>

#include "core/BinaryIO.h"
#include "core/DateTime.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "sample/DegasCond.h"
#include "sample/GasAdsSample.h"
#include "sample/SampleLog.h"
#include "storage/SubsetFile.h"

namespace {

constexpr WORD kSampleDataId = 300;
// The numbered-text number that stands for "after the last one".
constexpr int kNextNumber = 0xFFFF;

// A sample already marked as degassing or running fails this test, so it cannot be put on a port,
// while a degassed one can be degassed again.
bool MayBeDegassed(WORD status)
{
    return status == CSampleBase::STATUS_NO_DATA || status == CSampleBase::STATUS_DEGASSED;
}

} // namespace

CTornellSampleGas::CTornellSampleGas() = default;

CTornellSampleGas::~CTornellSampleGas() = default;

std::unique_ptr<CGasAdsSample> CTornellSampleGas::OpenSample(const CFileSpec& path)
{
    std::unique_ptr<CCoordSubset> object = CreateObjectForCode(kSampleDataId, path, kOpenMode, true);
    // The cast gives null for a missing object and for one of another class, so one test covers
    // both. Ownership moves only after it, and a refused object is still freed by its first
    // pointer.
    auto* pSample = dynamic_cast<CGasAdsSample*>(object.get());
    if (pSample == nullptr || !pSample->IsValid())
        return nullptr;
    (void)object.release();
    return std::unique_ptr<CGasAdsSample>(pSample);
}

bool CTornellSampleGas::AttachSample(const CFileSpec& path)
{
    if (m_pSample != nullptr && m_pSample->GetFileSpec() == path)
        return true;
    if (!path.DirectoryExists()) {
        LogPostError(CStr(MakeFormatFromId(IDS_NO_FOLDER) % path.GetPath().ToWide()));
        return false;
    }
    if (!path.IsWritable()) {
        LogPostError(CStr(MakeFormatFromId(IDS_NOT_WRITABLE) % path.GetPath().ToWide()));
        return false;
    }
    // The new sample stays in a local until it has passed the status test and saved once, so a
    // refusal leaves m_pSample untouched.
    std::unique_ptr<CGasAdsSample> pSample = OpenSample(path);
    if (pSample == nullptr)
        return false;
    // The status first: a sample that is refused is not written to.
    if (!MayBeDegassed(pSample->GetStatus())) {
        LogPostErrorId(IDS_NOT_DEGASSABLE);
        // True here means that the earlier sample is still attached, not that the new one was
        // accepted.
        return HasSample();
    }
    if (pSample->SaveToFile(CFileSpec()) == 0)
        return HasSample();
    m_pSample = std::move(pSample);
    if (CSubsetFile* pFile = m_pSample->GetSubsetFile())
        (void)pFile->Reopen();   // a failure shows at the next save
    return true;
}

void CTornellSampleGas::ReleaseSample()
{
    m_pSample.reset();
}

void CTornellSampleGas::GetFileSpec(CFileSpec& path) const
{
    if (m_pSample != nullptr)
        path = m_pSample->GetFileSpec();
    else
        path.Clear();
}

CStr CTornellSampleGas::GetSampleText() const
{
    return m_pSample != nullptr ? m_pSample->GetDescription() : CStr();
}

void CTornellSampleGas::AddLogEntry(const CStr& text)
{
    if (m_pSample == nullptr || m_pSample->GetSampleLog() == nullptr)
        return;
    CDateTime now;
    now.SetNow();
    m_pSample->GetSampleLog()->AddEntry(now, text, 1);
    (void)SaveSample(CFileSpec());
}

void CTornellSampleGas::AddLogEntryAt(unsigned nMinutes, const CStr& text)
{
    if (m_pSample == nullptr || m_pSample->GetSampleLog() == nullptr)
        return;
    // Widening before the multiplication keeps large minute counts from wrapping in 32 bits. A
    // start time of 1000000 and 5 minutes give 1000300.
    const __time64_t at = static_cast<__time64_t>(m_nStartTime) + static_cast<__time64_t>(nMinutes) * 60;
    m_pSample->GetSampleLog()->AddEntry(CDateTime(at), text, 1);
    (void)SaveSample(CFileSpec());
}

CDegasCond* CTornellSampleGas::GetDegasCond()
{
    return m_pSample != nullptr ? m_pSample->GetDegasCond() : nullptr;
}

void CTornellSampleGas::BeginDegas(CDegasCond& conditions)
{
    if (m_pSample == nullptr)
        return;
    (void)conditions.SaveToFile(CFileSpec());
    if (CDegasCond* pOwn = m_pSample->GetDegasCond())
        pOwn->Assign(conditions);
    // The path is copied while the sample still exists, because the old object is destroyed before
    // the file is opened again.
    const CFileSpec path = m_pSample->GetFileSpec();
    (void)m_pSample->SaveToFile(CFileSpec());
    m_pSample.reset();
    m_pSample = OpenSample(path);
    // Reopening or saving the status can fail, and either leaves the port without a sample
    // although the start time is still set. Callers find out through HasSample.
    if (m_pSample != nullptr) {
        m_pSample->SetStatus(CSampleBase::STATUS_DEGASSING);
        if (m_pSample->SaveToFile(CFileSpec()) == 0)
            ReleaseSample();
    }
    m_nStartTime = static_cast<std::uint32_t>(std::time(nullptr));
}

void CTornellSampleGas::EndDegas()
{
    if (m_pSample == nullptr)
        return;
    // The order matters: the status must be set before the save to reach the file, and after the
    // release nothing is left to save. The sample is released even if the save fails.
    m_pSample->SetStatus(CSampleBase::STATUS_DEGASSED);
    (void)SaveSample(CFileSpec());
    ReleaseSample();
}

bool CTornellSampleGas::SaveSample(const CFileSpec& path)
{
    return m_pSample != nullptr && m_pSample->SaveToFile(path) != 0;
}

void CTornellSampleGas::AddSampleText(const CStr& text)
{
    // No save follows here, unlike in the log calls.
    if (m_pSample != nullptr)
        m_pSample->SetNumberedText(text, kNextNumber);
}

DWORD CTornellSampleGas::GetSize() const
{
    CFileSpec path;
    GetFileSpec(path);
    // The version byte, the start time and the path record; this must change together with
    // WriteData.
    return 1 + 4 + path.GetSize();
}

WORD CTornellSampleGas::ReadData(std::istream& is)
{
    std::uint32_t nStart = 0;
    CFileSpec path;
    // Both values are read into locals first, so a failed read leaves the current sample and start
    // time as they were.
    if (!NBinaryIO::ReadU32(is, nStart) || !path.ReadData(is))
        return 0;
    ReleaseSample();
    m_nStartTime = nStart;
    if (!path.IsEmpty()) {
        // A sample that no longer opens is not a read error: the port ends up without one but
        // keeps the start time.
        m_pSample = OpenSample(path);
        if (m_pSample != nullptr)
            m_pSample->SetStatus(CSampleBase::STATUS_RUNNING);
    }
    return is.good() ? 1 : 0;
}

WORD CTornellSampleGas::WriteData(std::ostream& os)
{
    CFileSpec path;
    GetFileSpec(path);
    (void)NBinaryIO::WriteU32(os, m_nStartTime);
    (void)path.WriteData(os);
    return os.good() ? 1 : 0;
}
