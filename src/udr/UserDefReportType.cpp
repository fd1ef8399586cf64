/*
 * Runs the scripts of a user-defined report and lays their results out on report pages. Configs,
 * scripts and results sit in one state object, with a config and a result vector per slot.
 * DoPlotReport collects the keywords the scripts use, calculates the reports behind them, then
 * posts one job per slot and waits for it. PrintReport reads those results through a single index
 * running over all slots, so it must follow the calculation. Editors, the confirmation and the
 * waiter are hooks installed from outside.
 */
#include "udr/UserDefReportType.h"
#include "core/Seams.h"

#include "core/EditorRegistry.h"
#include "python/PyWorker.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/TableColumnInfo.h"

namespace {

constexpr UINT kPackagesMissingId = 4106;
constexpr UINT kNotConfirmedId = 5648;
constexpr UINT kGraphKindId = 5631;
constexpr UINT kTableKindId = 4439;
constexpr UINT kSummaryKindId = 5047;
constexpr UINT kScriptNameId = 10326;
constexpr UINT kScriptId = 10327;
constexpr UINT kOverlaysId = 8546;
constexpr std::int32_t kLeft = 75;
constexpr std::int32_t kRight = 775;
constexpr std::int32_t kGraphBottom = 650;
// Used when the graph follows another item on the page; it is 20 less than for a graph without
// one.
constexpr std::int32_t kLinkedGraphBottom = 630;
constexpr std::int32_t kLinkBelow = 6;

// Required for running anything: while no confirmation is installed, DoPlotReport treats each
// script as not confirmed.
CSeamSlot<UDRScriptConfirmation> g_Confirm("User-defined report script confirmation", "udr");
// Optional, unlike the confirmation: without it DoPlotReport blocks in the job's own Wait.
CSeamSlot<UDRScriptWaiter> g_Wait("User-defined report script waiter", "udr");

SUDREditorHooks UDREditors()
{
    return GetEditors<SUDREditorHooks>(ReportKindEditors(CUserDefReportType::kCode));
}

UINT YesNo(bool bFlag)
{
    return bFlag ? 3700 : 3701;
}

CStr Formatted(UINT id, int n)
{
    return reportprint::Formatted(id, CStr::FromUtf8(std::to_string(n)));
}

// The name and kind (0 output, 1 graph, 2 table, 3 summary) of a sub-report.
std::pair<CStr, int> NameAndKind(const CUDRSubReport& report)
{
    if (report.output)
        return {report.output->caption, 0};
    if (report.graph)
        return {report.graph->title, 1};
    if (report.table)
        return {report.table->title, 2};
    if (report.summary)
        return {report.summary->title, 3};
    // Reached for an empty sub-report, such as GetSubReport returns for an index out of range; -1
    // matches none of the four kinds.
    return {CStr(), -1};
}

CStr KindText(int kind)
{
    switch (kind) {
    case 1:
        return CStr(kGraphKindId);
    case 2:
        return CStr(kTableKindId);
    case 3:
        return CStr(kSummaryKindId);
    default:
        return CStr();
    }
}

std::unique_ptr<CReportTypeBase> CreateUserDefReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                         LONG openMode, const SReportKindInfo& kind)
{
    return std::make_unique<CUserDefReportType>(pManager, fileSpec, openMode, kind);
}

} // namespace

void SetUDRScriptConfirmation(UDRScriptConfirmation confirm)
{
    g_Confirm.Set(std::move(confirm));
}

void SetUDRScriptWaiter(UDRScriptWaiter wait)
{
    g_Wait.Set(std::move(wait));
}

bool CUserDefReportType::Edit(void* pParentWindow)
{
    const auto pEdit = UDREditors().pEdit;
    // Without a registered editor the call counts as an edit that changed nothing.
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}

