#pragma once
// The sample's report services (sample/SampleReportServices.h) as the
// sample windows answer them: a copy of a report model goes to a report
// frame (OutputReportModelCopy of the report output), the thickness curve is
// written through the surface-area selector, the active object is the data
// object of the main window's active file window, and the interactive form
// and entries open in the sample's file frame.
//
// User-interface thread only.
#include "sample/SampleReportServices.h"

class CSampleWindowServices : public CSampleReportServices {
public:
    bool OutputReportModel(void* pParent, CReportModel& model, const CReportDest& dest,
                           const CFileSpec& sampleFile) override;
    bool ExportThicknessCurve(CWnd* pParent, const CFileSpec& target) override;
    CCoordSubset* GetActiveObject() override;
    bool OpenInteractiveForm(CWnd* pParent, CGasAdsSample& sample) override;
    CZVIEditor* OpenInteractiveEntry(CContainer* pFrame, CGasAdsSample& sample, int nEntry) override;
};
