#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/SummaryMarkers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "analysiscond/PressureTable.h"
#include "core/Defaults.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "gas/GasTestUtil.h"
#include "storage/FileAttributes.h"
#include "storage/SubsetFile.h"
#include "runlink/CapabilityRegistry.h"
#include "reports/framework/ReportPressuresHook.h"
#include "support/TestReportKinds.h"
#include "support/TestReportType.h"
#include "support/TestSupport.h"

using halden::test::CTestReportType;
using halden::test::STestReportTypeConfig;

namespace {

std::string U(const CStr& s) { return s.ToUtf8(); }

// Returns the bytes that Write produces and ignores its result; callers judge the record by its
// bytes or its size. The object is not const because Write is also called on types that change
// their version state.
template <class T>
std::string WrittenRecord(T& object)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    object.Write(os);
    return os.str();
}

// The records the tests read are seeds of the report framework's fuzz
// target.
void OfferRecordSeed(const std::string& bytes)
{
    // The counter sits in a plain function so that the reads of all types share one numbering.
    // Inside the ReadRecord template, each type would start again at 1 and the names would
    // collide.
    static int s_nSeed = 0;
    halden::test::OfferFuzzSeed("report_record_" + std::to_string(++s_nSeed) + ".bin", bytes);
}

template <class T>
WORD ReadRecord(T& object, const std::string& bytes)
{
    // The bytes are offered before the read, so a record that Read refuses becomes a seed too.
    OfferRecordSeed(bytes);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return object.Read(is);
}

class ReportFramework : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = halden::test::FreshFolder();
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), true);
        m_Spec = CFileSpec(CStr::FromUtf8((m_Folder / "*.SMP").string()));
    }
    bool Fill(CReportListBase& list, bool key16)
    {
        const auto rows = GetReportTypeTable(key16);
        return FillReportList(list, rows, m_pManager.get(), m_Spec, 3);
    }
    // The kinds' rows are made as stand-in types.
    halden::test::CTestReportKinds m_Kinds;
    std::filesystem::path m_Folder;
    std::unique_ptr<CFileManager> m_pManager;
    CFileSpec m_Spec;
};

// ---- report type base ------------------------------------------------------------------------

TEST(ReportTypeBase, DoErrorPrintsTheInternalLinesAndTheMessages)
{
    CTestReportType type;
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"p"));
    // Without a previous item the error page starts at the top: one table with a single column of
    // width 500, whose rows are those of the type's error list.
    auto* pItem = dynamic_cast<CReportTableData*>(type.DoError(page, model, nullptr));
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetRect(), (SReportRect{75, 0, 775, 50}));
    ASSERT_EQ(pItem->GetInfoCount(), 1u);
    EXPECT_EQ(pItem->GetInfo(0)->m_nColumnWidth, 500);
    EXPECT_FALSE(pItem->IsTableFlagSet(0));
    EXPECT_EQ(U(pItem->GetInfo(0)->m_pColumn->GetText(0)),
              "No calculation of this report has recorded a message.");

    // The type supplies its own key, TestReportType, as the class name in message 1001.
    type.ReportNoData();
    EXPECT_EQ(U(type.GetErrorList().GetErrors().at(0)),
              "1001-  INTERNAL ERROR: No sample data items passed to class TestReportType");
    GADList none;
    type.Calculate(none);   // a new calculation starts with an empty list
    // Passes the first table as the previous item. The new one must show the wording for a silent
    // calculation, because Calculate has dropped message 1001.
    auto* pAgain = dynamic_cast<CReportTableData*>(type.DoError(page, model, pItem));
    EXPECT_EQ(U(pAgain->GetInfo(0)->m_pColumn->GetText(0)), "The last calculation of this report recorded no message.");
}

TEST(ReportTypeBase, CalculateShowsThatCalculationsMessagesOnly)
{
    STestReportTypeConfig config;
    config.aMessages = {CStr(u"1050- first"), CStr(u"1051- second")};
    CTestReportType type(config);
    GADList sets;
    type.Calculate(sets);
    type.Calculate(sets);
    EXPECT_EQ(type.GetErrorList().GetErrors().size(), 2u);
    type.SetErrorReporting(false);
    // The switch on the type reaches its error list, so the message is refused with 0.
    EXPECT_EQ(type.AddError(CStr(u"x")), 0);
}

TEST(ReportTypeBase, CalcCountFollowsTheDataSetsAndInteractiveMode)
{
    STestReportTypeConfig all;
    // A type that wants all data sets is calculated once per set, so three sets give 3 and none
    // gives 0. The other type is calculated once for the same three sets.
    all.bWantsAll = true;
    CTestReportType wants(all);
    CTestReportType single;
    GADList sets;
    EXPECT_EQ(wants.GetCalcCount(sets), 0);
    for (int i = 0; i < 3; ++i)
        sets.Append(new GAD(nullptr));
    EXPECT_EQ(wants.GetCalcCount(sets), 3);
    EXPECT_EQ(single.GetCalcCount(sets), 1);
    // In overlay mode the interactive setting decides: with it off, even a type that wants all
    // sets is calculated once, and with it on the count is 3 again.
    wants.SetOverlayFlag(1);
    wants.SetInteractiveOverlays(0);
    EXPECT_EQ(wants.GetCalcCount(sets), 1);
    wants.SetInteractiveOverlays(1);
    EXPECT_EQ(wants.GetCalcCount(sets), 3);
}

TEST(ReportTypeBase, SubReportTitlesOfTheSummary)
{
    STestReportTypeConfig summary;
    // Code 100 selects the summary kind, so the expected titles can be built from its title string
    // 7631.
    summary.nCode = 100;
    CTestReportType type(summary);
    EXPECT_EQ(U(type.GetSubReportTitle(0)), U(CStr(7631)));
    EXPECT_EQ(U(type.GetSubReportTitle(1)), U(CStr(7631)) + " - 2");
}

TEST(ReportTypeBase, TheSettingsBlockKeepsTheClassCode)
{
    CTestReportType type;
    type.SetTitleText(CStr(u"My BET"));
    type.SetStoredFlag(0);
    std::string bytes = WrittenRecord(type);
    ASSERT_EQ(bytes.size(), type.GetSize());
    // The stored code sits after the two texts and the reserved bytes.
    const std::size_t codeAt = bytes.size() - 2 - 2 - 2;
    EXPECT_EQ(std::string(bytes, codeAt - 4, 4), std::string(4, '\0'));
    // Turns the stored code 103 (0x67) into 123 (0x7B), for which there is no kind. The high byte
    // is already zero.
    bytes[codeAt] = 0x7B;
    CTestReportType back;
    ASSERT_EQ(ReadRecord(back, bytes), 1);
    // The object keeps the code of its class whatever the record says, while the title and the
    // stored flag are still taken from the record.
    EXPECT_EQ(back.GetReportCode(), 103);
    EXPECT_EQ(U(back.GetTitleText()), "My BET");
    EXPECT_EQ(back.GetStoredFlag(), 0);
}

