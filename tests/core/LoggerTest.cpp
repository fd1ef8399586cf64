// The error log: posting and queueing, the log file with its trimming, and
// the posting helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "CoreTextUtil.h"
#include "support/LogUIDouble.h"
#include "core/DateTime.h"
#include "core/Format.h"
#include "core/LogGather.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SettingsFile.h"
#include "platform/ProgramFolder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using halden::test::FreshFolder;
using halden::test::ReadFileText;
using halden::test::WriteFileText;

namespace {

// 200 kilobytes of 1024 bytes. LogSizeLimitFromSettings gives this value for smaller, missing or
// unreadable settings, as its test shows.
constexpr DWORD kLeastLimit = 204800;

// Splits a file's text into its lines (without the '\n').
std::vector<std::string> Lines(const std::string& text)
{
    // A final line feed does not produce an extra empty line: "a\nb\n" and "a\nb" both give two
    // lines. Empty lines in between are kept, and an empty text gives none.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        // The last piece has no line feed when the file was cut in the middle of a line; it still
        // counts as a line.
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

// A log text of exactly `size` bytes made of lines of varied lengths.
std::string MakeLogText(std::size_t size)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        // The filler runs from 0 to 112 characters, so line starts fall at irregular positions
        // while a line stays well under 200 bytes. The size check after trimming relies on that
        // bound.
        std::string line = "line " + std::to_string(i) + " " + std::string(static_cast<std::size_t>(i * 37 % 113), 'x');
        text += line + "\n";
    }
    // The loop overshoots by part of a line. Cutting back gives the exact size, which the tests at
    // the trimming threshold need, and may leave the last line without its line feed.
    text.resize(size);
    return text;
}

// What trimming a log of this text to the limit keeps: everything after the
// first line feed at or after N - L.
std::string ExpectedTrim(const std::string& text, std::size_t limit)
{
    // For 254800 bytes and a limit of 204800 the search starts at 50000. The min keeps the
    // unsigned subtraction from wrapping when the text is shorter than the limit.
    const std::size_t from = text.size() - std::min(limit, text.size());
    const std::size_t lf = text.find('\n', from);
    // Without a line feed from there on, no whole line is left to keep, so the result is empty.
    return lf == std::string::npos ? std::string() : text.substr(lf + 1);
}

// Date-time texts are off (as before the main window exists), so that every
// line is "  " followed by the text; the previous switch comes back after.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The switch belongs to the process and not to the test, so its state is noted before it
        // is turned off.
        m_bFormatting = CDateTime::IsTextFormattingAvailable();
        CDateTime::SetTextFormattingAvailable(false);
        // A new folder for the test, so that no log from another one is found and appended to.
        m_Folder = FreshFolder();
        m_LogPath = m_Folder / "halden.LOG";
        m_pRecord = std::make_shared<SLogUIRecord>();
    }
    void TearDown() override { CDateTime::SetTextFormattingAvailable(m_bFormatting); }

    // Reads m_LogPath, m_pRecord and the limit at the time of the call. A test that wants another
    // path or a fresh record has to set the member first. Windows made without changing the record
    // write into the same one.
    std::unique_ptr<CLogUIInterface> MakeWindow(DWORD limit = kLeastLimit)
    {
        return std::make_unique<CLogUIDouble>(m_pRecord, coretest::SpecOf(m_LogPath), limit);
    }

    // The state of the date-time switch before the test, put back by TearDown.
    bool m_bFormatting = false;
    fs::path m_Folder;
    fs::path m_LogPath;
    // Shared with the window double, so the test can still read it after the logger has deleted
    // the window.
    std::shared_ptr<SLogUIRecord> m_pRecord;
};

// ---- posting and queueing ----------------------------------------------------

