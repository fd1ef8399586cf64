// Show-if conditions of report items: the truth table over a run's
// condition outcomes, the stored record and the older condition number, the
// condition lists and settings rows, editing through the kind's do-if
// step, and the framing of items in a report's item list.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysiscond/AnlTestUtil.h"
#include "core/BinaryIO.h"
#include "reports/model/ReportTableBuilders.h"
#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrRptTestUtil.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "scripts/ScrShowIf.h"
#include "support/TestSupport.h"

namespace {

using anltest::L;
using scrrpttest::Written;

// Answers from a fixed map. A condition missing from the map gives 0, the same as one listed as
// not holding.
class COutcomes : public CScrConditionOutcomes {
public:
    explicit COutcomes(std::map<DWORD, WORD> outcomes) : m_Outcomes(std::move(outcomes)) {}
    WORD GetConditionOutcome(DWORD condition) const override
    {
        const auto it = m_Outcomes.find(condition);
        return it != m_Outcomes.end() ? it->second : 0;
    }

private:
    std::map<DWORD, WORD> m_Outcomes;
};

// A report item of kind 0 whose record is its conditions.
class CTestItem : public CScrRptItem, public CScrShowIfBase {
public:
    // Asks for 0 conditions, which makes the base take the number that an earlier object of the
    // same instrument kind was made with.
    explicit CTestItem(int nKind) : CScrShowIfBase(nKind, 0) {}
    CStr GetTitle() const override { return CStr(u"Item"); }
    short GetItemKind() const override { return KIND_TABLE; }
    bool Edit(CWnd*, const CScrRecordSet*, void*) override { return false; }
    CReportDataItemBase* AddResults(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter, const CScrRecordSet*,
                                    CScrCollTableData*, CSampleLog*, bool, const CStr&) override
    {
        return pAfter;
    }
    CReportDataItemBase* AddSettings(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter) override
    {
        CReportParamTable table(&page, pAfter, CStr(u"Table"), kSettingsLeft, kSettingsRight, model);
        table.AddTextRow(kTitleLabelId, GetTitle());
        // Qualified because this class's own AddSettings hides the base's version, which adds the
        // condition rows to an open table.
        CScrShowIfBase::AddSettings(table);
        return &table.GetTableData();
    }
    // Both bases declare IsShown; without the qualifier the call would find this function again
    // and never end.
    bool IsShown(const CScrConditionOutcomes* pOutcomes) const override { return CScrShowIfBase::IsShown(pOutcomes); }
    void SetDefaults() override { GetConditions().SetDefaults(); }
    // The 1 is the item's own version byte. The conditions are a record of their own and count
    // theirs in GetSize.
    DWORD GetSize() const override { return 1 + GetConditions().GetSize(); }
    WORD ReadData(std::istream& is) override { return GetConditions().Read(is); }
    WORD WriteData(std::ostream& os) override { return GetConditions().Write(os); }
};

// A do-if start step whose editor sets what the test asks.
class CTestDoIf : public CScrAnlStep, public CScrShowIfBase {
public:
    CTestDoIf(int nKind, WORD nConditions) : CScrShowIfBase(nKind, nConditions) {}
    WORD GetTypeId() const override { return 0; }
    CScrAnlStep* Clone() const override { return nullptr; }
    void Compile(CScrScriptBase&, WORD, CScrRecordDataRegistry*) override {}
    CStr GetTypeName() const override { return CStr(u"Do if"); }
    bool IsDoIfStart() const override { return true; }
    // The step carries the conditions itself, so an edit through this pointer changes the step's
    // own state.
    CScrShowIfBase* GetShowIfConditions() override { return this; }
    bool Edit(CWnd*, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep) override
    {
        // Copied before the changes below, so the test can check which conditions the editor was
        // opened with.
        seen = GetConditions();
        EXPECT_TRUE(bEditable);
        EXPECT_EQ(pRegistry, nullptr);
        EXPECT_FALSE(bNewStep);
        // Made whatever the answer is, so a cancelled edit also leaves changed conditions in the
        // step for the caller to undo.
        GetConditions().SetAlwaysFlag(0);
        GetConditions().SetState(0, CScrShowIfData::STATE_FAILS);
        return answer;
    }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream&) override { return 1; }

