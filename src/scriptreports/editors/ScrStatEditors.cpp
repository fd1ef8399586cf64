/*
 * Runs the dialogs that edit a one- or two-variable statistic item: its title, its channels and
 * units, the rows to show and the limits of each row. Sub-editors translate between list values
 * and the stored channels and units, while a common dialog base adds the row fields. Many fields
 * are bound straight to the item, so the base takes a snapshot at construction, restores it on
 * Cancel and drops it on destruction. The limits dialog works on copies instead and writes them
 * back on OK. The edit functions report the selected list values after a confirmed run, and the
 * installer hands them over together with the view creators.
 */
#include "scriptreports/editors/ScrStatEditors.h"

#include "core/Event.h"
#include "core/Format.h"
#include "scriptreports/ScrRpt1DStat.h"
#include "scriptreports/ScrRpt2DStat.h"
#include "scriptreports/ScrStatItemUi.h"
#include "scriptreports/editors/ScrRptEditorHelpers.h"
#include "scriptreports/editors/ScrStatViews.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "scripts/editors/ScrShowIfButton.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVEditField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVTextEditField.h"

namespace {

using NScrRptEditors::AddViewField;

constexpr UINT IDS_ELAPSED_UNIT = 3672;
// The two label ids are the first of a run: statistic i uses the first id plus i, so one-variable
// statistic 3 takes string 4454. The strings must stay consecutive and in the order of the
// statistics.
constexpr UINT IDS_1D_FIRST_LABEL = 4451;
constexpr UINT IDS_2D_FIRST_LABEL = 4463;
constexpr UINT IDS_TIME = 4496;
constexpr UINT IDS_ELAPSED = 4497;
constexpr UINT IDS_LARGEST_CHANGE = 5080;

// With nine decimals the lowest value, -999999.999999999, takes 17 characters: a sign, six digits,
// the point and nine digits. That matches the 17 and 9 given to the range fields.
constexpr double kStatLimit = 999999.999999999;
constexpr int kVerdictLength = 1024;
constexpr int kLabel2DLength = 16;
constexpr short kMinWindow = 1;
constexpr short kMaxWindow = 999;

using CWordList = CZVComboBoxTypedField<unsigned short>;

// An empty result marks a channel without a name, which the list fillers leave out.
CStr ChannelName(WORD nChannel, int nKind) { return CStr(UINT(GetChannelNameId(nChannel, nKind))); }

} // namespace

// ---- one-variable choice -------------------------------------------------------------

CNoviceRpt1DStatSubEditor::CNoviceRpt1DStatSubEditor(int nKind, CZVBaseView* pOwner, const CScrRecordSet* pRecordSet,
                                                     CScr1DComboBoxData& choice, WORD nStatistic, bool bSelector)
    : CSubEditor(pOwner), m_nKind(nKind), m_nStatistic(nStatistic), m_bSelector(bSelector), m_Choice(choice)
{
    m_pChannels = new CWordList(IDC_SCR_STAT_CHANNEL, &m_nChannel);
    AddField(m_pChannels);
    // The lists edit unsigned words while the choice stores signed shorts, so units go through
    // this copy and OnUnitChanged writes them back. The window field below needs no copy and is
    // bound to the choice itself.
    m_nUnit = WORD(m_Choice.m_nUnit);
    m_pUnits = new CWordList(IDC_SCR_STAT_UNIT, &m_nUnit);
    AddField(m_pUnits);
    m_pWindow = new CZVNumericEditField<short>(IDC_SCR_STAT_WINDOW, &m_Choice.m_nWindowMinutes, 3, 0);
    m_pWindow->SetLimits(kMinWindow, kMaxWindow);
    AddField(m_pWindow);
    // Has to follow the creation of both lists, because it fills the channels and then the units
    // of the stored channel.
    FillChannels(pRecordSet);
    // Only a selector owns the statistic list, and then the window field is usable just for
    // statistic 6. Without a selector the owning dialog decides when the window field is enabled.
    if (m_bSelector) {
        m_pStatistics = new CWordList(IDC_SCR_STAT_1D_STATISTIC, &m_nStatistic);
        AddField(m_pStatistics);
        for (WORD i = 0; i < 6; ++i)
            m_pStatistics->AddEntry(CStr(UINT(IDS_1D_FIRST_LABEL + i)), i);
        // The seventh statistic has a label of its own outside the consecutive run, with the
        // current window minutes formatted into it.
        m_pStatistics->AddEntry(MakeFormatFromId(IDS_LARGEST_CHANGE) % int(m_Choice.m_nWindowMinutes), 6);
        m_pStatistics->AddHandler<EVT_SELCHANGE>(this, &CNoviceRpt1DStatSubEditor::OnStatisticChanged);
        m_pWindow->Enable(m_nStatistic == 6);
    }
    // Attached after the lists are filled, so the first fill cannot reach the handler that resets
    // the stored unit to 0.
    m_pChannels->AddHandler<EVT_SELCHANGE>(this, &CNoviceRpt1DStatSubEditor::OnChannelChanged);
    m_pUnits->AddHandler<EVT_SELCHANGE>(this, &CNoviceRpt1DStatSubEditor::OnUnitChanged);
}