TEST_F(LoggerTest, QueuedPostsAreAnsweredAtOnceBySafeDefaults)
{
    struct SCase {
        int kind;
        int answer;
    };
    CLogger logger;
    int posted = 0;
    // Without a window nobody can be asked, so questions get the answer that changes nothing: No
    // for 4 and 7, Cancel for 5, 6 and 8. Plain posts and the unknown kinds 9 and -1 give 0.
    for (const SCase& c : {SCase{0, 0}, SCase{1, 0}, SCase{2, 0}, SCase{3, 0}, SCase{4, 1},
                           SCase{5, 2}, SCase{6, 2}, SCase{7, 1}, SCase{8, 2}, SCase{9, 0}, SCase{-1, 0}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(logger.Post(u"text", c.kind), c.answer);
        EXPECT_EQ(CLogger::QueuedAnswer(c.kind), c.answer);
        ++posted;
    }
    // Every post of the loop is queued, those of unknown kind included.
    EXPECT_EQ(logger.GetQueue().size(), static_cast<std::size_t>(posted));
    // -1 tells the caller that there is no window to show.
    EXPECT_EQ(logger.Show(true), -1);
    EXPECT_FALSE(logger.IsOpen());
    EXPECT_EQ(logger.Open(), 0);   // without a window nothing is opened
    EXPECT_FALSE(logger.IsOpen());
}

TEST_F(LoggerTest, QueuedTextsBecomeLogOnlyLinesWhenTheWindowIsAttached)
{
    CLogger logger;
    EXPECT_EQ(logger.Post(u"Continue?", LOG_KIND_YESNO), LOG_ANSWER_NO);
    EXPECT_EQ(logger.Post(u"Save changes?", LOG_KIND_YESNOCANCEL), LOG_ANSWER_CANCEL);
    EXPECT_EQ(logger.Post(u"Disk is slow", LOG_KIND_MESSAGE), 0);

    // Attaching opens the log file and replays the queue in order. The questions have already been
    // answered to their callers, so they come back as log-only lines without a parent; asking them
    // again would give an answer that nobody reads.
    ASSERT_TRUE(logger.Attach(MakeWindow()));
    EXPECT_TRUE(logger.IsOpen());
    EXPECT_TRUE(logger.GetQueue().empty());
    ASSERT_EQ(m_pRecord->posts.size(), 3u);
    const std::u16string texts[] = {u"Continue?", u"Save changes?", u"Disk is slow"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m_pRecord->posts[i].text, texts[i]);
        EXPECT_EQ(m_pRecord->posts[i].kind, LOG_KIND_LOGONLY);
        EXPECT_EQ(m_pRecord->posts[i].parent, nullptr);
    }
    // The replayed questions are written as plain text, without the "Question:" of a question put
    // to the window.
    EXPECT_EQ(ReadFileText(m_LogPath), "  Continue?\n  Save changes?\n  Disk is slow\n");
    EXPECT_EQ(m_pRecord->lines,
              (std::vector<std::u16string>{u"  Continue?", u"  Save changes?", u"  Disk is slow"}));

    // From now on the window answers.
    m_pRecord->answers = {LOG_ANSWER_YES};
    // The address serves as an opaque handle; the test checks that it reaches the window
    // unchanged.
    int parent = 0;
    EXPECT_EQ(logger.Post(u"Really?", LOG_KIND_YESNO, &parent), LOG_ANSWER_YES);
    ASSERT_EQ(m_pRecord->posts.size(), 4u);
    EXPECT_EQ(m_pRecord->posts[3].kind, LOG_KIND_YESNO);
    EXPECT_EQ(m_pRecord->posts[3].parent, &parent);
    // Logged as a question, with its answer.
    const std::vector<std::string> lines = Lines(ReadFileText(m_LogPath));
    ASSERT_GE(lines.size(), 2u);
    // A question takes two lines in the file, the text and then the answer.
    EXPECT_EQ(lines[lines.size() - 2], "  Question: Really?");
    EXPECT_EQ(lines.back(), "  Answer: Yes");
}

TEST_F(LoggerTest, LinesCarryTheDateTimeTextWhenItIsAvailable)
{
    CLogger logger;
    ASSERT_TRUE(logger.Attach(MakeWindow()));
    // Switched on after SetUp had turned it off; TearDown restores the earlier state.
    CDateTime::SetTextFormattingAvailable(true);
    CDateTime now;
    // Taken just before the post. The clock may move on between the two, so the test compares the
    // length of the line and its end, not the time itself.
    const std::string stamp = now.SetNow().GetDateTimeText().ToUtf8();
    logger.Post(u"stamped", LOG_KIND_LOGONLY);
    const std::string line = Lines(ReadFileText(m_LogPath)).at(0);
    ASSERT_FALSE(stamp.empty());
    // The stamp, two blanks and the seven letters of "stamped".
    EXPECT_EQ(line.size(), stamp.size() + 2 + 7) << line;
    EXPECT_EQ(line.substr(line.size() - 9), "  stamped");
    // The window and the file get the same line, stamp included.
    EXPECT_EQ(CStr(m_pRecord->lines.at(0)).ToUtf8(), line);
}

TEST_F(LoggerTest, AnEmptyTextIsShownButNotWritten)
{
    CLogger logger;
    ASSERT_TRUE(logger.Attach(MakeWindow()));
    // The window still receives the post, but there is no line for the file or the window's list.
    logger.Post(CStr(), LOG_KIND_ERROR);
    EXPECT_EQ(m_pRecord->posts.size(), 1u);
    EXPECT_TRUE(m_pRecord->lines.empty());
    EXPECT_EQ(ReadFileText(m_LogPath), "");
}