bool CUserDefReportType::EditInteractive(void* pParentWindow, CReportType* /*pIsotherm*/, GADList* pDataSets,
                                         int nEditor)
{
    const auto pEdit = UDREditors().pInteractive;
    return pEdit != nullptr && pEdit(*this, pParentWindow, pDataSets, nEditor);
}

// Pairs the word a script holds in keyword quotes with the report type that has to be calculated
// before the script runs. BuildKeywordList walks the table from the top, so its order is also the
// order of m_keywords and of those calculations.
const std::vector<SUDRKeyword>& GetUDRKeywordTable()
{
    static const std::vector<SUDRKeyword> s_table = {
        {u"bet", RC_BET},         {u"tplot", RC_TPLOT}, {u"bjhads", RC_BJH_ADS},
        {u"bjhdes", RC_BJH_DES},  {u"dhads", RC_DH_ADS}, {u"dhdes", RC_DH_DES},
        {u"dft", RC_DFT_PORE_SIZE}, {u"nldft", RC_DFT_DUAL_MODEL}, {u"hk", RC_HK},
    };
    return s_table;
}

bool RegisterUserDefReportType()
{
    return SetReportTypeCreator(RC_USER_DEFINED, &CreateUserDefReportType);
}

CUserDefReportType::CUserDefReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                       const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, kCode, 10301, 10302, kind.nStoredFlag)
{
    // SetDefaults works through m_pState, so the state has to exist first. Attaching comes last,
    // so that the defaults cannot overwrite anything it reads.
    MakeState();
    SetDefaults();
    AttachToFile();
}

CUserDefReportType::CUserDefReportType() : CReportType(nullptr, CFileSpec(), 3, 0, kCode, 10301, 10302, 1)
{
    MakeState();
    SetDefaults();
}

CUserDefReportType::CUserDefReportType(const CUserDefReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner), CBexaEditReportType()
{
    // The copy gets a state of its own at default values; it shares no configs, scripts or result
    // vectors with the other object.
    MakeState();
    SetDefaults();
    AttachWithoutReading();
}

CUserDefReportType::~CUserDefReportType() = default;

void CUserDefReportType::MakeState()
{
    m_pState = std::make_shared<SUDRGasAdsState>(kUDRMaxScripts);
    // The vectors are shared because a slot's job is handed the same vector that this object later
    // prints from.
    for (auto& results : m_pState->results)
        results = std::make_shared<UDRResults>();
}

std::unique_ptr<CReportTypeBase> CUserDefReportType::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CUserDefReportType>(*this, pOwner);
}

void CUserDefReportType::SetDefaults()
{
    // Emptied in place and not replaced, so that any other holder of the vector sees the same
    // empty list.
    for (auto& results : m_pState->results)
        results->clear();
    for (auto& config : m_pState->configs)
        config->SetDefaults();
    m_pState->scripts->SetDefaults();
    m_range.Set(0.0, 1.0, 1);
    m_keywords.clear();
}

DWORD CUserDefReportType::GetSize() const
{
    DWORD size = CReportType::GetSize();
    for (const auto& config : m_pState->configs)
        size += config->GetSize();
    return size + m_pState->scripts->GetSize();
}

// The record is the base part, the configs in slot order, then the script list. WriteData and
// GetSize follow the same sequence, so a part added here belongs in all three. A failure stops the
// reading at once and leaves the parts already read in place.
WORD CUserDefReportType::ReadData(std::istream& is)
{
    if (CReportType::ReadData(is) == 0)
        return 0;
    for (auto& config : m_pState->configs)
        if (config->Read(is) == 0)
            return 0;
    if (m_pState->scripts->Read(is) == 0)
        return 0;
    return is.fail() ? 0 : 1;
}

WORD CUserDefReportType::WriteData(std::ostream& os)
{
    if (CReportType::WriteData(os) == 0)
        return 0;
    for (auto& config : m_pState->configs)
        if (config->Write(os) == 0)
            return 0;
    if (m_pState->scripts->Write(os) == 0)
        return 0;
    return os.good() ? 1 : 0;
}

