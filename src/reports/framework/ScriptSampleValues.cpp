/*
 * Gives the interface's virtual destructor its single out-of-line definition.
 */
#include "reports/framework/ScriptSampleValues.h"

IScriptSampleValues::~IScriptSampleValues() = default;
