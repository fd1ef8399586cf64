// The DFT report types: their records (current and older), the calculation
// pass with its pages and headings, the interactive slots, the data-range
// checks, the tables and the graphs they print.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DFTRunFixture.h"
#include "DFTTestUtil.h"
#include "core/BinaryIO.h"
#include "reports/dft/DFTReportType.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTValues.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using dfttest::NewType;

// Turns a type, a graph or an entry list into its stored bytes, so that tests can compare records
// as strings, cut them short or patch the leading version byte. A failed write is reported but
// does not stop the test, and the bytes written so far are still returned.
std::string Bytes(CDataContainer& part)
{
    std::ostringstream os;
    EXPECT_NE(part.Write(os), 0);
    return os.str();
}

// Hands a refusal back as false instead of asserting, because several tests expect the read to
// fail. It does not look at whether bytes are left over after the read.
bool ReadBytes(CDataContainer& part, const std::string& bytes)
{
    std::istringstream is(bytes);
    return part.Read(is) != 0;
}

// Gives null when entry i is not a distribution graph, such as the result table at 0. Callers that
// walk a whole list must test the pointer; those that name a fixed position rely on the order of
// entries checked in KindsHaveTheirListsAndAnswers.
CDFTResultGraph* Graph(CDFTReportType& type, WORD i)
{
    return dynamic_cast<CDFTResultGraph*>(type.GetSubReports().GetAt(i));
}

// Gives every entry options of its own: plot type, second quantity, fixed
// axes, and some entries switched off.
void MarkEntries(CDFTReportType& type)
{
    // The values come from the entry's position, so an entry stored or restored in the wrong place
    // shows up in the bytes. Entry 4 of a pore-size type, for example, is switched off (4 % 3 is
    // 1) and gets plot type 0, second quantity 4, a fixed x axis from 5 to 104 and an automatic y
    // axis whose stored maximum is 4.5.
    for (WORD i = 0; i < type.GetSubReports().GetCount(); ++i) {
        CBaseReport* p = type.GetSubReports().GetAt(i);
        p->SetEnabled(i % 3 == 1 ? 0 : 1);
        if (auto* g = dynamic_cast<CDFTResultGraph*>(p)) {
            g->m_nPlotType = i % 2;
            // The remainder keeps the code within 0 to 10, the range of second quantities used in
            // these tests.
            g->m_nSecond = static_cast<WORD>(i % 11);
            g->m_xAxis.SetAutomatic(false);
            g->m_xAxis.GetMinimum().SetStoredValue(1.0 + i);
            g->m_xAxis.GetMaximum().SetStoredValue(100.0 + i);
            g->m_yAxis.SetAutomatic(i % 2 == 0);
            // Set even where the y axis is automatic, so the record has to keep a limit that is
            // not in use at the moment.
            g->m_yAxis.GetMaximum().SetStoredValue(0.5 + i);
        }
    }
}

// The tests on this fixture run real calculations on its data sets and model library; the plain
// TEST cases work on bare types and records. Googletest builds a new fixture object for each test,
// so the sets added by one do not reach the next.
class DFTReportTypeTest : public dfttest::DFTRunFixture {};

// ---- records --------------------------------------------------------------------------------

TEST(DFTReportTypeRecord, KindsHaveTheirListsAndAnswers)
{
    // Pins the make-up of a new type of each kind: the number of entries, the kind code, the model
    // kind and the order of the graphs. Stored records depend on that order, since entries are
    // read back by position.
    auto pore = NewType<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    auto energy = NewType<CDFTSurfaceEnergyReportType>(RC_DFT_SURFACE_ENERGY);
    auto dual = NewType<CDFTDualModelReportType>(RC_DFT_DUAL_MODEL);
    EXPECT_EQ(pore->GetSubReports().GetCount(), 12);
    EXPECT_EQ(energy->GetSubReports().GetCount(), 7);
    EXPECT_EQ(dual->GetSubReports().GetCount(), 12);
    EXPECT_EQ(pore->GetCode(), 328);
    EXPECT_EQ(energy->GetCode(), 329);
    EXPECT_EQ(dual->GetCode(), 340);
    EXPECT_EQ(energy->m_model.GetKind(), 1);
    EXPECT_EQ(energy->m_secondModel.GetKind(), 1);
    EXPECT_EQ(pore->m_model.GetKind(), 0);
    // The quantity of the graphs at entries 2 to 9, in list order. Codes 9 and 10 stand out of
    // sequence at entries 4 and 8, the two places that a version 1 record does not fill.
    const WORD poreGraphs[] = {2, 3, 9, 4, 5, 6, 10, 7};
    for (WORD i = 0; i < 8; ++i) {
        ASSERT_NE(Graph(*pore, static_cast<WORD>(i + 2)), nullptr);
        EXPECT_EQ(Graph(*pore, static_cast<WORD>(i + 2))->GetQuantity(), poreGraphs[i]);
        // A graph answers with a report type exactly when its quantity is a volume; for the area
        // quantities the pointer stays null.
        EXPECT_EQ(Graph(*pore, static_cast<WORD>(i + 2))->GetReportType() != nullptr,
                  CDFTResultGraph::IsVolumeQuantity(poreGraphs[i]));
    }
    EXPECT_NE(dynamic_cast<CDFTGoodnessOfFitGraph*>(energy->GetSubReports().GetAt(5)), nullptr);
    // The logarithmic fit graph comes before the linear one, the order in which the version 1 list
    // holds them too.
    EXPECT_TRUE(dynamic_cast<CDFTGoodnessOfFitGraph*>(energy->GetSubReports().GetAt(5))->IsLogarithmic());
    EXPECT_FALSE(dynamic_cast<CDFTGoodnessOfFitGraph*>(energy->GetSubReports().GetAt(6))->IsLogarithmic());
    // Compared exactly, so the default lower bound has to be kept as given, without rounding or
    // conversion.
    EXPECT_EQ(dual->m_secondRange.GetLow(), 1e-9);
}

