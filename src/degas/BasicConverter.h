#pragma once
// The placeholder types of the degas units' message texts, over a quantity
// value class (DGeneric0, DPressure0, DPressure2, DPressure4, DCelsius0):
//   TBasicConverter       takes a number and shows its edit text in the
//                         user's display unit; records the number (kind 0);
//   TBasicUnitsConverter  takes no number and shows the quantity's active
//                         unit text; records nothing (kind 2).
// Each template instance has one shared instance, which the placeholder
// registry keeps.
#include <memory>
#include <utility>

#include "logs/InstMessageText.h"

namespace CFmtNum {

template <class TValue>
class TBasicConverter : public CExpandType {
public:
    std::pair<CStr, double> FormatNumber(double dValue) const override
    {
        CStr strText;
        TValue(dValue).FormatForEdit(strText);
        return {strText, dValue};
    }
    bool TakesNumber() const override { return true; }
    bool UsesContext() const override { return false; }
    int GetKind() const override { return kRecordsNumber; }
    std::shared_ptr<CExpandType> GetShared() const override
    {
        static const std::shared_ptr<CExpandType> s_shared = std::make_shared<TBasicConverter>();
        return s_shared;
    }
};

template <class TValue>
class TBasicUnitsConverter : public CExpandType {
public:
    CStr GetText() const override
    {
        CStr strText;
        TValue().GetUnitsText(strText);
        return strText;
    }
    bool TakesNumber() const override { return false; }
    bool UsesContext() const override { return false; }
    int GetKind() const override { return kRecordsNothing; }
    std::shared_ptr<CExpandType> GetShared() const override
    {
        static const std::shared_ptr<CExpandType> s_shared = std::make_shared<TBasicUnitsConverter>();
        return s_shared;
    }
};

} // namespace CFmtNum
