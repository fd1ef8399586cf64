// Sequences of record writes, rewrites, deletions and reopenings, checked
// step by step against a model of where every record, free region and the
// directory should be: every write (same size or not) goes to a new place
// together with the directory of its commit right behind it when one free
// region (first fit) holds both; else the directory takes the first free
// region that holds it and the record the first that holds the record, and
// what finds none goes to the used end (both together when neither finds
// one); old places, the old directory's included, become free only with
// the next commit, and free space at the end of what a commit uses leaves
// the list and the file (but for the room the commit's writes took, until
// the file closes); every other record stays intact.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "storage/SubsetFile.h"
#include "storage/SubsetFileTestUtil.h"

using namespace halden::test;
using namespace halden::test::container;

namespace {

constexpr std::int64_t kLabel = 18;
constexpr std::int64_t kDirectory = 18 + 14516;

class CLayoutModel {
public:
    struct SRegion {
        std::int64_t nOffset;
        std::int64_t nLength;
        bool operator==(const SRegion& o) const { return nOffset == o.nOffset && nLength == o.nLength; }
    };
    struct SEntry {
        std::int64_t nOffset;
        std::int64_t nSize;   // without the label
        unsigned nSeed;
    };

    void Write(WORD code, std::int64_t size, unsigned seed)
    {
        if (m_nDirectory == 0) {
            // The file is created: its first directory at the used end, 32.
            m_nDirectory = UsedEnd();
            m_nCommittedDirectory = m_nDirectory;
        }
        auto it = m_Entries.find(code);
        // A record written on its own commits at once: it and, right behind
        // it, the directory of that commit take one place when one region
        // holds both; else each takes a region of its own.
        const std::int64_t record = kLabel + size;
        std::int64_t offset = FirstFit(record + kDirectory);
        std::int64_t directory = offset + record;
        if (offset == 0) {
            directory = FirstFit(kDirectory);
            offset = FirstFit(record);
            if (directory == 0 && offset == 0) {
                offset = Place(record + kDirectory);
                directory = offset + record;
            } else if (directory == 0) {
                directory = Place(kDirectory);
            } else if (offset == 0) {
                offset = Place(record);
            }
        }
        if (it != m_Entries.end())
            m_Pending.push_back({it->second.nOffset, kLabel + it->second.nSize});
        m_Entries[code] = {offset, size, seed};
        m_nLength = std::max({m_nLength, offset + record, directory + kDirectory});
        Commit(directory);
        // The file is cut at the end of what the commit uses, but for the
        // room its own writes took.
        m_nLength = std::min(m_nLength, End() + record + kDirectory);
    }
    void Delete(WORD code)
    {
        auto it = m_Entries.find(code);
        if (it == m_Entries.end())
            return;
        m_Pending.push_back({it->second.nOffset, kLabel + it->second.nSize});
        m_Entries.erase(it);
    }
    // What the disk holds: the last directory committed; the file closed is
    // cut at the end of what it used.
    void Reopen()
    {
        m_nLength = std::min(m_nLength, UsedEnd());
        m_Entries = m_Committed;
        m_Free = m_CommittedFree;
        m_nDirectory = m_nCommittedDirectory;
        m_Pending.clear();
    }
    std::int64_t Directory() const { return m_nDirectory; }
    std::int64_t Length() const { return m_nLength; }
    // The end of what the directory and the records use.
    std::int64_t End() const
    {
        std::int64_t end = m_nDirectory + kDirectory;
        for (const auto& [code, e] : m_Entries)
            end = std::max(end, e.nOffset + kLabel + e.nSize);
        return end;
    }

    const std::map<WORD, SEntry>& Entries() const { return m_Entries; }
    const std::vector<SRegion>& Free() const { return m_Free; }

private:
    // First fit, else the used end (the free list trimmed there).
    std::int64_t Place(std::int64_t n)
    {
        std::int64_t offset = FirstFit(n);
        if (offset == 0) {
            offset = UsedEnd();
            Trim(offset);
        }
        return offset;
    }
    void Commit(std::int64_t directory)
    {
        m_Pending.push_back({m_nDirectory, kDirectory});
        for (const SRegion& r : m_Pending)
            Release(r);
        m_Pending.clear();
        m_nDirectory = directory;
        Trim(End());
        m_Committed = m_Entries;
        m_CommittedFree = m_Free;
        m_nCommittedDirectory = m_nDirectory;
    }
    std::int64_t UsedEnd() const
    {
        std::int64_t end = m_nDirectory == 0 ? 32 : m_nDirectory + kDirectory;
        for (const auto& [code, e] : m_Entries)
            end = std::max(end, e.nOffset + kLabel + e.nSize);
        for (const SRegion& r : m_Pending)
            end = std::max(end, r.nOffset + r.nLength);
        return end;
    }
    std::int64_t FirstFit(std::int64_t n)
    {
        for (auto it = m_Free.begin(); it != m_Free.end(); ++it) {
            if (it->nLength < n)
                continue;
            const std::int64_t start = it->nOffset;
            it->nOffset += n;
            it->nLength -= n;
            if (it->nLength == 0)
                m_Free.erase(it);
            return start;
        }
        return 0;
    }
    void Trim(std::int64_t end)
    {
        m_Free.erase(std::remove_if(m_Free.begin(), m_Free.end(), [end](const SRegion& r) { return r.nOffset >= end; }),
                     m_Free.end());
    }
    // The union of the free regions, touching ones merged.
    void Release(SRegion r)
    {
        m_Free.push_back(r);
        std::sort(m_Free.begin(), m_Free.end(), [](const SRegion& a, const SRegion& b) { return a.nOffset < b.nOffset; });
        std::vector<SRegion> merged;
        for (const SRegion& x : m_Free) {
            if (!merged.empty() && merged.back().nOffset + merged.back().nLength == x.nOffset)
                merged.back().nLength += x.nLength;
            else
                merged.push_back(x);
        }
        m_Free = merged;
    }

