// The analyzer's schematic: its four layouts against the rows they are
// made of, the read-outs and states that status blocks give it, the
// service valves under option key 6, the manual-control switch, a change
// of display units, the commands of its controls, and pictures of the four
// layouts fed with one status block.
#include "MCTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "gas/AdsorptiveValues.h"
#include "instrument/InstConfigHalden.h"
#include "manualcontrol/ManualControlValues.h"
#include "manualcontrol/editors/ManualControlViewHalden.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "manualcontrol/StatusBlock.h"

using namespace mctest;
namespace fs = std::filesystem;

namespace {

// A status block as the analyzer reports it during a dose: valves 1, 4, 7
// and 9 open, the servo holding 200 mmHg, the bath raised, the manifold at
// 45.23 °C, the ports and the manifold read, the low-pressure transducer
// at 0.0123 mmHg.
Block RecordedBlock()
{
    // Starts from zeros, so fields not set here read as 0 or off. The offsets used are 0 for the
    // valve bits, 4 for the temperature, 8 to 28 for six pressures, 64 for the servo target and 68
    // to 75 for the servo and elevator bytes.
    Block b(CManualSrc::kBlockSize, 0);
    // Valve n has bit n - 1, so valve 9 is bit 8.
    PutU32(b, 0, (1u << 0) | (1u << 3) | (1u << 6) | (1u << 8));
    PutFloat(b, 4, 45.23f);
    // The order is that of the block, not of the gauge numbers: offset 8 feeds gauge T4, then 12,
    // 16, 20 and 24 feed T1, T2, T3 and T5, and 28 feeds X1.
    const float readings[6] = {760.5f, 102.25f, 0.875f, 33.0f, 611.75f, 0.0123f};
    for (int i = 0; i < 6; ++i)
        PutFloat(b, 8 + 4 * static_cast<std::size_t>(i), readings[i]);
    PutFloat(b, 64, 200.0f);
    b[68] = 1;   // mode 1
    b[70] = 1;   // open
    b[72] = 1;   // raised
    return b;
}

// A cell is 8 by 8 pixels and the control's top left corner lies on the cell's corner: H6 at
// column 17, row 8 sits at (136, 64).
struct SPlaced {
    char chKey;
    int nNumber;
    int nColumn;
    int nRow;
};

// The numbered controls of each layout: key, link number, cell (column,
// row), read off the layouts' rows.
const std::vector<SPlaced> kCommon = {
    {'c', 10, 0, 8},   {'H', 10, 9, 8},   {'H', 6, 17, 8},   {'C', 1, 65, 11},  {'c', 9, 0, 13},
    {'H', 9, 9, 13},   {'V', 5, 20, 15},  {'V', 4, 27, 15},  {'V', 2, 36, 15},  {'V', 3, 54, 15},
    {'V', 1, 72, 15},  {'c', 8, 0, 18},   {'H', 8, 9, 18},   {'T', 5, 30, 19},  {'T', 2, 39, 19},
    {'T', 3, 57, 19},  {'T', 1, 75, 19},  {'c', 14, 0, 23},  {'H', 14, 9, 23},  {'H', 12, 41, 26},
    {'H', 13, 59, 26}, {'H', 11, 77, 26}, {'c', 7, 0, 28},   {'H', 7, 9, 28},   {'R', 1, 17, 28},
    {'E', 1, 26, 31},
};

// Adds to the 26 common controls what each layout has of its own, giving 29, 31, 30 and 31
// controls. Valve 15 is a V in layout 1, an H in layouts 2 and 3 and absent from layout 0. Where
// H15 exists it takes row 35 and moves H16 and H17 down to rows 39 and 43.
std::vector<SPlaced> Expected(int nLayout)
{
    std::vector<SPlaced> placed = kCommon;
    switch (nLayout) {
    case 0:
        placed.insert(placed.end(), {{'T', 4, 50, 8}, {'H', 16, 9, 35}, {'H', 17, 9, 40}});
        break;
    case 1:
        placed.insert(placed.end(),
                      {{'T', 4, 49, 8}, {'X', 1, 57, 6}, {'V', 15, 59, 11}, {'H', 16, 9, 35}, {'H', 17, 9, 40}});
        break;
    case 2:
        placed.insert(placed.end(), {{'T', 4, 49, 8}, {'H', 15, 9, 35}, {'H', 16, 9, 39}, {'H', 17, 9, 43}});
        break;
    default:
        placed.insert(placed.end(),
                      {{'T', 4, 49, 8}, {'X', 1, 57, 8}, {'H', 15, 9, 35}, {'H', 16, 9, 39}, {'H', 17, 9, 43}});
        break;
    }
    return placed;
}

// Keeps the text of each manual command in the order sent. It receives commands only after
// Connect, so a test connects it before it operates a control.
class CTextLog : public CManualNotify {
public:
    using CManualNotify::CManualNotify;
    std::vector<std::string> texts;
    void OnManualCommand(const CStr& strText) override { texts.push_back(strText.ToUtf8()); }
};

class CHaldenHost : public CWnd {
public:
    // The client area has to hold the view of 700 by 370 that Open creates inside this window.
    CHaldenHost() { CreateEx(0, nullptr, u"Manual control", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 720, 400), nullptr, 0); }
};

class ManualControlViewHaldenTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Option keys and display units are global and outlive a test. They are reset here as well
        // as in TearDown, so a value left behind by an earlier test cannot choose another layout
        // or unit.
        ClearOptionKey(CManualControlViewHalden::kOptionKeyLayout);
        ClearOptionKey(CManualControlViewHalden::kOptionKeyServiceMode);
        CBaseUnits::Instance().ResetToDefaults();
        m_pHost = std::make_unique<CHaldenHost>();
    }
    void TearDown() override
    {
        // The window goes first, and its remaining messages are pumped while the host object still
        // exists. The option keys are cleared after that, because a live view reacts to a change
        // of the service key at once.
        if (m_pHost->GetSafeHwnd())
            m_pHost->DestroyWindow();
        platform::PumpMessages();
        m_pHost.reset();
        ClearOptionKey(CManualControlViewHalden::kOptionKeyLayout);
        ClearOptionKey(CManualControlViewHalden::kOptionKeyServiceMode);
        CBaseUnits::Instance().ResetToDefaults();
    }
    // A view of the layout (0 to 3) over the source.
    CManualControlViewHalden* Open(int nLayout, bool bManual = false)
    {
        // The layout number is split into two switches: the option key adds 2 and the initialized
        // flag adds 1, so layout 3 needs both. Both are set before the view is created, and the
        // key is cleared explicitly because an earlier call may have set it.
        if (nLayout >= 2)
            SetOptionKey(CManualControlViewHalden::kOptionKeyLayout);
        else
            ClearOptionKey(CManualControlViewHalden::kOptionKeyLayout);
        m_pConfig = std::make_shared<CInstConfigHalden>(1);
        m_pConfig->SetInitialized(nLayout % 2 == 1);
        m_pConfig->SetManualControlEnabled(bManual);
        // The tests do not delete the view. Its window is a child of the host and goes when the
        // host is destroyed.
        auto* pView = new CManualControlViewHalden(m_pHost.get(), &m_source, m_pConfig, CRect(0, 0, 700, 370));
        platform::PumpMessages();
        return pView;
    }
    // A control that is missing or of another class gives "(none)", which makes a comparison fail
    // without a crash. It also differs from the empty text of a gauge that was cleared.
    CStr Framed(CManualControlViewHalden* pView, char chKey, int nNumber)
    {
        auto* p = dynamic_cast<CMCCtrlBorderText*>(pView->FindControl(chKey, nNumber));
        return p ? p->GetText() : CStr(u"(none)");
    }
    CStr Plain(CManualControlViewHalden* pView, int nNumber)
    {
        auto* p = dynamic_cast<CMCCtrlText*>(pView->FindControl('c', nNumber));
        return p ? p->GetText() : CStr(u"(none)");
    }
    // Builds the expected text with the value's own formatter, number above units, so it follows
    // the display unit active at the moment of the call.
    static CStr ValueUnits(const TFormattedNumeric<double>& value)
    {
        CStr v, u;
        value.FormatForEdit(v);
        value.GetUnitsText(u);
        return FormatToStr(MakeFormat(CStr(u"%1%\n%2%")) % v % u);
    }
    // Only the pointer is passed and no length, so a block must have the full kBlockSize bytes.
    void Update(const Block& block) { m_source.UpdateStatus(block.data()); }

    std::unique_ptr<CHaldenHost> m_pHost;
    std::shared_ptr<CInstConfigHalden> m_pConfig;
    // Must stay declared before m_source: members are initialized in order of declaration, and the
    // source is built from this buffer's address.
    Block m_block = Block(CManualSrc::kBlockSize, 0);
    CManualSrc m_source{m_block.data(), nullptr};
};

