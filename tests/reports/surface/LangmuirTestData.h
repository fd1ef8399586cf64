#pragma once
// Isotherms of the Langmuir report tests: (absolute pressure in mmHg,
// quantity adsorbed in cm³/g STP) pairs, adsorption branch, sample mass 1 g.
#include <utility>
#include <vector>

namespace halden::test {

// A 27-point N2 77 K isotherm in the shape of UiO-66(Zr) between 38 and
// 228 mmHg, with points below and above: its Langmuir line through the
// fit range has slope 0.00318355 g/cm³, intercept 0.00569526 mmHg·g/cm³
// and r = 0.9999981. Made for the tests: p/Q on that line plus a residual
// pattern orthogonal to it (so the fit keeps slope and intercept), scaled
// to the correlation, Q rounded to 4 decimals.
inline const std::vector<std::pair<double, double>> kUiO66 = {
    {2.000, 163.0900},   {8.000, 254.4023},   {15.000, 279.3915},  {25.000, 292.6569},  {38.000, 299.7071},
    {45.308, 301.9716},  {52.615, 303.2222},  {59.923, 304.5563},  {67.231, 306.6605},  {74.538, 307.2563},
    {81.846, 307.7815},  {89.154, 308.2060},  {96.462, 307.8925},  {103.769, 308.4854}, {111.077, 309.1080},
    {118.385, 309.4467}, {125.692, 310.1911}, {133.000, 310.1922}, {140.308, 310.0440}, {147.615, 310.2627},
    {154.923, 310.1669}, {162.231, 310.5503}, {169.538, 311.0504}, {176.846, 311.0756}, {184.154, 311.3007},
    {191.462, 311.2162}, {198.769, 311.0064}, {206.077, 311.2728}, {213.385, 311.3728}, {220.692, 311.5954},
    {228.000, 311.9186}, {260.000, 312.3675}, {320.000, 313.5180}, {400.000, 314.8676}, {500.000, 316.4003},
    {600.000, 317.8411}, {700.000, 319.2294},
};

} // namespace halden::test
