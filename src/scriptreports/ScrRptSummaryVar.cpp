/*
 * Computes one named figure from a recorded data set and stores the choices behind it. Evaluate
 * finds the record set by name, gathers its values, takes a one- or two-dimensional statistic as
 * m_eStat says and converts the result. Errors and used variables are reported to the formula
 * context, which also supplies the data and the registry. The settings of both dimensions are kept
 * and stored whichever one is active, so switching m_eStat loses nothing.
 */
#include "scriptreports/ScrRptSummaryVar.h"
#include "scriptreports/ScrRptViews.h"

#include <sstream>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "numerics/Regression2D.h"
#include "numerics/Stats1D.h"
#include "scriptreports/ScrRecordWindow.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrRptSummary.h"
#include "scriptreports/ScrStatCalc.h"
#include "scriptreports/ScrSummaryFormula.h"
#include "scripts/ScrRecordData.h"

namespace {

// A missing table or reader counts as 0 records, so Evaluate needs a single test for an empty
// table.
DWORD RecordCount(CScrCollTableData* pTable)
{
    const std::unique_ptr<CScrRecordReader> pReader = pTable != nullptr ? MakeScrRecordReader(pTable) : nullptr;
    return pReader ? pReader->GetRecordCount() : 0;
}

} // namespace

CScrRptSummaryVar::CScrRptSummaryVar(int nInstrumentKind, CScrRptSummary* pOwner)
    : m_nKind(nInstrumentKind), m_pOwner(pOwner)
{
    SetDefaults();
}

// Copies the owner pointer and the copy counter too, so the new variable belongs to the same
// summary. Copy sets the counter back afterwards.
CScrRptSummaryVar::CScrRptSummaryVar(const CScrRptSummaryVar& other)
    : CDataContainer(), C2DCommonDataInterface(), m_nKind(other.m_nKind), m_pOwner(other.m_pOwner),
      m_nCopy(other.m_nCopy), m_SetName(other.m_SetName), m_Name(other.m_Name), m_Label(other.m_Label),
      m_nDecimals(other.m_nDecimals), m_wShow(other.m_wShow), m_Choice1D(other.m_Choice1D),
      m_Choice2D(other.m_Choice2D), m_eStat(other.m_eStat), m_nStat1D(other.m_nStat1D), m_nStat2D(other.m_nStat2D)
{
}

CScrRptSummaryVar::~CScrRptSummaryVar() = default;

void CScrRptSummaryVar::SetDefaults()
{
    m_Choice1D.SetDefaults();
    m_Choice2D.SetDefaults();
    m_nCopy = 0;
    m_SetName = CStr(u"Continuous");
    m_Name = CStr(u"Variable");
    m_Label.Empty();
    m_nDecimals = 9;
    m_wShow = 0;
    m_eStat = STAT_1D;
    m_nStat1D = 0;
    m_nStat2D = 0;
}

DWORD CScrRptSummaryVar::GetSize() const
{
    // 1 for the version byte. The 16 are the fixed fields: decimals 2, show 2, statistic kind 4,
    // copy counter 4 and the two statistic numbers 2 each.
    return 1u + m_SetName.GetStreamSize() + m_Name.GetStreamSize() + m_Label.GetStreamSize() + 16u +
           m_Choice1D.GetSize() + m_Choice2D.GetSize();
}

WORD CScrRptSummaryVar::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    // ReadData takes the fields in this same order, with the two choices in the middle of the
    // fixed fields. A change here needs the same change there and in GetSize.
    return m_SetName.WriteBinary(os) && m_Name.WriteBinary(os) && m_Label.WriteBinary(os) &&
                   WriteU16(os, WORD(m_nDecimals)) && WriteU16(os, m_wShow) && m_Choice1D.Write(os) &&
                   m_Choice2D.Write(os) && WriteU32(os, std::uint32_t(m_eStat)) &&
                   WriteU32(os, std::uint32_t(m_nCopy)) && WriteU16(os, m_nStat1D) && WriteU16(os, m_nStat2D) &&
                   os.good()
               ? 1
               : 0;
}

WORD CScrRptSummaryVar::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    std::uint32_t stat = 0;
    std::uint32_t copy = 0;
    // Most fields are read straight into the members, so a failed read leaves a mixture of old and
    // new values. CScrRptSummary::ReadData drops such a variable.
    if (!m_SetName.ReadBinary(is) || !m_Name.ReadBinary(is) || !m_Label.ReadBinary(is) ||
        !ReadI16(is, m_nDecimals) || !ReadU16(is, m_wShow) || !m_Choice1D.Read(is) || !m_Choice2D.Read(is) ||
        !ReadU32(is, stat) || !ReadU32(is, copy) || !ReadU16(is, m_nStat1D) || !ReadU16(is, m_nStat2D))
        return 0;
    // Both values are stored as u32 and turned back to signed here, so 0xFFFFFFFF gives a copy
    // counter of -1.
    m_eStat = EStat(std::int32_t(stat));
    m_nCopy = std::int32_t(copy);
    return is.good() ? 1 : 0;
}

std::unique_ptr<CScrRptSummaryVar> CScrRptSummaryVar::Copy()
{
    // Counted before the copy is made, so the first copy of "Variable" is "Variable-Copy1" and the
    // next one "Variable-Copy2". The counter is part of the stored record, so numbering goes on
    // after a reload.
    ++m_nCopy;
    auto pCopy = std::make_unique<CScrRptSummaryVar>(*this);
    // The copy starts its own numbering. It is not in the summary's list yet; the caller has to
    // add it.
    pCopy->m_nCopy = 0;
    pCopy->m_Name = CScrRptSummary::MakeCopyName(m_Name, m_nCopy);
    pCopy->m_Label = CScrRptSummary::MakeCopyName(m_Label, m_nCopy);
    return pCopy;
}