    bool answer = false;
    CScrShowIfData seen{0};
};

class ScrShowIf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The condition counts are kept per instrument kind for the whole process; one left by
        // another test would change what an object made with 0 gets.
        ResetShowIfConditionCounts();
        GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER).AddCondition(0, 13357);
    }
    void TearDown() override
    {
        // The instrument kind is global, so what a test added to it must not reach the next test.
        GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER).ReleasePrototypes();
        ResetShowIfConditionCounts();
        ClearScrRptItemKinds();
    }
};

TEST_F(ScrShowIf, TruthTableOverTheOutcomes)
{
    // Has to come before the item: it sets the analyzer's condition count to 1, which the item
    // made with 0 then takes over.
    CScrShowIfBase prototype(CScrInstrumentKind::KIND_ANALYZER, 1);
    CScrShowIfBase item(CScrInstrumentKind::KIND_ANALYZER, 0);
    ASSERT_EQ(item.GetConditions().GetConditionCount(), 1);
    const COutcomes none({});
    const COutcomes holds(std::map<DWORD, WORD>{{0, 1}});
    const COutcomes fails(std::map<DWORD, WORD>{{0, 0}});
    // Knows condition 1 only, so condition 0 counts as not holding.
    const COutcomes other(std::map<DWORD, WORD>{{1, 1}});
    struct SCase {
        WORD always;
        short state;
        const CScrConditionOutcomes* pOutcomes;
        bool shown;
    };
    // The always flag wins over everything. State 0 needs an outcome other than 0 and state 1
    // needs 0, so {0, 1, &none} is shown because a missing outcome is 0. Other states, even 7 and
    // -1, set no condition, and without outcomes the item is shown.
    const SCase cases[] = {
        {1, 0, &none, true},   {1, 1, &holds, true},  {1, 0, &fails, true},
        {0, 0, &holds, true},  {0, 0, &fails, false}, {0, 0, &none, false}, {0, 0, &other, false},
        {0, 1, &holds, false}, {0, 1, &fails, true},  {0, 1, &none, true},
        {0, 2, &holds, true},  {0, 2, &none, true},   {0, 7, &fails, true},  {0, -1, &holds, true},
        {0, 0, nullptr, true}, {0, 1, nullptr, true},
    };
    for (const SCase& c : cases) {
        // One item serves every row, so flag and state are both set each time and nothing carries
        // over.
        item.GetConditions().SetAlwaysFlag(c.always);
        item.GetConditions().SetState(0, c.state);
        EXPECT_EQ(item.IsShown(c.pOutcomes), c.shown) << c.always << " " << c.state;
    }
}

