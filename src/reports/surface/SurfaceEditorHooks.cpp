#include "reports/surface/SurfaceEditorHooks.h"

#include "core/Seams.h"

namespace {

SSurfaceEditorHooks& SurfaceHooks()
{
    static SSurfaceEditorHooks s_Hooks;
    return s_Hooks;
}

} // namespace

const SSurfaceEditorHooks& GetSurfaceEditorHooks() { return SurfaceHooks(); }

void SetSurfaceEditorHooks(const SSurfaceEditorHooks& hooks) { SurfaceHooks() = hooks; }

// This library's seam (core/Seams.h).
const CSeam kSurfaceEditorsSeam("Surface report editors", "reports/surface", [] {
    const SSurfaceEditorHooks& hooks = SurfaceHooks();
    return hooks.pAlphaSEditor != nullptr && hooks.pAlphaSInteractive != nullptr && hooks.pFPlotEditor != nullptr &&
           hooks.pFreundlichEditor != nullptr && hooks.pTemkinEditor != nullptr;
});