CNoviceRpt1DStatSubEditor::~CNoviceRpt1DStatSubEditor() = default;

// With a record set the list value is a position among the recorded channels; without one it is
// the channel itself. If channels 3, 7 and 9 are recorded, value 1 means channel 7, but without a
// set it means channel 1.
WORD CNoviceRpt1DStatSubEditor::ChannelOf(WORD nValue) const
{
    return m_pRecordSet != nullptr ? m_pRecordSet->GetRecordedChannelId(nValue) : nValue;
}

void CNoviceRpt1DStatSubEditor::FillUnits(WORD nChannel)
{
    m_pUnits->ResetContent();
    const WORD count = GetChannelUnitCount(nChannel, m_nKind);
    // The entry's value is the unit's position within this channel, not its string id, so the same
    // value can mean different units for different channels.
    for (WORD k = 0; k < count; ++k)
        m_pUnits->AddEntry(CStr(UINT(GetChannelUnitId(nChannel, m_nKind, k))), k);
    m_pUnits->UpdateFromValue();
}

void CNoviceRpt1DStatSubEditor::FillChannels(const CScrRecordSet* pRecordSet)
{
    m_nChannel = 0;
    m_pRecordSet = pRecordSet;
    m_pChannels->ResetContent();
    bool bMatched = false;
    const WORD stored = WORD(m_Choice.m_nChannel);
    const WORD count = pRecordSet != nullptr ? pRecordSet->GetRecordedChannelCount()
                                             : GetScriptInstrumentKind(m_nKind).GetChannelCount();
    for (WORD i = 0; i < count; ++i) {
        const WORD channel = ChannelOf(i);
        const CStr name = ChannelName(channel, m_nKind);
        if (name.IsEmpty())
            continue;
        // The value stays i even when nameless channels before it were skipped; otherwise
        // ChannelOf could not map it back.
        m_pChannels->AddEntry(name, i);
        // The first match wins if a channel occurs twice. With channels 3, 7 and 9 recorded and 7
        // stored, value 1 is selected.
        if (!bMatched && channel == stored) {
            m_nChannel = i;
            bMatched = true;
        }
    }
    // A set without channels leaves the stored channel as it is.
    if (!bMatched && pRecordSet != nullptr && count > 0)
        m_Choice.m_nChannel = short(pRecordSet->GetRecordedChannelId(0));
    // When the set lacks the stored channel, value 0 is shown and the choice now holds the set's
    // first channel, so the units filled next belong to that channel. With 3, 7 and 9 recorded, a
    // stored 5 becomes 3.
    m_pChannels->UpdateFromValue();
    FillUnits(WORD(m_Choice.m_nChannel));
}