TEST_F(LoggerTest, AttachingAgainReplacesTheWindow)
{
    CLogger logger;
    ASSERT_TRUE(logger.Attach(MakeWindow()));
    // A record of its own, so that calls to the old window and to the new one can be told apart.
    auto second = std::make_shared<SLogUIRecord>();
    ASSERT_TRUE(logger.Attach(std::make_unique<CLogUIDouble>(second, coretest::SpecOf(m_LogPath), kLeastLimit)));
    // The logger owns the window and deletes the first one when the second takes its place.
    EXPECT_TRUE(m_pRecord->destroyed);
    logger.Post(u"to the second", LOG_KIND_MESSAGE);
    EXPECT_TRUE(m_pRecord->posts.empty());
    ASSERT_EQ(second->posts.size(), 1u);
    EXPECT_EQ(logger.Show(false), 0);
    EXPECT_EQ(second->shows, std::vector<bool>{false});

    // Detaching deletes the window and returns the logger to queueing, with the answers it gives
    // without a window.
    logger.Detach();
    EXPECT_TRUE(second->destroyed);
    EXPECT_FALSE(logger.IsOpen());
    EXPECT_EQ(logger.Post(u"queued again", LOG_KIND_YESNO), LOG_ANSWER_NO);
    EXPECT_EQ(logger.GetQueue().size(), 1u);
}

TEST_F(LoggerTest, ALogFileThatCannotBeOpenedLeavesEveryPostQueued)
{
    // The folder "missing" does not exist, so opening the file fails with ENOENT. The path has to
    // change before MakeWindow reads it.
    m_LogPath = m_Folder / "missing" / "halden.LOG";
    CLogger logger;
    logger.Post(u"early", LOG_KIND_LOGONLY);
    // Attach reports the failure, and the logger goes on as if it had no window: the queue is kept
    // rather than replayed, because its texts could not be written.
    EXPECT_FALSE(logger.Attach(MakeWindow()));
    EXPECT_FALSE(logger.IsOpen());
    EXPECT_FALSE(fs::exists(m_LogPath));

    // The error text is queued after the early text; the window shows nothing.
    ASSERT_EQ(logger.GetQueue().size(), 2u);
    EXPECT_EQ(logger.GetQueue()[0], CStr(u"early"));
    const CStr expected(MakeFormatFromId(3805) % ENOENT);
    EXPECT_EQ(logger.GetQueue()[1], expected);
    // Checks the number in the finished text as well, since comparing two texts built from the
    // same format would not notice a format that leaves the code out.
    EXPECT_NE(expected.Find(u"(error 2)"), -1) << expected.ToUtf8();
    EXPECT_TRUE(m_pRecord->posts.empty());

    // The window was refused, so questions still get the answers of the queue and the double
    // records no post.
    EXPECT_EQ(logger.Post(u"Go on?", LOG_KIND_YESNO), LOG_ANSWER_NO);
    EXPECT_EQ(logger.Post(u"Go on?", LOG_KIND_OKCANCEL), LOG_ANSWER_CANCEL);
    EXPECT_TRUE(m_pRecord->posts.empty());
}

TEST_F(LoggerTest, TheFileIsUtf8AndNoCharacterSilencesLaterLines)
{
    CLogger logger;
    ASSERT_TRUE(logger.Attach(MakeWindow()));
    // Half of a surrogate pair has no UTF-8 form. It has to be written as U+FFFD, the bytes EF BF
    // BD, without losing the rest of the line.
    const std::u16string unpaired{u'b', u'a', u'd', u' ', static_cast<char16_t>(0xD800), u'!'};
    // The order matters: "after" comes last to show that the lines before it, the unpaired one
    // above all, did not stop the output.
    for (const std::u16string& text :
         {std::u16string(u"Pressure 5 µmHg"), std::u16string(u"Preis 3 €"),
          std::u16string(u"smile \U0001F600"), unpaired, std::u16string(u"after")})
        logger.Post(CStr(text), LOG_KIND_LOGONLY);

    EXPECT_EQ(Lines(ReadFileText(m_LogPath)),
              (std::vector<std::string>{"  Pressure 5 \xC2\xB5mHg", "  Preis 3 \xE2\x82\xAC",
                                        "  smile \xF0\x9F\x98\x80", "  bad \xEF\xBF\xBD!", "  after"}));
}

TEST_F(LoggerTest, ThePosterFindsAnExistingLogAndAppends)
{
    // Written before the logger opens the file, so the test fails if opening empties it or writing
    // starts at the front.
    WriteFileText(m_LogPath, "  from an earlier run\n");
    CLogger logger;
    ASSERT_TRUE(logger.Attach(MakeWindow()));
    logger.Post(u"this run", LOG_KIND_LOGONLY);
    EXPECT_EQ(ReadFileText(m_LogPath), "  from an earlier run\n  this run\n");
}

// ---- trimming ---------------------------------------------------------------------

TEST_F(LoggerTest, LogSizeGivesTheLimitInKilobytes)
{
    struct SCase {
        const char* value;   // nullptr: no key
        DWORD limit;
    };
    // The setting is in kilobytes: 300 x 1024 is 307200. 4194303 is the largest value whose
    // product still fits in 32 bits, 4294966272. 5000000 would give 5120000000 and is held at the
    // largest DWORD instead of wrapping to a small limit.
    for (const SCase& c : {SCase{nullptr, 204800}, SCase{"200", 204800}, SCase{"100", 204800},
                           SCase{"-5", 204800}, SCase{"abc", 204800}, SCase{"300", 307200},
                           SCase{"4194303", 4294966272u}, SCase{"5000000", 0xFFFFFFFFu}}) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        const fs::path ini = FreshFolder() / "halden.INI";
        // The section is present in both forms, so the first case is about a missing key and not a
        // missing section.
        WriteFileText(ini, c.value ? std::string("[public]\nLogSize=") + c.value + "\n" : "[public]\n");
        EXPECT_EQ(LogSizeLimitFromSettings(CSettingsFile(coretest::SpecOf(ini))), c.limit);
    }
}

