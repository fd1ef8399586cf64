/*
 * Loads three gas names from the unit's configuration file, passes them on and lets a dialog
 * change them. Construction attaches the part, writes it back, publishes the names and then
 * registers. The dialog edits the names in place under a snapshot, which OnConfigAccepted drops
 * and OnConfigCancelled restores. ReadNames and WriteNames hold the record format apart from the
 * object's state.
 */
#include "calibration/CalGasSel.h"
#include "core/Seams.h"

#include "instrument/InstConfigHalden.h"
#include "manualcontrol/ManualSrc.h"
#include "storage/BaseRequest.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"

CCalGasSel::CCalGasSel(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual, CFileManager* pManager)
    : CCoordSubset(pManager != nullptr ? pManager : GetFileManager(), pConfig->GetConfigFileSpec(), Hub::ACCESS_WRITE,
                   false)
    , CInstConfigData(pConfig)
    , m_pManual(pManual)
    , m_pConfig(std::move(pConfig))
{
    CCalGasSel::SetDefaults();
    AttachToFile();
    // Qualified because this class has its own IsValid, which only returns m_bValid.
    m_bValid = CCoordSubset::IsValid() != 0;
    if (m_bValid && !(SaveToFile(CFileSpec()) && Flush()))
        m_bValid = false;
    Publish();
    Register();
}

CCalGasSel::~CCalGasSel() = default;

void CCalGasSel::Publish()
{
    if (m_pManual != nullptr) {
        m_pManual->SetGasName1(m_Names[0]);
        m_pManual->SetGasName2(m_Names[1]);
        m_pManual->SetGasName3(m_Names[2]);
    }
    if (m_pConfig) {
        m_pConfig->SetFirstGasName(m_Names[0]);
        m_pConfig->SetSecondGasName(m_Names[1]);
        m_pConfig->SetThirdGasName(m_Names[2]);
    }
}

namespace {

CCalGasSel::ConfigDialogHook g_GasSelDialogHook = nullptr;

} // namespace

void CCalGasSel::SetConfigDialogHook(ConfigDialogHook hook)
{
    g_GasSelDialogHook = hook;
}

void CCalGasSel::OnConfigDialog(CZVFormDialog* pDialog)
{
    if (pDialog == nullptr)
        return;
    // Taken before the hook runs, since the fields write straight into m_Names. Accepting or
    // cancelling must drop it again.
    PushSnapshot();
    if (g_GasSelDialogHook != nullptr)
        g_GasSelDialogHook(*this, pDialog);
}

void CCalGasSel::OnConfigAccepted()
{
    DropSnapshot();
    // A failed write clears m_bValid, but the accepted names are still published below.
    if (!(SaveToFile(CFileSpec()) && Flush()))
        m_bValid = false;
    Publish();
}

void CCalGasSel::OnConfigCancelled()
{
    RestoreSnapshot();
    DropSnapshot();
}

int CCalGasSel::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    if (request.GetCode() == 0)
        return CBaseZVI::ANSWER_AGREE;
    return CCoordSubset::RespondToRequest(key, request);
}

void CCalGasSel::SetDefaults()
{
    for (CStr& name : m_Names)
        name = CStr();
}

DWORD CCalGasSel::GetSize() const
{
    // The 1 counts the version byte, which WriteData does not write itself.
    DWORD nSize = 1;
    for (const CStr& name : m_Names)
        nSize += name.GetStreamSize();
    return nSize;
}

bool CCalGasSel::ReadNames(std::istream& is, BYTE nVersion, std::array<CStr, kNames>& names)
{
    for (CStr& name : names) {
        if (nVersion < 2) {
            // Six narrow characters, zero-padded.
            char field[kMaxLength] = {};
            if (!is.read(field, kMaxLength))
                return false;
            std::size_t n = 0;
            // A name of full length has no closing zero, so the scan also stops at 6; a field
            // holding "N2" and four zeros gives n = 2.
            while (n < static_cast<std::size_t>(kMaxLength) && field[n] != 0)
                ++n;
            name.AssignNarrow(field, n);
        } else if (!name.ReadBinary(is)) {
            return false;
        }
    }
    return true;
}

bool CCalGasSel::WriteNames(std::ostream& os, const std::array<CStr, kNames>& names)
{
    for (const CStr& name : names)
        if (!name.WriteBinary(os))
            return false;
    return os.good();
}

WORD CCalGasSel::ReadData(std::istream& is)
{
    // Read into a local array so that a short record leaves m_Names as it was.
    std::array<CStr, kNames> names;
    if (!ReadNames(is, GetVersion(), names))
        return 0;
    m_Names = names;
    return is.good() ? 1 : 0;
}

WORD CCalGasSel::WriteData(std::ostream& os)
{
    return WriteNames(os, m_Names) ? 1 : 0;
}

// This library's seam (core/Seams.h).
const CSeam kCalGasSelDialogSeam("Calibration gas selection dialog", "calibration", [] { return g_GasSelDialogHook != nullptr; });
