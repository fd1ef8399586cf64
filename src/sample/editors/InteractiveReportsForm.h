#pragma once
// The interactive reports of a sample in its file frame.
//
// The frame's extra editors of a sample are its interactive entries
// (CGasAdsSample::GetInteractiveReportCount): while option key 16 is set,
// "Isotherm Reports" (the isotherm's interactive editor) and "Interactive
// Reports", the form 12165 below. The form lists the interactive editors of
// every report type of the sample's report list (BET, Langmuir, t-plot ...)
// and opens the chosen one in the same frame, in place of the form.
//
// An interactive editor shown in a sample's frame is built again there
// (over the sample's data sets as they are then) when it asks for it, after
// the user chose overlay samples or pasted imported pore data.
//
// User-interface thread only.
#include "ui/Editor.h"

class CContainer;
class CGasAdsSample;
class CZVButtonField;
class CZVListBoxField;

class CInteractiveReportsForm : public CZVIEditor {
public:
    enum : UINT { IDD = 12165, IDC_NOTE = 100, IDC_REPORTS = 101, IDC_OPEN = 102 };

    CInteractiveReportsForm(CContainer* pFrame, CGasAdsSample& sample);

    bool AttachFields() override;
    CZVListBoxField* GetReportList() const { return m_pList; }
    // Opens the chosen entry in the frame once the current message is done.
    int OnOpen(zEvent* pEvt);

private:
    CGasAdsSample& m_sample;
    CZVListBoxField* m_pList = nullptr;
    CZVButtonField* m_pOpen = nullptr;
};

// Opens the report editor n of the sample (CGasAdsSample::OpenReportEditor)
// in the frame, in place of what it shows; false when none opened.
bool ShowSampleReportEditor(CContainer* pFrame, CGasAdsSample& sample, int nEditor);

// Opens interactive entry n of the sample in the file frame and answers the
// editor it put there; null when nothing opened.
CZVIEditor* OpenInteractiveEntry(CContainer* pFrame, CGasAdsSample& sample, int nEntry);
// Form 12165 over the sample in the frame that the parent is; false when it
// could not be shown.
bool OpenInteractiveForm(CWnd* pParent, CGasAdsSample& sample);
