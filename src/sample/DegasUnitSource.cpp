/*
 * Holds the one registered, non-owned source of degas units, null until registration; the seam at
 * the end reports whether one is set.
 */
#include "sample/DegasUnitSource.h"
#include "core/Seams.h"

namespace {
IDegasUnitSource* g_pDegasUnitSource = nullptr;
} // namespace

IDegasUnitSource::~IDegasUnitSource() = default;

void SetDegasUnitSource(IDegasUnitSource* pSource)
{
    g_pDegasUnitSource = pSource;
}

IDegasUnitSource* GetDegasUnitSource()
{
    return g_pDegasUnitSource;
}

const CSeam kDegasUnitSourceSeam("Degas unit source", "sample", [] { return g_pDegasUnitSource != nullptr; });
