#include "sample/editors/SampleWindowServices.h"

#include "sample/editors/InteractiveReportsForm.h"
#include "sample/editors/SurfaceAreaSelector.h"

bool CSampleWindowServices::ExportThicknessCurve(CWnd* pParent, const CFileSpec& target)
{
    return RunSurfaceAreaSelector(pParent, target);
}

CCoordSubset* CSampleWindowServices::GetActiveObject()
{
    return ActiveFileObject();
}

bool CSampleWindowServices::OpenInteractiveForm(CWnd* pParent, CGasAdsSample& sample)
{
    return ::OpenInteractiveForm(pParent, sample);
}

CZVIEditor* CSampleWindowServices::OpenInteractiveEntry(CContainer* pFrame, CGasAdsSample& sample, int nEntry)
{
    return ::OpenInteractiveEntry(pFrame, sample, nEntry);
}
