/*
 * Builds and runs the settings dialogs of the table, graph and histogram items and registers them
 * by item kind. CScrItemDlg holds the common part: it takes a snapshot of the item, lists the
 * channels and adds the title and condition fields, and each derived dialog adds its own fields
 * and writes them back in Confirm. Some fields change the item directly and others work on copies
 * held by the dialog, so Cancel relies on the snapshot and OK relies on Confirm. Channel combos
 * use numbers that combine a few fixed entries with a channel's position, and the constructor and
 * Confirm of a dialog must agree on that numbering.
 */
#include "scriptreports/editors/ScrRptItemEditors.h"

#include <memory>
#include <vector>

#include "core/FormattedNumeric.h"
#include "core/Formatter.h"
#include "core/UnitList.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scriptreports/ScrRptGraph.h"
#include "scriptreports/ScrRptHistogram.h"
#include "scriptreports/ScrRptTable.h"
#include "scriptreports/editors/ScrRptItemViews.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "scripts/editors/ScrShowIfButton.h"
#include "ui/MessageFormDlg.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVTextEditField.h"

namespace {

constexpr UINT IDD_TABLE = 1056;
constexpr UINT IDD_GRAPH = 1057;
constexpr UINT IDD_HISTOGRAM = 1559;
constexpr UINT IDC_TITLE = 1551;
constexpr UINT IDC_STEP = 2000;
constexpr UINT IDC_START_ON = 2001;
constexpr UINT IDC_END_ON = 2002;
constexpr UINT IDC_START = 2003;
constexpr UINT IDC_END = 2004;
constexpr UINT IDC_START_UNIT = 2005;
constexpr UINT IDC_END_UNIT = 2006;
constexpr UINT IDC_FIRST_N_ON = 2009;
constexpr UINT IDC_LAST_N_ON = 2010;
constexpr UINT IDC_FIRST_N = 2011;
constexpr UINT IDC_LAST_N = 2012;
constexpr UINT IDC_FIRST_N_UNIT = 2013;
constexpr UINT IDC_LAST_N_UNIT = 2014;
// First of a run of ids: column i uses 1800 + i.
constexpr UINT IDC_TABLE_COLUMN = 1800;
constexpr UINT IDC_MARKERS = 1667;
constexpr UINT IDC_LINES = 1710;
// The axis ids below are also the first of a run, one per axis. Axis 2 has combo 1762, automatic
// box 1722, minimum 1732 and maximum 1752. The runs start ten apart at the closest, so more than
// ten axes would make them overlap.
constexpr UINT IDC_AXIS_COMBO = 1760;
constexpr UINT IDC_AXIS_AUTO = 1720;
constexpr UINT IDC_AXIS_MIN = 1730;
constexpr UINT IDC_AXIS_MAX = 1750;
// The scale buttons take three ids per axis and use the first two: axis 0 has 1770 and 1771, axis
// 1 has 1773 and 1774. The histogram uses only the first pair.
constexpr UINT IDC_AXIS_SCALE = 1770;
constexpr UINT IDC_BINS = 2020;
constexpr UINT IDC_BIN_MIN = 2021;
constexpr UINT IDC_BIN_MAX = 2022;
constexpr int kItemTitleLength = 63;
constexpr auto kFixed = SNumberFormat::FIXED;

using UShort = unsigned short;

// The numeric values are given their formatter by address. A function static lives on after each
// dialog, so the dialogs can share it.
TFormatter<UShort>& StepFormatter()
{
    static TFormatter<UShort> s_formatter(1, 10000, 1, SNumberFormat(5, 0, kFixed), SNumberFormat(5, 0, kFixed),
                                          CUnitList());
    return s_formatter;
}

TFormatter<UShort>& CountFormatter()
{
    static TFormatter<UShort> s_formatter(1, 2000, 2000, SNumberFormat(4, 0, kFixed), SNumberFormat(4, 0, kFixed),
                                          CUnitList());
    return s_formatter;
}

// Returns one of three formatters that share a range and differ in width. Widths of 7 and more get
// the first, 5 gets the second and anything else, 6 included, gets the four-wide one.
TFormatter<double>& MinutesFormatter(int nWidth)
{
    static TFormatter<double> s_seven(0.0, 10000.0, 0.0, SNumberFormat(7, 2, kFixed), SNumberFormat(7, 2, kFixed),
                                      CUnitList());
    static TFormatter<double> s_five(0.0, 10000.0, 0.0, SNumberFormat(5, 2, kFixed), SNumberFormat(5, 2, kFixed),
                                     CUnitList());
    static TFormatter<double> s_four(0.0, 10000.0, 0.0, SNumberFormat(4, 2, kFixed), SNumberFormat(4, 2, kFixed),
                                     CUnitList());
    return nWidth >= 7 ? s_seven : (nWidth == 5 ? s_five : s_four);
}

TFormatter<double>& AxisFormatter()
{
    static TFormatter<double> s_formatter(-1e99, 1e99, 0.0, SNumberFormat(14, 6, kFixed),
                                          SNumberFormat(14, 6, kFixed), CUnitList());
    return s_formatter;
}

// Bin counts run from 10 to 1024.
TFormatter<UShort>& BinsFormatter()
{
    static TFormatter<UShort> s_formatter(10, 1024, 128, SNumberFormat(4, 0, kFixed), SNumberFormat(4, 0, kFixed),
                                          CUnitList());
    return s_formatter;
}

TFormatter<double>& RangeFormatter()
{
    static TFormatter<double> s_formatter(-10000000.0, 10000000.0, 0.0, SNumberFormat(8, 5, kFixed),
                                          SNumberFormat(8, 5, kFixed), CUnitList());
    return s_formatter;
}

// The channels a combo lists: by position in the record set, or every
// channel id of the instrument kind without one. The table leaves an
// unnamed channel out (it keeps its position); the graph and histogram list
// it under its empty name.
struct SChannelChoice {
    int nPosition;
    WORD nChannel;
    CStr name;
};

std::vector<SChannelChoice> ListChannels(const CScrRecordSet* pRecordSet, int nKind, bool bNamedOnly)
{
    std::vector<SChannelChoice> choices;
    // Without a record set the instrument kind supplies the count, and position and channel id are
    // the same number.
    const WORD nCount =
        pRecordSet != nullptr ? pRecordSet->GetRecordedChannelCount() : GetScriptInstrumentKind(nKind).GetChannelCount();
    for (WORD x = 0; x < nCount; ++x) {
        const WORD nChannel = pRecordSet != nullptr ? pRecordSet->GetRecordedChannelId(x) : x;
        CStr name = NScrRptText::ChannelName(nChannel, nKind);
        // Leaving out an unnamed channel does not renumber the others. With ids 5, 9 and 12 where
        // 9 has no name, the table lists position 0 for id 5 and position 2 for id 12.
        if (!bNamedOnly || !name.IsEmpty())
            choices.push_back({int(x), nChannel, name});
    }
    return choices;
}

// Sets the channel id of a position chosen in a combo: the record set's id
// at that position, or the position itself without a record set; a record
// set without channels changes nothing.
void SetChannelAt(short& nChannel, const CScrRecordSet* pRecordSet, int nPosition)
{
    // A set without channels is skipped because no position in it is valid. The histogram's blank
    // entry leads here with position 0, and the old channel id is then kept.
    if (pRecordSet == nullptr)
        nChannel = short(nPosition);
    else if (pRecordSet->GetRecordedChannelCount() != 0)
        nChannel = short(pRecordSet->GetRecordedChannelId(WORD(nPosition)));
}

// The combo value of the listed channel with that id; `fallback` when none.
int ValueOfChannel(const std::vector<SChannelChoice>& choices, short nChannel, int nFixed, int fallback)
{
    // Turns a stored channel id into a combo value. With three fixed entries and recorded ids 5, 9
    // and 12, id 12 sits at position 2 and gives 3 + 2 = 5. The callers pass 0 as the fallback, so
    // an id that is not listed shows as the entry with value 0.
    for (const SChannelChoice& choice : choices)
        if (choice.nChannel == WORD(nChannel))
            return nFixed + choice.nPosition;
    return fallback;
}

// The dialog of an item: the item's snapshot is pushed when it opens,
// restored on Cancel and dropped when it closes.
class CScrItemDlg : public CMessageFormDlg {
public:
    // The item is passed twice by the derived dialogs, once as the item and once as its show-if
    // condition. Only the table asks for named channels alone.
    CScrItemDlg(CWnd* pParent, UINT nTemplateId, CScrRptItem& item, CScrShowIfBase& showIf, CStr* pTitle,
                const CScrRecordSet* pRecordSet, int nKind, bool bNamedOnly)
        : CMessageFormDlg(pParent, nTemplateId),
          m_Item(item),
          m_pRecordSet(pRecordSet),
          m_nKind(nKind),
          m_Channels(ListChannels(pRecordSet, nKind, bNamedOnly))
    {
        // The snapshot must come before the fields, since several of them are bound to the item's
        // own values and change it while the dialog is open.
        m_Item.PushSnapshot();
        AddField(new CZVTextEditField(IDC_TITLE, pTitle, kItemTitleLength, EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED, 0, 0));
        AddField(new CScrShowIfButton(&showIf, this));
    }
    // Balances the push in the constructor, whichever way the dialog ended.
    ~CScrItemDlg() override { m_Item.DropSnapshot(); }

