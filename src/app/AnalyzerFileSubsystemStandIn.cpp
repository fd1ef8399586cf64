/*
 * Only hands the fixed model text to the base constructor.
 */
#include "app/AnalyzerFileSubsystemStandIn.h"

CAnalyzerFileSubsystemStandIn::CAnalyzerFileSubsystemStandIn()
    : CFileSubsystem(CStr(kModel))
{
}
