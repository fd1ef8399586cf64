// The option keys and their listeners.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/OptionKeys.h"

namespace {

// A listener that writes "<name>:<key>=<state>" into a shared list.
class CRecordingListener : public COptionKeyNotify {
public:
    CRecordingListener(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
    void OnOptionKeyChanged(int key, BYTE state) override
    {
        m_Log.push_back(m_Name + ":" + std::to_string(key) + "=" + std::to_string(state));
    }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

// A listener that goes while it is told.
class CLeavingListener : public COptionKeyNotify {
public:
    explicit CLeavingListener(std::unique_ptr<CLeavingListener>*& self) : m_pSelf(self) {}
    // Resetting the owning pointer destroys this listener inside its own callback, so nothing may
    // touch a member after the reset.
    void OnOptionKeyChanged(int, BYTE) override { m_pSelf->reset(); }

private:
    std::unique_ptr<CLeavingListener>*& m_pSelf;
};

class OptionKeysTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Key states outlast a test, so each is cleared for the next one. The test's local
        // listeners are already destroyed by now and record none of these clears.
        for (int key = 0; key < kOptionKeyCount; ++key)
            ClearOptionKey(key);
    }
};

TEST_F(OptionKeysTest, EverySetAndClearTellsEveryListenerNewestFirstAlsoWithoutAChange)
{
    std::vector<std::string> log;
    CRecordingListener first(log, "a");
    CRecordingListener second(log, "b");
    CRecordingListener third(log, "c");

    SetOptionKey(6);
    SetOptionKey(6);
    ClearOptionKey(6);
    ClearOptionKey(6);
    // Four calls times three listeners give twelve entries; the second set and the second clear
    // leave the state as it was, yet add three each.
    EXPECT_EQ(log, (std::vector<std::string>{"c:6=1", "b:6=1", "a:6=1", "c:6=1", "b:6=1", "a:6=1", "c:6=0",
                                              "b:6=0", "a:6=0", "c:6=0", "b:6=0", "a:6=0"}));
    EXPECT_FALSE(IsOptionKeyOn(6));
}

TEST_F(OptionKeysTest, AListenerThatGoesIsUnlinkedWhereverItStands)
{
    std::vector<std::string> log;
    CRecordingListener first(log, "a");
    auto middle = std::make_unique<CRecordingListener>(log, "b");
    CRecordingListener last(log, "c");
    middle.reset();
    SetOptionKey(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c:1=1", "a:1=1"}));

    // One that goes while it is told: the others are still told.
    log.clear();
    std::unique_ptr<CLeavingListener> leaving;
    // The listener keeps a reference to this pointer variable, not a copy, so it must be a named
    // local that still exists when the callback runs.
    std::unique_ptr<CLeavingListener>* pSelf = &leaving;
    leaving = std::make_unique<CLeavingListener>(pSelf);
    CRecordingListener newest(log, "d");
    // The walk goes d, the leaving one, c, a: it has to get past an entry destroyed during its own
    // call to reach c and a.
    SetOptionKey(2);
    EXPECT_EQ(leaving, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"d:2=1", "c:2=1", "a:2=1"}));
}

TEST_F(OptionKeysTest, KeysOutsideTheTableAreOffAndTellNobody)
{
    std::vector<std::string> log;
    CRecordingListener listener(log, "a");
    for (int key : {-1, kOptionKeyCount, 1000}) {
        SetOptionKey(key);
        ClearOptionKey(key);
        EXPECT_FALSE(IsOptionKeyOn(key)) << key;
    }
    EXPECT_TRUE(log.empty());
    // A key inside the table does reach the same listener, so the empty log above is not due to a
    // listener that hears nothing.
    SetOptionKey(23);
    EXPECT_TRUE(IsOptionKeyOn(23));
    EXPECT_EQ(log, std::vector<std::string>{"a:23=1"});
}

} // namespace
