#pragma once
// A seeded workload on one container file (new records, records that grow
// and move, same-size rewrites, saves of several records in one commit
// group, deletions, segment streams with records written while they are
// open) and the check that a file left behind by a writer stopped anywhere
// holds, for every record, exactly its content before or after the
// operation that was under way; never a mix, and never a file that does not
// open.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "storage/Segment.h"
#include "storage/SubsetFile.h"
#include "storage/SubsetFileTestUtil.h"

namespace halden::test::container {

struct SRecordState {
    std::size_t nSize = 0;   // payload bytes
    unsigned nVersion = 0;
    bool operator==(const SRecordState& o) const { return nSize == o.nSize && nVersion == o.nVersion; }
};

struct SSegmentState {
    unsigned nSeed = 0;
    std::int64_t nLow = 0;    // bytes a commit has certainly taken in
    std::int64_t nHigh = 0;   // bytes written
    bool bOpen = false;
};

// What the file holds, as far as the writer knows.
struct SModel {
    std::map<WORD, SRecordState> records;
    std::map<WORD, SSegmentState> segments;
    unsigned nNextVersion = 1;
};

inline unsigned RecordSeed(WORD code, unsigned version)
{
    return unsigned(code) * 7919u + version;
}

struct SOp {
    enum EKind { WRITE, GROUP, DELETE, SEG_OPEN, SEG_WRITE, SEG_CLOSE } eKind = WRITE;
    // WRITE and GROUP: codes, sizes and versions written.
    std::vector<std::pair<WORD, SRecordState>> writes;
    WORD wCode = 0;          // DELETE, SEG_*: the code
    std::size_t nBytes = 0;  // SEG_WRITE
    unsigned nSeed = 0;      // SEG_OPEN
};

// Whether an operation ends with a commit (R5).
inline bool Commits(const SOp& op)
{
    return op.eKind != SOp::SEG_WRITE;
}

inline void Apply(SModel& model, const SOp& op)
{
    switch (op.eKind) {
    case SOp::WRITE:
    case SOp::GROUP:
        for (const auto& [code, state] : op.writes)
            model.records[code] = state;
        break;
    case SOp::DELETE:
        model.records.erase(op.wCode);
        model.segments.erase(op.wCode);
        break;
    case SOp::SEG_OPEN:
        model.segments[op.wCode] = SSegmentState{op.nSeed, 0, 0, true};
        break;
    case SOp::SEG_WRITE:
        model.segments[op.wCode].nHigh += std::int64_t(op.nBytes);
        break;
    case SOp::SEG_CLOSE:
        model.segments[op.wCode].bOpen = false;
        break;
    }
    if (Commits(op)) {
        for (auto& [code, segment] : model.segments)
            segment.nLow = segment.nHigh;
    }
}

// The next operation for the model, drawn from `rng`.
inline SOp NextOp(const SModel& model, std::mt19937& rng, unsigned& nextVersion)
{
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    WORD open = 0;
    for (const auto& [code, segment] : model.segments) {
        if (segment.bOpen)
            open = code;
    }
    auto recordWrite = [&](WORD code) {
        SRecordState state;
        auto it = model.records.find(code);
        const int how = pick(4);
        if (it != model.records.end() && how == 0)
            state.nSize = it->second.nSize;   // the same size again
        else if (it != model.records.end() && how == 1)
            state.nSize = std::min<std::size_t>(it->second.nSize * 2 + 7, 6000);   // grows: moves
        else
            state.nSize = 1 + std::size_t(pick(how == 2 ? 300 : 2500));
        state.nVersion = nextVersion++;
        return std::make_pair(code, state);
    };
    SOp op;
    const int roll = pick(100);
    if (open != 0 && roll < 45) {
        op.eKind = roll < 38 ? SOp::SEG_WRITE : SOp::SEG_CLOSE;
        op.wCode = open;
        op.nBytes = 1 + std::size_t(pick(4000));
        return op;
    }
    if (open != 0 && roll < 52) {
        // A record too big for any free region: the open segment moves up.
        op.eKind = SOp::WRITE;
        auto write = recordWrite(WORD(300 + pick(24)));
        write.second.nSize = 20000 + std::size_t(pick(20000));
        op.writes.push_back(write);
        return op;
    }
    if (open == 0 && roll < 10) {
        WORD code = CDirectoryData::kDefaultSegmentThreshold;
        while (model.segments.count(code) != 0)
            ++code;
        op.eKind = SOp::SEG_OPEN;
        op.wCode = code;
        op.nSeed = nextVersion++;
        return op;
    }
    if (roll < 18 && !(model.records.empty() && model.segments.empty())) {
        std::vector<WORD> codes;
        for (const auto& [code, state] : model.records)
            codes.push_back(code);
        for (const auto& [code, segment] : model.segments) {
            if (!segment.bOpen)
                codes.push_back(code);
        }
        if (!codes.empty()) {
            op.eKind = SOp::DELETE;
            op.wCode = codes[std::size_t(pick(int(codes.size())))];
            return op;
        }
    }
    if (roll < 30) {
        op.eKind = SOp::GROUP;
        std::set<WORD> codes;
        const int n = 2 + pick(3);
        while (int(codes.size()) < n)
            codes.insert(WORD(300 + pick(24)));
        for (WORD code : codes)
            op.writes.push_back(recordWrite(code));
        return op;
    }
    op.eKind = SOp::WRITE;
    op.writes.push_back(recordWrite(WORD(300 + pick(24))));
    return op;
}

// Runs operations on one file as a program would.
class CWorkloadRunner {
public:
    CWorkloadRunner(Hub& hub, CSubsetFile& file) : m_Hub(hub), m_File(file), m_Owner(&hub, 1) {}

