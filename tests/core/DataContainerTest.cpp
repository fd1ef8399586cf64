/*
 * Checks the protocol of CDataContainer and CBaseDataContainer through two small records, one with
 * a leading version byte and one without. Write puts out the version byte, where there is one, and
 * then the result of WriteData; Read checks the version before it calls ReadData and goes back to
 * the defaults on failure. Snapshots use the same stored form, so the version rules hold for them
 * too. The counters in the sample record show which hooks a call reached.
 */
#include "core/DataContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "core/Str.h"
#include "CoreTestUtil.h"
#include "support/TestSupport.h"

using coretest::InStream;
using coretest::OutStream;
using coretest::ToString;
using halden::test::HexBytes;

namespace {

// A record of a number and a name; version 2 added the name.
class CSampleRecord : public CDataContainer {
public:
    // Counts as one call of SetDefaults, which is why the read test compares the counter with its
    // value before the read.
    CSampleRecord() { SetDefaults(); }
    void SetDefaults() override {
        m_nValue = 7;
        m_strName = u"default";
        ++m_nDefaultsCalls;
    }
    // One version byte, four for the number, and the name from version 2 on. It must follow the
    // same condition as WriteData, or the size would not match the bytes written.
    DWORD GetSize() const override { return 1 + 4 + (GetCurrentVersion() >= 2 ? m_strName.GetStreamSize() : 0); }
    WORD ReadData(std::istream& is) override {
        ++m_nReadDataCalls;
        m_byReadVersion = GetVersion();
        if (!NBinaryIO::ReadI32(is, m_nValue)) {
            return 0;
        }
        // GetVersion() is the version found in the stream, while GetCurrentVersion() is the one
        // written. A version 1 record has no name, so a successful read of one leaves m_strName as
        // it was.
        if (GetVersion() >= 2 && !m_strName.ReadBinary(is)) {
            return 0;
        }
        return is.good() ? 1 : 0;
    }
    WORD WriteData(std::ostream& os) override {
        NBinaryIO::WriteI32(os, m_nValue);
        if (GetCurrentVersion() >= 2) {
            m_strName.WriteBinary(os);
        }
        return os.good() ? 1 : 0;
    }
    BYTE GetCurrentVersion() const override { return m_byCurrent; }
    bool AcceptNewerVersion(BYTE) override { return m_bAcceptNewer; }

    std::int32_t m_nValue = 0;
    CStr m_strName;
    BYTE m_byCurrent = 2;
    bool m_bAcceptNewer = false;
    int m_nDefaultsCalls = 0;
    int m_nReadDataCalls = 0;
    BYTE m_byReadVersion = 0;
};

// The bare protocol: no version byte.
class CBarePair : public CBaseDataContainer {
public:
    void SetDefaults() override { a = 1, b = 2; }
    DWORD GetSize() const override { return 4; }
    WORD ReadData(std::istream& is) override {
        return NBinaryIO::ReadU16(is, a) && NBinaryIO::ReadU16(is, b) ? 1 : 0;
    }
    WORD WriteData(std::ostream& os) override {
        NBinaryIO::WriteU16(os, a);
        NBinaryIO::WriteU16(os, b);
        return os.good() ? 1 : 0;
    }
    std::uint16_t a = 1, b = 2;
};

std::string ContainerBytes(CBaseDataContainer& c) {
    auto os = OutStream();
    EXPECT_NE(c.Write(os), 0);
    return os.str();
}

} // namespace

TEST(DataContainer, WritesVersionByteThenData) {
    CSampleRecord r;
    r.m_nValue = 0x01020304;
    r.m_strName = u"ab";
    EXPECT_EQ(r.GetVersion(), 0);
    const std::string bytes = ContainerBytes(r);
    // Version 2, then the number with its low byte first, then the name. The name's length, 06 00
    // 00 00, counts bytes and includes the terminator: two characters and a zero of two bytes
    // each.
    EXPECT_EQ(HexBytes(bytes), "02 04 03 02 01 E0 01 00 06 00 00 00 61 00 62 00 00 00");
    EXPECT_EQ(r.GetVersion(), 2);
    EXPECT_EQ(r.GetSize(), bytes.size());

    CBarePair bare;
    EXPECT_EQ(HexBytes(ContainerBytes(bare)), "01 00 02 00");
    EXPECT_EQ(bare.GetSize(), 4u);
}

TEST(DataContainer, GetSizeMatchesWriteForEveryContent) {
    for (const char16_t* name : {u"", u"x", u"\U0001F600 long name with more text"}) {
        CSampleRecord r;
        r.m_strName = name;
        EXPECT_EQ(r.GetSize(), ContainerBytes(r).size());
        // At version 1 both the size and the output drop the name, which leaves 5 bytes.
        r.m_byCurrent = 1;
        EXPECT_EQ(r.GetSize(), ContainerBytes(r).size());
    }
}

