#pragma once
// The editors of the alpha-s, F-plot, Freundlich and Temkin report types:
// each kind's row of the editor registry (core/EditorRegistry.h), keyed by
// its report code, holds this table with that kind's entries; the editors
// library (reports/surface/editors) gives the rows at start-up
// (InstallSurfaceEditors). Until then, and in tools and tests without
// windows, each type's Edit and EditInteractive answer false. Each editor
// answers whether it could be made.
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

// The type's kind's row; every entry null while it has none.
SSurfaceEditorHooks GetSurfaceEditors(const CReportType& type);
