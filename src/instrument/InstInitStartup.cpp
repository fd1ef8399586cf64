/*
 * Takes a unit from link reset to a ready or failed start-up, replacing its firmware on the way
 * when needed. CheckFirmware reads the file's checksum and version first, since the identification
 * handlers compare the unit's answer with them, and then resets the link; the rest runs in
 * callbacks. A reply leads to a download, a question to the user, or the next step by mode, and
 * the result goes to the owner through OnStartupDone. After a download the unit restarts and is
 * identified again, and m_bDownloaded stops a second round. The board data kept from the replies
 * also feeds the board report.
 */
#include "instrument/InstInitStartup.h"
#include "core/Seams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "comm/LinkCodec.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "instrument/WireBytes.h"

using namespace NWire;

namespace {

// The bytes of a zero-terminated text of at most nWidth bytes.
std::string FieldBytes(const BYTE* p, std::size_t nWidth)
{
    // A field that fills its whole width has no terminator and is taken entire; bytes after the
    // first zero are ignored, so leftovers cannot spoil a comparison.
    const BYTE* pEnd = std::find(p, p + nWidth, BYTE{0});
    return std::string(p, pEnd);
}

} // namespace

// The base class copies pConfig before the member moves from it; bases are initialised first, so
// the order holds.
CInstInitStartup::CInstInitStartup(CCommDataLink* pLink, CCommInstInitBase* pOwner,
                                   std::shared_ptr<CInstConfigBase> pConfig)
    : CCommStartupFE(pLink)
    , CInstConfigData(pConfig)
    , m_pOwner(pOwner)
    , m_pConfig(std::move(pConfig))
{
    m_Timer.SetHandler(this);
    if (m_pConfig)
        CInstConfigData::Register();
}

// Stops a firmware question that is still waiting, so the timer does not call into a destroyed
// object.
CInstInitStartup::~CInstInitStartup() { m_Timer.Cancel(); }

void CInstInitStartup::SetConfigControlIds(WORD nAddressField, WORD nAddressButton, WORD nBoardButton)
{
    m_ControlIds.nAddressField = nAddressField;
    m_ControlIds.nAddressButton = nAddressButton;
    m_ControlIds.nBoardButton = nBoardButton;
}

CStr CInstInitStartup::FieldText(const BYTE* p, std::size_t nWidth)
{
    CStr text;
    text.AssignNarrow(FieldBytes(p, nWidth));
    return text;
}

// Compares at most four characters, ignoring ASCII case: board "ab12" matches a configured
// "AB12-7", but "123" does not match "1234".
bool CInstInitStartup::SerialMatches(const BYTE* pBoardSerial, const CStr& configured)
{
    const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; };
    const std::string board = FieldBytes(pBoardSerial, 4);
    const std::u16string& text = configured.ToU16String();
    const std::u16string mine = text.substr(0, std::min<std::size_t>(text.size(), 4));
    // Equal lengths are also what keeps mine[i] in range below.
    if (board.size() != mine.size())
        return false;
    // Board bytes pass through unsigned char, because a byte above 0x7F in a signed char would
    // widen to 0xFFxx.
    for (std::size_t i = 0; i < board.size(); ++i)
        if (fold(static_cast<char16_t>(static_cast<unsigned char>(board[i]))) != fold(mine[i]))
            return false;
    return true;
}

