#pragma once
// Pictures of the SPC dialogs in the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

namespace spceditorstest {

using halden::test::SaveShot;

} // namespace spceditorstest