TEST(DFTReportTypeRecord, CurrentRecordRoundTripsByteForByte)
{
    // The copy has to be of the same class as the source, because a type refuses a list with
    // another number of entries. That is why each code builds its own pair.
    for (WORD code : {RC_DFT_PORE_SIZE, RC_DFT_SURFACE_ENERGY, RC_DFT_DUAL_MODEL}) {
        std::unique_ptr<CDFTReportType> type;
        std::unique_ptr<CDFTReportType> copy;
        if (code == RC_DFT_PORE_SIZE) {
            type = NewType<CDFTPoreSizeReportType>(code);
            copy = NewType<CDFTPoreSizeReportType>(code);
        } else if (code == RC_DFT_SURFACE_ENERGY) {
            type = NewType<CDFTSurfaceEnergyReportType>(code);
            copy = NewType<CDFTSurfaceEnergyReportType>(code);
        } else {
            type = NewType<CDFTDualModelReportType>(code);
            copy = NewType<CDFTDualModelReportType>(code);
        }
        MarkEntries(*type);
        // Index 14 is the slot for the user's own smoothing value, after the fixed ones at 0 to
        // 13. Choosing it and storing 0.2 there makes the record carry both the choice and the
        // value, which GetValue must give back after reading.
        type->m_regularization.SetIndex(14);
        type->m_regularization.SetValueAt(14, 0.2);
        type->m_model = CDFTModelID(0, 1, 1, 87.3, u"Ar", u"Ar cyl", u"Pore Size", u"argon kernel");
        type->m_strSecondSample = CStr(u"/data/second.smp");
        type->m_secondModel.SetName(u"second");
        type->m_secondRange.Set(0.001, 0.5, 1);
        type->GetPressureRange().Set(1e-5, 0.95, 1);
        const std::string bytes = Bytes(*type);
        // GetSize has to agree with what Write really puts out; the older-record tests below use
        // it to find where parts of a record begin and end.
        EXPECT_EQ(bytes.size(), type->GetSize()) << code;
        // The first byte is the record's version, and the current one is 2.
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 2);
        ASSERT_TRUE(ReadBytes(*copy, bytes)) << code;
        // Writing the copy again and comparing bytes covers every stored field at once, including
        // axis limits and entry options that have no check of their own here.
        EXPECT_EQ(Bytes(*copy), bytes) << code;
        EXPECT_EQ(copy->m_strSecondSample, CStr(u"/data/second.smp"));
        EXPECT_EQ(copy->m_regularization.GetValue(), 0.2);
        // A clone carries the same settings.
        auto clone = type->Clone(nullptr);
        EXPECT_EQ(Bytes(*clone), bytes) << code;
    }
}

// Settings read back (a snapshot restored, as a cancelled option window
// does) go into the definitions the type holds: a window open on one of
// them keeps editing the type's own.
TEST(DFTReportTypeRecord, ReadingBackKeepsTheDefinitions)
{
    auto type = NewType<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    MarkEntries(*type);
    const std::string before = Bytes(*type);
    // Plain pointers that own nothing, kept to compare addresses later. If a restore rebuilt the
    // list, the entries would hold the same settings at other addresses.
    std::vector<const CBaseReport*> held;
    for (WORD i = 0; i < type->GetSubReports().GetCount(); ++i)
        held.push_back(type->GetSubReports().GetAt(i));
    // The snapshot has to be taken before the changes below, as it is the state that
    // RestoreSnapshot goes back to.
    type->PushSnapshot();
    for (WORD i = 0; i < type->GetSubReports().GetCount(); ++i) {
        // The opposite of what MarkEntries set, so that every entry differs from the snapshot.
        type->GetSubReports().GetAt(i)->SetEnabled(i % 3 == 1 ? 1 : 0);
        if (CDFTResultGraph* g = Graph(*type, i))
            g->m_nPlotType = static_cast<WORD>(1 - g->m_nPlotType);
    }
    // Shows that the changes reach the record. Without this the equality after the restore would
    // also hold if nothing had been changed.
    ASSERT_NE(Bytes(*type), before);
    type->RestoreSnapshot();
    // Equal bytes show that the settings came back; the loop below shows that they came back into
    // the same objects.
    EXPECT_EQ(Bytes(*type), before);
    ASSERT_EQ(type->GetSubReports().GetCount(), held.size());
    for (WORD i = 0; i < type->GetSubReports().GetCount(); ++i)
        EXPECT_EQ(type->GetSubReports().GetAt(i), held[i]) << i;
    type->ClearSnapshots();
    // A record read whole does the same.
    ASSERT_TRUE(ReadBytes(*type, before));
    for (WORD i = 0; i < type->GetSubReports().GetCount(); ++i)
        EXPECT_EQ(type->GetSubReports().GetAt(i), held[i]) << i;
}

