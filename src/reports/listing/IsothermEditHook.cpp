// The isotherm's options page comes from the editors library, which
// installs its creator at start-up; the report type itself has no window
// code.
#include "reports/listing/IsothermReportType.h"

namespace {

Isotherm::FEditorCreator& EditorCreator()
{
    static Isotherm::FEditorCreator creator = nullptr;
    return creator;
}

} // namespace

void Isotherm::SetEditorCreator(FEditorCreator creator) { EditorCreator() = creator; }

WORD Isotherm::Edit(CContainer* pContainer)
{
    const FEditorCreator creator = EditorCreator();
    return creator != nullptr && creator(*this, pContainer) ? 1 : 0;
}
