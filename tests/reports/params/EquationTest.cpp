// Thickness-curve equations: thicknesses against independent values (scipy,
// tests/reports/params/thickness_reference.py, run here), the records of
// every version from hand-written bytes, formula texts and parameter rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ParamsTestUtil.h"
#include "core/BaseUnits.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/params/Equation.h"
#include "reports/params/FormulaText.h"
#include "reports/params/UserDefinedEquation.h"
#include "analysiscond/AnalysisCondValues.h"
#include "reports/model/Thickness.h"

using ptest::Bytes;
using ptest::ReadFrom;
using ptest::U;
using ptest::Written;

namespace {

// Gives a test its own copy of an equation with the default constants in place, returned by value,
// so a test can overwrite constants through Coefficient() without touching another test's
// equation.
template <class T>
T Defaulted()
{
    T e;
    e.SetDefaults();
    return e;
}

// Builds an equation from its kind number. For the kinds other than 4 the same number is the word
// in their records, so the order of the cases has to match the record format.
std::unique_ptr<Equation> MakeKind(int kind)
{
    std::unique_ptr<Equation> e;
    switch (kind) {
    case 0: e = std::make_unique<HalseyEquation>(); break;
    case 1: e = std::make_unique<HarkinsEquation>(); break;
    case 2: e = std::make_unique<CCarbonEquation>(); break;
    case 3: e = std::make_unique<BroekhoffDeBoerEquation>(); break;
    case 4: e = std::make_unique<UserDefinedEquation>(); break;
    // Kind 5 arrives here, and so does any number outside 0 to 4; e is therefore set on every path
    // before SetDefaults is called through it.
    default: e = std::make_unique<KrukJaroniecSayariEquation>(); break;
    }
    e->SetDefaults();
    return e;
}

// Looks the label up in the shared unit table, so expected texts follow the label that the table
// gives rather than a second literal.
std::string RelativeLabel()
{
    return U(CBaseUnits::Instance().GetUnitLabel(CUnitList(GasRelativePressure_T::Instance()), 1));
}

} // namespace

// ---- thicknesses -------------------------------------------------------------------------

TEST(EquationThickness, FiguresWithTheDefaults)
{
    // Halsey at 0.5: -5 / ln 0.5 = 7.2135, to the power 0.333 this is 1.9309, and times 3.54 it
    // gives 6.8354.
    EXPECT_NEAR(Defaulted<HalseyEquation>().GetThickness(0.5), 6.83542, 1e-5);
    // The cut-off lies between these two pressures: 1e-11 gives exactly 0, while 1e-10 still goes
    // through the formula, sqrt(13.99 / (0.034 + 10)) = 1.18079.
    EXPECT_EQ(Defaulted<HarkinsEquation>().GetThickness(1e-11), 0.0);
    EXPECT_NEAR(Defaulted<HarkinsEquation>().GetThickness(1e-10), 1.18079, 1e-5);
    // At zero pressure the linear and square terms vanish, so the constant 2.98 must come back
    // exactly.
    EXPECT_EQ(Defaulted<CCarbonEquation>().GetThickness(0.0), 2.98);
    BroekhoffDeBoerEquation bdb = Defaulted<BroekhoffDeBoerEquation>();
    EXPECT_NEAR(bdb.GetThickness(0.5), 6.49949, 1e-5);
    EXPECT_NEAR(bdb.GetThickness(0.1), 3.81129, 1e-5);
    EXPECT_NEAR(bdb.GetThickness(0.0), 1.26010, 1e-5);
    // log10 of 0 has no finite value, so the logarithm is held at -10. Zero pressure therefore
    // takes the same path as 1e-10 and has to give the identical number, not just a close one.
    EXPECT_EQ(bdb.GetThickness(0.0), bdb.GetThickness(1e-10));
    double t = 0.0;
    int steps = 0;
    // Solve takes the start value and log10 of the pressure, not the pressure, and hands the root
    // back through t. The step count is optional; the expected 4 holds for a start at 5 and
    // changes if the start, the tolerance or the iteration does.
    ASSERT_TRUE(bdb.Solve(5.0, std::log10(0.5), t, &steps));
    EXPECT_EQ(steps, 4);
    EXPECT_NEAR(t, 6.49949, 1e-5);
}

