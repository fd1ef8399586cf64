// The whole program against the independent analyzer program over TCP on
// 127.0.0.1: the unit's start from the announcement to the status poll,
// analyses run by the analyzer's own device and script runner into the
// sample files, over the default link, over an acknowledged link that
// loses, doubles, damages and holds back frames, and across a connection
// the analyzer drops in mid-run; and a unit whose analyzer falls silent.
#include "AnalysisWorld.h"
#include "AnalyzerPeerWorld.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "core/Format.h"
#include "logs/InstLog.h"
#include "instrument/InstConfigHalden.h"
#include "status/StatusSrc.h"
#include "status/editors/FullStatusView.h"
#include "support/InstLogDouble.h"

using namespace analyzertest;

namespace {

// The virtual times of the status replies a unit's status source hands on.
class CStatusTimes : public CStatusSnk {
public:
    explicit CStatusTimes(CStatusSrc* pSource) : CStatusSnk(pSource) {}
    void OnStatusBlock(const BYTE*, DWORD) override { times.push_back(CVirtualClock::Now()); }
    std::vector<std::uint64_t> times;
};

// One JSON line of the analyzer's message log.
struct SLogged {
    bool bIn = false;
    int nChannel = -1;
    int nCode = -1;
    std::string payload;   // hex
};

std::vector<SLogged> ReadMessageLog(const std::filesystem::path& path)
{
    std::vector<SLogged> messages;
    std::ifstream in(path);
    std::string line;
    auto field = [&](const std::string& name) {
        const std::size_t at = line.find("\"" + name + "\": ");
        if (at == std::string::npos)
            return std::string();
        std::size_t from = at + name.size() + 4;
        const bool bText = line[from] == '"';
        if (bText)
            ++from;
        const std::size_t to = line.find_first_of(bText ? "\"" : ",}", from);
        return line.substr(from, to - from);
    };
    while (std::getline(in, line)) {
        SLogged m;
        m.bIn = field("dir") == "in";
        m.nChannel = std::atoi(field("channel").c_str());
        m.nCode = std::atoi(field("code").c_str());
        m.payload = field("payload");
        messages.push_back(m);
    }
    return messages;
}

using AnalyzerPeerStartTest = AnalyzerPeerWorld<AnalyzerStartTest>;

TEST_F(AnalyzerPeerStartTest, TheUnitStartsAndPollsOverTheLink)
{
    StartPeer({"--scenario", "run"});
    GiveTheShippedFirmware(*peer);
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
    ASSERT_NE(nullptr, pSystem->GetInstLog());
    CInstLogObserverDouble events;
    pSystem->GetInstLog()->AddObserver(&events);
    const bool bStarted = RunUntil([&] { return setups[0]->IsStarted(); });
    pSystem->GetInstLog()->RemoveObserver(&events);
    ASSERT_TRUE(bStarted);
    const std::string started = FormatToStr(MakeFormatFromId(4922) % setups[0]->GetUnitName()).ToUtf8();
    EXPECT_EQ(1, std::ranges::count(events.Texts(), started));
    ASSERT_TRUE(RunUntil([&] { return Find("sent 1 100 ") >= 0; }));

    // The announcement came first: model, serial and 127.0.0.1.
    const std::vector<std::string> announced = All("udp ");
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced[0], "48414c44" "30303432" "7f000001");
    const long nAccepted = Find("accepted");
    ASSERT_GE(nAccepted, 0);
    EXPECT_LT(Find("udp "), nAccepted);
    // The reset handshake, the identification, the start-up messages.
    const long nReset = Find("linkreset", nAccepted);
    ASSERT_GT(nReset, nAccepted);
    const long nAsk = Find("recv 0 4 -", nReset);
    ASSERT_GT(nAsk, nReset);
    const long nIdentified = Find("sent 0 14 ", nAsk);
    ASSERT_GT(nIdentified, nAsk);
    const long nReady = Find("recv 0 11 -", nIdentified);
    ASSERT_GT(nReady, nIdentified);
    EXPECT_GT(Find("sent 0 15 ", nReady), nReady);
    // No download: the CRC matched.
    EXPECT_TRUE(All("download ").empty());
    EXPECT_TRUE(All("recv 0 6 ").empty());
    // The script channel's first status, the calibration block and the
    // first status poll.
    const long nScript = Find("recv 2 0 -", nReady);
    ASSERT_GT(nScript, nReady);
    EXPECT_GT(Find("sent 2 11 ", nScript), nScript);
    const long nCalibration = Find("recv 1 14 ", nReady);
    ASSERT_GT(nCalibration, nReady);
    EXPECT_EQ(All("recv 1 14 ")[0].size(), 2u * 244);
    EXPECT_GT(Find("sent 1 101 -", nCalibration), nCalibration);
    const long nPoll = Find("recv 1 0 -", nReady);
    ASSERT_GT(nPoll, nReady);
    EXPECT_GT(Find("sent 1 100 ", nPoll), nPoll);
    EXPECT_EQ(All("sent 1 100 ")[0].size(), 2u * 516);

