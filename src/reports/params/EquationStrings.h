#pragma once
// String-table ids of the thickness-curve equations: the kinds' names, the
// headings and labels of their parameter rows, and the text before a
// user-defined curve's name in its formula line.
#include "platform/Types.h"

inline constexpr UINT IDS_EQ_NAME_HARKINS_JURA = 6043;
inline constexpr UINT IDS_EQ_NAME_HALSEY = 6044;
inline constexpr UINT IDS_EQ_NAME_CARBON_BLACK = 6050;
inline constexpr UINT IDS_EQ_NAME_BROEKHOFF_DE_BOER = 6051;
inline constexpr UINT IDS_EQ_NAME_USER_DEFINED = 6052;
inline constexpr UINT IDS_EQ_NAME_KRUK_JARONIEC_SAYARI = 6053;
inline constexpr UINT IDS_EQ_USER_FORMULA = 6054;

inline constexpr UINT IDS_EQ_HEADING_HARKINS_JURA = 8040;
inline constexpr UINT IDS_EQ_HEADING_HALSEY = 8041;
inline constexpr UINT IDS_EQ_HEADING_CARBON_BLACK = 8042;
inline constexpr UINT IDS_EQ_HEADING_BROEKHOFF_DE_BOER = 8043;
inline constexpr UINT IDS_EQ_HEADING_USER_DEFINED = 8044;
inline constexpr UINT IDS_EQ_HEADING_KRUK_JARONIEC_SAYARI = 8045;

inline constexpr UINT IDS_EQ_LABEL_NUMERATOR = 8050;
inline constexpr UINT IDS_EQ_LABEL_DENOMINATOR = 8051;
inline constexpr UINT IDS_EQ_LABEL_EXPONENT = 8052;
inline constexpr UINT IDS_EQ_LABEL_MULTIPLIER = 8053;
inline constexpr UINT IDS_EQ_LABEL_QUADRATIC = 8054;
inline constexpr UINT IDS_EQ_LABEL_LINEAR = 8055;
inline constexpr UINT IDS_EQ_LABEL_CONSTANT_TERM = 8056;