TEST(EquationThickness, NoFiniteValueGivesMinusOne)
{
    // Halsey: ln 1 = 0, and above 1 a negative base under the power.
    for (double x : {1.0, 1.0 + 1e-12, 1.2, 5.0})
        EXPECT_EQ(Defaulted<HalseyEquation>().GetThickness(x), -1.0) << x;
    // Harkins-Jura and Kruk-Jaroniec-Sayari where C1 - log10 x <= 0.
    const double hjLimit = std::pow(10.0, 0.034);
    // 10 to the power 0.034 is about 1.0814; there the denominator vanishes, and beyond it the
    // square root would be taken of a negative number.
    for (double x : {hjLimit, 1.2, 100.0})
        EXPECT_EQ(Defaulted<HarkinsEquation>().GetThickness(x), -1.0) << x;
    // The limit here is 10 to the power 0.03071, about 1.07327, so 1.0733 lies just past it.
    for (double x : {1.0733, 1.2})
        EXPECT_EQ(Defaulted<KrukJaroniecSayariEquation>().GetThickness(x), -1.0) << x;
    // Just below those limits the thickness is large but finite.
    EXPECT_GT(Defaulted<HarkinsEquation>().GetThickness(1.05), 0.0);
    // Every ordered comparison with NaN is false, so a check that looks for x beyond a limit lets
    // NaN through; the three power formulas must still answer -1.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int kind : {0, 1, 5})
        EXPECT_EQ(MakeKind(kind)->GetThickness(nan), -1.0) << kind;
}

TEST(EquationThickness, BroekhoffDeBoerNearSaturationTakesThePositiveRoot)
{
    // From t = 5 Newton's method ends on the negative root near -6.7 above
    // x = 0.995; the film's root comes from the start at 1000 (brentq:
    // 192.55152810947948 at 0.999, 85.834086883... at 0.995).
    BroekhoffDeBoerEquation bdb = Defaulted<BroekhoffDeBoerEquation>();
    double t = 0.0;
    // Solve returning true means that the iteration converged, not that t is usable as a
    // thickness. Here it converges on a negative t, so GetThickness has to look at the sign before
    // it accepts the first attempt and otherwise start again at 1000.
    ASSERT_TRUE(bdb.Solve(5.0, std::log10(0.999), t));
    EXPECT_LT(t, 0.0);
    EXPECT_NEAR(bdb.GetThickness(0.999), 192.55152810947948, 1e-5);
    EXPECT_NEAR(bdb.GetThickness(0.995), 85.834086883, 1e-5);
    // The bound of 10 excludes both the failure value -1 and the negative root near -6.7. At 0.9
    // the film is already about 14 thick, so the whole scan stays above it.
    for (double x = 0.9; x < 1.0; x += 0.001)
        EXPECT_GT(bdb.GetThickness(x), 10.0) << x;
}

TEST(EquationThickness, BroekhoffDeBoerWithPositiveC0HasNoRoot)
{
    // With C0 = 0.5 both C0 / t² and 0.1682 exp(-0.1137 t) are positive, while log10 x is at most
    // 0 for these pressures. The two sides can't meet at any t, so -1 is the right answer
    // throughout, including x = 0 with its logarithm held at -10.
    BroekhoffDeBoerEquation bdb = Defaulted<BroekhoffDeBoerEquation>();
    *bdb.Coefficient(0) = 0.5;
    for (double x : {0.0, 1e-6, 0.1, 0.5, 0.9, 1.0})
        EXPECT_EQ(bdb.GetThickness(x), -1.0) << x;
}

