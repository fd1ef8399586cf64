// Fuzz target: arbitrary bytes as a folder's attribute cache database
// ("ZOVDIR.DB3"), listed the way the file chooser lists a folder.
//
// The folder holds three container files with fixed modification times.
// Whatever the database holds, the listing must not crash, and every file
// must be listed unless the database holds a well-formed entry for it whose
// time matches the file and whose model says otherwise (a lie the cache
// cannot tell from the truth).
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "storage/FAttrDirectory.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

namespace {

namespace fs = std::filesystem;

fs::path g_Folder;
const char* const kNames[] = {"f00.smp", "f07.smp", "f29.smp"};
constexpr time_t kFileTime = 1000000000;
const CStr kModel(u"HALDEN-1");

// A record of data code 300 holding one byte.
class CByteRecord : public CFileZVI {
public:
    explicit CByteRecord(Hub* hub) : CFileZVI(hub) {}
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1 + 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return NBinaryIO::WriteU8(os, 7) ? 1 : 0; }
    WORD GetCode() const override { return 300; }
};

void WriteContainer(const fs::path& path)
{
    Hub hub;
    SEventSourceKey key;
    key.name = CStr::FromFileSystem(path.native());
    CSubsetFile file(&hub, CFileSpec(key.name), key, NSubsetFile::ACCESS_READ_WRITE);
    CByteRecord record(&hub);
    if (!file.IsValid() || file.WriteSubset(record) == 0)
        std::abort();
    file.SetAttributeValues({{FATTR_MODEL, kModel}, {FATTR_KIND, CStr(u"Sample")}, {FATTR_STATUS, CStr(u"1")}});
    file.WriteAttributes();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (fs::temp_directory_path() / "halden-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    g_Folder = pattern;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_Folder, ec);
    });
    LogAttachWindow(std::make_unique<halden::fuzz::CSilentLog>(g_Folder));
    halden::fuzz::UseNoSyncIO();
    CFAttrDirectory::SetBusyWait([](int) {});
    fs::create_directories(g_Folder / "cache");
    for (const char* name : kNames) {
        WriteContainer(g_Folder / "cache" / name);
        const struct utimbuf times {kFileTime, kFileTime};
        ::utime((g_Folder / "cache" / name).c_str(), &times);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path folder = g_Folder / "cache";
    // Only the three files and the input.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (std::find(std::begin(kNames), std::end(kNames), name) == std::end(kNames))
            fs::remove_all(entry.path(), ec);
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream os(folder / "ZOVDIR.DB3", std::ios::binary);
        os << input;
    }
    CFileManager manager(kModel, false);
    manager.SetIncludeConditions({{FATTR_MODEL, kModel, 2}});
    std::vector<SFileListEntry> entries;
    const CFileSpec spec(CStr::FromFileSystem(folder.native() + "/"));
    const int result = manager.GetFileLists(spec, entries, {}, {});
    if (result != CFAttrDirectory::RESULT_OK)
        std::abort();   // nothing else holds the database: it is listed, with or without it
    const CFAttrDirectory* pCache = manager.GetCurrentCache();
    for (const char* name : kNames) {
        const CStr text = CStr::FromUtf8(name);
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&](const SFileListEntry& e) { return e.m_strFileName == text; });
        if (listed)
            continue;
        // Not listed: only a well-formed entry that says another model may
        // keep it out.
        if (!pCache)
            std::abort();
        const auto it = pCache->GetEntries().find(text.ToU16String());
        if (it == pCache->GetEntries().end() || it->second.m_tModified != kFileTime ||
            it->second.m_Group.GetText(FATTR_MODEL) == kModel)
            std::abort();
    }
    return 0;
}
