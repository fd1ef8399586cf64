#include "reportui/graph/InteractiveReport.h"

#include "core/Str.h"
#include "platform/ui/Menu.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reportui/graph/InteractivePanes.h"

CInteractiveReport::CInteractiveReport(CInteractiveTarget& target, CWnd* pForm)
    : m_target(target), m_pForm(pForm), m_pModel(std::make_unique<CReportModel>()),
      m_pRangeGraph(std::make_unique<CReportGraphData>()), m_pRangeWin(std::make_unique<CReportGraphRangeWin>())
{
    m_target.SetInteractiveMode(true);
    const WORD nCode = m_target.GetReportCode();
    m_bDesorption = nCode == 107 || nCode == 121;
    m_bAbsolute = nCode == 104;
    if (m_target.GetDataSetCount() == 1)
        m_target.SetShowOverlays(false);
    if (!(IsPoreSizeType(nCode) && m_target.GetImportedCount() > 0))
        m_target.SetShowImportedData(false);
}

CInteractiveReport::~CInteractiveReport()
{
    m_target.SetInteractiveMode(false);
    // The window goes before the item it shows.
    if (m_pRangeWin->GetSafeHwnd() != nullptr)
        m_pRangeWin->DestroyWindow();
    m_pRangeWin.reset();
    m_pRangeGraph.reset();
}

void CInteractiveReport::Recalculate(bool bLive)
{
    double lo = 0;
    double hi = 0;
    m_target.GetPressureRange(lo, hi);
    m_target.GetPointFlags(!m_bDesorption, m_flags);
    if (m_bAbsolute) {
        lo = m_target.ToDisplayPressure(lo);
        hi = m_target.ToDisplayPressure(hi);
    }
    m_pRangeGraph->ResetLinks();
    m_pRangeGraph->SetReportItemBit3(true);
    m_bLive = bLive;
    m_target.DrawIsotherm(*m_pModel, *m_pRangeGraph, !m_bDesorption, !m_bAbsolute, m_target.GetShowOverlays());
    m_pRangeWin->SetName(m_pRangeGraph->GetName());
    m_pRangeWin->FreezeItemRect();
    m_pRangeWin->SetRangeAndPoints(lo, hi, m_flags, this, 0);
    if (m_pForm != nullptr)
        m_pRangeWin->CreateWindow(m_pRangeGraph.get(), m_pForm);
    else
        m_pRangeWin->Link(m_pRangeGraph.get());
    m_pRangeWin->AddContext(this);
    SelectionChanged(0, true, lo, hi, m_flags);
    m_pRangeWin->FitToContent();
    m_pRangeWin->RespondToChange(5);
    m_pRangeWin->OnResized();
}

void CInteractiveReport::SelectionChanged(std::int32_t, bool bFinal, double dLow, double dHigh,
                                          const std::vector<std::uint16_t>& flags)
{
    if (!m_bLive && !bFinal)
        return;
    ApplyRange(dLow, dHigh, flags);
    if (!m_pRangeGraph->GetCurves().empty())
        FillSelectionColumn(*m_pRangeGraph->GetCurves().front(), *m_pModel, dLow, dHigh, flags);
    m_pRangeWin->RespondToChange(5);
}

void CInteractiveReport::ApplyRange(double dLow, double dHigh, const std::vector<std::uint16_t>& flags)
{
    if (m_bAbsolute) {
        dLow = m_target.FromDisplayPressure(dLow);
        dHigh = m_target.FromDisplayPressure(dHigh);
    }
    m_target.SetPressureRange(dLow, dHigh, !m_bAbsolute);
    m_flags = flags;
    m_target.SetPointFlags(!m_bDesorption, flags);
    UpdatePanes();
    SetModified();
}

int CInteractiveReport::AddItems(CMenu& popup, int nFirst)
{
    int n = 0;
    auto item = [&](UINT nFlags, UINT nCommand, UINT nText) {
        const CStr text = nText != 0 ? CStr(nText) : CStr();
        const std::u16string u = text.ToU16String();
        if (popup.InsertMenu(static_cast<UINT>(nFirst + n), MF_BYPOSITION | nFlags, nCommand,
                             nText != 0 ? u.c_str() : nullptr))
            ++n;
    };
    auto check = [](bool b) { return b ? MF_CHECKED : MF_UNCHECKED; };
    item(MF_STRING | check(m_target.IsReportSelected()), kCmdSelectReport, IDS_SELECT_REPORT);
    item(MF_STRING | check(m_target.GetShowOverlays()), kCmdOverlays, IDS_SHOW_OVERLAYS);
    item(MF_STRING, kCmdOverlayFiles, IDS_OVERLAY_FILES);
    if (IsPoreSizeType(m_target.GetReportCode())) {
        item(MF_SEPARATOR, 0, 0);
        item(MF_STRING, kCmdPasteImported, IDS_PASTE_IMPORTED);
        item(MF_STRING | check(m_target.GetShowImportedData()), kCmdShowImported, IDS_SHOW_IMPORTED);
    }
    item(MF_SEPARATOR, 0, 0);
    return n;
}

bool CInteractiveReport::Command(UINT nCommand, LPARAM)
{
    if ((nCommand >> 16) != 0)
        return true;
    switch (nCommand) {
    case kCmdOverlays:
        m_target.SetShowOverlays(!m_target.GetShowOverlays());
        if (m_target.HasOverlayFiles())
            RebuildEditor();
        return true;
    case kCmdSelectReport:
        m_target.SetReportSelected(!m_target.IsReportSelected());
        SetModified();
        return true;
    case kCmdOverlayFiles:
        if (m_target.SelectOverlayFiles()) {
            SetModified();
            m_target.SetShowOverlays(m_target.HasOverlayFiles());
            RebuildEditor();
        }
        return true;
    case kCmdPasteImported:
        if (IsPoreSizeType(m_target.GetReportCode()) && m_target.PasteImportedData()) {
            m_target.SetShowImportedData(m_target.GetImportedCount() > 0);
            SetModified();
            RebuildEditor();
        }
        return true;
    case kCmdShowImported:
        m_target.SetShowImportedData(!m_target.GetShowImportedData());
        if (m_target.GetImportedCount() > 0)
            RebuildEditor();
        return true;
    default:
        return false;
    }
}
