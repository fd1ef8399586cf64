#pragma once
// The edits of the quantity-list editor on an ascending list of quantities
// adsorbed (cm³/g STP), without a window. Two values count as the same
// quantity when they show the same edit text: 4 decimals in the display
// unit of quantity adsorbed. An emptied list is never left empty: it gets
// the placeholder kHOAQuantityDefault.
#include <cstddef>
#include <string>
#include <vector>

#include "reports/hoa/HOADefinition.h"

// The value's edit text: 4 decimals in the display unit.
std::string HOAQuantityEditText(double v);
bool IsSameHOAQuantity(double a, double b);
bool IsHOAPlaceholder(double v);

// Empties the list and puts the placeholder in.
void ResetHOAQuantities(std::vector<double>& list);

// Inserts n values evenly from a to b (n >= 2), each at its sorted place,
// while the list holds fewer than kHOAMaxQuantities; a value that shows
// the same edit text as a listed value is skipped. A list of the
// placeholder alone is emptied first.
void FillHOAQuantityRange(std::vector<double>& list, double a, double b, unsigned n);

// Inserts before row r the mean of its value and the one above (half its
// value for the first row). Refused (false) for a full list, a row past the
// end, or a row that shows the placeholder.
bool InsertHOAQuantity(std::vector<double>& list, std::size_t r);

// Appends 2·v(n-1) - v(n-2) (2·v for a single value v). Refused for a full
// or empty list.
bool AppendHOAQuantity(std::vector<double>& list);

// Removes row r; false when that emptied the list (which then holds the
// placeholder) or r is past the end.
bool DeleteHOAQuantity(std::vector<double>& list, std::size_t r);

// Whether v may stand at row r: above the value of the row above (-1 for
// the first row) and below the value of the row below (kHOAQuantityUpper
// for the last row).
bool AcceptsHOAQuantity(const std::vector<double>& list, std::size_t r, double v);
// Whether every row holds an accepted value (ascending, none equal, all
// below kHOAQuantityUpper and above -1).
bool IsValidHOAQuantityList(const std::vector<double>& list);
