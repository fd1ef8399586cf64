#pragma once
// Shared helpers of the report model tests: the program folder's files, the
// texts posted to the error log, and seeds for the fuzz targets.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "platform/ProgramFolder.h"
#include "platform/TextConv.h"

namespace modeltest {

inline std::filesystem::path ProgramFile(const char* name)
{
    return std::filesystem::path(platform::Utf16ToUtf8(platform::GetProgramFolder())) / name;
}

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// The texts posted since construction (no log window is attached here).
class CPosted {
public:
    CPosted() : m_nMark(GetLogger()->GetQueue().size()) {}
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        const auto& queue = GetLogger()->GetQueue();
        for (std::size_t i = m_nMark; i < queue.size(); ++i)
            texts.push_back(queue[i].ToUtf8());
        return texts;
    }

private:
    std::size_t m_nMark;
};

// When HALDEN_FUZZ_SEED_DIR names a folder, the files the tests build are
// kept there as seeds of the "font" and "curve" fuzz target.
inline void KeepSeed(const std::string& name, const std::string& bytes)
{
    const char* folder = std::getenv("HALDEN_FUZZ_SEED_DIR");
    if (!folder || !*folder)
        return;
    std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << bytes;
}

} // namespace modeltest
