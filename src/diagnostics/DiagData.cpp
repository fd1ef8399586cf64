/*
 * Holds a unit's diagnostic record: an ordered set of counters stored behind one version byte, and
 * the observers that display them. A change comes in by counter index, is handed to that counter
 * and is saved at once, while the observers hear of it later from a timer. Loading hands the
 * stream from one counter to the next, so the counters must be added before Load, in the order in
 * which they were written.
 */
#include "diagnostics/DiagData.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Logger.h"
#include "storage/BaseRequest.h"
#include "storage/Hub.h"

// ---- observers and counters -------------------------------------------------------------

CDiagData::CObserver::~CObserver() = default;

CDiagData::CDiag::~CDiag() = default;
CDiagData::CDiag::CViewState::~CViewState() = default;

// These bodies let a counter override only what it uses: other input is ignored, and the size of 1
// is the version byte alone.
void CDiagData::CDiag::SetDefaults() {}
DWORD CDiagData::CDiag::GetSize() const { return 1; }
WORD CDiagData::CDiag::ReadData(std::istream&) { return 1; }
WORD CDiagData::CDiag::WriteData(std::ostream&) { return 1; }
void CDiagData::CDiag::AddFlags(const std::vector<bool>&) {}
void CDiagData::CDiag::SetCounts(const std::vector<std::int32_t>&) {}
void CDiagData::CDiag::AddValues(const std::vector<double>&) {}
void CDiagData::CDiag::SetValue(std::int32_t) {}
// False means nothing was reset, so ResetSelectedDiag does not save.
bool CDiagData::CDiag::Reset(bool, const CStr&) { return false; }

// ---- the record -------------------------------------------------------------------------

CDiagData::CDiagData(CFileManager* pManager, const CFileSpec& file, const CStr& strTitle)
    : CCoordSubset(pManager, file, Hub::ACCESS_WRITE, false), m_strTitle(strTitle)
{
    m_timer.SetHandler(this);
}

CDiagData::CDiagData(CFileManager* pManager, const CStr& strTitle) : CCoordSubset(pManager), m_strTitle(strTitle)
{
    m_timer.SetHandler(this);
}

CDiagData::~CDiagData()
{
    // Stopped first so that no notification arrives during teardown. The counters go next, while
    // the record their owner pointer refers to still exists.
    m_timer.Cancel();
    m_diags.clear();
}

void CDiagData::Load()
{
    m_bReadFailed = false;
    AttachToFile();
    // Read sets m_bReadFailed when it refuses a record. m_bReported is never cleared here, so
    // repeated loads post the error once.
    if (m_bReadFailed && !m_bReported) {
        m_bReported = true;
        LogPostError(FormatToStr(MakeFormatFromId(IDS_UNREADABLE) % GetFileSpec().GetPath()));
    }
}

int CDiagData::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    // Code 0 is agreed to here without consulting the base class.
    if (request.GetCode() == 0)
        return CBaseZVI::ANSWER_AGREE;
    return CCoordSubset::RespondToRequest(key, request);
}

void CDiagData::SetDefaults()
{
    for (auto& pDiag : m_diags)
        pDiag->SetDefaults();
}

DWORD CDiagData::GetSize() const
{
    // Starts with the record's own version byte: with an analysis counter (9) and one statistics
    // counter (413) the total is 423.
    DWORD nSize = 1;
    for (const auto& pDiag : m_diags)
        nSize += pDiag->GetSize();
    return nSize;
}

WORD CDiagData::Read(std::istream& is)
{
    const WORD result = CDataContainer::Read(is);
    // A record that is there (a version byte other than 0) but was refused.
    if (result == 0 && GetVersion() != 0)
        m_bReadFailed = true;
    return result;
}

WORD CDiagData::ReadData(std::istream& is)
{
    if (GetVersion() != GetCurrentVersion())
        return 0;
    // The first refusal ends the read, since the start of the next counter in the stream is then
    // unknown.
    for (auto& pDiag : m_diags)
        if (!pDiag->Read(is))
            return 0;
    return is.good() ? 1 : 0;
}

WORD CDiagData::WriteData(std::ostream& os)
{
    for (auto& pDiag : m_diags)
        if (!pDiag->Write(os))
            return 0;
    return os.good() ? 1 : 0;
}

// Takes ownership and returns the index by which the other methods address the counter. The
// pointer must not be null, as the loops use it unchecked.
int CDiagData::AddDiag(std::unique_ptr<CDiag> pDiag)
{
    m_diags.push_back(std::move(pDiag));
    return GetDiagCount() - 1;
}

CDiagData::CDiag* CDiagData::GetDiag(int nIndex) const
{
    return Inside(nIndex) ? m_diags[static_cast<size_t>(nIndex)].get() : nullptr;
}

int CDiagData::GetDiagWidth(int nIndex) const
{
    return Inside(nIndex) ? GetDiag(nIndex)->GetWidth() : 0;
}

int CDiagData::GetDiagHeight(int nIndex) const
{
    return Inside(nIndex) ? GetDiag(nIndex)->GetHeight() : 0;
}

void CDiagData::SelectDiag(int nIndex)
{
    // An index outside the range leaves the earlier selection in place.
    if (Inside(nIndex))
        m_nSelected = nIndex;
}

void CDiagData::ResetSelectedDiag()
{
    if (!Inside(m_nSelected))
        return;
    // The counter asks the user first; if the answer is no, the file is left untouched.
    if (GetDiag(m_nSelected)->Reset(true, m_strTitle)) {
        SaveToFile(CFileSpec());
        Flush();
    }
}

void CDiagData::Save()
{
    NotifyLater();
    SaveToFile(CFileSpec());
    Flush();
}

void CDiagData::AddDiagFlags(int nIndex, const std::vector<bool>& flags)
{
    if (Inside(nIndex))
        GetDiag(nIndex)->AddFlags(flags);
    // Runs whatever the index: one outside the range changes no counter, but the record is still
    // saved and the observers notified.
    Save();
}

void CDiagData::SetDiagCounts(int nIndex, const std::vector<std::int32_t>& counts)
{
    if (Inside(nIndex))
        GetDiag(nIndex)->SetCounts(counts);
    Save();
}

void CDiagData::AddDiagValues(int nIndex, const std::vector<double>& values)
{
    if (Inside(nIndex))
        GetDiag(nIndex)->AddValues(values);
    Save();
}

void CDiagData::SetDiagValue(int nIndex, std::int32_t nValue)
{
    if (Inside(nIndex))
        GetDiag(nIndex)->SetValue(nValue);
    Save();
}

void CDiagData::AddObserver(CObserver* pObserver)
{
    // Null and duplicates are ignored, so an observer is told once per change and a single removal
    // is enough.
    if (!pObserver || std::find(m_observers.begin(), m_observers.end(), pObserver) != m_observers.end())
        return;
    m_observers.push_back(pObserver);
    // Told at once, so a new observer can show the current figures without waiting for a change.
    pObserver->OnDiagChanged();
}

void CDiagData::RemoveObserver(CObserver* pObserver)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), pObserver), m_observers.end());
}

void CDiagData::NotifyLater()
{
    m_timer.Start(kNotifyDelay);
}

void CDiagData::OnTimeOut()
{
    // An observer may leave while it is told: walk a copy, skipping those
    // that left.
    const std::vector<CObserver*> observers = m_observers;
    // An observer added during the walk is not in the copy, but AddObserver has already told it.
    for (CObserver* pObserver : observers)
        if (std::find(m_observers.begin(), m_observers.end(), pObserver) != m_observers.end())
            pObserver->OnDiagChanged();
}