TEST(EquationThickness, BroekhoffDeBoerWithoutRootFailsBothStarts)
{
    // At x = 1 (L = 0) with C1 = 0 the residual is -C0 everywhere: the
    // derivative is 0 and both attempts fail.
    BroekhoffDeBoerEquation bdb = Defaulted<BroekhoffDeBoerEquation>();
    *bdb.Coefficient(1) = 0.0;
    // The residual stays at 16.11 whatever t is, so neither the start at 5 nor the one at 1000 can
    // make progress; a division by the zero derivative would give an infinite step.
    EXPECT_EQ(bdb.GetThickness(1.0), -1.0);
    double t = 0.0;
    // The second argument is the logarithm, so 0.0 stands for x = 1 here.
    EXPECT_FALSE(bdb.Solve(5.0, 0.0, t));
}

TEST(EquationThickness, MatchesTheReference)
{
    const std::string script = ptest::SourceFolder() + "/reports/params/thickness_reference.py";
    // The inner quotes keep a folder name with spaces together as one argument.
    const std::vector<std::string> lines = ptest::RunPython("'" + script + "'");
    // Without this check a script that printed nothing would leave the loop below with no lines,
    // and the test would pass without comparing anything.
    ASSERT_GT(lines.size(), 300u);
    std::map<int, std::unique_ptr<Equation>> kinds;
    // Kind 4 is left out because its curve comes from a table of points and not from constants the
    // script could evaluate.
    for (int kind : {0, 1, 2, 3, 5})
        kinds[kind] = MakeKind(kind);
    for (const std::string& line : lines) {
        std::istringstream is(line);
        int kind = 0;
        double x = 0.0;
        double expected = 0.0;
        ASSERT_TRUE(is >> kind >> x >> expected) << line;
        // at() throws for a kind number that isn't in the map, where operator[] would insert a
        // null pointer and then call through it.
        const double t = kinds.at(kind)->GetThickness(x);
        if (kind == 3) {
            // Newton stops once |f| < 1e-6; the root itself comes from brentq.
            auto& bdb = static_cast<BroekhoffDeBoerEquation&>(*kinds.at(3));
            // Uses the same floor of -10 for the logarithm as GetThickness; otherwise the residual
            // at very low pressures would be taken for a different equation from the one that was
            // solved.
            const double dLog = x > 1e-10 ? std::log10(x) : -10.0;
            EXPECT_LT(std::fabs(bdb.Residual(t, dLog)), 1e-6) << line;
            // Near the root an error in t is about the residual divided by the slope. With |f|
            // below 1e-6 and a slope of 10, for example, t may be off by 1e-7. The factor 1.01
            // leaves room for the slope changing between t and the root.
            const double slope = std::fabs(bdb.Derivative(expected, dLog));
            EXPECT_NEAR(t, expected, 1.01e-6 / slope + 1e-12) << line;
        } else {
            // The other kinds are closed formulas, so only rounding separates the two results. The
            // tolerance is relative above a thickness of 1 and absolute below it, which keeps it
            // from shrinking to nothing for thin films.
            EXPECT_NEAR(t, expected, 1e-13 * std::max(1.0, std::fabs(expected))) << line;
        }
    }
}

// ---- the user-defined curve --------------------------------------------------------------

