// Parts and other hub members that outlive their file manager (a document
// closed after the program's manager has gone): their destruction touches
// nothing of the manager or of the files it closed.
#include <gtest/gtest.h>

#include <memory>

#include "storage/FileManager.h"
#include "FileManagerTestUtil.h"

using namespace halden::test;
using namespace halden::test::filemgr;

namespace {

class PartLifetime : public CManagerTest {};

class CLifetimeHolder : public CBaseZVI {
public:
    explicit CLifetimeHolder(Hub* hub) : CBaseZVI(hub) {}
    void OnFileEvent(const SEventSourceKey&, CBaseRequest&) override {}
    int RespondToRequest(const SEventSourceKey&, CBaseRequest&) override { return ANSWER_NOT_CONCERNED; }
};

TEST_F(PartLifetime, PartsDestroyedAfterTheirManagerTouchNothingOfIt)
{
    const fs::path path = Path("kept.smp");
    WriteContainer(path, {300, 301}, {{FATTR_MODEL, CStr(u"HALDEN-1")}}, 5);

    auto root = std::make_unique<CTestPart>(m_pManager.get(), path, Hub::ACCESS_HOLD, 300);
    auto nested = std::make_unique<CTestPart>(root.get(), 301);
    ASSERT_TRUE(root->IsValid());
    ASSERT_NE(root->GetSubsetFile(), nullptr);
    auto unattached = std::make_unique<CTestPart>(m_pManager.get(), Path("other.smp"), Hub::ACCESS_HOLD, 300, false);
    auto copy = std::make_unique<CTestPart>(*unattached);
    auto holder = std::make_unique<CLifetimeHolder>(m_pManager.get());
    CSubsetFile* file = m_pManager->Open(holder.get(), SpecOf(path), Hub::ACCESS_READ, false, NSubsetFile::ACCESS_READ);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(root->GetManager(), m_pManager.get());
    EXPECT_EQ(holder->GetHub(), m_pManager.get());

    m_pManager.reset();

    // Without the manager the parts have none (and no hub).
    EXPECT_EQ(root->GetManager(), nullptr);
    EXPECT_EQ(nested->GetManager(), nullptr);
    EXPECT_EQ(copy->GetHub(), nullptr);
    EXPECT_EQ(holder->GetHub(), nullptr);
    // Destroyed in an order that has the nested part outlive its parent.
    holder.reset();
    root.reset();
    nested.reset();
    copy.reset();
    unattached.reset();
}

TEST_F(PartLifetime, APartDestroyedBeforeItsManagerStillLetsGo)
{
    const fs::path path = Path("released.smp");
    WriteContainer(path, {300}, {{FATTR_MODEL, CStr(u"HALDEN-1")}});
    auto part = std::make_unique<CTestPart>(m_pManager.get(), path, Hub::ACCESS_HOLD, 300);
    ASSERT_TRUE(part->IsValid());
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 1u);
    part.reset();
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
    EXPECT_EQ(m_pManager->GetRegistrationCount(), 0u);
}

} // namespace
