/*
 * Keeps one unit's calibration block in step between the analyzer, the unit file, the
 * calibration-folder copy and user files. Blocks from the analyzer enter through ReceiveBlock,
 * which stores them; blocks from a user file enter through LoadFrom, which stores them and sends
 * them out. LoadFrom raises m_nPendingWrites, and ReceiveBlock drops blocks until
 * OnCalibrationWritten has lowered it to zero. A save makes the written file the record's own, so
 * the order of saves matters and SaveAs switches back afterwards. The connect functions work from
 * the files alone, without a CCalInfo.
 */
#include "calibration/CalInfo.h"
#include "core/Seams.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "collecteddata/SampleTubeData.h"
#include "core/BaseUnits.h"
#include "core/DateTime.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/UnitTables.h"
#include "instrument/InstConfigHalden.h"
#include "logs/InstLog.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"

namespace {

CStr Formatted(UINT nId, const CStr& strArgument)
{
    return FormatToStr(MakeFormatFromId(nId) % strArgument);
}

bool IsNonFinite(float value)
{
    // The comparison with the largest float catches both infinities; NaN compares false there and
    // needs its own test.
    return std::isnan(value) || std::fabs(value) > std::numeric_limits<float>::max();
}

CStr DateText(std::int32_t nTime)
{
    // Zero stands for a calibration without a date and gives an empty text, not the date of the
    // epoch.
    if (nTime == 0)
        return CStr();
    CDateTime date(static_cast<__time64_t>(nTime));
    return date.FormatDate();
}

CStr Number(const char* pszFormat, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pszFormat, value);
    return CStr::FromUtf8(text);
}

} // namespace

CCalInfo::CCalInfo(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual, CDeviceHalden* pDevice,
                   std::shared_ptr<NInstLog::CInstLogBase> pLog, const CFileSpec& unitFile, CFileManager* pManager)
    : CManualSnk(pManual)
    , CInstConfigData(pConfig)
    , m_pRecord(std::make_unique<CCalData>(unitFile, pManager))
    , m_pConfig(std::move(pConfig))
    , m_pLog(std::move(pLog))
    , m_pDevice(pDevice)
    , m_UnitFile(unitFile)
{
    // Connecting replays the current block into ReceiveBlock, so the record and m_UnitFile must be
    // set up by now.
    if (pManual != nullptr)
        Connect();
    Register();
}

CCalInfo::~CCalInfo() = default;

CFileSpec CCalInfo::GetCopyFile() const
{
    return m_pConfig ? m_pConfig->GetCalibrationCopySpec() : CFileSpec();
}

CStr CCalInfo::TitleText() const
{
    return m_pConfig ? m_pConfig->GetDisplayName() : CStr();
}

bool CCalInfo::Store(const CFileSpec& file)
{
    // GetCopyFile is empty without a configuration; the store then counts as failed and the caller
    // posts it.
    if (file.IsEmpty())
        return false;
    return m_pRecord->SaveToFile(file) != 0 && m_pRecord->Flush() != 0;
}

// Only logs what it finds: ReceiveBlock stores the block whether or not a volume is NaN or
// infinite.
void CCalInfo::CheckVolumes() const
{
    const SCalBlock& block = m_pRecord->GetBlock();
    const auto log = [](const std::string& what) { LogPostLogOnly(CStr::FromUtf8("Non-finite value stored in " + what)); };
    static const char* const kNames[3] = {"dManVolume", "dManKrVolume", "dReferenceVolume"};
    char text[96];
    for (int i = 0; i < 3; ++i) {
        const float value = block.GetFloat(SCalBlock::W_SYSTEM_VOLUME + i);
        if (IsNonFinite(value)) {
            std::snprintf(text, sizeof text, "%s: %f\n", kNames[i], static_cast<double>(value));
            log(text);
        }
    }
    for (int i = 0; i < 3; ++i) {
        const float value = block.GetFloat(SCalBlock::W_PORT_VOLUME + i);
        if (IsNonFinite(value)) {
            std::snprintf(text, sizeof text, "adPortVolume[%d]: %f\n", i, static_cast<double>(value));
            log(text);
        }
    }
}

void CCalInfo::ReceiveBlock(const BYTE* pBlock)
{
    if (pBlock == nullptr || m_nPendingWrites != 0)
        return;
    m_pRecord->SetBlock(SCalBlock::FromBytes(pBlock));
    CheckVolumes();
    // The copy first: a save into another file makes it the record's own,
    // and the unit file becomes its own again last.
    if (m_bCopyPending) {
        // Cleared before the store, so a copy that cannot be written is posted once and not tried
        // again with the next block.
        m_bCopyPending = 0;
        const CFileSpec copy = GetCopyFile();
        if (!Store(copy))
            LogPostError(Formatted(IDS_UNWRITABLE, copy.GetPath()));
    }
    if (!Store(m_UnitFile))
        LogPostError(Formatted(IDS_UNWRITABLE, m_UnitFile.GetPath()));
}

