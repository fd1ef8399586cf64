/*
 * Stores and restores the settings of the control chart and regression reports, and decides
 * whether recomputed values are written back. A report sets its defaults, then attaches to its
 * data file; its record is a common part handled by CSPCReport, followed by the fields of the
 * derived class. ReadData, WriteData and GetSize of a class must agree on field order and sizes.
 * Variables read from a stream are matched against the report's own variable list and replaced by
 * clones of its entries, and FillVarTable later copies them into a caller's table.
 */
#include "spc/SPCReport.h"

#include "core/BinaryIO.h"
#include "core/Formatter.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

namespace {

// The quantity of the report axes: -10000 to 10000, default 0.
TFormatter<double>& AxisFormatter()
{
    // Built on first use and kept until the program ends: AxisValue hands out the formatter's
    // address, which would dangle if this were an ordinary local.
    static TFormatter<double> s_formatter(-10000.0, 10000.0, 0.0, SNumberFormat(11, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED));
    return s_formatter;
}

TFormattedNumeric<double> AxisValue() { return TFormattedNumeric<double>(&AxisFormatter(), 0.0); }

// Axis defaults of the reports: automatic, 0 to 1000.
void SetAxisDefaults(CGraphAxisOptions& axis)
{
    // Has to run first, because the lines below replace parts of what it sets; called last, it
    // could undo the automatic flag and the range.
    axis.SetDefaults();
    axis.SetAutomatic(true);
    axis.GetMinimum().SetStoredValue(0.0);
    axis.GetMaximum().SetStoredValue(1000.0);
}

} // namespace

// ---- common settings ---------------------------------------------------------------

CSPCReport::CSPCReport(CFileManager* pManager, const CFileSpec& dataFile, std::unique_ptr<CBaseSPCVarList> list)
    : CCoordSubset(pManager, dataFile, Hub::ACCESS_READ, true), m_pList(std::move(list)),
      m_Dest(0, CFileSpec(), 1, 1, 0, 1), m_SavedDest(0, CFileSpec(), 1, 1, 0, 1)
{
}

CSPCReport::~CSPCReport() = default;

CStr CSPCReport::GetReportTitle() const
{
    CStr title;
    title.LoadResString(GetReportTitleId());
    return title;
}

WORD CSPCReport::SaveToFile(const CFileSpec& fileSpec)
{
    CFileManager* pManager = GetManager();
    CSubsetFile* pOwn = GetSubsetFile();
    // Nothing is opened unless the report is valid and has both a manager and a file; 0 means
    // failure on every path.
    if (!IsValid() || !pManager || !pOwn)
        return 0;
    // A home file already held for writing is saved by the base class. In the other cases, such as
    // a home file held for reading as the constructor requests, the target is opened for writing
    // here and released again at the end.
    const CFileSpec target = fileSpec.IsEmpty() ? pOwn->GetFileSpec() : fileSpec;
    if (target == pOwn->GetFileSpec() && GetAccessKind() == Hub::ACCESS_WRITE)
        return CCoordSubset::SaveToFile(CFileSpec());
    CSubsetFile* pTarget = pManager->OpenForPart(this, target, Hub::ACCESS_WRITE, true);
    if (!pTarget)
        return 0;
    WORD result = 0;
    {
        // The inner block ends the group's life before pTarget is released, since the group was
        // built on that file. The result of WriteParts counts only when the commit succeeds too.
        CSubsetFile::CCommitGroup group(pTarget);
        result = WriteParts(pTarget);
        if (!group.Commit())
            result = 0;
    }
    pManager->Release(this, pTarget);
    return result;
}

void CSPCReport::SetDefaults()
{
    // m_SavedDest is left as it was; it is not part of the stored record either.
    m_Dest.SetDefaults();
    m_bShowTitle = 1;
    m_Title = CStr::FromUtf8("Zovanta SPC Report");
    m_bShowLogo = 1;
    m_LogoFile = CStr(kSPCDefaultLogo);
    m_bPrintTable = 0;
    m_bRecalculateAll = 0;
    m_dLogoHeight = 0.25;
    m_dLogoWidth = 2.0;
    m_SampleList.SetDefaults();
}

DWORD CSPCReport::GetCommonSize() const
{
    // The 1 is the version byte, and 24 covers the four u16 flags and the two doubles: 4 * 2 + 2 *
    // 8. A field added to WriteCommon must be counted here too.
    return 1 + m_Dest.GetSize() + m_Title.GetStreamSize() + m_LogoFile.GetStreamSize() + 24 + m_SampleList.GetSize();
}

