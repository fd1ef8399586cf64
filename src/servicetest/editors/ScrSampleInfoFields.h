#pragma once
// The fields of a service test's information part that its editors share:
// the option number (control 1670, at most 5 characters, 1 to 5000).
#include "platform/Types.h"
#include "ui/ZVNumericEditField.h"

class CScrSampleInfo;

// The option number's field over the part's number; the caller registers it.
CZVNumericEditField<unsigned short>* MakeOptionNumberField(CScrSampleInfo& info);
