// The run's file list: its stored record, the status rule, the ready flag,
// single-entry mode, the refusals with their messages, and the hand-over of
// objects between the list and the frames that show their files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "RunListTestSupport.h"
#include "core/Format.h"
#include "sample/GasAdsSample.h"
#include "sample/SampleLog.h"

using namespace runlist;

namespace {

// A refused write is only a non-fatal failure here, so the caller still gets whatever bytes
// reached the stream.
std::string Written(CAnalysisSamplesData& list)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_NE(list.Write(os), 0);
    return os.str();
}

// Hands back Read's own result unchecked, because some tests expect success and others expect 0.
WORD ReadFrom(CAnalysisSamplesData& list, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return list.Read(is);
}

// Builds the expected bytes with the file specification's own WriteData, so the record test checks
// how the list arranges its parts and not how a file is encoded. WriteData works on a copy and
// leaves the caller's object alone.
std::string FileRecord(const CFileSpec& file)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    CFileSpec copy(file);
    copy.WriteData(os);
    return os.str();
}

// Notes each frame the list tells it to stop following, in call order. The pointers are only
// compared, never followed or owned.
class CFollowerDouble : public CRunListFollower {
public:
    void StopFollowing(CContainer* pFrame) override { stopped.push_back(pFrame); }
    std::vector<CContainer*> stopped;
};

class AnalysisSamplesDataTest : public CRunListTest {
protected:
    // The analysis's list: three entries, sample files, masks 1 and 0x48.
    static CAnalysisSamplesData AnalysisList() { return CAnalysisSamplesData(300, 3, 1, 0x48); }
    // Turns the single-owner result of Open into a shared one. After release() the shared pointer
    // is the only owner and frees the object with a plain delete.
    std::shared_ptr<CSampleBase> OpenShared(const std::string& name)
    {
        return std::shared_ptr<CSampleBase>(Open(name).release());
    }
};

TEST_F(AnalysisSamplesDataTest, StoredRecordHoldsTheReadyFlagAndOneFileRecordPerEntry)
{
    MakeSample("a.SMP", "first");
    MakeSample("b.SMP", "second");
    CAnalysisSamplesData list = AnalysisList();
    ASSERT_TRUE(list.SetEntryFile(0, Spec("a.SMP"), true, true));
    // Entry 1 stays empty on purpose, so that the record must hold an empty file between two
    // filled ones and keep each file at its own index.
    ASSERT_TRUE(list.SetEntryFile(2, Spec("b.SMP"), true, true));
    EXPECT_TRUE(list.IsReady());
    const std::string bytes = Written(list);
    // The length 4 is needed because the literal contains a zero byte; built from the pointer
    // alone, the string would end after three bytes.
    const std::string expected = std::string("\x01\x01\x01\x00", 4) + FileRecord(Spec("a.SMP")) +
                                 FileRecord(CFileSpec()) + FileRecord(Spec("b.SMP"));
    EXPECT_EQ(halden::test::HexBytes(bytes), halden::test::HexBytes(expected));
    EXPECT_EQ(list.GetSize(), bytes.size());
    EXPECT_EQ(list.GetSize(), 4 + FileRecord(Spec("a.SMP")).size() + FileRecord(CFileSpec()).size() +
                                  FileRecord(Spec("b.SMP")).size());
    halden::test::OfferFuzzSeed("runlist_3.bin", std::string(1, '\0') + bytes);

    // After a restart the list finds its files again; a file deleted in
    // between reads back empty.
    list.ReleaseEntryFiles();
    fs::remove(Path("b.SMP"));
    CAnalysisSamplesData restored = AnalysisList();
    ASSERT_NE(ReadFrom(restored, bytes), 0);
    // The flag is already true although OpenEntryFiles has not been called on this list yet, so it
    // comes from the record and not from opened samples.
    EXPECT_TRUE(restored.IsReady());
    EXPECT_EQ(restored.GetEntryFile(0), Spec("a.SMP"));
    EXPECT_TRUE(restored.GetEntryFile(1).IsEmpty());
    EXPECT_TRUE(restored.GetEntryFile(2).IsEmpty());
    restored.OpenEntryFiles(CAnalysisSamplesData::ACCESS_EDIT);
    EXPECT_EQ(restored.CountLoadedEntries(), 1);
    ASSERT_NE(restored.GetSampleEntry(0), nullptr);
    EXPECT_EQ(smpfile::U(restored.GetSampleEntry(0)->GetDescription()), "first");
}