TEST(ReportTypeBase, OverlayCurvesTakeThePaletteMarkersAndFades)
{
    CTestReportType type;
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"p"));
    CReportGraphData& graph = page.AddGraphItem();
    // The markers repeat after nine, so 17 becomes marker 8. A plain curve has neither a band nor
    // a sub-curve and uses draw mode 3.
    CRSGraphCurveData& plain = type.AddOverlayCurve(graph, model, CStr(u"c"), 1, 2, 17, 0, 0, 0);
    EXPECT_EQ(plain.GetColor(), static_cast<std::int32_t>(GetOverlayColor(1)));
    EXPECT_EQ(plain.GetMarker(), 17 % 9);
    EXPECT_EQ(plain.GetDrawMode(), 3);
    EXPECT_EQ(plain.GetSubCurve(), nullptr);

    // With a band, the fill takes the palette colour faded by 0.4 and the markers move to a
    // sub-curve. That sub-curve is joined to the legend entry of its parent.
    CRSGraphCurveData& banded = type.AddOverlayCurve(graph, model, CStr(u"b"), 1, 2, 0, 1, 1, 0);
    ASSERT_NE(banded.GetFillBand(), nullptr);
    EXPECT_EQ(banded.GetFillBand()->GetColor(), static_cast<std::int32_t>(FadeColor(GetOverlayColor(0), 0.4f)));
    EXPECT_EQ(banded.GetDrawMode(), 2);
    ASSERT_NE(banded.GetSubCurve(), nullptr);
    EXPECT_EQ(banded.GetSubCurve()->GetMarker(), 0);
    EXPECT_EQ(banded.GetSubCurve()->GetLegendJoin(), 1);

    // The overlay flag changes how the next two curves choose colour and marker: the one with
    // index 3 gets marker 9 and a faded colour, the one with index 0 a full palette colour and a
    // sub-curve.
    type.SetOverlayFlag(1);
    CRSGraphCurveData& interactive = type.AddOverlayCurve(graph, model, CStr(u"i"), 1, 2, 3, 2, 0, 1);
    EXPECT_EQ(interactive.GetMarker(), 9);
    EXPECT_EQ(interactive.GetColor(), static_cast<std::int32_t>(FadeColor(GetOverlayColor(5), 0.4f)));
    CRSGraphCurveData& first = type.AddOverlayCurve(graph, model, CStr(u"f"), 1, 2, 0, 2, 0, 4);
    EXPECT_EQ(first.GetColor(), static_cast<std::int32_t>(GetOverlayColor(4)));
    EXPECT_EQ(first.GetMarker(), 4);
    ASSERT_NE(first.GetSubCurve(), nullptr);
}

// A report type that answers the pressures dialog itself. It notes the data set it was given and
// always edits the range and the flag word, so that a cancel leaves something to undo.
class CPressuresType : public CTestReportType {
public:
    CPressuresType() = default;
    // Only the answer is copied. What the dialog saw starts empty in a clone, so a test cannot
    // mistake the prototype's record for the clone's.
    CPressuresType(const CPressuresType& other, CCoordSubset* pOwner)
        : CTestReportType(other, pOwner), m_bConfirm(other.m_bConfirm)
    {
    }
    // The options hold clones of their prototypes. Without this override the clone would be a
    // plain CTestReportType, and the cast to CPressuresType in the test below would be invalid.
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override
    {
        return std::make_unique<CPressuresType>(*this, pOwner);
    }
    bool RunReportPressuresDialog(void*, GAD* pDataSet, CPressureRange& range, CDataContainer*,
                                  WORD* pFlagWord) override
    {
        m_pSeen = pDataSet;
        // The count is taken during the call, and -1 stands for no data set, as opposed to one
        // with no points.
        m_nSeenPoints = pDataSet != nullptr ? pDataSet->GetBranchCount(0) : -1;
        // The edit happens before the answer is known, as in a dialog that works directly on the
        // caller's range.
        range.Set(0.05, 0.3, 1);
        if (pFlagWord != nullptr)
            *pFlagWord = 99;
        return m_bConfirm;
    }
    bool m_bConfirm = false;
    GAD* m_pSeen = nullptr;
    int m_nSeenPoints = 0;
};

// A sample that has only a file name and a data set. PrepareDataSet marks the set with a branch
// count of 12, a value the test can recognise later.
class CSampleDouble : public IReportSample {
public:
    CReportOptionsBase* GetReportOptions() override { return nullptr; }
    CFileSpec GetSampleFileSpec() const override { return CFileSpec(CStr(u"/data/s.SMP")); }
    CPressureTableBase* GetCollectedPoints() override { return nullptr; }
    WORD PrepareDataSet(GAD& dataSet) override
    {
        dataSet.SetBranchCount(0, 12);
        return 0;
    }
};

TEST(ReportTypeBase, ACancelledPressuresDialogChangesNothing)
{
    CPressuresType type;
    // Only the address matters: the test needs a non-null parent window, and nothing uses it as a
    // window.
    int window = 0;
    WORD flags = 3;
    EXPECT_FALSE(type.EditReportPressures(nullptr, nullptr, &flags));   // no window
    EXPECT_FALSE(type.EditReportPressures(&window, nullptr, &flags));
    // The dialog has already set 0.05 to 0.3 and written 99, so equality with the default range
    // and the old 3 proves that the caller restored both.
    EXPECT_EQ(type.GetPressureRange(), CPressureRange());
    EXPECT_EQ(flags, 3);
    EXPECT_EQ(type.m_pSeen, nullptr);   // no sample: no data set
    type.m_bConfirm = true;
    EXPECT_TRUE(type.EditReportPressures(&window, nullptr, &flags));
    EXPECT_EQ(type.GetPressureRange(), CPressureRange(0.05, 0.3, 1));
    EXPECT_EQ(flags, 99);
    // The snapshot taken for a possible cancel must be dropped after a confirm as well; otherwise
    // one more would pile up with each edit.
    EXPECT_FALSE(type.GetPressureRange().HasSnapshots());
}

TEST_F(ReportFramework, ThePressuresDialogGetsThePreparedDataSetOfTheSample)
{
    ReportList prototypes;
    // The list has to own the type made with new on the next line, or nobody would delete it.
    prototypes.SetOwning(1);
    prototypes.Add(new CPressuresType());
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &prototypes);
    CSampleDouble sample;
    options.SetReportSample(&sample);
    auto* pType = static_cast<CReportType*>(options.GetReportList().GetAt(0));
    int window = 0;
    // The clone copied the default answer, so the edit is cancelled. The dialog has still run, and
    // it saw the 12 points that PrepareDataSet set.
    EXPECT_FALSE(pType->EditReportPressures(&window));
    EXPECT_EQ(static_cast<CPressuresType*>(pType)->m_nSeenPoints, 12);
}