// One pass over the file yields the checksum, the size and the first 12 bytes; a seek then fetches
// the version record. The outputs count only when the result is true, since nCrc is already
// changed on later failures.
bool CInstInitStartup::ReadFirmwareFile(const CFileSpec& file, WORD& nCrc, BYTE version[32])
{
    std::ifstream in(std::filesystem::path(file.GetPath().ToUtf8()), std::ios::binary);
    if (!in.is_open())
        return false;
    nCrc = 0;
    char piece[2048];
    std::uint64_t nSize = 0;
    BYTE head[12] = {};
    while (in) {
        in.read(piece, sizeof piece);
        const std::streamsize n = in.gcount();
        if (n <= 0)
            break;
        // Bytes are placed by their offset in the file, so the head is complete even if the first
        // read is short.
        for (std::streamsize i = 0; i < n && nSize + static_cast<std::uint64_t>(i) < sizeof head; ++i)
            head[nSize + static_cast<std::uint64_t>(i)] = static_cast<BYTE>(piece[i]);
        // The running checksum is passed back in as the seed, so the piece size does not affect
        // the result.
        nCrc = NLinkCodec::Crc16(nCrc, reinterpret_cast<const BYTE*>(piece), static_cast<std::size_t>(n));
        nSize += static_cast<std::uint64_t>(n);
    }
    // Reaching the end sets the eof and fail bits but not the bad bit, so bad() singles out a real
    // read error.
    if (in.bad() || nSize < sizeof head)
        return false;
    const DWORD nAt = GetU32(head + 8);
    // The first test keeps the subtraction from wrapping below zero, and the 64-bit sum keeps the
    // + 32 from wrapping above. A record at offset 100 needs a file of at least 132 bytes.
    if (nAt < kVersionBase || std::uint64_t{nAt - kVersionBase} + 32 > nSize)
        return false;   // the version record lies outside the file
    // The read loop leaves the fail bit set at the end of the file, and seekg would fail without
    // this.
    in.clear();
    in.seekg(nAt - kVersionBase);
    in.read(reinterpret_cast<char*>(version), 32);
    if (in.gcount() != 32)
        return false;
    // Guarantees a terminator, so the version text has at most 31 characters.
    version[31] = 0;
    return true;
}

void CInstInitStartup::CheckFirmware()
{
    CheckFirmware(m_pConfig ? m_pConfig->GetFirmwareFileSpec() : CFileSpec());
}

void CInstInitStartup::CheckFirmware(const CFileSpec& firmware)
{
    // A new run may ask and download once more, whatever the previous run did.
    m_bDownloaded = 0;
    m_Firmware = firmware;
    if (!ReadFirmwareFile(m_Firmware, m_nFileCrc, m_Version)) {
        Fail(IDS_FIRMWARE_UNREADABLE);
        return;
    }
    ResetLink();
}

void CInstInitStartup::Fail(UINT nStringId)
{
    // Id 0 means that the caller has already posted the reason.
    if (nStringId != 0)
        m_pOwner->PostUnitMessage(nStringId);
    m_pOwner->OnStartupDone(false);
}

void CInstInitStartup::OnLinkReady()
{
    m_pOwner->ShowProgressText(IDS_PROGRESS_IDENTIFY);
    RequestIdentify();
}

// After a download this identifies the unit again, which checks that the new firmware is really
// running.
void CInstInitStartup::OnRestartLinkUp() { OnLinkReady(); }

void CInstInitStartup::OnBootLinkUp()
{
    m_pOwner->ShowProgressText(IDS_PROGRESS_DOWNLOADING);
    StartDownload(m_Firmware.GetPath(), 1);
}

void CInstInitStartup::TakeTexts(const BYTE* pIdentity, const BYTE* pFirmware)
{
    const CStr identity = FieldText(pIdentity, 32);
    // Kept as a member because OnTimeOut needs it later for the question.
    m_ReportedFirmware = FieldText(pFirmware, 32);
    if (m_pConfig) {
        m_pConfig->SetReportedIdentity(identity);
        m_pConfig->SetReportedFirmware(m_ReportedFirmware);
    }
    m_pOwner->ShowIdentityText(identity);
    m_pOwner->ShowFirmwareText(m_ReportedFirmware);
}

bool CInstInitStartup::Mismatch()
{
    // A difference that survives a download would repeat forever, so it ends the start-up.
    if (m_bDownloaded != 0) {
        Fail(IDS_FIRMWARE_STILL_DIFFERENT);
        return true;
    }
    // The question waits for the user's answer, so it is asked from OnTimeOut after the reply
    // handler has returned.
    m_Timer.Start(kQuestionDelay);
    return true;
}

void CInstInitStartup::ContinueByMode(std::int32_t nMode)
{
    m_pOwner->ShowProgressText(IDS_PROGRESS_EQUAL);
    // Mode 0 asks for the identification again, so the unit is polled for as long as it reports
    // that mode.
    switch (nMode) {
    case 0: RequestIdentify(); break;
    case 1: SendMessage11(); break;
    case 2: Fail(IDS_MODE_2); break;
    default: break;
    }
}