TEST_F(LoggerTest, ALogAtTheLimitPlusMarginIsTrimmedToWholeLinesOnOpen)
{
    const fs::path ini = m_Folder / "halden.INI";
    WriteFileText(ini, "[public]\nLogSize=200\n");
    const DWORD limit = LogSizeLimitFromSettings(CSettingsFile(coretest::SpecOf(ini)));
    ASSERT_EQ(limit, 204800u);

    // The limit of 204800 plus a margin of 50000. Trimming starts when the file reaches this size,
    // which spares the log from being rewritten for each line once it is near its limit.
    const std::string text = MakeLogText(254800);
    WriteFileText(m_LogPath, text);
    CLogger logger;
    ASSERT_TRUE(logger.Attach(MakeWindow(limit)));

    const std::string kept = ReadFileText(m_LogPath);
    EXPECT_LE(kept.size(), limit);
    // Less than one line is lost at the cut, and the lines of MakeLogText are shorter than 200
    // bytes.
    EXPECT_GT(kept.size(), limit - 200);
    EXPECT_EQ(kept, ExpectedTrim(text, limit));
    // What is kept is the unchanged end of the old log.
    EXPECT_EQ(text.substr(text.size() - kept.size()), kept);
    EXPECT_EQ(text[text.size() - kept.size() - 1], '\n');   // begins at a line start
    // No halden.CPY may be left beside the log once trimming is done.
    EXPECT_FALSE(fs::exists(m_Folder / "halden.CPY"));

    // Trimming must leave the file open at its end, so that the next line follows the kept part
    // directly.
    logger.Post(u"after trimming", LOG_KIND_LOGONLY);
    EXPECT_EQ(ReadFileText(m_LogPath), kept + "  after trimming\n");
}

TEST_F(LoggerTest, ALogOneByteShortIsTrimmedOnlyAtTheNextWriteThatFindsItFull)
{
    // One byte below the 254800 at which trimming starts, so opening leaves the file alone.
    const std::string text = MakeLogText(254799);
    WriteFileText(m_LogPath, text);
    CLogger logger;
    ASSERT_TRUE(logger.Attach(MakeWindow()));
    EXPECT_EQ(ReadFileText(m_LogPath), text);

    // The first line is written at position 254,799: no trimming yet.
    logger.Post(u"one", LOG_KIND_LOGONLY);
    const std::string grown = ReadFileText(m_LogPath);
    EXPECT_EQ(grown, text + "  one\n");

    // The next write finds the file at its limit plus the margin.
    logger.Post(u"two", LOG_KIND_LOGONLY);
    const std::string kept = ReadFileText(m_LogPath);
    // The file is trimmed first and the new line appended afterwards, so the line that set off the
    // trimming cannot be lost by it.
    EXPECT_EQ(kept, ExpectedTrim(grown, kLeastLimit) + "  two\n");
    // The six bytes are "  two" and its line feed, which may go past the limit.
    EXPECT_LE(kept.size(), kLeastLimit + 6);
    EXPECT_FALSE(fs::exists(m_Folder / "halden.CPY"));
    EXPECT_TRUE(logger.IsOpen());
}

TEST_F(LoggerTest, TrimmingEdgeCases)
{
    struct SCase {
        const char* name;
        std::string text;
        std::string kept;
    };
    const std::size_t n = 254800;
    // 254800 - 204800 = 50000, the position where the search for a line feed begins.
    const std::size_t from = n - kLeastLimit;   // first byte of the last L bytes
    std::string lfAtFrom(n, 'a');
    // The line feed is the first byte searched. It is dropped itself, so one byte less than the
    // limit remains.
    lfAtFrom[from] = '\n';
    std::string lfBeforeFrom(n, 'a');
    // This line feed lies just before the search and goes unseen. The next one, ten bytes in,
    // decides the cut, so eleven bytes of the last 204800 are dropped.
    lfBeforeFrom[from - 1] = '\n';
    lfBeforeFrom[from + 10] = '\n';
    std::string endsWithLf(n, 'a');
    // The one line feed is the last byte, and nothing follows it. The log ends up empty although
    // it held a complete line.
    endsWithLf[n - 1] = '\n';

    for (const SCase& c : {
             SCase{"no line feed at all", std::string(n, 'a'), ""},
             SCase{"line feed at N - L", lfAtFrom, std::string(kLeastLimit - 1, 'a')},
             // A line that begins exactly at N - L is dropped too: the kept
             // part begins after the first line feed read from there on.
             SCase{"line start at N - L", lfBeforeFrom, std::string(kLeastLimit - 11, 'a')},
             SCase{"only a final line feed", endsWithLf, ""},
         }) {
        SCOPED_TRACE(c.name);
        // Replaces the log left by the case before; this has to happen before Attach, which does
        // the trimming.
        WriteFileText(m_LogPath, c.text);
        CLogger logger;
        m_pRecord = std::make_shared<SLogUIRecord>();
        ASSERT_TRUE(logger.Attach(MakeWindow()));
        EXPECT_EQ(ReadFileText(m_LogPath), c.kept);
        EXPECT_FALSE(fs::exists(m_Folder / "halden.CPY"));
    }
}

