/*
 * Looks up a report type's editor table in the registry by report code.
 */
#include "reports/surface/SurfaceEditorHooks.h"

#include "core/EditorRegistry.h"
#include "reports/framework/ReportType.h"

SSurfaceEditorHooks GetSurfaceEditors(const CReportType& type)
{
    return GetEditors<SSurfaceEditorHooks>(ReportKindEditors(type.GetReportCode()));
}
