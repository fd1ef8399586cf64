#pragma once
// The script list of a user-defined report: every script's id (unique in the
// list and never given out again while the list lives), display name and
// whole Python source. The texts live in the report's record and travel with
// the sample or report-options file; script files are read only when the
// user adds or replaces a script.
//
// Stored record (after the version byte, 2; little-endian):
//   count n    i32
//   next id    i32
//   n entries: id i32, name (CStr record), text (CStr record), flag i32
// A version 1 record has no flag; its entries read with flag 1.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/DataContainer.h"
#include "core/Str.h"

struct SUDRScriptEntry {
    std::int32_t id = 0;
    CStr name;
    CStr text;
    std::int32_t flag = 1;
};

class CUDRScripts : public CDataContainer {
public:
    explicit CUDRScripts(int maxCount = 10);
    ~CUDRScripts() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 2; }

    // The new script's id; 0 when the list is full.
    std::int32_t Add(const CStr& name, const CStr& text);
    bool Remove(std::int32_t id);
    bool SetName(std::int32_t id, const CStr& name);
    bool SetText(std::int32_t id, const CStr& text);
    CStr GetName(std::int32_t id) const;
    CStr GetText(std::int32_t id) const;
    bool Has(std::int32_t id) const;
    // Whether the script's text holds the keyword with the keyword quote
    // (string 39) on both sides.
    bool Contains(std::int32_t id, const CStr& keyword) const;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int GetMaxCount() const { return m_maxCount; }
    std::int32_t GetNextId() const { return m_nextId; }
    const std::vector<SUDRScriptEntry>& GetEntries() const { return m_entries; }

private:
    const SUDRScriptEntry* Find(std::int32_t id) const;
    SUDRScriptEntry* Find(std::int32_t id);

    int m_maxCount;
    std::int32_t m_nextId = 1;
    std::vector<SUDRScriptEntry> m_entries;
};

// Reading a Python script file for the list.
enum class EScriptFileResult : int {
    Ok = 0,
    NotConvertible = 1,   // UTF-8 that gives no characters (string 5640)
    NonAscii = 2,         // accepted with a warning (string 5641)
    Unsupported = 3,      // UTF-16BE or UTF-32 (string 5642)
    TooLarge = 4,         // more than 1 GiB after the mark (string 5643)
    Cancelled = 5,        // the user cancelled the file chooser
    CannotOpen = 6,       // the file could not be opened or read (string 5644)
};

struct SScriptFile {
    EScriptFileResult result = EScriptFileResult::Ok;
    CStr name;   // the file's base name without folder and extension
    CStr text;
};

inline constexpr std::uint64_t kScriptFileLimit = 1073741824; // bytes after the mark

// Reads the script file at path: the byte-order mark decides the encoding
// (none: the ANSI code page), line ends of unmarked and UTF-8 files become
// CR LF. Name and text are empty unless the result is Ok or NonAscii.
SScriptFile ReadScriptFile(const std::filesystem::path& path);
// The same on bytes already read (the fuzz target's entry); name is given.
SScriptFile DecodeScriptBytes(const unsigned char* data, std::size_t size, const CStr& name);
// The error string of a result; 0 for Ok and Cancelled.
UINT ScriptFileMessageId(EScriptFileResult result);
