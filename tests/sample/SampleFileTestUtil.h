#pragma once
// Helpers of the sample-file tests: a fixture with its own folder, file
// manager and object factory, the bytes of a file, and direct access to a
// container file's attributes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "gas/GasTestUtil.h"
#include "sample/GasAdsSample.h"
#include "storage/CoordSubset.h"
#include "storage/FileAttributes.h"
#include "storage/FileManager.h"
#include "storage/SubsetFile.h"

namespace smpfile {

namespace fs = std::filesystem;
namespace gt = halden::test::gas;

inline std::string FileBytes(const fs::path& path)
{
    std::ifstream is(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

// Sets one attribute of a container file on the disk.
inline void SetFileAttribute(const fs::path& path, short number, const std::string& text)
{
    Hub hub;
    SEventSourceKey key;
    key.name = CStr::FromUtf8(path.string());
    CSubsetFile file(&hub, gt::SpecOf(path), key, NSubsetFile::ACCESS_READ_WRITE);
    ASSERT_TRUE(file.IsValid());
    file.SetAttribute(number, CStr::FromUtf8(text));
    file.WriteAttributes();
}

inline std::string Attr(const fs::path& path, short number)
{
    return gt::ReadAttribute(path, number).ToUtf8();
}

inline std::string U(const CStr& text)
{
    return text.ToUtf8();
}

// The sample and method files a test wrote seed the container-file fuzz
// target.
inline void OfferSampleFiles(const fs::path& folder)
{
    std::error_code ec;
    static int s_nFile = 0;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext == ".SMP" || ext == ".MTH" || ext == ".smp" || ext == ".mth")
            halden::test::OfferFuzzSeed("samplefile_" + std::to_string(++s_nFile) + ext, FileBytes(it->path()));
    }
}

class CSampleFileTest : public gt::CGasFileTest {
protected:
    void SetUp() override
    {
        gt::CGasFileTest::SetUp();
        ClearObjectFactory();
        RegisterSampleFactories();
    }
    void TearDown() override
    {
        m_pManager.reset();
        OfferSampleFiles(m_Folder);
        ClearObjectFactory();
        gt::CGasFileTest::TearDown();
    }
    std::unique_ptr<CGasAdsSample> Open(const std::string& name, LONG mode = 4)
    {
        return std::make_unique<CGasAdsSample>(m_pManager.get(), gt::SpecOf(Path(name)), mode);
    }
    CFileSpec Spec(const std::string& name) const { return gt::SpecOf(Path(name)); }
    // A saved sample with a few values of its parts set.
    void MakeSample(const std::string& name, const std::string& description, WORD status = 8)
    {
        auto sample = Open(name);
        ASSERT_TRUE(sample->IsValid());
        sample->SetDescription(CStr::FromUtf8(description));
        if (status != 8)
            sample->SetStatus(status);
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
};

} // namespace smpfile
