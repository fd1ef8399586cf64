// Fuzz target: arbitrary bytes opened as a container file, and as a sample
// file.
//
// A copy of each input is first opened as a sample (read-only, every part
// created and linked, then read again as a whole) and by its content as the
// object factory chooses; reading never changes the file. A sample that read
// without failure is saved as another file, which must open again as a
// sample without failure.
//
// Each input is written to a file and opened read-only; every record the
// directory names is read (ordinary records as raw bytes, segments through
// read segments), and the attributes are read without a file object as the
// file chooser does. A file that opens is then also opened for writing:
// records are added, rewritten larger and smaller, one is deleted, a segment
// is written and a record appended while it is open. The file must open
// again afterwards, every record and segment that was readable before must
// read back unchanged, and the records written must read back as written.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "sample/GasAdsSample.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/Segment.h"
#include "storage/SubsetFile.h"
#include "storage/SubsetFileIO.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::filesystem::path g_Folder;
std::unique_ptr<CFileManager> g_pManager;

// A part that writes a version byte, a u32 length and its bytes, and reads
// back whatever a record holds, as raw bytes.
class CAnyRecord : public CFileZVI {
public:
    CAnyRecord(Hub* hub, WORD code, Bytes bytes = {}) : CFileZVI(hub), m_wCode(code), m_Bytes(std::move(bytes)) {}

    WORD Read(std::istream& is) override
    {
        m_Raw.clear();
        const std::int64_t left = NBinaryIO::RemainingBytes(is);
        return left >= 0 && NBinaryIO::ReadBytes(is, static_cast<std::uint64_t>(left), m_Raw) ? 1 : 0;
    }
    void SetDefaults() override { m_Raw.clear(); }
    DWORD GetSize() const override { return static_cast<DWORD>(1 + 4 + m_Bytes.size()); }
    WORD ReadData(std::istream&) override { return 0; }
    WORD WriteData(std::ostream& os) override
    {
        return NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(m_Bytes.size())) &&
                       NBinaryIO::WriteBytes(os, m_Bytes.data(), m_Bytes.size())
                   ? 1
                   : 0;
    }
    WORD GetCode() const override { return m_wCode; }
    // The record as this part writes it.
    Bytes Expected() const
    {
        Bytes raw = {1, 0, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            raw[std::size_t(1 + i)] = static_cast<unsigned char>((m_Bytes.size() >> (8 * i)) & 0xFF);
        raw.insert(raw.end(), m_Bytes.begin(), m_Bytes.end());
        return raw;
    }

private:
    WORD m_wCode;

public:
    Bytes m_Bytes;
    Bytes m_Raw;
};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

SEventSourceKey KeyOf(const std::filesystem::path& path)
{
    SEventSourceKey key;
    key.name = CStr::FromUtf8(path.string());
    return key;
}

std::unique_ptr<CSubsetFile> Open(Hub& hub, const std::filesystem::path& path, LONG access)
{
    return std::make_unique<CSubsetFile>(&hub, CFileSpec(CStr::FromUtf8(path.string())), KeyOf(path), access);
}

struct SContents {
    std::map<WORD, Bytes> records;    // readable records
    std::map<WORD, Bytes> segments;   // readable segments
};

// Reads every record and segment; keeps those that read.
SContents ReadEverything(Hub& hub, CSubsetFile& file)
{
    SContents contents;
    CAnyRecord owner(&hub, 9999);
    for (WORD code : file.GetCodes()) {
        if (code < file.GetSegmentThreshold()) {
            CAnyRecord record(&hub, code);
            if (file.ReadSubset(record))
                contents.records[code] = record.m_Raw;
            continue;
        }
        auto segment = file.OpenReadSegment(&owner, code, false);
        Bytes data;
        Bytes block(4096);
        WORD got = 0;
        while (segment->IsOK() && segment->GetRemaining() > 0) {
            segment->Read(block.data(), WORD(block.size()), &got);
            data.insert(data.end(), block.begin(), block.begin() + got);
        }
        if (segment->IsOK())
            contents.segments[code] = data;
    }
    file.GetAttribute(0);
    return contents;
}

void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    os.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

