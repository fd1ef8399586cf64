// The file chooser's status column and status filter in the running
// program read the states that samples store.
#include "AppTestSupport.h"

#include "sample/GasAdsSample.h"
#include "storage/FileManager.h"
#include "storage/SubsetFile.h"
#include "ui/FileSelectorPreset.h"
#include "ui/FileSelectorShell.h"

using namespace apptest;

namespace {

// Saves one sample file per status code, then checks that attribute 3 of its subset file holds the
// code as decimal text and that the column source turns the same attribute into the expected
// words. The fixture starts the application before each test, because the samples are built on the
// file manager of the global file subsystem. The filter's table is checked last, against the same
// cases.
class SampleStatusColumnTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(m_App.InitInstance());
        ASSERT_NE(FrameOf(m_App), nullptr);
        m_Folder = halden::test::FreshFolder();
    }
    void TearDown() override
    {
        // The application ends before the base fixture cleans up, the reverse of the order in
        // SetUp.
        EndApp(m_App);
        AppTest::TearDown();
    }

    CHaldenApp m_App;
    fs::path m_Folder;
};

TEST_F(SampleStatusColumnTest, TheColumnShowsTheStateTheSampleStored)
{
    struct SCase {
        WORD nStatus;
        const char* pszText;
    };
    const SCase cases[] = {
        {CSampleBase::STATUS_COMPLETE, "Complete"},
        {CSampleBase::STATUS_RUNNING, "Analysis running"},
        {CSampleBase::STATUS_ENTERED, "Entered data"},
        {CSampleBase::STATUS_NO_DATA, "No analysis data"},
        {CSampleBase::STATUS_DEGASSING, "Degassing"},
        {CSampleBase::STATUS_DEGASSED, "Degassed"},
    };
    CChooserColumnSource column;
    for (const SCase& c : cases) {
        const fs::path path = m_Folder / ("s" + std::to_string(c.nStatus) + ".SMP");
        {
            // The enclosing block destroys the sample before the column reads the path, so no open
            // object is left by then.
            CGasAdsSample sample(GetFileSubsystem()->GetFileManager(), CFileSpec(CStr::FromUtf8(path.string())),
                                 Hub::ACCESS_WRITE);
            ASSERT_TRUE(sample.IsValid());
            sample.SetStatus(c.nStatus);
            // The empty spec names no other file: the column below looks under the path given at
            // construction.
            ASSERT_NE(sample.SaveToFile(CFileSpec()), 0);
            EXPECT_EQ(sample.GetSubsetFile()->GetAttribute(3).ToUtf8(), std::to_string(c.nStatus));
        }
        EXPECT_EQ(CStr(column.GetAttributeText(path.u16string(), 3)).ToUtf8(), c.pszText) << c.nStatus;
    }
    // The filter offers every state the samples take, once, after "All".
    const std::vector<SFileStatusEntry>& table = GetStatusTable();
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0].m_nCode, 0);
    EXPECT_EQ(table[0].m_strText.ToUtf8(), "All");
    // A count of exactly 1 fails for a missing state and for a duplicate; further codes in the
    // table are allowed.
    for (const SCase& c : cases)
        EXPECT_EQ(std::count_if(table.begin(), table.end(),
                                [&c](const SFileStatusEntry& entry) { return entry.m_nCode == c.nStatus; }),
                  1)
            << c.nStatus;
}

} // namespace
