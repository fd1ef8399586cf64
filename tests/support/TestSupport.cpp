#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace halden::test {

namespace {
std::filesystem::path g_home;
}

void SetHomeFolder(const std::filesystem::path& path) { g_home = path; }

const std::filesystem::path& HomeFolder() { return g_home; }

std::filesystem::path FreshFolder()
{
    std::string name = "test";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/' || c == '\\')
                c = '_';
        }
    }
    std::filesystem::path folder = g_home / name;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path)
{
    // One read of the whole file (a byte at a time through a stream iterator
    // is slow for files of megabytes in a debug build); a file whose size is
    // not known beforehand is read to its end.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> bytes;
    const std::streamoff size = in ? std::streamoff(in.tellg()) : std::streamoff(-1);
    if (size > 0 && in.seekg(0)) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (in.gcount() < size)
            return bytes;
    } else if (!in.seekg(0)) {
        return bytes;
    }
    in.clear();
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string RunTool(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    const int s = ::pclose(pipe);
    if (status)
        *status = s;
    return out;
}

std::vector<SIsothermPoint> ReadMeasuredIsotherm(const std::string& fileName)
{
    const char* pszSource = std::getenv("HALDEN_TEST_SOURCE");
    EXPECT_NE(pszSource, nullptr);
    const std::string text =
        ReadFileText(std::filesystem::path(pszSource ? pszSource : ".") / "data" / "isotherms" / fileName);
    const std::regex point(
        R"re((?:"branch":\s*"([a-z]+)",\s*)?"loading":\s*([-+0-9.eE]+),\s*"pressure":\s*([-+0-9.eE]+))re");
    std::vector<SIsothermPoint> points;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), point); it != std::sregex_iterator(); ++it)
        points.push_back({std::stod((*it)[3].str()), std::stod((*it)[2].str()), (*it)[1].str() == "des"});
    return points;
}

void WriteFileText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void OfferFuzzSeed(const std::string& name, const std::string& bytes)
{
    const char* folder = std::getenv("HALDEN_FUZZ_SEED_DIR");
    if (folder == nullptr || *folder == '\0' || bytes.size() > 256 * 1024)
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream os(std::filesystem::path(folder) / (name + "_" + std::to_string(::getpid())),
                     std::ios::binary | std::ios::trunc);
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string HexBytes(const std::vector<unsigned char>& bytes)
{
    std::string out;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        if (i)
            out += ' ';
        out += buf;
    }
    return out;
}

std::string HexBytes(const std::string& bytes)
{
    return HexBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

} // namespace halden::test
