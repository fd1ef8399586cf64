#pragma once
// CReportFrame: the MDI child frame that shows a report model: its view
// (CRSysView) with a tab per selected report, and on screen the report
// selection bar (CTBRptSel) at its right edge. The frame owns its model and
// deletes it with itself.
//
// OutputReportModel is the one way out of the report generator: it takes a
// model over and sends it to the screen, the default printer or a file.
// Printer and file frames are never shown; a close request is posted to them
// once the output is done.
//
// The sample reports come through OutputReportModelCopy, which the sample
// windows' report services call. The main window keeps the list of its open
// report frames through two hooks the application installs
// (ReportFrameList.h); without them the frames are listed nowhere.
// No Qt here.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "reportui/reportout/ReportFrameList.h"
#include "ui/ZVViewFrame.h"

class CReportDest;
class CReportModel;
class CReportTypeData;
class CRSysView;
class CTBRptSel;

class CReportFrame : public CZVViewFrame {
public:
    static constexpr UINT kFirstViewId = 11000;

    CReportFrame();
    ~CReportFrame() override;

    // Creates the frame window (hidden) over the model, which the frame
    // takes over, and its view; on screen (kind 0) also the bar. False on
    // failure: the frame window, if made, is gone then with the model.
    bool CreateReportWindow(CWnd* pMainWnd, std::unique_ptr<CReportModel> pModel, int nKind);

    void SelectReport(CReportTypeData* pReport);
    void HideReport(CReportTypeData* pReport);
    void DeleteReport(CReportTypeData* pReport);
    bool IsReportSelected(const CReportTypeData* pReport) const;
    void RefreshStyles();
    void PrintToDefaultPrinter();

    CReportModel* GetModel() const { return m_pModel.get(); }
    CRSysView* GetReportView() const { return m_pView; }
    CTBRptSel* GetBar() const { return m_pBar.get(); }
    const std::vector<std::int32_t>& GetSelectionFlags() const { return m_flags; }
    const CStr& GetFileName() const { return m_strFileName; }
    void SetFileName(const CStr& name) { m_strFileName = name; }
    CSize GetBarSize() const { return m_barSize; }
    int GetKind() const { return m_nKind; }

    // The id the next view gets (the counter of every report frame).
    static UINT NextViewId();

    bool CreateViews() override;
    void OnSizeChanged(UINT nType, int cx, int cy) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, int x, int y) override;
    BOOL OnCmdMsg(UINT id, int code) override;
    // Save, Save As and Print of the main menu save and print its reports.
    bool TakesMenuCommand(UINT nId) const override;
    void OnDestroying() override;
    // The active report frame on screen is the report system window: the
    // keys pressed on its tab strip come to it (and when none is active,
    // to none).
    void OnActivated(BOOL bActivate, CWnd* pActivated, CWnd* pDeactivated) override;
    // Up, Down, Page Up and Page Down scroll the shown report by a line or
    // a page (across with Ctrl), Home and End to its top and bottom; as the
    // report's own items do.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

    // Scrolls a pane by a wheel turn (delta in 120ths of a notch).
    static void ScrollPaneByWheel(CWnd* pPane, short zDelta);

private:
    void CreateScreenWindows();
    void AddAllReports();
    int IndexOf(const CReportTypeData* pReport) const;
    // The report to show after a change to a (see the operations).
    CReportTypeData* ReportToActivate(const CReportTypeData* pA, bool bFromFirst) const;

    std::unique_ptr<CReportModel> m_pModel;
    std::vector<std::int32_t> m_flags;
    CRSysView* m_pView = nullptr;
    std::unique_ptr<CTBRptSel> m_pBar;
    CSize m_barSize;
    CStr m_strFileName;
    CWnd* m_pMainWnd = nullptr;
    int m_nKind = 0;
    bool m_bListed = false;
};

// Sends the model to the destination; the model is the frame's from here.
// sampleFile names the file the reports were made for (the "*" of the
// destination's file name stands for its base name).
void OutputReportModel(CWnd* pMainWnd, std::unique_ptr<CReportModel> pModel, const CReportDest& dest,
                       const CFileSpec& sampleFile);
// The same with a copy of the caller's model, which stays the caller's: the
// way out of the sample reports.
void OutputReportModelCopy(CWnd* pMainWnd, CReportModel& model, const CReportDest& dest, const CFileSpec& sampleFile);
// The target of a file destination: the destination's file with the sample's
// base name for its "*" and the format's extension.
CFileSpec MakeReportTarget(const CReportDest& dest, const CFileSpec& sampleFile);
