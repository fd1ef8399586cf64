/*
 * Keeps one process-wide source pointer and asks it anew on every query.
 */
#include "core/LogonAccess.h"

namespace {

LogonAccessFlagSource g_pSource = nullptr;

} // namespace

WORD GetLogonAccessFlag()
{
    return g_pSource != nullptr ? g_pSource() : 1;
}

void SetLogonAccessFlagSource(LogonAccessFlagSource pSource)
{
    g_pSource = pSource;
}
