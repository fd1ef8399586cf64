// What a new method takes from the wizard's choices: the choices each class
// offers, the degas steps, the pressure table, the preparation, free-space
// and Po settings, the selected report types with their settings, and a
// method file that reads back with them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysiscond/DegasTable.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "analysiscond/PressureTable.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "storage/FileSubsystem.h"
#include "sample/DegasCond.h"
#include "sample/GasAdsMethod.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/editors/MethodSetup.h"
#include "support/TestReportKinds.h"

namespace {

using namespace NMethodSetup;

// Builds the choices as the wizard would. A number in the list is ticked only if the class offers
// it for that adsorptive, so Choices(6, {0, 1, 2, 3, 4, 5}) ends up with choice 1 alone. Tests can
// therefore pass all six numbers to mean "everything offered". Numbers index the choices directly
// and must stay within them.
SMethodChoices Choices(int nClass, std::vector<int> checked, int nKind = ADS_N2, int nMorphology = 0)
{
    SMethodChoices c;
    c.nClass = nClass;
    c.nAdsorptiveKind = nKind;
    c.nMorphology = nMorphology;
    c.dSoakTemperature = DefaultSoakTemperature(nClass);
    for (int n : checked)
        c.choices[static_cast<std::size_t>(n)] = IsChoiceOffered(nClass, n, nKind);
    return c;
}

// Asks about each choice number in turn, so the result is in ascending order and can be compared
// with a plain list.
std::vector<int> Offered(int nClass, int nKind)
{
    std::vector<int> out;
    for (int n = 0; n < kChoiceCount; ++n)
        if (IsChoiceOffered(nClass, n, nKind))
            out.push_back(n);
    return out;
}

struct SRow {
    double p, target, dose;
    int interval;
};

// Copies the table into plain numbers, so the result remains valid when the same table is filled
// again.
std::vector<SRow> Rows(const CPressureTable& table)
{
    std::vector<SRow> rows;
    for (WORD i = 0; i < table.GetCount(); ++i) {
        const CPressureData& row = table.GetRow(i);
        rows.push_back({row.GetValue(1), row.GetPressureIncrement().GetValue(), row.GetDoseIncrement().GetValue(),
                        static_cast<int>(row.GetEquilInterval().GetValue())});
    }
    return rows;
}

TEST(MethodSetup, ChoicesOfferedByClass)
{
    EXPECT_EQ(Offered(0, ADS_N2), (std::vector<int>{1, 3, 4, 5}));
    // Krypton narrows class 0 from four choices to choice 1.
    EXPECT_EQ(Offered(0, ADS_KR), (std::vector<int>{1}));
    EXPECT_EQ(Offered(1, ADS_N2), (std::vector<int>{1, 2, 3, 4, 5}));
    // These three classes offer all six choices even for an adsorptive that is neither nitrogen
    // nor krypton.
    for (int c : {2, 3, 5})
        EXPECT_EQ(Offered(c, ADS_OTHER), (std::vector<int>{0, 1, 2, 3, 4, 5})) << c;
    EXPECT_EQ(Offered(4, ADS_N2), (std::vector<int>{1, 2}));
    EXPECT_EQ(Offered(6, ADS_N2), (std::vector<int>{1}));
    EXPECT_TRUE(Offered(kNoClass, ADS_N2).empty());
    EXPECT_EQ(DefaultSoakTemperature(3), 190.0);
    EXPECT_EQ(DefaultSoakTemperature(6), 40.0);
    EXPECT_EQ(DefaultSoakTemperature(0), 300.0);
    EXPECT_TRUE(LimitsAdsorptivesToN2AndKr(0));
    EXPECT_TRUE(LimitsAdsorptivesToN2AndKr(6));
    EXPECT_FALSE(LimitsAdsorptivesToN2AndKr(3));
    EXPECT_EQ(AdsorptiveKindOfName(CStr(u"N2")), ADS_N2);
    EXPECT_EQ(AdsorptiveKindOfName(CStr(u"Kr")), ADS_KR);
    // The name is matched with its case: "kr" is not krypton but falls to the kind for everything
    // else.
    EXPECT_EQ(AdsorptiveKindOfName(CStr(u"kr")), ADS_OTHER);
}

TEST(MethodSetup, DegasStepsByClass)
{
    struct SCase {
        int nClass;
        // Each step is given as soak temperature, rate and soak time, in that order.
        std::vector<std::vector<double>> steps;
    };
    // Classes 2 and 4 put a first step before the main soak: class 4 holds 25 for 10 and then goes
    // to 300 for 60. Classes 3 and 6 have a single step at their default soak temperatures, 190
    // and 40.
    for (const SCase& c : {SCase{6, {{40, 10, 60}}}, SCase{4, {{25, 10, 10}, {300, 10, 60}}},
                           SCase{2, {{90, 10, 60}, {300, 10, 480}}}, SCase{3, {{190, 10, 60}}}}) {
        CDegasTable table(CDegasTable::KIND_PREP_STATION);
        FillDegasTable(table, Choices(c.nClass, {1}));
        ASSERT_EQ(table.GetStepCount(), c.steps.size()) << c.nClass;
        for (WORD i = 0; i < table.GetStepCount(); ++i) {
            EXPECT_DOUBLE_EQ(table.GetStep(i).m_SoakTemp.GetValue(), c.steps[i][0]) << c.nClass;
            EXPECT_DOUBLE_EQ(table.GetStep(i).m_PrepStationRate.GetValue(), c.steps[i][1]) << c.nClass;
            EXPECT_EQ(table.GetStep(i).m_SoakTime.GetValue(), c.steps[i][2]) << c.nClass;
        }
    }
    // The soak temperature's fraction is dropped.
    SMethodChoices c = Choices(0, {1});
    // 150.9 tells dropping the fraction from rounding: dropping gives 150, rounding would give
    // 151.
    c.dSoakTemperature = 150.9;
    CDegasTable table(CDegasTable::KIND_PREP_STATION);
    FillDegasTable(table, c);
    EXPECT_DOUBLE_EQ(table.GetStep(0).m_SoakTemp.GetValue(), 150.0);
}

TEST(MethodSetup, PressureTables)
{
    // One table serves all the cases, so the row counts also show that each fill replaces the
    // earlier rows and does not add to them.
    CPressureTable table(nullptr);
    // All six choices are passed, but class 6 offers just choice 1, which leaves one row up to 0.3
    // in steps of 0.05.
    FillPressureTable(table, Choices(6, {0, 1, 2, 3, 4, 5}));
    auto rows = Rows(table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].p, 0.3);
    EXPECT_DOUBLE_EQ(rows[0].target, 0.05);