TEST(UserDefinedEquation, DefaultsAndTableLimits)
{
    // The constructor alone supplies the single default point and the name; no SetDefaults call is
    // needed.
    UserDefinedEquation user;
    EXPECT_EQ(user.GetPointCount(), 1);
    EXPECT_EQ(user.GetPoint(0), CZVPoint(1e-9, 1.0));
    EXPECT_EQ(U(user.GetName()), "User-Defined");

    // The default point at 1e-9 has to go first, or the table would start there and 0.1 - 2e-7
    // would lie inside it.
    user.RemoveAllPoints();
    ASSERT_TRUE(user.AddPoint(CZVPoint(0.1, 3.0)));
    ASSERT_TRUE(user.AddPoint(CZVPoint(0.5, 6.0)));
    EXPECT_EQ(user.GetThickness(0.1 - 2e-7), -1.0);
    // A pressure 5e-8 outside the table is still answered, with the end point's own thickness.
    // Extending the line of slope 7.5 would give 3 - 3.75e-7, which the tolerance of 1e-12 would
    // reject. At 2e-7 outside, the answer is -1.
    EXPECT_NEAR(user.GetThickness(0.1 - 5e-8), 3.0, 1e-12);
    EXPECT_EQ(user.GetThickness(0.6), -1.0);
    EXPECT_NEAR(user.GetThickness(0.5 + 5e-8), 6.0, 1e-12);
    // Two points: the straight line between them.
    EXPECT_NEAR(user.GetThickness(0.3), 4.5, 1e-12);
}

// Edits only mark the curve as out of date; the preparation itself waits for the first thickness
// that needs it, so a long series of edits costs one preparation.
TEST(UserDefinedEquation, PreparedOnceAfterASeriesOfEdits)
{
    UserDefinedEquation user;
    user.RemoveAllPoints();
    for (int i = 1; i <= 10; ++i)
        user.AddPoint(CZVPoint(0.05 * i, 2.0 + 0.5 * i));
    // Index 3 holds the point at 0.20, whose thickness goes from 4.0 to 3.9. After the insertion
    // at the front and the deletion of index 1, which is then the point at 0.05, the table starts
    // 0.01, 0.10, 0.15, 0.20.
    user.SetPoint(3, CZVPoint(0.2, 3.9));
    user.InsertPoint(0, CZVPoint(0.01, 2.1));
    user.DeletePoint(1);
    // The count is compared with this value and not with a fixed number, so the test doesn't
    // depend on how often the object was prepared before.
    const unsigned before = user.GetPreparationCount();
    EXPECT_TRUE(user.NeedsPreparing());
    for (double x = 0.01; x <= 0.5; x += 0.01)
        (void)user.GetThickness(x);
    EXPECT_EQ(user.GetPreparationCount(), before + 1);
    EXPECT_FALSE(user.NeedsPreparing());
    // Index 2 is the point at 0.15 after the edits above. A single changed point must mark the
    // curve again, or the next look-up would still answer 3.5.
    user.SetPoint(2, CZVPoint(0.15, 3.3));
    EXPECT_TRUE(user.NeedsPreparing());
    EXPECT_NEAR(user.GetThickness(0.15), 3.3, 1e-12);
    EXPECT_EQ(user.GetPreparationCount(), before + 2);
    // A thickness outside the table prepares nothing.
    user.AddPoint(CZVPoint(0.6, 8.0));
    // The new last point is at 0.6, so 0.7 is refused by the range check, which has to come before
    // the preparation.
    EXPECT_EQ(user.GetThickness(0.7), -1.0);
    EXPECT_EQ(user.GetPreparationCount(), before + 2);
}

// An empty table has no first or last pressure to compare with, so the look-up must give up before
// it reads either end.
TEST(UserDefinedEquation, EmptyTableAnswersMinusOne)
{
    UserDefinedEquation user;
    user.RemoveAllPoints();
    for (double x : {0.0, 1e-8, 0.5})
        EXPECT_EQ(user.GetThickness(x), -1.0) << x;
}

