/*
 * Drives one script slot of a report type interactively: it switches the type's flags on for the
 * session's lifetime, recalculates, and derives the pane layout from the slot's results. The type
 * and data sets are held by reference and must outlive the session. An out-of-range slot makes the
 * accessors return null and the other operations do nothing to the slot.
 */
#include "udr/UDRInteractiveSession.h"

#include "reports/framework/GAD.h"
#include "udr/UserDefReportType.h"

CUDRInteractiveSession::CUDRInteractiveSession(CUserDefReportType& type, GADList& dataSets, int nSlot)
    : m_type(type), m_dataSets(dataSets), m_nSlot(nSlot)
{
    // Set before the slot check because the destructor clears it for an invalid slot too.
    m_type.SetOverlayFlag(1);
    if (m_nSlot < 0 || m_nSlot >= kUDRSlotCount)
        return;
    // Switched on before Recalculate so that the first calculation already runs with it.
    m_type.GetState()->configs[static_cast<std::size_t>(m_nSlot)]->interactiveSelection = 1;
    Recalculate();
    const CPressureRange& range = m_type.GetState()->configs[static_cast<std::size_t>(m_nSlot)]->range;
    m_type.GetPressureRange().Set(range.GetLow(), range.GetHigh(), range.IsRelative());
}

CUDRInteractiveSession::~CUDRInteractiveSession()
{
    if (m_nSlot >= 0 && m_nSlot < kUDRSlotCount)
        m_type.GetState()->configs[static_cast<std::size_t>(m_nSlot)]->interactiveSelection = 0;
    m_type.SetOverlayFlag(0);
}

const SUDRGraph* CUDRInteractiveSession::GetGraph(int n) const
{
    if (m_nSlot < 0 || m_nSlot >= kUDRSlotCount)
        return nullptr;
    for (const auto& report : *m_type.GetState()->results[static_cast<std::size_t>(m_nSlot)])
        if (report->graph && n-- == 0)
            return report->graph.get();
    return nullptr;
}

const SUDRSummary* CUDRInteractiveSession::GetSummary() const
{
    if (m_nSlot < 0 || m_nSlot >= kUDRSlotCount)
        return nullptr;
    for (const auto& report : *m_type.GetState()->results[static_cast<std::size_t>(m_nSlot)])
        if (report->summary)
            return report->summary.get();
    return nullptr;
}

void CUDRInteractiveSession::Recalculate()
{
    // Reset first, so that no pane or note from the previous run remains.
    m_layout = {};
    if (m_nSlot < 0 || m_nSlot >= kUDRSlotCount)
        return;
    m_type.CalculateSets(m_dataSets, m_dataSets.GetCount());
    const SUDRSummary* pSummary = GetSummary();
    // Only the first section decides: if it has no rows the note appears, even when a later
    // section has some.
    if (pSummary != nullptr && !pSummary->sections.empty() && !pSummary->sections[0].rows.empty()) {
        m_layout.tablePane = true;
        m_layout.tableTitle = pSummary->sections[0].name;
    } else {
        m_layout.notes[2] = kUDRNoSummaryNoteId;
    }
    m_layout.graphPane0 = GetGraph(0) != nullptr;
    if (!m_layout.graphPane0)
        m_layout.notes[0] = kUDRNoGraphNoteId;
    // The second graph belongs to pane 2 but uses note 1; note 2 is the table's.
    m_layout.graphPane2 = GetGraph(1) != nullptr;
    if (!m_layout.graphPane2)
        m_layout.notes[1] = kUDRNoGraphNoteId;
}

void CUDRInteractiveSession::ApplyRange(double dLow, double dHigh)
{
    if (m_nSlot < 0 || m_nSlot >= kUDRSlotCount)
        return;
    // Edits the slot's own settings, so the new limits remain after the session ends. The relative
    // or absolute kind is kept, and both ranges are set before recalculating.
    CPressureRange& range = m_type.GetState()->configs[static_cast<std::size_t>(m_nSlot)]->range;
    range.SetLow(dLow);
    range.SetHigh(dHigh);
    m_type.GetPressureRange().Set(dLow, dHigh, range.IsRelative());
    Recalculate();
}