    // The krypton row of class 0 ends at 0.25, not at 0.3, with the same step.
    FillPressureTable(table, Choices(0, {0, 1, 2, 3, 4, 5}, ADS_KR));
    rows = Rows(table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].p, 0.25);
    EXPECT_DOUBLE_EQ(rows[0].target, 0.05);

    // The first row goes to 0.001 by doses of 10 and therefore has no pressure step. The second
    // goes on to 0.01 in pressure steps of 0.001.
    FillPressureTable(table, Choices(3, {0}));
    rows = Rows(table);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].p, 0.001);
    EXPECT_DOUBLE_EQ(rows[0].dose, 10.0);
    EXPECT_DOUBLE_EQ(rows[0].target, 0.0);
    EXPECT_EQ(rows[0].interval, 45);
    EXPECT_DOUBLE_EQ(rows[1].p, 0.01);
    EXPECT_DOUBLE_EQ(rows[1].target, 0.001);
    // Class 5 has the same kind of first row but with a dose of 3.
    FillPressureTable(table, Choices(5, {0}));
    EXPECT_DOUBLE_EQ(Rows(table)[0].dose, 3.0);

    // Class 1 with choice 5: the desorption branch ends with 0.1 / 0.05.
    FillPressureTable(table, Choices(1, {5}));
    rows = Rows(table);
    std::vector<double> ps;
    for (const SRow& r : rows)
        ps.push_back(r.p);
    // The pressures begin at 0.998 and fall from there. They are compared exactly, so the table
    // must hand back the very numbers it was given.
    EXPECT_EQ(ps, (std::vector<double>{0.998, 0.995, 0.99, 0.95, 0.9, 0.1}));
    EXPECT_DOUBLE_EQ(rows.back().target, 0.05);
    for (const SRow& r : rows)
        EXPECT_EQ(r.interval, 10);

    // The table still holds the six rows of class 1 at this point, so a count of 0 proves that an
    // unknown class also clears it.
    FillPressureTable(table, Choices(kNoClass, {1}));
    EXPECT_EQ(table.GetCount(), 0);
}