bool CScrRptSummaryVar::Edit(CWnd* pParent, CScrRecordDataRegistry* pRegistry)
{
    const auto pEdit = GetScrRptWindows().pEditVariable;
    if (pEdit == nullptr)
        return false;
    return EditScrOnSnapshot(*this, [&] { return pEdit(*this, pParent, pRegistry); });
}

CStr CScrRptSummaryVar::GetUnitText() const
{
    switch (m_eStat) {
    case STAT_1D:
        return CStr(UINT(GetChannelDefaultUnitId(WORD(m_Choice1D.m_nChannel), m_nKind)));
    // The y unit over the x unit. An x axis that is not a channel takes the elapsed-time unit.
    case STAT_2D: {
        const CStr y(UINT(GetChannelDefaultUnitId(WORD(m_Choice2D.m_nYChannel), m_nKind)));
        const CStr x = m_Choice2D.m_nXKind == CScr2DComboBoxData::X_CHANNEL
                           ? CStr(UINT(GetChannelDefaultUnitId(WORD(m_Choice2D.m_nXChannel), m_nKind)))
                           : CStr(IDS_ELAPSED_UNIT);
        return MakeFormat(CStr(u"%1%/%2%")) % y % x;
    }
    default:
        return CStr();
    }
}

double CScrRptSummaryVar::Evaluate(CSymExpressionContextScrFormula& context) const
{
    // The order of the checks matters: without data the registry is not looked at, so a formula
    // can be tried before anything is recorded and gives no missing-set error.
    CScrCollectedData* pData = context.GetData();
    if (pData == nullptr) {
        // Dialog checks and settings descriptions: every variable is 0.
        context.AddUsedVariable({this, 0.0});
        return 0.0;
    }
    CScrRecordDataRegistry* pRegistry = context.GetRegistry();
    const CScrRecordSet* pSet = pRegistry != nullptr ? pRegistry->FindRecordData(m_SetName) : nullptr;
    if (pSet == nullptr) {
        // Returns without adding the variable to the used ones; the context gets the error
        // instead.
        context.AddError(CSymExpressionContextScrFormula::ERROR_NO_RECORD_SET, m_SetName);
        return kScrNoValue;
    }
    // pRegistry cannot be null here, since a set was found through it. The set's index in the
    // registry selects its table in the recorded data.
    CScrCollTableData* pTable = GetScrRecordTable(pData, pRegistry->IndexOf(m_SetName));
    // An existing set with no records gives 0, with neither an error nor a used-variable entry.
    if (RecordCount(pTable) == 0)
        return 0.0;

    // Stays kScrNoValue if the channel was not recorded, if the regression got no points, or if
    // m_eStat is neither kind.
    double value = kScrNoValue;
    if (m_eStat == STAT_1D) {
        const WORD position = FindRecordedChannel(WORD(m_Choice1D.m_nChannel), pSet);
        // A position at or past the channel count means the channel is not in this set.
        if (position >= pSet->GetRecordedChannelCount()) {
            context.AddError(CSymExpressionContextScrFormula::ERROR_NOT_RECORDED, m_SetName);
        } else {
            Stats1D stats;
            double largestChange = 0.0;
            // Fills stats and largestChange together in one pass over the table; the statistic
            // below takes both.
            Collect1DValues(stats, position, pTable, largestChange, m_Choice1D.m_nWindowMinutes);
            bool bKnown = false;
            const double v = Get1DStatistic(m_nStat1D, stats, pTable, largestChange, bKnown);
            value = ConvertScrSummaryValue(
                v, [this](double x) { return Convert1DValue(m_nKind, m_nStat1D, x, m_Choice1D); });
        }
    } else if (m_eStat == STAT_2D) {
        // The variable itself is passed to both collectors as their 2D settings. The cast is there
        // because Evaluate is const.
        auto& choice = const_cast<CScrRptSummaryVar&>(*this);
        Regression2D regression(Regression2D::Ordinary);
        Stats1D xStats;
        Stats1D yStats;
        Collect2DValues(pSet, pTable, regression, xStats, yStats, choice);
        // The band pass below works from this regression, so it runs only when there are points.
        if (regression.GetCount() == 0) {
            context.AddError(CSymExpressionContextScrFormula::ERROR_NO_POINTS, m_SetName);
        } else {
            Regression2D band(Regression2D::Ordinary);
            SScr2DExtras extras;
            // Has to follow the first pass, because it takes the finished regression as input; its
            // own results go to band and extras.
            Collect2DBandValues(pSet, pTable, regression, band, yStats, extras, choice);
            bool bKnown = false;
            bool bFit = false;
            const double v = Get2DStatistic(m_nStat2D, regression, band, xStats, yStats, extras, bKnown, bFit);
            value = ConvertScrSummaryValue(
                v, [this](double x) { return Convert2DValue(m_nKind, m_nStat2D, x, m_Choice2D); });
        }
    }
    // The 1D and 2D error cases arrive here as well, so the variable is then listed with
    // kScrNoValue. The context receives a plain pointer to this variable, not a copy.
    context.AddUsedVariable({this, value});
    return value;
}