// Builds a version 1 record by hand, from the head of a current record and a list of ten entries,
// and checks where each entry lands among the twelve of today. Old positions 0 to 3 stay, 4 to 6
// move to 5 to 7, 7 goes to 9, and the fit graphs at 8 and 9 go to 10 and 11. New entries 4 and 8
// take defaults.
TEST(DFTReportTypeRecord, VersionOneRecordMovesTheTenEntriesOfAPoreSizeType)
{
    auto source = NewType<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    source->m_regularization.SetIndex(7);
    // Set in the source but cut off with the tail of the record, since a version 1 record ends its
    // settings before the second sample.
    source->m_strSecondSample = CStr(u"/would/be/lost");
    const std::string current = Bytes(*source);
    // The settings block, smoothing, model and range as they stand.
    const std::size_t head = source->CReportTypeBase::GetSize() + source->m_regularization.GetSize() +
                             source->m_model.GetSize() + source->GetPressureRange().GetSize();
    // The older list: result table, isotherm table, graphs 2, 3, 4, 5, 6, 7
    // and the two fit graphs, each marked by its second quantity or flag.
    using G = CDFTResultGraph;
    CBaseReportList old(10, true);
    // The six quantities of the older list, without the two that now stand at entries 4 and 8.
    const G::EType kinds[] = {G::CumulativeArea, G::IncrementalArea, G::AreaPerLogWidth,
                              G::CumulativeVolume, G::IncrementalVolume, G::VolumePerLogWidth};
    old.SetAt(0, new CDFTResultTable(0));
    old.SetAt(1, new CDFTIsothermTable());
    for (WORD k = 0; k < 6; ++k) {
        auto* g = new G(0, kinds[k]);
        // Marks each graph with its old position, 2 to 7, so that it can be recognised after the
        // move.
        g->m_nSecond = static_cast<WORD>(k + 2);
        g->m_nPlotType = 1;
        old.SetAt(static_cast<WORD>(k + 2), g);
    }
    // These two carry no second quantity; the flag tells them apart, and below one of them is
    // switched off.
    old.SetAt(8, new CDFTGoodnessOfFitGraph(1));
    old.SetAt(9, new CDFTGoodnessOfFitGraph(0));
    // Switching off one entry that keeps its place and one that moves, from 9 to 11, shows whether
    // the enabled flag travels with its entry.
    old.GetAt(1)->SetEnabled(0);
    old.GetAt(9)->SetEnabled(0);
    // The version byte is replaced by 1, so the copy of the head starts at offset 1 and takes head
    // - 1 bytes. The old list follows directly, with nothing of the second sample, second model or
    // second range between them.
    std::string bytes = std::string(1, '\x01') + current.substr(1, head - 1) + Bytes(old);
    // The extra zero byte in front belongs to the seed, where it picks the kind, and is not part
    // of the record read below.
    halden::test::OfferFuzzSeed("dft_settings_v1", std::string(1, '\x00') + bytes);

    auto type = NewType<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    // A value that the older record cannot supply. Reading has to clear it, or the settings of the
    // type's earlier use would show through.
    type->m_strSecondSample = CStr(u"stale");
    ASSERT_TRUE(ReadBytes(*type, bytes));
    ASSERT_EQ(type->GetSubReports().GetCount(), 12);
    EXPECT_TRUE(type->m_strSecondSample.IsEmpty());
    EXPECT_EQ(type->m_regularization.GetIndex(), 7);
    // The entries that the older list lacks come in switched off, so a stored report does not gain
    // pages when it is opened again.
    EXPECT_FALSE(type->GetSubReports().GetAt(4)->IsEnabled());
    EXPECT_FALSE(type->GetSubReports().GetAt(8)->IsEnabled());
    EXPECT_EQ(Graph(*type, 4)->m_nSecond, 1);
    EXPECT_EQ(Graph(*type, 8)->m_nSecond, 1);
    // The old entry 1 is still at 1 and the old entry 9 is now at 11, both still off, while the
    // old entry 8, left on, is at 10.
    EXPECT_FALSE(type->GetSubReports().GetAt(1)->IsEnabled());
    EXPECT_FALSE(type->GetSubReports().GetAt(11)->IsEnabled());
    EXPECT_TRUE(type->GetSubReports().GetAt(10)->IsEnabled());
    // Where the old graphs 2 to 7 now stand. The old entry 4, for example, comes with k = 2, is
    // expected at position 5 and must still carry the mark 4.
    const WORD positions[] = {2, 3, 5, 6, 7, 9};
    for (WORD k = 0; k < 6; ++k) {
        EXPECT_EQ(Graph(*type, positions[k])->m_nSecond, k + 2) << positions[k];
        EXPECT_EQ(Graph(*type, positions[k])->m_nPlotType, 1) << positions[k];
        EXPECT_TRUE(Graph(*type, positions[k])->IsEnabled());
    }
    // Written again, the record is a current one.
    EXPECT_EQ(static_cast<unsigned char>(Bytes(*type)[0]), 2);
}

TEST(DFTReportTypeRecord, OlderSurfaceEnergyGraphReadsItsDifferentialAreaAsNine)
{
    // The same bytes are read for both kinds, because the code is changed for kind 1 alone; in a
    // graph of kind 0 the value 4 keeps its meaning.
    for (WORD kind : {WORD{1}, WORD{0}}) {
        CDFTResultGraph graph(kind, CDFTResultGraph::CumulativeArea);
        graph.m_nSecond = 4;
        std::string bytes = Bytes(graph);
        EXPECT_EQ(bytes.size(), graph.GetSize());
        // A graph has a version byte of its own, apart from that of the type's record. Overwriting
        // it is enough to present the same content as an older graph.
        bytes[0] = 1;
        CDFTResultGraph read(kind, CDFTResultGraph::CumulativeArea);
        ASSERT_TRUE(ReadBytes(read, bytes));
        EXPECT_EQ(read.m_nSecond, kind == 1 ? 9 : 4);
        // With the current version the value is taken as it stands, for both kinds; changing it
        // here as well would alter the setting on each load.
        bytes[0] = 2;
        ASSERT_TRUE(ReadBytes(read, bytes));
        EXPECT_EQ(read.m_nSecond, 4);
    }
}

// A record is accepted only if its list fits the reading type, and after a refusal the type must
// still hold its full set of entries. Both directions are tried: seven entries offered to twelve,
// and twelve offered to seven.
TEST(DFTReportTypeRecord, ListOfTheWrongShapeIsRefused)
{
    auto pore = NewType<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    auto energy = NewType<CDFTSurfaceEnergyReportType>(RC_DFT_SURFACE_ENERGY);
    // A surface-energy record read by a pore-size type: seven entries.
    EXPECT_FALSE(ReadBytes(*pore, Bytes(*energy)));
    EXPECT_EQ(pore->GetSubReports().GetCount(), 12);
    EXPECT_FALSE(ReadBytes(*energy, Bytes(*pore)));
    EXPECT_EQ(energy->GetSubReports().GetCount(), 7);
    // Every truncation fails without harm.
    const std::string bytes = Bytes(*pore);
    // The lengths tried are 0, 7, 14 and so on, below the full size, so the empty record is among
    // them and the whole one is not. The same object is used throughout and has to stand up to one
    // failed read after another.
    for (std::size_t n = 0; n < bytes.size(); n += 7)
        EXPECT_FALSE(ReadBytes(*pore, bytes.substr(0, n))) << n;
    // Seeds of the settings fuzz target, whose first byte picks the kind.
    halden::test::OfferFuzzSeed("dft_settings_pore", std::string(1, '\x00') + bytes);
    halden::test::OfferFuzzSeed("dft_settings_energy", std::string(1, '\x01') + Bytes(*energy));
    auto dual = NewType<CDFTDualModelReportType>(RC_DFT_DUAL_MODEL);
    // The marks and the path give this seed settings that differ from the defaults.
    MarkEntries(*dual);
    dual->m_strSecondSample = CStr(u"/data/second.smp");
    halden::test::OfferFuzzSeed("dft_settings_dual", std::string(1, '\x02') + Bytes(*dual));
}