CStr CUserDefReportType::GetOutputName(int i) const
{
    if (i >= 0 && i < kUDRSlotCount)
        return m_pState->configs[static_cast<std::size_t>(i)]->name;
    return CStr(kUDRDefaultNameId);
}

int CUserDefReportType::GetSubReportCount() const
{
    int count = 0;
    for (const auto& results : m_pState->results)
        count += static_cast<int>(results->size());
    return count;
}

// Turns an index over all slots into a slot and a position by subtracting each slot's size. With
// sizes 2, 0 and 3, index 3 becomes 1 after the first slot, passes the empty second one and gives
// the third slot's second result. An index out of range gives an empty sub-report.
CUDRSubReport CUserDefReportType::GetSubReport(int n) const
{
    if (n < 0)
        return {};
    for (const auto& results : m_pState->results) {
        if (n < static_cast<int>(results->size()))
            return *(*results)[static_cast<std::size_t>(n)];
        n -= static_cast<int>(results->size());
    }
    return {};
}

// Makes titles distinguishable when scripts reuse a name. A unique name is returned as it is; a
// shared one gets its kind in brackets, and a number only if the kind is shared too. With two
// graphs and one table all named A, the second graph becomes A, then the graph text and 2 in
// brackets, while the table gets its kind text alone. Each call compares against all results.
CStr CUserDefReportType::GetSubReportTitle(int nIndex) const
{
    const int total = GetSubReportCount();
    const auto [name, kind] = NameAndKind(GetSubReport(nIndex));
    int sameName = 0;
    int sameKind = 0;
    int ordinal = 0;
    for (int i = 0; i < total; ++i) {
        const auto [otherName, otherKind] = NameAndKind(GetSubReport(i));
        if (!(otherName == name))
            continue;
        ++sameName;
        if (otherKind != kind)
            continue;
        ++sameKind;
        // Stops moving once the loop has passed nIndex, while sameKind goes on to the total that
        // decides whether a number is shown.
        if (i <= nIndex)
            ordinal = sameKind;
    }
    if (sameName <= 1)
        return name;
    CStr title = name;
    title += CStr(u" (");
    title += KindText(kind);
    if (sameKind > 1) {
        title += CStr(u" ");
        title += CStr::FromUtf8(std::to_string(ordinal));
    }
    title += CStr(u")");
    return title;
}

// nSlot must be a valid slot, as it is not checked here. The comparison is by text, so a slot
// whose name equals the default name gets the numbered caption, counted from 1.
CStr CUserDefReportType::GetSlotCaption(int nSlot) const
{
    const CStr& name = m_pState->configs[static_cast<std::size_t>(nSlot)]->name;
    if (name == CStr(kUDRDefaultNameId))
        return Formatted(kCaptionId, nSlot + 1);
    CStr caption = name;
    caption += CStr(u" : ");
    return caption;
}

// Says how many data sets the slot's script is given: all of them with overlays, otherwise just
// one. With 3 data sets, a slot with includeOverlays 0 gets 1 and any other value gets 3; in
// interactive mode the slot's setting is ignored and GetInteractiveOverlays decides.
int CUserDefReportType::GetScriptDataSetCount(const GADList& dataSets, int nSlot) const
{
    if (nSlot < 0 || nSlot >= kUDRSlotCount)
        return 0;
    const SUDRConfig& config = *m_pState->configs[static_cast<std::size_t>(nSlot)];
    if (config.enabled == 0 || dataSets.GetCount() == 0)
        return 0;
    const bool bInteractive = GetOverlayFlag() != 0;
    if ((!bInteractive && config.includeOverlays != 0) || (bInteractive && GetInteractiveOverlays() != 0))
        return dataSets.GetCount();
    return 1;
}

