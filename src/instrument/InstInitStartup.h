#pragma once
// The start-up handshake of an analyzer: identification, the comparison of
// the unit's application firmware with the configured firmware file, the
// download when they differ and the operator agrees, the board check, and
// the outcome to the set-up object.
//
// The firmware file: its CRC-16/XMODEM (initial value 0) over the whole
// file; the uint32 at offset 8, minus 0x3E00000, is the offset of its
// 32-byte version record (32nd byte forced to zero). A file that cannot be
// opened, or whose version record does not lie wholly inside it, fails the
// unit with string 4681.
//
// Identify block (message 5): 0 mode, 1 application present, 3 uint16
// flags, 5 uint32 size, 17 identity text [32], 49 firmware text [32], 81
// address [4], 85 second address [4], 89 backplane block [128], 217 slot
// blocks [15 x 128]. Identity record (message 14, start of 16): 0 int32
// mode, 4 int32 application present, 8 int32 CRC, 12 identity text [32],
// 44 firmware text [32], 76 address, 80 second address. A text without a
// zero byte is cut at its field's width.
#include <cstdint>
#include <memory>
#include <string>

#include "core/FileSpec.h"
#include "core/TimeOneShot.h"
#include "instrument/CommInstInitBase.h"
#include "instrument/CommStartupFE.h"
#include "logs/InstConfigBase.h"

class CInstInitStartup : public CCommStartupFE, public CTimeOneShotEvH, public CInstConfigData {
public:
    // Message strings.
    enum : UINT {
        IDS_COUNTERS_A = 4355,
        IDS_COUNTERS_B = 4356,
        IDS_DOWNLOAD_RESULT_1 = 4680,
        IDS_FIRMWARE_UNREADABLE = 4681,
        IDS_DOWNLOAD_OTHER = 4684,
        IDS_FIRMWARE_STILL_DIFFERENT = 4685,
        IDS_FLAG_1 = 4686,
        IDS_FLAG_2 = 4687,
        IDS_FLAG_3 = 4688,
        IDS_FLAG_4 = 4689,
        IDS_FLAG_5 = 4690,
        IDS_FIRMWARE_QUESTION = 4691,
        IDS_MODE_2 = 4692,
        IDS_BOARD_SERIAL = 4694,
        IDS_PROGRESS_BOOT = 4702,
        IDS_PROGRESS_DOWNLOADED = 4703,
        IDS_PROGRESS_DOWNLOADING = 4704,
        IDS_PROGRESS_IDENTIFY = 4705,
        IDS_PROGRESS_EQUAL = 4706,
    };
    static constexpr DWORD kVersionBase = 0x3E00000;
    static constexpr DWORD kLargeSize = 4194304;
    static constexpr DWORD kQuestionDelay = 10;

    CInstInitStartup(CCommDataLink* pLink, CCommInstInitBase* pOwner, std::shared_ptr<CInstConfigBase> pConfig);
    ~CInstInitStartup() override;

    // The configuration's firmware file.
    void CheckFirmware();
    // The given firmware file.
    void CheckFirmware(const CFileSpec& firmware);

    // The comparison's inputs, as read by CheckFirmware.
    WORD GetFileCrc() const { return m_nFileCrc; }
    const BYTE* GetVersionRecord() const { return m_Version; }
    bool IsDownloaded() const { return m_bDownloaded != 0; }
    const BYTE* GetKeptBlock() const { return m_Block; }
    // The network address and the second address the analyzer reported
    // last (four parts each, first part first; zeros before any report).
    const BYTE* GetReportedAddress() const { return m_Address; }
    const BYTE* GetReportedSecondAddress() const { return m_SecondAddress; }

    // The controls this channel places in the unit's configuration dialog:
    // the unit's address, the button of the address dialog and the button
    // of the board-identification dialog (0: not placed).
    struct SConfigControlIds {
        WORD nAddressField = 0;
        WORD nAddressButton = 0;
        WORD nBoardButton = 0;
    };
    void SetConfigControlIds(WORD nAddressField, WORD nAddressButton, WORD nBoardButton);
    const SConfigControlIds& GetConfigControlIds() const { return m_ControlIds; }