void CInstInitStartup::OnIdentify(const BYTE* pBlock)
{
    // The fields sit five bytes further on than in the record of OnIdentityRecord: 81 against 76
    // here, 17 against 12 and 49 against 44 for the texts.
    std::memcpy(m_Address, pBlock + 81, 4);
    std::memcpy(m_SecondAddress, pBlock + 85, 4);
    std::memcpy(m_Block, pBlock, kIdentifyBlock);
    TakeTexts(pBlock + 17, pBlock + 49);

    const WORD nFlags = GetU16(pBlock + 3);
    // Failure is only noted at first, so that all reasons get posted. Flags 0x000A, bits 1 and 3,
    // give two messages and one failed start-up.
    bool bFatal = false;
    if (nFlags & (1u << 1)) {
        m_pOwner->PostUnitMessage(IDS_FLAG_1);
        bFatal = true;
    }
    // This flag counts only together with a size of at most kLargeSize.
    if ((nFlags & (1u << 2)) && GetU32(pBlock + 5) <= kLargeSize) {
        m_pOwner->PostUnitMessage(IDS_FLAG_2);
        bFatal = true;
    }
    if (nFlags & (1u << 3)) {
        m_pOwner->PostUnitMessage(IDS_FLAG_3);
        bFatal = true;
    }
    // Bits 4 and 5 are reported but do not stop the start-up.
    if (nFlags & (1u << 4))
        m_pOwner->PostUnitMessage(IDS_FLAG_4);
    if (nFlags & (1u << 5))
        m_pOwner->PostUnitMessage(IDS_FLAG_5);
    if (bFatal) {
        Fail(0);
        return;
    }
    // Goes straight to the download without a question, and before the version is compared.
    if (pBlock[1] == 0) {
        OnBootLinkUp();
        return;
    }
    if (FieldBytes(pBlock + 49, 32) != FieldBytes(m_Version, 32)) {
        Mismatch();
        return;
    }
    ContinueByMode(pBlock[0]);
}

void CInstInitStartup::OnIdentityRecord(const BYTE* pRecord)
{
    std::memcpy(m_Address, pRecord + 76, 4);
    std::memcpy(m_SecondAddress, pRecord + 80, 4);
    TakeTexts(pRecord + 12, pRecord + 44);
    if (GetI32(pRecord + 4) == 0) {
        OnBootLinkUp();
        return;
    }
    // This reply is compared by checksum, where OnIdentify compares the version text. The file's
    // 16-bit value is widened, so the upper half of the reported one must be zero.
    if (GetU32(pRecord + 8) != m_nFileCrc) {
        Mismatch();
        return;
    }
    ContinueByMode(GetI32(pRecord));
}

void CInstInitStartup::OnBoardInfo(const BYTE* pData)
{
    BYTE record[kIdentityRecord];
    std::memcpy(record, pData, kIdentityRecord);
    // The bytes after the record are the board blocks, stored where the identification block has
    // them, so the board report reads one place for both replies.
    std::memcpy(m_Block + 89, pData + kIdentityRecord, kBoardInfo - kIdentityRecord);
    const bool bDemo = m_pConfig && m_pConfig->IsDemo();
    // Checked before the record is acted on, so a unit with another serial is neither sent
    // firmware nor continued. Demo units skip the check; without a configuration only an empty
    // board serial matches.
    if (!bDemo && !SerialMatches(pData + kIdentityRecord + 28, m_pConfig ? m_pConfig->GetNameText() : CStr())) {
        Fail(IDS_BOARD_SERIAL);
        return;
    }
    OnIdentityRecord(record);
}

void CInstInitStartup::OnTimeOut()
{
    const UINT nId = m_pOwner->GetFirmwareQuestionId(m_ReportedFirmware, FieldText(m_Version, 32));
    const CStr text = FormatToStr(MakeFormatFromId(nId) % m_pOwner->GetUnitName());
    // Yes only requests the boot program; the download starts in OnBootLinkUp once that link is
    // up. A refusal ends the start-up without a further message.
    if (AskFirmwareQuestion(text, m_pOwner->GetDialogWindow())) {
        m_pOwner->ShowProgressText(IDS_PROGRESS_BOOT);
        RequestBoot();
    } else {
        m_pOwner->OnStartupDone(false);
    }
}