// Fills m_keywords with the table entries that the scripts mention, then calculates the matching
// reports so that their results exist before the first script starts.
void CUserDefReportType::BuildKeywordList(GADList& dataSets)
{
    m_keywords.clear();
    const bool bInteractive = GetOverlayFlag() != 0;
    const CUDRScripts& scripts = *m_pState->scripts;
    for (const SUDRKeyword& entry : GetUDRKeywordTable()) {
        bool bFound = false;
        bool bDropped = false;
        for (const auto& config : m_pState->configs) {
            if (bInteractive && config->interactiveSelection == 0)
                continue;
            // In interactive mode a selected slot without a listed script drops the keyword even
            // if another slot uses it, and as this holds for every table entry, the list stays
            // empty. Outside that mode such a slot simply adds nothing, because Contains is false
            // for it.
            if (bInteractive && !scripts.Has(config->scriptId)) {
                bDropped = true;
                break;
            }
            if (scripts.Contains(config->scriptId, CStr(entry.keyword)))
                bFound = true;
        }
        if (bFound && !bDropped)
            m_keywords.emplace_back(entry.code, CStr(entry.keyword));
    }
    // The keyword list is complete at this point even without data sets; only the calculations are
    // left out.
    GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    if (pFirst == nullptr)
        return;
    for (const auto& [code, keyword] : m_keywords) {
        // The report types are taken from the first data set, but each is calculated over all of
        // them.
        auto* pType = dynamic_cast<CReportType*>(pFirst->GetReportType(code));
        if (pType == nullptr || pType == this)
            continue;
        // Silences the type during this preparatory run only. The two calls belong together:
        // without the second, the type would stay silent in its own report as well.
        pType->SetErrorReporting(false);
        pType->CalculateSets(dataSets, dataSets.GetCount());
        pType->SetErrorReporting(true);
    }
}

// Runs the slots one after another, each job being waited for before the next is posted. The
// result is 0 only when the numeric package is missing; refused or empty slots still give 1.
// m_nJobs counts the scripts actually posted.
WORD CUserDefReportType::DoPlotReport(GADList& dataSets, int /*nCount*/)
{
    m_bCalcFailed = false;
    m_nJobs = 0;
    // Results of an earlier run are not cleared on this path; PrintReport tests m_bCalcFailed
    // first and shows the error in their place.
    if (!IsNumericPackageInstalled()) {
        m_bCalcFailed = true;
        AddErrorRes(kPackagesMissingId);
        return 0;
    }
    // Has to come before the loop, as each job receives m_keywords and may rely on the reports
    // calculated here.
    BuildKeywordList(dataSets);
    const UDRScriptConfirmation confirm = g_Confirm.Get();
    const UDRScriptWaiter wait = g_Wait.Get();
    const bool bInteractive = GetOverlayFlag() != 0;
    for (int i = 0; i < kUDRSlotCount; ++i) {
        const SUDRConfig& config = *m_pState->configs[static_cast<std::size_t>(i)];
        const auto& results = m_pState->results[static_cast<std::size_t>(i)];
        // Skipped before the clearing, so that unselected slots keep their earlier results during
        // an interactive session.
        if (bInteractive && config.interactiveSelection == 0)
            continue;
        // Comes before the enabled test, so a slot switched off since the last run does not go on
        // showing old results.
        results->clear();
        if (config.enabled == 0 || !m_pState->scripts->Has(config.scriptId))
            continue;
        const CStr caption = GetSlotCaption(i);
        const CStr text = m_pState->scripts->GetText(config.scriptId);
        // A refused script, or a missing confirmation hook, leaves a message as the slot's only
        // sub-report, and the loop carries on with the next slot.
        if (!confirm || !confirm(m_pState->scripts->GetName(config.scriptId), text)) {
            auto output = std::make_shared<SUDROutput>();
            output->caption = caption;
            output->caption += CStr(5660);
            output->text = CStr(kNotConfirmedId);
            auto report = std::make_shared<CUDRSubReport>();
            report->output = output;
            results->push_back(report);
            continue;
        }
        auto job = std::make_shared<CGasAdsPyScript>(results, caption, m_keywords, config.range, dataSets,
                                                     GetScriptDataSetCount(dataSets, i), text);
        ++m_nJobs;
        GetPyManager().Post(job);
        if (wait)
            wait(job);
        else
            job->Wait();
    }
    return 1;
}

