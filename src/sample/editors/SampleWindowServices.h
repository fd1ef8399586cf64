#pragma once
// The sample's report services (sample/SampleReportServices.h) as the
// sample windows answer them: a report model goes to a report frame (the
// report output's CReportOutputServices), the thickness curve is written
// through the surface-area selector, the active object is the data object
// of the main window's active file window, and the interactive form and
// entries open in the sample's file frame. The import types stay the
// samples' own: the application adds the main window's table (and installs
// the services at start-up).
//
// User-interface thread only.
#include "reportui/reportout/ReportFrame.h"

class CSampleWindowServices : public CReportOutputServices {
public:
    bool ExportThicknessCurve(CWnd* pParent, const CFileSpec& target) override;
    CCoordSubset* GetActiveObject() override;
    bool OpenInteractiveForm(CWnd* pParent, CGasAdsSample& sample) override;
    CZVIEditor* OpenInteractiveEntry(CContainer* pFrame, CGasAdsSample& sample, int nEntry) override;
};
