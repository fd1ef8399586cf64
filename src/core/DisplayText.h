#pragma once
// What a window shows for a formatted value: the value in the user's active
// unit, written with its quantity's display format (the format the reports
// give the quantity's columns and lines: 6 decimals of an absolute pressure
// in mmHg, 9 of a relative pressure), without the blank padding of the
// display width. A value that shows as zero ("-0.000000" for -1e-9 or a
// negative zero) shows without its sign. The value itself is not touched:
// this is a text for the eye, never one that is stored.
#include <utility>

#include "core/FormattedNumeric.h"
#include "core/Str.h"

namespace NDisplayText {

// A display text trimmed and, when it shows zero, without its minus sign.
CStr Tidy(CStr strText);

} // namespace NDisplayText

template <class T>
CStr DisplayTextOf(const TFormattedNumeric<T>& value)
{
    CStr strText;
    value.FormatForDisplay(strText);
    return NDisplayText::Tidy(std::move(strText));
}

// The display text of a number held by the value class TValue.
template <class TValue>
CStr DisplayTextOf(typename TValue::ValueType value)
{
    return DisplayTextOf(TValue(value));
}