void CUserDefReportType::FillGraph(CReportGraphData& graph, CReportModel& model, const SUDRGraph& source)
{
    // The right-hand axis is created only if at least one curve asks for it; the curve loop below
    // relies on that when it assigns kRightAxis.
    bool bSecond = false;
    for (const auto& curve : source.curves)
        bSecond = bSecond || !curve.yaxis;
    CRSGraphAxisData& x = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, source.xlabel);
    CRSGraphAxisData& y = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, source.ylabel);
    CRSGraphAxisData* pYY = bSecond
                                ? &graph.AddAxis(CRSGraphAxisData::kRight, CReportGraphData::kRightAxis, source.yylabel)
                                : nullptr;
    auto scale = [](CRSGraphAxisData& axis, bool bLinear) {
        axis.SetAutoScale(true, true);
        // Only a linear axis starts at 0, a value a logarithmic scale cannot show.
        if (bLinear) {
            axis.SetMinimum(0.0);
            axis.EnableScaleOption();
        } else {
            axis.DisableScaleOption();
        }
    };
    scale(x, source.xlinear);
    scale(y, source.ylinear);
    if (pYY != nullptr)
        scale(*pYY, source.yylinear);
    reportprint::ApplyGrids(x, y);
    graph.SetItemPlacement(2);
    // Adds the curves with empty columns in source order. FillCurves finds them again by position,
    // so the order has to match.
    for (const auto& curve : source.curves) {
        CDataSetColumn& xs = model.NewColumn();
        CDataSetColumn& ys = model.NewColumn();
        graph.AddCurve(curve.name, &xs, CReportGraphData::kXAxis, &ys,
                       curve.yaxis ? CReportGraphData::kLeftAxis : CReportGraphData::kRightAxis);
    }
    FillCurves(graph, source);
}

// Matches source curve i with graph curve i and empties its columns first, so the same graph can
// be filled again with new results. Source curves without a counterpart or without columns are
// passed over.
void CUserDefReportType::FillCurves(CReportGraphData& graph, const SUDRGraph& source)
{
    for (std::size_t i = 0; i < source.curves.size(); ++i) {
        const SUDRCurve& curve = source.curves[i];
        CRSGraphCurveData* pItem = graph.GetCurve(i);
        if (pItem == nullptr)
            continue;
        CDataSetColumn* pX = pItem->GetXDataSet();
        CDataSetColumn* pY = pItem->GetYDataSet();
        if (pX == nullptr || pY == nullptr)
            continue;
        pX->Clear();
        pY->Clear();
        const WORD index = static_cast<WORD>(i);
        // Any negative colour means the overlay colour for this position. Only the value -1 on the
        // first curve is faded as well: -1 on the second curve, or -2 on the first, gives the
        // plain overlay colour.
        COLORREF color = curve.color >= 0 ? static_cast<COLORREF>(curve.color) : GetOverlayColor(index);
        if (i == 0 && curve.color == -1)
            color = FadeColor(color, 0.4f);
        // Markers 0 to 9 are taken from the script; -1 or 12, for example, falls back to the
        // overlay marker for this position.
        const int marker = curve.marker >= 0 && curve.marker <= 9 ? curve.marker : GetOverlayMarker(index);
        pItem->SetDrawMode(static_cast<std::uint8_t>(curve.graphtype));
        pItem->SetColor(static_cast<std::int32_t>(color));
        pItem->SetIntStyle(static_cast<std::int32_t>(color));
        pItem->SetLineStyle(curve.linestyle);
        pItem->SetMarker(static_cast<std::uint8_t>(marker));
        pItem->Show();
        pX->SetCaption(source.xlabel);
        pY->SetCaption(curve.yaxis ? source.ylabel : source.yylabel);
        for (const auto& [px, py] : curve.points) {
            pX->AppendDouble(px);
            pY->AppendDouble(py);
        }
    }
}