int CNoviceRpt1DStatSubEditor::OnChannelChanged(zEvent*)
{
    m_pChannels->Commit();
    m_pChannels->UpdateFromValue();
    // A unit position has no meaning for another channel, so the unit goes back to 0. The unit
    // list is updated again below because FillUnits still ran with the old value.
    FillUnits(ChannelOf(m_nChannel));
    m_Choice.m_nUnit = 0;
    m_nUnit = 0;
    m_pUnits->UpdateFromValue();
    return 1;
}

int CNoviceRpt1DStatSubEditor::OnUnitChanged(zEvent*)
{
    // A failed commit leaves the stored unit as it was.
    if (m_pUnits->Commit())
        m_Choice.m_nUnit = short(m_nUnit);
    return 1;
}

int CNoviceRpt1DStatSubEditor::OnStatisticChanged(zEvent*)
{
    if (m_pStatistics != nullptr)
        m_pStatistics->Commit();
    m_pWindow->Enable(m_nStatistic == 6);
    return 1;
}

void CNoviceRpt1DStatSubEditor::EnableAll()
{
    // The window field's rule is applied again after the base call, which knows nothing of the
    // chosen statistic.
    CSubEditor::EnableAll();
    if (m_bSelector)
        m_pWindow->Enable(m_nStatistic == 6);
}

// ---- two-variable choice ----------------------------------------------------------------

CNoviceRpt2DStatSubEditor::CNoviceRpt2DStatSubEditor(int nKind, CZVBaseView* pOwner, const CScrRecordSet* pRecordSet,
                                                     CScr2DComboBoxData& choice, WORD nStatistic, bool bSelector)
    : CSubEditor(pOwner), m_nKind(nKind), m_nStatistic(nStatistic), m_Choice(choice)
{
    m_pX = new CWordList(IDC_SCR_STAT_X, &m_nX);
    AddField(m_pX);
    m_pY = new CWordList(IDC_SCR_STAT_Y, &m_nY);
    AddField(m_pY);
    // Both copies must be loaded before FillLists, which shows them in the unit lists.
    m_nXUnit = WORD(m_Choice.m_nXUnit);
    m_nYUnit = WORD(m_Choice.m_nYUnit);
    m_pXUnits = new CWordList(IDC_SCR_STAT_X_UNIT, &m_nXUnit);
    AddField(m_pXUnits);
    m_pYUnits = new CWordList(IDC_SCR_STAT_Y_UNIT, &m_nYUnit);
    AddField(m_pYUnits);
    FillLists(pRecordSet);
    auto* pFilter = new CZVCheckField(IDC_SCR_STAT_X_RANGE, &m_Choice.m_wRangeFilter);
    AddField(pFilter);
    auto* pLow = new CZVNumericEditField<double>(IDC_SCR_STAT_X_LOW, &m_Choice.m_dRangeLow, 17, 9);
    auto* pHigh = new CZVNumericEditField<double>(IDC_SCR_STAT_X_HIGH, &m_Choice.m_dRangeHigh, 17, 9);
    // Low and high share the same limits and are enabled only while the range check box is set.
    // All three fields are bound directly to the choice.
    for (auto* pField : {pLow, pHigh}) {
        pField->SetLimits(-kStatLimit, kStatLimit);
        AddField(pField);
        pFilter->EnableWhenChecked(pField);
    }
    // The pairing of low and high needs the owning view, so it is made only when there is one.
    if (pOwner != nullptr)
        new CZVMinMaxSubEditor<double>(pOwner, pLow, pHigh, 0.0);
    if (bSelector) {
        m_pStatistics = new CWordList(IDC_SCR_STAT_2D_STATISTIC, &m_nStatistic);
        AddField(m_pStatistics);
        for (WORD i = 0; i < kScr2DStatCount; ++i)
            m_pStatistics->AddEntry(CStr(UINT(IDS_2D_FIRST_LABEL + i)), i);
        m_pStatistics->AddHandler<EVT_SELCHANGE>(this, &CNoviceRpt2DStatSubEditor::OnStatisticChanged);
    }
    m_pX->AddHandler<EVT_SELCHANGE>(this, &CNoviceRpt2DStatSubEditor::OnXChanged);
    m_pY->AddHandler<EVT_SELCHANGE>(this, &CNoviceRpt2DStatSubEditor::OnYChanged);
    m_pXUnits->AddHandler<EVT_SELCHANGE>(this, &CNoviceRpt2DStatSubEditor::OnXUnitChanged);
    m_pYUnits->AddHandler<EVT_SELCHANGE>(this, &CNoviceRpt2DStatSubEditor::OnYUnitChanged);
}

