// The debug-state registry and its dump.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/DebugShowState.h"
#include "core/Event.h"

namespace {

// Exercises the debug-state registry through items that enter it when constructed and leave it
// when destroyed. The registry is one shared instance reached through Get(), so it must exist
// before an item is built for that item to be listed. A dump is the title line, then each item's
// name on its own line followed by whatever state text the item writes, in order of registration.
class CItem : public CDebugShowStateItem {
public:
    CItem(std::string name, std::string state) : m_Name(std::move(name)), m_State(std::move(state)) {}
    CStr GetDebugName() const override { return CStr::FromUtf8(m_Name); }
    void WriteDebugState(std::ostream& out) const override { out << m_State; }

private:
    std::string m_Name;
    std::string m_State;
};

class DebugShowStateTest : public ::testing::Test {
protected:
    // The instance outlives a test body, so a leftover would be handed to the next test's Create.
    // Destroy must also accept being called with no registry, since some tests have already
    // destroyed it.
    void TearDown() override { CDebugShowState::Destroy(); }
};

TEST_F(DebugShowStateTest, NoItemsGiveTheTitleLineAlone)
{
    CDebugShowState* pRegistry = CDebugShowState::Create(nullptr);
    ASSERT_NE(pRegistry, nullptr);
    EXPECT_EQ(CDebugShowState::Create(nullptr), pRegistry);
    EXPECT_EQ(pRegistry->BuildDump(), "CDebugShowState::OnShowStatus\n");
}

TEST_F(DebugShowStateTest, TheHundredAndFirstItemIsNotRegistered)
{
    CDebugShowState::Create(nullptr);
    std::vector<std::unique_ptr<CItem>> items;
    for (int i = 0; i < 101; ++i)
        items.push_back(std::make_unique<CItem>("item" + std::to_string(i), ""));
    // The items count from 0, so item99 is the hundredth and item100 is the one turned away.
    EXPECT_EQ(CDebugShowState::Get()->GetCount(), 100u);
    const std::string dump = CDebugShowState::Get()->BuildDump();
    EXPECT_NE(dump.find("\nitem99\n"), std::string::npos);
    EXPECT_EQ(dump.find("item100"), std::string::npos);
}

TEST_F(DebugShowStateTest, OrderIsKeptAfterARemoval)
{
    CDebugShowState::Create(nullptr);
    auto a = std::make_unique<CItem>("a", "state a\n");
    auto b = std::make_unique<CItem>("b", "state b\n");
    auto c = std::make_unique<CItem>("c", "");
    b.reset();
    // The state text brings its own newline; c has an empty state, so only its name line appears.
    EXPECT_EQ(CDebugShowState::Get()->BuildDump(), "CDebugShowState::OnShowStatus\na\nstate a\nc\n");
}

TEST_F(DebugShowStateTest, ItemsOutsideTheRegistrysLifeAreLeftAlone)
{
    auto before = std::make_unique<CItem>("before", "");
    CDebugShowState::Create(nullptr);
    // Create does not pick up an item built earlier.
    EXPECT_EQ(CDebugShowState::Get()->GetCount(), 0u);
    auto during = std::make_unique<CItem>("during", "");
    CDebugShowState::Destroy();
    during.reset();   // the registry is gone: nothing to do
    before.reset();
    EXPECT_EQ(CDebugShowState::Get(), nullptr);
}

TEST_F(DebugShowStateTest, TheMenuCommandWritesTheDumpToStandardError)
{
    zMenu menu;
    CDebugShowState::Create(&menu, 1262);
    // This item outlives the registry destroyed below, so its destructor runs with none present.
    CItem item("script channel", "idle\n");
    ::testing::internal::CaptureStderr();
    menu.Raise(nullptr, EVT_MENU_COMMAND, 1262);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CDebugShowState::OnShowStatus\nscript channel\nidle\n");
    CDebugShowState::Destroy();
    // The handler went with the registry.
    ::testing::internal::CaptureStderr();
    menu.Raise(nullptr, EVT_MENU_COMMAND, 1262);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