// Adds one sub-report to the page below pAfter and returns the last item added, which serves as
// the next anchor. If nothing is printed, pAfter comes back unchanged.
CReportDataItemBase* CUserDefReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                     GADList& /*dataSets*/, CReportDataItemBase* pAfter)
{
    // After a failed calculation the error takes the place of any sub-report, whichever index is
    // asked for.
    if (m_bCalcFailed)
        return DoError(page, model, pAfter);
    const CUDRSubReport report = GetSubReport(nSubReport);
    if (report.output) {
        // A script's text output goes through the same error display as a failure; a script that
        // wrote nothing leaves no item on the page.
        if (report.output->text.IsEmpty())
            return pAfter;
        AddError(report.output->text);
        return DoError(page, model, pAfter);
    }
    if (report.graph) {
        CReportGraphData& graph = page.AddGraphItem();
        graph.SetRect(SReportRect{kLeft, 0, kRight, pAfter != nullptr ? kLinkedGraphBottom : kGraphBottom}, true);
        reportprint::LinkAfter(graph, pAfter, kLinkBelow);
        graph.SetTitle(report.graph->title);
        FillGraph(graph, model, *report.graph);
        return &graph;
    }
    if (report.table) {
        for (const SUDRSubTable& sub : report.table->tables) {
            if (sub.columns.empty())
                continue; // a table the script left without columns
            CReportColumnTable table(&page, pAfter, sub.name, static_cast<std::uint16_t>(sub.columns.size()), kLeft,
                                     kRight, model);
            for (std::size_t c = 0; c < sub.columns.size(); ++c) {
                const auto& cells = sub.columns[c];
                for (std::size_t r = 0; r < cells.size(); ++r) {
                    // The first cell creates the column's entry through AddCell, after which the
                    // column is right-justified; later cells are appended beneath it. Each column
                    // runs to its own length, so columns may differ in rows.
                    if (r == 0) {
                        table.AddCell(static_cast<int>(c), cells[r]);
                        if (STableColumnInfo* pInfo = table.GetColumnInfo(static_cast<int>(c)))
                            pInfo->SetJustifyRight();
                    } else {
                        table.AppendValue(static_cast<int>(c), cells[r]);
                    }
                }
            }
            // Each table becomes the anchor of the next, so the tables stack in script order, and
            // a skipped one leaves the anchor where it was.
            pAfter = &table.GetTableData();
        }
        return pAfter;
    }
    if (report.summary) {
        for (const SUDRSection& section : report.summary->sections) {
            CReportParamTable table(&page, pAfter, section.name, kLeft, kRight, model);
            for (const auto& [label, value] : section.rows)
                table.AddRow(label, value);
            pAfter = &table.GetTableData();
        }
        return pAfter;
    }
    return pAfter;
}

CReportDataItemBase* CUserDefReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                      CReportDataItemBase* pAfter, bool bShow)
{
    CReportParamTable table(bShow, &page, pAfter, GetTitle(), kLeft, kRight, model);
    for (int i = 0; i < kUDRSlotCount; ++i) {
        const SUDRConfig& config = *m_pState->configs[static_cast<std::size_t>(i)];
        table.AddRow(Formatted(kCaptionId, i + 1), CStr(YesNo(config.enabled != 0)));
        // A disabled slot shows just its yes-or-no row. Name, script and overlay setting follow
        // only for an enabled one, and a blank row closes both cases.
        if (config.enabled != 0) {
            table.AddTextRow(kScriptNameId, config.name);
            table.AddTextRow(kScriptId, m_pState->scripts->GetName(config.scriptId));
            table.AddResRow(kOverlaysId, YesNo(config.includeOverlays != 0));
        }
        table.AddBlankRow();
    }
    return &table.GetTableData();
}