DWORD CSPCReport::GetSize() const { return GetCommonSize(); }

WORD CSPCReport::ReadCommon(std::istream& is)
{
    // The flags pass through locals and reach the members only after the whole record was read, so
    // a failed read leaves them unchanged. The destination, strings, logo sizes and sample list
    // are read in place and may have changed by then.
    std::uint16_t showTitle = 0, showLogo = 0, printTable = 0, recalculate = 0;
    // The chain stops at the first failed read, and its order is the record layout: it must match
    // WriteCommon, or later fields are taken from the wrong bytes.
    if (!m_Dest.Read(is) || !NBinaryIO::ReadU16(is, showTitle) || !m_Title.ReadBinary(is) ||
        !NBinaryIO::ReadU16(is, showLogo) || !m_LogoFile.ReadBinary(is) || !NBinaryIO::ReadU16(is, printTable) ||
        !NBinaryIO::ReadU16(is, recalculate) || !NBinaryIO::ReadDouble(is, m_dLogoHeight) ||
        !NBinaryIO::ReadDouble(is, m_dLogoWidth) || !m_SampleList.Read(is))
        return 0;
    m_bShowTitle = showTitle;
    m_bShowLogo = showLogo;
    m_bPrintTable = printTable;
    m_bRecalculateAll = recalculate;
    return 1;
}

WORD CSPCReport::WriteCommon(std::ostream& os)
{
    // The single writes are not checked one by one: a stream that has failed stays failed until
    // its state is cleared, so the good() test at the end covers them.
    m_Dest.Write(os);
    NBinaryIO::WriteU16(os, m_bShowTitle);
    m_Title.WriteBinary(os);
    NBinaryIO::WriteU16(os, m_bShowLogo);
    m_LogoFile.WriteBinary(os);
    NBinaryIO::WriteU16(os, m_bPrintTable);
    NBinaryIO::WriteU16(os, m_bRecalculateAll);
    NBinaryIO::WriteDouble(os, m_dLogoHeight);
    NBinaryIO::WriteDouble(os, m_dLogoWidth);
    m_SampleList.Write(os);
    return os.good() ? 1 : 0;
}

WORD CSPCReport::ReadData(std::istream& is) { return ReadCommon(is); }

WORD CSPCReport::WriteData(std::ostream& os) { return WriteCommon(os); }

int CSPCReport::FindListVariable(const CBaseSPCVariable& variable) const
{
    // Equality alone is not enough here: entries that compare equal but differ in their first
    // parameter are told apart. The first full match wins, and null entries are skipped.
    for (WORD i = 0; i < m_pList->GetCount(); ++i) {
        const CBaseSPCVariable* item = m_pList->GetItem(i);
        if (item && *item == variable && item->GetFirstParameter() == variable.GetFirstParameter())
            return i;
    }
    return -1;
}

int CSPCReport::LastListIndex(const CBaseSPCVariable& variable) const
{
    // 0 is both the index of the first entry and the answer for no match, so a caller that must
    // tell these apart needs FindListVariable. The loop does not stop at a match, which is how the
    // last equal entry wins.
    int found = 0;
    for (WORD i = 0; i < m_pList->GetCount(); ++i)
        if (const CBaseSPCVariable* item = m_pList->GetItem(i); item && *item == variable)
            found = i;
    return found;
}

// ---- control chart -------------------------------------------------------------------

CControlGraph::CControlGraph() : m_pVariable(std::make_unique<CRirOveSPCVariable>()), m_Axis(AxisValue())
{
    CControlGraph::SetDefaults();
}

// The variable is held by a unique_ptr, so a copy needs a clone of its own. Cloning relies on
// m_pVariable not being null, which the constructors and SetDefaults ensure by always putting an
// object there.
CControlGraph::CControlGraph(const CControlGraph& other)
    : CBaseDataContainer(other), m_pVariable(other.m_pVariable->Clone()), m_Axis(other.m_Axis)
{
    m_nCenter = other.m_nCenter;
    m_nLimit = other.m_nLimit;
    m_dNSigma = other.m_dNSigma;
    m_dCenterValue = other.m_dCenterValue;
    m_dUpperLimit = other.m_dUpperLimit;
    m_dLowerLimit = other.m_dLowerLimit;
}