CNoviceRpt2DStatSubEditor::~CNoviceRpt2DStatSubEditor() = default;

// Takes a Y list value as it is. An X value must first lose the two leading time entries.
WORD CNoviceRpt2DStatSubEditor::ChannelOf(WORD nValue) const
{
    return m_pRecordSet != nullptr ? m_pRecordSet->GetRecordedChannelId(nValue) : nValue;
}

void CNoviceRpt2DStatSubEditor::FillUnits(CWordList& list, WORD nChannel)
{
    list.ResetContent();
    const WORD count = GetChannelUnitCount(nChannel, m_nKind);
    for (WORD k = 0; k < count; ++k)
        list.AddEntry(CStr(UINT(GetChannelUnitId(nChannel, m_nKind, k))), k);
    list.UpdateFromValue();
}

// Both time entries of the X list offer this one unit, with value 0.
void CNoviceRpt2DStatSubEditor::FillTimeUnit()
{
    m_pXUnits->ResetContent();
    m_pXUnits->AddEntry(CStr(IDS_ELAPSED_UNIT), 0);
    m_pXUnits->UpdateFromValue();
}

// Rebuilds the four lists and brings the stored choice into line with the record set. X values are
// 0 for time, 1 for elapsed time and 2 plus the position for channels; Y values are the bare
// position. With channels 3, 7 and 9 recorded, a stored X channel 7 selects value 3 and a stored Y
// channel 9 selects value 2.
void CNoviceRpt2DStatSubEditor::FillLists(const CScrRecordSet* pRecordSet)
{
    m_nX = 0;
    m_nY = 0;
    m_pRecordSet = pRecordSet;
    for (CWordList* pList : {m_pX, m_pXUnits, m_pY, m_pYUnits})
        pList->ResetContent();
    m_pX->AddEntry(CStr(IDS_TIME), 0);
    m_pX->AddEntry(CStr(IDS_ELAPSED), 1);
    // OnXChanged uses a literal 2 for the same offset, so a further leading entry means changing
    // both places.
    m_nLeading = 2;
    bool bXMatched = false;
    bool bYMatched = false;
    const WORD count = pRecordSet != nullptr ? pRecordSet->GetRecordedChannelCount()
                                             : GetScriptInstrumentKind(m_nKind).GetChannelCount();
    for (WORD i = 0; i < count; ++i) {
        const WORD channel = ChannelOf(i);
        const CStr name = ChannelName(channel, m_nKind);
        if (name.IsEmpty())
            continue;
        m_pX->AddEntry(name, WORD(m_nLeading + i));
        m_pY->AddEntry(name, i);
        if (!bXMatched && m_Choice.m_nXKind == CScr2DComboBoxData::X_CHANNEL && channel == WORD(m_Choice.m_nXChannel)) {
            m_nX = WORD(m_nLeading + i);
            bXMatched = true;
        }
        if (!bYMatched && channel == WORD(m_Choice.m_nYChannel)) {
            m_nY = i;
            bYMatched = true;
        }
    }
    // An X channel that is not in the list falls back to elapsed time, and the stored kind changes
    // with it. With 3, 7 and 9 recorded, a stored X channel 5 ends as elapsed time with value 1.
    if (m_Choice.m_nXKind == CScr2DComboBoxData::X_TIME) {
        m_nX = 0;
    } else if (m_Choice.m_nXKind != CScr2DComboBoxData::X_CHANNEL || !bXMatched) {
        m_Choice.m_nXKind = CScr2DComboBoxData::X_ELAPSED;
        m_nX = 1;
    }
    // A set without channels leaves the stored channel as it is.
    if (pRecordSet != nullptr && m_nY < count)
        m_Choice.m_nYChannel = short(pRecordSet->GetRecordedChannelId(m_nY));
    m_pX->UpdateFromValue();
    m_pY->UpdateFromValue();
    // Decided only now, because the fallback above may have turned a channel into elapsed time.
    if (m_nX >= m_nLeading)
        FillUnits(*m_pXUnits, WORD(m_Choice.m_nXChannel));
    else
        FillTimeUnit();
    FillUnits(*m_pYUnits, WORD(m_Choice.m_nYChannel));
}

