/*
 * Keeps an event-log view's choices as a versioned record in the status file and holds the rules
 * that turn them into a filter and list lines. Attaching reads any stored record and then saves it
 * again, so a record from an older version is rewritten in the current layout. BuildSelection
 * relies on ParseEventNumbers for the typed numbers, and FormatLine on EventName; these rules are
 * static and touch no member.
 */
#include "logs/editors/InstLogViewSettings.h"

#include <algorithm>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "platform/ProgramFolder.h"
#include "storage/BaseRequest.h"
#include "storage/BaseZVI.h"
#include "storage/Hub.h"

namespace {

constexpr UINT IDS_FIRST_EVENT_NAME = 4579;
constexpr UINT IDS_OTHER_EVENT_NAME = 4581;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

CInstLogViewSettings::CInstLogViewSettings(CFileManager* pManager, const CFileSpec& statusFile)
    : CCoordSubset(pManager, statusFile, Hub::ACCESS_WRITE, false), m_Dest(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1)
{
    // Virtual dispatch in a constructor stops at this class; the qualified name makes that
    // visible.
    CInstLogViewSettings::SetDefaults();
}

CInstLogViewSettings::~CInstLogViewSettings() = default;

bool CInstLogViewSettings::AttachToStatusFile()
{
    // Without a file there is nothing to read or write: the defaults stay in memory and the caller
    // gets false.
    if (GetFileSpec().IsEmpty()) {
        AttachWithoutReading();
        return false;
    }
    // Attaching must come before Save; the other way round, the defaults would overwrite the
    // stored choices.
    AttachToFile();
    return Save();
}

bool CInstLogViewSettings::Save()
{
    if (!IsValid() || SaveToFile(CFileSpec()) == 0)
        return false;
    Flush();
    return true;
}

int CInstLogViewSettings::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    if (request.GetCode() == 0)
        return CBaseZVI::ANSWER_AGREE;
    return CCoordSubset::RespondToRequest(key, request);
}

void CInstLogViewSettings::SetDefaults()
{
    m_Dest = CReportDest(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1);
    if (IsOptionKeyOn(kSecuredModeKey)) {
        CFileSpec file;
        file.SetDirectoryPath(CStr(platform::GetProgramFolder()) + u"/data/");
        file.SetFileName(CStr(u"instlog.rpt"));
        m_Dest.SetFileSpec(file);
    }
    // All six boxes start checked, but with an empty text flag 5 adds no event number.
    m_Flags.fill(1);
    m_strText = CStr();
}

DWORD CInstLogViewSettings::GetSize() const
{
    // The leading 1 is the version byte, which WriteData does not write itself. The rest must
    // match WriteData field by field: destination, 12 bytes of flags, text.
    return 1 + m_Dest.GetSize() + 2 * kEvents + m_strText.GetStreamSize();
}

WORD CInstLogViewSettings::ReadData(std::istream& is)
{
    const BYTE nVersion = GetVersion();
    // Everything is read into locals and assigned at the end, so a record that breaks off leaves
    // the current settings untouched.
    CReportDest dest(m_Dest);
    if (dest.Read(is) == 0)
        return 0;
    // Version 2 gives 4 flags, 3 gives 5, 4 gives 6; the cap keeps a higher version from running
    // past the array.
    const int nStored = nVersion <= 1 ? 3 : std::min<int>(nVersion + 2, kEvents);
    std::array<WORD, kEvents> flags{};
    for (int i = 0; i < nStored; ++i) {
        std::uint16_t n = 0;
        if (!NBinaryIO::ReadU16(is, n))
            return 0;
        flags[static_cast<std::size_t>(i)] = n;
    }
    CStr strText;
    if (nVersion >= 4) {
        if (!strText.ReadBinary(is))
            return 0;
        if (strText.GetLength() > kMaxText)
            strText = strText.Left(kMaxText);
    }
    m_Dest = dest;
    m_Flags = flags;
    m_strText = strText;
    return 1;
}

WORD CInstLogViewSettings::WriteData(std::ostream& os)
{
    bool bOk = m_Dest.Write(os) != 0;
    for (WORD n : m_Flags)
        bOk = bOk && NBinaryIO::WriteU16(os, n);
    bOk = bOk && m_strText.WriteBinary(os);
    return bOk && os.good() ? 1 : 0;
}