    bool QueryOK() override
    {
        // Confirm reads the members the fields are bound to, so it waits until the base class has
        // accepted the input. A refusal leaves the dialog open and skips it.
        if (!CMessageFormDlg::QueryOK())
            return false;
        Confirm();
        return true;
    }
    bool OnCancelProcessing() override
    {
        // The item is restored only once the base class agrees to cancel, so a refused Cancel
        // keeps the edits made so far.
        if (!CMessageFormDlg::OnCancelProcessing())
            return false;
        if (m_Item.HasSnapshots())
            m_Item.RestoreSnapshot();
        return true;
    }

protected:
    // Writes the dialog's copies back to the item. It runs on OK only, after the base class has
    // accepted the input.
    virtual void Confirm() = 0;

    // A combo of fixed entries (values 0, 1, ...) and then the channels
    // (values nFixed + position), bound to `pValue`.
    void AddChannelCombo(UINT nID, std::initializer_list<UINT> fixed, int* pValue, bool bEmptyWhenNone = false)
    {
        // The combo keeps working on *pValue, so callers pass an element of a member array,
        // already set to the value that should be shown first.
        auto* pCombo = new CZVComboBoxTypedField<int>(nID, pValue);
        int nValue = 0;
        for (UINT nText : fixed)
            pCombo->AddEntry(NScrRptText::Load(nText), nValue++);
        // For a table column the fixed entries take 0 to 2, so the channel at position 0 gets
        // value 3. Positions left out by ListChannels leave gaps in the values.
        const int nFixed = int(fixed.size());
        for (const SChannelChoice& choice : m_Channels)
            pCombo->AddEntry(choice.name, nFixed + choice.nPosition);
        // Used by the histogram's first combo, which has no fixed entries and would otherwise be
        // empty for a set without channels. Value 0 matches the selection the dialog falls back
        // to.
        if (bEmptyWhenNone && m_pRecordSet != nullptr && m_pRecordSet->GetRecordedChannelCount() == 0)
            pCombo->AddEntry(CStr(), 0);
        AddField(pCombo);
    }