TEST(DFTReportTypeRecord, RecordOfTheSettingsBlockAloneTakesTheDefaults)
{
    auto type = NewType<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    type->SetTitleText(CStr(u"My DFT"));
    const std::string full = Bytes(*type);
    // A version 1 record that stops right after the settings block. The version byte is replaced
    // and the rest of the block copied, one byte less than its size because that byte is already
    // there.
    const std::string block = std::string(1, '\x01') + full.substr(1, type->CReportTypeBase::GetSize() - 1);
    auto read = NewType<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    // Values other than the defaults, so the checks below can tell a reset from a field that was
    // merely left alone.
    read->m_regularization.SetIndex(9);
    read->m_strSecondSample = CStr(u"x");
    ASSERT_TRUE(ReadBytes(*read, block));
    EXPECT_EQ(read->GetTitleText(), CStr(u"My DFT"));
    EXPECT_EQ(read->m_regularization.GetIndex(), 0);
    EXPECT_TRUE(read->m_strSecondSample.IsEmpty());
    EXPECT_EQ(read->GetSubReports().GetCount(), 12);
    // The type written again equals the full record of one that had only its title changed, which
    // covers the defaults of all the fields not checked singly.
    EXPECT_EQ(Bytes(*read), full);
}

// ---- the pass and its pages ----------------------------------------------------------------

TEST_F(DFTReportTypeTest, ErrorPageComesFirstAndAFailedFirstDataSetLeavesItAlone)
{
    auto type = Configured<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    for (WORD i = 0; i < 12; ++i)
        type->GetSubReports().GetAt(i)->SetEnabled(i == 0 || i == 2 || i == 10 ? 1 : 0);
    // The first set fits the model, while the second names another adsorptive and fails. The run
    // still counts as successful because the first set is the primary result.
    AddSet(m_first);
    AddSet(m_second, u"Ar");
    ASSERT_EQ(type->CalculateSets(m_sets, 2), 1);
    EXPECT_TRUE(type->HasErrors());
    EXPECT_TRUE(type->HasPrimaryResult());
    // Three enabled sub-reports and the error page in front of them.
    EXPECT_EQ(type->GetSubReportCount(), 4);
    const CStr name = type->GetNameText();
    EXPECT_EQ(type->GetSubReportTitle(0),
              CStr::Concat(CStr::Concat(name, CStr(u"  ")), CStr(CDFTReportType::IDS_ERRORS_PAGE)));
    // With the error page at 0, the enabled entries 0, 2 and 10 answer to numbers 1, 2 and 3.
    // Titles 1 and 3 are therefore those of entries 0 and 10; switched-off entries take no number.
    EXPECT_EQ(type->GetSubReportTitle(1), CStr::Concat(CStr::Concat(name, CStr(u" ")), CStr(9341)));
    EXPECT_EQ(type->GetSubReportTitle(3), CStr::Concat(CStr::Concat(name, CStr(u" ")), CStr(9336)));
    ASSERT_NE(type->GetResult(0), nullptr);
    // Results keep the position of their data set. A failed overlay leaves a null in its place, so
    // code that walks the results must test each one.
    EXPECT_EQ(type->GetResult(1), nullptr);

    m_sets.RemoveAll();
    // Now the first set is the one that does not match. The second would fit, but it is not
    // calculated without a primary result, and its slot stays null.
    AddSet(m_first, u"Kr");
    AddSet(m_second);
    // The return value is 1 here too, so it does not tell whether a fit succeeded. Callers have to
    // ask HasPrimaryResult.
    ASSERT_EQ(type->CalculateSets(m_sets, 2), 1);
    EXPECT_FALSE(type->HasPrimaryResult());
    EXPECT_EQ(type->GetSubReportCount(), 1);
    EXPECT_EQ(type->GetSlotCount(), 2u);
    EXPECT_EQ(type->GetResult(1), nullptr);
    CReportModel model;
    CReportTypeData& page = model.AddPage(type->GetSubReportTitle(0));
    // The error page must print with no result at all behind it.
    EXPECT_NE(type->PrintReport(0, model, page, m_sets, nullptr), nullptr);
}

TEST_F(DFTReportTypeTest, TwoOverlaysOfOneFileAddItsHeadingOnce)
{
    auto type = Configured<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    AddSet(m_first);
    AddSet(m_second, u"Ar");
    AddSet(m_second, u"Ar");
    ASSERT_EQ(type->CalculateSets(m_sets, 3), 1);
    // The expected heading is put together in the same way as the type does it, with the path
    // shortened to 54, so that the comparison is of whole strings.
    CStr heading(CDFTReportType::IDS_OVERLAY_HEADING);
    heading += CFileSpec(CStr(u"/data/second.smp")).GetCompactPath(54);
    const std::vector<CStr>& errors = type->GetErrorList().GetErrors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), heading), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), CStr(CDFTReportType::IDS_OVERLAY_NOTE)), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), CStr(CDFTReportType::IDS_SAMPLE_HEADING)), 1);
    // Each failed overlay still tells its own mismatch.
    EXPECT_EQ(errors.size(), 5u);
}

TEST_F(DFTReportTypeTest, DualTypeNamingAMissingSecondSampleFailsWithThePath)
{
    auto type = Configured<CDFTDualModelReportType>(RC_DFT_DUAL_MODEL);
    // A path in the test's own program folder at which no file has been made.
    type->m_strSecondSample = CStr::FromUtf8((m_program / "gone.smp").string());
    AddSet(m_first);
    ASSERT_EQ(type->CalculateSets(m_sets, 1), 1);
    EXPECT_FALSE(type->HasPrimaryResult());
    EXPECT_FALSE(type->SecondSampleExists());
    const std::vector<CStr>& errors = type->GetErrorList().GetErrors();
    ASSERT_FALSE(errors.empty());
    // The message about the missing sample is the last one in the list and contains the path as
    // the user gave it.
    EXPECT_NE(errors.back().Find(type->m_strSecondSample), -1);
    // An empty path fits the first sample alone.
    type->m_strSecondSample = CStr();
    // The same object is calculated again, so the failure of the pass before must not linger in
    // it.
    ASSERT_EQ(type->CalculateSets(m_sets, 1), 1);
    EXPECT_TRUE(type->HasPrimaryResult());
    EXPECT_FALSE(type->GetResult(0)->HasSecondIsotherm());
}