TEST_F(AnalysisSamplesDataTest, AnotherInnerVersionFailsTheReadAndLeavesTheDefaults)
{
    MakeSample("a.SMP", "first");
    CAnalysisSamplesData list = AnalysisList();
    // Complete except that the second byte is 2 where the record test has 1. The file exists and
    // all three entries are present, so the refusal can only come from that byte.
    const std::string bytes = std::string("\x01\x02\x01\x00", 4) + FileRecord(Spec("a.SMP")) +
                              FileRecord(CFileSpec()) + FileRecord(CFileSpec());
    EXPECT_EQ(ReadFrom(list, bytes), 0);
    EXPECT_FALSE(list.IsReady());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(list.GetEntryFile(i).IsEmpty()) << i;
    // A cut record fails as well.
    EXPECT_EQ(ReadFrom(list, std::string("\x01\x01\x01", 3)), 0);
    EXPECT_FALSE(list.IsReady());
}

// A file is accepted when its parsed status shares at least one bit with the list's mask. Each
// case is checked three ways: by hand in the table, through ParseStatusText, and through
// SetEntryFile.
TEST_F(AnalysisSamplesDataTest, StatusAttributeIsACNumberAndEmptyCountsAsEight)
{
    struct SCase {
        const char* text;
        DWORD nMask;
        bool bAccepted;
    };
    // Worked through: "0x40" is 64, and 64 & 8 is 0 but 64 & 0x48 is 64, so only the wider mask
    // takes it. "10" is 8 + 2 and passes mask 8, while 2 & 8 and 1 & 0x48 are both 0.
    const SCase cases[] = {
        {"", 8, true},       // empty counts as 8
        {"", 0x48, true},
        {"0x40", 8, false},  // hexadecimal 64
        {"0x40", 0x48, true},
        {"010", 8, true},    // octal 8
        {"10", 8, true},     // decimal 10 = 0b1010 shares bit 8
        {"2", 8, false},
        {"1", 0x48, false},
        {"64", 0x48, true},
    };
    EXPECT_EQ(CAnalysisSamplesData::ParseStatusText(CStr()), 8u);
    EXPECT_EQ(CAnalysisSamplesData::ParseStatusText(CStr(u"0x40")), 64u);
    // The table cannot prove the octal reading, since decimal ten would pass mask 8 as well. Only
    // this exact comparison tells the two apart.
    EXPECT_EQ(CAnalysisSamplesData::ParseStatusText(CStr(u"010")), 8u);
    EXPECT_EQ(CAnalysisSamplesData::ParseStatusText(CStr(u"10")), 10u);
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string("status \"") + c.text + "\" mask " + std::to_string(c.nMask));
        // A new file name for each case keeps the status and any open object of one case away from
        // the next.
        const std::string name = "s" + std::to_string(n++) + ".SMP";
        MakeSample(name, "x");
        smpfile::SetFileAttribute(Path(name), 3, c.text);
        ASSERT_EQ(smpfile::Attr(Path(name), 3), c.text);
        // Guards the table itself: if the hand-written answer and the parsed rule disagree, the
        // test ends here instead of blaming the list.
        const bool bExpected = (CAnalysisSamplesData::ParseStatusText(CStr::FromUtf8(c.text)) & c.nMask) != 0;
        ASSERT_EQ(bExpected, c.bAccepted);
        CAnalysisSamplesData list(300, 1, 1, c.nMask);
        ClearPosts();
        // The third argument demands that the file exists, the fourth switches the status check
        // on. The posts were cleared just before, so Errors() holds only what this call reports.
        EXPECT_EQ(list.SetEntryFile(0, Spec(name), true, true), c.bAccepted);
        if (c.bAccepted) {
            EXPECT_TRUE(Errors().empty());
            EXPECT_NE(list.GetSampleEntry(0), nullptr);
        } else {
            EXPECT_EQ(Errors(), std::vector<std::string>{Text(3738, Spec(name).GetPath())});
            EXPECT_EQ(list.GetSampleEntry(0), nullptr);
            EXPECT_TRUE(list.GetEntryFile(0).IsEmpty());
        }
        // Without the check every status is taken.
        list.ReleaseEntryFiles();
        CAnalysisSamplesData unchecked(300, 1, 1, c.nMask);
        EXPECT_TRUE(unchecked.SetEntryFile(0, Spec(name), true, false));
    }
}

