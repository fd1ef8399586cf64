// Reads arbitrary bytes as a script sample file (the first byte chooses the
// instrument kind): the sample opens or refuses, never changes the file it
// read, and a sample that read whole is saved as a copy that reads whole
// again. Nothing may crash, hang or allocate without bound.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "core/Logger.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrSample.h"
#include "storage/FileManager.h"

namespace {

// Sets up one temporary folder and one file manager per process, which all inputs share. Each
// input is written to a file there, opened as a sample, perhaps saved under a second name, and
// that copy is opened in turn. The file names repeat from input to input, so each pass first
// replaces or removes what the last one left.
std::filesystem::path g_Folder;
std::unique_ptr<CFileManager> g_pManager;

CFileSpec SpecOf(const std::filesystem::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream is(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "halden-fuzz-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so the folder's name is known only after
    // this call.
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    g_Folder = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_Folder, ec);
    });
    LogAttachWindow(std::make_unique<halden::fuzz::CSilentLog>(g_Folder));
    halden::fuzz::UseNoSyncIO();
    g_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), true);
    InstallHaldenScriptKind();
    // Exit handlers run in reverse order of registration, so the manager goes before the folder is
    // deleted.
    std::atexit([] {
        g_pManager.reset();
        ReleaseStepPrototypes();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int nKind = data[0] & 1;
    const std::filesystem::path path = g_Folder / (nKind == 1 ? "input.SVT-Kex" : "input.SVT");
    const std::filesystem::path copy = g_Folder / (nKind == 1 ? "copy.SVT-Kex" : "copy.SVT");
    {
        // The inner block closes the stream, so the bytes are on file before they are read back;
        // trunc drops the tail of a longer earlier input.
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        os.write(reinterpret_cast<const char*>(data) + 1, std::streamsize(size - 1));
    }
    std::error_code ec;
    std::filesystem::remove(copy, ec);
    const std::string before = FileBytes(path);
    bool bWritten = false;
    {
        // The sample is destroyed at the end of this block, so the comparison below also catches a
        // change made while it closes.
        CScrSample sample(nKind, g_pManager.get(), SpecOf(path), CSampleBase::MODE_READ, false);
        if (sample.IsValid()) {
            Check(sample.HasAllParts());
            (void)sample.GetConditions()->GetScript().GetStepCount();
            // A sample can be valid and still have a read failure; such a one is not saved, since
            // its copy could not be required to read whole.
            if (!sample.HasReadFailure())
                bWritten = sample.SaveToFile(SpecOf(copy)) != 0;
        }
    }
    // Holds for refused samples too, not just for those that opened.
    Check(FileBytes(path) == before);
    if (bWritten) {
        CScrSample again(nKind, g_pManager.get(), SpecOf(copy), CSampleBase::MODE_READ, false);
        Check(again.IsValid() && !again.HasReadFailure());
    }
    return 0;
}