    // The unit is started and says so in its event log.
    EXPECT_EQ(pSystem, CInstrumentSystemHalden::GetAnalyzerSystem(0));
    ASSERT_NE(nullptr, pSystem->GetInstrument());
    EXPECT_TRUE(pSystem->GetInstrument()->IsPolling());

    // The status is asked for every 500 ms of the unit's clock: the next
    // poll goes 500 ms after a reply, which comes as fast as the link
    // carries it.
    CStatusTimes replies(pSystem->GetInstrument()->GetStatusSource());
    replies.Attach();
    replies.times.clear();
    ASSERT_TRUE(RunUntil([&] { return replies.times.size() >= 9; }));
    const std::uint64_t nMean = (replies.times.back() - replies.times.front()) / (replies.times.size() - 1);
    EXPECT_GE(nMean, CInstrument::kPollPeriod);
    EXPECT_LT(nMean, 2 * CInstrument::kPollPeriod);
    replies.Detach();
    EXPECT_TRUE(posts.empty()) << posts[0].text;
}

// Analyses on unit 1 against the independent analyzer's simulated runs.
class AnalyzerPeerAnalysisTest : public AnalyzerPeerWorld<AnalysisWorld> {
protected:
    // Starts the analyzer (its run scenario with the arguments) and the
    // unit, which comes up with nitrogen as its first gas.
    void StartUnit(std::vector<std::string> arguments, bool bAcknowledged = false)
    {
        arguments.insert(arguments.begin(), {"--scenario", "run"});
        StartPeer(arguments);
        if (bAcknowledged)
            ProfileWriteString(CSettingsFile(MakePublicSettingsFileSpec()), CStr(u"Unit 1"),
                               CStr(u"LinkAcknowledged"), CStr(u"1"));
        GiveTheShippedFirmware(*peer);
        StartAnalyzerUnits();
        ASSERT_EQ(setups.size(), 1u);
        ASSERT_TRUE(RunUntil([&] { return setups[0]->IsStarted(); }));
        m_pSystem = setups[0]->GetSystem();
        m_pSystem->GetHaldenConfig()->SetFirstGasName(CStr(u"N2"));
    }

    // Opens the analysis window, puts the sample on the port (0 to 2) and
    // starts the run; the report goes to a PDF file.
    void StartAnalysis(const CFileSpec& spec, int nPort)
    {
        m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, 4030);
        platform::PumpMessages();
        m_pController = CAnalysisWindowItem::Find(m_pSystem->GetControllers(), CAnalysisWizard::KIND_ANALYSIS);
        ASSERT_NE(nullptr, m_pController);
        m_pWizard = m_pController->GetWizard();
        ASSERT_NE(nullptr, m_pWizard);
        ASSERT_EQ(CAnalysisWizard::SUBSTATE_SELECT, m_pWizard->GetCurrentIndex());
        ASSERT_TRUE(m_pWizard->GetSampleList()->SetEntryFile(nPort, spec, true, false));
        m_pWizard->UpdateView();
        platform::PumpMessages();
        m_pWizard->GetFirstDest().SetKind(REPORT_DEST_FILE);
        m_pWizard->GetFirstDest().SetFormat(EXPORT_FILE_PDF);
        m_pWizard->GetFirstDest().SetFileSpec(CFileSpec((halden::test::HomeFolder() / "run.PDF").u16string()));
        m_pWizard->GetFirstDest().SetReportFlag(1);
        m_pWizard->OnButtonEvent(1);
        platform::PumpMessages();
        ASSERT_EQ(CAnalysisWizard::SUBSTATE_RUN, m_pWizard->GetCurrentIndex())
            << m_pWizard->GetLastCheckErrors().ToUtf8();
    }

    // Runs until the wizard shows the review and the analyzer has the
    // finish message.
    bool RunToTheReview(int nLimitSeconds = 50)
    {
        return RunUntil(
            [&] {
                platform::PumpMessages();
                return m_pWizard->GetCurrentIndex() == CAnalysisWizard::SUBSTATE_REVIEW && Find("finished") >= 0;
            },
            nLimitSeconds);
    }

    // The sample file holds the points the analyzer took on the port, each
    // once and in order: pressure t × 760 + port, quantity a tenth of it.
    void ExpectThePoints(const CFileSpec& spec, int nPort, int nPoints)
    {
        CGasAdsSample sample(m_pManager, spec, 1);
        ASSERT_TRUE(sample.IsValid());
        EXPECT_EQ(1, sample.GetStatus());
        const CGasAdsCollectedData& data = *sample.GetGasAdsCollectedData();
        ASSERT_EQ(nPoints, data.GetRowCount());
        const float step = nPoints <= 9 ? 0.1F : 0.04F;
        for (WORD k = 0; k < nPoints; ++k) {
            const float p = step * static_cast<float>(k + 1) * 760.0F + static_cast<float>(nPort);
            EXPECT_FLOAT_EQ(p, static_cast<float>(data.GetPressTable().m_Table.GetRow(k).GetValue(0))) << k;
            EXPECT_FLOAT_EQ(p / 10.0F, static_cast<float>(data.GetPressTable().m_Table.GetRow(k).GetValue(2))) << k;
        }
    }

    CInstrumentSystemHalden* m_pSystem = nullptr;
    CAnalysisController* m_pController = nullptr;
    CAnalysisWizardNormal* m_pWizard = nullptr;
};

