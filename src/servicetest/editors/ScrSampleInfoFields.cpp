/*
 * Builds a numeric field bound directly to the option number inside the given information part, so
 * the part must outlive the field; the limits are set before the caller gets it.
 */
#include "servicetest/editors/ScrSampleInfoFields.h"

#include "servicetest/ScrSampleInfo.h"

namespace {
constexpr UINT kOptionNumberControl = 1670;
constexpr int kOptionNumberWidth = 5;
} // namespace

CZVNumericEditField<unsigned short>* MakeOptionNumberField(CScrSampleInfo& info)
{
    auto* pField = new CZVNumericEditField<unsigned short>(kOptionNumberControl, &info.m_nOptionNumber,
                                                           kOptionNumberWidth, 0);
    pField->SetLimits(CScrSampleInfo::kMinOptionNumber, CScrSampleInfo::kMaxOptionNumber);
    return pField;
}