// The report-pressures dialog as the editors register it: it records the
// request, edits everything it was given and answers as the test says.
struct SPressuresDialogSeen {
    int nCalls = 0;
    void* pParent = nullptr;
    std::string title;
    WORD nCode = 0;
    CPressureRange* pRange = nullptr;
    bool bPoints = false;
    // Stays -1 when the request carries no point table, which keeps that case apart from an empty
    // table.
    int nPointRows = -1;
    bool bHighRange = false;
    CPressureTable* pInterp = nullptr;
    WORD* pUseInterp = nullptr;
    bool bConfirm = false;
};
// The hook function and the test meet in this global. The test assigns a fresh record before a
// call is checked, so that counts and pointers do not carry over.
SPressuresDialogSeen g_PressuresDialog;

bool EditingPressuresDialog(const SReportPressuresRequest& request)
{
    SPressuresDialogSeen& seen = g_PressuresDialog;
    ++seen.nCalls;
    seen.pParent = request.pParent;
    seen.title = U(request.strTitle);
    seen.nCode = request.nReportCode;
    seen.pRange = request.pRange;
    seen.bPoints = request.pPoints != nullptr;
    // The rows are counted while the request is being served, because the record keeps no pointer
    // to the table.
    seen.nPointRows = request.pPoints != nullptr ? static_cast<int>(request.pPoints->GetCount()) : -1;
    seen.bHighRange = request.bHighRange;
    seen.pInterp = request.pInterpTable;
    seen.pUseInterp = request.pUseInterpTable;
    // The edits go straight into the caller's objects, whatever the answer will be. A cancel is
    // therefore only right if the caller puts back the range, the table and the flag.
    request.pRange->Set(0.05, 0.3, 1);
    if (request.pInterpTable != nullptr) {
        request.pInterpTable->SetAbsoluteOnly(1);
        request.pInterpTable->Append(CPressureData());
    }
    if (request.pUseInterpTable != nullptr)
        *request.pUseInterpTable = 0;
    return seen.bConfirm;
}

// A sample whose data set receives three points, the number of rows the dialog is expected to find
// in its request.
class CPointsSample : public IReportSample {
public:
    CReportOptionsBase* GetReportOptions() override { return nullptr; }
    CFileSpec GetSampleFileSpec() const override { return CFileSpec(CStr(u"/data/s.SMP")); }
    CPressureTableBase* GetCollectedPoints() override { return nullptr; }
    WORD PrepareDataSet(GAD& dataSet) override
    {
        for (int i = 0; i < 3; ++i)
            dataSet.GetPoints().Append(CPressureData());
        return 0;
    }
};

TEST_F(ReportFramework, TheRegisteredPressuresDialogEditsAndACancelRestores)
{
    // Registers a model whose flag 1034 is set. The options pick it up through
    // SetCapabilitiesFromText below, and the request then arrives with bHighRange set.
    RegisterModelCapabilities(CStr(u"HALDEN-HR"), CIdFlagMap{{1034, 1}});
    ReportList prototypes;
    prototypes.SetOwning(1);
    prototypes.Add(new CTestReportType());
    SetReportPressuresDialog(EditingPressuresDialog);
    // Runs the same edit twice, cancelled first and confirmed second. The options are built anew
    // inside the loop, so the second pass does not start from the result of the first.
    for (const bool bConfirm : {false, true}) {
        g_PressuresDialog = SPressuresDialogSeen();
        g_PressuresDialog.bConfirm = bConfirm;
        CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &prototypes);
        options.SetCapabilitiesFromText(CStr(u"HALDEN-HR"));
        CPointsSample sample;
        options.SetReportSample(&sample);
        auto* pType = static_cast<CReportType*>(options.GetReportList().GetAt(0));
        ASSERT_NE(pType, nullptr);
        const CPressureRange before = pType->GetPressureRange();
        // The dialog always sets this range. If the type already had it, neither outcome below
        // would prove anything.
        ASSERT_NE(before, CPressureRange(0.05, 0.3, 1));
        CPressureTable interp(nullptr);
        // Starts the table with one row. The dialog appends another, so the count tells a confirm
        // (2) from a cancel (1).
        interp.Append(CPressureData());
        WORD useInterp = 1;
        int window = 0;

        EXPECT_EQ(pType->EditReportPressures(&window, &interp, &useInterp), bConfirm);
        const SPressuresDialogSeen& seen = g_PressuresDialog;
        ASSERT_EQ(seen.nCalls, 1);
        EXPECT_EQ(seen.pParent, static_cast<void*>(&window));
        EXPECT_EQ(seen.title, U(pType->GetTitle()));
        EXPECT_EQ(seen.nCode, pType->GetReportCode());
        // The request points at the type's own range, not at a copy; the edits therefore take
        // effect at once and need the snapshot for a cancel.
        EXPECT_EQ(seen.pRange, &pType->GetPressureRange());
        EXPECT_TRUE(seen.bPoints);
        EXPECT_EQ(seen.nPointRows, 3);
        EXPECT_TRUE(seen.bHighRange);
        EXPECT_EQ(seen.pInterp, &interp);
        EXPECT_EQ(seen.pUseInterp, &useInterp);
        if (bConfirm) {
            EXPECT_EQ(pType->GetPressureRange(), CPressureRange(0.05, 0.3, 1));
            EXPECT_TRUE(interp.IsAbsoluteOnly());
            EXPECT_EQ(interp.GetCount(), 2u);
            EXPECT_EQ(useInterp, 0);
        } else {
            // The cancel must undo the change of the range, the absolute-only flag, the added row
            // and the flag word, all of which the dialog has already written.
            EXPECT_EQ(pType->GetPressureRange(), before);
            EXPECT_FALSE(interp.IsAbsoluteOnly());
            EXPECT_EQ(interp.GetCount(), 1u);
            EXPECT_EQ(useInterp, 1);
        }
        EXPECT_FALSE(pType->GetPressureRange().HasSnapshots());
    }

    // Without a sample, a table or the capability: the plain dialog over the
    // range alone.
    g_PressuresDialog = SPressuresDialogSeen();
    // This type belongs to no options, so it has no sample and no capabilities. The dialog still
    // opens, and its range is restored because the fresh record answers false.
    CTestReportType alone;
    int window = 0;
    EXPECT_FALSE(alone.EditReportPressures(&window));
    EXPECT_EQ(g_PressuresDialog.nCalls, 1);
    EXPECT_FALSE(g_PressuresDialog.bPoints);
    EXPECT_FALSE(g_PressuresDialog.bHighRange);
    EXPECT_EQ(g_PressuresDialog.pInterp, nullptr);
    EXPECT_EQ(g_PressuresDialog.pUseInterp, nullptr);
    EXPECT_EQ(alone.GetPressureRange(), CPressureRange());

    // No dialog registered: cancelled, nothing changes.
    SetReportPressuresDialog(nullptr);
    g_PressuresDialog = SPressuresDialogSeen();
    EXPECT_FALSE(alone.EditReportPressures(&window));
    EXPECT_EQ(g_PressuresDialog.nCalls, 0);
}