TEST_F(AnalysisSamplesDataTest, SameFileForTwoEntriesIsRefused)
{
    MakeSample("a.SMP", "first");
    CAnalysisSamplesData list = AnalysisList();
    ASSERT_TRUE(list.SetEntryFile(0, Spec("a.SMP"), true, true));
    ClearPosts();
    EXPECT_FALSE(list.SetEntryFile(1, Spec("a.SMP"), true, true));
    // This message carries the bare file name, unlike the status refusal 3738, which carries the
    // whole path.
    EXPECT_EQ(Errors(), std::vector<std::string>{Text(4988, CStr(u"a.SMP"))});
    EXPECT_TRUE(list.GetEntryFile(1).IsEmpty());
    EXPECT_EQ(list.GetEntryFile(0), Spec("a.SMP"));
    EXPECT_NE(list.GetSampleEntry(0), nullptr);
    // The entry that holds the file may take it again.
    EXPECT_TRUE(list.CheckDuplicate(0, Spec("a.SMP")));
}

TEST_F(AnalysisSamplesDataTest, MoreFilesThanEntriesFromTheFirstIndexAreRefused)
{
    CFramesDouble frames;
    MakeSample("a.SMP", "a");
    MakeSample("b.SMP", "b");
    MakeSample("c.SMP", "c");
    CAnalysisSamplesData list = AnalysisList();
    // The double returns these three files whatever the list asks for. Starting at entry 1 they
    // would need entries 1 to 3, but the last index is 2, so the whole choice is refused and
    // nothing is loaded.
    frames.m_Chosen = {Spec("a.SMP"), Spec("b.SMP"), Spec("c.SMP")};
    EXPECT_FALSE(list.BrowseForEntries(1, true));
    // The number in the message is 3, which is both the count of chosen files and the size of the
    // list, so this check does not show which of the two is meant.
    EXPECT_EQ(Errors(), std::vector<std::string>{CStr(MakeFormatFromId(4989) % 3).ToUtf8()});
    EXPECT_EQ(list.CountLoadedEntries(), 0);
    ASSERT_EQ(frames.m_Choices.size(), 1u);
    EXPECT_EQ(frames.m_Choices[0].nPreset, 3u);
    EXPECT_EQ(frames.m_Choices[0].nCaptionId, 3866u);
    EXPECT_EQ(frames.m_Choices[0].nAcceptedStatus, 0x48u);
    // The list asked for a single file and still got three, which is how the test reaches the
    // refusal; the double does not enforce bSeveral.
    EXPECT_FALSE(frames.m_Choices[0].bSeveral);   // several only from entry 0

    ClearPosts();
    EXPECT_TRUE(list.BrowseForEntries(0, true));
    EXPECT_TRUE(frames.m_Choices[1].bSeveral);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(list.CountLoadedEntries(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(list.IsAssigned(i));
    // Files go to the entries in the order they were chosen, so the third one lands in entry 2.
    EXPECT_EQ(list.GetEntryFile(2), Spec("c.SMP"));

    // A cancelled chooser changes nothing.
    frames.m_Chosen.clear();
    EXPECT_FALSE(list.BrowseForEntries(0, false));
    EXPECT_EQ(list.CountLoadedEntries(), 3);
}

TEST_F(AnalysisSamplesDataTest, MissingFolderAndMissingFileLeaveTheEntryEmpty)
{
    CAnalysisSamplesData list = AnalysisList();
    const CFileSpec nowhere = Spec("gone/x.SMP");
    // The file need not exist in this call, so it is the missing folder alone that causes the
    // refusal.
    EXPECT_FALSE(list.SetEntryFile(0, nowhere, false, false));
    EXPECT_EQ(Errors(), std::vector<std::string>{Text(5026, nowhere.GetPath())});
    EXPECT_EQ(list.GetSampleEntry(0), nullptr);
    EXPECT_TRUE(list.GetEntryFile(0).IsEmpty());

    ClearPosts();
    CAnalysisSamplesData other = AnalysisList();
    other.LoadEntry(1, Spec("missing.SMP"), CAnalysisSamplesData::ACCESS_EDIT, true);
    // A file missing on load is posted as a plain message and not as an error, and its text names
    // the file without folder or extension.
    EXPECT_EQ(Posted(LOG_KIND_MESSAGE), std::vector<std::string>{Text(3605, CStr(u"missing"))});
    EXPECT_EQ(other.GetSampleEntry(1), nullptr);
    EXPECT_TRUE(other.GetEntryFile(1).IsEmpty());
    EXPECT_FALSE(fs::exists(Path("missing.SMP")));
}

TEST_F(AnalysisSamplesDataTest, NewFileWithoutMustExistIsCreatedWithTheDefaultText)
{
    CAnalysisSamplesData list = AnalysisList();
    ASSERT_TRUE(list.SetEntryFile(0, Spec("new.SMP"), false, false));
    ASSERT_NE(list.GetSampleEntry(0), nullptr);
    EXPECT_TRUE(fs::exists(Path("new.SMP")));   // the object saved itself
    EXPECT_EQ(smpfile::U(list.GetSampleEntry(0)->GetDescription()), smpfile::U(CStr(4173)));
}

TEST_F(AnalysisSamplesDataTest, FileThatMayNotBeWrittenIsRefused)
{
    MakeSample("locked.SMP", "locked");
    // Kept to prove at the end that the refused attempt left the file's content untouched.
    const auto before = smpfile::FileBytes(Path("locked.SMP"));
    // Root ignores permission bits: the check runs in a child process as an
    // ordinary user, which reports through its exit code.
    ::chmod(Path("locked.SMP").c_str(), 0444);
    const fs::path home = halden::test::HomeFolder();
    for (fs::path p = m_Folder; !p.empty(); p = p.parent_path()) {
        // The ordinary user must be able to pass through every folder above the file. Without
        // these bits the child could fail on a folder, and the result would say nothing about the
        // file's own mode.
        fs::permissions(p, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        if (p == home || p == p.root_path())
            break;
    }
    // The child gets a copy of the fixture, the posted texts included, and the parent sees none of
    // its changes. A failed expectation inside the child would therefore go unnoticed, so the
    // child reports through its exit code and leaves by _exit, without running the fixture's
    // teardown.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group has to change first, because a process that has given up root may no longer
        // change it. Code 10 cannot be mistaken for a test result, as the bits below add up to 7
        // at most.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        CAnalysisSamplesData list = AnalysisList();
        ClearPosts();
        const bool bSet = list.SetEntryFile(0, Spec("locked.SMP"), true, false);
        // One bit for each broken expectation: 1 for an accepted file, 2 for wrong messages, 4 for
        // an entry that is not empty. A code of 6 means that the messages and the entry were both
        // wrong.
        int nCode = 0;
        if (bSet)
            nCode |= 1;
        if (Errors() != std::vector<std::string>{Text(5027, Spec("locked.SMP").GetPath())})
            nCode |= 2;
        if (list.GetSampleEntry(0) || !list.GetEntryFile(0).IsEmpty())
            nCode |= 4;
        ::_exit(nCode);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child ended by a signal has no exit code, so this must hold before WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(smpfile::FileBytes(Path("locked.SMP")), before);
    ::chmod(Path("locked.SMP").c_str(), 0644);
}

TEST_F(AnalysisSamplesDataTest, ReadyFlagIsSetByTheFirstObjectAndClearedByANotReadyOne)
{
    MakeSample("done.SMP", "done", 1);
    MakeSample("fresh.SMP", "fresh");
    CAnalysisSamplesData list = AnalysisList();
    list.SetSample(0, OpenShared("done.SMP"));   // status 1, not-ready mask 1
    EXPECT_FALSE(list.IsReady());
    EXPECT_EQ(list.GetEntryFile(0), Spec("done.SMP"));
    // The list already holds an object, so a ready sample does not lift the flag. Only after both
    // entries are emptied can the same file set it, as the step on entry 2 shows.
    list.SetSample(1, OpenShared("fresh.SMP"));
    EXPECT_FALSE(list.IsReady());                // not recomputed
    list.SetSample(0, nullptr);
    list.SetSample(1, nullptr);
    EXPECT_FALSE(list.IsReady());
    EXPECT_TRUE(list.GetEntryFile(1).IsEmpty());
    list.SetSample(2, OpenShared("fresh.SMP"));
    EXPECT_TRUE(list.IsReady());                 // first object into an empty list
    list.SetSample(2, nullptr);
    EXPECT_FALSE(list.IsReady());                // emptied
}

// Index 1 is not only unselectable here but also past the end of the list, so each call must turn
// back before it touches an entry. No frames double is installed either, so BrowseForEntries has
// to return before it asks for a chooser.
TEST_F(AnalysisSamplesDataTest, OneEntryListIgnoresEveryOperationOnAnotherEntry)
{
    MakeSample("a.SMP", "a");
    CAnalysisSamplesData list(300, 1, 1, 8);
    EXPECT_TRUE(list.IsSingleEntry());
    EXPECT_EQ(list.GetCurrentEntry(), 0);
    EXPECT_FALSE(list.IsEntrySelectable(1));
    EXPECT_FALSE(list.SetEntryFile(1, Spec("a.SMP"), true, false));
    list.SetSample(1, OpenShared("a.SMP"));
    list.SetRunStatus(1, 2);
    list.SetCommandMark(1, 1);
    list.LoadEntry(1, Spec("a.SMP"), 4, true);
    EXPECT_FALSE(list.CheckDuplicate(1, Spec("a.SMP")));
    EXPECT_FALSE(list.BrowseForEntries(1, false));
    EXPECT_EQ(list.GetSampleEntry(1), nullptr);
    EXPECT_EQ(list.GetRunStatus(1), 0);
    EXPECT_FALSE(list.IsCommandMarked(1));
    // Status 2 would allow continuing, as the last check of this test shows, so false here
    // confirms that SetRunStatus(1, 2) was dropped.
    EXPECT_FALSE(list.CanContinueRun());
    EXPECT_EQ(list.CountLoadedEntries(), 0);
    EXPECT_TRUE(Errors().empty());

    // Single-entry mode on entry 1 of a three-entry list.
    CAnalysisSamplesData three = AnalysisList();
    three.SetSingleEntry(1);
    EXPECT_FALSE(three.IsEntrySelectable(0));
    EXPECT_TRUE(three.IsEntrySelectable(1));
    // Run status 1 permits aborting and pausing, status 2 permits continuing. The questions are
    // answered from entry 1, the one selected by single-entry mode.
    three.SetRunStatus(1, 1);
    EXPECT_TRUE(three.CanAbortRun());
    EXPECT_TRUE(three.CanPauseRun());
    three.SetRunStatus(1, 2);
    EXPECT_TRUE(three.CanContinueRun());
}

TEST_F(AnalysisSamplesDataTest, FileOpenInAFrameIsSharedAndGivenBackOnRelease)
{
    CFramesDouble frames;
    CFollowerDouble follower;
    MakeSample("a.SMP", "open elsewhere");
    auto pShown = OpenShared("a.SMP");
    CContainer* pFrame = frames.AddFrame(pShown);

    // Declared after the frames and the follower, so it is destroyed before them and can still
    // reach both while it goes.
    CAnalysisSamplesData list = AnalysisList();
    list.SetFollower(&follower);
    list.LoadEntry(0, Spec("a.SMP"), CAnalysisSamplesData::ACCESS_EDIT, true);
    // The same pointer, not merely an equal sample: the list shares the frame's object instead of
    // reading the file a second time, so both sides work on one copy.
    EXPECT_EQ(list.GetSampleEntry(0), pShown);
    EXPECT_EQ(list.GetEntryEditor(0), pFrame);
    EXPECT_FALSE(frames.Frame(pFrame).bOwns);

    list.ReleaseEntry(0);
    EXPECT_TRUE(frames.Frame(pFrame).bOwns);
    EXPECT_EQ(frames.Frame(pFrame).pObject, pShown);
    EXPECT_EQ(frames.m_HandBacks, std::vector<CContainer*>{pFrame});
    EXPECT_EQ(follower.stopped, std::vector<CContainer*>{pFrame});
    EXPECT_EQ(list.GetSampleEntry(0), nullptr);
    EXPECT_EQ(list.GetEntryEditor(0), nullptr);
    EXPECT_EQ(list.GetEntryFile(0), Spec("a.SMP"));   // the file stays chosen
    EXPECT_TRUE(fs::exists(Path("a.SMP")));

    // An editor the list opened gets the object when the entry goes.
    list.ReloadEntry(0, CAnalysisSamplesData::ACCESS_EDIT, true);
    ASSERT_EQ(list.GetSampleEntry(0), pShown);
    list.ReleaseEntry(0);
    // The frame closes and its object goes; the list opens its own.
    frames.Frame(pFrame).bClosed = true;
    frames.Frame(pFrame).pObject.reset();
    // The test's own reference must go too; otherwise the old object would live on. The closed
    // frame is no longer found by file, so the reload cannot share it.
    pShown.reset();
    list.ReloadEntry(0, CAnalysisSamplesData::ACCESS_EDIT, true);
    auto pOwn = list.GetSampleEntry(0);
    ASSERT_NE(pOwn, nullptr);
    EXPECT_EQ(list.GetEntryEditor(0), nullptr);
    CContainer* pEditor = list.OpenEntryEditor(0);
    ASSERT_NE(pEditor, nullptr);
    // The null result means that no new editor was made, not that the call failed; the front
    // counter below shows what happened instead.
    EXPECT_EQ(list.OpenEntryEditor(0), nullptr);   // brought to the front instead
    EXPECT_EQ(frames.Frame(pEditor).nFronts, 1);
    list.ReleaseEntry(0);
    // The double's OpenEditor stores no object in its frame, so finding pOwn here proves that the
    // release handed it over.
    EXPECT_EQ(frames.Frame(pEditor).pObject, pOwn);
    EXPECT_TRUE(frames.Frame(pEditor).bOwns);
}

TEST_F(AnalysisSamplesDataTest, CanCloseEntryFilesStopsAtAFrameThatRefuses)
{
    CFramesDouble frames;
    MakeSample("a.SMP", "a");
    MakeSample("b.SMP", "b");
    CAnalysisSamplesData list = AnalysisList();
    ASSERT_TRUE(list.SetEntryFile(0, Spec("a.SMP"), true, true));
    ASSERT_TRUE(list.SetEntryFile(1, Spec("b.SMP"), true, true));
    // These frames hold objects opened separately from the list's own, so the list has to find
    // them by file. With the frame of entry 0 refusing, the frame of entry 1 must not have been
    // closed.
    CContainer* pA = frames.AddFrame(OpenShared("a.SMP"));
    CContainer* pB = frames.AddFrame(OpenShared("b.SMP"));
    frames.Frame(pA).bRefuseClose = true;
    EXPECT_FALSE(list.CanCloseEntryFiles());
    EXPECT_FALSE(frames.Frame(pB).bClosed);
    frames.Frame(pA).bRefuseClose = false;
    EXPECT_TRUE(list.CanCloseEntryFiles());
    EXPECT_TRUE(frames.Frame(pA).bClosed);
    EXPECT_TRUE(frames.Frame(pB).bClosed);
}

TEST_F(AnalysisSamplesDataTest, SetEntryFileFillsTheIdentifierMarkerWithTheBaseName)
{
    MakeSample("PORT1.SMP", "run $ today");
    CAnalysisSamplesData list = AnalysisList();
    ASSERT_TRUE(list.SetEntryFile(0, Spec("PORT1.SMP"), true, true));
    // The "$" in the description is replaced by the file name without its extension, so PORT1.SMP
    // yields PORT1.
    EXPECT_EQ(smpfile::U(list.GetSampleEntry(0)->GetDescription()), "run PORT1 today");
    // The list lets go of its object first, so that the reread shows what was saved to the file.
    list.ReleaseEntryFiles();
    auto pReread = Open("PORT1.SMP");
    EXPECT_EQ(smpfile::U(pReread->GetDescription()), "run PORT1 today");   // saved into its own file
}

TEST_F(AnalysisSamplesDataTest, RunHeaderSeesTheEntriesThroughItsInterface)
{
    MakeSample("a.SMP", "a");
    CAnalysisSamplesData list = AnalysisList();
    ASSERT_TRUE(list.SetEntryFile(1, Spec("a.SMP"), true, true));
    CRunSampleList& ports = list;
    EXPECT_EQ(ports.GetPortCount(), 3);
    EXPECT_FALSE(ports.IsSinglePort());
    EXPECT_EQ(ports.GetPortSample(0), nullptr);
    ASSERT_NE(ports.GetPortSample(1), nullptr);
    EXPECT_EQ(ports.GetPortSample(1)->GetFileSpec(), Spec("a.SMP"));
    // Index 3 is one past the last entry and yields null, so a caller may probe beyond the end.
    EXPECT_EQ(ports.GetPortEntry(3), nullptr);

    // The selected flag is the command mark, the status the run status.
    list.SetRunStatus(1, 2);
    EXPECT_EQ(ports.GetPortEntry(1)->nStatus, 2);
    // Writing through the pointer changes the list itself: the interface gives out the entry and
    // not a copy, which the address comparison below confirms.
    ports.GetPortEntry(1)->bSelected = 1;
    EXPECT_TRUE(list.IsCommandMarked(1));
    EXPECT_EQ(list.GetCommandMarkRef(1), &ports.GetPortEntry(1)->bSelected);

    // A log entry reaches the sample's own log.
    CSampleLog* pLog = list.GetSampleEntry(1)->GetSampleLog();
    ASSERT_NE(pLog, nullptr);
    const auto nBefore = pLog->GetCount();
    ports.GetPortSample(1)->AddLogEntry(CDateTime(), CStr(u"cancelled"), 0);
    EXPECT_EQ(pLog->GetCount(), nBefore + 1);

    ports.SetStopMark(true);   // nothing here
    list.ReleaseEntry(1);
    EXPECT_EQ(ports.GetPortSample(1), nullptr);
}

} // namespace
