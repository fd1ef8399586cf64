#pragma once
// Filling the double arrays of a fluid-property model in the gas tests.
#include <vector>

#include "numerics/DoubleArray.h"

namespace halden::test::gas {

// The array holds exactly the values, in order (defined in
// CompressibilityDataContainerTest.cpp).
void FillArray(SDoubleArray& array, const std::vector<double>& values);

} // namespace halden::test::gas
