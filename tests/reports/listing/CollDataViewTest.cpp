// The view of a sample's collected data: told once per group of changes
// while it follows them, never after it stopped or went, and following one
// collected data at a time.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "collecteddata/CollectedDataTestUtil.h"
#include "reports/listing/CollDataView.h"

namespace {

class CCountingView : public CCollDataView {
public:
    void OnCollectedDataChanged(CGasAdsCollectedData& data) override { m_seen.push_back(&data); }
    std::vector<CGasAdsCollectedData*> m_seen;
};

struct SSilentObserver : ICollectedDataObserver {
    void OnCollectedDataChanged(CGasAdsCollectedData& /*data*/) override {}
};

TEST(CollDataView, FollowsOneCollectedDataUntilItStops)
{
    cdtest::Fixture first;
    cdtest::Fixture second;
    CCountingView view;
    EXPECT_EQ(view.GetObservedData(), nullptr);
    view.Unregister();   // following nothing: nothing happens
    ASSERT_TRUE(view.RegisterWith(*first.data));
    ASSERT_TRUE(view.RegisterWith(*first.data));   // once only
    first.data->SetColdFreeSpace(12.0, 1);
    ASSERT_EQ(view.m_seen.size(), 1u);
    EXPECT_EQ(view.m_seen[0], first.data.get());

    // A group of changes is told once.
    first.data->BeginUpdate();
    first.data->SetWarmFreeSpace(30.0, 1);
    first.data->SetColdFreeSpace(11.0, 1);
    first.data->EndUpdate();
    EXPECT_EQ(view.m_seen.size(), 2u);

    // Following another collected data leaves the first.
    ASSERT_TRUE(view.RegisterWith(*second.data));
    EXPECT_EQ(view.GetObservedData(), second.data.get());
    first.data->SetColdFreeSpace(10.0, 1);
    EXPECT_EQ(view.m_seen.size(), 2u);
    second.data->SetColdFreeSpace(10.0, 1);
    ASSERT_EQ(view.m_seen.size(), 3u);
    EXPECT_EQ(view.m_seen[2], second.data.get());

    view.Unregister();
    second.data->SetColdFreeSpace(9.0, 1);
    EXPECT_EQ(view.m_seen.size(), 3u);
    EXPECT_EQ(view.GetObservedData(), nullptr);
}

TEST(CollDataView, AViewThatGoesIsNeverToldAgain)
{
    cdtest::Fixture f;
    {
        auto pView = std::make_unique<CCountingView>();
        ASSERT_TRUE(pView->RegisterWith(*f.data));
    }
    // Under the sanitizer a call into the view that went would fail here.
    f.data->SetColdFreeSpace(12.0, 1);

    // Every place taken: the view follows nothing.
    std::vector<SSilentObserver> others(CGasAdsCollectedData::kMaxObservers);
    for (SSilentObserver& other : others)
        ASSERT_TRUE(f.data->AddObserver(&other));
    CCountingView view;
    EXPECT_FALSE(view.RegisterWith(*f.data));
    EXPECT_EQ(view.GetObservedData(), nullptr);
    f.data->SetColdFreeSpace(11.0, 1);
    EXPECT_TRUE(view.m_seen.empty());
    for (SSilentObserver& other : others)
        f.data->RemoveObserver(&other);
}

} // namespace