TEST_F(AnalyzerPeerAnalysisTest, AThreePointRunOnPort2StoresItsPointsAndFinishes)
{
    // The analyzer's log records are numbered across the 16-bit wrap.
    StartUnit({"--log-start", "65534"});
    const CFileSpec spec = MakeSample(3, "port2.SMP");
    StartAnalysis(spec, 1);
    ASSERT_TRUE(RunToTheReview());
    ExpectThePoints(spec, 1, 3);

    // The parameter block of port 2 and its acceptance, then the start
    // script; message 10 once every fetch was answered.
    const std::vector<SLogged> messages = ReadMessageLog(logPath);
    long nBlock = -1, nAccepted = -1, nScript = -1, nFinish = -1, nLastFetch = -1, nLastRecords = -1;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const SLogged& m = messages[i];
        const long n = static_cast<long>(i);
        if (m.bIn && m.nChannel == 1 && m.nCode == 16) {
            EXPECT_EQ(nBlock, -1);
            nBlock = n;
            EXPECT_EQ(2u * 8376, m.payload.size());
            EXPECT_EQ("0100", m.payload.substr(0, 4));
        }
        if (!m.bIn && m.nChannel == 1 && m.nCode == 102) {
            nAccepted = n;
            EXPECT_EQ("01", m.payload);
        }
        if (m.bIn && m.nChannel == 2 && m.nCode == 3)
            nScript = n;
        if (m.bIn && m.nChannel == 2 && m.nCode == 10)
            nFinish = n;
        if (!m.bIn && m.nChannel == 1 && m.nCode >= 103 && m.nCode <= 108)
            nLastFetch = n;
        if (!m.bIn && m.nChannel == 2 && m.nCode == 12)
            nLastRecords = n;
    }
    ASSERT_GE(nBlock, 0);
    EXPECT_GT(nAccepted, nBlock);
    EXPECT_GT(nScript, nAccepted);
    ASSERT_GT(nFinish, nScript);
    EXPECT_GT(nFinish, nLastFetch);
    EXPECT_GT(nFinish, nLastRecords);
    EXPECT_EQ(1u, All("finished").size());

    // The three log records (65534, 65535, 0) reached port 2's sample log.
    EXPECT_EQ(All("logrecord "), (std::vector<std::string>{"65534", "65535", "0"}));
    CGasAdsSample sample(m_pManager, spec, 1);
    ASSERT_TRUE(sample.IsValid());
    const std::string head = CStr(13375).ToUtf8().substr(0, 6);
    int nLogged = 0;
    for (std::size_t i = 0; i < sample.GetSampleLog()->GetCount(); ++i)
        nLogged += sample.GetSampleLog()->GetItem(i).GetText().ToUtf8().compare(0, head.size(), head) == 0;
    EXPECT_EQ(3, nLogged);
}

TEST_F(AnalyzerPeerAnalysisTest, TwentyPointsArriveOnceAndInOrderOverALossyAcknowledgedLink)
{
    StartUnit({"--acked", "--drop", "0.1", "--duplicate", "0.05", "--corrupt", "0.05", "--delay", "0.05",
               "--delay-frames", "3", "--seed", "91"},
              true);
    const CFileSpec spec = MakeSample(20, "lossy.SMP");
    StartAnalysis(spec, 0);
    ASSERT_TRUE(RunToTheReview());
    ExpectThePoints(spec, 0, 20);
    // The line did lose, double and damage frames.
    EXPECT_FALSE(All("fault drop").empty());
    EXPECT_FALSE(All("fault corrupt").empty());
    EXPECT_FALSE(All("badcrc").empty() && All("resend ").empty());
    EXPECT_EQ(1u, All("finished").size());
}

