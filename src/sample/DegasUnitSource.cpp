#include "sample/DegasUnitSource.h"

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