    // The board blocks the analyzer reported (backplane at 89 of the kept
    // identify block, slot n at 217 + 128 x (n - 1)), 128 bytes each.
    static constexpr std::size_t kBoardBlock = 128;
    static constexpr int kSlotCount = 15;
    const BYTE* GetBackplaneBlock() const { return m_Block + 89; }
    // Slot 1 to 15; null outside.
    const BYTE* GetSlotBlock(int nSlot) const;
    // Appends the backplane and the 15 slots as text: labelled lines, or one
    // line of quoted comma-separated items per block (a field holding a
    // byte that is not printable before its end becomes an empty item; a
    // double quote inside an item is doubled).
    void WriteBoardInfo(std::u16string& out, bool bReadable) const;
    // The same from 16 x 128 bytes: the backplane, then slots 1 to 15.
    static void WriteBoardInfo(const BYTE* pBoards, std::u16string& out, bool bReadable);

    // Sends the address and the second address ("a.b.c.d") to the analyzer
    // and, only when the link took the message, stores the address under
    // "TCPAddr" in the unit's section. False, with nothing stored, when the
    // texts do not parse or the link refused the message.
    bool ChangeAddress(const CStr& address, const CStr& secondAddress);

    // The window layer places the controls of SetConfigControlIds in the
    // unit's configuration dialog; without it nothing is placed.
    using ConfigDialogHook = void (*)(CInstInitStartup& startup, CZVFormDialog* pDialog);
    static void SetConfigDialogHook(ConfigDialogHook hook);
    void OnConfigDialog(CZVFormDialog* pDialog) override;
    void OnConfigAccepted() override;
    void OnConfigCancelled() override;
    // The configuration dialog the controls were placed in last (null
    // before).
    CZVFormDialog* GetConfigDialog() const { return m_pConfigDialog; }
    const std::shared_ptr<CInstConfigBase>& GetUnitConfig() const { return m_pConfig; }

    // Reads the CRC and the version record of a firmware file; false when
    // it cannot be read whole.
    static bool ReadFirmwareFile(const CFileSpec& file, WORD& nCrc, BYTE version[32]);
    // A zero-terminated text of at most nWidth bytes.
    static CStr FieldText(const BYTE* p, std::size_t nWidth);
    // The board's serial (4 bytes) against the configured one: at most four
    // characters each, without regard to letter case.
    static bool SerialMatches(const BYTE* pBoardSerial, const CStr& configured);

    void OnIdentify(const BYTE* pBlock) override;
    void OnIdentityRecord(const BYTE* pRecord) override;
    void OnBoardInfo(const BYTE* pData) override;
    void OnDownloadDone(BYTE nKind, BYTE nResult) override;
    void OnBootLinkUp() override;
    void OnRestartLinkUp() override;
    void OnLinkReady() override;
    void OnCounters(const BYTE* pReport) override;
    void OnReady(const BYTE* pData, DWORD nSize) override;
    bool OnLinkTimeout(unsigned nRetryCount) override;
    void OnTimeOut() override;

protected:
    // Asks the firmware question; true for Yes.
    virtual bool AskFirmwareQuestion(const CStr& text, void* pParent);

private:
    void TakeTexts(const BYTE* pIdentity, const BYTE* pFirmware);
    bool Mismatch();
    void ContinueByMode(std::int32_t nMode);
    void Fail(UINT nStringId);

    CTimeOneShot m_Timer;
    CCommInstInitBase* m_pOwner;
    std::shared_ptr<CInstConfigBase> m_pConfig;
    CFileSpec m_Firmware;
    BYTE m_Version[32] = {};
    WORD m_nFileCrc = 0;
    BYTE m_bDownloaded = 0;
    BYTE m_Block[kIdentifyBlock] = {};
    BYTE m_Address[4] = {};
    BYTE m_SecondAddress[4] = {};
    CStr m_ReportedFirmware;
    SConfigControlIds m_ControlIds;
    CZVFormDialog* m_pConfigDialog = nullptr;
};