std::vector<std::int32_t> CInstLogViewSettings::ParseEventNumbers(const CStr& strText)
{
    const std::u16string text = strText.ToU16String();
    std::vector<std::int32_t> numbers;
    std::int64_t nValue = 0;
    bool bInNumber = false;
    auto endNumber = [&] {
        // Zero and repeated numbers are dropped: "12, 7 12 0" gives 12 and 7. The cast is lossless
        // because the digit loop caps the value at 0x7FFFFFFF.
        if (bInNumber && nValue > 0 && std::find(numbers.begin(), numbers.end(), nValue) == numbers.end())
            numbers.push_back(static_cast<std::int32_t>(nValue));
        bInNumber = false;
        nValue = 0;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'*') {
            // Only an asterisk between blanks or text ends counts: "5 * 9" gives 5 and
            // kInstrumentMessages and ignores the 9, while "5*9" gives 5 and 9.
            const bool bAloneBefore = i == 0 || IsBlank(text[i - 1]);
            const bool bAloneAfter = i + 1 == text.size() || IsBlank(text[i + 1]);
            if (bAloneBefore && bAloneAfter) {
                endNumber();
                if (std::find(numbers.begin(), numbers.end(), NInstLog::SEventFilter::kInstrumentMessages) ==
                    numbers.end())
                    numbers.push_back(NInstLog::SEventFilter::kInstrumentMessages);
                return numbers;
            }
        }
        if (IsDigit(c)) {
            bInNumber = true;
            // Numbers beyond the 32-bit range stop growing.
            if (nValue < 0x7FFFFFFF)
                nValue = std::min<std::int64_t>(nValue * 10 + (c - u'0'), 0x7FFFFFFF);
        } else {
            endNumber();
        }
    }
    endNumber();
    return numbers;
}

std::vector<std::int32_t> CInstLogViewSettings::BuildSelection(const std::array<WORD, kEvents>& flags,
                                                               const CStr& strText,
                                                               const std::vector<NInstLog::CEventDescPtr>& descs)
{
    std::vector<std::int32_t> selection;
    auto add = [&selection](std::int32_t n) {
        if (std::find(selection.begin(), selection.end(), n) == selection.end())
            selection.push_back(n);
    };
    // Stops before 5, because flag 5 switches the typed numbers on and does not stand for event 5.
    for (int i = 0; i < 5; ++i)
        if (flags[static_cast<std::size_t>(i)] != 0)
            add(i);
    if (flags[5] != 0)
        for (std::int32_t n : ParseEventNumbers(strText))
            add(n);
    if (flags[2] != 0)
        for (const NInstLog::CEventDescPtr& pDesc : descs)
            if (pDesc && pDesc->m_nStorage != 2)
                add(pDesc->m_nEvent);
    return selection;
}

CStr CInstLogViewSettings::EventName(std::int32_t nEvent)
{
    // Events 0 to 6 map to strings 4579 to 4585; negative or higher numbers share string 4581 with
    // event 2.
    if (nEvent >= 0 && nEvent <= 6)
        return CStr(static_cast<UINT>(IDS_FIRST_EVENT_NAME + nEvent));
    return CStr(IDS_OTHER_EVENT_NAME);
}

CStr CInstLogViewSettings::FormatLine(const CStr& strDateTime, std::int32_t nEvent, const CStr& strText,
                                      bool bNumberColumn)
{
    const CStr strName = EventName(nEvent);
    if (!bNumberColumn)
        return FormatToStr(MakeFormat(CStr(u"%-24s\t%-14s\t%s")) % strDateTime % strName % strText);
    // Events below 6 get eight blanks instead of a number, so their messages stay in line with
    // those of numbered rows.
    if (nEvent >= 6)
        return FormatToStr(MakeFormat(CStr(u"%-24s\t%-14s%-8d\t%s")) % strDateTime % strName % nEvent % strText);
    return FormatToStr(MakeFormat(CStr(u"%-24s\t%-14s%-8s\t%s")) % strDateTime % strName % CStr(u" ") % strText);
}