TEST(UserDefinedEquation, CopiesTakePointsAndName)
{
    UserDefinedEquation user;
    user.AddPoint(CZVPoint(0.5, 4.0));
    user.SetName(CStr(u"Silica"));
    (void)user.GetThickness(0.2);
    // The copy is taken after a look-up has prepared the source, so it must work when taken from a
    // curve in use. At 0.2 both give about 1 + 3 * 0.4 = 2.2, on the line from the default point
    // to (0.5, 4).
    UserDefinedEquation copy(user);
    EXPECT_EQ(copy.GetPoints(), user.GetPoints());
    EXPECT_EQ(U(copy.GetName()), "Silica");
    EXPECT_DOUBLE_EQ(copy.GetThickness(0.2), user.GetThickness(0.2));
    UserDefinedEquation assigned;
    assigned = user;
    EXPECT_EQ(assigned.GetPoints(), user.GetPoints());
    EXPECT_EQ(U(assigned.GetName()), "Silica");
}

// ---- records -----------------------------------------------------------------------------

TEST(EquationRecord, KindZeroVersionFour)
{
    // Pins the layout byte by byte: the version, three constants, a 16-bit word and the name.
    // Changing the order or width of a field breaks files that are already stored, even if writing
    // and reading still agree with each other.
    HalseyEquation halsey = Defaulted<HalseyEquation>();
    const std::string name = U(halsey.GetName());
    EXPECT_EQ(name, "Halsey");
    const std::string bytes = Written(halsey, 0);
    const std::string expected =
        Bytes().U8(4).F64(-5.0).F64(3.54).F64(0.333).U16(0).Str(u"Halsey").str();
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(halsey.GetSize(), 1u + 24u + 2u + CStr(u"Halsey").GetStreamSize());
    EXPECT_EQ(halsey.GetSize(), bytes.size());

    HalseyEquation read;
    // Every field differs from its default, so a field that is skipped while reading shows up. The
    // word 7 is kept as it stands and isn't checked against the kind.
    ASSERT_TRUE(ReadFrom(read, Bytes().U8(4).F64(-4.0).F64(3.5).F64(0.3).U16(7).Str(u"Halsey 2").str()));
    EXPECT_EQ(*read.Coefficient(0), -4.0);
    EXPECT_EQ(*read.Coefficient(1), 3.5);
    EXPECT_EQ(*read.Coefficient(2), 0.3);
    EXPECT_EQ(read.GetWord(), 7);
    EXPECT_EQ(U(read.GetName()), "Halsey 2");
}

TEST(EquationRecord, EveryKindWritesItsWordAndReadsBack)
{
    for (int kind = 0; kind < Equation::kKindCount; ++kind) {
        std::unique_ptr<Equation> e = MakeKind(kind);
        *e->Coefficient(0) += 0.25;
        // The first constant was moved by 0.25 just before, so for the kinds that store constants
        // a reader that merely leaves the defaults in place can't pass the comparison below.
        const std::string bytes = Written(*e, kind);
        EXPECT_EQ(e->GetSize(), bytes.size()) << kind;
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 4) << kind;
        // The user-defined record has its point count after the version byte and no such word, so
        // there is nothing to compare for kind 4.
        if (kind != 4) {
            EXPECT_EQ(e->GetWord(), kind);
        }
        std::unique_ptr<Equation> back = MakeKind(kind);
        ASSERT_TRUE(ReadFrom(*back, bytes)) << kind;
        // Writing the equation again and comparing bytes covers every stored field without naming
        // them kind by kind.
        EXPECT_EQ(Written(*back), bytes) << kind;
    }
}

TEST(EquationRecord, VersionOneHoldsOnlyTheConstants)
{
    // Version 1 ends after 1 + 24 bytes, with no word and no name, so the name must come from the
    // defaults.
    HarkinsEquation e;
    ASSERT_TRUE(ReadFrom(e, Bytes().U8(1).F64(13.0).F64(0.05).F64(0.4).str()));
    EXPECT_EQ(*e.Coefficient(0), 13.0);
    EXPECT_EQ(*e.Coefficient(1), 0.05);
    EXPECT_EQ(*e.Coefficient(2), 0.4);
    EXPECT_EQ(U(e.GetName()), "Harkins and Jura");
}