// ---- the process's logger and the posting helpers --------------------------------

// Works on the process's logger and leaves it without a window afterwards.
// Texts that other tests queued before are replayed ahead of ours.
class GlobalLoggerTest : public LoggerTest {
protected:
    // The base comes first because it creates the record and the path. Detaching then puts the
    // process's logger into the queueing state, and the queue is counted before the test adds to
    // it.
    void SetUp() override
    {
        LoggerTest::SetUp();
        GetLogger()->Detach();
        m_nEarlier = GetLogger()->GetQueue().size();
    }
    void TearDown() override
    {
        // The window goes before the base restores the date-time switch, so the process's logger
        // does not keep a double of a finished test.
        GetLogger()->Detach();
        LoggerTest::TearDown();
    }

    // The posts the window received since the test began.
    std::vector<SLogUIRecord::SPost> OurPosts() const
    {
        std::vector<SLogUIRecord::SPost> posts(m_pRecord->posts);
        // Drops the replayed texts of other tests. The min keeps the range valid when the window
        // has received fewer posts than were queued.
        posts.erase(posts.begin(), posts.begin() + static_cast<std::ptrdiff_t>(std::min(m_nEarlier, posts.size())));
        return posts;
    }

    // Length of the queue when the test began, that is, how many replayed posts come ahead of its
    // own.
    std::size_t m_nEarlier = 0;
};

TEST_F(GlobalLoggerTest, QuestionsBeforeAttachingAreAnsweredNoOrCancel)
{
    // The free functions return the answer, while a CLogPost keeps it for the LogAnswerIs calls.
    // Both ways have to give No or Cancel without a window.
    EXPECT_EQ(LogAskYesNo(u"Delete the file?"), LOG_ANSWER_NO);
    EXPECT_EQ(LogAskYesNoCancel(u"Save the method?"), LOG_ANSWER_CANCEL);
    CLogPost ask;
    ask.LogAskOkCancel(u"Start the analysis?");
    EXPECT_TRUE(ask.LogAnswerIsCancel());
    EXPECT_FALSE(ask.LogAnswerIsOk());
    CLogPost yesNo;
    yesNo.LogAskYesNo(u"Overwrite?");
    EXPECT_TRUE(yesNo.LogAnswerIsNo());
    EXPECT_EQ(LogAskYesNoDefaultNo(u"Discard the changes?"), LOG_ANSWER_NO);
    EXPECT_EQ(LogAskYesNoCancelDefaultNo(u"Close without keeping the changes?"), LOG_ANSWER_CANCEL);
    LogPostError(u"Port busy");

    // From here the queued texts are replayed as log-only posts, whichever helper they came from.
    ASSERT_TRUE(LogAttachWindow(MakeWindow()));
    const auto posts = OurPosts();
    const std::vector<std::u16string> texts{u"Delete the file?",     u"Save the method?",
                                            u"Start the analysis?",  u"Overwrite?",
                                            u"Discard the changes?", u"Close without keeping the changes?",
                                            u"Port busy"};
    ASSERT_EQ(posts.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(posts[i].text, texts[i]);
        EXPECT_EQ(posts[i].kind, LOG_KIND_LOGONLY);
    }
    const std::vector<std::string> lines = Lines(ReadFileText(m_LogPath));
    ASSERT_GE(lines.size(), texts.size());
    // Counted from the end, since texts queued by other tests are written to the file ahead of
    // these.
    const std::vector<std::string> ours(lines.end() - static_cast<std::ptrdiff_t>(texts.size()), lines.end());
    EXPECT_EQ(ours, (std::vector<std::string>{"  Delete the file?", "  Save the method?", "  Start the analysis?",
                                              "  Overwrite?", "  Discard the changes?",
                                              "  Close without keeping the changes?", "  Port busy"}));
}

