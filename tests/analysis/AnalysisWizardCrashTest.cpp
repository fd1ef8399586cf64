// The analysis wizard saved again and again into the unit's state file,
// which also holds another window's part, the writer stopped after each of
// its writes (and with the write cut at its first page boundary): every
// picture of the file opens, both parts read, the wizard's part is the old
// or the new version whole and the other part is untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/AnalysisWizard.h"
#include "gas/GasTestUtil.h"
#include "instrument/InstConfigHalden.h"
#include "storage/FileManager.h"
#include "storage/SubsetFileIO.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
namespace gt = halden::test::gas;

namespace {

// The unit at which a write is taken to be cut short.
constexpr std::int64_t kPage = 4096;

// Places the state file at a path of the test's own, so that the wizards save into the test
// folder.
class CStateFileConfig : public CInstConfigHalden {
public:
    explicit CStateFileConfig(const fs::path& file) : CInstConfigHalden(1), m_File(gt::SpecOf(file))
    {
        SetSerial(CStr(u"CRASH1"));
    }
    CFileSpec GetStatusFileSpec() const override { return m_File; }

private:
    CFileSpec m_File;
};

// Version v: the serial text "v<v>-" and a padding of a few bytes to a few
// pages.
CStr SerialOf(unsigned version)
{
    // The lengths go up and down, so that the part both grows and shrinks between saves: version 1
    // has 977 characters of padding, version 6 has 5862 and version 7 only 839, because 6839 wraps
    // at 6000.
    return CStr::FromUtf8("v" + std::to_string(version) + "-" + std::string((version * 977u) % 6000u, 'x'));
}

// Shared by the test and the file wrapper. The test sets nVersion before each save; a picture may
// then hold that version or the one before it. The counters tell afterwards how much was really
// checked.
struct SCheck {
    fs::path picture;
    unsigned nVersion = 0;
    bool bActive = false;
    bool bInCheck = false;
    long nPictures = 0;
    long nOld = 0;
    long nNew = 0;
};
// A global because the wrapper hook is a plain function that receives nothing but the file. While
// it is null no pictures are taken.
SCheck* g_pCheck = nullptr;

// The part of the kind read from the picture into a wizard without a file.
std::unique_ptr<CAnalysisWizardNormal> ReadPart(const fs::path& picture, int nKind)
{
    const gt::SReadRecord record = gt::ReadRecord(picture, CAnalysisWizard::PartCodeOf(nKind));
    if (!record.found)
        return nullptr;
    SAnalysisWizardContext context;
    context.nKind = nKind;
    auto pWizard = std::make_unique<CAnalysisWizardNormal>(context);
    // Read expects the version byte in front of the body, whereas ReadRecord returns the two
    // separately, so they are joined again here.
    std::istringstream is(std::string(1, static_cast<char>(record.version)) + record.body);
    if (pWizard->Read(is) == 0)
        return nullptr;
    return pWizard;
}

// A failing ASSERT leaves only this function, and the picture is then counted neither as old nor
// as new. The save goes on; the test's loop stops before the next version.
void CheckPicture(SCheck& check, const std::string& where)
{
    auto pOther = ReadPart(check.picture, CAnalysisWizard::KIND_BLANK);
    ASSERT_NE(nullptr, pOther) << where;
    EXPECT_EQ("other", pOther->SerialRef().ToUtf8()) << where;
    auto pWizard = ReadPart(check.picture, CAnalysisWizard::KIND_ANALYSIS);
    ASSERT_NE(nullptr, pWizard) << where;
    const std::string serial = pWizard->SerialRef().ToUtf8();
    const std::size_t nDash = serial.find('-');
    // Makes sure of the form "v<number>-" before the number is cut out: in "v12-xxx" the dash is
    // at 3 and the two characters from 1 on are the version.
    ASSERT_TRUE(serial.size() > 1 && serial[0] == 'v' && nDash != std::string::npos) << where;
    const unsigned version = unsigned(std::stoul(serial.substr(1, nDash - 1)));
    ASSERT_TRUE(version + 1 == check.nVersion || version == check.nVersion) << where << ": version " << version;
    // The version number alone could come from an intact first page. Comparing the whole text also
    // catches padding that is cut off or mixed from two saves.
    EXPECT_EQ(SerialOf(version).ToUtf8(), serial) << where;
    // The counter is set to the version number before each save, so a part put together from two
    // versions would show here.
    EXPECT_EQ(version, pWizard->GetBlankCounter(0)) << where;
    (version == check.nVersion ? check.nNew : check.nOld) += 1;
}

// Stands between the storage code and the real file. Before each write is passed on, the file as
// it would look if the writer stopped there is built separately and checked; the real file gets
// every write whole.
class CStopIO : public CSubsetFileIO {
public:
    explicit CStopIO(std::unique_ptr<CSubsetFileIO> real) : m_pReal(std::move(real)) {}
    bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override
    {
        // Must come before the real write, because the picture is made from the file's contents up
        // to now plus this data.
        Picture(offset, static_cast<const unsigned char*>(data), count);
        return m_pReal->WriteAt(offset, data, count);
    }
    bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                  std::size_t secondCount) override
    {
        const auto* a = static_cast<const unsigned char*>(first);
        const auto* b = static_cast<const unsigned char*>(second);
        // The two pieces are one write at one offset, so they are joined and a cut may fall in
        // either of them.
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
        // Nothing is recorded while the first versions are being set up, nor for writes that
        // happen during a check, which would otherwise start a check within the check.
        if (check == nullptr || !check->bActive || check->bInCheck)
            return;
        check->bInCheck = true;
        // A negative size would turn into a huge length, so it is taken as an empty file.
        std::string now(std::size_t(std::max<std::int64_t>(m_pReal->Size(), 0)), '\0');
        EXPECT_EQ(m_pReal->ReadAt(0, now.data(), now.size()), std::int64_t(now.size()));
        const std::int64_t end = offset + std::int64_t(count);
        // The first page boundary after the offset. A write of 4000 bytes at 5000 ends at 9000 and
        // crosses 8192, so it gives two pictures, one whole and one cut at 8192. A write that
        // stays within its page gives just the whole one.
        const std::int64_t boundary = (offset / kPage + 1) * kPage;
        std::vector<std::int64_t> cuts{end};
        if (boundary < end)
            cuts.push_back(boundary);
        for (std::int64_t cut : cuts) {
            // Each cut starts again from the untouched contents; otherwise the whole write, which
            // comes first, would still be in the shorter picture.
            std::string bytes = now;
            // A write beyond the present end makes the file longer, and a gap before it reads as
            // zeros.
            if (std::int64_t(bytes.size()) < cut)
                bytes.resize(std::size_t(cut), '\0');
            std::copy(data, data + (cut - offset), bytes.begin() + offset);
            {
                // The stream has a block of its own so that it is closed, and the picture complete
                // on disk, before it is read back.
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

TEST(AnalysisWizardCrash, StateFileWrittenAgainStopAnywhereOldOrNew)
{
    const fs::path folder = halden::test::FreshFolder();
    SCheck check;
    check.picture = folder / "picture.sst";
    // Set before anything opens the state file, so that its writes go through the wrapper.
    SetSubsetFileIOWrapper(&WrapInStop);
    g_pCheck = &check;
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        auto pConfig = std::make_shared<CStateFileConfig>(folder / "CRASH1.sst");
        SAnalysisWizardContext context;
        context.pConfig = pConfig;
        context.pManager = &manager;
        context.nKind = CAnalysisWizard::KIND_BLANK;
        CAnalysisWizardNormal other(context);
        other.SerialRef() = CStr(u"other");
        // Saved first and while no pictures are taken, because every picture must contain this
        // part.
        other.SaveState();
        context.nKind = CAnalysisWizard::KIND_ANALYSIS;
        CAnalysisWizardNormal wizard(context);
        // Version 1 also goes in unchecked. It is the old version that the pictures of version 2
        // may still show.
        check.nVersion = 1;
        wizard.SerialRef() = SerialOf(1);
        wizard.SetBlankCounter(0, 1);
        wizard.SaveState();
        check.bActive = true;
        // Versions 2 to 23, ending early at the first failure, since later pictures would only
        // repeat it.
        for (unsigned version = 2; version < 24 && !::testing::Test::HasFailure(); ++version) {
            // Set before the save, as the checks run inside SaveState and compare with it.
            check.nVersion = version;
            wizard.SerialRef() = SerialOf(version);
            wizard.SetBlankCounter(0, static_cast<WORD>(version));
            wizard.SaveState();
        }
        check.bActive = false;
        // The hooks are removed before the ASSERT below, which may leave the test while they still
        // refer to its local check.
        g_pCheck = nullptr;
        SetSubsetFileIOWrapper(nullptr);
        // The file itself holds the last version.
        auto pLast = ReadPart(folder / "CRASH1.sst", CAnalysisWizard::KIND_ANALYSIS);
        ASSERT_NE(nullptr, pLast);
        EXPECT_EQ(SerialOf(23).ToUtf8(), pLast->SerialRef().ToUtf8());
    }
    // Guards against a test that passes because it checked nothing. Both old and new versions must
    // have turned up, which shows that the stops fell on either side of the point where a save
    // takes effect.
    EXPECT_GT(check.nPictures, 40);
    EXPECT_GT(check.nOld, 10);
    EXPECT_GT(check.nNew, 10);
}