    // The record window's fields over the editor's copies.
    void AddWindowFields(SScrRecordWindowSettings& window, int nStartWidth, int nEndWidth)
    {
        // Remembered for ConfirmWindow. The check boxes and the selector are bound to the window
        // settings themselves, while the five numbers are edited in copies and reach the settings
        // only on OK.
        m_pWindow = &window;
        m_Step = std::make_unique<TFormattedNumeric<UShort>>(&StepFormatter(), window.nStep);
        m_Start = std::make_unique<TFormattedNumeric<double>>(&MinutesFormatter(nStartWidth), window.dStart);
        m_End = std::make_unique<TFormattedNumeric<double>>(&MinutesFormatter(nEndWidth), window.dEnd);
        m_FirstN = std::make_unique<TFormattedNumeric<UShort>>(&CountFormatter(), window.nFirstCount);
        m_LastN = std::make_unique<TFormattedNumeric<UShort>>(&CountFormatter(), window.nLastCount);
        AddField(new CZVNumericEditField<UShort>(IDC_STEP, m_Step.get()));
        auto* pStartOn = new CZVCheckField(IDC_START_ON, &window.bStartEnabled);
        AddField(pStartOn);
        auto* pStart = new CZVNumericEditField<double>(IDC_START, m_Start.get(), IDC_START_UNIT, 0);
        AddField(pStart);
        // The start time can be typed only while its box is checked, and the end time below works
        // the same way. ConfirmWindow stores both numbers in either case.
        pStartOn->EnableWhenChecked(pStart);
        auto* pEndOn = new CZVCheckField(IDC_END_ON, &window.bEndEnabled);
        AddField(pEndOn);
        auto* pEnd = new CZVNumericEditField<double>(IDC_END, m_End.get(), IDC_END_UNIT, 0);
        AddField(pEnd);
        pEndOn->EnableWhenChecked(pEnd);
        // One selector covers both counts, so either the first or the last records are chosen.
        // Only the count that belongs to the chosen button can be edited.
        auto* pSelector = new CZVRadioField(int(IDC_FIRST_N_ON), int(IDC_LAST_N_ON), &window.nSelector);
        AddField(pSelector);
        auto* pFirstN = new CZVNumericEditField<UShort>(IDC_FIRST_N, m_FirstN.get(), IDC_FIRST_N_UNIT, 0);
        auto* pLastN = new CZVNumericEditField<UShort>(IDC_LAST_N, m_LastN.get(), IDC_LAST_N_UNIT, 0);
        AddField(pFirstN);
        AddField(pLastN);
        pSelector->EnableWhenChecked(pFirstN, int(IDC_FIRST_N_ON));
        pSelector->EnableWhenChecked(pLastN, int(IDC_LAST_N_ON));
    }
    void ConfirmWindow()
    {
        // Null until AddWindowFields has run; a dialog without window fields has nothing to write.
        if (m_pWindow == nullptr)
            return;
        m_pWindow->nStep = m_Step->GetValue();
        m_pWindow->dStart = m_Start->GetValue();
        m_pWindow->dEnd = m_End->GetValue();
        m_pWindow->nFirstCount = m_FirstN->GetValue();
        m_pWindow->nLastCount = m_LastN->GetValue();
    }

