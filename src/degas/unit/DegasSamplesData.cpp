/*
 * Loads and saves the conditions and port records that a degas unit keeps in its two files. The
 * shared base makes six condition objects and handles them as nested parts; the derived classes
 * add their own record and call Construct at the end of their constructors. Construct sets
 * defaults, reads, then saves once, and the result of that save decides whether later calls of
 * Save do anything. Port records change through SetPort, EndPort and ClearPort, and each of these
 * ends with a save.
 */
#include "degas/unit/DegasSamplesData.h"

#include "core/Format.h"
#include "core/Logger.h"
#include "degas/unit/EvacBackfill.h"
#include "sample/DegasCond.h"
#include "storage/FileManager.h"
#include "storage/SubsetFile.h"

namespace NDGX {

namespace {

bool IsPort(int nPort) { return nPort >= 0 && nPort < kDegasPortsKex; }

std::size_t At(int nPort) { return static_cast<std::size_t>(nPort); }

} // namespace

// ---- both parts ---------------------------------------------------------------------------

CDegasPartBase::CDegasPartBase(CFileManager* pManager, const CFileSpec& file)
    : CCoordSubset(pManager != nullptr ? pManager : GetFileManager(), file, kDegasPartsAccess, true)
{
    // The conditions exist before a derived constructor runs, so Construct can read straight into
    // them. Port 0 gets id 1386 and port 5 gets 1391.
    for (int i = 0; i < kPorts; ++i)
        m_Conds[At(i)] = std::make_shared<CDegasCond>(this, CDegasCond::kQuickStartDataId + i);
}

CDegasPartBase::~CDegasPartBase() = default;

// Must run from the derived constructor: called from the base constructor, the virtual SetDefaults
// would not reach the derived override.
void CDegasPartBase::Construct()
{
    SetDefaults();
    (void)AttachToFile();
    if (IsValid() && GetSubsetFile() != nullptr) {
        CSubsetFile* pFile = GetSubsetFile();
        for (const auto& pCond : m_Conds)
            (void)pCond->ReadParts(pFile);
    }
    // Without a subset file the save is not tried and the flag stays false.
    m_bFileBacked = GetSubsetFile() != nullptr && SaveToFile(CFileSpec()) != 0;
}

void CDegasPartBase::ResetConditions()
{
    for (const auto& pCond : m_Conds)
        if (pCond != nullptr)
            pCond->SetDefaults();
}

WORD CDegasPartBase::ReadParts(CSubsetFile* pFile)
{
    bool bAll = CCoordSubset::ReadParts(pFile) != 0;
    // The read stands before bAll in the test, so a condition that fails does not keep the later
    // ones from being read.
    for (const auto& pCond : m_Conds)
        bAll = pCond->ReadParts(pFile) != 0 && bAll;
    return bAll ? 1 : 0;
}

WORD CDegasPartBase::WriteParts(CSubsetFile* pFile)
{
    bool bAll = CCoordSubset::WriteParts(pFile) != 0;
    // Here bAll stands first: after one failure no further condition is written.
    for (const auto& pCond : m_Conds)
        bAll = bAll && pCond->WriteParts(pFile) != 0;
    return bAll ? 1 : 0;
}

// The caller shares the stored object, so a later SetPort on that port changes what the caller
// holds.
std::shared_ptr<CDegasCond> CDegasPartBase::GetCondition(int nPort) const
{
    return IsPort(nPort) ? m_Conds[At(nPort)] : nullptr;
}

bool CDegasPartBase::Save()
{
    if (!m_bFileBacked)
        return false;
    const bool bSaved = SaveToFile(CFileSpec()) != 0;
    (void)Flush();
    return bSaved;
}

// ---- quick-start data ---------------------------------------------------------------------

CQuickStartData::CQuickStartData(const CFileSpec& configFile, CFileManager* pManager)
    : CDegasPartBase(pManager, configFile)
{
    Construct();
    if (IsFileBacked()) {
        if (CSubsetFile* pFile = GetSubsetFile()) {
            pFile->SetAttribute(0, CStr());
            pFile->WriteAttributes();
        }
    }
}

CQuickStartData::~CQuickStartData() = default;

// ---- port records -------------------------------------------------------------------------

CDegasSamplesData::CDegasSamplesData(const CFileSpec& statusFile, CFileManager* pManager)
    : CDegasPartBase(pManager, statusFile)
{
    // The records must exist before Construct, because reading and writing use them without a null
    // test.
    for (auto& pPort : m_Ports)
        pPort = std::make_unique<CPortState>();
    Construct();
}

CDegasSamplesData::~CDegasSamplesData() = default;

void CDegasSamplesData::SetDefaults()
{
    for (auto& pPort : m_Ports)
        if (pPort != nullptr)
            pPort->SetDefaults();
    ResetConditions();
}

DWORD CDegasSamplesData::GetSize() const
{
    // The count starts at 1, the size that the quick-start part reports for its empty record.
    DWORD n = 1;
    for (const auto& pPort : m_Ports)
        n += pPort->GetSize();
    return n;
}

WORD CDegasSamplesData::ReadData(std::istream& is)
{
    for (auto& pPort : m_Ports)
        if (!pPort->Read(is))
            return 0;
    if (GetVersion() == 1) {
        // The evacuate/backfill values that version 1 kept here belong to
        // the wizard's own part now.
        NEvacBackfill::CCond scratch;
        // Reading into a scratch object moves the stream past the old values; if that read fails,
        // the whole record counts as failed.
        if (!scratch.Read(is))
            return 0;
    }
    return 1;
}

WORD CDegasSamplesData::WriteData(std::ostream& os)
{
    for (auto& pPort : m_Ports)
        if (!pPort->Write(os))
            return 0;
    return os.good() ? 1 : 0;
}

// The pointer stays owned by this part and is valid only until SetPort or ClearPort replaces the
// port's record.
const CPortState* CDegasSamplesData::GetPort(int nPort) const
{
    return IsPort(nPort) ? m_Ports[At(nPort)].get() : nullptr;
}

bool CDegasSamplesData::HasSample(int nPort) const
{
    return IsPort(nPort) && m_Ports[At(nPort)]->HasSample();
}

CStr CDegasSamplesData::GetPortName(int nPort) const
{
    return IsPort(nPort) ? m_Ports[At(nPort)]->GetSampleName() : CStr();
}

CSampleLog* CDegasSamplesData::GetPortSampleLog(int nPort) const
{
    return IsPort(nPort) ? m_Ports[At(nPort)]->GetSampleLog() : nullptr;
}

void CDegasSamplesData::SetPort(int nPort, const CStr& name, const CDegasCond& cond, DegasPortParamsKex& entry,
                                const CStr& logText)
{
    // A bad port number leaves the caller's entry untouched.
    if (!IsPort(nPort))
        return;
    GetCondition(nPort)->Assign(cond);
    m_Ports[At(nPort)] = std::make_unique<CPortState>(cond.GetFileSpec(), name);
    m_Ports[At(nPort)]->MarkStarted(logText);
    FillStartEntry(StartEntryValuesOf(cond), entry);
    (void)Save();
}

void CDegasSamplesData::EndPort(int nPort, bool bEndedInState2)
{
    if (!IsPort(nPort))
        return;
    // The record keeps its sample and how it ended, so that ClearPort can still name both later.
    m_Ports[At(nPort)]->SetEnded(bEndedInState2);
    (void)Save();
}

void CDegasSamplesData::ClearPort(int nPort, const CStr& unitName)
{
    if (!IsPort(nPort))
        return;
    const CPortState& port = *m_Ports[At(nPort)];
    // The message must be built before the record is replaced, since port refers to the old one.
    // Port 0 appears as 1 in the text.
    if (port.HasSample()) {
        const CStr how(MakeFormatFromId(port.EndedInState2() ? IDS_CLEARED_STATE2 : IDS_CLEARED_STATE1) %
                       port.GetSampleName().ToWide());
        LogPostMessage(CStr(MakeFormatFromId(IDS_PORT_CLEARED) % unitName.ToWide() % (nPort + 1) % how.ToWide()));
    }
    m_Ports[At(nPort)] = std::make_unique<CPortState>();
    (void)Save();
}

} // namespace NDGX