bool CInstInitStartup::AskFirmwareQuestion(const CStr& text, void* pParent)
{
    return LogAskYesNo(text, pParent) == LOG_ANSWER_YES;
}

void CInstInitStartup::OnDownloadDone(BYTE, BYTE nResult)
{
    if (nResult == 0) {
        m_pOwner->ShowProgressText(IDS_PROGRESS_DOWNLOADED);
        // Set before the restart, so the identification that follows it already sees the flag.
        m_bDownloaded = 1;
        RequestRestart();
        return;
    }
    // Results 1 to 4 have consecutive strings: result 3 uses IDS_DOWNLOAD_RESULT_1 + 2.
    Fail(nResult <= 4 ? IDS_DOWNLOAD_RESULT_1 + nResult - 1 : IDS_DOWNLOAD_OTHER);
}

void CInstInitStartup::OnCounters(const BYTE* p)
{
    // Only the five single-byte counters decide whether anything is logged; the wider fields are
    // printed with them. The sum is at most 5 x 255 = 1275.
    const unsigned nSum = p[0] + p[3] + p[4] + p[9] + p[14];
    if (nSum > 0) {
        // The bytes are widened to unsigned because a format would print a BYTE as a character.
        LogPostLogOnly(FormatToStr(MakeFormatFromId(IDS_COUNTERS_A) % unsigned{p[0]} % GetU16(p + 1) % unsigned{p[3]} % unsigned{p[4]} %
                                   GetU32(p + 5)));
        LogPostLogOnly(FormatToStr(MakeFormatFromId(IDS_COUNTERS_B) % unsigned{p[9]} % GetU32(p + 10) % unsigned{p[14]} %
                                   GetU32(p + 15)));
        AcknowledgeCounters();
    }
    m_pOwner->OnStartupDone(true);
}

void CInstInitStartup::OnReady(const BYTE*, DWORD) { m_pOwner->OnStartupDone(true); }

bool CInstInitStartup::OnLinkTimeout(unsigned nRetryCount)
{
    // The owner decides whether to give up; the dialog is closed only then, and the answer is
    // passed on to the link.
    const bool bStop = m_pOwner->OnLinkTimeout(nRetryCount);
    if (bStop)
        m_pOwner->CloseStartupDialog();
    return bStop;
}

// ---- the unit's address and its boards ----------------------------------------------------

namespace {

CInstInitStartup::ConfigDialogHook g_ConfigDialogHook = nullptr;

std::u16string Widen(const std::string& text)
{
    // Suits ASCII only, which is what the callers pass: decimal and hexadecimal numbers.
    return std::u16string(text.begin(), text.end());
}

std::u16string Field(const BYTE* p, std::size_t nWidth)
{
    return CInstInitStartup::FieldText(p, nWidth).ToU16String();
}

// The field up to its first zero byte, or empty when a byte before it is
// not a printable character.
std::u16string CsvItem(const BYTE* p, std::size_t nWidth)
{
    std::u16string item;
    for (std::size_t i = 0; i < nWidth && p[i] != 0; ++i) {
        // One unprintable byte empties the whole item, so a damaged field does not appear in part.
        if (p[i] < 0x20 || p[i] > 0x7E)
            return std::u16string();
        item += static_cast<char16_t>(p[i]);
        // A quote inside a quoted CSV item is doubled: A"B is written as A""B.
        if (p[i] == '"')
            item += u'"';
    }
    return item;
}

// The format must take exactly one unsigned long, with a result that fits 31 characters; a longer
// one is cut.
std::string Hex(const char* pszFormat, unsigned long nValue)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pszFormat, nValue);
    return buffer;
}

void CsvLine(std::u16string& out, const std::u16string& name, const BYTE* pBlock)
{
    // Each line has seven columns, with the labels PN, REV and DateCode standing before their
    // values.
    const std::u16string items[] = {name,  u"PN",       CsvItem(pBlock + 7, 15), u"REV", CsvItem(pBlock + 22, 2),
                                    u"DateCode", CsvItem(pBlock + 1, 6)};
    bool bFirst = true;
    for (const std::u16string& item : items) {
        out += bFirst ? u"\"" : u",\"";
        out += item;
        out += u'"';
        bFirst = false;
    }
    out += u'\n';
}

} // namespace

