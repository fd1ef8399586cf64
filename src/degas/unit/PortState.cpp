/*
 * Couples a port's stored record (flag, file, name) with the live sample object opened from its
 * file. The constructor and ReadData both end in OpenSample, which alone fills m_pSample;
 * MarkStarted and SetEnded then work on that object and do nothing to it when it is null.
 * ReadData, WriteData and GetSize have to agree on one field order. The NDGX functions are
 * separate from the class: StartEntryValuesOf copies a degas condition into plain values, and
 * FillStartEntry converts those into the fixed entry of the start block.
 */
#include "degas/unit/PortState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <limits>

#include "core/BinaryIO.h"
#include "core/DateTime.h"
#include "sample/DegasCond.h"
#include "sample/SampleBase.h"
#include "sample/SampleLog.h"
#include "storage/CoordSubset.h"
#include "storage/SubsetFile.h"

namespace {

constexpr const char16_t* kSampleMask = u"*.SMP";

// A value truncated towards zero to a 32-bit word; a value that does not
// fit (or is not a number) gives 0 rather than an undefined conversion.
std::int32_t Truncate(double value)
{
    // NaN has to be caught here, because it compares false with both limits below and would reach
    // the cast.
    if (!std::isfinite(value))
        return 0;
    // Truncating before the range test lets 2147483647.9 pass as 2147483647, where testing the raw
    // value would give 0.
    const double t = std::trunc(value);
    if (t < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        t > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return 0;
    return static_cast<std::int32_t>(t);
}

// An attribute's text as a whole number (leading blanks allowed); -1 when
// it holds none.
long AttributeNumber(const CStr& text)
{
    // The string is kept in a local because pEnd points into its buffer when it is compared below.
    const std::string s = text.ToUtf8();
    char* pEnd = nullptr;
    const long n = std::strtol(s.c_str(), &pEnd, 10);
    // strtol leaves pEnd at the start when it finds no digits. Text after the number is ignored,
    // so "32 x" gives 32.
    return pEnd == s.c_str() ? -1 : n;
}

} // namespace

CPortState::CPortState() = default;

CPortState::CPortState(const CFileSpec& file, const CStr& name) : m_SampleFile(file), m_SampleName(name)
{
    if (m_SampleName.IsEmpty())
        m_SampleName = m_SampleFile.GetFileName();
    OpenSample();
}

CPortState::~CPortState() = default;

void CPortState::OpenSample()
{
    // Dropped first, so that each early return leaves the port without a sample rather than with
    // the previous one.
    m_pSample.reset();
    if (m_SampleFile.IsEmpty() || !m_SampleFile.HasExtensionOf(CStr(kSampleMask)))
        return;
    std::unique_ptr<CCoordSubset> object = CreateObjectForFile(m_SampleFile, kSampleAccess, false);
    // The unique_ptr keeps ownership until the object proves to be a valid sample; an object of
    // another class, or an invalid one, is destroyed on return. Ownership is released before
    // m_pSample takes the pointer, so only one owner ever deletes it.
    if (auto* pSample = dynamic_cast<CSampleBase*>(object.get()); pSample != nullptr && pSample->IsValid()) {
        (void)object.release();
        m_pSample.reset(pSample);
    }
}

void CPortState::SetDefaults()
{
    m_pSample.reset();
    m_EndedInState2 = 0;
    m_SampleFile.Clear();
    m_SampleName = CStr();
}

DWORD CPortState::GetSize() const
{
    // The 1 is the version byte, which WriteData does not write itself, and the 4 is the int32
    // flag.
    return 1 + 4 + m_SampleFile.GetSize() + m_SampleName.GetStreamSize();
}

WORD CPortState::ReadData(std::istream& is)
{
    m_pSample.reset();
    // The fields go straight into the members, so a read that fails midway leaves the earlier ones
    // already replaced and no sample open.
    if (!NBinaryIO::ReadI32(is, m_EndedInState2) || !m_SampleFile.ReadData(is) || !m_SampleName.ReadBinary(is))
        return 0;
    bool bExists = false;
    try {
        bExists = m_SampleFile.Exists();
    } catch (const std::exception&) {
        // A path that cannot be checked counts as a missing file, so one bad path does not abort
        // the reading.
        bExists = false;
    }
    if (bExists) {
        // File and name stay even if no sample can be opened from the file.
        OpenSample();
    } else {
        m_SampleFile.Clear();
        m_SampleName = CStr();
    }
    return is.good() ? 1 : 0;
}

WORD CPortState::WriteData(std::ostream& os)
{
    NBinaryIO::WriteI32(os, m_EndedInState2);
    (void)m_SampleFile.WriteData(os);
    (void)m_SampleName.WriteBinary(os);
    // The single results are ignored above; a failed write shows in the stream's state, which
    // decides here.
    return os.good() ? 1 : 0;
}

CSampleLog* CPortState::GetSampleLog() const
{
    return m_pSample != nullptr ? m_pSample->GetSampleLog() : nullptr;
}

void CPortState::MarkStarted(const CStr& text)
{
    if (m_pSample == nullptr)
        return;
    // Status and log entry are set before the save so that one save covers both. A sample without
    // a log is still saved.
    m_pSample->SetStatus(CSampleBase::STATUS_DEGASSING);
    if (CSampleLog* pLog = m_pSample->GetSampleLog())
        pLog->AddEntry(CDateTime().SetNow(), text, 1);
    (void)m_pSample->SaveToFile(CFileSpec());
}

void CPortState::SetEnded(bool bEndedInState2)
{
    // Stored before the checks below, so a port without a sample keeps the outcome of its run too.
    m_EndedInState2 = bEndedInState2 ? 1 : 0;
    if (m_pSample == nullptr)
        return;
    CSubsetFile* pFile = m_pSample->GetSubsetFile();
    if (pFile == nullptr)
        return;
    // The status is taken from the file's attribute 3, not from the sample object. Any other
    // number, or a text without one (-1), leaves status and log as they are.
    if (AttributeNumber(pFile->GetAttribute(3)) != CSampleBase::STATUS_DEGASSING)
        return;
    m_pSample->SetStatus(CSampleBase::STATUS_DEGASSED);
    if (CSampleLog* pLog = m_pSample->GetSampleLog())
        pLog->AddEntry(CDateTime().SetNow(), CStr(bEndedInState2 ? IDS_ENDED_STATE2 : IDS_ENDED_STATE1), 1);
    (void)m_pSample->SaveToFile(CFileSpec());
}

namespace NDGX {

SStartEntryValues StartEntryValuesOf(const CDegasCond& cond)
{
    SStartEntryValues values;
    values.rampRate = cond.m_RampRate.GetValue();
    values.evacRate = cond.m_EvacRate.GetValue();
    values.tempTarget = cond.m_TempTarget.GetValue();
    values.unresEvac = cond.m_UnresEvac.GetValue();
    values.vacLevel = cond.m_VacLevelStd.GetValue();
    values.evacTime = cond.m_EvacTime.GetValue();
    values.holdPressure = cond.m_HoldPress.GetValue();
    values.flags1 = cond.m_Backfill;
    values.flags2 = cond.m_BackfillType;
    // The count is read once and bounds all three per-step getters, so the steps keep the order of
    // the table.
    const WORD nSteps = cond.GetCount();
    for (WORD i = 0; i < nSteps; ++i)
        values.steps.push_back({cond.GetRampRate(i).GetValue(), cond.GetSoakTemp(i).GetValue(),
                                cond.GetSoakTime(i).GetValue()});
    return values;
}

void FillStartEntry(const SStartEntryValues& values, DegasPortParamsKex& entry)
{
    entry.rampRate = static_cast<float>(values.rampRate);
    entry.evacRate = static_cast<float>(values.evacRate);
    // Fractions are dropped, not rounded: 350.9 becomes 350.
    entry.tempTarget = Truncate(values.tempTarget);
    entry.unresEvac = static_cast<float>(values.unresEvac);
    entry.vacLevel = static_cast<float>(values.vacLevel);
    entry.evacTime = Truncate(values.evacTime);
    // This is the full count, even above the number of steps written below: 8 steps give stepCount
    // 8 while the arrays receive 5.
    entry.stepCount = static_cast<std::int32_t>(values.steps.size());
    entry.holdPressure = Truncate(values.holdPressure);
    entry.backfill = values.flags1 != 0;
    entry.backfillType1 = values.flags2 == 1;
    const std::size_t nWritten =
        std::min<std::size_t>(DegasPortParamsKex::kStepsWritten, values.steps.size());
    // Array elements from nWritten on are not touched and keep what the entry held before the
    // call.
    for (std::size_t i = 0; i < nWritten; ++i) {
        entry.stepRampRate[i] = static_cast<float>(values.steps[i].rampRate);
        entry.stepSoakTemp[i] = Truncate(values.steps[i].soakTemp);
        entry.stepSoakTime[i] = values.steps[i].soakTime;
    }
}

} // namespace NDGX
