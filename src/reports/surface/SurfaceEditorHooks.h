#pragma once
// The editors of the alpha-s, F-plot, Freundlich and Temkin report types,
// which the editors library (reports/surface/editors) installs at start-up
// (InstallSurfaceEditors); until then, and in tools and tests without
// windows, each type's Edit and EditInteractive answer false. Each editor answers whether it could be made.
class CAlphaSReportType;
class CFPlot;
class CFreundlich;
class CReportType;
class CTemkin;
class GADList;

struct SSurfaceEditorHooks {
    bool (*pAlphaSEditor)(CAlphaSReportType& type, void* pParentWindow) = nullptr;
    bool (*pAlphaSInteractive)(CAlphaSReportType& type, void* pParentWindow, CReportType* pIsotherm,
                               GADList* pDataSets, int nEditor) = nullptr;
    bool (*pFPlotEditor)(CFPlot& type, void* pParentWindow) = nullptr;
    bool (*pFreundlichEditor)(CFreundlich& type, void* pParentWindow) = nullptr;
    bool (*pTemkinEditor)(CTemkin& type, void* pParentWindow) = nullptr;
};

// The installed editors; all null until they are installed.
const SSurfaceEditorHooks& GetSurfaceEditorHooks();
// Installs the editors (a default-made value restores the defaults).
void SetSurfaceEditorHooks(const SSurfaceEditorHooks& hooks);