TEST_F(ScrShowIf, StoredRecordAndOlderConditionNumbers)
{
    CScrShowIfBase prototype(CScrInstrumentKind::KIND_ANALYZER, 1);
    CScrShowIfBase analyzer(CScrInstrumentKind::KIND_ANALYZER, 0);
    // The defaults: version 1, always flag 1 and state 2, each word low byte first. State 2 asks
    // nothing of the condition.
    EXPECT_EQ(Written(analyzer.GetConditions()), std::string("\x01\x01\x00\x02\x00", 5));
    analyzer.GetConditions().SetAlwaysFlag(0);
    analyzer.GetConditions().SetState(0, CScrShowIfData::STATE_FAILS);
    const std::string stored = Written(analyzer.GetConditions());
    // Only the flag and the state differ from the defaults: 0, and 1 for a condition that must
    // fail.
    EXPECT_EQ(stored, std::string("\x01\x00\x00\x01\x00", 5));
    halden::test::OfferFuzzSeed("showif.bin", std::string(1, '\0') + stored);
    // Starts with the defaults, so flag 0 and state 1 below can only come from the bytes read.
    CScrShowIfBase copy(CScrInstrumentKind::KIND_ANALYZER, 0);
    std::istringstream is(stored);
    ASSERT_NE(copy.GetConditions().Read(is), 0);
    EXPECT_FALSE(copy.GetConditions().IsAlways());
    EXPECT_EQ(copy.GetConditions().GetState(0), 1);
    // A degas-unit item has no conditions: version and flag only.
    CScrShowIfBase degas(CScrInstrumentKind::KIND_DEGAS, 0);
    // No object of this instrument kind has set a count in this test, so it is 0 and no state
    // words follow the flag.
    EXPECT_FALSE(degas.HasConditions());
    EXPECT_EQ(Written(degas.GetConditions()), std::string("\x01\x01\x00", 3));
    // A record cut short reads nothing.
    std::istringstream cut(stored.substr(0, 4));
    EXPECT_EQ(copy.GetConditions().Read(cut), 0);

    struct SCase {
        LONG number;
        bool always;
        short state;
    };
    // Only the number 1 gives a condition: not always, and condition 0 must hold. Zero, 2 and
    // negative numbers give the defaults.
    for (const SCase& c : {SCase{0, true, 2}, SCase{1, false, 0}, SCase{2, true, 2}, SCase{-3, true, 2}}) {
        // Set to a value that no case expects, so a state that was left untouched would be
        // noticed.
        analyzer.GetConditions().SetState(0, 1);
        analyzer.GetConditions().ReadLegacyCondition(c.number);
        EXPECT_EQ(analyzer.GetConditions().IsAlways(), c.always) << c.number;
        EXPECT_EQ(analyzer.GetConditions().GetState(0), c.state) << c.number;
    }
}

TEST_F(ScrShowIf, ConditionListsAndSettingsRows)
{
    CScrInstrumentKind& degasKind = GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS);
    degasKind.AddCondition(0, 13357);
    degasKind.AddCondition(1, 4436);
    degasKind.AddCondition(2, 5089);
    // Sets the count to 3 for the item below; the three AddCondition calls supply the names used
    // in the lists.
    CScrShowIfBase prototype(CScrInstrumentKind::KIND_DEGAS, 3);
    CScrShowIfBase item(CScrInstrumentKind::KIND_DEGAS, 0);
    CStr holds;
    CStr fails;
    item.GetConditionLists(holds, fails);
    // The item still has its always flag set, so neither list names a condition.
    EXPECT_TRUE(holds.IsEmpty() && fails.IsEmpty());
    item.GetConditions().SetAlwaysFlag(0);
    // Conditions 0 and 2 must hold and condition 1 must fail, so each list gets its own names.
    item.GetConditions().SetState(0, 0);
    item.GetConditions().SetState(1, 1);
    item.GetConditions().SetState(2, 0);
    item.GetConditionLists(holds, fails);
    // Names follow the order of the condition numbers, joined by a comma without a blank.
    EXPECT_EQ(holds.ToUtf8(), L(13357) + "," + L(5089));
    EXPECT_EQ(fails.ToUtf8(), L(4436));

    anltest::SummaryPage page;
    {
        CReportParamTable table(&page.page, nullptr, CStr(u"T"), 75, 775, page.report);
        item.AddSettings(table);
    }
    // Only the flag changes. The states stay as set, and the settings must ignore them while it is
    // on.
    item.GetConditions().SetAlwaysFlag(1);
    {
        CReportParamTable table(&page.page, nullptr, CStr(u"T"), 75, 775, page.report);
        item.AddSettings(table);
    }
    item.GetConditions().SetAlwaysFlag(0);
    // State 2 takes condition 1 out of the fails list, which leaves that list empty and its row
    // out of the third table.
    item.GetConditions().SetState(1, 2);
    {
        CReportParamTable table(&page.page, nullptr, CStr(u"T"), 75, 775, page.report);
        item.AddSettings(table);
    }
    ASSERT_EQ(page.tables().size(), 3u);
    const std::string label = L(5067);
    // Puts a string in place of the label's %1%. The label must contain it, since replace would
    // throw on a position that was not found.
    const auto shownWhen = [&](UINT which) {
        std::string text = label;
        text.replace(text.find("%1%"), 3, L(which));
        return text;
    };
    // The row for conditions that must hold comes first, the row for those that must fail second.
    EXPECT_EQ(page.tables()[0]->rows, (std::vector<std::pair<std::string, std::string>>{
                                          {shownWhen(5088), L(13357) + "," + L(5089)}, {shownWhen(5087), L(4436)}}));
    // An item that is always shown gets a single row with an empty value. Its label is string
    // 5089, which also happens to name condition 2 here.
    EXPECT_EQ(page.tables()[1]->rows, (std::vector<std::pair<std::string, std::string>>{{L(5089), ""}}));
    EXPECT_EQ(page.tables()[2]->rows, (std::vector<std::pair<std::string, std::string>>{
                                          {shownWhen(5088), L(13357) + "," + L(5089)}}));
    // TearDown releases the analyzer only, so the degas conditions have to be released here.
    degasKind.ReleasePrototypes();
}

