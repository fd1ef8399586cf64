// The networked degas units' start-up fills script kind 1 with its steps
// before any unit starts.
#include <gtest/gtest.h>

#include "DegasStartWorld.h"
#include "degas/unit/DegixChain.h"
#include "degas/unit/InstInitKex.h"
#include "degas/unit/ScrDGXSteps.h"
#include "platform/ui/App.h"
#include "scripts/ScrInstrumentKind.h"

TEST(DegixKindStart, TheUnitsStartUpRegistersTheDegasStepKinds)
{
    platform::EnsureWindowSystem();
    CScrInstrumentKind& kind = GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS);
    // The kind is shared by the whole process, so steps from an earlier test are dropped first.
    // What is counted below can then only come from the start-up.
    kind.ReleasePrototypes();
    {
        // The world is gone before the checks, which shows that the registered steps outlive it.
        degastest::CDegasStartWorld world;
        CDegixChain::GetChain();
        CInstInitKex::RegisterStartup();
        world.queue.Run(10, 10);
    }
    ASSERT_EQ(kind.GetStepTypeCount(), 11);
    EXPECT_EQ(kind.GetTag(), CStr(u"Degix"));
    EXPECT_NE(dynamic_cast<CScrDGXSetTemperature*>(kind.GetStepPrototype(DGX_TYPE_SET_TEMPERATURE)), nullptr);
    EXPECT_EQ(kind.GetChannelCount(), 20);
    // Leaves the shared kind empty for the next test.
    kind.ReleasePrototypes();
}