// ---- registration and copies --------------------------------------------------------------------

TEST_F(ReportFramework, TheKindsRegisterInOrder)
{
    ReportList on;
    ASSERT_TRUE(Fill(on, true));
    ASSERT_EQ(on.GetCount(), 22);
    EXPECT_EQ(on.GetAt(0)->GetReportCode(), 100);
    EXPECT_EQ(on.GetAt(21)->GetReportCode(), 111);
    EXPECT_EQ(on.FindByCode(124), nullptr);
    EXPECT_EQ(on.FindByCode(125), nullptr);
    // The look-up by index agrees with FindByCode: -1 where the other returns null.
    EXPECT_EQ(FindReportIndexByCode(&on, 124), -1);
    EXPECT_EQ(FindReportIndexByCode(&on, 125), -1);

    ReportList off;
    ASSERT_TRUE(Fill(off, false));
    ASSERT_EQ(off.GetCount(), 24);
    // The positions of 125 and 124 match those in the table of kinds, so the list is filled
    // strictly in table order.
    EXPECT_EQ(off.GetAt(14)->GetReportCode(), 125);
    EXPECT_EQ(off.GetAt(19)->GetReportCode(), 124);
}

// Has the signature of a creator but makes nothing, which is how a type that cannot be built looks
// to FillReportList.
std::unique_ptr<CReportTypeBase> FailingCreator(CFileManager*, const CFileSpec&, LONG, const SReportKindInfo&)
{
    return nullptr;
}

TEST_F(ReportFramework, AFifthTypeThatCannotBeMadeLeavesFour)
{
    // A creator that fails and a row without one end the fill alike.
    for (const ReportTypeCreator pCreate : {&FailingCreator, static_cast<ReportTypeCreator>(nullptr)}) {
        std::vector<SReportTypeRow> rows = GetReportTypeTable(true);
        // Index 4 is the fifth row. The four types before it are made normally and must stay in
        // the list; the fill stops here and does not roll back.
        rows[4].pCreate = pCreate;
        ReportList list;
        // The log queue is shared by the process, so the test counts from its present size and
        // expects exactly one more message.
        const std::size_t posted = GetLogger()->GetQueue().size();
        EXPECT_FALSE(FillReportList(list, rows, m_pManager.get(), m_Spec, 3));
        EXPECT_EQ(list.GetCount(), 4);
        ASSERT_EQ(GetLogger()->GetQueue().size(), posted + 1);
        // Builds the expected text from format 3800 and the failure title of the fifth kind, so
        // the message names the report that could not be made.
        EXPECT_EQ(U(GetLogger()->GetQueue().back()), U(FormatToStr(MakeFormatFromId(3800) % CStr(9131))));
        EXPECT_NE(U(GetLogger()->GetQueue().back()).find("Freundlich"), std::string::npos);
    }
}

TEST(ReportRegistration, AKindWithoutItsClassIsNotRegisteredAtAll)
{
    // Nothing in this executable registers a kind's class: no row has a
    // creator, and the fill stops at the first row with nothing in the list.
    for (const bool key16 : {true, false}) {
        for (const SReportTypeRow& row : GetReportTypeTable(key16))
            EXPECT_EQ(row.pCreate, nullptr) << row.pKind->nCode;
    }
    const std::filesystem::path folder = halden::test::FreshFolder();
    CFileManager manager(CStr(u"HALDEN-1"), true);
    ReportList list;
    const std::size_t posted = GetLogger()->GetQueue().size();
    const auto rows = GetReportTypeTable(true);
    EXPECT_FALSE(FillReportList(list, rows, &manager, CFileSpec(CStr::FromUtf8((folder / "*.SMP").string())), 3));
    EXPECT_EQ(list.GetCount(), 0);
    ASSERT_EQ(GetLogger()->GetQueue().size(), posted + 1);
    // 7662 is the failure title of kind 100, the first row. One message and an empty list show
    // that the later rows were not tried.
    EXPECT_EQ(U(GetLogger()->GetQueue().back()), U(FormatToStr(MakeFormatFromId(3800) % CStr(7662))));
}

TEST(ReportRegistration, TheStandInKindsComeAndGoWithTheirHolder)
{
    // Registers a creator before the holder exists. The holder must leave it alone, so it fills 23
    // of the 24 kinds, and on leaving the scope it may remove only those 23.
    ASSERT_TRUE(SetReportTypeCreator(RC_BET, &FailingCreator));
    {
        halden::test::CTestReportKinds kinds;
        EXPECT_EQ(kinds.GetFilledCodes().size(), 23u);
        EXPECT_EQ(GetReportTypeCreator(RC_BET), &FailingCreator);   // a registered class stays
        EXPECT_EQ(GetReportTypeCreator(RC_USER_DEFINED), &halden::test::CreateTestKindReportType);
    }
    EXPECT_EQ(GetReportTypeCreator(RC_BET), &FailingCreator);
    EXPECT_EQ(GetReportTypeCreator(RC_USER_DEFINED), nullptr);
    // Undoes the registration, since the creator table outlives the test and another test expects
    // to find no creators at all.
    SetReportTypeCreator(RC_BET, nullptr);
}

TEST_F(ReportFramework, TheStartUpRegistersTheListForSamples)
{
    {
        // These objects live in an inner scope so that their end can be observed: after the brace
        // the list registered for file type 300 must be gone.
        CDefaults defaults;
        CFileSubsystem files(CStr(u"Model"));
        CFileSpec folder;
        folder.SetDirectoryPath(CStr::FromUtf8(m_Folder.string()));
        // The key leaves out the two late kinds, hence 22 types in the registered list.
        SetOptionKey(kOptionKeyWithoutLateKinds);
        ASSERT_TRUE(RegisterReportTypes(files, files.GetFileManager(), folder));
        ReportList* pList = GetRegisteredReportList();
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(pList->GetCount(), 22);
        EXPECT_EQ(NReportListLink::GetFileTypeData(300), pList);
        // The pressure tables number the point-selecting types of the list.
        CPressureTable table(NReportListLink::GetFileTypeData(300));
        // The assignment list holds only the types that select points, 17 of the 22. The isotherm,
        // code 102, is not among them, so 103 moves up from index 2 to index 1.
        EXPECT_EQ(GetReportCount(table.GetAssignmentList()), 17);
        EXPECT_EQ(FindReportIndexByCode(table.GetAssignmentList(), 103), 1);
        EXPECT_EQ(FindReportIndexByCode(table.GetAssignmentList(), 102), -1);
        // Clears the key while the defaults object of this scope still exists.
        ClearOptionKey(kOptionKeyWithoutLateKinds);
    }
    EXPECT_EQ(NReportListLink::GetFileTypeData(300), nullptr);
}

