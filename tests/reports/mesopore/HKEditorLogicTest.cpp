// What the Horvath-Kawazoe editors decide: the overlay choices of a plot
// kind, the line-or-points rule, a stored source out of range, the
// sub-report list, and the parameters session whose Cancel leaves both
// tables unchanged while OK takes the edits.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "PoreTestUtil.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/HKEditorLogic.h"
#include "support/TestSupport.h"

using namespace NHKEditor;

namespace {

using poretest::NewHK;
using poretest::RecordBytes;

// The list for a plot opens with 0, 1 and 7, then runs through 2 to 6 without the plot's own kind,
// so kind 2 gives 3, 4, 5, 6 and kind 3 gives 2, 4, 5, 6. FixOverlay applies the same rule to a
// stored overlay.
TEST(HKEditorLogic, OverlayChoicesLeaveOutTheKind)
{
    EXPECT_EQ(OverlayChoices(2), (std::vector<WORD>{0, 1, 7, 3, 4, 5, 6}));
    EXPECT_EQ(OverlayChoices(3), (std::vector<WORD>{0, 1, 7, 2, 4, 5, 6}));
    HKPlotData plot;
    plot.m_nPlotKind = 3;
    plot.m_nOverlay = static_cast<HKOverlayEnum>(3);
    // Overlay 3 on a plot of kind 3 would draw the curve over itself, so it falls back to 0 and
    // true reports the change. Overlay 5 differs from the kind, stays as it is and gives false.
    EXPECT_TRUE(FixOverlay(plot));
    EXPECT_EQ(static_cast<WORD>(plot.m_nOverlay), 0);
    plot.m_nOverlay = static_cast<HKOverlayEnum>(5);
    EXPECT_FALSE(FixOverlay(plot));
}

// The second argument of KeepOneCurve is the flag the user has just changed. When both flags are 0
// it sets the other one and returns that one's index; -1 means that nothing had to be changed.
TEST(HKEditorLogic, LineAndPointsCannotBothBeCleared)
{
    HKPlotData plot;
    plot.SelectFlag(0) = 1;
    plot.SelectFlag(1) = 0;
    // Flag 0 is still set here, so clearing flag 1 is allowed.
    EXPECT_EQ(KeepOneCurve(plot, 1), -1);
    plot.SelectFlag(0) = 0;
    // Both flags are 0 now and flag 0 was the last one changed, so flag 1 comes back on. Restoring
    // flag 0 instead would undo the user's own click.
    EXPECT_EQ(KeepOneCurve(plot, 0), 1);
    EXPECT_EQ(plot.SelectFlag(1), 1);
    plot.SelectFlag(1) = 0;
    EXPECT_EQ(KeepOneCurve(plot, 1), 0);
    EXPECT_EQ(plot.SelectFlag(0), 1);
}

// NormalizeSource returns true when it had to replace the value, so a caller can tell a repaired
// record from a good one. An entered source is in range and passes with false.
TEST(HKEditorLogic, StoredSourceFiveBecomesZero)
{
    auto t = NewHK();
    t->SetIPSource(5);
    EXPECT_TRUE(NormalizeSource(*t));
    EXPECT_EQ(t->GetIPSource(), HK_IP_COMPUTED);
    t->SetIPSource(HK_IP_ENTERED);
    EXPECT_FALSE(NormalizeSource(*t));
}

TEST(HKEditorLogic, SubReportLinesFollowThePlotKinds)
{
    auto t = NewHK();
    auto lines = SubReportLines(*t);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].nTextId, 7227u);
    EXPECT_EQ(lines[2].nTextId, 7228u);
    t->GetPlot(0).m_nPlotKind = 5;   // no line for another kind
    lines = SubReportLines(*t);
    ASSERT_EQ(lines.size(), 2u);
    // Plot 1 has lost its line, so plot 2 moves up to index 1 but keeps flag 2. A line must
    // therefore be tied to its flag by nFlag and not by its position in the list.
    EXPECT_EQ(lines[1].nFlag, 2);
    EXPECT_EQ(ComputedParameterText(t->GetPhysParams()), CStr(u"2.84e-43"));
}

// The steps reach each way an edit can get into the session: a changed row, a switch that stores
// the row being left, and a name the table does not hold yet.
TEST(HKEditorLogic, CancelLeavesBothTablesUnchanged)
{
    auto t = NewHK();
    CHKPhysicalParams& params = t->GetPhysParams();
    // Comparing the whole written record catches a change in any stored field, including the two
    // selections, without naming the fields one by one.
    const std::string before = RecordBytes(params);
    {
        CAdsOptionsSession session(params, true, false);
        session.Adsorbate().m_dDiameter = 3.3;   // edit N2
        session.ChooseAdsorbate(CStr(u"Ar"));    // switch: N2 goes into the copy
        session.Adsorbate().m_dSecondLength = 2.2;
        session.Adsorbent().m_dDiameter = 4.0;
        session.ChooseAdsorbent(4);
        session.ChooseAdsorbate(CStr(u"Xe"));    // a new name
        // Cancel: the session ends without Accept.
    }
    EXPECT_EQ(RecordBytes(params), before);
}