TEST_F(GlobalLoggerTest, HelpersPostTheirKindsAndKeepTheAnswersOfQuestions)
{
    ASSERT_TRUE(LogAttachWindow(MakeWindow()));
    // Attaching may replay earlier texts into the record; the test's own posts begin at this
    // index.
    const std::size_t start = m_pRecord->posts.size();
    int owner = 0;
    // The first four go to the posts without a question and are not kept. The next five, 0, 1, 2,
    // 0 and 1, belong to the questions in the order below. The last post, "kept?", finds the
    // script empty and gets 0.
    m_pRecord->answers = {0, 0, 0, 0, 0, 1, 2, 0, 1};   // one answer per post

    LogPostLogOnly(u"only in the file");
    LogPostNotice(u"notice");
    LogPostMessage(u"message");
    LogPostError(u"error", &owner);
    CLogPost yesNo;
    EXPECT_EQ(yesNo.LogAskYesNo(u"yes or no", &owner), 0);
    CLogPost yesNoCancel;
    EXPECT_EQ(yesNoCancel.LogAskYesNoCancel(u"yes, no or cancel"), 1);
    CLogPost okCancel;
    EXPECT_EQ(okCancel.LogAskOkCancel(u"ok or cancel"), 2);
    CLogPost discard;
    EXPECT_EQ(discard.LogAskYesNoDefaultNo(u"discard?", &owner), 0);
    EXPECT_EQ(LogAskYesNoCancelDefaultNo(u"discard, keep or stay?"), 1);
    EXPECT_TRUE(discard.LogAnswerIsYes());
    EXPECT_TRUE(yesNo.LogAnswerIsYes());
    // Yes and OK share the value 0, so this holds for a yes-or-no question too.
    EXPECT_TRUE(yesNo.LogAnswerIsOk());
    EXPECT_TRUE(yesNoCancel.LogAnswerIsNo());
    EXPECT_TRUE(okCancel.LogAnswerIsCancel());

    // Posting kinds 0 to 3 keeps no answer.
    CLogPost error;
    error.LogPostError(u"kept?");
    // The window did return 0 for this post. Keeping it would make the error look as if it had
    // been answered with Yes.
    EXPECT_EQ(error.GetAnswer(), LOG_ANSWER_NONE);

    struct SExpected {
        std::u16string text;
        int kind;
        void* parent;
    };
    const std::vector<SExpected> expected{
        {u"only in the file", 0, nullptr}, {u"notice", 1, nullptr},
        {u"message", 2, nullptr},          {u"error", 3, &owner},
        {u"yes or no", 4, &owner},         {u"yes, no or cancel", 5, nullptr},
        {u"ok or cancel", 6, nullptr},     {u"discard?", 7, &owner},
        {u"discard, keep or stay?", 8, nullptr}, {u"kept?", 3, nullptr}};
    // The list is in posting order; a missing or an additional post shows here before the entries
    // are compared.
    ASSERT_EQ(m_pRecord->posts.size() - start, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_pRecord->posts[start + i].text, expected[i].text);
        EXPECT_EQ(m_pRecord->posts[start + i].kind, expected[i].kind);
        EXPECT_EQ(m_pRecord->posts[start + i].parent, expected[i].parent);
    }

    EXPECT_EQ(LogShowWindow(true), 0);
    EXPECT_EQ(m_pRecord->shows, std::vector<bool>{true});
    LogClose();
    GetLogger()->Detach();
    // Once the window is detached, showing it reports -1 again.
    EXPECT_EQ(LogShowWindow(true), -1);
}

TEST_F(GlobalLoggerTest, EmptyTextsAndIdForms)
{
    ASSERT_TRUE(LogAttachWindow(MakeWindow()));
    // Both counts are taken after attaching, so that replayed texts do not count as posts or lines
    // of this test.
    const std::size_t start = m_pRecord->posts.size();
    const std::size_t lines = m_pRecord->lines.size();

    // Text forms post nothing for an empty text; a question keeps answer 3.
    LogPostLogOnly(CStr());
    LogPostNotice(CStr());
    LogPostMessage(CStr());
    LogPostError(CStr());
    CLogPost ask;
    // Nothing was asked, so no answer may look like a choice of the user: the checks for Yes, No
    // and Cancel below all have to be false.
    EXPECT_EQ(ask.LogAskYesNo(CStr()), LOG_ANSWER_NONE);
    ask.LogAskYesNoCancel(CStr());
    ask.LogAskOkCancel(CStr());
    EXPECT_FALSE(ask.LogAnswerIsYes());
    EXPECT_FALSE(ask.LogAnswerIsNo());
    EXPECT_FALSE(ask.LogAnswerIsCancel());
    EXPECT_EQ(m_pRecord->posts.size(), start);

    // Id forms post even when the string table has no such text.
    constexpr UINT kNoSuchId = 1;
    // The rest depends on this id having no text, so it is checked first.
    ASSERT_TRUE(CStr(kNoSuchId).IsEmpty());
    // Four answers for the plain posts, then No, Cancel and OK for the three questions.
    m_pRecord->answers = {0, 0, 0, 0, 1, 2, 0};
    LogPostLogOnlyId(kNoSuchId);
    LogPostNoticeId(kNoSuchId);
    LogPostMessageId(kNoSuchId);
    LogPostErrorId(kNoSuchId);
    CLogPost yesNo;
    yesNo.LogAskYesNoId(kNoSuchId);
    CLogPost yesNoCancel;
    yesNoCancel.LogAskYesNoCancelId(kNoSuchId);
    CLogPost okCancel;
    okCancel.LogAskOkCancelId(kNoSuchId);
    EXPECT_TRUE(yesNo.LogAnswerIsNo());
    EXPECT_TRUE(yesNoCancel.LogAnswerIsCancel());
    EXPECT_TRUE(okCancel.LogAnswerIsOk());
    // Seven posts, one for each id form, made in the order of their kinds, so the index in the
    // loop below is also the expected kind.
    ASSERT_EQ(m_pRecord->posts.size(), start + 7);
    for (int kind = 0; kind <= 6; ++kind)
        EXPECT_EQ(m_pRecord->posts[start + static_cast<std::size_t>(kind)].kind, kind);
    EXPECT_EQ(m_pRecord->lines.size(), lines);   // empty texts write no line

    // An id form with a text.
    LogPostMessageId(3621);
    // The expected text is loaded through the same id, so the test does not depend on the wording
    // in the string table.
    EXPECT_EQ(m_pRecord->posts.back().text, CStr(3621u).ToU16String());
    EXPECT_FALSE(m_pRecord->posts.back().text.empty());
}