    // True when the operation succeeded as a whole.
    bool Run(const SOp& op)
    {
        switch (op.eKind) {
        case SOp::WRITE: {
            CRawPart part(&m_Hub, op.writes[0].first, PayloadOf(op.writes[0]));
            const std::int64_t start = m_pSegment ? m_pSegment->GetDataStart() : 0;
            const bool ok = m_File.WriteSubset(part) == 1;
            if (m_pSegment && m_pSegment->GetDataStart() != start)
                ++m_nShifts;
            return ok;
        }
        case SOp::GROUP: {
            CSubsetFile::CCommitGroup group(&m_File);
            bool ok = true;
            for (const auto& write : op.writes) {
                CRawPart part(&m_Hub, write.first, PayloadOf(write));
                ok = m_File.WriteSubset(part) == 1 && ok;
            }
            return group.Commit() && ok;
        }
        case SOp::DELETE:
            m_File.DeleteRecord(op.wCode);
            return m_File.Commit();
        case SOp::SEG_OPEN:
            m_pSegment = m_File.CreateSegment(&m_Owner, 0);
            m_SegmentStream = CPayloadStream(op.nSeed);
            return m_pSegment->IsOK() && m_pSegment->GetCode() == op.wCode;
        case SOp::SEG_WRITE: {
            if (!m_pSegment)
                return false;
            // The segment's payload goes on where the last write ended.
            m_Piece.resize(op.nBytes);
            m_SegmentStream.Fill(m_Piece.data(), op.nBytes);
            m_pSegment->Write(m_Piece.data(), WORD(op.nBytes));
            return m_pSegment->IsOK();
        }
        case SOp::SEG_CLOSE:
            if (!m_pSegment)
                return false;
            m_pSegment.reset();
            return !m_File.HasUncommittedChanges();
        }
        return false;
    }

    // How often a record write moved the open segment.
    int Shifts() const { return m_nShifts; }