CControlGraph& CControlGraph::operator=(const CControlGraph& other)
{
    if (this != &other) {
        m_pVariable = other.m_pVariable->Clone();
        m_Axis = other.m_Axis;
        m_nCenter = other.m_nCenter;
        m_nLimit = other.m_nLimit;
        m_dNSigma = other.m_dNSigma;
        m_dCenterValue = other.m_dCenterValue;
        m_dUpperLimit = other.m_dUpperLimit;
        m_dLowerLimit = other.m_dLowerLimit;
    }
    return *this;
}

CControlGraph::~CControlGraph() = default;

void CControlGraph::SetDefaults()
{
    m_pVariable = std::make_unique<CRirOveSPCVariable>();
    m_Axis.SetDefaults();
    m_nCenter = kCenterNone;
    m_nLimit = kLimitNone;
    m_dNSigma = 3.0;
    m_dCenterValue = 0.0;
    m_dUpperLimit = 0.0;
    m_dLowerLimit = 0.0;
}

// 36 is the fixed tail of the record: two u16 kinds (4 bytes) and four doubles (32 bytes).
DWORD CControlGraph::GetSize() const { return m_pVariable->GetSize() + m_Axis.GetSize() + 36; }

WORD CControlGraph::ReadData(std::istream& is)
{
    std::uint16_t center = 0, limit = 0;
    if (!m_pVariable->ReadData(is) || !m_Axis.Read(is) || !NBinaryIO::ReadU16(is, center) ||
        !NBinaryIO::ReadU16(is, limit) || !NBinaryIO::ReadDouble(is, m_dNSigma) ||
        !NBinaryIO::ReadDouble(is, m_dCenterValue) || !NBinaryIO::ReadDouble(is, m_dUpperLimit) ||
        !NBinaryIO::ReadDouble(is, m_dLowerLimit))
        return 0;
    m_nCenter = center;
    m_nLimit = limit;
    return 1;
}

WORD CControlGraph::WriteData(std::ostream& os)
{
    m_pVariable->WriteData(os);
    m_Axis.Write(os);
    NBinaryIO::WriteU16(os, m_nCenter);
    NBinaryIO::WriteU16(os, m_nLimit);
    NBinaryIO::WriteDouble(os, m_dNSigma);
    NBinaryIO::WriteDouble(os, m_dCenterValue);
    NBinaryIO::WriteDouble(os, m_dUpperLimit);
    NBinaryIO::WriteDouble(os, m_dLowerLimit);
    return os.good() ? 1 : 0;
}

CSPCControl::CSPCControl(CFileManager* pManager, const CFileSpec& dataFile, std::unique_ptr<CBaseSPCVarList> list)
    : CSPCReport(pManager, dataFile, std::move(list))
{
    // Defaults are set at this level because they take the title from GetReportTitleId, which is
    // pure virtual in CSPCReport. They come before AttachToFile, as running them afterwards would
    // overwrite whatever the attach had loaded.
    CSPCControl::SetDefaults();
    AttachToFile();
}

CSPCControl::~CSPCControl() = default;

void CSPCControl::SetDefaults()
{
    CSPCReport::SetDefaults();
    // Replaces the general title that the base defaults have just set, so it must follow that
    // call.
    m_Title = GetReportTitle();
    m_nXAxisKind = kSPCXSampleNumber;
    for (CControlGraph& graph : m_Graphs)
        graph.SetDefaults();
}

DWORD CSPCControl::GetSize() const
{
    // The 2 is the u16 x-axis kind, stored between the common record and the graphs.
    DWORD size = GetCommonSize() + 2;
    for (const CControlGraph& graph : m_Graphs)
        size += graph.GetSize();
    return size;
}

WORD CSPCControl::ReadData(std::istream& is)
{
    if (!ReadCommon(is))
        return 0;
    std::uint16_t kind = 0;
    if (!NBinaryIO::ReadU16(is, kind))
        return 0;
    m_nXAxisKind = kind;
    for (CControlGraph& graph : m_Graphs) {
        if (!graph.ReadData(is))
            return 0;
        // The graph's record has been read to its end by now, so a reset does not shift the start
        // of the next graph. On a match the variable becomes a clone of the list entry, while the
        // axis, centre and limits just read stay.
        const int index = FindListVariable(graph.GetVariable());
        if (index < 0)
            graph.SetDefaults();
        else
            graph.SetVariable(*GetVarList().GetItem(static_cast<WORD>(index)));
    }
    return 1;
}

WORD CSPCControl::WriteData(std::ostream& os)
{
    if (!WriteCommon(os))
        return 0;
    NBinaryIO::WriteU16(os, m_nXAxisKind);
    for (CControlGraph& graph : m_Graphs)
        graph.WriteData(os);
    return os.good() ? 1 : 0;
}