int CNoviceRpt2DStatSubEditor::OnXChanged(zEvent*)
{
    m_pX->Commit();
    m_pX->UpdateFromValue();
    // The unit is cleared before either list is filled, so the refilled list already shows value
    // 0.
    m_Choice.m_nXUnit = 0;
    m_nXUnit = 0;
    if (m_nX >= 2) {
        // Value 4 less the two leading entries is position 2, which is the third recorded channel
        // when there is a set.
        m_Choice.m_nXChannel = short(ChannelOf(WORD(m_nX - 2)));
        m_Choice.m_nXKind = CScr2DComboBoxData::X_CHANNEL;
        FillUnits(*m_pXUnits, WORD(m_Choice.m_nXChannel));
    } else {
        // Storing the list value as the kind works only while the time and elapsed kinds have the
        // values 0 and 1.
        m_Choice.m_nXKind = short(m_nX);
        FillTimeUnit();
    }
    return 1;
}

int CNoviceRpt2DStatSubEditor::OnYChanged(zEvent*)
{
    m_pY->Commit();
    m_pY->UpdateFromValue();
    // The channel is stored before its units are filled, because FillUnits is given the stored
    // one.
    m_Choice.m_nYChannel = short(ChannelOf(m_nY));
    m_Choice.m_nYUnit = 0;
    m_nYUnit = 0;
    FillUnits(*m_pYUnits, WORD(m_Choice.m_nYChannel));
    return 1;
}

int CNoviceRpt2DStatSubEditor::OnXUnitChanged(zEvent*)
{
    if (m_pXUnits->Commit())
        m_Choice.m_nXUnit = short(m_nXUnit);
    return 1;
}

int CNoviceRpt2DStatSubEditor::OnYUnitChanged(zEvent*)
{
    if (m_pYUnits->Commit())
        m_Choice.m_nYUnit = short(m_nYUnit);
    return 1;
}

int CNoviceRpt2DStatSubEditor::OnStatisticChanged(zEvent*)
{
    if (m_pStatistics != nullptr)
        m_pStatistics->Commit();
    return 1;
}

// ---- limits ------------------------------------------------------------------------------