TEST(EquationRecord, DamagedOrNewerRecordsGiveTheDefaults)
{
    const std::string good = Bytes().U8(4).F64(1.0).F64(2.0).F64(3.0).U16(1).Str(u"HJ").str();
    // The cuts leave nothing, the version alone, the version and one constant, half of the word
    // (bytes 25 and 26), and a name that lacks its last byte.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{9}, std::size_t{26}, good.size() - 1}) {
        HarkinsEquation e = Defaulted<HarkinsEquation>();
        *e.Coefficient(0) = 99.0;
        EXPECT_FALSE(ReadFrom(e, good.substr(0, cut))) << cut;
        // At cut 9 the stored 1.0 has already been read in full. Neither it nor the earlier 99 may
        // survive, so a failed read has to reset the whole equation.
        EXPECT_EQ(*e.Coefficient(0), 13.99) << cut;
        EXPECT_EQ(U(e.GetName()), "Harkins and Jura") << cut;
    }
    HarkinsEquation newer;
    std::string five = good;
    // The bytes after the version are still well formed; the number 5 alone must make the read
    // fail, since the layout of a later version is unknown.
    five[0] = 5;
    EXPECT_FALSE(ReadFrom(newer, five));
}

TEST(EquationRecord, UserCurveOfEveryVersion)
{
    // The part shared by versions 2, 3 and 4: the count, then 18 bytes for each point, a 16-bit 2
    // and two doubles. It appends to the buffer it is given, so the caller puts the version byte
    // in first and uses a fresh buffer each time.
    auto points = [](Bytes& b) { return b.U16(2).U16(2).F64(0.1).F64(3.0).U16(2).F64(0.5).F64(6.0); };
    {
        Bytes b;
        b.U8(2);
        UserDefinedEquation user;
        // Version 2 stores no name. The earlier name must give way to the default one and not stay
        // attached to points it doesn't belong to.
        user.SetName(CStr(u"Old"));
        ASSERT_TRUE(ReadFrom(user, points(b).str()));
        EXPECT_EQ(user.GetPoints(), (std::vector<CZVPoint>{{0.1, 3.0}, {0.5, 6.0}}));
        EXPECT_EQ(U(user.GetName()), "User-Defined");
        EXPECT_TRUE(user.NeedsPreparing());
        EXPECT_NEAR(user.GetThickness(0.3), 4.5, 1e-12);
    }
    {
        Bytes b;
        b.U8(3);
        std::string name = "Carbon reference";
        // Version 3 keeps the name in a field of 40 single-byte characters, filled up with zeros;
        // the reader must take all 40 bytes but drop the zeros.
        name.resize(40, '\0');
        UserDefinedEquation user;
        ASSERT_TRUE(ReadFrom(user, points(b).Raw(name).str()));
        EXPECT_EQ(user.GetPointCount(), 2);
        EXPECT_EQ(U(user.GetName()), "Carbon reference");
        // A full 40-character name has no terminating zero.
        Bytes full;
        full.U8(3);
        UserDefinedEquation longName;
        ASSERT_TRUE(ReadFrom(longName, points(full).Raw(std::string(40, 'N')).str()));
        EXPECT_EQ(U(longName.GetName()), std::string(40, 'N'));
    }
    {
        UserDefinedEquation user;
        user.RemoveAllPoints();
        user.AddPoint(CZVPoint(0.1, 3.0));
        user.AddPoint(CZVPoint(0.5, 6.0));
        user.SetName(CStr(u"Mine"));
        const std::string bytes = Written(user, 4);
        Bytes b;
        b.U8(4);
        EXPECT_EQ(bytes, points(b).Str(u"Mine").str());
        // Version byte, count, 18 bytes for each of the two points, and the name. GetSize must
        // agree with what is written.
        EXPECT_EQ(user.GetSize(), 1u + 2u + 18u * 2u + CStr(u"Mine").GetStreamSize());
        EXPECT_EQ(user.GetSize(), bytes.size());
        UserDefinedEquation back;
        ASSERT_TRUE(ReadFrom(back, bytes));
        EXPECT_EQ(back.GetPoints(), user.GetPoints());
        EXPECT_EQ(U(back.GetName()), "Mine");
    }
}