TEST(DataContainer, ReadRules) {
    struct Case {
        const char* name;
        std::string bytes;
        BYTE current;
        bool acceptNewer;
        WORD result;
        BYTE version;
        std::int32_t value;
        int readDataCalls;
    };
    const std::string v1 = ToString({1, 5, 0, 0, 0});
    // Version 3, the value 9, and an empty name whose length is 0.
    const std::string v3 = ToString({3, 9, 0, 0, 0, 0xE0, 1, 0, 0, 0, 0, 0});
    const Case cases[] = {
        {"single zero byte", ToString({0}), 2, false, 0, 0, 7, 0},
        {"empty stream", std::string(), 2, false, 0, 0, 7, 0},
        {"older version", v1, 2, false, 1, 1, 5, 1},
        {"newer version refused", v3, 2, false, 0, 3, 7, 0},
        {"newer version accepted", v3, 2, true, 1, 3, 9, 1},
        {"truncated data", ToString({2, 5, 0}), 2, false, 0, 2, 7, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSampleRecord r;
        r.m_byCurrent = c.current;
        r.m_bAcceptNewer = c.acceptNewer;
        // Neither value is a default, so a failed read that left the record alone would be
        // noticed.
        r.m_nValue = 123;
        r.m_strName = u"changed";
        const int defaultsBefore = r.m_nDefaultsCalls;
        auto is = InStream(c.bytes);
        EXPECT_EQ(r.Read(is), c.result);
        EXPECT_EQ(r.GetVersion(), c.version);
        EXPECT_EQ(r.m_nValue, c.value);
        // A zero version, an empty stream and a refused newer version never reach ReadData;
        // truncated data does, and fails inside it. GetVersion() still tells the refused version,
        // 3.
        EXPECT_EQ(r.m_nReadDataCalls, c.readDataCalls);
        EXPECT_EQ(r.m_nDefaultsCalls - defaultsBefore, c.result == 0 ? 1 : 0);
        if (c.result == 0) {
            EXPECT_EQ(r.m_strName.ToU16String(), u"default");
        }
    }
}

TEST(DataContainer, OlderRecordIsWrittenAtTheCurrentVersion) {
    CSampleRecord r;
    auto is = InStream(ToString({1, 5, 0, 0, 0}));
    ASSERT_NE(r.Read(is), 0);
    EXPECT_EQ(r.m_byReadVersion, 1);
    ContainerBytes(r);
    EXPECT_EQ(r.GetVersion(), 2);
}

TEST(DataContainer, BareReadFailureRestoresDefaults) {
    CBarePair bare;
    bare.a = 9;
    // The two bytes suffice for a, which becomes 5, but not for b. The failure must undo the
    // half-read state as well, so a ends at 1 and not at 5 or 9.
    auto is = InStream(ToString({5, 0}));
    EXPECT_EQ(bare.Read(is), 0);
    EXPECT_EQ(bare.a, 1);
    EXPECT_EQ(bare.b, 2);
}

TEST(DataContainer, Snapshots) {
    CSampleRecord r;
    EXPECT_FALSE(r.HasSnapshots());
    r.RestoreSnapshot();   // nothing on an empty stack
    r.DropSnapshot();
    EXPECT_EQ(r.m_nValue, 7);

    r.m_nValue = 1;
    r.m_strName = u"first";
    r.PushSnapshot();
    // Taking a snapshot sets the version just as writing does.
    EXPECT_EQ(r.GetVersion(), 2);
    r.m_nValue = 2;
    r.m_strName = u"second";
    r.PushSnapshot();
    r.m_nValue = 3;
    EXPECT_EQ(r.GetSnapshotCount(), 2u);
    // Removes the "second" state without applying it, so the restore that follows reaches "first"
    // and leaves that on the stack.
    r.DropSnapshot();
    r.RestoreSnapshot();
    EXPECT_EQ(r.m_nValue, 1);
    EXPECT_EQ(r.m_strName.ToU16String(), u"first");
    r.m_nValue = 4;
    r.RestoreSnapshot();   // restoring twice gives the same state twice
    EXPECT_EQ(r.m_nValue, 1);
    EXPECT_TRUE(r.HasSnapshots());
    r.DropSnapshot();
    EXPECT_FALSE(r.HasSnapshots());
}

TEST(DataContainer, CopiesHaveNoSnapshots) {
    CSampleRecord r;
    r.PushSnapshot();
    r.PushSnapshot();
    CSampleRecord copy(r);
    EXPECT_FALSE(copy.HasSnapshots());
    EXPECT_EQ(copy.GetVersion(), r.GetVersion());
    CSampleRecord target;
    target.PushSnapshot();
    // Assignment also discards the target's own snapshot, while the source keeps its two.
    target = r;
    EXPECT_FALSE(target.HasSnapshots());
    EXPECT_EQ(r.GetSnapshotCount(), 2u);
    r.ClearSnapshots();
    EXPECT_FALSE(r.HasSnapshots());
}

TEST(DataContainer, SnapshotOfNewerVersionIsRefusedOnRestore) {
    CSampleRecord r;
    r.m_nValue = 11;
    r.m_byCurrent = 3;
    r.PushSnapshot();
    r.m_byCurrent = 2;   // as if the class went back a version
    r.m_nValue = 12;
    // The stored version 3 is now newer than the current 2, and m_bAcceptNewer is false. The
    // record therefore gets neither the saved 11 nor keeps 12.
    r.RestoreSnapshot();
    EXPECT_EQ(r.m_nValue, 7);   // the defaults
}

TEST(DataContainer, DefaultsOfTheOptionalOperations) {
    CSampleRecord r;
    EXPECT_TRUE(r.CanEdit());
    EXPECT_EQ(r.GetCurrentVersion(), 2);
    // Serves only as a recognizable pointer value, which AddExportItems must hand back unchanged;
    // nothing here reads through it.
    auto* item = reinterpret_cast<CReportDataItemBase*>(&r);
    EXPECT_EQ(r.AddExportItems(nullptr, nullptr, nullptr, item), item);
    int third = 0;
    EXPECT_EQ(r.ContainerHook3(nullptr, nullptr, &third), &third);
    r.ContainerHook1(nullptr);
}
