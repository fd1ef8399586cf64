/*
 * Checks sums of coefficient times power-of-x terms: their values and derivatives, their
 * continuation beyond set bounds, their stored form and their snapshots. The expected numbers are
 * exact in a double, so plain equality replaces a tolerance. Written serialises an object and
 * compares the byte count with GetSize; its result is then held against a record spelled out by
 * hand. Reading those bytes into a fresh object shows what is rebuilt from them. Rejected records
 * run through a base reference for both classes and must leave an empty polynomial and a failed
 * stream.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "NumTestUtil.h"
#include "core/BinaryIO.h"
#include "numerics/SparsePolynomial.h"
#include "support/TestSupport.h"

namespace {

using halden::test::HexBytes;
using numtest::Bytes;
using numtest::Values;

// Doubles in the expected records go through WriteDouble, so only versions, counts, exponents and
// modes are spelled out byte by byte.
std::string DoubleBytes(double value)
{
    std::ostringstream os;
    NBinaryIO::WriteDouble(os, value);
    return os.str();
}

// Uses EXPECT, not ASSERT, because gtest's ASSERT macros return without a value and do not compile
// in a function that returns a string.
std::string Written(CDataContainer& container)
{
    std::ostringstream os;
    EXPECT_TRUE(container.Write(os));
    EXPECT_EQ(container.GetSize(), os.str().size());
    return os.str();
}

TEST(SparsePolynomialTest, LinearFromTwoNumbers)
{
    const SparsePolynomial p(2, 3);
    EXPECT_EQ(p.GetTermCount(), 2u);
    for (double x : {-2.0, 0.0, 1.5, 10.0}) {
        EXPECT_EQ(p.Evaluate(x), 2 + 3 * x);
        EXPECT_EQ(p.Derivative(x), 3.0);
    }
}

TEST(SparsePolynomialTest, SparseTerms)
{
    const SparsePolynomial p(std::vector<WORD>{0, 2}, Values({1, 1}));
    EXPECT_EQ(p.Evaluate(2), 5.0);
    EXPECT_EQ(p.Derivative(2), 4.0);
    EXPECT_EQ(p.CoefficientOf(1), 0.0);
    EXPECT_EQ(p.CoefficientOf(2), 1.0);
    EXPECT_EQ(p.MaxExponent(), 2);
    EXPECT_TRUE(p.HasExponent(0));
    EXPECT_FALSE(p.HasExponent(1));
}

TEST(SparsePolynomialTest, DenseEmptyAndRepeatedExponents)
{
    // Without an exponent list the index is the exponent: 1 + 2x + 3x^2 gives 17 at x = 2, and 2 +
    // 6x gives 14.
    const SparsePolynomial dense(Values({1, 2, 3}));
    EXPECT_EQ(dense.Evaluate(2), 1 + 4 + 12.0);
    EXPECT_EQ(dense.Derivative(2), 2 + 12.0);
    EXPECT_EQ(dense.GetExponent(2), 2);

    const SparsePolynomial empty;
    EXPECT_EQ(empty.Evaluate(3), 0.0);
    EXPECT_EQ(empty.Derivative(3), 0.0);
    EXPECT_EQ(empty.MaxExponent(), 0);
    EXPECT_EQ(empty.CoefficientOf(0), 0.0);

    // Unsorted and repeated exponents: the value is the sum over all terms;
    // CoefficientOf gives the first.
    const SparsePolynomial repeated(std::vector<WORD>{3, 1, 3}, Values({1, 2, 4}));
    EXPECT_EQ(repeated.Evaluate(2), 8 + 4 + 32.0);
    // Both cubic terms count: 3 * 4 = 12 from the first, 2 from the linear one and 4 * 12 = 48
    // from the last.
    EXPECT_EQ(repeated.Derivative(2), 12 + 2 + 48.0);
    EXPECT_EQ(repeated.CoefficientOf(3), 1.0);
    EXPECT_EQ(repeated.MaxExponent(), 3);

    // Lists of different lengths keep the terms that have both.
    const SparsePolynomial cut(std::vector<WORD>{0, 1, 2}, Values({5, 1}));
    EXPECT_EQ(cut.GetTermCount(), 2u);
    // Exponent 2 has no coefficient and is dropped, leaving 5 + x.
    EXPECT_EQ(cut.Evaluate(1), 6.0);
}

TEST(BoundedPolynomialTest, Continuations)
{
    const SparsePolynomial square(std::vector<WORD>{2}, Values({1}));
    BoundedPolynomial tangent(square);
    // The tangent of x^2 at 1 has slope 2 and intercept 1 - 2 * 1 = -1. It meets the parabola at
    // the bound itself, so x = 1 fits both sides.
    tangent.SetLowerBound(BoundedPolynomial::ModeTangent, 1);
    EXPECT_EQ(tangent.GetLowerSlope(), 2.0);
    EXPECT_EQ(tangent.GetLowerIntercept(), -1.0);
    for (double x : {-3.0, 0.0, 0.5, 1.0}) {
        EXPECT_EQ(tangent.Evaluate(x), 2 * x - 1) << x;
        EXPECT_EQ(tangent.Derivative(x), 2.0) << x;
    }
    EXPECT_EQ(tangent.Evaluate(3), 9.0);
    EXPECT_EQ(tangent.Derivative(3), 6.0);

    BoundedPolynomial constant(square);
    constant.SetLowerBound(BoundedPolynomial::ModeConstant, 1);
    constant.SetUpperBound(BoundedPolynomial::ModeConstant, 2);
    // Outside the bounds the value is frozen at the nearer one, 1^2 = 1 below and 2^2 = 4 above,
    // and the slope is 0.
    EXPECT_EQ(constant.Evaluate(-5), 1.0);
    EXPECT_EQ(constant.Derivative(-5), 0.0);
    EXPECT_EQ(constant.Evaluate(1.5), 2.25);
    EXPECT_EQ(constant.Evaluate(7), 4.0);
    EXPECT_EQ(constant.Derivative(7), 0.0);

    // Both modes off: the polynomial everywhere, also through a base
    // reference.
    const BoundedPolynomial plain(square);
    const SparsePolynomial& asBase = constant;
    EXPECT_EQ(plain.Evaluate(-5), 25.0);
    // A call that ignored the bounds would give 49 here, so Evaluate has to dispatch to the
    // derived class.
    EXPECT_EQ(asBase.Evaluate(7), 4.0);

    // A new polynomial moves the continuations with it.
    tangent.SetPolynomial(SparsePolynomial(1, 1));
    // The bound stays at 1 while the line is derived afresh from 1 + x: slope 1, intercept 1,
    // hence 0 at -1. The old line would give -3.
    EXPECT_EQ(tangent.Evaluate(-1), 0.0);
    EXPECT_EQ(tangent.GetLowerSlope(), 1.0);
}

TEST(SparsePolynomialTest, RecordLayout)
{
    SparsePolynomial p(2, 3);
    const std::string bytes = Written(p);
    // Version byte, exponent count in four bytes, two-byte exponents, coefficient count in four
    // bytes, then the doubles. Integers are stored low byte first.
    const std::string expected = Bytes({0x01, 0x02, 0, 0, 0, 0x00, 0x00, 0x01, 0x00, 0x02, 0, 0, 0})
                                 + DoubleBytes(2) + DoubleBytes(3);
    EXPECT_EQ(HexBytes(bytes), HexBytes(expected));
    EXPECT_EQ(p.GetSize(), 1u + (4 + 2 * 2) + (4 + 8 * 2));

    std::istringstream is(bytes);
    SparsePolynomial back;
    EXPECT_TRUE(back.Read(is));
    EXPECT_EQ(back.Evaluate(2), 8.0);

    SparsePolynomial empty;
    EXPECT_EQ(HexBytes(Written(empty)), HexBytes(Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0})));
}

TEST(BoundedPolynomialTest, RecordLayoutAndVersions)
{
    BoundedPolynomial bp(SparsePolynomial(std::vector<WORD>{2}, Values({1})));
    bp.SetLowerBound(BoundedPolynomial::ModeTangent, 1);
    bp.SetUpperBound(BoundedPolynomial::ModeConstant, 4);
    const std::string bytes = Written(bp);
    // The outer version 2 wraps a whole plain record with its own version byte 1. The lower and
    // then the upper limit follow, each a two-byte mode and a double.
    const std::string expected = Bytes({0x02, 0x01, 0x01, 0, 0, 0, 0x02, 0x00, 0x01, 0, 0, 0}) + DoubleBytes(1)
                                 + Bytes({0x02, 0x00}) + DoubleBytes(1) + Bytes({0x01, 0x00}) + DoubleBytes(4);
    EXPECT_EQ(HexBytes(bytes), HexBytes(expected));
    // The 21 extra bytes are one version byte and two limits of 2 + 8 bytes.
    EXPECT_EQ(bp.GetSize(), SparsePolynomial(std::vector<WORD>{2}, Values({1})).GetSize() + 21);

    // Reading recomputes the continuations.
    std::istringstream is(bytes);
    BoundedPolynomial back;
    EXPECT_TRUE(back.Read(is));
    EXPECT_EQ(back.GetLowerMode(), BoundedPolynomial::ModeTangent);
    // Slope and intercept are not in the record, so -1 at x = 0 can only come from working them
    // out again after the read.
    EXPECT_EQ(back.Evaluate(0), -1.0);
    EXPECT_EQ(back.Evaluate(10), 16.0);

    // Version 1: the terms directly, both continuations off.
    const std::string v1 = Bytes({0x01, 0x01, 0, 0, 0, 0x02, 0x00, 0x01, 0, 0, 0}) + DoubleBytes(1);
    std::istringstream is1(v1);
    BoundedPolynomial older;
    // Set beforehand to show that reading version 1 switches it off: a constant bound still active
    // at 5 would give 25 at -3, not 9.
    older.SetLowerBound(BoundedPolynomial::ModeConstant, 5);
    EXPECT_TRUE(older.Read(is1));
    EXPECT_EQ(older.GetLowerMode(), BoundedPolynomial::ModeOff);
    EXPECT_EQ(older.GetUpperMode(), BoundedPolynomial::ModeOff);
    EXPECT_EQ(older.Evaluate(-3), 9.0);
    EXPECT_EQ(older.GetVersion(), 1);
    // Written again, it is a version 2 record.
    EXPECT_EQ(Written(older)[0], '\x02');
}

TEST(SparsePolynomialTest, DamagedRecordsFailTheStream)
{
    // A well-formed coefficient list with one entry, so that a case using it fails for its other
    // bytes.
    const std::string coefficient = Bytes({0x01, 0, 0, 0}) + DoubleBytes(1);
    struct Case {
        const char* name;
        bool bounded;
        std::string bytes;
    };
    // Counts are low byte first: 81 96 98 00 is 0x00989681, or 10,000,001. List lengths that
    // differ are an error in a record, although the constructor cuts them to the shorter one.
    const Case cases[] = {
        {"version 0", false, Bytes({0x00})},
        {"version 2 of a plain polynomial", false, Bytes({0x02, 0x01, 0, 0, 0, 0x00, 0x00}) + coefficient},
        {"version 3 of a bounded polynomial", true, Bytes({0x03, 0x01, 0x01, 0, 0, 0, 0, 0}) + coefficient},
        {"inner version 2", true, Bytes({0x02, 0x02, 0x01, 0, 0, 0, 0, 0}) + coefficient},
        {"exponent count 10,000,001", false, Bytes({0x01, 0x81, 0x96, 0x98, 0x00})},
        {"exponent count 0xFFFFFFFF", false, Bytes({0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
        {"exponent count 10,000,000 on a short record", false, Bytes({0x01, 0x80, 0x96, 0x98, 0x00, 1, 0})},
        {"coefficient count 0xFFFFFFFF", false, Bytes({0x01, 0x01, 0, 0, 0, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"fewer coefficients than exponents", false, Bytes({0x01, 0x02, 0, 0, 0, 0, 0, 1, 0}) + coefficient},
        {"more coefficients than exponents", false,
         Bytes({0x01, 0x00, 0, 0, 0}) + coefficient},
        {"bounded record without its limits", true, Bytes({0x02, 0x01, 0x01, 0, 0, 0, 0, 0}) + coefficient},
        {"empty stream", false, ""},
    };
    for (const Case& c : cases) {
        std::istringstream is(c.bytes);
        // Both targets start as 1 + x, so a failed read that kept the old terms would show up as
        // two terms and the value 3.
        BoundedPolynomial bounded(SparsePolynomial(1, 1));
        SparsePolynomial plain(1, 1);
        SparsePolynomial& target = c.bounded ? bounded : plain;
        EXPECT_FALSE(target.Read(is)) << c.name;
        EXPECT_TRUE(is.fail()) << c.name;
        // The defaults apply: an empty polynomial.
        EXPECT_EQ(target.GetTermCount(), 0u) << c.name;
        EXPECT_EQ(target.Evaluate(2), 0.0) << c.name;
    }
}

TEST(SparsePolynomialTest, SnapshotRestoresTerms)
{
    BoundedPolynomial bp(SparsePolynomial(1, 2));
    bp.SetUpperBound(BoundedPolynomial::ModeConstant, 1);
    bp.PushSnapshot();
    bp.SetPolynomial(SparsePolynomial(5, 5));
    // Polynomial and bound are both changed, so the restore has to bring back both: 1 + 2x gives 2
    // at 0.5, and the cap at x = 1 gives 3 at 10.
    bp.SetUpperBound(BoundedPolynomial::ModeOff, 0);
    bp.RestoreSnapshot();
    bp.DropSnapshot();
    EXPECT_EQ(bp.Evaluate(0.5), 2.0);
    EXPECT_EQ(bp.Evaluate(10), 3.0);
}

} // namespace