TEST(EquationRecord, UserCurveFailingInsideAPointGivesTheDefaults)
{
    Bytes b;
    // The count promises three points, but the bytes end after the pressure of the second.
    b.U8(4).U16(3).U16(2).F64(0.1).F64(3.0).U16(2).F64(0.5);
    UserDefinedEquation user;
    user.AddPoint(CZVPoint(0.7, 9.0));
    user.SetName(CStr(u"Before"));
    EXPECT_FALSE(ReadFrom(user, b.str()));
    // The point that was read completely is dropped together with the old one at 0.7; half a table
    // would look like a valid curve.
    EXPECT_EQ(user.GetPoints(), (std::vector<CZVPoint>{{1e-9, 1.0}}));
    EXPECT_EQ(U(user.GetName()), "User-Defined");
    EXPECT_TRUE(user.NeedsPreparing());
    // A count far beyond the bytes fails the same way.
    UserDefinedEquation huge;
    // The reader must stop where the bytes end, although the count announces 65535 points, and
    // must fall back to the single default point.
    EXPECT_FALSE(ReadFrom(huge, Bytes().U8(4).U16(0xFFFF).U16(2).F64(0.1).F64(3.0).str()));
    EXPECT_EQ(huge.GetPointCount(), 1);
}

// ---- formula texts -----------------------------------------------------------------------

TEST(FormulaText, EveryKindWithTheDefaults)
{
    const std::string L = RelativeLabel();
    // The expected texts below are put together from L, so a wrong label would appear on both
    // sides and go unnoticed without this literal.
    EXPECT_EQ(L, "p/p°");
    auto text = [](const auto& e) {
        std::wostringstream os;
        WriteFormulaText(os, e);
        return U(CStr::FromWide(os.str()));
    };
    EXPECT_EQ(text(Defaulted<HalseyEquation>()), "t = 3.54 [ -5 / ln(" + L + ") ] ^ 0.333");
    EXPECT_EQ(text(Defaulted<HarkinsEquation>()), "t = [ 13.99 / ( 0.034 - log(" + L + ") ) ] ^ 0.5");
    EXPECT_EQ(text(Defaulted<CCarbonEquation>()), "t = 2.98 + 6.45 (" + L + ") + 0.88 (" + L + ")²");
    EXPECT_EQ(text(Defaulted<BroekhoffDeBoerEquation>()), "log(" + L + ") = -16.11 / t² + 0.1682 exp{ -0.1137 t }");
    EXPECT_EQ(text(Defaulted<KrukJaroniecSayariEquation>()),
              "t = [ 60.65 / ( 0.03071 - log(" + L + ") ) ] ^ 0.3968");
    UserDefinedEquation user;
    user.SetName(CStr(u"Silica"));
    // A table of points has no formula, so the text is the string numbered 6054 followed by the
    // curve's name.
    EXPECT_EQ(text(user), U(CStr(6054u)) + "Silica");
}

TEST(FormulaText, SignificantDigitsAndTheCallersStream)
{
    HalseyEquation e = Defaulted<HalseyEquation>();
    *e.Coefficient(1) = 3.54321;
    *e.Coefficient(0) = -123456.0;
    *e.Coefficient(2) = 1.0 / 3.0;
    std::wostringstream os;
    // The stream is set so that its own format would show: fixed with 12 digits would print
    // 3.543210000000. The formula must use its own three significant digits, which turns -123456
    // into -1.23e+05, and then put the caller's precision and flags back.
    os.precision(12);
    os << std::fixed;
    WriteFormulaText(os, e);
    EXPECT_EQ(U(CStr::FromWide(os.str())), "t = 3.54 [ -1.23e+05 / ln(" + RelativeLabel() + ") ] ^ 0.333");
    EXPECT_EQ(os.precision(), 12);
    EXPECT_TRUE(os.flags() & std::ios::fixed);
}

