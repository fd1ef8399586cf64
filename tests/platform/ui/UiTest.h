#pragma once
// Shared set-up of the window tests: the window system runs headless.
#include "platform/ui/App.h"
#include "platform/ui/Message.h"

#include <gtest/gtest.h>

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { platform::EnsureWindowSystem(); }
    void TearDown() override { platform::PumpMessages(); }
};