TEST_F(ManualControlViewHaldenTest, LayoutTextsHaveTheirRowsOfEightySevenColumns)
{
    // 87 columns by at most 44 rows at 8 pixels a cell make 696 by 352, which fits the view of 700
    // by 370.
    const int rows[4] = {41, 41, 44, 44};
    for (int n = 0; n < 4; ++n) {
        const std::vector<std::string>& layout = GetHaldenLayout(n);
        ASSERT_EQ(static_cast<int>(layout.size()), rows[n]) << n;
        for (const std::string& row : layout)
            EXPECT_EQ(row.size(), 87u);
    }
    EXPECT_EQ(ChooseHaldenLayout(false, false), 0);
    EXPECT_EQ(ChooseHaldenLayout(false, true), 1);
    EXPECT_EQ(ChooseHaldenLayout(true, false), 2);
    EXPECT_EQ(ChooseHaldenLayout(true, true), 3);
    // Texts that break the form give no rows.
    for (const char* bad : {"001: x\n", "000: a\n002: b\n", "000:x\n", "0a0: x\n",
                            "000: 123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890\n"}) {
        // The cases in turn: numbering that starts at 1, a number left out, no space after the
        // colon, a letter in the number, and a row of more than 87 characters. One bad row rejects
        // the whole text, even when the row before it was good.
        EXPECT_TRUE(ParseHaldenLayout(bad).empty()) << bad;
    }
    // Short rows are filled with spaces up to 87 columns, and a bare "000:" is a valid blank row.
    EXPECT_EQ(ParseHaldenLayout("000:\n001: ab\n"), (std::vector<std::string>{std::string(87, ' '),
                                                                                "ab" + std::string(85, ' ')}));
}

TEST_F(ManualControlViewHaldenTest, EveryLayoutPlacesItsNumberedControlsAtTheirCells)
{
    for (int nLayout = 0; nLayout < 4; ++nLayout) {
        SCOPED_TRACE(nLayout);
        CManualControlViewHalden* pView = Open(nLayout);
        EXPECT_EQ(pView->GetLayout(), nLayout);
        const std::vector<SPlaced> placed = Expected(nLayout);
        for (const SPlaced& p : placed) {
            SCOPED_TRACE(std::string(1, p.chKey) + std::to_string(p.nNumber));
            CMCCtrlBitmap* pControl = pView->FindControl(p.chKey, p.nNumber);
            ASSERT_NE(pControl, nullptr);
            EXPECT_EQ(pControl->GetPosition(), CPoint(8 * p.nColumn, 8 * p.nRow));
            EXPECT_EQ(pControl->GetLinkNumber(), p.nNumber);
        }
        int nNumbered = 0;
        // Counting the other way round catches a control the table does not know: the loop above
        // would miss it. A negative link number marks a control without a number, which is left
        // out.
        for (int i = 0; i < pView->GetControlCount(); ++i)
            if (auto* p = dynamic_cast<CMCCtrlBitmap*>(pView->GetControl(i)); p && p->GetLinkNumber() >= 0)
                ++nNumbered;
        EXPECT_EQ(nNumbered, static_cast<int>(placed.size()));
        // What a layout does not place.
        EXPECT_EQ(pView->FindControl('X', 1) != nullptr, nLayout == 1 || nLayout == 3);
        EXPECT_EQ(pView->FindControl('V', 15) != nullptr, nLayout == 1);
        EXPECT_EQ(pView->FindControl('H', 15) != nullptr, nLayout >= 2);
        // Each layout gets a new host. Otherwise the old view would stay in the same window and
        // live through the option key changes that the next Open makes.
        m_pHost->DestroyWindow();
        platform::PumpMessages();
        m_pHost = std::make_unique<CHaldenHost>();
    }
}