Bytes FileBytes(const std::filesystem::path& path)
{
    std::ifstream is(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

CFileSpec SpecOf(const std::filesystem::path& path)
{
    return CFileSpec(CStr::FromUtf8(path.string()));
}

// The input as a sample file with all its parts.
void ReadAsSample(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = g_Folder / "sample.SMP";
    const std::filesystem::path copy = g_Folder / "copy.SMP";
    WriteFile(path, data, size);
    std::error_code ec;
    std::filesystem::remove(copy, ec);
    const Bytes before = FileBytes(path);
    bool bWritten = false;
    {
        CGasAdsSample sample(g_pManager.get(), SpecOf(path), CSampleBase::MODE_READ);
        if (sample.IsValid()) {
            sample.LoadFromFile(CFileSpec(), CSampleBase::MODE_READ);
            (void)sample.GetDescription();
            (void)sample.GetStatus();
            if (sample.HasAllParts() && !sample.HasReadFailure())
                bWritten = sample.SaveToFile(SpecOf(copy)) != 0;
        }
    }
    (void)CreateObjectForFile(SpecOf(path), CSampleBase::MODE_READ, false);
    Check(FileBytes(path) == before);
    if (bWritten) {
        CGasAdsSample again(g_pManager.get(), SpecOf(copy), CSampleBase::MODE_READ);
        Check(again.IsValid() && !again.HasReadFailure());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "halden-fuzz-XXXXXX").string();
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
    RegisterModelCapabilities(CStr(u"FUZZ-PROFILE"), CIdFlagMap::WithCodesOn({1031, 1032, 1037, 1059}));
    SelectCurrentModel(CStr(u"FUZZ-PROFILE"));
    RegisterSampleFactories();
    std::atexit([] { g_pManager.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadAsSample(data, size);
    const std::filesystem::path path = g_Folder / "input.smp";
    WriteFile(path, data, size);
    {   // The file chooser's look at the attributes.
        std::ifstream is(path, std::ios::binary);
        CSubsetFileAttributeReader reader(is);
        reader.GetText(3);
    }
    Hub hub;
    SContents before;
    {
        auto file = Open(hub, path, NSubsetFile::ACCESS_READ);
        if (!file->IsValid())
            return 0;
        before = ReadEverything(hub, *file);
    }

    // The same file, written (when its directory has room for the records
    // and the segment added here).
    auto file = Open(hub, path, NSubsetFile::ACCESS_READ_WRITE);
    Check(file->IsValid());
    if (static_cast<std::size_t>(file->GetDirectory()->GetData().GetCount()) + 4 > CDirectoryData::kMaxEntries)
        return 0;
    CAnyRecord owner(&hub, 9999);
    hub.SendRequest(&owner, 0, CStr::FromUtf8(path.string()), Hub::ACCESS_WRITE);
    const Bytes small(size % 97, 0x11);
    const Bytes large(300 + size % 5000, 0x22);
    CAnyRecord a(&hub, 1500, small);
    CAnyRecord b(&hub, 1501, large);
    CAnyRecord c(&hub, 1502, large);
    Check(file->WriteSubset(a) != 0);
    Check(file->WriteSubset(b) != 0);
    a.m_Bytes = large;
    Check(file->WriteSubset(a) != 0);
    WORD deleted = 0;
    const std::set<WORD> codes = file->GetCodes();
    if (!codes.empty() && *codes.begin() < 1500) {
        deleted = *codes.begin();
        file->DeleteRecord(deleted);
    }
    b.m_Bytes = small;
    Check(file->WriteSubset(b) != 0);
    const Bytes segmentData(1000 + size % 3000, 0x33);
    WORD segmentCode = 0;
    {
        auto segment = file->CreateSegment(&owner, 0);
        if (segment->IsOK()) {
            segmentCode = segment->GetCode();
            Check(segment->Write(segmentData.data(), WORD(segmentData.size())).IsOK());
            Check(file->WriteSubset(c) != 0);
        }
    }
    file->SetAttribute(4, u"fuzz");
    file->WriteAttributes();
    file.reset();

    // Everything that was there is still there, and what was written reads back.
    auto again = Open(hub, path, NSubsetFile::ACCESS_READ);
    Check(again->IsValid());
    const SContents after = ReadEverything(hub, *again);
    for (const auto& [code, raw] : before.records) {
        if (code == deleted || code == 1500 || code == 1501 || code == 1502 || code == CFAttrSubset::kCode)
            continue;
        const auto it = after.records.find(code);
        Check(it != after.records.end() && it->second == raw);
    }
    for (const auto& [code, raw] : before.segments) {
        if (code == deleted)
            continue;
        const auto it = after.segments.find(code);
        Check(it != after.segments.end() && it->second == raw);
    }
    Check(after.records.count(1500) && after.records.at(1500) == a.Expected());
    Check(after.records.count(1501) && after.records.at(1501) == b.Expected());
    if (segmentCode != 0) {
        Check(after.records.count(1502) && after.records.at(1502) == c.Expected());
        Check(after.segments.count(segmentCode) && after.segments.at(segmentCode) == segmentData);
    }
    return 0;
}