bool CCalInfo::LoadFrom(const CFileSpec& file)
{
    // The snapshot holds the old block until both files are written. Each way out of this method
    // has to drop it.
    m_pRecord->PushSnapshot();
    if (!m_pRecord->LoadFromFile(file, Hub::ACCESS_READ_NO_CACHE) || m_pRecord->ReadFailed()) {
        m_pRecord->RestoreSnapshot();
        m_pRecord->DropSnapshot();
        LogPostError(Formatted(IDS_UNREADABLE, file.GetPath()));
        return false;
    }
    // The analyzer keeps reporting its old calibration until it has taken
    // the loaded block.
    ++m_nPendingWrites;
    std::vector<CFileSpec> stored;
    // The unit file comes last so that the record ends up on it. If the copy succeeds and the unit
    // file fails, stored holds just the copy, which then gets the old block back.
    for (const CFileSpec& target : {GetCopyFile(), m_UnitFile}) {
        if (Store(target)) {
            stored.push_back(target);
            continue;
        }
        LogPostError(Formatted(IDS_UNWRITABLE, target.GetPath()));
        // Back to the block held before: nothing goes to the analyzer, the
        // blocks it reports are recorded again, and a file already written
        // gets the old block back.
        m_pRecord->RestoreSnapshot();
        m_pRecord->DropSnapshot();
        --m_nPendingWrites;
        for (const CFileSpec& written : stored)
            (void)Store(written);   // best effort; the failure above is posted
        // Rewriting the copy may have left the record on that file; later work expects it on the
        // unit file.
        if (m_pRecord->GetFileSpec().GetPath() != m_UnitFile.GetPath())
            (void)m_pRecord->SwitchFile(m_UnitFile, Hub::ACCESS_WRITE);
        return false;
    }
    m_pRecord->DropSnapshot();

    const CStr strText =
        FormatToStr(MakeFormatFromId(IDS_LOADED) % file.GetCompactPath(kLoadedPathChars) % TitleText());
    if (m_pLog) {
        CDateTime now;
        now.SetNow();
        InstLogWriteCalibration(*m_pLog, now, strText, true);
    }
    LogPostMessage(strText);

    // The analyzer takes the loaded block now; its acknowledgement lowers the
    // count again. A block that cannot be sent goes at the next connect.
    if (m_pDevice != nullptr) {
        BYTE block[SCalBlock::kSize];
        m_pRecord->CopyBlock(block);
        (void)m_pDevice->SendCalibrationBlock(block, this);
    }
    return true;
}

CFileSpec CCalInfo::GetLastCalibrationFile(const CFileSpec& chosen) const
{
    const CStr strSerial = m_pConfig ? m_pConfig->GetNameText() : CStr();
    return CFileSpec(chosen.GetDriveDirectory() + strSerial + CStr(u"LAST.CAL"));
}

bool CCalInfo::LoadWithLastCopy(const CFileSpec& file)
{
    const CFileSpec last = GetLastCalibrationFile(file);
    // When the chosen file is the last-calibration file itself, saving first would overwrite the
    // very block about to be loaded.
    if (last.GetPath() != file.GetPath())
        (void)SaveAs(last);   // a failure is posted; the load goes on
    return LoadFrom(file);
}

bool CCalInfo::SaveAs(const CFileSpec& file)
{
    // File and access kind are noted before Store, which makes the user file the record's own.
    const CFileSpec own = m_pRecord->GetFileSpec();
    const LONG kind = m_pRecord->GetAccessKind();
    if (!Store(file)) {
        LogPostError(Formatted(IDS_UNWRITABLE, file.GetPath()));
        return false;
    }
    LogPostMessage(FormatToStr(MakeFormatFromId(IDS_SAVED) % file.GetPath() % TitleText()));
    // Without the switch back the record would stay on the user's file. An access kind of 0 falls
    // back to write access.
    if (!own.IsEmpty() && own.GetPath() != m_pRecord->GetFileSpec().GetPath())
        (void)m_pRecord->SwitchFile(own, kind != 0 ? kind : Hub::ACCESS_WRITE);
    return true;
}

void CCalInfo::OnCalibrationWritten()
{
    // An acknowledgement can arrive with no load pending, as when the block sent at connect names
    // this object as requester. Lowering 0 would wrap the WORD to 65535 and make ReceiveBlock
    // ignore the blocks that follow.
    if (m_nPendingWrites > 0)
        --m_nPendingWrites;
}

bool CCalInfo::IsCalibrated() const
{
    return (m_pConfig && m_pConfig->IsDemo()) || m_pRecord->IsComplete();
}

double CCalInfo::GetPortVolume(int nPort) const
{
    // Any other port gives 0.0 and never reaches the neighbouring words of the block.
    if (nPort < 0 || nPort > 2)
        return 0.0;
    return static_cast<double>(m_pRecord->GetBlock().GetFloat(SCalBlock::W_PORT_VOLUME + nPort));
}