// A stand-in for the report kinds' settings: records what the wizard set.
class CRecordingSettings : public IMethodReportSettings {
public:
    explicit CRecordingSettings(std::vector<CStr> models) : m_Models(std::move(models)) {}
    void SetDefaults() override { ++nDefaults; }
    // Starts the list again with a single 0, which forgets earlier codes. A list such as {0, 108,
    // 118} thus proves the order: everything off first, then the chosen codes on.
    void SwitchSummaryItemsOff() override { itemsOn.assign(1, 0); }
    void SwitchSummaryItemsOn(WORD nCode) override { itemsOn.push_back(nCode); }
    void SetThicknessEquation(WORD nEquation, double dLower, double dUpper) override
    {
        nEquation_ = nEquation;
        dLower_ = dLower;
        dUpper_ = dUpper;
    }
    void SetPoreGeometry(WORD nGeometry, WORD nEntry) override
    {
        nGeometry_ = nGeometry;
        nEntry_ = nEntry;
    }
    // The models form the outer loop, so their order decides: the first listed model that contains
    // any of the texts wins, even if another text stands earlier in the wanted list. Without a
    // match it returns false and leaves the chosen name as it was.
    bool SelectModelContaining(const std::vector<CStr>& texts) override
    {
        for (const CStr& model : m_Models)
            for (const CStr& text : texts)
                if (model.Find(text) >= 0) {
                    chosen = model;
                    return true;
                }
        return false;
    }
    int nDefaults = 0;
    // The summary's items: 0 for all off, then the codes switched on.
    std::vector<WORD> itemsOn;
    // The starting equation and limits differ from the 2, 4.5 and 6.5 that the class 4 test
    // expects, so those can only come from a call.
    WORD nEquation_ = 1;
    double dLower_ = 3.5, dUpper_ = 5.0;
    // 9 is none of the values the tests expect, so a 0, 1 or 2 found here proves that
    // SetPoreGeometry was called.
    WORD nGeometry_ = 9, nEntry_ = 9;
    CStr chosen;

private:
    std::vector<CStr> m_Models;
};

// Hands the wizard a recorder the test keeps.
class CForwardSettings : public IMethodReportSettings {
public:
    // The lookup has to give its caller an object to own, but the test wants to read the recorder
    // after the caller has dropped it. This thin object is given away instead and passes each call
    // on.
    explicit CForwardSettings(IMethodReportSettings& to) : m_To(to) {}
    void SetDefaults() override { m_To.SetDefaults(); }
    void SwitchSummaryItemsOff() override { m_To.SwitchSummaryItemsOff(); }
    void SwitchSummaryItemsOn(WORD nCode) override { m_To.SwitchSummaryItemsOn(nCode); }
    void SetThicknessEquation(WORD nEquation, double dLower, double dUpper) override
    {
        m_To.SetThicknessEquation(nEquation, dLower, dUpper);
    }
    void SetPoreGeometry(WORD nGeometry, WORD nEntry) override { m_To.SetPoreGeometry(nGeometry, nEntry); }
    bool SelectModelContaining(const std::vector<CStr>& texts) override { return m_To.SelectModelContaining(texts); }

private:
    // A reference, not an owner: the recorder must live as long as this object is used.
    IMethodReportSettings& m_To;
};

