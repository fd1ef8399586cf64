#include "reports/model/Thickness.h"

#include "core/UnitTables.h"

HALDEN_FORMATTED_VALUE_BODY(DThickness, double)
TFormatter<double>& DThickness::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 100.0, 1.0, SNumberFormat(8, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(SmallLength_T::Instance()));
    return s_formatter;
}