std::vector<std::pair<int, CStr>> CCalInfo::GetConfigTexts() const
{
    const SCalBlock& b = m_pRecord->GetBlock();
    const bool bHas10 = m_pConfig && m_pConfig->Has10mmHgTransducer();
    const bool bKrypton = m_pConfig && m_pConfig->ShowsKryptonValues();
    const CStr blank(u" ");
    std::vector<std::pair<int, CStr>> texts;
    const auto add = [&texts](int nId, const CStr& text) { texts.emplace_back(nId, text); };
    const auto volume = [](double value) { return Formatted(IDS_VOLUME, Number("%.4f", value)); };

    add(IDC_DATE_SHOWN, DateText(b.GetDate(SCalBlock::ITEM_SHOWN)));
    add(IDC_VOLUME_DATE, DateText(b.GetDate(SCalBlock::ITEM_VOLUMES)));
    add(IDC_SYSTEM_VOLUME, volume(b.GetFloat(SCalBlock::W_SYSTEM_VOLUME)));
    // The two volumes are added in single precision.
    const float sum = b.GetFloat(SCalBlock::W_SYSTEM_VOLUME) + b.GetFloat(SCalBlock::W_KR_VOLUME);
    add(IDC_SYSTEM_KR_VOLUME, bKrypton ? volume(sum) : blank);
    add(IDC_PORT_DATE, DateText(b.GetDate(SCalBlock::ITEM_PORT_VOLUMES)));
    for (int p = 0; p < 3; ++p) {
        CStr text;
        DPortVolume(static_cast<double>(b.GetFloat(SCalBlock::W_PORT_VOLUME + p))).FormatWithUnits(text, 0);
        add(IDC_PORT_VOLUME + p, text);
    }
    for (int t = 0; t < 6; ++t) {
        // Index 5 is the 10 mmHg transducer. Without it, controls 160, 145 and 167 (155, 140 and
        // 162 plus 5) get a blank, so an old text does not remain.
        const bool bBlank = t == 5 && !bHas10;
        add(IDC_SCALE_DATE + t, bBlank ? blank : DateText(b.GetDate(SCalBlock::ITEM_SCALE + t)));
        add(IDC_SCALE + t,
            bBlank ? blank : Formatted(IDS_PERCENT, CStr::FromUtf8(std::to_string(m_pRecord->GetScalePercent(t)))));
        add(IDC_ZERO_DATE + t, bBlank ? blank : DateText(b.GetDate(SCalBlock::ITEM_ZERO + t)));
    }
    add(IDC_TEMPERATURE_DATE, DateText(b.GetDate(SCalBlock::ITEM_TEMPERATURE)));
    add(IDC_HAS_10, CStr(bHas10 ? IDS_YES : IDS_NO));
    add(IDC_PO_UNITS, CBaseUnits::Instance().GetUnitLabel(CUnitList(GasPo_T::Instance()), 0));
    return texts;
}

namespace {

CCalInfo::ConfigDialogHook g_CalInfoDialogHook = nullptr;

} // namespace

void CCalInfo::SetConfigDialogHook(ConfigDialogHook hook)
{
    g_CalInfoDialogHook = hook;
}

void CCalInfo::OnConfigDialog(CZVFormDialog* pDialog)
{
    if (g_CalInfoDialogHook != nullptr && pDialog != nullptr)
        g_CalInfoDialogHook(*this, pDialog);
}

bool CCalInfo::Has10mmHgTransducer() const
{
    return m_pConfig && m_pConfig->Has10mmHgTransducer();
}

bool CCalInfo::ShowsKryptonValues() const
{
    return m_pConfig && m_pConfig->ShowsKryptonValues();
}

// ---- connect -----------------------------------------------------------------------------

SCalBlock MergeCalibrationAtConnect(const CFileSpec& copyFile, const CFileSpec& unitFile, CFileManager* pManager)
{
    SCalBlock merged;
    {
        // The inner scope ends the read-only record before the unit file is opened, since both
        // specs may name the same file.
        const CCalData copy(copyFile, Hub::ACCESS_READ_NO_CACHE, pManager);
        merged = copy.GetBlock();
    }
    const CCalData unit(unitFile, pManager);
    // Only the six zero offsets come from the unit file; every other word, dates included, stays
    // as the copy has it.
    for (int n = SCalBlock::W_ZERO; n < SCalBlock::W_ZERO + 6; ++n)
        merged.SetWord(n, unit.GetBlock().GetWord(n));
    return merged;
}

bool SendCalibrationAtConnect(const CInstConfigHalden& config, CDeviceHalden& device, CDeviceHaldenNotify* pRequester,
                              CFileManager* pManager)
{
    const SCalBlock block =
        MergeCalibrationAtConnect(config.GetCalibrationCopySpec(), config.GetCalibrationFileSpec(), pManager);
    BYTE bytes[SCalBlock::kSize];
    // The record objects are gone by now; the merged block is a value of its own and is turned
    // into bytes for the device.
    block.ToBytes(bytes);
    return device.SendCalibrationBlock(bytes, pRequester);
}

// This library's seam (core/Seams.h).
const CSeam kCalInfoDialogSeam("Calibration information dialog", "calibration", [] { return g_CalInfoDialogHook != nullptr; });