TEST_F(ReportFramework, CopiesCloneAndSharesDoNotOwn)
{
    ReportList prototypes;
    ASSERT_TRUE(Fill(prototypes, true));
    {
        // A clone has new objects with the same codes and owns them, so destroying it must leave
        // the prototypes untouched.
        auto clones = prototypes.NewClone(nullptr);
        ASSERT_EQ(clones->GetCount(), 22);
        for (WORD i = 0; i < 22; ++i) {
            EXPECT_NE(clones->GetAt(i), prototypes.GetAt(i));
            EXPECT_EQ(clones->GetAt(i)->GetReportCode(), prototypes.GetAt(i)->GetReportCode());
        }
        EXPECT_TRUE(clones->IsOwning());
    }
    {
        // A shared list holds the same pointers and does not own them. If it did, the end of this
        // scope would delete the prototypes, and the checks that follow would read freed objects.
        auto shared = prototypes.NewShared();
        EXPECT_FALSE(shared->IsOwning());
        EXPECT_EQ(shared->GetAt(3), prototypes.GetAt(3));
    }
    EXPECT_EQ(prototypes.GetAt(21)->GetReportCode(), 111);   // still alive
    EXPECT_EQ(prototypes.GetPointSelection(0), 1);
    EXPECT_EQ(prototypes.GetPointSelection(1), 0);            // the isotherm
}

TEST_F(ReportFramework, EachKindsTypeCarriesItsRow)
{
    ReportList list;
    // Filled with the key off, so that the two late kinds are checked against their rows as well.
    ASSERT_TRUE(Fill(list, false));
    ASSERT_EQ(list.GetCount(), 24);
    for (WORD i = 0; i < list.GetCount(); ++i) {
        const CReportTypeBase* pType = list.GetAt(i);
        const SReportKindInfo* pKind = FindReportKind(pType->GetReportCode());
        ASSERT_NE(pKind, nullptr) << i;
        // GetCode is the data id of the row, which differs from the report code that GetReportCode
        // returns.
        EXPECT_EQ(pType->GetCode(), pKind->nDataId) << i;
        EXPECT_EQ(U(pType->GetKey()), U(CStr(pKind->pszKey))) << i;
        EXPECT_EQ(pType->GetStoredFlag(), pKind->nStoredFlag) << i;
        EXPECT_EQ(U(pType->GetTitle()), U(CStr(pKind->nTitleId))) << i;
    }
}

// ---- report options ------------------------------------------------------------------------------

class ReportOptionsTest : public ReportFramework {
protected:
    void SetUp() override
    {
        // The base must run first, because Fill uses the file manager and the spec that it
        // creates.
        ReportFramework::SetUp();
        ASSERT_TRUE(Fill(m_Prototypes, true));
    }
    ReportList m_Prototypes;
};

