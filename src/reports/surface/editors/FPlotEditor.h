#pragma once
// CFPlotEditor: the option editor of the f-ratio report (form 11153). Its
// fields write straight into the report's settings: the table and plot
// flags, the overlay and autoscale flags and the axis limits of the plot.
// Button 101 chooses the reference sample: the chosen sample file is
// opened, its isotherm prepared as for a report, and every row of its
// pressure table (adsorption and desorption, in table order) copied into
// the report's reference table as (relative pressure, quantity per gram),
// so that the report never needs the reference file again.
#include <functional>

#include "core/FileSpec.h"
#include "reports/framework/GAD.h"
#include "ui/Editor.h"

class CContainer;
class CFPlot;
class CZVButtonField;
class CZVCheckField;
class CZVStaticField;
template <class T>
class CZVNumericEditField;

enum : UINT {
    IDD_FPLOT_OPTIONS = 11153,
    IDC_FPLOT_REFERENCE = 100,
    IDC_FPLOT_BROWSE = 101,
    IDC_FPLOT_PRESSURES = 11020,
    IDC_FPLOT_TABLE = 11016,
    IDC_FPLOT_PLOT = 11014,
    IDC_FPLOT_OVERLAYS = 11046,
    IDC_FPLOT_AUTO_X = 11032,
    IDC_FPLOT_X_MIN = 11034,
    IDC_FPLOT_X_MAX = 11035,
    IDC_FPLOT_AUTO_Y = 11033,
    IDC_FPLOT_Y_MIN = 11036,
    IDC_FPLOT_Y_MAX = 11037,
};

class CFPlotEditor : public CZVIEditor {
public:
    // The reference-sample chooser: true with the chosen file, false when
    // the user cancelled. The default runs the program's file chooser.
    using Chooser = std::function<bool(CWnd* pParent, CFileSpec& chosen)>;

    CFPlotEditor(UINT nFormId, CContainer* pFrame, CFPlot* pType, const CFileSpec* pFileSpec = nullptr);
    ~CFPlotEditor() override;

    // Button 101: the chooser, then the chosen sample (ApplyReference).
    // Always 1 (handled).
    int OnBrowseReference(zEvent* pEvt);
    // Button 11020: the report-pressures dialog of the report's range.
    int OnReportPressures(zEvent* pEvt);
    // Loads the chosen sample into the report's reference table; when that
    // succeeds the reference file becomes it, its base name the display
    // name, control 100 shows the path and the editor is modified. False,
    // with nothing changed, when the file is not a readable sample.
    bool ApplyReference(const CFileSpec& file);
    // The reference points of a sample file: false, with `table` untouched,
    // when the file cannot be read as a sample or its preparation for a
    // report fails (no analysis temperature).
    virtual bool LoadReferenceSample(const CFileSpec& file, GAD::PointTable& table);
    // What LoadReferenceSample does, through the file subsystem's manager.
    static bool ReadReferenceSample(const CFileSpec& file, GAD::PointTable& table);
    // Every row of the data set's pressure table, in table order: x the
    // relative pressure, y the quantity per gram (the quantity itself when
    // the mass is not above 0).
    static void CopyReferencePoints(const GAD& dataSet, GAD::PointTable& table);

    void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    CFPlot* GetType() const { return m_pType; }
    CZVButtonField* GetBrowseButton() const { return m_pBrowse; }
    // The text of control 100.
    CStr GetReferenceText() const;

private:
    void ShowReference(const CStr& text);
    CZVCheckField* AddCheck(UINT nId, short& flag);
    CZVNumericEditField<double>* AddLimit(UINT nId, double& value, int nWidth, int nDecimals, int nCompanion1,
                                          int nCompanion2, bool bRelative);

    CFPlot* m_pType;
    CZVButtonField* m_pBrowse = nullptr;
    CZVButtonField* m_pPressures = nullptr;
    Chooser m_chooser;
};
