// The configure commands of the instrument units reach them through the
// application menu while the application runs.
#include "AppTestSupport.h"

#include "logs/InstConfigBase.h"

using namespace apptest;

namespace {

class UnitConfigureCommandTest : public AppTest {};

class CCountingConfig : public CInstConfigBase {
public:
    CCountingConfig() : CInstConfigBase(2, CStr(), CStr(u"Unit %d")) {}
    void Configure() override { ++nConfigured; }
    int nConfigured = 0;
};

TEST_F(UnitConfigureCommandTest, TheMenuCarriesTheCommandWhileTheApplicationRuns)
{
    WriteSettings("[public]\n\n[private]\n\n[Unit 2]\nSerial=1234\n");
    CHaldenApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.GetAppMenu(), nullptr);
    EXPECT_EQ(CInstConfigBase::GetCommandServer(), app.GetAppMenu());
    {
        CCountingConfig config;
        app.GetAppMenu()->Raise(nullptr, EVT_MENU_COMMAND, 4103);
        EXPECT_EQ(config.nConfigured, 1);
    }
    app.GetAppMenu()->Raise(nullptr, EVT_MENU_COMMAND, 4103);   // nobody left to answer
    EndApp(app);
    EXPECT_EQ(CInstConfigBase::GetCommandServer(), nullptr);
}

} // namespace
