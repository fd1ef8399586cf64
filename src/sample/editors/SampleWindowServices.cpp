/*
 * Answers the sample's report services by passing each call on to a free function of the editors
 * or the report output; no state is kept between calls. The :: prefix is needed where the member's
 * own name would hide the free function.
 */
#include "sample/editors/SampleWindowServices.h"

#include "reportui/reportout/ReportFrame.h"
#include "sample/editors/InteractiveReportsForm.h"
#include "sample/editors/SurfaceAreaSelector.h"

bool CSampleWindowServices::OutputReportModel(void* pParent, CReportModel& model, const CReportDest& dest,
                                              const CFileSpec& sampleFile)
{
    // The void pointer must have been made from a CWnd*, since static_cast checks nothing at run
    // time.
    OutputReportModelCopy(static_cast<CWnd*>(pParent), model, dest, sampleFile);
    return true;
}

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
