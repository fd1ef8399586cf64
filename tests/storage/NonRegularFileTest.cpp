// Names of things that are not ordinary files (a pipe, a device, a folder)
// and names that cannot be read: an open through the file manager answers
// at once with its error and a message, and never waits for the thing
// behind the name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "storage/FileManager.h"
#include "storage/SubsetFile.h"
#include "FileManagerTestUtil.h"
#include "support/WaitUntil.h"

using namespace halden::test;
using namespace halden::test::filemgr;

namespace {

class NonRegularFile : public CManagerTest {};

class COpenHolder : public CBaseZVI {
public:
    explicit COpenHolder(Hub* hub) : CBaseZVI(hub) {}
    void OnFileEvent(const SEventSourceKey&, CBaseRequest&) override {}
    int RespondToRequest(const SEventSourceKey&, CBaseRequest&) override { return ANSWER_NOT_CONCERNED; }
};

TEST_F(NonRegularFile, EveryOpenAnswersAtOnceWithItsError)
{
    const fs::path fifo = Path("pipe.SMP");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", Path("zero.SMP"));
    fs::create_directory(Path("folder.SMP"));
    fs::create_symlink("loop.SMP", Path("loop.SMP"));
    WriteFileText(Path("unreadable.SMP"), "not read");
    fs::permissions(Path("unreadable.SMP"), fs::perms::none);

    struct SCase {
        const char* name;
        fs::path path;
        LONG access;
        int error;            // the manager's last open error
        const char* message;  // a part of the posted message
    };
    const SCase cases[] = {
        {"FIFO, read", fifo, NSubsetFile::ACCESS_READ, NSubsetFile::ERR_NOT_REGULAR, "not a file"},
        {"FIFO, read-write", fifo, NSubsetFile::ACCESS_READ_WRITE, NSubsetFile::ERR_NOT_REGULAR, "not a file"},
        {"/dev/zero through a link", Path("zero.SMP"), NSubsetFile::ACCESS_READ, NSubsetFile::ERR_NOT_REGULAR,
         "not a file"},
        {"/dev/zero through a link, read-write", Path("zero.SMP"), NSubsetFile::ACCESS_READ_WRITE,
         NSubsetFile::ERR_NOT_REGULAR, "not a file"},
        {"folder", Path("folder.SMP"), NSubsetFile::ACCESS_READ, NSubsetFile::ERR_NOT_REGULAR, "not a file"},
        {"folder, read-write", Path("folder.SMP"), NSubsetFile::ACCESS_READ_WRITE, NSubsetFile::ERR_NOT_REGULAR,
         "not a file"},
        // Fails for every user, root too (permissions do not stop root).
        {"link that points at itself", Path("loop.SMP"), NSubsetFile::ACCESS_READ, ELOOP, "symbolic links"},
        // Permissions stop every user but root; as root the row cannot fail
        // and is left out below.
        {"unreadable file (mode 000)", Path("unreadable.SMP"), NSubsetFile::ACCESS_READ, EACCES,
         "Permission denied"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error == EACCES && ::geteuid() == 0) {
            std::printf("row \"%s\" left out: running as root, which permissions do not stop\n", c.name);
            continue;
        }
        CPostWatch posts;
        COpenHolder part(m_pManager.get());
        auto open = std::async(std::launch::async, [&] {
            return m_pManager->Open(&part, SpecOf(c.path), Hub::ACCESS_HOLD, false, c.access);
        });
        if (open.wait_for(halden::test::kWaitLimit) != std::future_status::ready) {
            // Release a reader waiting on the pipe, so that the test ends.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << "the open waited";
            open.wait();
            if (writer >= 0)
                ::close(writer);
            continue;
        }
        EXPECT_EQ(open.get(), nullptr);
        EXPECT_EQ(m_pManager->GetLastOpenError(), c.error);
        EXPECT_TRUE(posts.AnyContains(c.message)) << ::testing::PrintToString(posts.Posted());
        EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
        EXPECT_EQ(m_pManager->GetRegistrationCount(), 0u);
    }
    // Nothing was made of any name.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(Path("folder.SMP")));
    EXPECT_TRUE(fs::is_empty(Path("folder.SMP")));
    fs::permissions(Path("unreadable.SMP"), fs::perms::owner_all);
}

} // namespace