TEST(HKEditorLogic, OkTakesTheEditsOfBothTables)
{
    auto t = NewHK();
    CHKPhysicalParams& params = t->GetPhysParams();
    CAdsOptionsSession session(params, true, false);
    EXPECT_EQ(session.AdsorbentNames().size(), 6u);
    EXPECT_EQ(session.AdsorbateNames().size(), 3u);
    // This edit is still pending when the next line switches to Ar. The switch has to keep it,
    // because Accept must deliver the N2 row as well as the row shown last.
    session.Adsorbate().m_dDiameter = 3.3;
    session.ChooseAdsorbate(CStr(u"Ar"));
    session.Adsorbate().m_dSecondLength = 2.2;
    session.ChooseAdsorbent(4);
    session.Adsorbent().m_dDiameter = 3.1;
    ASSERT_TRUE(session.Accept());
    EXPECT_EQ(params.GetSelectedAdsorbent(), 4);
    EXPECT_EQ(params.GetSelectedAdsorbate(), CStr(u"Ar"));
    EXPECT_DOUBLE_EQ(params.GetAdsorbent(4).m_dDiameter, 3.1);
    EXPECT_DOUBLE_EQ(params.GetAdsorbateByName(CStr(u"N2")).m_dDiameter, 3.3);
    EXPECT_DOUBLE_EQ(params.GetAdsorbateByName(CStr(u"Ar")).m_dSecondLength, 2.2);
}

// Each case changes one member of an otherwise default adsorbate, so IsValid depends on that
// member alone. The pairs sit close to a limit: a diameter of 100.0 passes while 100.1 fails, and
// a polarizability of 9.99e-23 passes while 1e-22 fails.
TEST(HKEditorLogic, LimitsAndEnabling)
{
    auto t = NewHK();
    CHKPhysicalParams& params = t->GetPhysParams();
    const std::string before = RecordBytes(params);
    struct SCase {
        double CPhysParameter::*pMember;
        double value;
        bool bValid;
    } cases[] = {
        {&CPhysParameter::m_dDiameter, 100.0, true},         {&CPhysParameter::m_dDiameter, 100.1, false},
        {&CPhysParameter::m_dDiameter, 1.99, false},         {&CPhysParameter::m_dSecondLength, 10.0, true},
        {&CPhysParameter::m_dSecondLength, 0.9, false},      {&CPhysParameter::m_dPolarizability, 9.99e-23, true},
        {&CPhysParameter::m_dPolarizability, 1e-22, false},  {&CPhysParameter::m_dSusceptibility, 1e-30, true},
        {&CPhysParameter::m_dSusceptibility, 1e-27, false},  {&CPhysParameter::m_dDensity, 9.99e15, true},
        {&CPhysParameter::m_dDensity, 9e12, false},
    };
    for (const SCase& c : cases) {
        CAdsOptionsSession session(params, true, false);
        session.Adsorbate().*c.pMember = c.value;
        EXPECT_EQ(session.IsValid(), c.bValid) << c.value;
        EXPECT_EQ(session.Accept(), c.bValid);
        // An accepted case has written its value into params. Reading the saved record into a
        // fresh object puts the defaults back, so that the next case does not start from an edited
        // row.
        params = CHKPhysicalParams();
        std::stringstream s(before);
        params.Read(s);
    }
    // Entered parameter or read-only: no dispersion fields, so their values
    // are not checked; read-only refuses OK.
    CAdsOptionsSession entered(params, false, false);
    EXPECT_FALSE(entered.DispersionEnabled());
    // With the dispersion fields enabled 1.0 would be refused, since 1e-22 already is. It passes
    // here because the field is off.
    entered.Adsorbate().m_dPolarizability = 1.0;
    EXPECT_TRUE(entered.IsValid());
    CAdsOptionsSession locked(params, true, true);
    EXPECT_FALSE(locked.DispersionEnabled());
    EXPECT_FALSE(locked.SelectionEnabled());
    EXPECT_FALSE(locked.Accept());
}

TEST(HKEditorLogic, SecuredLockComparesCanonicalFolders)
{
    const std::filesystem::path base = halden::test::FreshFolder();
    const std::filesystem::path data = base / "data";
    std::filesystem::create_directories(data / "sub");
    std::filesystem::create_directory_symlink(data, base / "link");
    const CStr folder = CStr::FromUtf8(data.string());
    // Four spellings of one folder: a trailing slash, a detour through sub and back, a symbolic
    // link, and the link with a slash. A plain text comparison would call them all different, so
    // the real folder and link are created on disk first.
    for (const std::string& other : {data.string() + "/", (data / "sub" / "..").string(), (base / "link").string(),
                                     (base / "link").string() + "/"})
        EXPECT_TRUE(SameFolder(CStr::FromUtf8(other), folder)) << other;
    EXPECT_FALSE(SameFolder(CStr::FromUtf8((data / "sub").string()), folder));
    // An empty path matches no folder, so an unset folder does not count as the same one.
    EXPECT_FALSE(SameFolder(CStr(), folder));
}

} // namespace