    CScrRptItem& m_Item;
    const CScrRecordSet* m_pRecordSet;
    int m_nKind;
    // The channels offered by the combos, fixed when the dialog is built. Each keeps its position
    // in the record set, which may differ from its index in this vector.
    std::vector<SChannelChoice> m_Channels;

private:
    // Points into the edited item, which has to stay alive as long as the dialog.
    SScrRecordWindowSettings* m_pWindow = nullptr;
    std::unique_ptr<TFormattedNumeric<UShort>> m_Step;
    std::unique_ptr<TFormattedNumeric<double>> m_Start;
    std::unique_ptr<TFormattedNumeric<double>> m_End;
    std::unique_ptr<TFormattedNumeric<UShort>> m_FirstN;
    std::unique_ptr<TFormattedNumeric<UShort>> m_LastN;
};

class CTableDlg : public CScrItemDlg {
public:
    CTableDlg(CWnd* pParent, CScrRptTable& table, const CScrRecordSet* pRecordSet)
        : CScrItemDlg(pParent, IDD_TABLE, table, table, table.GetTitleValue(), pRecordSet, table.GetInstrumentKind(),
                      true),
          m_Table(table)
    {
        // Both times use the seven-wide formatter, while the graph dialog uses narrower ones.
        AddWindowFields(table.GetWindow(), 7, 7);
        for (int i = 0; i < CScrRptTable::kColumns; ++i) {
            // Translates the column's kind into the combo's numbering: 0 none, 1 time stamp, 2
            // elapsed, 3 and up a channel. Confirm undoes this, so the two must change together.
            switch (table.GetColumnKind(i)) {
            case CScrRptTable::COLUMN_NONE:
                m_Selection[i] = 0;
                break;
            case CScrRptTable::COLUMN_TIME:
                m_Selection[i] = 1;
                break;
            case CScrRptTable::COLUMN_ELAPSED:
                m_Selection[i] = 2;
                break;
            case CScrRptTable::COLUMN_CHANNEL:
                // The 3 is the number of fixed entries in the combo added below. A column whose
                // channel is not listed starts out as none.
                m_Selection[i] = ValueOfChannel(m_Channels, table.GetColumnChannel(i), 3, 0);
                break;
            default:
                m_Selection[i] = 0;
                break;
            }
            AddChannelCombo(IDC_TABLE_COLUMN + UINT(i),
                            {CScrRptTable::IDS_NONE, CScrRptTable::IDS_TIME_STAMP, CScrRptTable::IDS_ELAPSED},
                            &m_Selection[i]);
        }
    }

protected:
    void Confirm() override
    {
        ConfirmWindow();
        for (int i = 0; i < CScrRptTable::kColumns; ++i) {
            const int v = m_Selection[i];
            // The three fixed choices pass the column's present channel id back to SetColumn, so
            // only the kind is changed.
            if (v == 0)
                m_Table.SetColumn(i, CScrRptTable::COLUMN_NONE, m_Table.GetColumnChannel(i));
            else if (v == 1)
                m_Table.SetColumn(i, CScrRptTable::COLUMN_TIME, m_Table.GetColumnChannel(i));
            else if (v == 2)
                m_Table.SetColumn(i, CScrRptTable::COLUMN_ELAPSED, m_Table.GetColumnChannel(i));
            else {
                // Starts from the present id because SetChannelAt may leave it alone. Value 5
                // means position 5 - 3 = 2, which is id 12 in a set that records 5, 9 and 12.
                short nChannel = m_Table.GetColumnChannel(i);
                SetChannelAt(nChannel, m_pRecordSet, v - 3);
                m_Table.SetColumn(i, CScrRptTable::COLUMN_CHANNEL, nChannel);
            }
        }
    }

private:
    CScrRptTable& m_Table;
    // One combo value per column. The combos hold pointers to these elements, so they must not
    // move while the dialog is open.
    int m_Selection[CScrRptTable::kColumns] = {};
};

class CGraphDlg : public CScrItemDlg {
public:
    CGraphDlg(CWnd* pParent, CScrRptGraph& graph, const CScrRecordSet* pRecordSet)
        : CScrItemDlg(pParent, IDD_GRAPH, graph, graph, graph.GetTitleValue(), pRecordSet, graph.GetInstrumentKind(),
                      false),
          m_Graph(graph)
    {
        AddWindowFields(graph.GetWindow(), 5, 4);
        // Markers, lines, the automatic boxes and the scale choice are bound to the graph itself.
        // Confirm does not touch them, and Cancel undoes them through the snapshot.
        AddField(new CZVCheckField(IDC_MARKERS, &graph.m_wMarkers));
        AddField(new CZVCheckField(IDC_LINES, &graph.m_wLines));
        for (int k = 0; k < CScrRptGraph::kAxes; ++k) {
            const int nFixed = FixedEntries(k);
            // The first axis may show a time instead of a channel: 0 is the time stamp and 1 the
            // elapsed time. Axis 1 has no fixed entry and is always a channel, and from axis 2 on
            // 0 means that the axis is off.
            if (k == 0 && graph.m_wXKind != CScrRptGraph::X_CHANNEL)
                m_Selection[k] = graph.m_wXKind == CScrRptGraph::X_TIME_STAMP ? 0 : 1;
            else if (k >= 2 && graph.m_Enabled[k] == 0)
                m_Selection[k] = 0;
            else
                m_Selection[k] = ValueOfChannel(m_Channels, graph.m_Channels[k], nFixed, 0);
            if (k == 0)
                AddChannelCombo(IDC_AXIS_COMBO, {CScrRptTable::IDS_TIME_STAMP, CScrRptTable::IDS_ELAPSED},
                                &m_Selection[k]);
            else if (k == 1)
                AddChannelCombo(IDC_AXIS_COMBO + 1, {}, &m_Selection[k]);
            else
                AddChannelCombo(IDC_AXIS_COMBO + UINT(k), {CScrRptTable::IDS_NONE}, &m_Selection[k]);
            // The limits are edited in copies and written back by Confirm.
            m_Minima[k] = std::make_unique<TFormattedNumeric<double>>(&AxisFormatter(), graph.m_Minima[k]);
            m_Maxima[k] = std::make_unique<TFormattedNumeric<double>>(&AxisFormatter(), graph.m_Maxima[k]);
            auto* pAuto = new CZVCheckField(IDC_AXIS_AUTO + UINT(k), &graph.m_Auto[k]);
            AddField(pAuto);
            auto* pMin = new CZVNumericEditField<double>(IDC_AXIS_MIN + UINT(k), m_Minima[k].get());
            auto* pMax = new CZVNumericEditField<double>(IDC_AXIS_MAX + UINT(k), m_Maxima[k].get());
            AddField(pMin);
            AddField(pMax);
            // The limits can be typed only while automatic scaling is off. Confirm stores them in
            // both cases.
            pAuto->EnableWhenUnchecked(pMin);
            pAuto->EnableWhenUnchecked(pMax);
            AddField(new CZVRadioField(int(IDC_AXIS_SCALE) + 3 * k, int(IDC_AXIS_SCALE) + 3 * k + 1,
                                       &graph.m_Linear[k]));
        }
    }

