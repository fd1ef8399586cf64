// The event-log view's settings part saved again and again into the unit's
// status file, which also holds another part, the writer stopped after each
// of its writes (and with the write cut at its first page boundary): every
// picture of the file opens, both parts read, the settings are the old or
// the new version whole and the other part is untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "gas/GasTestUtil.h"
#include "logs/ui/InstLogViewSettings.h"
#include "storage/BaseRequest.h"
#include "storage/BaseZVI.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFileIO.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
namespace gt = halden::test::gas;

namespace {

// Picture cuts a write at the first multiple of this size beyond its start: 200 bytes at offset
// 4000 are cut at 4096.
constexpr std::int64_t kPage = 4096;

// Another part of the status file: a text.
class COtherPart : public CCoordSubset {
public:
    // CheckPicture finds this part's record in the file by this code.
    static constexpr WORD kCode = 1999;
    COtherPart(CFileManager* pManager, const CFileSpec& file) : CCoordSubset(pManager, file, Hub::ACCESS_WRITE, false)
    {
    }
    WORD GetCode() const override { return kCode; }
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override
    {
        // Request code 0 is agreed to at once; all other requests go to the base class.
        return request.GetCode() == 0 ? CBaseZVI::ANSWER_AGREE : CCoordSubset::RespondToRequest(key, request);
    }
    void SetDefaults() override { m_strText = CStr(); }
    // One byte more than the text that WriteData puts out, so a change to what is written has to
    // be made here too.
    DWORD GetSize() const override { return 1 + m_strText.GetStreamSize(); }
    WORD ReadData(std::istream& is) override { return m_strText.ReadBinary(is) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return m_strText.WriteBinary(os) ? 1 : 0; }
    BYTE GetCurrentVersion() const override { return 1; }
    void Attach() { AttachToFile(); }
    CStr m_strText;
};

// Version v: the text "v<v>-" and a padding to at most 128 characters, and
// flag 0 set when v is odd.
CStr TextOf(unsigned version)
{
    // The padding jumps up and down, so the record both grows and shrinks between saves: 74
    // characters for version 2, 111 for version 3, 28 for version 4.
    return CStr::FromUtf8("v" + std::to_string(version) + "-" + std::string((version * 37u) % 120u, 'x'));
}

// The test sets nVersion before each save, as the pictures are judged against it while the save is
// still running.
struct SCheck {
    fs::path picture;
    unsigned nVersion = 0;
    bool bActive = false;
    bool bInCheck = false;
    long nPictures = 0;
    long nOld = 0;
    long nNew = 0;
};
// The wrapper is a plain function and can carry no state, so the I/O objects reach the running
// check through this pointer. Null means no pictures.
SCheck* g_pCheck = nullptr;

// A failed ASSERT leaves only this function, so the test's loop looks for failures itself.
void CheckPicture(SCheck& check, const std::string& where)
{
    const gt::SReadRecord other = gt::ReadRecord(check.picture, COtherPart::kCode);
    ASSERT_TRUE(other.found) << where;
    CStr strOther;
    std::istringstream os(other.body);
    ASSERT_TRUE(strOther.ReadBinary(os)) << where;
    EXPECT_EQ("other", strOther.ToUtf8()) << where;
    const gt::SReadRecord record = gt::ReadRecord(check.picture, CInstLogViewSettings::kDataId);
    ASSERT_TRUE(record.found) << where;
    CInstLogViewSettings settings(nullptr, CFileSpec());
    // ReadRecord hands out the version apart from the body, while Read expects it as the first
    // byte, so the two are joined again.
    std::istringstream is(std::string(1, static_cast<char>(record.version)) + record.body);
    ASSERT_NE(0, settings.Read(is)) << where;
    const std::string text = settings.GetText().ToUtf8();
    const std::size_t nDash = text.find('-');
    ASSERT_TRUE(text.size() > 1 && text[0] == 'v' && nDash != std::string::npos) << where;
    // In "v12-xxx" the dash is at 3, so the two characters from 1 on give 12.
    const unsigned version = unsigned(std::stoul(text.substr(1, nDash - 1)));
    ASSERT_TRUE(version + 1 == check.nVersion || version == check.nVersion) << where << ": version " << version;
    EXPECT_EQ(TextOf(version).ToUtf8(), text) << where;
    // Old and new differ by one and so in parity: a flag of one version beside the text of the
    // other fails here.
    EXPECT_EQ(version % 2, settings.GetFlag(0)) << where;
    (version == check.nVersion ? check.nNew : check.nOld) += 1;
}

class CStopIO : public CSubsetFileIO {
public:
    explicit CStopIO(std::unique_ptr<CSubsetFileIO> real) : m_pReal(std::move(real)) {}
    bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override
    {
        // The picture is taken before the write is passed on, while the real file still holds the
        // bytes from before it.
        Picture(offset, static_cast<const unsigned char*>(data), count);
        return m_pReal->WriteAt(offset, data, count);
    }
    bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                  std::size_t secondCount) override
    {
        const auto* a = static_cast<const unsigned char*>(first);
        const auto* b = static_cast<const unsigned char*>(second);
        // Both pieces land one after the other from the same offset, so the picture treats them as
        // one write. The real object still receives them apart.
        std::vector<unsigned char> joined(a, a + firstCount);
        joined.insert(joined.end(), b, b + secondCount);
        Picture(offset, joined.data(), joined.size());
        return m_pReal->WriteAt2(offset, first, firstCount, second, secondCount);
    }
    std::int64_t ReadAt(std::int64_t offset, void* data, std::size_t count) override
    {
        return m_pReal->ReadAt(offset, data, count);
    }
    bool Sync() override { return m_pReal->Sync(); }
    std::int64_t Size() override { return m_pReal->Size(); }
    bool Lock(std::int64_t at, bool exclusive) override { return m_pReal->Lock(at, exclusive); }
    void Unlock(std::int64_t at) override { m_pReal->Unlock(at); }

private:
    void Picture(std::int64_t offset, const unsigned char* data, std::size_t count)
    {
        SCheck* check = g_pCheck;
        // bInCheck keeps a check from starting another one, should reading the picture lead to a
        // write through this class.
        if (check == nullptr || !check->bActive || check->bInCheck)
            return;
        check->bInCheck = true;
        std::string now(std::size_t(std::max<std::int64_t>(m_pReal->Size(), 0)), '\0');
        EXPECT_EQ(m_pReal->ReadAt(0, now.data(), now.size()), std::int64_t(now.size()));
        const std::int64_t end = offset + std::int64_t(count);
        // The boundary lies strictly beyond the offset: 5000 gives 8192, and so does 4096 itself.
        const std::int64_t boundary = (offset / kPage + 1) * kPage;
        std::vector<std::int64_t> cuts{end};
        // A write that ends at or before the boundary is pictured only whole.
        if (boundary < end)
            cuts.push_back(boundary);
        for (std::int64_t cut : cuts) {
            std::string bytes = now;
            if (std::int64_t(bytes.size()) < cut)
                bytes.resize(std::size_t(cut), '\0');
            // Only the bytes up to the cut are laid over the old content; what follows stays as it
            // was. The picture was lengthened with zeros if it ended before the cut, so the copy
            // fits.
            std::copy(data, data + (cut - offset), bytes.begin() + offset);
            {
                // The stream is closed at the end of this block, so the bytes are in the file
                // before CheckPicture opens it.
                std::ofstream out(check->picture, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), std::streamsize(bytes.size()));
            }
            CheckPicture(*check, "version " + std::to_string(check->nVersion) + ", write at " +
                                     std::to_string(offset) + " cut at " + std::to_string(cut));
            ++check->nPictures;
        }
        check->bInCheck = false;
    }

    std::unique_ptr<CSubsetFileIO> m_pReal;
};