TEST_F(ManualControlViewHaldenTest, ReadOutsStatesAndNamesFollowTheReports)
{
    CManualControlViewHalden* pView = Open(1);
    // Texts 10 and 7 are fixed strings, present before any status block arrives; 8, 9 and 14 show
    // the gas names set at the end of this test.
    EXPECT_EQ(Plain(pView, 10), CStr(CManualControlViewHalden::IDS_TEXT10));
    EXPECT_EQ(Plain(pView, 7), CStr(CManualControlViewHalden::IDS_TEXT7));
    Block b = RecordedBlock();
    Update(b);
    // Translates the block's order into gauge numbers: entry 0, 760.5, belongs to T4, entry 1,
    // 102.25, to T1.
    const int readingText[5] = {4, 1, 2, 3, 5};
    const float readings[5] = {760.5f, 102.25f, 0.875f, 33.0f, 611.75f};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Framed(pView, 'T', readingText[i]), ValueUnits(DManifoldPress(readings[i]))) << i;
    EXPECT_EQ(Framed(pView, 'X', 1), ValueUnits(DPress10Torr(0.0123f)));
    CStr temperature;
    DManifoldTemperatureDegC(45.23f).FormatWithUnits(temperature, 0);
    EXPECT_EQ(Framed(pView, 'C', 1), temperature);
    EXPECT_EQ(temperature.ToUtf8(), "318.38 K");   // 45.23 °C in the default unit, kelvin
    for (int n = 1; n <= 17; ++n) {
        // A valve number appears under either H or V depending on the layout, so both keys are
        // tried. All 17 valves are checked, which also proves that those without a bit are shown
        // closed.
        CMCCtrlBitmap* pValve = pView->FindControl('H', n) ? pView->FindControl('H', n) : pView->FindControl('V', n);
        if (pValve) {
            EXPECT_EQ(pValve->GetState(), (n == 1 || n == 4 || n == 7 || n == 9) ? 1 : 0) << n;
        }
    }
    auto* pServo = static_cast<CMCCtrlStdServoValve*>(pView->FindControl('R', 1));
    EXPECT_EQ(pServo->GetState(), 2);
    EXPECT_EQ(pServo->GetTarget(), 200.0);
    EXPECT_EQ(pView->FindControl('E', 1)->GetState(), 2);

    // The low pressure at 9.0 and above clears X1; valve 15 is a V valve here.
    PutFloat(b, 28, 9.0f);
    PutU32(b, 0, 1u << 14);
    Update(b);
    EXPECT_EQ(Framed(pView, 'X', 1), CStr());
    EXPECT_EQ(pView->FindControl('V', 15)->GetState(), 1);
    PutFloat(b, 28, 8.9999f);
    Update(b);
    EXPECT_EQ(Framed(pView, 'X', 1), ValueUnits(DPress10Torr(8.9999f)));

    struct SServo {
        BYTE mode, open;
        short state;
    };
    // The open byte decides first: when it is 0 the state is 0 whatever the mode. When it is 1,
    // mode 0 gives state 1 and mode 1 gives state 2.
    for (const SServo& s : {SServo{0, 1, 1}, SServo{1, 1, 2}, SServo{1, 0, 0}, SServo{0, 0, 0}}) {
        b[68] = s.mode;
        b[70] = s.open;
        Update(b);
        EXPECT_EQ(pServo->GetState(), s.state) << int(s.mode) << int(s.open);
    }
    struct SElevator {
        BYTE raised, lowered, rising, lowering;
        short state;
    };
    // Movement wins over position: raised together with rising gives 3, and so does the case with
    // all four bytes set. Lowering alone gives 4, raised 2, lowered 0, and no byte at all gives 1,
    // a position between the ends.
    for (const SElevator& e : {SElevator{1, 0, 1, 0, 3}, SElevator{0, 0, 0, 1, 4}, SElevator{1, 0, 0, 0, 2},
                               SElevator{0, 1, 0, 0, 0}, SElevator{0, 0, 0, 0, 1}, SElevator{1, 1, 1, 1, 3}}) {
        b[72] = e.raised;
        b[73] = e.lowered;
        b[74] = e.rising;
        b[75] = e.lowering;
        Update(b);
        EXPECT_EQ(pView->FindControl('E', 1)->GetState(), e.state);
    }
    // Gas names reach the view straight from the source; no status block is sent after them.
    m_source.SetGasName1(CStr(u"N2"));
    m_source.SetGasName2(CStr(u"He"));
    m_source.SetGasName3(CStr(u"CO2"));
    EXPECT_EQ(Plain(pView, 8), CStr(u"N2"));
    EXPECT_EQ(Plain(pView, 9), CStr(u"He"));
    EXPECT_EQ(Plain(pView, 14), CStr(u"CO2"));
}

TEST_F(ManualControlViewHaldenTest, ReportsForControlsTheLayoutLacksAreIgnored)
{
    CManualControlViewHalden* pView = Open(0);
    Block b = RecordedBlock();
    // Replaces the recorded valve bits by valve 15 alone. The pressure at offset 28 stays in the
    // block, so the update carries two reports that have no control in layout 0.
    PutU32(b, 0, 1u << 14);
    Update(b);   // low pressure and valve 15: not in the basic layout
    EXPECT_EQ(pView->FindControl('X', 1), nullptr);
    EXPECT_EQ(pView->FindControl('H', 15), nullptr);
    EXPECT_EQ(pView->FindControl('V', 15), nullptr);
}