TEST_F(DFTReportTypeTest, InteractiveModeComputesOneSlotPerPass)
{
    auto type = Configured<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    AddSet(m_first);
    AddSet(m_second);
    type->SetInteractive(true);
    ASSERT_EQ(type->CalculateSets(m_sets, 2), 1);
    // Two data sets give 16 slots: one for each of the 15 smoothing indices of the first set, in
    // slots 0 to 14, and one for the overlay in slot 15, fitted at the chosen index.
    ASSERT_EQ(type->GetSlotCount(), 16u);
    EXPECT_EQ(type->CountComputed(), 1);
    // The chosen index is computed first, so that its result can be shown while the remaining
    // slots are still empty.
    EXPECT_TRUE(type->IsSlotComputed(4));
    EXPECT_TRUE(type->IsInteractiveIncomplete());
    // A position of 0 gives the chosen index 4, not index 0, although index 0 is the smallest
    // value on the axis.
    EXPECT_EQ(type->NearestSmoothingIndex(0.0), 4);
    int passes = 1;
    // Each further call fills one more slot. The limit of 40 ends the loop if the type never
    // reports itself complete, and the count below then fails.
    while (type->IsInteractiveIncomplete() && passes < 40) {
        type->CalculateSets(m_sets, 2);
        ++passes;
    }
    // The count starts at 1 for the pass made before the loop, so 16 passes fill 16 slots.
    EXPECT_EQ(passes, 16);
    EXPECT_EQ(type->CountComputed(), 16);
    ASSERT_NE(type->GetResult(15), nullptr);
    EXPECT_EQ(type->GetResult(15)->m_strFile, CStr(u"/data/second.smp"));
    EXPECT_EQ(type->GetResult(15)->GetIndex(), 4);
    EXPECT_EQ(type->GetResult(3)->GetIndex(), 3);
    EXPECT_EQ(type->GetResult(3)->m_strFile, CStr(u"/data/first.smp"));
    // Index 0 stands at 1e-6 on the smoothing axis.
    EXPECT_EQ(type->NearestSmoothingIndex(5.4e-6), 0);
    // The border between indices 0 and 1 lies between 5.4e-6 and 6e-6.
    EXPECT_EQ(type->NearestSmoothingIndex(6e-6), 1);
    EXPECT_EQ(type->NearestSmoothingIndex(0.09), 9);
    // A position beyond the axis falls to 13, the last fixed value, and not to the user's slot 14.
    EXPECT_EQ(type->NearestSmoothingIndex(100.0), 13);
    // Nothing computed yet starts the slots again.
    type->ClearComputedFlags();
    type->CalculateSets(m_sets, 2);
    EXPECT_EQ(type->CountComputed(), 1);
}

TEST_F(DFTReportTypeTest, DataRangeRowsWarnOutsideWhatTheKernelsReach)
{
    // The lowest and highest pressure of a small set, and whether the row for each end has to
    // warn.
    struct Case {
        bool bPoreSize;
        double dLowest;
        double dHighest;
        bool bLowWarns;
        bool bHighWarns;
    };
    // The cases stand on both sides of the limits. At the low end 0.1 / 760, about 0.0001316,
    // passes and 0.0002 warns. At the high end a pore-size type passes 0.9 and warns at 0.9001,
    // while a surface-energy type passes 0.6 and warns at 0.61.
    const Case cases[] = {
        {true, 0.0002, 0.5, true, false},  {true, 0.0001, 0.5, false, false},
        {true, 0.00013157894736842105, 0.9, false, false}, {true, 0.0001, 0.9001, false, true},
        {false, 0.0001, 0.6, false, false}, {false, 0.0001, 0.61, false, true}, {false, 0.0002, 0.91, true, true},
    };
    for (const Case& c : cases) {
        GADList sets;
        // The middle point of 0.1 lies between the ends in all the cases, so it does not affect
        // the rows.
        sets.Append(halden::test::NewPointSet({c.dLowest, 0.1, c.dHighest}, {1.0, 2.0, 3.0}));
        std::unique_ptr<CDFTReportType> type;
        if (c.bPoreSize)
            type = NewType<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
        else
            type = NewType<CDFTSurfaceEnergyReportType>(RC_DFT_SURFACE_ENERGY);
        const auto rows = type->CheckDataRange(sets);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].nLabel, CDFTReportType::IDS_RANGE_LABEL);
        EXPECT_EQ(rows[0].bWarning, c.bLowWarns) << c.dLowest;
        EXPECT_EQ(rows[0].nText, c.bLowWarns ? 10007u : 3220u);
        // The second row has no label of its own; the label of the first stands for both.
        EXPECT_EQ(rows[1].nLabel, 0u);
        EXPECT_EQ(rows[1].bWarning, c.bHighWarns) << c.dHighest;
        // The text for the high end differs between the kinds, as their upper limits do. For a row
        // without a warning the text is not checked.
        if (c.bHighWarns) {
            EXPECT_EQ(rows[1].nText, c.bPoreSize ? 10009u : 10011u);
        }
        // CheckDataRange gives two rows even when all is well, but HasParameterRows answers true
        // only when at least one of them warns.
        EXPECT_EQ(type->HasParameterRows(sets), c.bLowWarns || c.bHighWarns);
    }
    // No points in the range: no rows.
    GADList sets;
    // Both points lie above the upper bound of 0.9 set below, so the range leaves nothing to
    // check.
    sets.Append(halden::test::NewPointSet({0.95, 0.97}, {1.0, 2.0}));
    auto type = NewType<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    type->GetPressureRange().Set(0.0, 0.9, 1);
    EXPECT_TRUE(type->CheckDataRange(sets).empty());
}

// ---- tables -----------------------------------------------------------------------------------

std::size_t RowCount(const CReportDataItemBase* pItem, std::size_t column)
{
    // The cast gives null both for a null item and for one that is not a table, and either counts
    // as no rows. A missing column does the same, so a wrong layout fails the row count instead of
    // crashing the test.
    const auto* pTable = dynamic_cast<const CReportTableData*>(pItem);
    if (pTable == nullptr || pTable->GetInfo(column) == nullptr || pTable->GetInfo(column)->m_pColumn == nullptr)
        return 0;
    const CDataSetColumn& c = *pTable->GetInfo(column)->m_pColumn;
    // A column may hold texts or numbers; the longer of the two is its number of rows.
    return std::max(c.GetTexts().size(), c.GetCount());
}