    // Number of fixed entries before the channels: two for axis 0, none for axis 1 and one for the
    // others. It must match the lists given to AddChannelCombo in the constructor, or Confirm
    // would pick the wrong channel.
    static int FixedEntries(int k) { return k == 0 ? 2 : (k == 1 ? 0 : 1); }

protected:
    void Confirm() override
    {
        ConfirmWindow();
        for (int k = 0; k < CScrRptGraph::kAxes; ++k) {
            const int nSel = m_Selection[k];
            const int nFixed = FixedEntries(k);
            // An axis counts as enabled unless the test below finds the none entry, which only
            // axes from 2 on have.
            m_Graph.m_Enabled[k] = 1;
            m_Graph.m_Minima[k] = m_Minima[k]->GetValue();
            m_Graph.m_Maxima[k] = m_Maxima[k]->GetValue();
            // The channel entries of axis 0 begin at 2, so any value other than 0 and 1 makes it a
            // channel axis.
            if (k == 0)
                m_Graph.m_wXKind = nSel == 0 ? CScrRptGraph::X_TIME_STAMP
                                             : (nSel == 1 ? CScrRptGraph::X_ELAPSED : CScrRptGraph::X_CHANNEL);
            if (k >= 2 && nSel == 0)
                m_Graph.m_Enabled[k] = 0;
            // Only a channel entry changes the channel id; an axis that is off or shows a time
            // keeps the old one. Value 3 means position 1 on axis 0 but position 2 on axis 2,
            // since their fixed entries differ.
            if (nSel >= nFixed && !(k >= 2 && nSel == 0))
                SetChannelAt(m_Graph.m_Channels[k], m_pRecordSet, nSel - nFixed);
        }
    }

private:
    CScrRptGraph& m_Graph;
    // Combo values by axis, in the numbering described by FixedEntries.
    int m_Selection[CScrRptGraph::kAxes] = {};
    std::unique_ptr<TFormattedNumeric<double>> m_Minima[CScrRptGraph::kAxes];
    std::unique_ptr<TFormattedNumeric<double>> m_Maxima[CScrRptGraph::kAxes];
};

class CHistogramDlg : public CScrItemDlg {
public:
    CHistogramDlg(CWnd* pParent, CScrRptHistogram& histogram, const CScrRecordSet* pRecordSet)
        : CScrItemDlg(pParent, IDD_HISTOGRAM, histogram, histogram, histogram.GetTitleValue(), pRecordSet,
                      histogram.GetInstrumentKind(), false),
          m_Histogram(histogram),
          m_wLinear(histogram.m_wLinear),
          m_Bins(&BinsFormatter(), histogram.m_wBins),
          m_Minimum(&RangeFormatter(), histogram.m_dMinimum),
          m_Maximum(&RangeFormatter(), histogram.m_dMaximum)
    {
        AddField(new CZVRadioField(int(IDC_AXIS_SCALE), int(IDC_AXIS_SCALE) + 1, &m_wLinear));
        AddField(new CZVNumericEditField<UShort>(IDC_BINS, &m_Bins));
        AddField(new CZVNumericEditField<double>(IDC_BIN_MIN, &m_Minimum));
        AddField(new CZVNumericEditField<double>(IDC_BIN_MAX, &m_Maximum));
        for (int i = 0; i < CScrRptHistogram::kHistograms; ++i) {
            // The first histogram is always on and has no none entry, so its values are plain
            // positions. For the others 0 means off and position p has value p + 1.
            const int nFixed = i == 0 ? 0 : 1;
            m_Selection[i] = i > 0 && histogram.m_Enabled[i] == 0
                                 ? 0
                                 : ValueOfChannel(m_Channels, histogram.m_Channels[i], nFixed, 0);
            if (i == 0)
                AddChannelCombo(IDC_AXIS_COMBO, {}, &m_Selection[i], true);
            else
                AddChannelCombo(IDC_AXIS_COMBO + UINT(i), {CScrRptTable::IDS_NONE}, &m_Selection[i]);
        }
    }

protected:
    void Confirm() override
    {
        m_Histogram.m_wLinear = m_wLinear;
        m_Histogram.m_wBins = m_Bins.GetValue();
        m_Histogram.m_dMinimum = m_Minimum.GetValue();
        m_Histogram.m_dMaximum = m_Maximum.GetValue();
        for (int i = 0; i < CScrRptHistogram::kHistograms; ++i) {
            const int nSel = m_Selection[i];
            const int nFixed = i == 0 ? 0 : 1;
            // The condition covers both tests, so 0 is stored only for a later histogram set to
            // none, and the first one always gets 1.
            m_Histogram.m_Enabled[i] = i > 0 && nSel == 0 ? 0 : 1;
            // A histogram that is switched off keeps its channel id. Value 2 means position 2 for
            // the first histogram and position 1 for the others.
            if (nSel >= nFixed && !(i > 0 && nSel == 0))
                SetChannelAt(m_Histogram.m_Channels[i], m_pRecordSet, nSel - nFixed);
        }
    }

private:
    CScrRptHistogram& m_Histogram;
    WORD m_wLinear;
    // Held by value, with the edit fields given their addresses, so these members have to last as
    // long as the fields are in use.
    TFormattedNumeric<UShort> m_Bins;
    TFormattedNumeric<double> m_Minimum;
    TFormattedNumeric<double> m_Maximum;
    int m_Selection[CScrRptHistogram::kHistograms] = {};
};

} // namespace