TEST_F(ManualControlViewHaldenTest, ServiceModeShowsTheServiceValvesAndTakesTheFocusOffThem)
{
    for (int nLayout : {0, 2}) {
        SCOPED_TRACE(nLayout);
        SetOptionKey(CManualControlViewHalden::kOptionKeyServiceMode);
        CManualControlViewHalden* pView = Open(nLayout, true);
        std::vector<CMCCtrlBitmap*> service = {pView->FindControl('H', 16), pView->FindControl('H', 17)};
        // Of the two layouts tried here only layout 2 has H15, so it joins the service valves
        // there.
        if (nLayout == 2)
            service.push_back(pView->FindControl('H', 15));
        for (CMCCtrlBitmap* p : service) {
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->IsVisible());
        }
        // The focus is put on a service valve first, so that hiding the valves has to move it.
        pView->SelectControl(pView->IndexOf(service[0]));
        EXPECT_EQ(pView->GetFocusedIndex(), pView->IndexOf(service[0]));
        // The open view follows the key at once; no message is pumped between the change and the
        // checks.
        ClearOptionKey(CManualControlViewHalden::kOptionKeyServiceMode);
        for (CMCCtrlBitmap* p : service)
            EXPECT_FALSE(p->IsVisible());
        // The focus went to the first visible control that takes it.
        int nFirst = -1;
        // Looks up the expected control by the view's own order, so the test does not depend on
        // which control comes first.
        for (int i = 0; i < pView->GetControlCount() && nFirst < 0; ++i)
            if (pView->GetControl(i)->IsSelectable())
                nFirst = i;
        EXPECT_EQ(pView->GetFocusedIndex(), nFirst);
        // A hidden valve must not take clicks either: a point 2 pixels inside its corner now hits
        // no control.
        EXPECT_EQ(pView->HitTest(service[0]->GetPosition() + CPoint(2, 2)), -1);
        SetOptionKey(CManualControlViewHalden::kOptionKeyServiceMode);
        for (CMCCtrlBitmap* p : service)
            EXPECT_TRUE(p->IsVisible());
        m_pHost->DestroyWindow();
        platform::PumpMessages();
        m_pHost = std::make_unique<CHaldenHost>();
    }
    // Without key 17, H15 does not exist and the others follow key 6.
    ClearOptionKey(CManualControlViewHalden::kOptionKeyServiceMode);
    // Valve H6 is an ordinary valve and stays visible, which shows that the key hides the service
    // valves and not every H valve.
    CManualControlViewHalden* pView = Open(0);
    EXPECT_FALSE(pView->FindControl('H', 16)->IsVisible());
    EXPECT_TRUE(pView->FindControl('H', 6)->IsVisible());
}

TEST_F(ManualControlViewHaldenTest, TheManualControlSwitchEnablesTheViewAndItsControls)
{
    CManualControlViewHalden* pView = Open(1, false);
    EXPECT_FALSE(pView->IsViewEnabled());
    EXPECT_FALSE(pView->AreControlsActive());
    EXPECT_FALSE(pView->FindControl('H', 6)->IsTinted());
    // The view learns of the switch from the configuration itself: the test neither calls the view
    // nor pumps messages. Enabling also has to put the focus on some control, hence an index of at
    // least 0.
    m_pConfig->SetManualControlEnabled(true);
    EXPECT_TRUE(pView->IsViewEnabled());
    EXPECT_TRUE(pView->AreControlsActive());
    EXPECT_TRUE(pView->FindControl('H', 6)->IsTinted());
    EXPECT_GE(pView->GetFocusedIndex(), 0);
    m_pConfig->SetManualControlEnabled(false);
    EXPECT_FALSE(pView->IsViewEnabled());
    EXPECT_FALSE(pView->AreControlsActive());
    EXPECT_FALSE(pView->FindControl('H', 6)->IsTinted());
}

TEST_F(ManualControlViewHaldenTest, AChangeOfDisplayUnitsFormatsEveryReadOutAgain)
{
    CManualControlViewHalden* pView = Open(1);
    Update(RecordedBlock());
    const CStr before = Framed(pView, 'T', 4);
    // No status block follows, so the view must format the values it already holds. ValueUnits
    // runs after the change and so builds its expected texts in the new unit.
    CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), 32);   // kPa
    const CStr after = Framed(pView, 'T', 4);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, ValueUnits(DManifoldPress(760.5f)));
    EXPECT_EQ(Framed(pView, 'X', 1), ValueUnits(DPress10Torr(0.0123f)));
}