TEST(DFTTables, TheModelLineNamesTheKindOnceAndThenTheType)
{
    struct SCase {
        WORD nKind;
        const char16_t* pszType;
        const char* pszLine;
    };
    // The kind number decides the first part of the line, 0 for pore size and 1 for surface
    // energy, and the type text is added after it only if it says something more.
    const SCase cases[] = {
        {0, u"Slit Geometry", "Model: Pore Size, Slit Geometry"},
        {1, u"Langmuir Sites", "Model: Surface Energy, Langmuir Sites"},
        // A type that says the kind again, in any case or with blanks, or
        // none at all: the kind alone.
        {0, u"Pore Size", "Model: Pore Size"},
        {0, u" pore size ", "Model: Pore Size"},
        {1, u"Surface Energy", "Model: Surface Energy"},
        {0, u"", "Model: Pore Size"},
    };
    for (const SCase& c : cases) {
        const CDFTModelID id(c.nKind, 0, 0, 77.35, u"N2", u"name", c.pszType, u"description");
        EXPECT_EQ(DFTModelLine(id).ToUtf8(), c.pszLine) << CStr(c.pszType).ToUtf8();
    }
}

TEST(DFTTables, SummaryRowsFollowTheTails)
{
    // Three classes with cumulative values, so the totals without tails are the last entries, 160
    // for the area and 0.3 for the volume.
    CDFTResult r;
    r.m_width = {10.0, 20.0, 40.0};
    r.m_cumArea = {100.0, 150.0, 160.0};
    r.m_cumVolume = {0.1, 0.2, 0.3};
    EXPECT_EQ(DFTSummaryRows(r, true).size(), 2u);
    r.m_dAreaAbove = 5.0;   // no flag: counts as 0
    auto rows = DFTSummaryRows(r, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[1][4].Find(u"160.000"), -1) << rows[1][4].ToUtf8();
    r.m_bAreaAbove = true;
    // The flag lets the stored 5.0 count: a row of its own appears before the area total, and the
    // total rises from 160 to 165.
    rows = DFTSummaryRows(r, true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][0], CStr(9432));
    EXPECT_EQ(rows[1][1], CStr(u">"));
    EXPECT_NE(rows[2][4].Find(u"165.000"), -1) << rows[2][4].ToUtf8();
    r.m_bVolumeBelow = true;
    r.m_dVolumeBelow = 0.05;
    rows = DFTSummaryRows(r, true);
    // The volume tail adds a row at the top, so the rows are now the two totals and one tail for
    // each.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][1], CStr(u"<"));
    EXPECT_NE(rows[0][4].Find(u"0.05000"), -1) << rows[0][4].ToUtf8();
    // With false a single row is left, even though both tails are still flagged.
    EXPECT_EQ(DFTSummaryRows(r, false).size(), 1u);
    // A result without classes has no last cumulative value to show, so it gives no rows.
    EXPECT_TRUE(DFTSummaryRows(CDFTResult(), true).empty());
}

TEST_F(DFTReportTypeTest, ModelBlockHasFourRowsAndSixForTwoIsotherms)
{
    auto type = Configured<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    for (WORD i = 0; i < 12; ++i)
        type->GetSubReports().GetAt(i)->SetEnabled(i == 0 ? 1 : 0);
    AddSet(m_first);
    ASSERT_EQ(type->CalculateSets(m_sets, 1), 1);
    ASSERT_EQ(type->GetSubReportCount(), 1);
    {
        CReportModel model;
        CReportTypeData& page = model.AddPage(type->GetSubReportTitle(0));
        ASSERT_NE(type->PrintReport(0, model, page, m_sets, nullptr), nullptr);
        ASSERT_GE(page.GetItemCount(), 3u);
        EXPECT_EQ(RowCount(page.GetItem(0), 1), 4u);
        EXPECT_EQ(RowCount(page.GetItem(1), 0), 2u);   // summary: no tails
        EXPECT_EQ(RowCount(page.GetItem(2), 0), type->GetResult(0)->GetClassCount());
    }
    // A result with a second isotherm (a dual fit) shows the second sample
    // and model too.
    CDFTResult dual(*type->GetResult(0));
    // One point beyond the split is enough for HasSecondIsotherm to answer true. It is added to
    // all three fit arrays so that they stay the same length.
    dual.m_fitPressure.push_back(0.5);
    dual.m_fitMeasured.push_back(1.0);
    dual.m_fitModel.push_back(1.0);
    dual.m_strSecondSample = CStr(u"Second carbon");
    ASSERT_TRUE(dual.HasSecondIsotherm());
    std::vector<std::unique_ptr<CDFTResult>> results;
    results.push_back(std::make_unique<CDFTResult>(dual));
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"dual"));
    // The context only points at the results vector. Clearing that vector further down therefore
    // empties what the reports see, without a new context.
    SDFTPrintContext context{&model, type.get(), &results};
    GAD* sets[] = {m_sets.GetAt(0)};
    // DoReport is called on the entry itself, past PrintReport, because the result printed is the
    // altered copy and not one the type calculated.
    type->GetSubReports().GetAt(0)->DoReport(1, sets, &page, &context, nullptr);
    EXPECT_EQ(RowCount(page.GetItem(0), 1), 6u);
    // The isotherm table: the block, the deviation on its own, the points.
    CReportModel model2;
    CReportTypeData& page2 = model2.AddPage(CStr(u"iso"));
    type->GetSubReports().GetAt(1)->DoReport(1, sets, &page2, &context, nullptr);
    ASSERT_EQ(page2.GetItemCount(), 3u);
    EXPECT_EQ(RowCount(page2.GetItem(0), 1), 5u);
    EXPECT_EQ(RowCount(page2.GetItem(1), 1), 1u);
    results.clear();
    CReportModel model3;
    CReportTypeData& page3 = model3.AddPage(CStr(u"none"));
    // Without a result the tables and graphs print nothing.
    for (WORD i = 0; i < 12; ++i)
        EXPECT_EQ(type->GetSubReports().GetAt(i)->DoReport(1, sets, &page3, &context, nullptr), nullptr) << i;
    EXPECT_EQ(page3.GetItemCount(), 0u);
}

// ---- graphs ----------------------------------------------------------------------------------