// Adds a file subsystem with registered report types to the sample file fixture. Tests that record
// settings also install a lookup, which is removed again at the end.
class MethodSetupFileTest : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        smpfile::CSampleFileTest::SetUp();
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
        ASSERT_TRUE(RegisterReportTypes(*m_pFiles, m_pManager.get(), Spec("*.SMP")));
    }
    void TearDown() override
    {
        // The lookup installed by a test captures that test's local variables by reference. They
        // are already gone when this runs, so the lookup is removed before anything else is torn
        // down.
        SetReportSettingsLookup(nullptr);
        // Released before the base fixture takes down what it set up, the reverse of the order in
        // SetUp.
        m_pFiles.reset();
        smpfile::CSampleFileTest::TearDown();
    }
    // The report kinds are the tests' stand-in types.
    halden::test::CTestReportKinds m_Kinds;
    // Declared after m_Kinds, so it is destroyed first and the report kinds outlast it.
    std::unique_ptr<CFileSubsystem> m_pFiles;
};

TEST_F(MethodSetupFileTest, ConditionSettings)
{
    struct SCase {
        int nClass, nKind, nMorphology;
        double dPrep;
        WORD nFreeSpace, nPo;
    };
    // The evacuation rate is 10 for morphology 0 and 50 for 1 and 2. The krypton case expects Po
    // selection 2 and the nitrogen cases 5. Free-space type 2 goes with classes 3 and 5, type 0
    // with classes 0 and 6.
    for (const SCase& c : {SCase{0, ADS_KR, 0, 10, 0, 2}, SCase{3, ADS_N2, 1, 50, 2, 5}, SCase{5, ADS_N2, 2, 50, 2, 5},
                           SCase{6, ADS_N2, 0, 10, 0, 5}}) {
        auto sample = Open("conditions.SMP");
        CGasAdsAnalysisCond& conditions = *sample->GetAnalysisCond();
        ApplyConditionSettings(conditions, Choices(c.nClass, {1}, c.nKind, c.nMorphology));
        EXPECT_DOUBLE_EQ(conditions.GetPrep().GetEvacuationRate(), c.dPrep) << c.nClass;
        EXPECT_EQ(conditions.GetFreespace().GetFreeSpaceType(), c.nFreeSpace) << c.nClass;
        // The evacuation flag is checked just for free-space type 0; for the other type the test
        // makes no claim about it.
        if (c.nFreeSpace == 0) {
            EXPECT_EQ(conditions.GetFreespace().GetEvacuationFlag(), 1) << c.nClass;
        }
        EXPECT_EQ(conditions.GetPoAndT().GetPoSelection(), c.nPo) << c.nClass;
        EXPECT_EQ(conditions.GetPoAndT().GetTemperatureMode(), 1) << c.nClass;
    }
}

