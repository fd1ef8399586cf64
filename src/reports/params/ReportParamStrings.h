#pragma once
// String-table ids of the thickness-table, adsorbate-set and pore-size
// editors and of the pore-size table's printed options.
#include "platform/Types.h"

inline constexpr UINT IDS_TCURVE_THICKNESS = 7002;        // column heading
inline constexpr UINT IDS_TCURVE_CANNOT_OPEN = 7003;      // %1% the path
inline constexpr UINT IDS_TCURVE_BAD_FILE = 7005;         // %1% the path
inline constexpr UINT IDS_TCURVE_IMPORT_TITLE = 7006;
inline constexpr UINT IDS_TCURVE_EXPORT_TITLE = 7007;
inline constexpr UINT IDS_TCURVE_THICKNESS_CAPTION = 7013;
inline constexpr UINT IDS_TCURVE_CANNOT_WRITE = 7008;     // %1% the path
inline constexpr UINT IDS_TCURVE_PRESSURE = 8001;
inline constexpr UINT IDS_TCURVE_PRESSURE_CAPTION = 9242;

inline constexpr UINT IDS_ADS_NAME_IN_USE = 6055;
inline constexpr UINT IDS_ADS_UNIT_ANGSTROM = 3680;
inline constexpr UINT IDS_ADS_UNIT_NM = 3679;

inline constexpr UINT IDS_FIXED_PORE_CAPTION_GRID = 6600;
inline constexpr UINT IDS_FIXED_PORE_TITLE_GRID = 6604;
inline constexpr UINT IDS_FIXED_PORE_HEADING = 6720;
inline constexpr UINT IDS_FIXED_PORE_CAPTION = 6721;      // %1% dimension, %2% length unit

inline constexpr UINT IDS_EQ_CAPTION_HALSEY = 8060;
inline constexpr UINT IDS_EQ_CAPTION_HARKINS = 8061;
inline constexpr UINT IDS_EQ_CAPTION_CARBON = 8062;
inline constexpr UINT IDS_EQ_CAPTION_CARBON_2 = 8063;
inline constexpr UINT IDS_EQ_CAPTION_BROEKHOFF = 8064;
