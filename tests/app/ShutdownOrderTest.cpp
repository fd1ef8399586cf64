// The program's end releases what lives on the program's objects before
// they go: the gas library that a calculation or an editor read on demand
// goes before the file manager, and a new start reads it again on the new
// manager; instrument units that are still there when the main window went
// without its close sequence go before the menu they took their commands
// from.
#include "AppTestSupport.h"

#include "instrument/units/InitStartupType.h"
#include "gas/MassSpecTable.h"

#include <chrono>
#include <thread>
#include "storage/FileManager.h"
#include "support/WaitUntil.h"

using namespace apptest;

namespace {

class ShutdownOrderTest : public AppTest {
protected:
    void TearDown() override
    {
        EndApp(m_App);
        CMassSpecTable::ReleaseTable();
        AppTest::TearDown();
    }
    CHaldenApp m_App;
};

TEST_F(ShutdownOrderTest, TheGasLibraryGoesBeforeItsFileManagerAndComesBackOnTheNextOne)
{
    ASSERT_TRUE(m_App.InitInstance());
    platform::PumpMessages();
    ASSERT_NE(GetFileSubsystem(), nullptr);
    CFileManager* pFirst = GetFileSubsystem()->GetFileManager();
    CMassSpecTable& first = CMassSpecTable::GetTable();
    EXPECT_EQ(first.GetManager(), pFirst);
    // A gas kept in memory only, never saved.
    SMassSpecGas unsaved;
    unsaved.m_strName = CStr(u"only in the first run");
    ASSERT_TRUE(first.Store(unsaved));
    ASSERT_GE(first.IndexOf(unsaved), 0);
    EndApp(m_App);
    EXPECT_EQ(GetFileSubsystem(), nullptr);

    // A second run in the same process: the library is read anew on the
    // manager of that run, not kept on the one that went.
    CHaldenApp second;
    ASSERT_TRUE(second.InitInstance());
    platform::PumpMessages();
    ASSERT_NE(GetFileSubsystem(), nullptr);
    CMassSpecTable& table = CMassSpecTable::GetTable();
    EXPECT_EQ(table.GetManager(), GetFileSubsystem()->GetFileManager());
    EXPECT_LT(table.IndexOf(unsaved), 0) << "the first run's library was kept past its file manager";
    EndApp(second);
}

TEST_F(ShutdownOrderTest, UnitsLeftWhenTheMainWindowGoesWithoutClosingGoBeforeTheMenu)
{
    // One demonstration analyzer, set up as the user sets it up, started by
    // the program's own unit tables with the installation's firmware file.
    DeleteInitStartupTypes();
    GetUnitTableServices() = CUnitTableServices();
    WriteSettings("[public]\n\n[Unit 1]\nSerial=DEMO0001\n\n[private]\nUnits=1\n");
    const char* pszSource = std::getenv("HALDEN_TEST_SOURCE");
    ASSERT_NE(pszSource, nullptr);
    const fs::path hardware = halden::test::HomeFolder() / "Hardware";
    fs::create_directories(hardware);
    fs::copy_file(fs::path(pszSource) / ".." / "src" / "app" / "install" / "DemoFirmware.BIN",
                  hardware / (ProgramBaseName().ToUtf8() + ".BIN"), fs::copy_options::overwrite_existing);
    ASSERT_TRUE(m_App.InitInstance());
    halden::test::WaitUntil([] { return GetInitStartupType(kAnalyzerTable)->HasUnits(); },
                            [] {
                                platform::PumpMessages();
                                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                            });
    ASSERT_TRUE(GetInitStartupType(kAnalyzerTable)->HasUnits());

    // The window goes without WM_CLOSE; the end of the program still closes
    // the unit, before the menu goes (the unit's end takes its handlers
    // off the menu).
    EndApp(m_App);
    EXPECT_FALSE(GetInitStartupType(kAnalyzerTable)->HasUnits());
    EXPECT_FALSE(GetInitStartupType(kPrepUnitTable)->HasUnits());
    fs::remove_all(hardware);
}

} // namespace