TEST_F(GlobalLoggerTest, FileErrorCodesNameTheFileTheCodeAndItsText)
{
    ASSERT_TRUE(LogAttachWindow(MakeWindow()));
    const std::size_t start = m_pRecord->posts.size();
    const CStr path(u"/data/samples/run1.smp");

    // 2 and 13 are system error codes and take their text from the system. 1004 is one of the
    // program's own codes, with its text in the string table.
    LogPostErrorCodeText(2, path);
    LogPostErrorCodeText(1004, path);
    LogPostErrorCode(13, CFileSpec(path));
    LogPostErrorCodeText(2, CStr());            // no path: nothing posted
    LogPostErrorCode(2, CFileSpec());
    // Three of the five calls posted; those without a path have no file to name.
    ASSERT_EQ(m_pRecord->posts.size(), start + 3);

    const CStr noSuchFile = CStr::FromUtf8(std::generic_category().message(2));
    EXPECT_EQ(LogErrorCodeText(2), noSuchFile);
    EXPECT_EQ(LogErrorCodeText(1004), CStr(3620u));
    EXPECT_FALSE(CStr(3620u).IsEmpty());

    // The three texts come from one format that takes the path, the code and the reason in this
    // order.
    const CStr first(MakeFormatFromId(3600) % path % 2 % noSuchFile);
    const CStr second(MakeFormatFromId(3600) % path % 1004 % CStr(3620u));
    const CStr third(MakeFormatFromId(3600) % path % 13 % LogErrorCodeText(13));
    EXPECT_EQ(m_pRecord->posts[start].text, first.ToU16String());
    EXPECT_EQ(m_pRecord->posts[start + 1].text, second.ToU16String());
    EXPECT_EQ(m_pRecord->posts[start + 2].text, third.ToU16String());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m_pRecord->posts[start + i].kind, LOG_KIND_ERROR);
        EXPECT_EQ(m_pRecord->posts[start + i].parent, nullptr);
    }
    // Looks for the parts themselves, because the comparison above would also hold if the format
    // dropped them.
    EXPECT_NE(first.Find(path), -1);
    EXPECT_NE(first.Find(noSuchFile), -1);
    EXPECT_NE(second.Find(CStr(3620u)), -1);
}

TEST(ErrorLogFile, NameFollowsTheProgramFile)
{
    struct SGuard {
        // The option key outlives the test. Clearing it in a destructor also covers an early
        // return, so later tests do not see the secured folder.
        ~SGuard() { ClearOptionKey(kOptionKeySecuredMode); }
    } guard;
    const CFileSpec program{CStr(platform::GetProgramFilePath())};
    const CFileSpec log = MakeErrorLogFileSpec();
    EXPECT_EQ(log.GetName(), program.GetName());
    EXPECT_EQ(log.GetExtension(), CStr(u".LOG"));
    EXPECT_EQ(log.GetDriveDirectory(), program.GetDriveDirectory());

    SetOptionKey(kOptionKeySecuredMode);
    const CFileSpec secured = MakeErrorLogFileSpec();
    // The key moves the log into the subfolder "status/" beside the program; the file name stays
    // the same.
    EXPECT_EQ(secured.GetDriveDirectory(), program.GetDriveDirectory() + CStr(u"status/"));
    EXPECT_EQ(secured.GetFileName(), log.GetFileName());
}

TEST_F(GlobalLoggerTest, QuestionsAreLoggedAsQuestionsWithTheirAnswers)
{
    ASSERT_TRUE(LogAttachWindow(MakeWindow()));
    m_pRecord->answers = {0, 0, 1, 2, 0};   // one answer per post
    LogPostError(u"Port busy");
    (void)LogAskYesNo(u"Delete the file?");
    (void)LogAskYesNoCancel(u"Save the method?");
    (void)LogAskOkCancel(u"Start the analysis?");
    (void)LogAskOkCancel(u"Go on?");
    const std::vector<std::string> lines = Lines(ReadFileText(m_LogPath));
    // One line for the error and two for each of the four questions make nine.
    ASSERT_GE(lines.size(), 9u);
    std::vector<std::string> ours(lines.end() - 9, lines.end());
    // Without the date and time in front.
    for (std::string& line : ours)
        line = line.substr(line.find("  ") + 2);
    // The word follows the kind of the question as well as the answer: 0 is logged as Yes for a
    // yes-or-no question and as OK for an OK-or-cancel one.
    EXPECT_EQ(ours, (std::vector<std::string>{"Port busy", "Question: Delete the file?", "Answer: Yes",
                                              "Question: Save the method?", "Answer: No",
                                              "Question: Start the analysis?", "Answer: Cancel", "Question: Go on?",
                                              "Answer: OK"}));
}

} // namespace

