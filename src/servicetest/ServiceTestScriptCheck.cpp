/*
 * Compiles a test's step script into a temporary builder to learn whether it fits, and turns a
 * result into message text. The checks stop at the first fault, so a script that overflows and
 * also has too many record sets is reported as TooLarge.
 */
#include "servicetest/ServiceTestScriptCheck.h"

#include "core/Format.h"
#include "instrument/ScrScriptHalden.h"
#include "scripts/ScrAnlScript.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrSample.h"

EScriptCheck CheckTestScript(CScrSample* pSample, DWORD nCapacity)
{
    if (pSample == nullptr || pSample->GetConditions() == nullptr)
        return EScriptCheck::NoFile;
    CScrAnlScript& script = pSample->GetConditions()->GetScript();
    if (script.GetStepCount() == 0)
        return EScriptCheck::NoSteps;
    // The builder is local: its compiled content is dropped on return and only its two limit flags
    // are read.
    CScrScriptHalden builder(nCapacity);
    script.Compile(builder);
    if (builder.IsOverflowed())
        return EScriptCheck::TooLarge;
    if (builder.IsRecordSetLimitExceeded())
        return EScriptCheck::TooManyRecordSets;
    return EScriptCheck::Ok;
}

CStr ScriptCheckMessage(EScriptCheck eCheck, const CStr& strPath)
{
    switch (eCheck) {
    case EScriptCheck::NoSteps:
        return CStr(MakeFormatFromId(IDS_SCRIPT_NO_STEPS) % strPath);
    case EScriptCheck::TooLarge:
        return CStr(IDS_SCRIPT_TOO_LARGE);
    case EScriptCheck::TooManyRecordSets:
        return CStr(IDS_SCRIPT_TOO_MANY_SETS);
    case EScriptCheck::Ok:
    case EScriptCheck::NoFile:
        break;
    }
    return CStr();
}