TEST_F(DFTReportTypeTest, DistributionGraphsOverlayOrAddASecondQuantity)
{
    auto type = Configured<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    AddSet(m_first);
    AddSet(m_second, u"Ar");
    AddSet(m_third);
    ASSERT_EQ(type->CalculateSets(m_sets, 3), 1);
    ASSERT_EQ(type->GetResult(1), nullptr);
    // The model pointer is left null here and has to be set in each block before DoReport is
    // called, as every block prints into a model of its own.
    SDFTPrintContext context{nullptr, type.get(), &type->GetResults()};
    std::vector<GAD*> sets = {m_sets.GetAt(0), m_sets.GetAt(1), m_sets.GetAt(2)};
    {
        CReportModel model;
        context.pModel = &model;
        CReportTypeData& page = model.AddPage(CStr(u"overlay"));
        auto* pGraph = dynamic_cast<CReportGraphData*>(
            Graph(*type, 2)->DoReport(3, sets.data(), &page, &context, nullptr));
        ASSERT_NE(pGraph, nullptr);
        // Three sets but two curves: the second set has no result and is passed over, and the
        // third still gets the caption of its own file.
        ASSERT_EQ(pGraph->GetCurveCount(), 2u);
        EXPECT_EQ(pGraph->GetCurve(0)->GetCaption(), Graph(*type, 2)->GetQuantityName(2));
        EXPECT_EQ(pGraph->GetCurve(1)->GetCaption(), CStr(u"/data/third.smp"));
        EXPECT_FALSE(pGraph->GetAxis(CReportGraphData::kXAxis)->IsLinear());
        EXPECT_EQ(pGraph->GetCurve(0)->GetXDataSet()->GetCount(), type->GetResult(0)->GetClassCount());
    }
    {
        CReportModel model;
        context.pModel = &model;
        CReportTypeData& page = model.AddPage(CStr(u"second"));
        CDFTResultGraph* g = Graph(*type, 6);
        ASSERT_EQ(g->GetQuantity(), CDFTResultGraph::CumulativeVolume);
        // A second quantity puts the graph in its other mode: the two curves are then two
        // quantities of the first sample, one of them on the right axis, and the overlays are not
        // drawn.
        g->m_nSecond = CDFTResultGraph::VolumePerLogWidth;
        auto* pGraph = dynamic_cast<CReportGraphData*>(g->DoReport(3, sets.data(), &page, &context, nullptr));
        ASSERT_NE(pGraph, nullptr);
        ASSERT_NE(pGraph->GetAxis(CReportGraphData::kRightAxis), nullptr);
        EXPECT_EQ(pGraph->GetAxis(CReportGraphData::kRightAxis)->GetCaption(), g->GetAxisCaption(7));
        EXPECT_EQ(pGraph->GetCurveCount(), 2u);
    }
    // The editor's choices of the cumulative-area graph.
    const std::vector<WORD> choices = Graph(*type, 2)->GetSecondChoices();
    // The graph offers neither its own quantity 2 nor 8, so 9 of the 11 codes from 0 to 10 remain.
    // The volume graph below does offer 8.
    EXPECT_EQ(std::count(choices.begin(), choices.end(), WORD{8}), 0);
    EXPECT_EQ(std::count(choices.begin(), choices.end(), WORD{2}), 0);
    EXPECT_EQ(choices.size(), 9u);
    const std::vector<WORD> volumeChoices = Graph(*type, 6)->GetSecondChoices();
    EXPECT_EQ(std::count(volumeChoices.begin(), volumeChoices.end(), WORD{8}), 1);
    // A surface-energy graph has a linear x axis.
    CDFTResultGraph energy(1, CDFTResultGraph::CumulativeArea);
    // Without a second quantity the graph overlays the samples, here using the pore-size results
    // already calculated; the kind given to the graph decides the axis, not the results.
    energy.m_nSecond = 0;
    CReportModel model;
    context.pModel = &model;
    CReportTypeData& page = model.AddPage(CStr(u"energy"));
    auto* pGraph = dynamic_cast<CReportGraphData*>(energy.DoReport(3, sets.data(), &page, &context, nullptr));
    ASSERT_NE(pGraph, nullptr);
    EXPECT_TRUE(pGraph->GetAxis(CReportGraphData::kXAxis)->IsLinear());
    EXPECT_EQ(energy.GetSecondChoices().size(), 4u);
}

TEST(DFTFitGraphs, SmoothingCurveInsertsTheUsersValueInItsPlace)
{
    std::vector<std::unique_ptr<CDFTResult>> owned;
    std::vector<const CDFTResult*> results;
    // Each result has its own index as roughness, so a y value tells which entry a point came
    // from.
    for (int i = 0; i < 15; ++i) {
        owned.push_back(std::make_unique<CDFTResult>());
        owned.back()->m_dRoughness = i;
        results.push_back(owned.back().get());
    }
    CDFTRegularization smoothing;
    smoothing.SetValueAt(14, 0.2);
    std::vector<double> x;
    std::vector<double> y;
    CDFTGoodnessVsSmoothing::CurvePoints(smoothing, results, true, x, y);
    ASSERT_EQ(x.size(), 14u);   // entry 0 is not drawn
    // The position of the user's point. If 0.2 were not found, this would be 14, the size of the
    // vector, which the next check refuses.
    const auto at = std::find(x.begin(), x.end(), 0.2) - x.begin();
    ASSERT_LT(at, 14);
    // The value 0.2 belongs between fixed entries 9 and 10, although its result is last in the
    // vector. Drawn in index order, the curve would run back on itself.
    EXPECT_EQ(x[static_cast<std::size_t>(at) - 1], smoothing.GetValueAt(9));
    EXPECT_EQ(x[static_cast<std::size_t>(at) + 1], smoothing.GetValueAt(10));
    EXPECT_EQ(y[static_cast<std::size_t>(at)], 14.0);
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));

    // The user's value now equals the fixed entry 13. Both points are kept, the user's first, as
    // the y values 14 and then 13 show.
    smoothing.SetValueAt(14, 10.0);
    CDFTGoodnessVsSmoothing::CurvePoints(smoothing, results, true, x, y);
    ASSERT_GE(x.size(), 2u);
    EXPECT_EQ(x[x.size() - 2], 10.0);
    EXPECT_EQ(x.back(), 10.0);
    EXPECT_EQ(y[y.size() - 2], 14.0);
    EXPECT_EQ(y.back(), 13.0);

    // As in an interactive run that is not complete: slots not yet computed are null and give no
    // point, for either of the two quantities.
    std::vector<const CDFTResult*> two(15, nullptr);
    two[3] = results[3];
    two[14] = results[14];
    for (bool roughness : {false, true}) {
        CDFTGoodnessVsSmoothing::CurvePoints(smoothing, two, roughness, x, y);
        EXPECT_EQ(x.size(), 2u);
    }
    // A user's value of 0 is left out like entry 0, so of the two results only the one at index 3
    // is drawn.
    smoothing.SetValueAt(14, 0.0);
    CDFTGoodnessVsSmoothing::CurvePoints(smoothing, two, true, x, y);
    EXPECT_EQ(x.size(), 1u);
}

