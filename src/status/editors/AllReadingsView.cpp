/*
 * Shows analyzer readings as lines of static text fields on a form, each line with a first value
 * and optionally a second value and a unit. A table of line descriptions drives both halves:
 * BuildLines creates the fields from it, and TakeReadings picks the floats out of a status reply
 * at its offsets and stores them. ShowReadings redraws from the stored values, so a change of
 * units needs no new reply. The analyzer's form supplies the table and a sink that passes on each
 * whole status reply.
 */
#include "status/editors/AllReadingsView.h"

#include "analysiscond/AnalysisCondValues.h"
#include "core/UnitTables.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/WireBytes.h"
#include "manualcontrol/ManualControlValues.h"
#include "ui/DialogFonts.h"
#include "ui/UnitText.h"
#include "ui/ZVStaticField.h"

// ---- the general form ------------------------------------------------------------------

CAllReadingsView::CAllReadingsView(CWnd* pParent, UINT nTemplateId, const CRect& rect)
    : CZVFormView(pParent, nTemplateId, rect)
{
}

CAllReadingsView::~CAllReadingsView() = default;

void CAllReadingsView::BuildLines(const std::vector<SReadingLineDesc>& table)
{
    for (const SReadingLineDesc& desc : table) {
        SLine line;
        line.pFirst = static_cast<CZVStaticField*>(AddField(new CZVStaticField(desc.nFirstControl)));
        if (desc.nSecondControl != 0)
            line.pSecond = static_cast<CZVStaticField*>(AddField(new CZVStaticField(desc.nSecondControl)));
        if (desc.nUnitControl != 0)
            line.pUnit = static_cast<CZVStaticField*>(AddField(new CZVStaticField(desc.nUnitControl)));
        line.pFormatter = desc.pFormatter;
        line.nUnitString = desc.nUnitString;
        // Keyed by the first control, by which TakeReadings finds the line again; two rows with
        // the same first control would share one entry, the later one.
        m_Lines[desc.nFirstControl] = line;
    }
    AttachFields();
    ShowReadings();
    if (::IsWindow(GetSafeHwnd()))
        ShowWindow(SW_SHOW);
}

void CAllReadingsView::TakeReadings(const BYTE* pReply, DWORD nSize, const std::vector<SReadingLineDesc>& table)
{
    if (pReply == nullptr)
        return;
    const auto readAt = [&](DWORD nOffset, double& value) {
        // The size test comes first because DWORD is unsigned: with 2 bytes, nSize - 4 would wrap
        // to 4294967294 and admit nearly any offset. A value outside the reply keeps its last
        // reading.
        if (nSize >= 4 && nOffset <= nSize - 4)
            value = NWire::GetFloat(pReply + nOffset);
    };
    for (const SReadingLineDesc& desc : table) {
        const auto it = m_Lines.find(desc.nFirstControl);
        if (it == m_Lines.end())
            continue;
        readAt(desc.nFirstOffset, it->second.first);
        if (desc.nSecondControl != 0)
            readAt(desc.nSecondOffset, it->second.second);
    }
    ShowReadings();
}

CStr CAllReadingsView::Format(const TFormatter<double>* pFormatter, double value)
{
    CStr strText;
    if (pFormatter != nullptr)
        pFormatter->FormatEdit(strText, value);
    strText.Trim();
    return strText;
}

void CAllReadingsView::ShowReadings()
{
    for (auto& [nKey, line] : m_Lines) {
        (void)nKey;
        line.pFirst->SetText(Format(line.pFormatter, line.first));
        if (line.pSecond != nullptr)
            line.pSecond->SetText(Format(line.pFormatter, line.second));
        if (line.pUnit != nullptr) {
            // A fixed unit string wins over the formatter's unit; with neither the field is
            // emptied.
            CStr strUnit;
            if (line.nUnitString != 0)
                strUnit.LoadResString(line.nUnitString);
            else if (line.pFormatter != nullptr)
                line.pFormatter->GetUnitsText(strUnit);
            line.pUnit->SetText(strUnit);
        }
    }
}

void CAllReadingsView::OnUnitChanged(CUnitsType, short)
{
    ShowReadings();
}

void CAllReadingsView::OnUnitsApplied()
{
    ShowReadings();
}

// ---- the analyzer's form ----------------------------------------------------------------

const std::vector<SReadingLineDesc>& CAllReadingsViewHxxx::AnalyzerLines()
{
    // The two offsets of a row are 32 bytes apart, as 8 and 40 or 28 and 60. The highest read ends
    // at byte 64, inside the instrument block that precedes the per-port part at 320.
    static const std::vector<SReadingLineDesc> table = {
        {1588, 1598, 1593, 8, 40, &DPressure2::Formatter(), 0},
        {1589, 1599, 1594, 28, 60, &DPress10Torr::Formatter(), 0},
        {1591, 1601, 1596, 4, 32, &DManifoldTemperatureDegC::Formatter(), 0},
        {1570, 1582, 1576, 12, 44, &DPressure2::Formatter(), 0},
        {1571, 1583, 1577, 16, 48, &DPressure2::Formatter(), 0},
        {1572, 1584, 1578, 20, 52, &DPressure2::Formatter(), 0},
        {1573, 1585, 1579, 24, 56, &DPressure2::Formatter(), 0},
    };
    return table;
}

CAllReadingsViewHxxx::CAllReadingsViewHxxx(CWnd* pParent, CStatusSrc* pSource,
                                           const std::shared_ptr<CInstConfigHalden>& pConfig, const CRect& rect)
    : CAllReadingsView(pParent, IDD_ALL_READINGS, rect), m_Sink(pSource, this)
{
    CUnitText::SCreate label;
    label.nID = IDC_PO_LABEL;
    label.type = GasPressureSym_T::Instance();
    label.pairs[0] = {UNIT_SYM_38, IDS_PO_SYMBOL_38};
    label.pairs[1] = {UNIT_SYM_39, IDS_PO_SYMBOL_39};
    label.strSuffix = CStr(u":");
    // BuildLines ends by attaching the fields, so the label is added before it.
    AddField(new CUnitText(label));
    BuildLines(AnalyzerLines());
    // Decided once: a unit that was not yet initialized when the view was
    // made keeps the line hidden until the view is made again.
    if (!pConfig || !pConfig->Has10mmHgTransducer())
        for (const UINT nID : {UINT(IDC_10MMHG_LABEL), UINT(1589), UINT(1599), UINT(1594)})
            ShowControl(nID, SW_HIDE);
    // Comes last, when the lines exist. The replay holds no status block, so the readings wait for
    // the next reply.
    m_Sink.Attach();
}

// The member m_Sink is destroyed before the base form and its lines, so no reply can arrive at a
// form half gone.
CAllReadingsViewHxxx::~CAllReadingsViewHxxx() = default;

int CAllReadingsViewHxxx::GetPreferredWidth()
{
    return 65 * GetHeavyDialogFontMetrics().tmAveCharWidth;
}

int CAllReadingsViewHxxx::GetPreferredHeight()
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    return 22 * (tm.tmHeight + tm.tmExternalLeading);
}

CAllReadingsViewHxxx::CSink::CSink(CStatusSrc* pSource, CAllReadingsViewHxxx* pView)
    : CStatusSnk(pSource), m_pView(pView)
{
}

CAllReadingsViewHxxx::CSink::~CSink()
{
    // The base destructor detaches as well; its call then finds the flag at 0 and returns.
    Detach();
}

void CAllReadingsViewHxxx::CSink::OnStatusBlock(const BYTE* pReply, DWORD nSize)
{
    m_pView->TakeReadings(pReply, nSize, AnalyzerLines());
}
