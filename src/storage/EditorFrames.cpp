/*
 * Holds one replaceable frame maker behind a global pointer, with a fallback whose null answer
 * leaves the part with the caller.
 */
#include "storage/EditorFrames.h"

#include "core/Seams.h"

CEditorFrames::~CEditorFrames() = default;

CContainer* CEditorFrames::CreateEditorFrame(CCoordSubset&) { return nullptr; }

namespace {

// Null until installation; the seam below tests this pointer, so the fallback never counts as
// installed.
CEditorFrames* g_pInstalled = nullptr;

} // namespace

CEditorFrames& GetEditorFrames()
{
    static CEditorFrames defaults;
    return g_pInstalled ? *g_pInstalled : defaults;
}

void SetEditorFrames(CEditorFrames* pFrames)
{
    g_pInstalled = pFrames;
}

// This library's seam (core/Seams.h).
const CSeam kEditorFramesSeam("Editor frames", "storage", [] { return g_pInstalled != nullptr; });