TEST_F(ManualControlViewHaldenTest, ControlsSendTheirActionsAsManualCommands)
{
    CTextLog log(&m_source);
    log.Connect();
    CManualControlViewHalden* pView = Open(1, true);
    Update(RecordedBlock());
    // Builds the expected text from the same string resource that the command uses, so the test
    // does not fix the wording.
    auto text = [](UINT nId, int n) { return FormatToStr(MakeFormatFromId(nId) % n).ToUtf8(); };
    auto* pValve6 = static_cast<CMCCtrlValve*>(pView->FindControl('H', 6));
    pValve6->Activate();   // closed: open
    auto* pValve1 = static_cast<CMCCtrlValve*>(pView->FindControl('V', 1));
    pValve1->Activate();   // open: close
    pValve1->Pulse();
    // The schematic changes only with the next report.
    EXPECT_EQ(pValve6->GetState(), 0);
    auto* pElevator = static_cast<CMCCtrlElevator*>(pView->FindControl('E', 1));
    pElevator->Raise();
    pElevator->Lower();
    pElevator->Stop();
    // Neither this call nor the Activate after it may send anything while the elevator is raised.
    // Ten calls to the controls would otherwise leave more than the nine texts asserted below.
    pElevator->MenuAction();
    pElevator->Activate();   // raised (state 2): nothing
    auto* pServo = static_cast<CMCCtrlStdServoValve*>(pView->FindControl('R', 1));
    // The three servo calls give texts 6 to 8. The first must contain the value 123, and the last
    // must contain the wording for mode 1.
    pServo->SetTarget(0, 123.0);
    pServo->Close();
    pServo->ServoToZero();
    ASSERT_EQ(log.texts.size(), 9u);
    EXPECT_EQ(log.texts[0], text(CManualSrc::IDS_OPEN_VALVE, 6));
    EXPECT_EQ(log.texts[1], text(CManualSrc::IDS_CLOSE_VALVE, 1));
    EXPECT_EQ(log.texts[2], text(CManualSrc::IDS_PULSE_VALVE, 1));
    EXPECT_EQ(log.texts[3], CStr(13041).ToUtf8());
    EXPECT_EQ(log.texts[4], CStr(13042).ToUtf8());
    EXPECT_EQ(log.texts[5], CStr(13040).ToUtf8());
    EXPECT_NE(log.texts[6].find("123"), std::string::npos);
    EXPECT_EQ(log.texts[7], CStr(CManualSrc::IDS_CLOSE_SERVO_OFF).ToUtf8());
    EXPECT_NE(log.texts[8].find(CStr(CManualSrc::IDS_SERVO_MODE1).ToUtf8()), std::string::npos);
    // A moving elevator stops on its default action.
    Block b = RecordedBlock();
    // Byte 74 is rising, which puts the elevator in state 3; Activate then sends the same text as
    // Stop.
    b[74] = 1;
    Update(b);
    pElevator->Activate();
    EXPECT_EQ(log.texts.back(), CStr(13040).ToUtf8());
}

TEST_F(ManualControlViewHaldenTest, ScreenshotsOfTheFourLayoutsWithARecordedStatusBlock)
{
    SetOptionKey(CManualControlViewHalden::kOptionKeyServiceMode);
    m_source.SetGasName1(CStr(u"N2"));
    m_source.SetGasName2(CStr(u"He"));
    m_source.SetGasName3(CStr(u"CO2"));
    // Sent before any view exists. Each view created below must take the last status from the
    // source, since no further update is sent.
    Update(RecordedBlock());
    const char* names[4] = {"halden_schematic_basic.png", "halden_schematic_second.png",
                            "halden_schematic_third.png", "halden_schematic_fourth.png"};
    for (int nLayout = 0; nLayout < 4; ++nLayout) {
        CManualControlViewHalden* pView = Open(nLayout, true);
        // Forces a complete repaint before the picture is taken, so it does not depend on which
        // parts were invalid.
        pView->InvalidateRect(nullptr, FALSE);
        pView->UpdateWindow();
        platform::PumpMessages();
        const fs::path local = halden::test::SaveShot(pView, names[nLayout]);
        CBitmap shot;
        ASSERT_TRUE(shot.LoadFromFile(local.u16string()));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&shot);
        // An open valve shows green inside its shape, a closed one pale
        // yellow (manual control on).
        auto inside = [&](CMCCtrlBitmap* p) {
            // The control's rectangle is used directly as window pixels, which holds only while
            // the view is drawn at its original size; the scaled test converts with ToClient. The
            // search returns the first of the two colours it meets, or 0 when there is neither,
            // and 0 fails both checks below.
            const CRect r = p->GetRect();
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const COLORREF c = dc.GetPixel(x, y) & 0xFFFFFF;
                    if (c == kMCActiveColor || c == kMCTintColor)
                        return c;
                }
            return COLORREF(0);
        };
        EXPECT_EQ(inside(pView->FindControl('V', 1)), kMCActiveColor);
        EXPECT_EQ(inside(pView->FindControl('H', 6)), kMCTintColor);
        dc.SelectObject(pOld);
        m_pHost->DestroyWindow();
        platform::PumpMessages();
        m_pHost = std::make_unique<CHaldenHost>();
    }
}