CScrStatLimitsDlg::CScrStatLimitsDlg(CWnd* pParent, SScrStatRow& row, int nWidth, int nDecimals)
    : CMessageFormDlg(pParent, IDD_SCR_STAT_LIMITS), m_Row(row)
{
    // The dialog edits copies in the fixed order low 1, high 1, low 2, high 2, so leaving it
    // without OK does not touch the row. OnOKProcessing has to copy back in the same order.
    m_wOn[0] = row.wLow1On;
    m_wOn[1] = row.wHigh1On;
    m_wOn[2] = row.wLow2On;
    m_wOn[3] = row.wHigh2On;
    m_dLimit[0] = row.dLow1;
    m_dLimit[1] = row.dHigh1;
    m_dLimit[2] = row.dLow2;
    m_dLimit[3] = row.dHigh2;
    m_Text[0] = row.below1;
    m_Text[1] = row.above1;
    m_Text[2] = row.below2;
    m_Text[3] = row.above2;
    for (int i = 0; i < 4; ++i) {
        // Each limit has three controls with consecutive ids: check box, value and text. For i =
        // 2, the second low limit, they lie 6, 7 and 8 above the first id.
        const UINT first = IDC_SCR_LIMIT_LOW1_ON + 3u * UINT(i);
        auto* pOn = AddViewField(*this, new CZVCheckField(first, &m_wOn[i]));
        auto* pValue = AddViewField(*this, new CZVNumericEditField<double>(first + 1, &m_dLimit[i], nWidth, nDecimals));
        pValue->SetLimits(-kStatLimit, kStatLimit);
        auto* pText = AddViewField(*this, new CZVTextEditField(first + 2, &m_Text[i], kVerdictLength,
                                                               EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED, 0, 0));
        pOn->EnableWhenChecked(pValue);
        pOn->EnableWhenChecked(pText);
    }
}

CScrStatLimitsDlg::~CScrStatLimitsDlg() = default;

bool CScrStatLimitsDlg::OnOKProcessing()
{
    // The row is written only once the base class has accepted the fields, so a refused OK changes
    // nothing in it.
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    m_Row.wLow1On = m_wOn[0];
    m_Row.wHigh1On = m_wOn[1];
    m_Row.wLow2On = m_wOn[2];
    m_Row.wHigh2On = m_wOn[3];
    m_Row.dLow1 = m_dLimit[0];
    m_Row.dHigh1 = m_dLimit[1];
    m_Row.dLow2 = m_dLimit[2];
    m_Row.dHigh2 = m_dLimit[3];
    m_Row.below1 = m_Text[0];
    m_Row.above1 = m_Text[1];
    m_Row.below2 = m_Text[2];
    m_Row.above2 = m_Text[3];
    return true;
}

// ---- the item dialogs ---------------------------------------------------------------------

CScrStatEditorBase::CScrStatEditorBase(CWnd* pParent, UINT nTemplateId, CDataContainer& item, CScrStatRows& rows,
                                       const CScrRecordSet* pRecordSet)
    : CMessageFormDlg(pParent, nTemplateId), m_Item(item), m_Rows(rows), m_pRecordSet(pRecordSet)
{
    // Taken before the derived constructors bind fields to the item, and paired with the drop in
    // the destructor. It also covers limits confirmed in the inner dialog, which a Cancel here
    // takes back.
    m_Item.PushSnapshot();
}

CScrStatEditorBase::~CScrStatEditorBase() { m_Item.DropSnapshot(); }

// Called from the derived constructors. Row i uses each control block's first id plus i, so the
// blocks must be consecutive and in row order. Rows for which pHasLimits is false get the check
// box and nothing else. The shown check box governs the decimals and label fields, while the
// limits button is not tied to it.
void CScrStatEditorBase::AddRows(CStr* pTitle, CScrShowIfBase& showIf, int nLabelLength, bool (*pHasLimits)(WORD))
{
    // An empty title is a field error.
    AddViewField(*this, new CZVTextEditField(IDC_SCR_STAT_TITLE, pTitle, 0, EDIT_PRINTABLE, 0, 0));
    AddViewField(*this, new CScrShowIfButton(&showIf, this));
    for (WORD i = 0; i < m_Rows.GetCount(); ++i) {
        SScrStatRow& row = m_Rows[i];
        m_pShown[i] = AddViewField(*this, new CZVCheckField(IDC_SCR_STAT_SHOWN + i, &row.wShown));
        if (!pHasLimits(i))
            continue;
        auto* pDecimals = AddViewField(*this, new CZVTextEditField(IDC_SCR_STAT_DECIMALS + i, &row.decimals, 1,
                                                                   EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED, 0, 0));
        auto* pLabel = AddViewField(*this, new CZVTextEditField(IDC_SCR_STAT_LABEL + i, &row.label, nLabelLength,
                                                                EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED, 0, 0));
        m_pShown[i]->EnableWhenChecked(pDecimals);
        m_pShown[i]->EnableWhenChecked(pLabel);
        auto* pButton = AddViewField(*this, new CZVButtonField(IDC_SCR_STAT_LIMITS + i));
        pButton->AddHandler<EVT_CLICK>(this, &CScrStatEditorBase::OnLimitsButton);
    }
}

