#pragma once
// Helpers of the report-parameter editor tests: a parent that counts the
// changes its editors report.
#include "reports/params/editors/EquationEditors.h"

namespace pedtest {

struct SParent : IParamEditorParent {
    void OnDataChanged() override { ++nChanges; }
    int nChanges = 0;
};

} // namespace pedtest
