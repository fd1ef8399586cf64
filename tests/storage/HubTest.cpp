/*
 * Tests how objects that hold the same file reach agreement through a Hub, and the request types
 * they exchange. A holder registers under a key of code and path; earlier holders are asked first,
 * and a refusal keeps the newcomer out. CHolder gives preset answers and writes to a log shared by
 * the holders of a test, so the log shows who was asked and in which order. The later tests cover
 * CFileZVI's fixed behaviour and the storage inside the request classes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "storage/BaseRequest.h"
#include "storage/BaseZVI.h"
#include "storage/FileZVI.h"
#include "storage/Hub.h"

namespace {

// A holder that answers with a fixed value and records what it was asked.
class CHolder : public CBaseZVI {
public:
    // The log is held by reference and shared, so it must be declared before the holders and
    // outlive them.
    CHolder(Hub* hub, std::vector<std::string>& log, std::string name, int answer)
        : CBaseZVI(hub), m_log(log), m_name(std::move(name)), m_answer(answer)
    {
    }
    // The prefix keeps a notification apart from a question, which is logged under the bare name.
    void OnFileEvent(const SEventSourceKey&, CBaseRequest&) override { m_log.push_back("event:" + m_name); }
    int RespondToRequest(const SEventSourceKey&, CBaseRequest& request) override
    {
        // Logged before m_onRespond runs, so questions caused by a nested call appear after this
        // holder's own entry.
        m_log.push_back(m_name);
        m_lastCode = request.GetCode();
        m_lastValue = request.GetValue();
        // Lets a test change the registrations in the middle of a round, before this holder's
        // answer is returned.
        if (m_onRespond)
            m_onRespond();
        return m_answer;
    }

    std::vector<std::string>& m_log;
    std::string m_name;
    // 0 refuses and ends the round, 1 agrees, and 2 leaves the result to the others.
    int m_answer;
    LONG m_lastCode = -1;
    LONG m_lastValue = -1;
    std::function<void()> m_onRespond;
};

const CStr kPath(u"/data/run1.smp");

} // namespace

// Checks the result of a round and also how far it went, since a refusal must stop it.
TEST(Hub, BroadcastCombinesTheAnswers)
{
    struct SCase {
        std::vector<int> answers;
        int result;
        std::vector<std::string> asked;
    };
    // The result starts at 2 and a 1 raises it to agreement: {2, 1, 2} gives 1, and an empty round
    // stays at 2. A 0 decides at once.
    const SCase cases[] = {
        {{2, 1, 2}, 1, {"h0", "h1", "h2"}},
        {{1, 0, 1}, 0, {"h0", "h1"}},      // the third holder is never asked
        {{2, 2, 2}, 2, {"h0", "h1", "h2"}},
        {{7, -1, 1}, 1, {"h0", "h1", "h2"}},   // other answers are ignored
        {{}, 2, {}},
    };
    for (const SCase& c : cases) {
        Hub hub;
        std::vector<std::string> log;
        std::vector<std::unique_ptr<CHolder>> holders;
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            // Register while agreeable, then set the answer under test.
            holders.push_back(std::make_unique<CHolder>(&hub, log, "h" + std::to_string(i), 1));
            // Each registration asks the holders already present, so a holder with answer 0 would
            // keep the next one out and spoil the set-up.
            ASSERT_FALSE(hub.SendRequest(holders.back().get(), 0, kPath, Hub::ACCESS_READ).IsEmpty());
        }
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            holders[i]->m_answer = c.answers[i];
        // Drops the entries made by those registrations, leaving only the round under test.
        log.clear();
        // The sender is not registered. BroadcastRequest works without that, while ForwardRequest
        // answers 0 to an unregistered sender.
        CHolder sender(&hub, log, "sender", 1);
        SEventSourceKey key;
        // The key is built by hand because the row without holders has no registration to take it
        // from.
        InitEventSourceKey(key, 0, kPath);
        CBaseRequest request(5, 6);
        EXPECT_EQ(hub.BroadcastRequest(&sender, key, request), c.result);
        EXPECT_EQ(log, c.asked);
    }
}

// An empty key is the sign of failure throughout: nothing was registered, either because kind 0
// was asked for or because a holder refused.
TEST(Hub, SendRequestRegistersUnlessRefused)
{
    Hub hub;
    std::vector<std::string> log;
    CHolder writer(&hub, log, "writer", 1), reader(&hub, log, "reader", 1);

    // Kind 0 registers nothing.
    EXPECT_TRUE(hub.SendRequest(&writer, 0, kPath, 0).IsEmpty());
    EXPECT_EQ(hub.GetRegistrationCount(), 0u);

    // Nobody else holds the file: registered.
    const SEventSourceKey key = hub.SendRequest(&writer, 0, kPath, Hub::ACCESS_WRITE);
    EXPECT_EQ(key.nCode, 0);
    EXPECT_TRUE(key.name == kPath);
    EXPECT_EQ(hub.GetKind(&writer, key), Hub::ACCESS_WRITE);

    // The writer refuses another writer; the reader is asked with code 0 and its kind.
    writer.m_answer = 0;
    // The holder's answer decides here, not the pair of kinds: with answer 1 the same writer lets
    // the reader in below.
    EXPECT_TRUE(hub.SendRequest(&reader, 0, kPath, Hub::ACCESS_WRITE).IsEmpty());
    EXPECT_EQ(writer.m_lastCode, CBaseRequest::REQ_ACCESS);
    EXPECT_EQ(writer.m_lastValue, Hub::ACCESS_WRITE);
    EXPECT_FALSE(hub.IsRegistered(&reader, key));

    // Registering again with another kind changes the kind, no second entry.
    writer.m_answer = 1;
    reader.m_answer = 1;
    EXPECT_FALSE(hub.SendRequest(&reader, 0, kPath, Hub::ACCESS_READ).IsEmpty());
    EXPECT_FALSE(hub.SendRequest(&reader, 0, kPath, Hub::ACCESS_EDIT_SHARED).IsEmpty());
    // One entry each for the writer and the reader, although the reader registered twice.
    EXPECT_EQ(hub.GetRegistrationCount(), 2u);
    EXPECT_EQ(hub.GetKind(&reader, key), Hub::ACCESS_EDIT_SHARED);

    EXPECT_TRUE(hub.SetKind(&reader, key, Hub::ACCESS_READ));
    EXPECT_EQ(hub.GetKind(&reader, key), Hub::ACCESS_READ);
    SEventSourceKey other;
    // The code is part of the key: the same path with code 300 is a different registration, so
    // SetKind fails, GetKind gives 0 and FindKey returns an empty key.
    InitEventSourceKey(other, 300, kPath);
    EXPECT_FALSE(hub.SetKind(&reader, other, Hub::ACCESS_READ));
    EXPECT_EQ(hub.GetKind(&reader, other), 0);
    EXPECT_TRUE(hub.FindKey(0, kPath) == key);
    EXPECT_TRUE(hub.FindKey(300, kPath).IsEmpty());
}

// The passive holder would answer 0, so if it were ever asked, the registration of the active one
// would fail and the first result would be 0.
TEST(Hub, PassiveRegistrationIsNeverAsked)
{
    Hub hub;
    std::vector<std::string> log;
    CHolder passive(&hub, log, "passive", 0), active(&hub, log, "active", 1);
    const SEventSourceKey key = hub.SendRequest(&passive, 0, kPath, Hub::ACCESS_PASSIVE);
    ASSERT_FALSE(key.IsEmpty());
    ASSERT_FALSE(hub.SendRequest(&active, 0, kPath, Hub::ACCESS_READ).IsEmpty());
    CBaseRequest request(9, 0);
    // The only other holder is passive, so nobody is asked and the result is the neutral 2.
    EXPECT_EQ(hub.ForwardRequest(&active, key, request), 2);
    hub.NotifyHolders(&active, key, request);
    // Even a request of the passive holder's own goes to the others only.
    EXPECT_EQ(hub.ForwardRequest(&passive, key, request), 1);
    // One entry only: the question sent by the passive holder. Neither the registration nor the
    // notification left a trace of the passive one.
    EXPECT_EQ(log, (std::vector<std::string>{"active"}));
}

// The result 0 reads like a refusal, unlike the 2 that a registered sender gets when nobody else
// answers. The holder itself is not contacted.
TEST(Hub, UnregisteredSenderReachesNobody)
{
    Hub hub;
    std::vector<std::string> log;
    CHolder holder(&hub, log, "holder", 1), stranger(&hub, log, "stranger", 1);
    const SEventSourceKey key = hub.SendRequest(&holder, 0, kPath, Hub::ACCESS_READ);
    CBaseRequest request(9, 0);
    EXPECT_EQ(hub.ForwardRequest(&stranger, key, request), 0);
    hub.NotifyHolders(&stranger, key, request);
    EXPECT_TRUE(log.empty());
}

TEST(Hub, NotifyHoldersTellsTheOthersInRegistrationOrder)
{
    Hub hub;
    std::vector<std::string> log;
    CHolder a(&hub, log, "a", 1), b(&hub, log, "b", 1), c(&hub, log, "c", 1);
    const SEventSourceKey key = hub.SendRequest(&a, 0, kPath, Hub::ACCESS_READ);
    hub.SendRequest(&b, 0, kPath, Hub::ACCESS_READ);
    hub.SendRequest(&c, 0, kPath, Hub::ACCESS_READ);
    // A second registration of the same holder under another code; it must not bring a second
    // event for the key with code 0.
    hub.SendRequest(&c, 300, kPath, Hub::ACCESS_READ);
    // The registrations above asked earlier holders and filled the log.
    log.clear();
    CBaseRequest request(3, 0);
    hub.NotifyHolders(&b, key, request);
    // The sender b is left out, and c appears once.
    EXPECT_EQ(log, (std::vector<std::string>{"event:a", "event:c"}));
}

// A holder may hold several keys at once. Its destructor must remove them all, or the hub would go
// on asking an object that no longer exists.
TEST(Hub, DestroyingAnObjectRemovesAllItsRegistrations)
{
    Hub hub;
    std::vector<std::string> log;
    CHolder stays(&hub, log, "stays", 1);
    hub.SendRequest(&stays, 0, kPath, Hub::ACCESS_READ);
    {
        CHolder goes(&hub, log, "goes", 1);
        hub.SendRequest(&goes, 0, kPath, Hub::ACCESS_READ);
        hub.SendRequest(&goes, 300, kPath, Hub::ACCESS_WRITE);
        hub.SendRequest(&goes, 0, CStr(u"/data/other.smp"), Hub::ACCESS_HOLD);
        std::vector<SEventSourceKey> keys;
        hub.GetKeys(&goes, keys);
        EXPECT_EQ(keys.size(), 3u);
        // Three registrations of the inner holder and one of the outer.
        EXPECT_EQ(hub.GetRegistrationCount(), 4u);
    }
    EXPECT_EQ(hub.GetRegistrationCount(), 1u);
    // Nobody else held the path under code 300, so the key itself must be gone too.
    EXPECT_TRUE(hub.FindKey(300, kPath).IsEmpty());

    SEventSourceKey key = hub.FindKey(0, kPath);
    hub.RemoveResponder(&stays, key);
    EXPECT_EQ(hub.GetRegistrationCount(), 0u);
}

TEST(Hub, HolderLeavingDuringARoundEndsNothingBadly)
{
    // A holder that removes itself and a later holder while it answers: the
    // round goes on with the holders that are still registered.
    Hub hub;
    std::vector<std::string> log;
    // The answer 0 of "late" would turn the result into 0 if the running round asked it.
    CHolder first(&hub, log, "first", 1), leaver(&hub, log, "leaver", 1), removed(&hub, log, "removed", 1),
        last(&hub, log, "last", 1), late(&hub, log, "late", 0);
    SEventSourceKey key;
    // All four register for the same code and path, so the key from the last call serves for all
    // of them.
    for (CHolder* h : {&first, &leaver, &removed, &last})
        key = hub.SendRequest(h, 0, kPath, Hub::ACCESS_READ);
    ASSERT_EQ(hub.GetRegistrationCount(), 4u);
    // Set only after the registrations, which needed agreeable answers. "removed" would now
    // refuse, so the result 1 is possible only if it is really skipped.
    first.m_answer = 2;
    leaver.m_answer = 2;
    removed.m_answer = 0;
    // Captures by reference, because the lambda uses the key and holders of this test while the
    // round below is running.
    leaver.m_onRespond = [&] {
        hub.RemoveAll(&leaver);
        hub.RemoveResponder(&removed, key);
        // Registered as passive first and then switched to reading, so "late" becomes a holder
        // that can be asked while the outer round is still under way.
        hub.SendRequest(&late, 0, kPath, Hub::ACCESS_PASSIVE);
        hub.SetKind(&late, key, Hub::ACCESS_READ);
    };
    CHolder sender(&hub, log, "sender", 1);
    CBaseRequest request(9, 0);
    log.clear();
    EXPECT_EQ(hub.BroadcastRequest(&sender, key, request), 1);
    // The nested registration asks "first" and "last" itself; "late" came
    // during the round and is not asked by it.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "leaver", "first", "last", "last"}));
    EXPECT_TRUE(hub.IsRegistered(&late, key));
}

namespace {

// The smallest concrete CFileZVI: one 32-bit value. It does not override the event and request
// handlers, so the test below sees those of the base class.
class CPart : public CFileZVI {
public:
    explicit CPart(Hub* hub) : CFileZVI(hub) {}
    void SetDefaults() override { m_value = 0; }
    DWORD GetSize() const override { return 1 + 4; }
    // Returns 1 on success and 0 on failure, as WriteData does.
    WORD ReadData(std::istream& is) override { return NBinaryIO::ReadU32(is, m_value) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return NBinaryIO::WriteU32(os, m_value) ? 1 : 0; }
    WORD GetCode() const override { return 302; }
    DWORD m_value = 0;
};

} // namespace

// Shows that a plain CFileZVI never stands in the way of others and takes its state from the hub
// it was created with.
TEST(FileZVI, IgnoresEventsAnswersTwoAndReadsTheHubState)
{
    Hub hub;
    CPart part(&hub);
    CPart asker(&hub);
    // Both register under the part's own code, 302, so the key built by hand below is the one they
    // share.
    EXPECT_FALSE(hub.SendRequest(&part, part.GetCode(), kPath, Hub::ACCESS_WRITE).IsEmpty());
    EXPECT_FALSE(hub.SendRequest(&asker, asker.GetCode(), kPath, Hub::ACCESS_READ).IsEmpty());
    SEventSourceKey key;
    InitEventSourceKey(key, 302, kPath);
    CBaseRequest request(CBaseRequest::REQ_ACCESS, Hub::ACCESS_WRITE);
    // The answer to a request for write access is 2, neither agreement nor refusal. That is also
    // why the second registration above succeeds beside a writer.
    EXPECT_EQ(hub.ForwardRequest(&asker, key, request), 2);
    hub.NotifyHolders(&asker, key, request);

    EXPECT_EQ(part.GetContext(), &hub);
    EXPECT_EQ(part.GetContextState(), 0);
    hub.SetLastOpenError(1000);
    // The state changes without any call on the part, so it is read from the hub each time and not
    // copied at construction.
    EXPECT_EQ(part.GetContextState(), 1000);
}

// ---- requests ----------------------------------------------------------------

TEST(Requests, KindsAndCodes)
{
    CBaseRequest plain(0, 4);
    EXPECT_EQ(plain.GetKind(), CBaseRequest::KIND_PLAIN);
    CDataRequest data(1, 1);
    EXPECT_EQ(data.GetKind(), CBaseRequest::KIND_DATA);
    // The first argument is the capacity and the second the request code; the value is 1 without
    // being passed in.
    CodeRequest codes(3, 40);
    EXPECT_EQ(codes.GetKind(), CBaseRequest::KIND_CODES);
    EXPECT_EQ(codes.GetValue(), 1);
    EXPECT_EQ(codes.GetCode(), 40);
    // A union request takes no code from the caller: it reports code 12 and value 1.
    UnionRequest name(CStr(u"N2"));
    EXPECT_EQ(name.GetKind(), CBaseRequest::KIND_UNION);
    EXPECT_EQ(name.GetCode(), 12);
    EXPECT_EQ(name.GetValue(), 1);
}

// One side fills the stream and the other reads it, with no explicit seek between them, because
// GetStream itself goes back to the start.
TEST(Requests, DataRequestStreamIsRewoundForTheReader)
{
    CDataRequest request(CBaseRequest::REQ_DATA, 1);
    EXPECT_FALSE(request.HasStream());
    std::iostream& out = request.GetStream();
    ASSERT_TRUE(NBinaryIO::WriteU32(out, 0xDEADBEEF));
    // Must be called again after writing; this call is what moves the reading position to the
    // first byte.
    std::iostream& in = request.GetStream();
    DWORD value = 0;
    ASSERT_TRUE(NBinaryIO::ReadU32(in, value));
    EXPECT_EQ(value, 0xDEADBEEFu);
    std::iostream& again = request.GetStream();
    // Cleared so that the value from the first reading cannot make the second check pass.
    value = 0;
    ASSERT_TRUE(NBinaryIO::ReadU32(again, value));
    EXPECT_EQ(value, 0xDEADBEEFu);
}

TEST(Requests, CodeRequestKeepsAtMostItsCapacity)
{
    CodeRequest request(3, 40);
    const DWORD values[] = {10, 20, 30, 40, 50};
    // Five codes are offered to a request with room for three: 10, 20 and 30 are kept, 40 and 50
    // are dropped.
    request.SetCodes(7, 5, values);
    EXPECT_EQ(request.GetWord(), 7);
    EXPECT_EQ(request.GetCount(), 3);
    EXPECT_EQ(request.GetCodeAt(2), 30u);
    // An index beyond the stored count gives 0 and does not read past the end.
    EXPECT_EQ(request.GetCodeAt(3), 0u);
    // A null array counts as no codes, whatever count is passed, and the codes stored before are
    // gone.
    request.SetCodes(1, 2, nullptr);
    EXPECT_EQ(request.GetCount(), 0);
}

TEST(Requests, UnionRequestHoldsANameOrNumbers)
{
    // Start values other than 0 prove that GetNumbers sets both outputs even when the request
    // holds a name.
    short number = -1, count = -1;
    const double* values = nullptr;

    UnionRequest name(CStr(u"Nitrogen"));
    EXPECT_EQ(name.GetTag(), UnionRequest::TAG_NAME);
    EXPECT_TRUE(name.GetName() == CStr(u"Nitrogen"));
    EXPECT_EQ(name.GetNumbers(number, count, values), 0);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(count, 0);

    // Both values have exact binary forms, so the comparison after widening from float to double
    // may be exact.
    const float singles[] = {1.5f, 2.25f};
    UnionRequest numbers(static_cast<short>(77), static_cast<short>(2), singles);
    EXPECT_EQ(numbers.GetTag(), UnionRequest::TAG_NUMBERS);
    EXPECT_TRUE(numbers.GetName().IsEmpty());
    EXPECT_EQ(numbers.GetNumbers(number, count, values), 77);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(values[1], 2.25);

    const double doubles[] = {3.0};
    // A negative count is taken as 0, so no element of the array is used.
    UnionRequest negative(static_cast<short>(1), static_cast<short>(-4), doubles);
    negative.GetNumbers(number, count, values);
    EXPECT_EQ(count, 0);
}
