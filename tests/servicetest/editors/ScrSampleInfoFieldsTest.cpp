// The option number's field refuses numbers outside 1 to 5000.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/App.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/editors/ScrSampleInfoFields.h"

// Runs the option number's edit field and CScrSampleInfo::IsValidOptionNumber over the same
// numbers on both sides of each limit, so that the two checks cannot drift apart.
TEST(ScrSampleInfoFieldsTest, OptionNumberFieldTakesOneTo5000)
{
    platform::EnsureWindowSystem();
    CScrSampleInfo info(0, static_cast<CFileManager*>(nullptr));
    std::unique_ptr<CZVNumericEditField<unsigned short>> pField(MakeOptionNumberField(info));
    EXPECT_EQ(pField->GetID(), 1670u);
    const struct {
        unsigned short number;
        bool accepted;
    } cases[] = {{0, false}, {1, true}, {60, true}, {5000, true}, {5001, false}, {65535, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(pField->IsInRange(c.number), c.accepted) << c.number;
        EXPECT_EQ(CScrSampleInfo::IsValidOptionNumber(c.number), c.accepted) << c.number;
    }
    // The range checks store nothing: the field still holds the 60 of a fresh sample information.
    EXPECT_EQ(pField->GetStoredValue(), 60);
}