// A picture of the schematic, read back from its screenshot.
class CShot {
public:
    // The picture is saved and then loaded again, so the checks see what the file holds. If
    // loading fails, nothing is selected into the DC and Ok() is false; a test asks that before it
    // trusts a pixel.
    CShot(CWnd* pWnd, const char* pszName)
    {
        const fs::path local = halden::test::SaveShot(pWnd, pszName);
        m_bOk = m_shot.LoadFromFile(local.u16string()) != FALSE;
        m_dc.CreateCompatibleDC(nullptr);
        if (m_bOk)
            m_pOld = m_dc.SelectObject(&m_shot);
    }
    ~CShot()
    {
        // This runs before the members are destroyed, so the bitmap is out of the DC by the time
        // either of them is released.
        if (m_pOld)
            m_dc.SelectObject(m_pOld);
    }
    bool Ok() const { return m_bOk; }
    COLORREF Pixel(int x, int y) { return m_dc.GetPixel(x, y) & 0xFFFFFF; }
    // Only pure black counts, so a grey or coloured point in a pipe shows up as a gap.
    bool Ink(int x, int y) { return Pixel(x, y) == kBlack; }
    // The points of the line from (x0, y0) to (x1, y1) (one of them
    // horizontal or vertical) that are not ink; empty when the pipe is whole.
    std::string Gaps(int x0, int y0, int x1, int y1)
    {
        std::string gaps;
        // Both end points are included: from (303, 115) to (447, 115) n is 144 and 145 points are
        // read. The max with 1 keeps a line of a single point from dividing by zero.
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i) {
            const int x = x0 + (x1 - x0) * i / std::max(n, 1);
            const int y = y0 + (y1 - y0) * i / std::max(n, 1);
            if (!Ink(x, y))
                gaps += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
        return gaps;
    }
    // The ink pixels inside a rectangle.
    int InkIn(const CRect& r)
    {
        // The right and bottom edges are excluded, as usual for a CRect, so an empty rectangle
        // gives 0.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += Ink(x, y) ? 1 : 0;
        return n;
    }

private:
    CBitmap m_shot;
    CDC m_dc;
    CBitmap* m_pOld = nullptr;
    bool m_bOk = false;
};

// A named pipe of the basic layout: from one cell's pipe to another's, at
// the pipe's middle line (a horizontal pipe runs through rows 3 and 4 of
// its cell row, a vertical one through the last column of its key's cell).
struct SPipe {
    const char* pszName;
    int x0, y0, x1, y1;
};
// Gives the fourth pixel row of a cell row, for example 115 for row 14; Column below gives the
// last pixel column of a cell, for example 63 for cell 7.
constexpr int Row(int r) { return 8 * r + 3; }
constexpr int Column(int c) { return 8 * c + 7; }
// The scaled test picks entry 7 by its index, so a new pipe belongs at the end. Ends written as 8
// * c - 1 stop one pixel before the next cell: the line to valve 6 runs from x 119 to 135, and the
// valve begins at 136.
const SPipe kPipes[] = {
    {"vapour loop, top", Column(7), Row(2), Column(85), Row(2)},
    {"vapour loop, right side", Column(85), Row(2), Column(85), Row(30)},
    {"vapour loop, left side to the vapour tee", Column(7), Row(2), Column(7), Row(9)},
    {"port bus from valve 12 to the crossing of port 3", Column(45), Row(30), 8 * 54 + 9, Row(30)},
    {"port bus from valve 11 to the vapour loop", Column(81), Row(30), Column(85), Row(30)},
    {"inlet line", Column(14), Row(9), Column(14), Row(29)},
    {"inlet 9 from its name to its valve", 56, Row(14), 71, Row(14)},
    {"inlet line to valve 6", Column(14), Row(9), 8 * 17 - 1, Row(9)},
    {"manifold from valve 2 to valve 3", Column(37), Row(14), Column(55), Row(14)},
    {"manifold to its gauge T4", Column(51), Row(13), Column(51), Row(14)},
    {"manifold from valve 6 to valve 4", 8 * 21, Row(9), Column(28), Row(9)},
    {"valve 4 down to the saturation-pressure tube", Column(28), 8 * 18, Column(28), 8 * 32},
    {"port 2 from its valve to its tube", Column(37), 8 * 18, Column(37), 8 * 32},
    {"port 2 to its gauge T2", Column(37), Row(21), 8 * 39, Row(21)},
};