// ---- parameter rows ----------------------------------------------------------------------

TEST(EquationRows, RowsInOrderWithTheirFormats)
{
    struct Case {
        int kind;
        std::vector<std::pair<UINT, std::string>> rows;   // heading first
    };
    // Each value is ten characters wide, but the decimals belong to the equation's row and not to
    // the label number: 8051 has four for kind 1 and three for kind 5, so 0.03071 is printed as
    // 0.031. Kind 4 is tested below, as its rows depend on its points.
    const Case cases[] = {
        {0, {{8041, " "}, {8050, "    -5.000"}, {8053, "     3.540"}, {8052, "     0.333"}}},
        {1, {{8040, " "}, {8050, "   13.9900"}, {8051, "    0.0340"}, {8052, "     0.500"}}},
        {2, {{8042, " "}, {8056, "     2.980"}, {8055, "    6.4500"}, {8054, "    0.8800"}}},
        {3, {{8043, " "}, {8050, "   -16.110"}, {8053, "     0.168"}, {8052, "    -0.114"}}},
        {5, {{8045, " "}, {8050, "   60.6500"}, {8051, "     0.031"}, {8052, "     0.397"}}},
    };
    for (const Case& c : cases) {
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"P"));
        CReportParamTable table(&page, nullptr, CStr(u"Thickness"), 75, 775, model);
        MakeKind(c.kind)->AddParameterRows(table);
        const auto& labels = table.GetLabelColumn().GetTexts();
        const auto& values = table.GetValueColumn().GetTexts();
        // This has to stop the test on a mismatch, because the loop below indexes both columns by
        // the expected row count.
        ASSERT_EQ(labels.size(), c.rows.size()) << c.kind;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(U(labels[i]), U(CStr(c.rows[i].first))) << c.kind << ' ' << i;
            EXPECT_EQ(U(values[i]), c.rows[i].second) << c.kind << ' ' << i;
        }
    }
}

TEST(EquationRows, UserCurveRowPerPoint)
{
    UserDefinedEquation user;
    user.RemoveAllPoints();
    user.AddPoint(CZVPoint(0.1, 3.0));
    user.AddPoint(CZVPoint(0.55, 6.25));
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportParamTable table(&page, nullptr, CStr(u"Thickness"), 75, 775, model);
    user.AddParameterRows(table);
    const auto& labels = table.GetLabelColumn().GetTexts();
    const auto& values = table.GetValueColumn().GetTexts();
    // One heading and one row for each point. The heading fills its value cell with a space, which
    // keeps labels and values in step.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(U(labels[0]), U(CStr(8044u)));
    EXPECT_EQ(U(values[0]), " ");
    auto withUnits = [](const auto& value) {
        CStr text;
        value.FormatWithUnits(text, 0);
        return U(text);
    };
    // The expected text comes from the same formatter in the active units, so this checks how the
    // row is put together: numbers from 1, pressure as label, thickness as value.
    EXPECT_EQ(U(labels[1]), "1: " + withUnits(DPressureRel(0.1)));
    EXPECT_EQ(U(values[1]), withUnits(DThickness(3.0)));
    EXPECT_EQ(U(labels[2]), "2: " + withUnits(DPressureRel(0.55)));
    EXPECT_EQ(U(values[2]), withUnits(DThickness(6.25)));
    // In the default units: relative pressure with 9 decimals, thickness in nm.
    EXPECT_EQ(U(labels[1]), "1: 0.100000000 " + RelativeLabel());
    // A literal for the default units: the stored 6.25 is shown as 0.62500 nm, a tenth, which the
    // comparisons through the formatter couldn't reveal if it were wrong.
    EXPECT_EQ(U(values[2]), "0.62500 nm");
}
