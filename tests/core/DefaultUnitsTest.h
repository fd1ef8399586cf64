#pragma once
// A test fixture whose tests start and end in the "C" locale with the
// default display units, so that no test sees what another one chose.
#include <gtest/gtest.h>

#include <clocale>

#include "core/BaseUnits.h"

namespace coretest {

class CDefaultUnitsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

private:
    static void Reset()
    {
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
    }
};

} // namespace coretest
