#pragma once
// A folder of 10,000 (or another count of) small sample files (three
// statuses) written once per benchmark run in a temporary folder, with a quiet log window, for the
// benchmarks of the attribute cache and the file chooser's listing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Logger.h"
#include "storage/FAttrDirectory.h"
#include "storage/FileManager.h"
#include "storage/SubsetFile.h"

#include "BenchSmoke.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFileCount = 10000;
constexpr int kStatusCount = 3;

// A log window that answers Yes to the scan's questions and shows nothing.
class CQuietLog : public CLogUIInterface {
public:
    explicit CQuietLog(const fs::path& file) : m_File(CStr::FromUtf8(file.string())) {}
    CFileSpec GetLogFileSpec() const override { return m_File; }
    DWORD GetSizeLimit() const override { return 200 * 1024; }
    void AddLine(const CStr&) override {}
    void Show(bool) override {}
    int Post(const CStr&, int, void*) override { return LOG_ANSWER_YES; }

private:
    CFileSpec m_File;
};

// A record of a sample file: a handful of bytes.
class CSmallRecord : public CFileZVI {
public:
    explicit CSmallRecord(Hub* hub) : CFileZVI(hub) {}
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1 + 16; }
    WORD ReadData(std::istream& is) override { return is.ignore(16) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return os.write("0123456789abcdef", 16) ? 1 : 0; }
    WORD GetCode() const override { return 300; }
};

class CSampleFolder {
public:
    explicit CSampleFolder(int count = kFileCount)
    {
        std::string pattern = (fs::temp_directory_path() / "halden-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_Root = pattern;
        m_Folder = m_Root / "samples";
        fs::create_directories(m_Folder);
        GetLogger()->Attach(std::make_unique<CQuietLog>(m_Root / "bench.LOG"));

        // One file per status, copied to the file names of the folder.
        std::vector<fs::path> templates;
        for (int status = 0; status < kStatusCount; ++status) {
            const fs::path path = m_Root / ("template" + std::to_string(status) + ".smp");
            Hub hub;
            SEventSourceKey key;
            key.name = CStr::FromUtf8(path.string());
            CSubsetFile file(&hub, CFileSpec(key.name), key, NSubsetFile::ACCESS_READ_WRITE);
            CSmallRecord record(&hub);
            file.WriteSubset(record);
            file.SetAttribute(FATTR_MODEL, CStr(u"HALDEN-1"));
            file.SetAttribute(FATTR_KIND, CStr(u"Sample"));
            file.SetAttribute(FATTR_STATUS, CStr::FromUtf8(std::to_string(status)));
            file.SetAttribute(FATTR_DESCRIPTION, CStr(u"bench sample"));
            file.WriteAttributes();
            templates.push_back(path);
        }
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof(name), "%06d%c%c.smp", i / 676, 'a' + (i % 676) / 26, 'a' + i % 26);
            fs::copy_file(templates[static_cast<std::size_t>(i % kStatusCount)], m_Folder / name);
        }
    }
    ~CSampleFolder()
    {
        GetLogger()->Detach();
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }

    CFileSpec FolderSpec() const { return CFileSpec(CStr::FromUtf8(m_Folder.string() + "/")); }
    const fs::path& FolderPath() const { return m_Folder; }
    void DropCache() const
    {
        fs::remove(m_Folder / "ZOVDIR.DB3");
        fs::remove(m_Folder / "ZOVDIR.DB3-journal");
    }

    std::unique_ptr<CFileManager> NewManager() const
    {
        auto manager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        manager->SetIncludeConditions({{FATTR_MODEL, CStr(u"HALDEN-1"), 2}});
        return manager;
    }

private:
    fs::path m_Root;
    fs::path m_Folder;
};

// The folder of `count` files, made at the first call for that count (at
// most one folder is kept: a call for another count replaces it).
CSampleFolder& Folder(int count = kFileCount)
{
    count = benchsmoke::Size(count, 300);
    // The logger first: made before the folder's holder, it outlives it at
    // the program's end (the folder detaches its log window from it).
    GetLogger();
    static std::unique_ptr<CSampleFolder> folder;
    static int made = -1;
    if (!folder || made != count) {
        folder.reset();
        folder = std::make_unique<CSampleFolder>(count);
        made = count;
    }
    return *folder;
}

} // namespace
