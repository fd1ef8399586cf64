#pragma once
// CCalInfo: the calibration state of one analyzer unit.
//
// The analyzer owns its calibration and reports the block in every status
// reply; the manual-control source hands a changed block here
// (OnCalibrationBlock), and it is kept in the unit calibration file
// "cal<serial>.dat" of the unit folder and, after a calibration operation
// (SetCopyPending), also in the calibration-folder copy. Outside the secured
// mode the two are one file.
//
// Files and their writers:
//   unit file   at construction, after every received block, every load
//   copy        the block received after SetCopyPending, every load
//   user *.CAL  SaveAs; read by LoadFrom
//
// A load makes a user file the unit's calibration: both unit files are
// rewritten and the block goes to the analyzer at once (device request 14,
// with this object as requester). Until the analyzer acknowledges it
// (reply 101), the blocks it keeps reporting still carry its old
// calibration and are ignored; afterwards they are stored again.
//
// At connect the analyzer is sent the calibration-folder copy with the six
// zero offsets taken from the unit file (MergeCalibrationAtConnect).
//
// User-interface thread only.
#include <memory>
#include <string>

#include "calibration/CalData.h"
#include "instrument/DeviceHalden.h"
#include "logs/InstConfigBase.h"
#include "manualcontrol/ManualSrc.h"

class CInstConfigHalden;
namespace NInstLog {
class CInstLogBase;
}

class CCalInfo : public CManualSnk, public CInstConfigData, public CDeviceHaldenNotify {
public:
    static constexpr UINT IDS_SAVED = 4981;        // %1% path, %2% unit
    static constexpr UINT IDS_LOADED = 4982;       // %1% shortened path, %2% unit
    static constexpr UINT IDS_UNREADABLE = 13050;  // %1% path
    static constexpr UINT IDS_UNWRITABLE = 13051;  // %1% path
    static constexpr UINT IDS_VOLUME = 13060;      // %1% a volume
    static constexpr UINT IDS_PERCENT = 13061;     // %1% a percentage
    static constexpr UINT IDS_YES = 3700;
    static constexpr UINT IDS_NO = 3701;
    static constexpr int kLoadedPathChars = 54;

    // Controls of the unit configuration dialog.
    enum : int {
        IDC_DATE_SHOWN = 120,
        IDC_VOLUME_DATE = 131,
        IDC_SYSTEM_VOLUME = 130,
        IDC_SYSTEM_KR_VOLUME = 132,
        IDC_PORT_DATE = 190,
        IDC_PORT_VOLUME = 191,   // + port
        IDC_SCALE_DATE = 155,    // + transducer
        IDC_SCALE = 140,         // + transducer
        IDC_ZERO_DATE = 162,     // + transducer
        IDC_LABEL_10A = 170,
        IDC_LABEL_10B = 147,
        IDC_LABEL_KR = 134,
        IDC_TEMPERATURE_DATE = 177,
        IDC_HAS_10 = 180,
        IDC_PO_UNITS = 181,
    };

    // The record is built on the unit file (read, then written back); the
    // object joins the manual-control source, which replays the current
    // block at once, and registers with the configuration. The device (not
    // owned; may be null) carries the block of a load to the analyzer.
    CCalInfo(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual, CDeviceHalden* pDevice,
             std::shared_ptr<NInstLog::CInstLogBase> pLog, const CFileSpec& unitFile, CFileManager* pManager = nullptr);
    ~CCalInfo() override;

    // A changed calibration block from the status (244 bytes).
    void ReceiveBlock(const BYTE* pBlock);
    void OnCalibrationBlock(const BYTE* pBlock) override { ReceiveBlock(pBlock); }

    // Makes the user file the unit's calibration; false (posted) when it
    // could not be read or the unit files could not be written.
    bool LoadFrom(const CFileSpec& file);
    // The unit menu's load: unless the chosen file is the last-calibration
    // file "<serial>LAST.CAL" of its folder, the current block is first
    // saved there; then LoadFrom.
    bool LoadWithLastCopy(const CFileSpec& file);
    CFileSpec GetLastCalibrationFile(const CFileSpec& chosen) const;
    // Writes the current block into the user file; false (posted) on failure.
    bool SaveAs(const CFileSpec& file);
    // The next block received also goes into the calibration-folder copy.
    void SetCopyPending() { m_bCopyPending = 1; }
    bool IsCopyPending() const { return m_bCopyPending != 0; }
    WORD GetPendingWrites() const { return m_nPendingWrites; }
    // The analyzer acknowledged a block sent with this object as requester.
    void OnCalibrationWritten();
    void OnCalibrationAccepted() override { OnCalibrationWritten(); }

    // Appends the calibration text report of the current block.
    void WriteReport(std::u16string& out) const;

    // A demonstration unit, or a complete calibration.
    bool IsCalibrated() const;
    // The volume of port 0 to 2, cm³.
    double GetPortVolume(int nPort) const;

    // The unit configuration dialog: read-only texts of the calibration,
    // placed by the fields the calibration editors install at start-up
    // (SetConfigDialogHook).
    void OnConfigDialog(CZVFormDialog* pDialog) override;
    void AddConfigFields(CZVFormDialog* pDialog) { OnConfigDialog(pDialog); }
    using ConfigDialogHook = void (*)(const CCalInfo& info, CZVFormDialog* pDialog);
    static void SetConfigDialogHook(ConfigDialogHook hook);
    // The texts of those fields by control id (the 10 mmHg flag and option
    // key 17 decide the blanks).
    std::vector<std::pair<int, CStr>> GetConfigTexts() const;
    // Whether the unit has the 10 mmHg transducer and shows krypton values:
    // the dialog blanks the labels of what it lacks.
    bool Has10mmHgTransducer() const;
    bool ShowsKryptonValues() const;

    CCalData& GetRecord() { return *m_pRecord; }
    const CCalData& GetRecord() const { return *m_pRecord; }
    const CFileSpec& GetUnitFile() const { return m_UnitFile; }
    CFileSpec GetCopyFile() const;

private:
    bool Store(const CFileSpec& file);
    void CheckVolumes() const;
    CStr TitleText() const;

    WORD m_nPendingWrites = 0;
    WORD m_bCopyPending = 0;
    std::unique_ptr<CCalData> m_pRecord;
    std::shared_ptr<CInstConfigHalden> m_pConfig;
    std::shared_ptr<NInstLog::CInstLogBase> m_pLog;
    CDeviceHalden* m_pDevice;
    CFileSpec m_UnitFile;
};

// The calibration text report of a record: for the manifold temperature
// offset, the transducers' zero offsets and scales, the servo valve, the
// volumes and the sample ports, each under its heading, "None" or the date
// of the calibration and how far it lies from nominal. Lines end in CR LF;
// a blank line follows each section. The 10 mmHg transducer and its volume
// are listed only when the block says the analyzer has it.
void WriteCalibrationReport(const CCalData& record, std::u16string& out);

// The block for the analyzer at connect: the calibration-folder copy (read
// only; the defaults when it is missing) with words 0 to 5 of the unit file
// (read and written back).
SCalBlock MergeCalibrationAtConnect(const CFileSpec& copyFile, const CFileSpec& unitFile,
                                    CFileManager* pManager = nullptr);
// The same for the unit's configuration, sent as device request 14.
bool SendCalibrationAtConnect(const CInstConfigHalden& config, CDeviceHalden& device,
                              CDeviceHaldenNotify* pRequester = nullptr, CFileManager* pManager = nullptr);