TEST_F(ReportOptionsTest, DefaultsAndTheVersionFourLayout)
{
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    EXPECT_EQ(options.GetReportList().GetCount(), 22);
    EXPECT_EQ(U(options.GetDescription()), "Report Options");
    EXPECT_EQ(options.GetShowCaption(), 1);
    EXPECT_EQ(options.GetShowLogo(), 1);
    EXPECT_EQ(options.GetLogoHeight(), 0.25);
    EXPECT_EQ(options.GetLogoWidth(), 2.0);
    EXPECT_EQ(options.GetTubeDiameter(), 9.53);
    // Selecting the same code twice counts once, and a code without a registered type is ignored,
    // so one selection remains.
    options.SelectReport(103);
    options.SelectReport(103);
    options.SelectReport(124);   // not registered with key 16 on
    EXPECT_EQ(options.GetSelectedCount(), 1);
    // A diameter outside the accepted range is refused and the old value stays.
    EXPECT_FALSE(options.SetTubeDiameter(0.5));
    EXPECT_EQ(options.GetTubeDiameter(), 9.53);

    const std::string bytes = WrittenRecord(options);
    ASSERT_EQ(bytes.size(), options.GetSize());
    // The record starts with version byte 4 and a word holding 3. The number of selected reports
    // follows at offset 3 and the first code at offset 5, here 0x67 for 103. The selection tests
    // patch these offsets.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 4);
    EXPECT_EQ(bytes.substr(1, 2), std::string("\x03\x00", 2));
    EXPECT_EQ(bytes.substr(3, 2), std::string("\x01\x00", 2));
    EXPECT_EQ(bytes.substr(5, 2), std::string("\x67\x00", 2));
    EXPECT_EQ(bytes.back(), '\0');   // the empty imported-distribution record

    CGasAdsReportOpt back(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    ASSERT_EQ(ReadRecord(back, bytes), 1);
    // Writing the options that were read must give the same bytes, which also covers the fields
    // without a check of their own.
    EXPECT_EQ(WrittenRecord(back), bytes);
}

TEST_F(ReportOptionsTest, SelectionRules)
{
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    options.SelectReport(100);
    options.SelectReport(103);
    options.DeselectReport(103);
    options.DeselectReport(100);
    // Deselecting leaves no code behind: each slot is back to 0.
    for (WORD code : options.GetSelectedCodes())
        EXPECT_EQ(code, 0);

    // A stored 124 is dropped and the next code checked in its place.
    std::string bytes = WrittenRecord(options);
    bytes[3] = 3;
    // Two codes of 124 in a row: after the first is dropped the second moves into its place, so
    // the same slot has to be checked again. Only 105 may remain.
    const WORD codes[3] = {124, 124, 105};
    for (int i = 0; i < 3; ++i) {
        bytes[5 + 2 * i] = static_cast<char>(codes[i] & 0xFF);
        // The codes here are below 256, so the high byte is 0.
        bytes[6 + 2 * i] = 0;
    }
    ASSERT_EQ(ReadRecord(options, bytes), 1);
    EXPECT_EQ(options.GetSelectedCount(), 1);
    EXPECT_EQ(options.GetSelectedCode(0), 105);

    // More than 30 selected codes fail the read.
    bytes[3] = 31;
    EXPECT_EQ(ReadRecord(options, bytes), 0);
    EXPECT_EQ(options.GetSelectedCount(), 0);
}

TEST_F(ReportOptionsTest, OverlayListVersions)
{
    OverlayList list;
    // Fills 25 slots, f0 to f24. Index 25 then wraps round to the first one.
    for (int i = 0; i < 25; ++i)
        list.SetFile(i, CStr::FromUtf8("f" + std::to_string(i)));
    EXPECT_EQ(U(list.GetFile(25)), "f0");
    // A version 1 list is the version byte and three names in zero-filled fields of 80 bytes, with
    // no count. Reading it must leave the slots after the third empty.
    std::string v1(1, '\x01');
    for (int i = 0; i < 3; ++i) {
        std::string field = "n" + std::to_string(i);
        field.resize(80, '\0');
        v1 += field;
    }
    OverlayList back;
    ASSERT_EQ(ReadRecord(back, v1), 1);
    EXPECT_EQ(U(back.GetFile(2)), "n2");
    EXPECT_TRUE(back.GetFile(3).IsEmpty());
    EXPECT_EQ(WrittenRecord(list).size(), list.GetSize());
}

TEST_F(ReportOptionsTest, OlderImports)
{
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    // Builds the old block with zeros and sets single bytes in it. The two reports that come out
    // selected are the isotherm, 102, and 103.
    std::vector<unsigned char> si(80, 0);
    si[26] = 1;
    si[27] = 1;
    si[53] = 1;
    options.ImportLegacySIReports(si, CStr(u"cap"));
    ASSERT_EQ(options.GetSelectedCount(), 2);
    EXPECT_EQ(options.GetSelectedCode(0), 102);
    EXPECT_EQ(options.GetSelectedCode(1), 103);

    std::vector<unsigned char> sm(100, 0);
    const float inside = 6.0f;
    // The value sits at offset 26, which is not aligned for a float, so it is copied in with
    // memcpy.
    std::memcpy(&sm[26], &inside, 4);
    options.ImportLegacySMReports(sm, CStr());
    EXPECT_EQ(options.GetTubeDiameter(), 6.0);
    // 13 is beyond the accepted diameters. The import skips it without failing, and the 6.0 of the
    // import before remains.
    const float outside = 13.0f;
    std::memcpy(&sm[26], &outside, 4);
    options.ImportLegacySMReports(sm, CStr());
    EXPECT_EQ(options.GetTubeDiameter(), 6.0);
}

TEST_F(ReportOptionsTest, AnOptionsFileKeepsTheSelectionAndATypesSettings)
{
    const CFileSpec spec(CStr::FromUtf8((m_Folder / "mine.RPO").string()));
    std::string betRecord;
    {
        // The folder is fresh, so mode 4 has to create the file here. The scope closes the options
        // before the file is opened again.
        CGasAdsReportOpt options(m_pManager.get(), spec, 4, &m_Prototypes);
        ASSERT_TRUE(options.IsValid());
        options.SetDescription(CStr(u"Micropores"));
        options.SelectReport(103);
        options.GetOverlays().SetFile(0, CStr(u"/data/one.SMP"));
        auto* pBet = dynamic_cast<CTestReportType*>(options.GetReportList().FindByCode(103));
        ASSERT_NE(pBet, nullptr);
        pBet->m_nSetting = 0x3020;
        betRecord = WrittenRecord(*pBet);
        ASSERT_NE(options.SaveToFile(CFileSpec()), 0);
    }
    // Round 0 opens the existing file with mode 4, which must keep its contents, and saves it
    // again. Round 1 opens it with mode 3 and so checks what a read followed by a save has stored.
    for (int round = 0; round < 2; ++round) {
        CGasAdsReportOpt options(m_pManager.get(), spec, round == 0 ? 4 : 3, &m_Prototypes);
        ASSERT_TRUE(options.IsValid());
        EXPECT_EQ(U(options.GetDescription()), "Micropores");
        ASSERT_EQ(options.GetSelectedCount(), 1);
        EXPECT_EQ(options.GetSelectedCode(0), 103);
        EXPECT_EQ(U(options.GetOverlays().GetFile(0)), "/data/one.SMP");
        auto* pBet = dynamic_cast<CTestReportType*>(options.GetReportList().FindByCode(103));
        ASSERT_NE(pBet, nullptr);
        EXPECT_EQ(pBet->m_nSetting, 0x3020);
        EXPECT_EQ(WrittenRecord(*pBet), betRecord);
        // The other types read their defaults.
        EXPECT_EQ(dynamic_cast<CTestReportType*>(options.GetReportList().FindByCode(104))->m_nSetting, 7);
        if (round == 0) {
            ASSERT_NE(options.SaveToFile(CFileSpec()), 0);
        }
    }
}

// Options whose record claims a version this program does not read.
class CNewerReportOptions : public CGasAdsReportOpt {
public:
    using CGasAdsReportOpt::CGasAdsReportOpt;
    // The version byte goes up to 5, one past the 4 that the base class writes, so a file saved
    // through this class is refused by the base class.
    BYTE GetCurrentVersion() const override { return 5; }
};

// The options and every type's settings, as stored.
std::string WrittenWhole(CReportOptionsBase& options)
{
    // Joins the record of the options and those of the types in list order. Two equal strings mean
    // that the whole stored state is equal, which makes "nothing changed" a single comparison.
    std::string bytes = WrittenRecord(options);
    for (WORD i = 0; i < options.GetReportList().GetCount(); ++i)
        bytes += WrittenRecord(*options.GetReportList().GetAt(i));
    return bytes;
}

TEST_F(ReportOptionsTest, AnotherOptionsFileIsTakenOverWholeOrNotAtAll)
{
    auto specOf = [this](const char* name) { return CFileSpec(CStr::FromUtf8((m_Folder / name).string())); };
    std::string theirs;
    {
        CGasAdsReportOpt options(m_pManager.get(), specOf("theirs.RPO"), 4, &m_Prototypes);
        ASSERT_TRUE(options.IsValid());
        options.SetDescription(CStr(u"Theirs"));
        options.SetCaption(CStr(u"Their caption"));
        options.SelectReport(104);
        options.SelectReport(102);
        options.GetOverlays().SetFile(2, CStr(u"/data/two.SMP"));
        ASSERT_TRUE(options.SetTubeDiameter(3.5));
        auto* pBet = dynamic_cast<CTestReportType*>(options.GetReportList().FindByCode(103));
        ASSERT_NE(pBet, nullptr);
        pBet->m_nSetting = 0x0201;
        ASSERT_NE(options.SaveToFile(CFileSpec()), 0);
        // Taken from the options that were just saved, as the state that a complete take-over has
        // to reproduce.
        theirs = WrittenWhole(options);
    }
    {
        CNewerReportOptions newer(m_pManager.get(), specOf("newer.RPO"), 4, &m_Prototypes);
        ASSERT_NE(newer.SaveToFile(CFileSpec()), 0);
    }
    {
        // A container file without options.
        halden::test::CTestReportType lone(m_pManager.get(), specOf("lone.RPO"), 4, {});
        ASSERT_NE(lone.SaveToFile(CFileSpec()), 0);
    }
    halden::test::WriteFileText(m_Folder / "text.RPO", "not a container file");

    CGasAdsReportOpt mine(m_pManager.get(), specOf("mine.RPO"), 4, &m_Prototypes);
    ASSERT_TRUE(mine.IsValid());
    mine.SetCaption(CStr(u"Mine"));
    mine.SelectReport(106);
    const std::string before = WrittenWhole(mine);
    struct SCase {
        const char* name;
        bool bPostedByTheFile;
    };
    // Four files that must not be taken over: plain text, a missing file, a newer version and a
    // container without options. A partial load would show in the comparison with the bytes from
    // before.
    for (const SCase& c : {SCase{"text.RPO", false}, SCase{"missing.RPO", false}, SCase{"newer.RPO", true},
                           SCase{"lone.RPO", false}}) {
        SCOPED_TRACE(c.name);
        int nError = -1;
        EXPECT_EQ(mine.LoadFromOptionsFile(specOf(c.name), 3, nError), 0);
        // nError is 0 when the file itself has already posted the error, which here is the newer
        // version. The success below gives 0 as well, so a caller has to go by the return value
        // and not by nError alone.
        EXPECT_EQ(nError == 0, c.bPostedByTheFile);
        EXPECT_EQ(WrittenWhole(mine), before);
    }
    int nError = -1;
    ASSERT_EQ(mine.LoadFromOptionsFile(specOf("theirs.RPO"), 3, nError), 1);
    EXPECT_EQ(nError, 0);
    // Byte equality also proves that the former selection of 106 is gone and that the setting
    // 0x0201 of the BET type came across.
    EXPECT_EQ(WrittenWhole(mine), theirs);
    EXPECT_EQ(U(mine.GetCaption()), "Their caption");
    // The own file keeps its kind.
    EXPECT_EQ(U(mine.GetSubsetFile()->GetAttribute(2)), "ROpts");
}

TEST_F(ReportOptionsTest, OlderBodiesReadTheirDefaults)
{
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    // Record version 2 (body version 0): narrow texts, no header options,
    // the overlay list of version 1 and the old trailing block.
    std::string r(1, '\x02');
    // A count of 1, the code 103 and 29 empty slots: the selection always takes 30 words. No extra
    // word precedes the count, unlike in the current record.
    r += std::string("\x01\x00\x67\x00", 4) + std::string(29 * 2, '\0');
    std::string description = "Old set";
    // The old texts are fixed fields of 41 and 51 bytes filled up with zeros, so each must be
    // resized before it is appended or the later fields would shift.
    description.resize(41, '\0');
    std::string caption = "Old caption";
    caption.resize(51, '\0');
    r += description + caption + std::string(4, '\0');
    r += '\x01' + std::string(3 * 80, '\0');
    r += std::string("\x00\x00\x00\x00\x00", 5) + std::string(80, '\0');   // n = 0: one string
    r += std::string(8, '\0') + std::string(2, '\0');                          // tube, flag
    ASSERT_EQ(ReadRecord(options, r), 1);
    EXPECT_EQ(U(options.GetDescription()), "Old set");
    // The old record has no header options. After the read the caption is on but the logo is off,
    // whereas fresh options show both.
    EXPECT_EQ(options.GetShowCaption(), 1);
    EXPECT_EQ(options.GetShowLogo(), 0);
    EXPECT_EQ(U(options.GetLogoFile()), "zovlogo.emf");
    EXPECT_EQ(options.GetSelectedCode(0), 103);
}

TEST_F(ReportOptionsTest, EachOptionsReadStartsWithoutTheSummaryMarkersOfTheFileBefore)
{
    // The oldest record: no header byte of the body, the tube and the three
    // words inside, the overlay list of version 1 and the old trailing block.
    std::string oldest(1, '\x01');
    oldest += std::string("\x01\x00\x67\x00", 4) + std::string(29 * 2, '\0');
    oldest += std::string(41 + 51, '\0') + std::string(8 + 6, '\0');
    oldest += '\x01' + std::string(3 * 80, '\0');
    oldest += std::string(5, '\0') + std::string(80, '\0');
    CGasAdsReportOpt newer(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    newer.SelectReport(103);
    // A record of the current version, so that the loop covers both ends of the version range.
    const std::string current = WrittenRecord(newer);
    for (const std::string& record : {oldest, current}) {
        // A converted file before left its markers behind.
        for (ESummarySource source : {ESummarySource::BET, ESummarySource::HK, ESummarySource::MP}) {
            // The markers are global to the process, not part of an options object. Left set, they
            // would select summary parts in the next file, so a read has to clear them whatever
            // the record's version.
            SetSummaryRecordFlag(source, true);
            SetSummarySelected(source, true);
        }
        CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
        ASSERT_EQ(ReadRecord(options, record), 1);
        EXPECT_EQ(options.GetSelectedCode(0), 103);
        // Goes through all sources and not only the three set above, in case a read sets one of
        // the others.
        for (std::size_t i = 0; i < static_cast<std::size_t>(ESummarySource::Count); ++i) {
            const auto source = static_cast<ESummarySource>(i);
            EXPECT_FALSE(GetSummaryRecordFlag(source)) << i;
            EXPECT_FALSE(GetSummarySelected(source)) << i;
        }
    }
}

TEST_F(ReportFramework, TypesWithoutARecordGetTheirDefaults)
{
    ReportList prototypes;
    prototypes.SetOwning(1);
    STestReportTypeConfig bet;
    STestReportTypeConfig langmuir;
    langmuir.nCode = 104;
    // The data id names the type's record in the file. It must differ from that of the BET type,
    // or the two settings would share one record and the deletion below would hit both.
    langmuir.nDataId = 312;
    prototypes.Add(new CTestReportType(bet));
    prototypes.Add(new CTestReportType(langmuir));
    const auto path = m_Folder / "two.RPO";
    {
        CGasAdsReportOpt options(m_pManager.get(), halden::test::gas::SpecOf(path), 4, &prototypes);
        for (WORD i = 0; i < 2; ++i)
            static_cast<CTestReportType*>(options.GetReportList().GetAt(i))->m_nSetting = 42;
        ASSERT_NE(options.SaveToFile(CFileSpec()), 0);
        // Removes one record from the saved file, and Commit writes the change out. On the next
        // load only the BET type finds its 42; the other must fall back to 7.
        options.GetSubsetFile()->DeleteRecord(312);
        ASSERT_TRUE(options.GetSubsetFile()->Commit());
    }
    EXPECT_EQ(U(halden::test::gas::ReadAttribute(path, FATTR_LAYOUT_VERSION)), "V01.00");
    EXPECT_EQ(U(halden::test::gas::ReadAttribute(path, FATTR_KIND)), "ROpts");
    EXPECT_EQ(U(halden::test::gas::ReadAttribute(path, FATTR_DESCRIPTION)), "Report Options");
    CGasAdsReportOpt options(m_pManager.get(), halden::test::gas::SpecOf(path), 3, &prototypes);
    EXPECT_EQ(static_cast<CTestReportType*>(options.GetReportList().GetAt(0))->m_nSetting, 42);
    EXPECT_EQ(static_cast<CTestReportType*>(options.GetReportList().GetAt(1))->m_nSetting, 7);
}

TEST_F(ReportOptionsTest, SelectedTypesInListOrder)
{
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    // Selected in reverse on purpose: the results must follow the order of the registered list,
    // 100, 105, 111, and not the order of selection.
    options.SelectReport(111);   // the manufacturing isotherm needs option key 6
    options.SelectReport(105);
    options.SelectReport(100);
    EXPECT_EQ(options.GetSelectedReportType(0)->GetReportCode(), 100);
    EXPECT_EQ(options.GetSelectedReportType(1)->GetReportCode(), 105);
    EXPECT_EQ(options.GetSelectedReportType(2)->GetReportCode(), 111);
    // An index past the last selected type falls back to the first type of the list instead of
    // null.
    EXPECT_EQ(options.GetSelectedReportType(3), options.GetReportList().GetAt(0));
    // Kind 111 depends on option key 6. Without the key it stays selected but is not counted as
    // available, so 3 becomes 2.
    ClearOptionKey(6);
    EXPECT_EQ(options.CountSelectedAvailable(), 2);
    SetOptionKey(6);
    EXPECT_EQ(options.CountSelectedAvailable(), 3);
    ClearOptionKey(6);
}

TEST_F(ReportOptionsTest, TheDialogsChooseReportsAndOverlays)
{
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    EXPECT_EQ(options.ChooseOverlayFiles(), 0);   // no chooser registered
    EXPECT_EQ(options.ChooseReports(), 0);
    bool bCancel = true;
    std::vector<CStr> preselected;
    // The lambda holds references to locals of this test, which is why the chooser is unregistered
    // again at the end.
    SetOverlayFileChooser([&](const std::vector<CStr>& given, std::vector<CStr>& chosen) {
        preselected = given;
        if (bCancel)
            return false;
        chosen = {CStr(u"/b.SMP"), CStr(u"/c.SMP")};
        return true;
    });
    SetReportSelectionDialog([](CReportOptionsBase&) { return 0x101; });
    options.GetOverlays().SetFile(3, CStr(u"/a.SMP"));
    // A cancelled choice must leave the list as it was. The chooser receives only the one name
    // that is set, without the empty slots before it.
    EXPECT_EQ(options.ChooseOverlayFiles(), 0);
    EXPECT_EQ(U(options.GetOverlays().GetFile(3)), "/a.SMP");
    ASSERT_EQ(preselected.size(), 1u);
    bCancel = false;
    EXPECT_EQ(options.ChooseOverlayFiles(), 1);
    // The chosen files replace the whole list from slot 0 on, so the old name in slot 3
    // disappears.
    EXPECT_EQ(U(options.GetOverlays().GetFile(0)), "/b.SMP");
    EXPECT_EQ(U(options.GetOverlays().GetFile(1)), "/c.SMP");
    EXPECT_TRUE(options.GetOverlays().GetFile(3).IsEmpty());
    // The dialog answers 0x101, yet ChooseReports reports a plain 1.
    EXPECT_EQ(options.ChooseReports(), 1);
    SetOverlayFileChooser(nullptr);
    SetReportSelectionDialog(nullptr);
}

TEST_F(ReportOptionsTest, ThePrintedOptionsStopAtTheFirstEmptyOverlay)
{
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    options.GetOverlays().SetFile(0, CStr(u"/o0.SMP"));
    options.GetOverlays().SetFile(1, CStr(u"/o1.SMP"));
    // Slot 2 stays empty, so the name in slot 3 lies behind a gap and must not be printed.
    options.GetOverlays().SetFile(3, CStr(u"/o3.SMP"));
    options.SelectReport(103);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"p"));
    CReportDataItemBase* pLast = options.AddExportItems(&page, &model, nullptr, nullptr);
    ASSERT_NE(pLast, nullptr);
    // Joins the texts of all columns, so the search does not depend on the row or column in which
    // a name is printed.
    std::string values;
    for (std::size_t i = 0; i < model.GetColumns().GetCount(); ++i) {
        for (const CStr& text : model.GetColumns().GetAt(i)->GetTexts())
            values += U(text) + "|";
    }
    EXPECT_NE(values.find("/o1.SMP"), std::string::npos);
    EXPECT_EQ(values.find("/o3.SMP"), std::string::npos);
    // One text line per registered type after the table.
    EXPECT_EQ(page.GetItemCount(), 1u + 22u);
}

