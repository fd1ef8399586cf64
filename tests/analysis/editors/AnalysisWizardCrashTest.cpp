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

#include "analysis/editors/AnalysisWizard.h"
#include "gas/GasTestUtil.h"
#include "instrument/InstConfigHalden.h"
#include "storage/FileManager.h"
#include "storage/SubsetFileIO.h"
#include "support/StopPictures.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
namespace gt = halden::test::gas;

namespace {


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
    return CStr::FromUtf8("v" + std::to_string(version) + "-" + std::string((version * 977u) % 6000u, 'x'));
}

struct SCheck {
    fs::path picture;
    unsigned nVersion = 0;
    bool bActive = false;
    long nPictures = 0;
    long nOld = 0;
    long nNew = 0;
};

// The part of the kind read from the picture into a wizard without a file.
std::unique_ptr<CAnalysisWizardNormal> ReadPart(const fs::path& picture, int nKind)
{
    const gt::SReadRecord record = gt::ReadRecord(picture, CAnalysisWizard::PartCodeOf(nKind));
    if (!record.found)
        return nullptr;
    SAnalysisWizardContext context;
    context.nKind = nKind;
    auto pWizard = std::make_unique<CAnalysisWizardNormal>(context);
    std::istringstream is(std::string(1, static_cast<char>(record.version)) + record.body);
    if (pWizard->Read(is) == 0)
        return nullptr;
    return pWizard;
}

void CheckPicture(SCheck& check, const std::string& where)
{
    auto pOther = ReadPart(check.picture, CAnalysisWizard::KIND_BLANK);
    ASSERT_NE(nullptr, pOther) << where;
    EXPECT_EQ("other", pOther->SerialRef().ToUtf8()) << where;
    auto pWizard = ReadPart(check.picture, CAnalysisWizard::KIND_ANALYSIS);
    ASSERT_NE(nullptr, pWizard) << where;
    const std::string serial = pWizard->SerialRef().ToUtf8();
    const std::size_t nDash = serial.find('-');
    ASSERT_TRUE(serial.size() > 1 && serial[0] == 'v' && nDash != std::string::npos) << where;
    const unsigned version = unsigned(std::stoul(serial.substr(1, nDash - 1)));
    ASSERT_TRUE(version + 1 == check.nVersion || version == check.nVersion) << where << ": version " << version;
    EXPECT_EQ(SerialOf(version).ToUtf8(), serial) << where;
    EXPECT_EQ(version, pWizard->GetBlankCounter(0)) << where;
    (version == check.nVersion ? check.nNew : check.nOld) += 1;
}

} // namespace

TEST(AnalysisWizardCrash, StateFileWrittenAgainStopAnywhereOldOrNew)
{
    const fs::path folder = halden::test::FreshFolder();
    SCheck check;
    check.picture = folder / "picture.sst";
    auto pictures = std::make_unique<halden::test::CStopPictures>([&check](const std::string& bytes, const std::string& where) {
        if (!check.bActive)
            return;
        halden::test::WriteFileText(check.picture, bytes);
        CheckPicture(check, "version " + std::to_string(check.nVersion) + ", " + where);
        ++check.nPictures;
    });
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        auto pConfig = std::make_shared<CStateFileConfig>(folder / "CRASH1.sst");
        SAnalysisWizardContext context;
        context.pConfig = pConfig;
        context.pManager = &manager;
        context.nKind = CAnalysisWizard::KIND_BLANK;
        CAnalysisWizardNormal other(context);
        other.SerialRef() = CStr(u"other");
        other.SaveState();
        context.nKind = CAnalysisWizard::KIND_ANALYSIS;
        CAnalysisWizardNormal wizard(context);
        check.nVersion = 1;
        wizard.SerialRef() = SerialOf(1);
        wizard.SetBlankCounter(0, 1);
        wizard.SaveState();
        check.bActive = true;
        for (unsigned version = 2; version < 24 && !::testing::Test::HasFailure(); ++version) {
            check.nVersion = version;
            wizard.SerialRef() = SerialOf(version);
            wizard.SetBlankCounter(0, static_cast<WORD>(version));
            wizard.SaveState();
        }
        check.bActive = false;
        pictures.reset();
        // The file itself holds the last version.
        auto pLast = ReadPart(folder / "CRASH1.sst", CAnalysisWizard::KIND_ANALYSIS);
        ASSERT_NE(nullptr, pLast);
        EXPECT_EQ(SerialOf(23).ToUtf8(), pLast->SerialRef().ToUtf8());
    }
    EXPECT_GT(check.nPictures, 40);
    EXPECT_GT(check.nOld, 10);
    EXPECT_GT(check.nNew, 10);
}
