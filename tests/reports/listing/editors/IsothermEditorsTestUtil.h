#pragma once
// What the isotherm editor tests share: the pictures of the windows they
// drive.
#include "support/Screenshot.h"

namespace listingtest {

using halden::test::SaveShot;

} // namespace listingtest