TEST_F(ManualControlViewHaldenTest, ScreenshotShowsWholePipesFilledGaugesAndReadingsThatFollowTheUnit)
{
    m_source.SetGasName1(CStr(u"N2"));
    Block block = RecordedBlock();
    PutU32(block, 0, 0);   // every valve closed
    Update(block);
    CManualControlViewHalden* pView = Open(0, true);
    pView->InvalidateRect(nullptr, FALSE);
    pView->UpdateWindow();
    platform::PumpMessages();
    {
        CShot shot(pView, "halden_schematic_pipes.png");
        ASSERT_TRUE(shot.Ok());
        for (const SPipe& pipe : kPipes)
            EXPECT_EQ(shot.Gaps(pipe.x0, pipe.y0, pipe.x1, pipe.y1), "") << pipe.pszName;
        // Every gauge box shows its reading: ink inside its frame.
        for (int n = 1; n <= 5; ++n) {
            const CRect r = pView->FindControl('T', n)->GetRect();
            // The rectangle is drawn in by 4 to 6 pixels on each side, so the gauge's own frame
            // does not count as its reading.
            EXPECT_GT(shot.InkIn(CRect(r.left + 4, r.top + 6, r.right - 4, r.bottom - 4)), 20) << "T" << n;
            EXPECT_FALSE(Framed(pView, 'T', n).IsEmpty()) << "T" << n;
        }
        EXPECT_GT(shot.InkIn(pView->FindControl('C', 1)->GetRect()), 20);
    }
    // A new report redraws the manifold's gauge with the new reading.
    const CRect gauge = pView->FindControl('T', 4)->GetRect();
    // Keeps the gauge's pixels row by row; the comparison below walks them in the same order with
    // k, so both loops must stay alike.
    std::vector<COLORREF> before;
    {
        CShot shot(pView, "halden_schematic_reading_before.png");
        for (int y = gauge.top; y < gauge.bottom; ++y)
            for (int x = gauge.left; x < gauge.right; ++x)
                before.push_back(shot.Pixel(x, y));
    }
    // Offset 8 is the reading of T4. No InvalidateRect follows, unlike at the start of the test:
    // the report itself has to bring the new reading into the picture.
    PutFloat(block, 8, 17.5f);
    Update(block);
    platform::PumpMessages();
    EXPECT_EQ(Framed(pView, 'T', 4), ValueUnits(DManifoldPress(17.5)));
    {
        CShot shot(pView, "halden_schematic_reading_after.png");
        int nChanged = 0;
        size_t k = 0;
        for (int y = gauge.top; y < gauge.bottom; ++y)
            for (int x = gauge.left; x < gauge.right; ++x)
                nChanged += shot.Pixel(x, y) != before[k++] ? 1 : 0;
        EXPECT_GT(nChanged, 20) << "the gauge's picture did not follow the report";
    }
}

TEST_F(ManualControlViewHaldenTest, TheDrawingScalesWithItsWindowAndClicksReachTheirControls)
{
    m_pHost->MoveWindow(0, 0, 1500, 860);
    // Builds the view by hand, because Open uses a fixed rectangle of 700 by 370. The layout key
    // was cleared in SetUp.
    m_pConfig = std::make_shared<CInstConfigHalden>(1);
    m_pConfig->SetManualControlEnabled(true);
    Update(Block(CManualSrc::kBlockSize, 0));
    auto* pView = new CManualControlViewHalden(m_pHost.get(), &m_source, m_pConfig, CRect(0, 0, 1420, 760));
    platform::PumpMessages();
    pView->InvalidateRect(nullptr, FALSE);
    pView->UpdateWindow();
    platform::PumpMessages();
    const CSize extent = pView->GetDrawingExtent();
    ASSERT_GT(extent.cx, 680);
    ASSERT_GT(extent.cy, 340);
    const double scale = pView->GetScale();
    // One scale serves both directions, so the drawing keeps its proportions, and the scaled
    // extent must fit the window in width and in height.
    EXPECT_GE(scale, 1.75);
    EXPECT_LE(extent.cx * scale, 1420.0);
    EXPECT_LE(extent.cy * scale, 760.0);
    {
        CShot shot(pView, "halden_schematic_scaled.png");
        ASSERT_TRUE(shot.Ok());
        const SPipe& pipe = kPipes[7];
        // The pipe table is in drawing units; ToClient turns both ends into window pixels before
        // the picture is read.
        const CPoint a = pView->ToClient(CPoint(pipe.x0, pipe.y0));
        const CPoint b = pView->ToClient(CPoint(pipe.x1, pipe.y1));
        EXPECT_EQ(shot.Gaps(a.x, a.y, b.x, b.y), "") << pipe.pszName;
    }
    // A click at valve 2's place in the window focuses valve 2; the view
    // says how it is operated.
    CMCCtrlBitmap* pValve = pView->FindControl('V', 2);
    const CRect r = pValve->GetRect();
    // The middle of the valve is converted to window pixels, because mouse messages carry client
    // coordinates and the view has to map them back to its drawing.
    const CPoint at = pView->ToClient(CPoint(r.left + r.Width() / 2, r.top + r.Height() / 2));
    pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    pView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(pView->GetFocusedIndex(), pView->IndexOf(pValve));
    EXPECT_EQ(pView->GetShownHint(), FormatToStr(MakeFormat(CStr(13036)) % 2));
    m_pConfig->SetManualControlEnabled(false);
    pView->OnManualControlChanged(false);
    // Moves by one pixel, still over valve 2, so that the view forms its hint again; with manual
    // control off it shows text 13037 instead of the one naming the valve.
    pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x + 1, at.y));
    EXPECT_EQ(pView->GetShownHint(), CStr(13037));
}

} // namespace