TEST_F(MethodSetupFileTest, ReportTypesAndTheirSettings)
{
    // One recorder for each report code, owned by the test so that it outlives the forwarding
    // objects handed out.
    std::map<WORD, std::unique_ptr<CRecordingSettings>> settings;
    const std::vector<CStr> models = {CStr(u"N2 - Cylindrical Pores"), CStr(u"N2 - Tarazona NLDFT"),
                                      CStr(u"N2 - Carbon Slit Pores")};
    // The first request for a code creates its recorder and later ones reuse it, so everything set
    // for one report type gathers in one place however often the settings are asked for.
    SetReportSettingsLookup([&](CReportTypeBase&, WORD nCode) -> std::unique_ptr<IMethodReportSettings> {
        auto& p = settings[nCode];
        if (!p)
            p = std::make_unique<CRecordingSettings>(models);
        return std::make_unique<CForwardSettings>(*p);
    });
    auto sample = Open("wizard.SMP");
    CGasAdsReportOpt& options = *sample->GetReportOptions();

    ApplyReportSettings(options, Choices(6, {0, 1, 2, 3, 4, 5}));
    std::vector<WORD> codes;
    for (int i = 0; i < options.GetSelectedCount(); ++i)
        codes.push_back(options.GetSelectedCode(i));
    EXPECT_EQ(codes, (std::vector<WORD>{100, 102, 103}));
    // Report 102 is selected but adds no item to the summary; after the 0 for "all off" only 103
    // is switched on.
    EXPECT_EQ(settings[100]->itemsOn, (std::vector<WORD>{0, 103}));

    // Starts with new recorders, as the count of SetDefaults calls checked below would otherwise
    // add up over several runs.
    settings.clear();
    ApplyReportSettings(options, Choices(5, {0}));
    ASSERT_TRUE(options.GetReportList().FindByCode(118));
    // Indexing the map with a code nobody asked for creates an empty pointer, so this is asserted
    // before the recorder is read.
    ASSERT_TRUE(settings[118]);
    EXPECT_EQ(settings[118]->chosen, CStr(u"N2 - Tarazona NLDFT"));   // listed before the carbon slit model
    // Class 5 sets geometry 0 with entry 2, where class 2 below gets 1 and 1 for the same choice.
    EXPECT_EQ(settings[108]->nGeometry_, 0);
    EXPECT_EQ(settings[108]->nEntry_, 2);
    // The summary: every item off, then those of each chosen type on.
    EXPECT_EQ(settings[100]->itemsOn, (std::vector<WORD>{0, 108, 118}));
    // The defaults are applied exactly once for the report type in one run.
    EXPECT_EQ(settings[118]->nDefaults, 1);

    settings.clear();
    ApplyReportSettings(options, Choices(2, {0}));
    EXPECT_EQ(settings[108]->nGeometry_, 1);
    EXPECT_EQ(settings[108]->nEntry_, 1);

    settings.clear();
    ApplyReportSettings(options, Choices(4, {2}));
    // Class 4 changes the equation from the recorder's 1 to 2 and moves the range from 3.5-5.0 to
    // 4.5-6.5.
    EXPECT_EQ(settings[105]->nEquation_, 2);
    EXPECT_DOUBLE_EQ(settings[105]->dLower_, 4.5);
    EXPECT_DOUBLE_EQ(settings[105]->dUpper_, 6.5);
    EXPECT_EQ(settings[100]->itemsOn, (std::vector<WORD>{0, 105}));
}

TEST_F(MethodSetupFileTest, MethodFileReadsBack)
{
    // Class 4 with two choices gives two degas steps, two pressure rows and an extra report;
    // morphology 1 gives the evacuation rate of 50.
    const SMethodChoices choices = Choices(4, {1, 2}, ADS_N2, 1);
    {
        // The writing method lives in its own block, so it is destroyed before the same file is
        // opened again for reading.
        CGasAdsMethod method(m_pManager.get(), Spec("class4.MTH"), 4);
        ASSERT_TRUE(method.IsValid());
        // The density comes from none of the four calls below, so reading back 1.9 shows that they
        // leave the sample's other values alone.
        method.GetGasAdsSmpInfo()->m_MassBlock.m_Density.SetStoredValue(1.9);
        FillDegasTable(method.GetDegasCond()->m_DegasTable, choices);
        FillPressureTable(method.GetAnalysisCond()->GetPressureTable(), choices);
        ApplyConditionSettings(*method.GetAnalysisCond(), choices);
        ApplyReportSettings(*method.GetReportOptions(), choices);
        ASSERT_NE(method.SaveToFile(CFileSpec()), 0);
    }
    CGasAdsMethod method(m_pManager.get(), Spec("class4.MTH"), 3);
    ASSERT_TRUE(method.IsValid());
    // The load is asked for explicitly with the same kind, so its result can be checked on its
    // own.
    ASSERT_NE(method.LoadFromFile(CFileSpec(), 3), 0);
    EXPECT_DOUBLE_EQ(method.GetGasAdsSmpInfo()->m_MassBlock.m_Density.GetValue(), 1.9);
    const CDegasTable& degas = method.GetDegasCond()->m_DegasTable;
    ASSERT_EQ(degas.GetStepCount(), 2);
    EXPECT_DOUBLE_EQ(degas.GetStep(0).m_SoakTemp.GetValue(), 25.0);
    EXPECT_EQ(degas.GetStep(0).m_SoakTime.GetValue(), 10);
    EXPECT_DOUBLE_EQ(degas.GetStep(1).m_SoakTemp.GetValue(), 300.0);
    const auto rows = Rows(method.GetAnalysisCond()->GetPressureTable());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].p, 0.3);
    EXPECT_DOUBLE_EQ(rows[1].p, 0.7);
    EXPECT_DOUBLE_EQ(method.GetAnalysisCond()->GetPrep().GetEvacuationRate(), 50.0);
    EXPECT_EQ(method.GetAnalysisCond()->GetPoAndT().GetPoSelection(), 5);
    std::vector<WORD> codes;
    for (int i = 0; i < method.GetReportOptions()->GetSelectedCount(); ++i)
        codes.push_back(method.GetReportOptions()->GetSelectedCode(i));
    // 100, 102 and 103 are what choice 1 gives in class 6 too; choice 2 adds 105.
    EXPECT_EQ(codes, (std::vector<WORD>{100, 102, 103, 105}));
}

} // namespace

