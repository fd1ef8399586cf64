#pragma once
// Enable rules of check and radio fields: a rule tells whether its target
// field is to be enabled or disabled by the state of the field that owns it.
namespace NZVActionField {

struct SEnableIf {
    virtual ~SEnableIf() = default;
    // 0 and 3: enable the target; 1 and 2: disable it. 0 and 1 come from
    // rules that hold while a box is checked (or a button selected), 2 and 3
    // from rules that hold while it is clear.
    virtual int Evaluate() = 0;
};

} // namespace NZVActionField