std::unique_ptr<CSubsetFileIO> WrapInStop(std::unique_ptr<CSubsetFileIO> io)
{
    return std::make_unique<CStopIO>(std::move(io));
}

} // namespace

TEST(InstLogViewSettingsCrash, StatusFileWrittenAgainStopAnywhereOldOrNew)
{
    const fs::path folder = halden::test::FreshFolder();
    SCheck check;
    check.picture = folder / "picture.sst";
    // The wrapper is in place before the manager exists, so it is there when the status file is
    // first opened.
    SetSubsetFileIOWrapper(&WrapInStop);
    g_pCheck = &check;
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        const CFileSpec file = gt::SpecOf(folder / "CRASH1.sst");
        COtherPart other(&manager, file);
        other.Attach();
        other.m_strText = CStr(u"other");
        ASSERT_NE(0, other.SaveToFile(CFileSpec()));
        // The other part is saved and flushed before any picture is taken, so every picture has to
        // contain it.
        other.Flush();
        CInstLogViewSettings settings(&manager, file);
        settings.AttachToStatusFile();
        check.nVersion = 1;
        settings.GetText() = TextOf(1);
        settings.SetFlag(0, 1);
        ASSERT_TRUE(settings.Save());
        // Pictures start only after version 1 is saved, so there is an old version to find from
        // the first one on.
        check.bActive = true;
        for (unsigned version = 2; version < 40 && !::testing::Test::HasFailure(); ++version) {
            check.nVersion = version;
            settings.GetText() = TextOf(version);
            settings.SetFlag(0, static_cast<WORD>(version % 2));
            settings.Save();
        }
        // Pictures end before the manager goes out of scope, so its closing writes are not
        // checked. The pointer is cleared because the check is a local of this test.
        check.bActive = false;
        g_pCheck = nullptr;
        SetSubsetFileIOWrapper(nullptr);
    }
    // The file itself holds the last version.
    const gt::SReadRecord last = gt::ReadRecord(folder / "CRASH1.sst", CInstLogViewSettings::kDataId);
    ASSERT_TRUE(last.found);
    CInstLogViewSettings back(nullptr, CFileSpec());
    std::istringstream is(std::string(1, static_cast<char>(last.version)) + last.body);
    ASSERT_NE(0, back.Read(is));
    EXPECT_EQ(TextOf(39).ToUtf8(), back.GetText().ToUtf8());
    // The loop makes 38 saves, so more than 40 pictures means that some saves were stopped at more
    // than one point. The two counts below show that both outcomes really occurred.
    EXPECT_GT(check.nPictures, 40);
    EXPECT_GT(check.nOld, 10);
    EXPECT_GT(check.nNew, 10);
}