bool CScrStatEditorBase::AttachFields()
{
    // The name is set after the base call because the control has to exist by then. Without a
    // record set the text is empty.
    const bool result = CMessageFormDlg::AttachFields();
    SetDlgItemText(int(IDC_SCR_STAT_SET_NAME),
                   m_pRecordSet != nullptr ? std::u16string_view(m_pRecordSet->GetName().GetString())
                                           : std::u16string_view());
    return result;
}

bool CScrStatEditorBase::OnOKProcessing()
{
    const auto trim = [this] {
        for (std::size_t i = 0; i < m_Rows.GetCount(); ++i)
            m_Rows[i].decimals.Trim();
    };
    // Trimmed before the base call so that it starts from clean strings, and again afterwards
    // because the fields are bound to the same strings and may put a typed blank back. A single
    // blank thus ends as an empty string.
    trim();
    const bool result = CMessageFormDlg::OnOKProcessing();
    trim();
    return result;
}

bool CScrStatEditorBase::OnCancelProcessing()
{
    // Undoes what the fields and the limits dialog have written into the item so far.
    if (m_Item.HasSnapshots())
        m_Item.RestoreSnapshot();
    return true;
}

int CScrStatEditorBase::OnLimitsButton(zEvent* pEvt)
{
    // One handler serves the buttons of all rows. The lower bound is tested before the subtraction
    // so that a smaller id cannot give a false row; ids outside the block return 0.
    if (pEvt == nullptr || pEvt->id < IDC_SCR_STAT_LIMITS || pEvt->id - IDC_SCR_STAT_LIMITS >= m_Rows.GetCount())
        return 0;
    const WORD row = WORD(pEvt->id - IDC_SCR_STAT_LIMITS);
    int nWidth = 17;
    int nDecimals = 9;
    GetLimitFormat(row, nWidth, nDecimals);
    CScrStatLimitsDlg dialog(this, m_Rows[row], nWidth, nDecimals);
    // The result can be ignored, because the dialog writes the row itself and only on OK.
    dialog.RunModal();
    return 1;
}

namespace {

bool Every1DRowHasLimits(WORD) { return true; }

// The deviations and extremes of the two-variable item have only their
// check box.
bool Row2DHasLimits(WORD nRow) { return !(nRow == 4 || nRow == 5 || (nRow >= 7 && nRow <= 10)); }

} // namespace

CScrRpt1DStatEditor::CScrRpt1DStatEditor(int nKind, CWnd* pParent, const CScrRecordSet* pRecordSet,
                                         CScrRpt1DStat& item)
    : CScrStatEditorBase(pParent, IDD_SCR_1D_STAT, item, item.GetRows(), pRecordSet)
{
    // Must come first: it fills the m_pShown entries, one of which is used below.
    AddRows(item.GetTitleValue(), item, 0, &Every1DRowHasLimits);
    m_pChoice = std::make_unique<CNoviceRpt1DStatSubEditor>(nKind, this, pRecordSet, item.GetChoice(), 0, false);
    // Row 6 is the largest change over the window, so the window length can be edited only while
    // that row is shown. The sub-editor has no statistic list here and leaves this rule to the
    // dialog.
    m_pShown[6]->EnableWhenChecked(m_pChoice->GetWindowField());
}

