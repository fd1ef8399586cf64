/*
 * Ties the degas message numbers to string ids and each placeholder to the converter that formats
 * it.
 */
#include "degas/DegasMessageTexts.h"

#include "degas/BasicConverter.h"
#include "degas/DegasValues.h"

void RegisterDegasMessageTexts()
{
    using namespace CFmtNum;
    // The second argument is one past the last message: 2000 maps to 11180 and 2020 to 11200.
    RegisterMessageRange(2000, 2021, 11180);
    RegisterMessageRange(2100, 2124, 11208);
    RegisterExpandType(CStr(u"[0]"), TBasicConverter<DGeneric0>());
    RegisterExpandType(CStr(u"[PR0]"), TBasicConverter<DPressure0>());
    RegisterExpandType(CStr(u"[PR2]"), TBasicConverter<DPressure2>());
    RegisterExpandType(CStr(u"[PR4]"), TBasicConverter<DPressure4>());
    RegisterExpandType(CStr(u"[TEMPC0]"), TBasicConverter<DCelsius0>());
    RegisterExpandType(CStr(u"[PR-U]"), TBasicUnitsConverter<DPressure0>());
    RegisterExpandType(CStr(u"[TEMPC-U]"), TBasicUnitsConverter<DCelsius0>());
}