TEST_F(ScrShowIf, ConditionsAreEditedInTheDoIfStepsEditor)
{
    CScrInstrumentKind& kind = GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER);
    // Made before any object has set the analyzer's count, so it has no condition to edit yet and
    // is replaced further down.
    CScrShowIfBase item(CScrInstrumentKind::KIND_ANALYZER, 0);
    // Without the do-if step nothing is edited.
    EXPECT_FALSE(item.EditConditions(nullptr));

    // Constructing the step with 1 also sets the condition count that later objects of this kind
    // take over.
    auto* pStep = new CTestDoIf(CScrInstrumentKind::KIND_ANALYZER, 1);
    // The empty first entry checks that the search for the do-if step passes over missing steps.
    kind.Install(CStr(u"Halden"), 1, std::vector<CScrAnlStep*>{nullptr, pStep});
    ASSERT_EQ(kind.FindShowIfPrototype(), pStep);
    // The opposite of the item's defaults, so a mix-up of the step's conditions with the item's
    // would show below.
    pStep->GetConditions().SetAlwaysFlag(0);
    pStep->GetConditions().SetState(0, CScrShowIfData::STATE_HOLDS);
    CScrShowIfBase fresh(CScrInstrumentKind::KIND_ANALYZER, 0);
    ASSERT_EQ(fresh.GetConditions().GetConditionCount(), 1);
    item = fresh;

    // Cancelled: item and step as they were; the editor saw the item's.
    pStep->answer = false;
    EXPECT_FALSE(item.EditConditions(nullptr));
    // True is the item's flag; the step's own was set to 0 above. The item's conditions are lent
    // to the step for the edit.
    EXPECT_TRUE(pStep->seen.IsAlways());
    EXPECT_TRUE(item.GetConditions().IsAlways());
    EXPECT_EQ(item.GetConditions().GetState(0), 2);
    // The editor had set state 1 in the step, so state 0 here shows that the step got its own
    // conditions back after the cancel.
    EXPECT_FALSE(pStep->GetConditions().IsAlways());
    EXPECT_EQ(pStep->GetConditions().GetState(0), 0);
    // Confirmed: the item takes the edit, the step keeps its own.
    pStep->answer = true;
    EXPECT_TRUE(item.EditConditions(nullptr));
    EXPECT_FALSE(item.GetConditions().IsAlways());
    EXPECT_EQ(item.GetConditions().GetState(0), 1);
    // Also after a confirmed edit the step returns to state 0; only the item keeps the new state.
    EXPECT_EQ(pStep->GetConditions().GetState(0), 0);
}