namespace {

// What one action posts is gathered: kept with the file error numbers, not
// shown or written, until the action releases, drops or takes it; questions
// are asked meanwhile; gathers nest.
TEST_F(LoggerTest, AGatherKeepsWhatAnActionPostsUntilTheActionTellsItsOutcome)
{
    // This test uses the process's logger and reads its queue, so it needs that logger to have no
    // window. Texts queued earlier are skipped by position.
    const std::size_t mark = GetLogger()->GetQueue().size();
    // Copies the queue anew at each call, from the mark on, so later posts are seen.
    auto posted = [&]() {
        const auto& queue = GetLogger()->GetQueue();
        return std::vector<CStr>(queue.begin() + static_cast<std::ptrdiff_t>(mark), queue.end());
    };
    {
        CLogGather gather;
        EXPECT_EQ(CLogGather::Current(), &gather);
        LogPostErrorCode(1003, CFileSpec(CStr(u"/d/x.SMP")));
        LogPostNotice(CStr(u"a notice"));
        LogPostLogOnly(CStr(u"a log line"));
        // A caller needs its answer at once, so a question cannot wait for the outcome. It goes
        // past the gather to the logger, which has no window and answers No.
        EXPECT_EQ(LogAskYesNo(CStr(u"Go on?")), LOG_ANSWER_NO);
        {
            CLogGather inner;
            LogPostError(CStr(u"inner"));
            EXPECT_EQ(inner.GetPosts().size(), 1u);
            inner.Drop();
            // Dropping ends the inner gather at once, before its scope closes, and the outer one
            // collects again.
            EXPECT_EQ(CLogGather::Current(), &gather);
        }
        ASSERT_EQ(gather.GetPosts().size(), 2u);
        const CLogGather::SPost& file = gather.GetPosts()[0];
        EXPECT_EQ(file.fileCode, 1003);
        EXPECT_EQ(file.path, CStr(u"/d/x.SMP"));
        EXPECT_EQ(file.kind, LOG_KIND_ERROR);
        EXPECT_EQ(file.text, FileErrorMessage(1003, CStr(u"/d/x.SMP")));
        // Code 0 marks a post that did not come from a file error.
        EXPECT_EQ(gather.GetPosts()[1].fileCode, 0);
        EXPECT_EQ(gather.GetPosts()[1].text, CStr(u"a notice"));
        // Only the log line and the question reached the logger; the inner
        // gather's text went to it as a log line when it was dropped.
        EXPECT_EQ(posted(), (std::vector<CStr>{CStr(u"a log line"), CStr(u"Go on?"), CStr(u"inner")}));
        // Released, the texts come as they came.
    }
    EXPECT_EQ(CLogGather::Current(), nullptr);
    const std::vector<CStr> after = posted();
    // The three texts seen before plus the two gathered ones. The destructor released them, so an
    // action that leaves without deciding loses no message.
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[3], FileErrorMessage(1003, CStr(u"/d/x.SMP")));
    EXPECT_EQ(after[4], CStr(u"a notice"));

    CLogGather taken;
    LogPostError(CStr(u"kept"));
    // Take hands the posts to the caller and ends the gather. None of them reaches the logger, so
    // the queue still holds five texts afterwards.
    EXPECT_EQ(taken.Take().size(), 1u);
    EXPECT_EQ(CLogGather::Current(), nullptr);
    EXPECT_EQ(posted().size(), 5u);
}

TEST_F(LoggerTest, AFileErrorReasonNamesTheDamageWithoutANumberAndTheSystemsWithIt)
{
    // The program's own codes 1003 and 1008 are explained in words alone, while a system code such
    // as 13 keeps its number beside the system's text.
    EXPECT_EQ(FileErrorReason(1003).ToUtf8(), "The file is damaged: a part's label does not match its directory entry.");
    EXPECT_EQ(FileErrorReason(1008).ToUtf8(), "A part of the file is damaged: its content cannot be read.");
    EXPECT_EQ(FileErrorReason(13).ToUtf8(), "The system reported: Permission denied (error 13).");
    // The file error message ends with one full stop.
    const std::string message = FileErrorMessage(1005, CStr(u"/d/x.SMP")).ToUtf8();
    // Here the number stands in the message around the reason, and the reason brings the closing
    // stop, so the format must not add another.
    EXPECT_EQ(message, "The file /d/x.SMP could not be used (error 1005): The file is not a data file of this program.");
}

} // namespace