CScrRpt1DStatEditor::~CScrRpt1DStatEditor() = default;

void CScrRpt1DStatEditor::GetLimitFormat(WORD nRow, int& nWidth, int& nDecimals) const
{
    // Row 2 gets width 8 with five decimals and row 5 gets width 6 with none, so its limits are
    // whole numbers. The other rows use 17 and 9.
    nWidth = nRow == 2 ? 8 : nRow == 5 ? 6 : 17;
    nDecimals = nRow == 2 ? 5 : nRow == 5 ? 0 : 9;
}

CScrRpt2DStatEditor::CScrRpt2DStatEditor(int nKind, CWnd* pParent, const CScrRecordSet* pRecordSet,
                                         CScrRpt2DStat& item)
    : CScrStatEditorBase(pParent, IDD_SCR_2D_STAT, item, item.GetRows(), pRecordSet)
{
    // Unlike in the one-variable dialog, labels are given a length of 16, and some rows have only
    // their check box.
    AddRows(item.GetTitleValue(), item, kLabel2DLength, &Row2DHasLimits);
    m_pChoice = std::make_unique<CNoviceRpt2DStatSubEditor>(nKind, this, pRecordSet, item.GetChoice(), 0, false);
}

CScrRpt2DStatEditor::~CScrRpt2DStatEditor() = default;

void CScrRpt2DStatEditor::GetLimitFormat(WORD, int& nWidth, int& nDecimals) const
{
    nWidth = 17;
    nDecimals = 9;
}

// ---- installation ----------------------------------------------------------------------------

namespace {

bool Edit1D(CScrRpt1DStat& item, CWnd* pParent, const CScrRecordSet* pRecordSet, WORD& nChannel)
{
    CScrRpt1DStatEditor editor(item.GetInstrumentKind(), pParent, pRecordSet, item);
    // Confirmed means that the dialog ran and ended with result 0. Otherwise the caller's channel
    // value stays untouched. The selection is read while the editor still exists; its destructor
    // then drops the snapshot.
    if (!editor.RunModal() || editor.GetResult() != 0)
        return false;
    nChannel = editor.GetChoiceEditor().GetSelectedChannel();
    return true;
}

bool Edit2D(CScrRpt2DStat& item, CWnd* pParent, const CScrRecordSet* pRecordSet, WORD& nX, WORD& nY)
{
    CScrRpt2DStatEditor editor(item.GetInstrumentKind(), pParent, pRecordSet, item);
    if (!editor.RunModal() || editor.GetResult() != 0)
        return false;
    // Both values are set only after a confirmed run, so the caller never gets one without the
    // other.
    nX = editor.GetChoiceEditor().GetSelectedChannel();
    nY = editor.GetChoiceEditor().GetSelectedY();
    return true;
}

CWnd* View1D(CScrRpt1DStat& item, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
             std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable)
{
    // The four numbers are edges, not a position and size: 10, 20, 110, 70 gives a view 100 wide
    // and 50 high.
    return new CScrRpt1DStatView(item, pPane, CRect(left, top, right, bottom), pRecordSet, pTable);
}

CWnd* View2D(CScrRpt2DStat& item, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
             std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable)
{
    return new CScrRpt2DStatView(item, pPane, CRect(left, top, right, bottom), pRecordSet, pTable);
}

} // namespace

// The four functions are local to this source file, so the item code can reach them only through
// the pointers set here.
void InstallScrStatEditors()
{
    SScrStatItemUi ui;
    ui.pEdit1D = &Edit1D;
    ui.pEdit2D = &Edit2D;
    ui.pView1D = &View1D;
    ui.pView2D = &View2D;
    SetScrStatItemUi(ui);
}