TEST_F(ScrShowIf, ItemsAreFramedByKind)
{
    CScrShowIfBase prototype(CScrInstrumentKind::KIND_ANALYZER, 1);
    ASSERT_TRUE(RegisterScrRptItemKind(0, [](int nKind) -> std::unique_ptr<CScrRptItem> {
        return std::make_unique<CTestItem>(nKind);
    }));
    // Kind 0 is taken now, so a second creator is refused and the first stays.
    EXPECT_FALSE(RegisterScrRptItemKind(0, [](int) -> std::unique_ptr<CScrRptItem> { return nullptr; }));
    EXPECT_FALSE(RegisterScrRptItemKind(5, [](int) -> std::unique_ptr<CScrRptItem> { return nullptr; }));

    CTestItem item(CScrInstrumentKind::KIND_ANALYZER);
    item.GetConditions().SetAlwaysFlag(0);
    item.GetConditions().SetState(0, 0);
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(WriteScrRptItem(os, &item));
    // Nothing may reach the stream in this case; the eight bytes compared next are the first
    // item's alone.
    EXPECT_FALSE(WriteScrRptItem(os, nullptr));
    // Kind code 0 in two bytes, the item's version, the conditions' version, then flag 0 and state
    // 0 as words.
    EXPECT_EQ(os.str(), std::string("\x00\x00\x01\x01\x00\x00\x00\x00", 8));
    EXPECT_EQ(GetScrRptItemSize(item), 8u);
    halden::test::OfferFuzzSeed("scrrpt_item.bin", std::string("\x01\x01\x00", 3) + os.str().substr(2));

    std::unique_ptr<CScrRptItem> pRead;
    std::istringstream is(os.str());
    ASSERT_TRUE(ReadScrRptItem(CScrInstrumentKind::KIND_ANALYZER, is, pRead));
    ASSERT_NE(pRead, nullptr);
    // The condition must hold, yet without outcomes the item is shown.
    EXPECT_TRUE(pRead->IsShown(nullptr));
    const COutcomes fails(std::map<DWORD, WORD>{{0, 0}});
    // Hidden only if flag 0 and state 0 were really read; with the defaults the item would be
    // shown here too.
    EXPECT_FALSE(pRead->IsShown(&fails));

    // A kind that is no item (5 lives inside summaries), an unknown kind and
    // a cut kind code: no item.
    const std::string bad[] = {std::string("\x05\x00\x01\x01\x00", 5), std::string("\x07\x00\x01\x01\x00", 5),
                               std::string("\x00", 1)};
    for (const std::string& framed : bad) {
        std::istringstream in(framed);
        std::unique_ptr<CScrRptItem> pNone;
        EXPECT_FALSE(ReadScrRptItem(CScrInstrumentKind::KIND_ANALYZER, in, pNone));
        // The pointer stays empty if no item could be made, unlike the cut graph below.
        EXPECT_EQ(pNone, nullptr);
    }
    // A graph whose record is cut: false, with the graph as far as it read.
    std::istringstream cut(std::string("\x01\x00\x01\x01\x00", 5));
    std::unique_ptr<CScrRptItem> pGraph;
    // The pointer alone does not tell whether the read worked; the return value has to be checked.
    EXPECT_FALSE(ReadScrRptItem(CScrInstrumentKind::KIND_ANALYZER, cut, pGraph));
    ASSERT_NE(pGraph, nullptr);
    EXPECT_EQ(pGraph->GetItemKind(), CScrRptItem::KIND_GRAPH);
}

TEST_F(ScrShowIf, RecordedChannelPositions)
{
    CScrRecordDataRegistry registry(0);
    CScrRecordSet* pSet = registry.Create(CStr(u"Pressures"));
    pSet->SetChannelCount(3);
    // Channel 7 is recorded twice, at positions 0 and 2; the search must give the first.
    pSet->SetChannel(0, 7);
    pSet->SetChannel(1, 2);
    pSet->SetChannel(2, 7);
    EXPECT_EQ(FindRecordedChannel(7, pSet), 0);
    EXPECT_EQ(FindRecordedChannel(2, pSet), 1);
    // A channel that is not recorded gives the channel count, one past the last position.
    EXPECT_EQ(FindRecordedChannel(4, pSet), 3);
    // Without a set the result is 0, which looks the same as a match at the first position.
    EXPECT_EQ(FindRecordedChannel(4, nullptr), 0);
    pSet->Release();
}

} // namespace