TEST_F(DFTReportTypeTest, GoodnessOfFitHasTwoCurvesAndFourForADualFit)
{
    auto type = Configured<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    AddSet(m_first);
    ASSERT_EQ(type->CalculateSets(m_sets, 1), 1);
    std::vector<std::unique_ptr<CDFTResult>> results;
    // A copy, because the second round changes the splits and must not touch the type's own
    // result.
    results.push_back(std::make_unique<CDFTResult>(*type->GetResult(0)));
    GAD* sets[] = {m_sets.GetAt(0)};
    for (int dual = 0; dual < 2; ++dual) {
        if (dual == 1) {
            CDFTResult& r = *results[0];
            // The splits are the positions at which the second isotherm starts. Setting them 10
            // and 12 from the end turns one isotherm into a made-up dual fit, with no second
            // sample needed.
            r.m_nFitSplit = static_cast<DWORD>(r.GetFitCount() - 10);
            r.m_nIsothermSplit = static_cast<DWORD>(r.m_isoPressure.size() - 12);
        }
        for (WORD log : {WORD{1}, WORD{0}}) {
            CReportModel model;
            CReportTypeData& page = model.AddPage(CStr(u"fit"));
            SDFTPrintContext context{&model, type.get(), &results};
            CDFTGoodnessOfFitGraph graph(log);
            auto* pGraph = dynamic_cast<CReportGraphData*>(graph.DoReport(1, sets, &page, &context, nullptr));
            ASSERT_NE(pGraph, nullptr);
            ASSERT_EQ(pGraph->GetCurveCount(), dual == 1 ? 4u : 2u);
            EXPECT_EQ(pGraph->GetAxis(CReportGraphData::kXAxis)->IsLinear(), log == 0);
            if (dual == 1) {
                // The curves come in pairs, the isotherm's points and then the fit's, with the
                // first sample in 0 and 1 and the second in 2 and 3. The counts 12 and 10 are the
                // points behind the two splits.
                EXPECT_EQ(pGraph->GetCurve(2)->GetXDataSet()->GetCount(), 12u);
                EXPECT_EQ(pGraph->GetCurve(3)->GetXDataSet()->GetCount(), 10u);
            } else {
                EXPECT_EQ(pGraph->GetCurve(0)->GetXDataSet()->GetCount(), 80u);
                EXPECT_EQ(pGraph->GetCurve(1)->GetXDataSet()->GetCount(), results[0]->GetFitCount());
            }
        }
    }
}

TEST_F(DFTReportTypeTest, ReportRunPrintsEveryEnabledSubReport)
{
    auto type = Configured<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    AddSet(m_first);
    AddSet(m_second);
    ASSERT_EQ(type->CalculateSets(m_sets, 2), 1);
    ASSERT_FALSE(type->HasErrors());
    // All twelve entries are on and no set failed, so there is no error page and number n is entry
    // n.
    ASSERT_EQ(type->GetSubReportCount(), 12);
    CReportModel model;
    int graphs = 0;
    for (int n = 0; n < 12; ++n) {
        CReportTypeData& page = model.AddPage(type->GetSubReportTitle(n));
        CReportDataItemBase* pItem = type->PrintReport(n, model, page, m_sets, nullptr);
        ASSERT_NE(pItem, nullptr) << n;
        if (const auto* pGraph = dynamic_cast<const CReportGraphData*>(pItem)) {
            ++graphs;
            EXPECT_GE(pGraph->GetCurveCount(), 1u) << n;
            EXPECT_GT(pGraph->GetCurve(0)->GetXDataSet()->GetCount(), 0u) << n;
        }
    }
    // Twelve entries less the two tables: eight distribution graphs and two fit graphs.
    EXPECT_EQ(graphs, 10);
    EXPECT_GT(type->GetTotalPoreVolume(), 0.0);
    // The total may include the area of the tails, which the cumulative value leaves out, so it
    // can be larger but not smaller.
    EXPECT_GE(type->GetTotalArea(), type->GetCumulativeArea());
    std::vector<double> x;
    std::vector<double> y;
    type->GetResultCurve(0, x, y);
    EXPECT_EQ(x.size(), type->GetResult(0)->GetClassCount());
    type->GetResultCurve(5, x, y);
    EXPECT_EQ(x.size(), type->GetResult(0)->GetClassCount());
}

} // namespace

namespace {

TEST_F(DFTReportTypeTest, SettingsTableAndSummaryBlock)
{
    auto pore = Configured<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
    auto dual = Configured<CDFTDualModelReportType>(RC_DFT_DUAL_MODEL);
    // A long path must not add rows to the table; the dual type is still expected to give six.
    dual->m_strSecondSample = CStr(u"/a/rather/long/folder/name/that/goes/on/and/on/for/ever/second sample.smp");
    // The casts bring both pointers to the common base, since a braced list in a range-for needs
    // elements of one type.
    for (CDFTReportType* pType : {static_cast<CDFTReportType*>(pore.get()), static_cast<CDFTReportType*>(dual.get())}) {
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"settings"));
        ASSERT_NE(pType->GetSettingsTable(page, model, nullptr), nullptr);
        ASSERT_GE(page.GetItemCount(), 2u);
        EXPECT_EQ(RowCount(page.GetItem(0), 1), pType->IsDualModel() ? 6u : 4u);
        // One row for each of the twelve sub-reports, whether the type is dual or not.
        EXPECT_EQ(RowCount(page.GetItem(1), 1), 12u);
    }
    AddSet(m_first);
    ASSERT_EQ(pore->CalculateSets(m_sets, 1), 1);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"summary"));
    ASSERT_TRUE(pore->HasPrimaryResult());
    CReportDataItemBase* pBlock = pore->AddSummaryBlock(page, model, nullptr);
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(RowCount(pBlock, 0), pore->GetSummaryRows().size());
    EXPECT_EQ(pore->GetSummaryRows().size(), DFTSummaryRows(*pore->GetResult(0), true).size());
    // The validation listing: each of the two checks is its row, its note
    // and a blank row.
    CReportTypeData& checks = model.AddPage(CStr(u"checks"));
    ASSERT_NE(pore->PrintParameterTable(checks, model, m_sets, nullptr), nullptr);
    EXPECT_EQ(RowCount(checks.GetItem(0), 1), 6u);
}

} // namespace