    static Bytes PayloadOf(const std::pair<WORD, SRecordState>& write)
    {
        return Payload(write.second.nSize, RecordSeed(write.first, write.second.nVersion));
    }

private:
    Hub& m_Hub;
    CSubsetFile& m_File;
    CRawPart m_Owner;
    std::unique_ptr<CWriteSegment> m_pSegment;
    CPayloadStream m_SegmentStream{0};
    Bytes m_Piece;
    int m_nShifts = 0;
};

// Payloads generated once and compared with memcmp: the checks compare the
// same records at stop point after stop point. Payload(n, seed) is the
// start of every longer payload of its seed, so one buffer per seed serves
// all lengths. Starts over once it holds more than 32 MB.
class CPayloadCache {
public:
    // Whether `bytes` equal Payload(n, seed).
    bool Matches(const Bytes& bytes, std::size_t n, unsigned seed)
    {
        if (bytes.size() != n)
            return false;
        if (m_nBytes > kLimit) {
            m_Entries.clear();
            m_nBytes = 0;
        }
        SEntry& entry = m_Entries.try_emplace(seed, seed).first->second;
        if (entry.bytes.size() < n) {
            const std::size_t had = entry.bytes.size();
            entry.bytes.resize(n);
            entry.stream.Fill(entry.bytes.data() + had, n - had);
            m_nBytes += n - had;
        }
        return n == 0 || std::memcmp(bytes.data(), entry.bytes.data(), n) == 0;
    }

private:
    static constexpr std::size_t kLimit = 32u << 20;
    struct SEntry {
        explicit SEntry(unsigned seed) : stream(seed) {}
        CPayloadStream stream;   // goes on where `bytes` end
        Bytes bytes;
    };
    std::map<unsigned, SEntry> m_Entries;
    std::size_t m_nBytes = 0;
};

// What a file left behind holds.
struct SFound {
    std::map<WORD, Bytes> records;
    std::map<WORD, Bytes> segments;
};

// Opens the file read-only and reads everything into `found`, whose
// buffers it takes again for the records and segments of the same codes
// (a check runs at every stop point: fresh memory for each would cost more
// than the check). False (and a test failure) when the file does not open;
// a record it names that cannot be read is a test failure too.
inline bool ReadBack(const std::filesystem::path& path, const std::string& where, SFound& found)
{
    SFound before = std::move(found);
    found.records.clear();
    found.segments.clear();
    // An empty buffer, with the memory of the one the code had before.
    auto bufferOf = [](std::map<WORD, Bytes>& buffers, WORD code) {
        Bytes buffer;
        auto it = buffers.find(code);
        if (it != buffers.end())
            buffer = std::move(it->second);
        buffer.clear();
        return buffer;
    };
    Hub hub;
    auto file = std::make_unique<CSubsetFile>(&hub, SpecOf(path), KeyOf(path), NSubsetFile::ACCESS_READ);
    EXPECT_TRUE(file->IsValid()) << where << ": the file does not open (error " << file->GetLastError() << ")";
    if (!file->IsValid())
        return false;
    CRawPart owner(&hub, 1);
    for (WORD code : file->GetCodes()) {
        if (code < file->GetSegmentThreshold()) {
            CRawPart part(&hub, code, bufferOf(before.records, code));
            EXPECT_TRUE(file->ReadSubset(part)) << where << ": record " << code << " cannot be read";
            found.records[code] = std::move(part.m_Payload);
        } else {
            auto segment = file->OpenReadSegment(&owner, code, false);
            Bytes data = bufferOf(before.segments, code);
            data.resize(std::size_t(std::max<std::int64_t>(0, segment->GetDataLength())));
            std::size_t at = 0;
            while (at < data.size() && segment->IsOK()) {
                WORD got = 0;
                segment->Read(data.data() + at, WORD(std::min<std::size_t>(data.size() - at, 4096)), &got);
                at += got;
                if (got == 0)
                    break;
            }
            EXPECT_EQ(at, data.size()) << where << ": segment " << code << " cannot be read";
            found.segments[code] = std::move(data);
        }
    }
    return true;
}

// Checks a file against the model before and after the operation that was
// under way (`after` equals `before` when none was). Returns the model of
// what the file actually holds, for a writer that goes on from there.
inline SModel CheckOldOrNew(const std::filesystem::path& path, const SModel& before, const SModel& after,
                            const SOp* pInFlight, const std::string& where)
{
    SModel actual = after;
    actual.records.clear();
    actual.segments.clear();
    // What the file holds and the payloads to compare it with, kept from
    // check to check for their memory.
    static SFound s_Found;
    static CPayloadCache s_Payloads;
    if (!ReadBack(path, where, s_Found))
        return before;
    const SFound* found = &s_Found;

    std::set<WORD> codes;
    for (const auto& [code, state] : before.records)
        codes.insert(code);
    for (const auto& [code, state] : after.records)
        codes.insert(code);
    for (const auto& [code, bytes] : found->records)
        EXPECT_EQ(codes.count(code), 1u) << where << ": record " << code << " was never written";
    int olds = 0;
    int news = 0;
    for (WORD code : codes) {
        const auto b = before.records.find(code);
        const auto a = after.records.find(code);
        const auto f = found->records.find(code);
        auto matches = [&](const std::map<WORD, SRecordState>::const_iterator& it,
                           const std::map<WORD, SRecordState>& map) {
            if (it == map.end())
                return f == found->records.end();
            return f != found->records.end() &&
                   s_Payloads.Matches(f->second, it->second.nSize, RecordSeed(code, it->second.nVersion));
        };
        const bool isOld = matches(b, before.records);
        const bool isNew = matches(a, after.records);
        EXPECT_TRUE(isOld || isNew) << where << ": record " << code << " is neither its old nor its new content";
        if (isOld && !isNew)
            ++olds;
        if (isNew && !isOld)
            ++news;
        if (f != found->records.end())
            actual.records[code] = isNew && a != after.records.end() ? a->second : b->second;
    }
    if (pInFlight != nullptr && pInFlight->eKind == SOp::GROUP) {
        EXPECT_FALSE(olds > 0 && news > 0) << where << ": a save reached the file in part";
    }

    std::set<WORD> segmentCodes;
    for (const auto& [code, state] : before.segments)
        segmentCodes.insert(code);
    for (const auto& [code, state] : after.segments)
        segmentCodes.insert(code);
    for (const auto& [code, bytes] : found->segments)
        EXPECT_EQ(segmentCodes.count(code), 1u) << where << ": segment " << code << " was never written";
    for (WORD code : segmentCodes) {
        const auto b = before.segments.find(code);
        const auto a = after.segments.find(code);
        const auto f = found->segments.find(code);
        if (f == found->segments.end()) {
            // Absent: only when it was not committed before, or the operation
            // under way deletes it.
            EXPECT_TRUE(b == before.segments.end() || a == after.segments.end())
                << where << ": segment " << code << " is lost";
            continue;
        }
        const SSegmentState& state = b != before.segments.end() ? b->second : a->second;
        const std::int64_t low = b != before.segments.end() ? b->second.nLow : 0;
        const std::int64_t high = a != after.segments.end() ? a->second.nHigh : b->second.nHigh;
        const std::int64_t length = std::int64_t(f->second.size());
        EXPECT_GE(length, low) << where << ": segment " << code << " lost committed data";
        EXPECT_LE(length, high) << where << ": segment " << code << " is longer than what was written";
        EXPECT_TRUE(s_Payloads.Matches(f->second, f->second.size(), state.nSeed))
            << where << ": segment " << code << " holds other bytes than were written";
        SSegmentState now = state;
        now.nLow = now.nHigh = length;
        now.bOpen = false;
        actual.segments[code] = now;
    }
    return actual;
}

} // namespace halden::test::container