TEST_F(AnalyzerPeerAnalysisTest, AConnectionDroppedInMidRunIsMadeAgainAndTheRunCompletes)
{
    StartUnit({});
    const CFileSpec spec = MakeSample(3, "cut.SMP");
    StartAnalysis(spec, 0);
    // The analyzer closes the connection once the first point was asked for.
    ASSERT_TRUE(RunUntil([&] {
        platform::PumpMessages();
        return Find("recv 1 21 ") >= 0 || Find("recv 1 22 ") >= 0;
    }));
    const std::size_t nAccepted = All("accepted").size();
    const CInstrument* pInstrument = m_pSystem->GetInstrument();
    const CInstInitInitHalden* pInit = setups[0]->GetInit();
    peer->Do("close");
    ASSERT_TRUE(RunToTheReview());
    EXPECT_EQ(nAccepted + 1, All("accepted").size());
    // The handshake ran again on the new connection; the unit kept its
    // initialisation, script channel and instrument, which the run holds.
    EXPECT_EQ(2u, All("sent 0 14 ").size());
    EXPECT_EQ(pInit, setups[0]->GetInit());
    EXPECT_EQ(pInstrument, m_pSystem->GetInstrument());
    EXPECT_EQ(1u, All("recv 2 0 -").size());
    // The link was reset on the new connection.
    EXPECT_GE(Find("linkreset", Find("done close")), 0);
    ExpectThePoints(spec, 0, 3);
    EXPECT_EQ(1u, All("finished").size());
    EXPECT_EQ(m_pSystem, CInstrumentSystemHalden::GetAnalyzerSystem(0));
}

TEST_F(AnalyzerPeerStartTest, AnAnalyzerSilentAfterAResetClosesTheUnit)
{
    StartPeer({"--scenario", "run"});
    GiveTheShippedFirmware(*peer);
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return setups[0]->IsStarted(); }));
    ASSERT_NE(nullptr, CInstrumentSystemHalden::GetAnalyzerSystem(0));
    // The analyzer stops answering and drops the connection: the program
    // connects again and asks for a reset that never comes.
    peer->Do("set silent on");
    peer->Do("close");
    const std::string closed = FormatToStr(MakeFormatFromId(4322) % setups[0]->GetUnitName()).ToUtf8();
    ASSERT_TRUE(RunUntil([&] { return CInstrumentSystemHalden::GetAnalyzerSystem(0) == nullptr; }));
    EXPECT_EQ(world.messages, std::vector<std::string>{closed});
    // The reset request and its five repeats.
    EXPECT_EQ(All("ignored "), std::vector<std::string>(6, "e003"));
}

// The text the analyzer's generic message texts give: the catalogue's
// string with the number and the values as the program lists them.
std::string GenericText(UINT nTextId, int nNumber, const std::string& values)
{
    return FormatToStr(MakeFormatFromId(nTextId) % nNumber % CStr::FromUtf8(values)).ToUtf8();
}

