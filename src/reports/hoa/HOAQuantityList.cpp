/*
 * Edits a list of stored quantities while judging equality by the displayed text, so values that
 * differ only past the fourth shown decimal count as one. The fill relies on the list being
 * sorted, and the row test that guards typed values also serves, row by row, as the check of the
 * whole list.
 */
#include "reports/hoa/HOAQuantityList.h"

#include <algorithm>
#include <cstdio>

#include "core/BaseUnits.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"

std::string HOAQuantityEditText(double v)
{
    const double shown = CBaseUnits::Instance().ToDisplay(v, CUnitList(GasAmountAdsorbed_T::Instance()));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", shown);
    // The "C" locale's point whatever the process locale says.
    for (char& c : buf) {
        if (c == ',')
            c = '.';
    }
    return buf;
}

bool IsSameHOAQuantity(double a, double b)
{
    return HOAQuantityEditText(a) == HOAQuantityEditText(b);
}

bool IsHOAPlaceholder(double v)
{
    return IsSameHOAQuantity(v, kHOAQuantityDefault);
}

void ResetHOAQuantities(std::vector<double>& list)
{
    list.assign(1, kHOAQuantityDefault);
}

void FillHOAQuantityRange(std::vector<double>& list, double a, double b, unsigned n)
{
    if (n < 2)
        return;
    if (list.size() == 1 && IsHOAPlaceholder(list.front()))
        list.clear();
    const double step = (b - a) / static_cast<double>(n - 1);
    for (unsigned i = 0; i < n && list.size() < kHOAMaxQuantities; ++i) {
        // The last value is b itself, so rounding in i * step cannot shift the end: 10 to 20 with
        // n = 5 gives 10, 12.5, 15, 17.5 and 20.
        const double x = i + 1 == n ? b : a + i * step;
        auto at = std::lower_bound(list.begin(), list.end(), x);
        if (at != list.end() && IsSameHOAQuantity(*at, x))
            continue;
        // lower_bound finds the first value not below x, so a slightly smaller value with the same
        // text stands one place before it; both neighbours must be compared.
        if (at != list.begin() && IsSameHOAQuantity(*(at - 1), x))
            continue;
        list.insert(at, x);
    }
    if (list.empty())
        ResetHOAQuantities(list);
}

bool InsertHOAQuantity(std::vector<double>& list, std::size_t r)
{
    if (list.size() >= kHOAMaxQuantities || r >= list.size() || IsHOAPlaceholder(list[r]))
        return false;
    const double v = r == 0 ? list[0] / 2.0 : (list[r] + list[r - 1]) / 2.0;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(r), v);
    return true;
}

bool AppendHOAQuantity(std::vector<double>& list)
{
    if (list.size() >= kHOAMaxQuantities || list.empty())
        return false;
    const std::size_t n = list.size();
    const double before = n >= 2 ? list[n - 2] : 0.0;
    // Repeats the last spacing: 5, 8 gives 2 * 8 - 5 = 11, and a single 5 gives 10 because before
    // is 0.
    list.push_back(2.0 * list[n - 1] - before);
    return true;
}

bool DeleteHOAQuantity(std::vector<double>& list, std::size_t r)
{
    if (r >= list.size())
        return false;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(r));
    if (list.empty()) {
        ResetHOAQuantities(list);
        return false;
    }
    return true;
}

bool AcceptsHOAQuantity(const std::vector<double>& list, std::size_t r, double v)
{
    if (r >= list.size())
        return false;
    // The comparison is strict, so -1 is what lets a quantity of 0 stand in the first row.
    const double below = r == 0 ? -1.0 : list[r - 1];
    const double above = r + 1 == list.size() ? kHOAQuantityUpper : list[r + 1];
    return v > below && v < above;
}

bool IsValidHOAQuantityList(const std::vector<double>& list)
{
    for (std::size_t r = 0; r < list.size(); ++r) {
        if (!AcceptsHOAQuantity(list, r, list[r]))
            return false;
    }
    return true;
}
