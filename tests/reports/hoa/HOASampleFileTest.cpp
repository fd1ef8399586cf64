// The isotherms of a heat-of-adsorption report read from real sample
// files: the adsorption points per gram with the saturation pressure, the
// analysis temperature, files that are missing or no samples, and files of
// an instrument model of kind 1 left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "reports/hoa/HOASampleFile.h"
#include "sample/ReportRunTestUtil.h"
#include "storage/FileManagerTestUtil.h"
#include "core/Defaults.h"
#include "core/SettingsTestUtil.h"
#include "storage/FileSubsystem.h"

namespace fs = std::filesystem;

namespace {

class HOASampleFileTest : public reportrun::CReportRunTest {};

TEST_F(HOASampleFileTest, AdsorptionPointsPerGramAndTheTemperatureOfASavedSample)
{
    // Four adsorption points and two of desorption, 0.5 g.
    MakeMeasured("butane.SMP", {{0.05, 20.0}, {0.15, 35.0}, {0.3, 50.0}, {0.6, 70.0}, {0.4, 65.0, false},
                                {0.1, 40.0, false}});
    const std::string path = Path("butane.SMP").string();
    CHOASampleFileSource source;
    SHOAIsotherm isotherm;
    std::string message;
    ASSERT_EQ(source.LoadIsotherm(path, isotherm, message), 0u) << message;
    EXPECT_DOUBLE_EQ(isotherm.dSaturationPressure, 760.0);
    const std::vector<std::pair<double, double>> expected = {{0.05, 20.0}, {0.15, 35.0}, {0.3, 50.0}, {0.6, 70.0}};
    ASSERT_EQ(isotherm.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(isotherm.points[i].x, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(isotherm.points[i].y, expected[i].second, 1e-6) << i;
    }
    EXPECT_DOUBLE_EQ(ReadHOASampleTemperature(path), 77.35);
    EXPECT_FALSE(source.IsSkipped(path));
}

TEST_F(HOASampleFileTest, MissingFilesAndFilesThatAreNoSamples)
{
    CHOASampleFileSource source;
    SHOAIsotherm isotherm;
    std::string message;
    EXPECT_EQ(source.LoadIsotherm(Path("none.SMP").string(), isotherm, message), IDS_HOA_FILE_MISSING);
    EXPECT_EQ(ReadHOASampleTemperature(Path("none.SMP").string()), 0.0);
    const std::string text = Path("text.SMP").string();
    halden::test::WriteFileText(text, "not a sample");
    EXPECT_EQ(source.LoadIsotherm(text, isotherm, message), IDS_HOA_NOT_READABLE);
    EXPECT_EQ(ReadHOASampleTemperature(text), 0.0);
    EXPECT_TRUE(isotherm.points.empty());
}

TEST(HOASampleFileModels, FilesOfAModelOfKindOneAreLeftOut)
{
    const fs::path folder = halden::test::FreshFolder();
    settingstest::WriteSettings("[private]\n");
    CDefaults defaults;
    CFileSubsystem files(CStr(u"Model"));
    const std::string path = (folder / "listed.SMP").string();
    halden::test::filemgr::WriteContainer(path, {300}, {CFAttrValue(0, CStr(u"Listed"))});
    CHOASampleFileSource source;
    EXPECT_FALSE(source.IsSkipped(path));
    // The folder listed again, as the file chooser does before a report.
    files.GetFileManager()->RefreshDirectory(CFileSpec(CStr::FromUtf8(path)));
    EXPECT_EQ(files.GetFileManager()->GetAttributeText(CFileSpec(CStr::FromUtf8(path)), 0).ToUtf8(), "Listed");
    files.SetModelList({{CStr(u"Listed"), 1}});
    EXPECT_TRUE(source.IsSkipped(path));
    // A model of another kind, or a file of another model, stays in.
    files.SetModelList({{CStr(u"Listed"), 2}, {CStr(u"Other"), 1}});
    EXPECT_FALSE(source.IsSkipped(path));
    EXPECT_FALSE(source.IsSkipped((folder / "none.SMP").string()));
    settingstest::RemoveSettings();
}

} // namespace