namespace {

// Every choice set a class offers that ticks BET (choice 1) leaves the
// analysis at least three targets in BET's default range 0.05 to 0.30: the
// rows' pressure steps expanded as the analysis expands them.
TEST(MethodSetup, EveryClassThatTicksBETMeasuresThreePointsInItsRange)
{
    for (int nClass = 0; nClass < 7; ++nClass) {
        for (int nKind : {ADS_N2, ADS_KR}) {
            const std::vector<int> offered = Offered(nClass, nKind);
            // Counts through every subset of the offered choices, one bit for each. Class 0 with
            // nitrogen offers four, which makes 16 subsets; class 3 offers six, which makes 64.
            for (unsigned mask = 0; mask < (1u << offered.size()); ++mask) {
                std::vector<int> checked;
                for (std::size_t i = 0; i < offered.size(); ++i)
                    if ((mask & (1u << i)) != 0)
                        checked.push_back(offered[i]);
                const SMethodChoices c = Choices(nClass, checked, nKind);
                // Subsets without BET say nothing about its range, and krypton is left out, so the
                // requirement applies to nitrogen tables with choice 1.
                if (!c.Has(1) || nKind == ADS_KR)
                    continue;
                CPressureTable table(nullptr);
                FillPressureTable(table, c);
                std::vector<DPressureAbs> absolute;
                std::vector<DPressureRel> relative;
                std::vector<DVolumeAds> dose;
                std::vector<DEquilibrationInterval> interval;
                WORD nRising = 0;
                // Fills the four lists in step and reports how many leading targets belong to the
                // rising branch. Only these are counted below, since a desorption target inside
                // the range must not help to reach three.
                table.ExpandTargets(absolute, relative, dose, interval, nRising);
                int nInRange = 0;
                // The index is held within both the rising count and the list's own size. The
                // margin of 1e-9 keeps the end points in when added steps miss them by rounding:
                // in doubles 0.1 + 0.2 is slightly more than 0.3.
                for (WORD k = 0; k < nRising && k < relative.size(); ++k)
                    if (relative[k].GetValue() >= 0.05 - 1e-9 && relative[k].GetValue() <= 0.30 + 1e-9)
                        ++nInRange;
                // The mask's bits are positions in the offered list, not choice numbers. For class
                // 0, which offers 1, 3, 4 and 5, mask 5 means the first and third entries, choices
                // 1 and 4.
                EXPECT_GE(nInRange, 3) << "class " << nClass << ", choices mask " << mask;
            }
        }
    }
}

} // namespace
