#pragma once
// What an event-log view keeps between runs of the program, as part 1020 of
// the unit's status file: the report destination, a check flag for each of
// the events 0 to 5 (5 applies the event-number text) and the event-number
// text. Also the view's plain rules: the event numbers of a text, the
// selection of a filter and the line of an entry.
//
// Record (after the version byte 4; little-endian):
//   the report destination's own record; 6 x u16 check flags (events 0 to
//   5, 1 checked); the event-number text (CStr record, at most 128
//   characters kept).
// Version 1 or less holds three flags, 2 four, 3 five, none the text; the
// flags not stored read as 0 and the text as empty.
//
// No Qt here.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Str.h"
#include "logs/InstLogTypes.h"
#include "storage/CoordSubset.h"
#include "storage/ReportDest.h"

class CInstLogViewSettings : public CCoordSubset {
public:
    static constexpr WORD kDataId = 1020;
    static constexpr BYTE kVersion = 4;
    static constexpr int kEvents = 6;
    static constexpr int kMaxText = 128;
    // The option key of the secured mode, whose default report file lies in
    // the program's "data" folder.
    static constexpr int kSecuredModeKey = 9;

    // Bound to the status file (not attached: AttachToStatusFile does).
    CInstLogViewSettings(CFileManager* pManager, const CFileSpec& statusFile);
    ~CInstLogViewSettings() override;

    // Reads the stored record, when there is one, and writes the part back;
    // false when the write failed (the settings then live in memory).
    bool AttachToStatusFile();
    // Writes the part to its file; false when it failed.
    bool Save();

    WORD GetCode() const override { return kDataId; }
    // Every request of kind 0 is agreed (the status file is shared).
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    CReportDest& GetDest() { return m_Dest; }
    WORD* GetFlagAddress(int nEvent) { return &m_Flags.at(static_cast<std::size_t>(nEvent)); }
    WORD GetFlag(int nEvent) const { return m_Flags.at(static_cast<std::size_t>(nEvent)); }
    void SetFlag(int nEvent, WORD bOn) { m_Flags.at(static_cast<std::size_t>(nEvent)) = bOn; }
    CStr& GetText() { return m_strText; }

    // ---- the view's rules ------------------------------------------------------------------------
    // The event numbers of the text: a lone asterisk gives 7 (the instrument
    // messages) and ends the parsing; each run of digits is a number, added
    // when above 0 and not yet held; any other character only separates.
    static std::vector<std::int32_t> ParseEventNumbers(const CStr& strText);
    // The selection of the flags: events 0 to 4 whose flag is set, the
    // numbers of the text under flag 5, and under flag 2 every listed
    // description's event whose storage flag is not 2.
    static std::vector<std::int32_t> BuildSelection(const std::array<WORD, kEvents>& flags, const CStr& strText,
                                                    const std::vector<NInstLog::CEventDescPtr>& descs);
    const std::array<WORD, kEvents>& GetFlags() const { return m_Flags; }
    // The event name: string 4579 + n up to 6, else 4581.
    static CStr EventName(std::int32_t nEvent);
    // The list line of an entry (tabs between its columns).
    static CStr FormatLine(const CStr& strDateTime, std::int32_t nEvent, const CStr& strText, bool bNumberColumn);

private:
    CReportDest m_Dest;
    std::array<WORD, kEvents> m_Flags{};
    CStr m_strText;
};