void CSPCControl::FillVarTable(CSPCVarTable& table, WORD& kind) const
{
    kind = m_nXAxisKind;
    table.Clear();
    // Graphs without a variable are skipped, so a table column is not a graph number: with
    // variables in graphs 0 and 2 only, graph 2 fills column 1.
    for (const CControlGraph& graph : m_Graphs)
        if (graph.HasVariable())
            table.Append(graph.GetVariable().Clone());
}

// ---- regression ------------------------------------------------------------------------

SRegressionVariable::SRegressionVariable() : pVariable(std::make_unique<CRirOveSPCVariable>()), axis(AxisValue())
{
    SetAxisDefaults(axis);
}

CSPCRegression::CSPCRegression(CFileManager* pManager, const CFileSpec& dataFile, std::unique_ptr<CBaseSPCVarList> list)
    : CSPCReport(pManager, dataFile, std::move(list))
{
    CSPCRegression::SetDefaults();
    AttachToFile();
}

CSPCRegression::~CSPCRegression() = default;

void CSPCRegression::SetDefaults()
{
    CSPCReport::SetDefaults();
    m_Title = GetReportTitle();
    m_bLabelPoints = 0;
    for (SRegressionVariable& entry : m_Entries) {
        entry.pVariable = std::make_unique<CRirOveSPCVariable>();
        SetAxisDefaults(entry.axis);
    }
}

DWORD CSPCRegression::GetSize() const
{
    // The 2 is the u16 label-points flag.
    DWORD size = GetCommonSize() + 2;
    for (const SRegressionVariable& entry : m_Entries)
        size += entry.pVariable->GetSize() + entry.axis.GetSize();
    return size;
}

WORD CSPCRegression::ReadData(std::istream& is)
{
    if (!ReadCommon(is))
        return 0;
    std::uint16_t label = 0;
    if (!NBinaryIO::ReadU16(is, label))
        return 0;
    m_bLabelPoints = label;
    for (SRegressionVariable& entry : m_Entries) {
        if (!entry.pVariable->ReadData(is) || !entry.axis.Read(is))
            return 0;
        // Variable and axis are both consumed before the match, which keeps the next entry aligned
        // in the stream.
        const int index = FindListVariable(*entry.pVariable);
        if (index < 0)
            entry.pVariable = std::make_unique<CRirOveSPCVariable>();
        else
            entry.SetVariable(*GetVarList().GetItem(static_cast<WORD>(index)));
    }
    return 1;
}

WORD CSPCRegression::WriteData(std::ostream& os)
{
    if (!WriteCommon(os))
        return 0;
    NBinaryIO::WriteU16(os, m_bLabelPoints);
    // Entries without a variable are written as well, because the record holds no count and
    // ReadData expects all kEntryCount of them.
    for (SRegressionVariable& entry : m_Entries) {
        entry.pVariable->WriteData(os);
        entry.axis.Write(os);
    }
    return os.good() ? 1 : 0;
}

void CSPCRegression::FillVarTable(CSPCVarTable& table, WORD& kind) const
{
    kind = kSPCXSampleNumber;
    table.Clear();
    // Without the independent variable the table stays empty, even if other entries are set.
    // Otherwise column 0 is the independent variable and the set entries close up behind it:
    // entries 0 and 3 give columns 0 and 1.
    if (!m_Entries[0].HasVariable())
        return;
    for (const SRegressionVariable& entry : m_Entries)
        if (entry.HasVariable())
            table.Append(entry.pVariable->Clone());
}

// ---- write-back question ---------------------------------------------------------------

WORD DecideSPCWriteBack(bool recalculateAll, WORD current, const SSPCWriteBackSettings& settings)
{
    if (!recalculateAll)
        return current;
    const bool askFirst = settings.read("AskAboutSPCWrite", 1) != 0;
    bool answer = settings.read("WriteSPCRecalc", 1) != 0;
    // The stored answer is used only when the question is off. If the user ticks the box and
    // declines, "0" goes to both keys, and the next call returns 0 without asking; ticking it and
    // accepting makes later calls return 1.
    if (askFirst) {
        WORD doNotAsk = 0;
        answer = settings.ask(doNotAsk);
        settings.write("AskAboutSPCWrite", doNotAsk ? "0" : "1");
        settings.write("WriteSPCRecalc", answer ? "1" : "0");
    }
    return answer ? 1 : 0;
}