TEST_F(ReportOptionsTest, TheCollectedDataReadsRangesAndTranspiration)
{
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    // Reads through the interface the collected data uses, while the changes below go through the
    // options. Both must show the same state.
    const ICollectedReportOptions& view = options;
    EXPECT_FALSE(view.UsesThermalTranspiration());
    EXPECT_EQ(view.GetTubeDiameter(), 9.53);
    EXPECT_FALSE(view.SmoothsLowPressure());
    int mode = -1;
    // Code 124 is not registered in this list, so there is no range to report and the result is
    // false.
    EXPECT_FALSE(view.GetRangeMode(124, mode));
    ASSERT_TRUE(view.GetRangeMode(103, mode));
    EXPECT_EQ(mode, 1);
    options.SetRange(103, 0.05, 0.3);
    auto* pBet = static_cast<CReportType*>(options.GetReportList().FindByCode(103));
    // SetRange gives only the two ends; the relative flag of the type stays at 1.
    EXPECT_EQ(pBet->GetPressureRange(), CPressureRange(0.05, 0.3, 1));
    options.SetTranspirationCorrection(1);
    EXPECT_TRUE(view.UsesThermalTranspiration());
}

TEST(DataSet, BranchBoundsShareTheLastAdsorptionPoint)
{
    GAD set(nullptr);
    EXPECT_EQ(U(set.GetAdsorptive()), "N2");
    for (int i = 0; i < 5; ++i)
        set.GetPoints().Append(CPressureData());
    set.SetBranchCount(0, 3);
    // The counts add up to 6 for 5 rows, so the last adsorption point at index 2 also begins the
    // desorption branch. The ends are exclusive, which gives 0 to 3 and 2 to 5.
    set.SetBranchCount(1, 3);   // 3 + 3 differs from 5 rows: shared point
    EXPECT_EQ(set.BranchStart(true), 0);
    EXPECT_EQ(set.BranchEnd(true), 3);
    EXPECT_EQ(set.BranchStart(false), 2);
    EXPECT_EQ(set.BranchEnd(false), 5);
    set.SetBranchCount(1, 2);   // 3 + 2 rows: the desorption branch follows
    EXPECT_EQ(set.BranchStart(false), 3);
    // A property that was never set reads as 0.
    EXPECT_EQ(set.GetProperty(7), 0.0);
}

} // namespace