const BYTE* CInstInitStartup::GetSlotBlock(int nSlot) const
{
    // Slots count from 1. Slot 1 starts at 217, which is 128 bytes after the board data at 89, the
    // space of the backplane's block. The pointer leads into m_Block, so a later reply changes
    // what it shows.
    if (nSlot < 1 || nSlot > kSlotCount)
        return nullptr;
    return m_Block + 217 + kBoardBlock * static_cast<std::size_t>(nSlot - 1);
}

void CInstInitStartup::WriteBoardInfo(std::u16string& out, bool bReadable) const
{
    WriteBoardInfo(GetBackplaneBlock(), out, bReadable);
}

void CInstInitStartup::WriteBoardInfo(const BYTE* pBoards, std::u16string& out, bool bReadable)
{
    const BYTE* pBack = pBoards;
    if (!bReadable) {
        CsvLine(out, u"Backplane", pBack);
        // The backplane is block 0, so slot n is found at n blocks from the start.
        for (int n = 1; n <= kSlotCount; ++n)
            CsvLine(out, u"Slot" + Widen(std::to_string(n)), pBoards + kBoardBlock * static_cast<std::size_t>(n));
        return;
    }
    const auto line = [&out](const char16_t* pszLabel, const std::u16string& value) {
        out += pszLabel;
        out += value;
        out += u'\n';
    };
    out += u"\nBackplane\n";
    line(u"   Version:  ", Widen(std::to_string(pBack[0])));
    line(u"   Date:     ", Field(pBack + 1, 6));
    line(u"   Part #:   ", Field(pBack + 7, 15));
    line(u"   Revision: ", Field(pBack + 22, 2));
    line(u"   Model #:  ", Field(pBack + 24, 4));
    line(u"   Serial #: ", Field(pBack + 28, 4));
    line(u"   App info: ", Field(pBack + 32, 96));
    for (int n = 1; n <= kSlotCount; ++n) {
        const BYTE* pSlot = pBoards + kBoardBlock * static_cast<std::size_t>(n);
        out += u"\nSlot " + Widen(std::to_string(n)) + u"\n";
        line(u"   Version:    ", Widen(std::to_string(pSlot[0])));
        line(u"   Date:       ", Field(pSlot + 1, 6));
        line(u"   Part #:     ", Field(pSlot + 7, 15));
        line(u"   Revision:   ", Field(pSlot + 22, 2));
        // Slots share the backplane's layout up to offset 24 and differ after it. Both end at 128
        // bytes: 32 + 96 for the backplane, 29 + 99 here.
        line(u"   Base Addr:  ", Widen(Hex("0x%08lX", NWire::GetU32(pSlot + 24))));
        line(u"   Block Size: ", Widen(Hex(" 0x%02lX", pSlot[28])));
        line(u"   App info:   ", Field(pSlot + 29, 99));
    }
}

bool CInstInitStartup::ChangeAddress(const CStr& address, const CStr& secondAddress)
{
    // The configuration is written only after the send succeeds, so a refused change leaves the
    // stored address as it was. Only the first address is stored.
    if (!SendAddress(address, secondAddress))
        return false;
    if (m_pConfig)
        m_pConfig->WriteString(CStr(u"TCPAddr"), address);
    return true;
}

void CInstInitStartup::SetConfigDialogHook(ConfigDialogHook hook)
{
    g_ConfigDialogHook = hook;
}

void CInstInitStartup::OnConfigDialog(CZVFormDialog* pDialog)
{
    m_pConfigDialog = pDialog;
    if (g_ConfigDialogHook != nullptr && pDialog != nullptr)
        g_ConfigDialogHook(*this, pDialog);
}

void CInstInitStartup::OnConfigAccepted()
{
    // The pointer is dropped here and on cancel, so none is kept to a dialog that has ended.
    m_pConfigDialog = nullptr;
}

void CInstInitStartup::OnConfigCancelled()
{
    m_pConfigDialog = nullptr;
}

// This library's seam (core/Seams.h).
const CSeam kStartupConfigDialogSeam("Start-up configuration dialog", "instrument", [] { return g_ConfigDialogHook != nullptr; });