TEST_F(AnalyzerPeerAnalysisTest, EveryAnalyzerMessageReadsAsTextWithItsNumber)
{
    using Config = CInstConfigHalden;
    StartUnit({});
    const CFileSpec spec = MakeSample(24, "messages.SMP");
    StartAnalysis(spec, 1);
    CFullStatusView view(m_pSystem->GetInstrument()->GetStatusSource(), m_pMain, m_pSystem->GetConfig());
    CInstLogObserverDouble events;
    m_pSystem->GetInstLog()->AddObserver(&events);
    // The analyzer starts port 2 when its script reaches the start record,
    // which puts "prepared" in the port's message and makes the first log
    // record; a message set before would be overwritten. The run then
    // stands still until every message has been read, so that none comes
    // after port 2 has finished and has no sample log any more.
    ASSERT_TRUE(RunUntil([&] { return Find("logrecord ") >= 0; }));
    peer->Do("set steps off");

    // Port messages of the status reply: the named one in its words, the
    // rest, inside the catalogue's ids and beyond them, with their number.
    const struct {
        int nMessage;
        std::string expected;
    } portCases[] = {
        {7, GenericText(Config::IDS_PORT_MESSAGE_ANY, 7, "1.5, 2.25, 0, 0")},
        {33, CStr(CStatusSrc::IDS_PORT_PREPARED).ToUtf8()},
        {49, GenericText(Config::IDS_PORT_MESSAGE_ANY, 49, "1.5, 2.25, 0, 0")},
        {50, GenericText(Config::IDS_PORT_MESSAGE_ANY, 50, "1.5, 2.25, 0, 0")},
        {65535, GenericText(Config::IDS_PORT_MESSAGE_ANY, 65535, "1.5, 2.25, 0, 0")},
    };
    for (const auto& c : portCases) {
        peer->Do("portmessage 1 " + std::to_string(c.nMessage) + " 1.5 2.25 0 0");
        std::string shown;
        EXPECT_TRUE(RunUntil([&] {
            platform::PumpMessages();
            const auto* pPort = view.GetPortData(1);
            shown = pPort ? pPort->strMessage.ToUtf8() : std::string();
            return shown == c.expected;
        })) << c.nMessage << ": " << shown;
        EXPECT_FALSE(c.expected.empty());
        if (c.nMessage != 33) {
            EXPECT_NE(c.expected.find(std::to_string(c.nMessage)), std::string::npos) << c.expected;
        }
    }

    // Log records for the event log (flag 0x10) and port 2's sample log
    // (flag bit 1): step messages (kind 0) and instrument messages (kind 1).
    const struct {
        int nKind;
        int nMessage;
        std::string expected;
    } logCases[] = {
        {0, 5, FormatToStr(MakeFormatFromId(13375) % 1.5 % 2.5 % 3.5 % 0.0 % 0.0 % 0.0 % 0.0 % 0.0).ToUtf8()},
        {0, 1, GenericText(Config::IDS_LOG_MESSAGE_ANY, 1, "1.5, 2.5, 3.5")},
        {0, 29, GenericText(Config::IDS_LOG_MESSAGE_ANY, 29, "1.5, 2.5, 3.5")},
        {0, 30, GenericText(Config::IDS_LOG_MESSAGE_ANY, 30, "1.5, 2.5, 3.5")},
        {0, 700, GenericText(Config::IDS_LOG_MESSAGE_ANY, 700, "1.5, 2.5, 3.5")},
        {1, 0, GenericText(Config::IDS_INSTRUMENT_MESSAGE_ANY, 0, "1.5, 2.5, 3.5")},
        {1, 12, GenericText(Config::IDS_INSTRUMENT_MESSAGE_ANY, 12, "1.5, 2.5, 3.5")},
        {1, 39, GenericText(Config::IDS_INSTRUMENT_MESSAGE_ANY, 39, "1.5, 2.5, 3.5")},
        {1, 40, GenericText(Config::IDS_INSTRUMENT_MESSAGE_ANY, 40, "1.5, 2.5, 3.5")},
        {1, 1000, GenericText(Config::IDS_INSTRUMENT_MESSAGE_ANY, 1000, "1.5, 2.5, 3.5")},
    };
    for (const auto& c : logCases)
        peer->Do("logmessage " + std::to_string(c.nKind) + " " + std::to_string(c.nMessage) + " 0x12 1.5 2.5 3.5");
    auto logged = [&](const std::string& text) {
        return std::ranges::count(events.Texts(), text) > 0;
    };
    EXPECT_TRUE(RunUntil([&] {
        platform::PumpMessages();
        return std::all_of(std::begin(logCases), std::end(logCases), [&](const auto& c) { return logged(c.expected); });
    }));
    m_pSystem->GetInstLog()->RemoveObserver(&events);
    peer->Do("set steps on");
    ASSERT_TRUE(RunToTheReview(90));

    CGasAdsSample sample(m_pManager, spec, 1);
    ASSERT_TRUE(sample.IsValid());
    std::vector<std::string> sampleLog;
    for (std::size_t i = 0; i < sample.GetSampleLog()->GetCount(); ++i)
        sampleLog.push_back(sample.GetSampleLog()->GetItem(i).GetText().ToUtf8());
    for (const auto& c : logCases) {
        EXPECT_TRUE(logged(c.expected)) << c.expected;
        EXPECT_NE(std::find(sampleLog.begin(), sampleLog.end(), c.expected), sampleLog.end()) << c.expected;
        EXPECT_FALSE(c.expected.empty());
        if (c.nMessage != 5) {
            EXPECT_NE(c.expected.find(std::to_string(c.nMessage)), std::string::npos) << c.expected;
        }
    }
    for (const std::string& text : sampleLog)
        EXPECT_FALSE(text.empty());
}

} // namespace
