#pragma once
// What the main frame's file and report commands share when they set up a
// chooser: a copy of a preset to adjust and the folder of a data location.
#include <memory>

#include "core/DataLocation.h"
#include "core/Str.h"
#include "ui/FileSelectorPreset.h"

// The location's folder; empty without a location.
inline CStr FolderOf(const CDataLocation* pLocation)
{
    return pLocation ? pLocation->GetFolder() : CStr();
}

// A copy of a chooser preset; null when the kind has none.
inline std::unique_ptr<SFileSelectorPreset> CopyPreset(LONG nKind)
{
    const SFileSelectorPreset* pPreset = GetFileSelectorPreset(nKind);
    return pPreset ? std::make_unique<SFileSelectorPreset>(*pPreset) : nullptr;
}