bool EditScrRptTable(CScrRptItem& item, CWnd* pParent, const CScrRecordSet* pRecordSet)
{
    // The editors are registered by kind but receive the base class, so the type is checked here.
    // An item of another type reports false, the same result as a dialog that was not confirmed.
    auto* pTable = dynamic_cast<CScrRptTable*>(&item);
    if (pTable == nullptr)
        return false;
    // The dialog writes to the item itself, so on success the caller has nothing to copy.
    CTableDlg dlg(pParent, *pTable, pRecordSet);
    return dlg.RunModal();
}

bool EditScrRptGraph(CScrRptItem& item, CWnd* pParent, const CScrRecordSet* pRecordSet)
{
    auto* pGraph = dynamic_cast<CScrRptGraph*>(&item);
    if (pGraph == nullptr)
        return false;
    CGraphDlg dlg(pParent, *pGraph, pRecordSet);
    return dlg.RunModal();
}

bool EditScrRptHistogram(CScrRptItem& item, CWnd* pParent, const CScrRecordSet* pRecordSet)
{
    auto* pHistogram = dynamic_cast<CScrRptHistogram*>(&item);
    if (pHistogram == nullptr)
        return false;
    CHistogramDlg dlg(pParent, *pHistogram, pRecordSet);
    return dlg.RunModal();
}

void InstallScrRptItemEditors()
{
    // Ties each kind to the function that edits it and the one that creates its view, in the order
    // SetScrRptItemUi expects. The statistics kinds are not registered here.
    SetScrRptItemUi(CScrRptItem::KIND_TABLE, &EditScrRptTable, &CreateScrRptTableView);
    SetScrRptItemUi(CScrRptItem::KIND_GRAPH, &EditScrRptGraph, &CreateScrRptGraphView);
    // Histograms have their own dialog but share the graph's view function, so a change to that
    // function affects both kinds.
    SetScrRptItemUi(CScrRptItem::KIND_HISTOGRAM, &EditScrRptHistogram, &CreateScrRptGraphView);
}
