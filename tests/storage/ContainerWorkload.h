#pragma once
// A seeded workload on one container file (new records, records that grow
// and move, same-size rewrites, saves of several records in one commit
// group, deletions, segment streams with records written while they are
// open) and the check that a file left behind by a writer stopped anywhere
// holds, for every record, exactly its content before or after the
// operation that was under way; never a mix, and never a file that does not
// open.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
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
    bool Run(const SOp& op, const SModel& model)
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
            m_nSegmentSeed = op.nSeed;
            m_nSegmentWritten = 0;
            return m_pSegment->IsOK() && m_pSegment->GetCode() == op.wCode;
        case SOp::SEG_WRITE: {
            if (!m_pSegment)
                return false;
            const std::size_t total = std::size_t(m_nSegmentWritten) + op.nBytes;
            const Bytes all = Payload(total, m_nSegmentSeed);
            m_pSegment->Write(all.data() + m_nSegmentWritten, WORD(op.nBytes));
            m_nSegmentWritten = std::int64_t(total);
            return m_pSegment->IsOK();
        }
        case SOp::SEG_CLOSE:
            if (!m_pSegment)
                return false;
            m_pSegment.reset();
            return !m_File.HasUncommittedChanges();
        }
        (void)model;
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
    unsigned m_nSegmentSeed = 0;
    std::int64_t m_nSegmentWritten = 0;
    int m_nShifts = 0;
};

// What a file left behind holds.
struct SFound {
    std::map<WORD, Bytes> records;
    std::map<WORD, Bytes> segments;
};

// Opens the file read-only and reads everything; an empty optional (and a
// test failure) when it does not open or a record it names cannot be read.
inline std::optional<SFound> ReadBack(const std::filesystem::path& path, const std::string& where)
{
    Hub hub;
    auto file = std::make_unique<CSubsetFile>(&hub, SpecOf(path), KeyOf(path), NSubsetFile::ACCESS_READ);
    EXPECT_TRUE(file->IsValid()) << where << ": the file does not open (error " << file->GetLastError() << ")";
    if (!file->IsValid())
        return std::nullopt;
    SFound found;
    CRawPart owner(&hub, 1);
    for (WORD code : file->GetCodes()) {
        if (code < file->GetSegmentThreshold()) {
            CRawPart part(&hub, code);
            EXPECT_TRUE(file->ReadSubset(part)) << where << ": record " << code << " cannot be read";
            found.records[code] = part.m_Payload;
        } else {
            auto segment = file->OpenReadSegment(&owner, code, false);
            Bytes data(std::size_t(std::max<std::int64_t>(0, segment->GetDataLength())));
            std::size_t at = 0;
            while (at < data.size() && segment->IsOK()) {
                WORD got = 0;
                segment->Read(data.data() + at, WORD(std::min<std::size_t>(data.size() - at, 4096)), &got);
                at += got;
                if (got == 0)
                    break;
            }
            EXPECT_EQ(at, data.size()) << where << ": segment " << code << " cannot be read";
            found.segments[code] = data;
        }
    }
    return found;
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
    const std::optional<SFound> found = ReadBack(path, where);
    if (!found)
        return before;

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
                   f->second == Payload(it->second.nSize, RecordSeed(code, it->second.nVersion));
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
        EXPECT_TRUE(f->second == Payload(f->second.size(), state.nSeed))
            << where << ": segment " << code << " holds other bytes than were written";
        SSegmentState now = state;
        now.nLow = now.nHigh = length;
        now.bOpen = false;
        actual.segments[code] = now;
    }
    return actual;
}

} // namespace halden::test::container