    std::map<WORD, SEntry> m_Entries;
    std::vector<SRegion> m_Free;
    std::vector<SRegion> m_Pending;
    std::map<WORD, SEntry> m_Committed;
    std::vector<SRegion> m_CommittedFree;
    std::int64_t m_nLength = 32 + kDirectory;   // the file's
    std::int64_t m_nDirectory = 0;   // 0: the file is not created yet
    std::int64_t m_nCommittedDirectory = 0;
};

struct SSequence {
    const char* name;
    const char* steps;   // "W<code>:<payload bytes>", "D<code>", "R" (reopen)
};

const SSequence kSequences[] = {
    {"grow, shrink, delete and reopen",
     "W300:100 W301:50 W302:70 W300:200 W301:10 D302 W303:60 R W300:100 W304:5 W305:500 D300 D301 W306:40 R"},
    {"one record changing size again and again",
     "W300:10 W301:10 W302:10 W301:30 W301:5 W301:50 W300:50 W302:1 W303:2 W304:300 R W301:5 W300:5 W301:5"},
    {"a deletion not yet on the disk is undone by reopening",
     "W300:20 W301:20 D300 R W302:20 D301 W301:30 R"},
    {"three neighbours merge into one region that a record fills exactly",
     "W300:10 W301:10 W302:10 W303:10 D300 D302 W304:1 D301 W305:1 W306:76 R"},
    {"free space at the used end is trimmed",
     "W300:10 W301:10 W302:10 D302 W301:11 D301 W303:10 W304:1000 R W305:3"},
    {"many rewrites of the same sizes move between the same few places",
     "W300:64 W301:64 W300:64 W301:64 W300:64 R W301:64 W302:64"},
};

class SubsetFileLayoutTest : public ::testing::TestWithParam<SSequence> {
protected:
    void CheckAgainst(const CLayoutModel& model, const std::string& where)
    {
        const CDirectoryData& dir = m_pFile->GetDirectory()->GetData();
        ASSERT_EQ(dir.GetCount(), model.Entries().size()) << where;
        for (const auto& [code, e] : model.Entries()) {
            const int index = dir.Find(code);
            ASSERT_GE(index, 0) << where << " code " << code;
            EXPECT_EQ(dir.GetAt(WORD(index)).nOffset, e.nOffset) << where << " code " << code;
            EXPECT_EQ(dir.GetAt(WORD(index)).nSize, e.nSize) << where << " code " << code;
            CRawPart part(&m_Hub, code);
            ASSERT_TRUE(m_pFile->ReadSubset(part)) << where << " code " << code;
            EXPECT_EQ(part.m_Payload, Payload(std::size_t(e.nSize - 5), e.nSeed)) << where << " code " << code;
        }
        const CFreeList& free = dir.GetFreeList();
        ASSERT_EQ(free.GetCount(), model.Free().size() + 2) << where;
        for (std::size_t i = 0; i < model.Free().size(); ++i) {
            EXPECT_EQ(free.GetAt(WORD(i + 1)).nOffset, model.Free()[i].nOffset) << where << " free " << i;
            EXPECT_EQ(free.GetAt(WORD(i + 1)).nLength, model.Free()[i].nLength) << where << " free " << i;
        }
        EXPECT_EQ(m_pFile->GetHeader().GetDirectoryOffset(), model.Directory()) << where;
    }

    Hub m_Hub;
    std::filesystem::path m_Path = FreshFolder() / "layout.smp";
    std::unique_ptr<CSubsetFile> m_pFile;
};

TEST_P(SubsetFileLayoutTest, FollowsTheModel)
{
    const SSequence& sequence = GetParam();
    CLayoutModel model;
    m_pFile = OpenFile(m_Hub, m_Path);
    std::istringstream steps(sequence.steps);
    std::string step;
    unsigned seed = 0;
    while (steps >> step) {
        ++seed;
        const std::string where = std::string(sequence.name) + ", step " + std::to_string(seed) + " " + step;
        if (step == "R") {
            m_pFile.reset();
            m_pFile = OpenFile(m_Hub, m_Path);
            ASSERT_TRUE(m_pFile->IsValid()) << where;
            model.Reopen();
            EXPECT_EQ(std::int64_t(std::filesystem::file_size(m_Path)), model.Length()) << where;
        } else if (step[0] == 'D') {
            const WORD code = WORD(std::stoi(step.substr(1)));
            m_pFile->DeleteRecord(code);
            model.Delete(code);
            // Deleting writes nothing: compare what the model says is live.
        } else {
            const auto colon = step.find(':');
            const WORD code = WORD(std::stoi(step.substr(1, colon - 1)));
            const std::size_t payload = std::stoul(step.substr(colon + 1));
            CRawPart part(&m_Hub, code, Payload(payload, seed));
            ASSERT_EQ(m_pFile->WriteSubset(part), 1) << where;
            model.Write(code, std::int64_t(payload + 5), seed);
            EXPECT_EQ(std::int64_t(std::filesystem::file_size(m_Path)), model.Length()) << where;
        }
        CheckAgainst(model, where);
        if (HasFatalFailure())
            return;
    }
    m_pFile.reset();
    OfferSeed(m_Path);
}

INSTANTIATE_TEST_SUITE_P(Sequences, SubsetFileLayoutTest, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<SSequence>& info) {
                             return "Sequence" + std::to_string(info.index);
                         });

} // namespace
