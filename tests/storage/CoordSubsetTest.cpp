/*
 * Exercises parts (CTestPart, a CCoordSubset) bound to container files through a file manager: how
 * they are created from a file, share it, nest, copy, load and save. A typical test writes a
 * container, builds one or more parts on it with an access kind, and then checks both the part's
 * value and what the manager still holds open. Nested parts hang on a root and use its file, so
 * the root is built and attached before them. The object factory and the capability registry are
 * shared by the whole process, which is why the fixture empties them around the tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/OptionKeys.h"
#include "storage/BaseRequest.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/ShellServices.h"
#include "storage/SubsetFile.h"
#include "FileManagerTestUtil.h"

using namespace halden::test;
using namespace halden::test::filemgr;

namespace {

class CoordSubset : public CManagerTest {
protected:
    void SetUp() override
    {
        CManagerTest::SetUp();
        // A model map or selection left by another test in the same process would otherwise decide
        // which capabilities a part sees here.
        CapabilityRegistry::Instance().Clear();
    }
    void TearDown() override
    {
        CManagerTest::TearDown();
        CapabilityRegistry::Instance().Clear();
        ClearObjectFactory();
    }
};

// Stand-ins for the document classes the application registers.
template <WORD Code>
std::unique_ptr<CCoordSubset> CreateStandIn(const CFileSpec& spec, LONG kind)
{
    // The last argument builds the part unattached, and AttachToFile follows as a separate step
    // whose outcome is not looked at. A part whose file cannot be opened is therefore still
    // returned, and the caller tells the failure by IsValid, not by a null pointer.
    auto part = std::make_unique<CTestPart>(GetFileManager(), fs::path(spec.GetPath().ToUtf8()), kind, Code, false);
    part->AttachToFile();
    return part;
}

void RegisterStandIns()
{
    // The last argument is the kind by which CreateObjectForFile ranks the codes found in a file.
    // Four codes share kind 1 so that a tie can be tested as well.
    RegisterObjectFactory(300, &CreateStandIn<300>, 3);     // sample
    RegisterObjectFactory(338, &CreateStandIn<338>, 4);     // method
    RegisterObjectFactory(302, &CreateStandIn<302>, 2);     // analysis conditions
    RegisterObjectFactory(1021, &CreateStandIn<1021>, 1);   // sample tube
    RegisterObjectFactory(725, &CreateStandIn<725>, 1);     // degas conditions
    RegisterObjectFactory(320, &CreateStandIn<320>, 1);     // adsorptive
    RegisterObjectFactory(304, &CreateStandIn<304>, 1);     // report options
}

TEST_F(CoordSubset, TheFactoryPicksTheMainRecordOfAFile)
{
    RegisterStandIns();
    struct SCase {
        std::vector<WORD> codes;
        WORD created;   // 0: none
    };
    // Kind decides before code: in {302, 1021, 304} the kinds are 2, 1 and 1, so 302 wins although
    // 1021 is the larger number. In {1021, 725} both kinds are 1, and only then does the larger
    // code win.
    const SCase cases[] = {
        {{300, 338}, 338},        // a method holds a sample record too
        {{300, 302}, 300},        // a sample with its analysis conditions
        {{320}, 320},             // an adsorptive
        {{302, 1021, 304}, 302},  // the highest kind among the others
        {{1021, 725}, 1021},      // equal kinds: the highest code
        {{999, 1500}, 0},         // no registered code
    };
    int n = 0;
    for (const SCase& c : cases) {
        // Each case gets a file name of its own, file0.smp to file5.smp, so records of one case
        // cannot count in the next.
        const fs::path path = Path("file" + std::to_string(n++) + ".smp");
        WriteContainer(path, c.codes, {});
        std::unique_ptr<CCoordSubset> object = CreateObjectForFile(SpecOf(path), Hub::ACCESS_READ, true);
        if (c.created == 0) {
            EXPECT_EQ(object, nullptr) << path;
            continue;
        }
        ASSERT_NE(object, nullptr) << path;
        EXPECT_EQ(object->GetCode(), c.created) << path;
        EXPECT_TRUE(object->IsValid()) << path;
        // The cast holds because the registered creators build nothing but CTestPart. The value 7
        // is what a container written without an explicit value is expected to hold, so this shows
        // that the record was loaded and not just that the file was opened.
        EXPECT_EQ(static_cast<CTestPart*>(object.get())->m_nValue, 7) << path;
    }
    // With no file there are no codes to choose from, so the result is null, unlike
    // CreateObjectForCode, which returns an invalid object when the file cannot be opened.
    EXPECT_EQ(CreateObjectForFile(SpecOf(Path("absent.smp")), Hub::ACCESS_READ, true), nullptr);
    // Each object died at the end of its loop pass, so a count above zero would mean that a hold
    // outlived its part or that choosing the code left the file open.
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
}

TEST_F(CoordSubset, TheFirstRegistrationOfACodeWins)
{
    EXPECT_TRUE(RegisterObjectFactory(300, &CreateStandIn<300>, 3));
    EXPECT_FALSE(RegisterObjectFactory(300, &CreateStandIn<338>, 4));
    // The kind is still 3, so the refused call changed nothing in the existing entry.
    EXPECT_EQ(GetObjectFactory().at(300).nKind, 3);
    EXPECT_EQ(CreateObjectForCode(555, SpecOf(Path("x.smp")), Hub::ACCESS_WRITE, true), nullptr);
}

TEST_F(CoordSubset, AnObjectThatCannotBeOpenedSaysWhy)
{
    RegisterStandIns();
    // The watch has to be in place before the object is created, because the attempt to attach
    // happens inside CreateObjectForCode.
    CPostWatch watch;
    // The folder itself is missing. A missing file alone would not do, since a part with write
    // access may start on a file that does not exist yet.
    auto object = CreateObjectForCode(300, SpecOf(m_Folder / "missing" / "x.smp"), Hub::ACCESS_WRITE, true);
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->IsValid());
    EXPECT_TRUE(watch.AnyContains("does not exist")) << ::testing::PrintToString(watch.Posted());
    EXPECT_TRUE(watch.AnyContains((m_Folder / "missing" / "x.smp").string()));
}

TEST_F(CoordSubset, AReaderGetsTheCurrentDataOfTheWriter)
{
    const fs::path path = Path("shared.smp");
    WriteContainer(path, {300}, {}, 10);
    CTestPart writer(m_pManager.get(), path, Hub::ACCESS_WRITE, 300);
    ASSERT_EQ(writer.m_nValue, 10);
    writer.m_nValue = 99;   // edited, not saved

    // The file on disk still says 10, so 99 can only have come from the living writer, which is
    // asked for its data while the reader attaches.
    CTestPart reader(m_pManager.get(), path, Hub::ACCESS_READ, 300);
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.m_nValue, 99);

    // A holder that only reads hands nothing over; the writer still does.
    CTestPart second(m_pManager.get(), path, Hub::ACCESS_READ, 300);
    EXPECT_EQ(second.m_nValue, 99);
    CDataRequest plain(CBaseRequest::REQ_DATA, 1);
    EXPECT_EQ(reader.RespondToRequest(reader.GetRegistrationKey(), plain), CBaseZVI::ANSWER_NOT_CONCERNED);
    // Same request code as above but not a CDataRequest, so there is nowhere to put the data. The
    // writer has to look at the type of the request and refuse, not rely on the code alone.
    CBaseRequest notData(CBaseRequest::REQ_DATA, 1);
    EXPECT_EQ(writer.RespondToRequest(writer.GetRegistrationKey(), notData), CBaseZVI::ANSWER_REFUSE);
}

TEST_F(CoordSubset, AnswersToAccessRequests)
{
    const fs::path path = Path("access.smp");
    WriteContainer(path, {300}, {});
    CTestPart writer(m_pManager.get(), path, Hub::ACCESS_WRITE, 300);
    CTestPart holder(m_pManager.get(), path, Hub::ACCESS_HOLD, 300);
    CTestPart detached(m_pManager.get(), path, Hub::ACCESS_HOLD, 300, false);
    // All three parts name the same path, so one key serves for asking each of them.
    const SEventSourceKey fileKey = writer.GetFileName();

    struct SCase {
        LONG code;
        LONG value;
        int writerAnswer;
        int holderAnswer;
    };
    // The answer 0 appears only where the writer is asked to let in a second writer; a part that
    // merely holds the file answers 1 to the same request. A request with code 7 gets 2 from both,
    // whatever its value.
    const SCase cases[] = {
        {0, Hub::ACCESS_READ, 1, 1},  {0, Hub::ACCESS_WRITE, 0, 1}, {0, Hub::ACCESS_HOLD, 2, 2},
        {0, Hub::ACCESS_EDIT_SHARED, 2, 2}, {7, Hub::ACCESS_WRITE, 2, 2},
    };
    for (const SCase& c : cases) {
        CBaseRequest request(c.code, c.value);
        EXPECT_EQ(writer.RespondToRequest(fileKey, request), c.writerAnswer) << c.code << "/" << c.value;
        EXPECT_EQ(holder.RespondToRequest(fileKey, request), c.holderAnswer) << c.code << "/" << c.value;
        // This part was never attached, so its answer stays 2 for every request, even those the
        // attached parts grant or refuse.
        EXPECT_EQ(detached.RespondToRequest(fileKey, request), 2);
    }
    EXPECT_TRUE(writer.CanEdit());
    EXPECT_FALSE(holder.CanEdit());
}

TEST_F(CoordSubset, NestedPartsAndCodes)
{
    const fs::path path = Path("nested.smp");
    CTestPart root(m_pManager.get(), path, Hub::ACCESS_WRITE, 300, false);
    CTestPart child(&root, 302);
    CTestPart grandchild(&child, 1021);
    CTestPart second(&root, 320);
    // Parents are attached before their nested parts, because a nested part takes its file from
    // the root and opens none itself.
    root.AttachToFile();
    child.AttachToFile();
    grandchild.AttachToFile();
    second.AttachToFile();

    // The search goes through the whole tree: 1021 sits two levels below the root.
    EXPECT_EQ(root.FindPart(1021), &grandchild);
    EXPECT_EQ(root.FindPart(320), &second);
    EXPECT_EQ(root.FindPart(725), nullptr);
    EXPECT_EQ(grandchild.GetRoot(), &root);
    EXPECT_EQ(grandchild.GetSubsetFile(), root.GetSubsetFile());
    EXPECT_EQ(Utf8(grandchild.GetFileSpec().GetPath()), path.string());
    // The nested constructor takes no access kind; the answer comes from the root's hold.
    EXPECT_EQ(grandchild.GetAccessKind(), Hub::ACCESS_WRITE);
    EXPECT_TRUE(grandchild.CanEdit());

    // These two stay unattached, since AcceptsCode is asked only about the part's own code and
    // needs no file. Acceptance is one-way: 300 takes 338, but 338 does not take 300.
    CTestPart method(m_pManager.get(), Path("m.mth"), Hub::ACCESS_WRITE, 338, false);
    CTestPart report(m_pManager.get(), Path("r.rpt"), Hub::ACCESS_WRITE, 501, false);
    EXPECT_TRUE(root.AcceptsCode(300));
    EXPECT_TRUE(root.AcceptsCode(338));
    EXPECT_FALSE(root.AcceptsCode(302));
    EXPECT_FALSE(method.AcceptsCode(300));
    EXPECT_TRUE(report.AcceptsCode(341));

    // Written and read back as one file.
    root.m_nValue = 1;
    child.m_nValue = 2;
    grandchild.m_nValue = 3;
    second.m_nValue = 4;
    // An empty file spec stands for the file the part already holds. Saving the root writes its
    // nested parts too, at every level.
    ASSERT_NE(root.SaveToFile(CFileSpec()), 0);
    const std::set<WORD> codes = root.GetSubsetFile()->GetCodes();
    // Four codes belong to the four parts; 100 is in the file without belonging to any of them.
    EXPECT_EQ(codes, (std::set<WORD>{100, 300, 302, 320, 1021}));
    EXPECT_EQ(Utf8(root.GetSubsetFile()->GetAttribute(FATTR_LAYOUT_VERSION)), "V01.00");
    EXPECT_EQ(Utf8(root.GetSubsetFile()->GetAttribute(FATTR_KIND)), "Sample");
    EXPECT_EQ(Utf8(root.GetSubsetFile()->GetAttribute(FATTR_MODEL)), "HALDEN-1");
    // Set to zero in memory first, so that the 3 below can only come from loading the root, which
    // has to reach down to the grandchild.
    grandchild.m_nValue = 0;
    ASSERT_NE(root.LoadFromFile(CFileSpec(), Hub::ACCESS_READ), 0);
    EXPECT_EQ(grandchild.m_nValue, 3);
}

// A root part whose nested part is a member, copied with a nested part of
// its own.
class CPartWithInner : public CTestPart {
public:
    // The base is built unattached because m_Inner, which names this object as its parent, does
    // not exist until the base is complete. Both are attached in the body, parent first.
    CPartWithInner(CFileManager* manager, const fs::path& path)
        : CTestPart(manager, path, Hub::ACCESS_WRITE, 300, false), m_Inner(this, 302)
    {
        AttachToFile();
        m_Inner.AttachToFile();
    }
    // Copying the base brings no nested parts along, so the inner part is copied with the
    // constructor that takes a new parent. A plain copy of m_Inner would keep the other object as
    // its parent.
    CPartWithInner(const CPartWithInner& other) : CTestPart(other), m_Inner(other.m_Inner, this) {}

    // As a member it is built after the CTestPart base and destroyed before it, so the nested part
    // is gone by the time its parent's destructor runs.
    CTestPart m_Inner;
};

// Copies own no nested part of the part they copy: destroying either side
// first leaves the other whole (the sanitizers watch every step).
TEST_F(CoordSubset, CopiesAndTheirOriginalsOutliveEachOther)
{
    const fs::path path = Path("copied.smp");
    // Held by pointers so that the test can destroy originals and copies in an order that scopes
    // would not allow.
    auto root = std::make_unique<CTestPart>(m_pManager.get(), path, Hub::ACCESS_WRITE, 300, false);
    auto child = std::make_unique<CTestPart>(root.get(), 302);
    auto grandchild = std::make_unique<CTestPart>(child.get(), 1021);
    root->AttachToFile();
    child->AttachToFile();
    grandchild->AttachToFile();
    child->m_nValue = 2;

    // The root's copy starts without nested parts; the nested part's copy
    // looks through the same parent.
    auto rootCopy = std::make_unique<CTestPart>(*root);
    auto childCopy = std::make_unique<CTestPart>(*child);
    EXPECT_TRUE(rootCopy->GetChildren().empty());
    EXPECT_EQ(rootCopy->FindPart(1021), nullptr);
    EXPECT_TRUE(childCopy->GetChildren().empty());
    EXPECT_EQ(childCopy->GetParent(), root.get());
    EXPECT_EQ(childCopy->GetRoot(), root.get());
    EXPECT_EQ(childCopy->m_nValue, 2);
    // The parent lists its own nested parts only.
    EXPECT_EQ(root->GetChildren(), std::vector<CCoordSubset*>{child.get()});
    EXPECT_EQ(root->FindPart(302), child.get());

    // The nested parts go before the copies, which are used after.
    grandchild.reset();
    child.reset();
    // Had the copy taken over the original's list of nested parts, this search would walk through
    // destroyed objects.
    EXPECT_EQ(rootCopy->FindPart(302), nullptr);
    EXPECT_EQ(rootCopy->FindPart(1021), nullptr);
    EXPECT_EQ(Utf8(rootCopy->GetFileSpec().GetPath()), path.string());
    EXPECT_EQ(childCopy->GetRoot(), root.get());
    EXPECT_EQ(Utf8(childCopy->GetFileSpec().GetPath()), path.string());
    rootCopy.reset();

    // The parent goes before its nested part's copy: the copy stands alone.
    root.reset();
    // The root did not list this copy among its children, yet its destruction must still clear the
    // copy's parent pointer. A pointer left behind would send GetRoot into freed memory.
    EXPECT_EQ(childCopy->GetParent(), nullptr);
    EXPECT_EQ(childCopy->GetRoot(), childCopy.get());
    EXPECT_EQ(childCopy->FindPart(1021), nullptr);
    EXPECT_EQ(childCopy->m_nValue, 2);
    childCopy.reset();
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
}

// A part that copies its nested parts along has copies of its own: the copy
// finds, writes and outlives them whatever happens to the original.
TEST_F(CoordSubset, APartCopiesItsNestedPartsAlong)
{
    auto original = std::make_unique<CPartWithInner>(m_pManager.get(), Path("deep.smp"));
    original->m_Inner.m_nValue = 7;
    auto copy = std::make_unique<CPartWithInner>(*original);
    EXPECT_EQ(copy->GetChildren(), std::vector<CCoordSubset*>{&copy->m_Inner});
    EXPECT_EQ(copy->FindPart(302), &copy->m_Inner);
    EXPECT_EQ(copy->m_Inner.GetParent(), copy.get());
    // The 7 was set in memory and never saved, so it was carried over by the copy constructor and
    // not read from the file.
    EXPECT_EQ(copy->m_Inner.m_nValue, 7);
    EXPECT_EQ(original->GetChildren(), std::vector<CCoordSubset*>{&original->m_Inner});

    // A copy of the copy, then the original gone first.
    auto second = std::make_unique<CPartWithInner>(*copy);
    original.reset();
    copy->m_Inner.m_nValue = 8;
    EXPECT_EQ(copy->FindPart(302), &copy->m_Inner);
    EXPECT_EQ(second->FindPart(302), &second->m_Inner);
    // The first copy was changed to 8 after this one was made; the 7 shows that the two inner
    // parts share no data.
    EXPECT_EQ(second->m_Inner.m_nValue, 7);
    second.reset();
    copy.reset();
}

// A copy of a root part holds the original's file for reading: the
// original may be the file's last holder and go first, and the copy goes
// on reading the same file (the sanitizers watch every step).
TEST_F(CoordSubset, ACopyOfARootPartHoldsItsFile)
{
    const LONG kinds[] = {Hub::ACCESS_HOLD, Hub::ACCESS_READ, Hub::ACCESS_WRITE, Hub::ACCESS_EDIT_SHARED};
    for (const LONG kind : kinds) {
        SCOPED_TRACE(kind);
        const fs::path path = Path("held" + std::to_string(kind) + ".smp");
        // The attribute and the value 12 are both read back later through the copy, once the
        // original is gone.
        WriteContainer(path, {300}, {{FATTR_MODEL, CStr(u"HALDEN-1")}}, 12);
        auto original = std::make_unique<CTestPart>(m_pManager.get(), path, kind, 300);
        ASSERT_TRUE(original->IsValid());
        CSubsetFile* file = original->GetSubsetFile();
        ASSERT_NE(file, nullptr);

        auto copy = std::make_unique<CTestPart>(*original);
        EXPECT_TRUE(copy->IsValid());
        EXPECT_EQ(copy->GetSubsetFile(), file);
        // Whatever the original's access, the copy holds for reading only. Taking over a write
        // hold would give the file two writers.
        EXPECT_EQ(copy->GetAccessKind(), Hub::ACCESS_READ);
        EXPECT_EQ(original->GetAccessKind(), kind);
        EXPECT_FALSE(copy->CanEdit());
        EXPECT_EQ(m_pManager->GetOpenFileCount(), 1u);

        // The original, the file's only other holder, goes first.
        original.reset();
        // The pointer saved from the original is followed below, so the test stops here if the
        // file was closed or opened anew.
        ASSERT_EQ(m_pManager->FindOpenFile(SpecOf(path)), file);
        EXPECT_EQ(Utf8(copy->GetFileSpec().GetPath()), path.string());
        EXPECT_EQ(Utf8(file->GetAttribute(FATTR_MODEL)), "HALDEN-1");
        copy->m_nValue = 0;
        EXPECT_NE(copy->LoadFromFile(CFileSpec(), Hub::ACCESS_READ), 0);
        EXPECT_EQ(copy->m_nValue, 12);
        // A copy that only reads leaves the file to a new writer.
        {
            // The writer lives in a block of its own, so its hold is gone before the copy is reset
            // and the counts are checked.
            CTestPart writer(m_pManager.get(), path, Hub::ACCESS_WRITE, 300);
            EXPECT_TRUE(writer.IsValid());
            EXPECT_EQ(writer.GetAccessKind(), Hub::ACCESS_WRITE);
        }
        copy.reset();
        EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
        // Open files and registrations are counted separately: a part could release its file and
        // still be listed for events.
        EXPECT_EQ(m_pManager->GetRegistrationCount(), 0u);
    }
}

// A holder of the file that refuses every further holder: the copy gets no
// file, is not attached and touches nothing of the original's.
TEST_F(CoordSubset, ACopyWhoseHoldIsRefusedHasNoFile)
{
    class CRefuser : public CBaseZVI {
    public:
        // It refuses everything, so it has to join after the original; once it holds the file, no
        // further holder gets in.
        explicit CRefuser(Hub* hub) : CBaseZVI(hub) {}
        void OnFileEvent(const SEventSourceKey&, CBaseRequest&) override {}
        int RespondToRequest(const SEventSourceKey&, CBaseRequest&) override { return ANSWER_REFUSE; }
    };
    const fs::path path = Path("refused.smp");
    WriteContainer(path, {300}, {});
    auto original = std::make_unique<CTestPart>(m_pManager.get(), path, Hub::ACCESS_HOLD, 300);
    CRefuser refuser(m_pManager.get());
    CSubsetFile* file = m_pManager->Open(&refuser, SpecOf(path), Hub::ACCESS_READ, false, NSubsetFile::ACCESS_READ);
    ASSERT_EQ(file, original->GetSubsetFile());

    auto copy = std::make_unique<CTestPart>(*original);
    EXPECT_FALSE(copy->IsValid());
    EXPECT_EQ(copy->GetSubsetFile(), nullptr);
    // No hold means no access kind either. Reporting the original's kind here would make the copy
    // look like a holder.
    EXPECT_EQ(copy->GetAccessKind(), 0);
    original.reset();
    copy.reset();
    // The original and the copy are gone, so the refuser is the last holder. Had the copy's
    // destructor released a hold it never got, the file would have been closed too early.
    EXPECT_EQ(m_pManager->Release(&refuser, file), 0);
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
}

TEST_F(CoordSubset, SavingInPlaceNeedsTheWriteHold)
{
    const fs::path path = Path("inplace.smp");
    WriteContainer(path, {300}, {}, 5);
    const auto before = ReadFileBytes(path);
    {
        CTestPart reader(m_pManager.get(), path, Hub::ACCESS_READ, 300);
        reader.m_nValue = 6;
        // Three ways to write in place are tried: the empty spec, the part's own path spelled out,
        // and Flush. Each has to fail, and the bytes on disk are compared afterwards in case one
        // wrote something before failing.
        EXPECT_EQ(reader.SaveToFile(CFileSpec()), 0);
        EXPECT_EQ(reader.SaveToFile(SpecOf(path)), 0);
        EXPECT_EQ(reader.Flush(), 0);
    }
    EXPECT_EQ(ReadFileBytes(path), before);
    {
        CTestPart writer(m_pManager.get(), path, Hub::ACCESS_WRITE, 300);
        writer.m_nValue = 6;
        EXPECT_NE(writer.SaveToFile(SpecOf(path)), 0);
    }
    // The writer has to be gone by now. While it lives, a reader takes its value from it, and the
    // 6 would prove nothing about the file.
    CTestPart check(m_pManager.get(), path, Hub::ACCESS_READ, 300);
    EXPECT_EQ(check.m_nValue, 6);
}

TEST_F(CoordSubset, SaveAsMovesARootPartToTheNewFile)
{
    const fs::path oldPath = Path("old.smp");
    const fs::path newPath = Path("new.smp");
    WriteContainer(oldPath, {300, 1021}, {}, 5);
    CTestPart part(m_pManager.get(), oldPath, Hub::ACCESS_WRITE, 300);
    // After the save this pointer is only compared, never followed, because the old file is closed
    // by then.
    CSubsetFile* oldFile = part.GetSubsetFile();
    // Copied before the save, since the part's own key names the new file afterwards.
    const SEventSourceKey oldKey = part.GetRegistrationKey();
    part.m_nValue = 8;

    ASSERT_NE(part.SaveToFile(SpecOf(newPath)), 0);
    EXPECT_EQ(m_pManager->FindOpenFile(SpecOf(oldPath)), nullptr);   // released and closed
    ASSERT_NE(part.GetSubsetFile(), oldFile);
    EXPECT_EQ(Utf8(part.GetFileSpec().GetPath()), newPath.string());
    EXPECT_EQ(part.GetAccessKind(), Hub::ACCESS_WRITE);
    EXPECT_EQ(Utf8(part.GetRegistrationKey().name), newPath.string());
    EXPECT_FALSE(m_pManager->IsRegistered(&part, oldKey));
    // Only the part's own records are in the new file.
    EXPECT_EQ(part.GetSubsetFile()->GetCodes(), (std::set<WORD>{100, 300}));

    // The new file holds the data on disk.
    CFileManager other(CStr(u"HALDEN-1"), true);
    // A second manager knows nothing of the part that is still writing, so the value has to come
    // from disk and not from that part.
    CTestPart check(&other, newPath, Hub::ACCESS_READ, 300);
    EXPECT_EQ(check.m_nValue, 8);
}

TEST_F(CoordSubset, ASaveAsThatFailsLeavesThePartOnItsOldFile)
{
    const fs::path oldPath = Path("keep.smp");
    const fs::path newPath = Path("broken.smp");
    WriteContainer(oldPath, {300}, {}, 5);
    CTestPart part(m_pManager.get(), oldPath, Hub::ACCESS_WRITE, 300);
    CSubsetFile* oldFile = part.GetSubsetFile();
    part.m_bFailWrite = true;

    EXPECT_EQ(part.SaveToFile(SpecOf(newPath)), 0);
    EXPECT_EQ(part.GetSubsetFile(), oldFile);
    EXPECT_EQ(m_pManager->FindOpenFile(SpecOf(oldPath)), oldFile);
    // Exactly one: the failed save neither gave up the old hold nor took a second one.
    EXPECT_EQ(oldFile->GetOpenCount(), 1);
    EXPECT_EQ(part.GetAccessKind(), Hub::ACCESS_WRITE);
    EXPECT_EQ(Utf8(part.GetFileSpec().GetPath()), oldPath.string());
    EXPECT_EQ(m_pManager->FindOpenFile(SpecOf(newPath)), nullptr);

    // Still the writer of its old file.
    part.m_bFailWrite = false;
    part.m_nValue = 11;
    EXPECT_NE(part.SaveToFile(CFileSpec()), 0);
    CFileManager other(CStr(u"HALDEN-1"), true);
    CTestPart check(&other, oldPath, Hub::ACCESS_READ, 300);
    EXPECT_EQ(check.m_nValue, 11);
}

TEST_F(CoordSubset, ANestedPartSavedElsewhereStaysInItsParentsFile)
{
    const fs::path path = Path("parent.smp");
    CTestPart root(m_pManager.get(), path, Hub::ACCESS_WRITE, 300, false);
    CTestPart child(&root, 1021);
    root.AttachToFile();
    child.AttachToFile();
    child.m_nValue = 3;

    ASSERT_NE(child.SaveToFile(SpecOf(Path("tube.tub"))), 0);
    EXPECT_EQ(child.GetParent(), &root);
    EXPECT_EQ(child.GetSubsetFile(), root.GetSubsetFile());
    // A root part moves to the file it is saved to; a nested part only writes there, and the new
    // file is closed again when the save ends.
    EXPECT_EQ(m_pManager->FindOpenFile(SpecOf(Path("tube.tub"))), nullptr);

    // The copy holds the nested part as a root record with its attributes.
    CTestPart tube(m_pManager.get(), Path("tube.tub"), Hub::ACCESS_READ, 1021);
    EXPECT_EQ(tube.m_nValue, 3);
    EXPECT_EQ(Utf8(tube.GetSubsetFile()->GetAttribute(FATTR_KIND)), "Sample");
}

TEST_F(CoordSubset, SwitchAndLoadFromAnotherFile)
{
    WriteContainer(Path("a.smp"), {300}, {{FATTR_MODEL, CStr(u"M-A")}}, 1);
    WriteContainer(Path("b.smp"), {300}, {{FATTR_MODEL, CStr(u"M-B")}}, 2);
    CTestPart part(m_pManager.get(), Path("a.smp"), Hub::ACCESS_WRITE, 300);
    ASSERT_EQ(part.m_nValue, 1);

    // Loading from another file takes over its data but not its hold: the value becomes 2 while
    // the attribute is still that of a.smp, and b.smp is closed again.
    ASSERT_NE(part.LoadFromFile(SpecOf(Path("b.smp")), Hub::ACCESS_READ), 0);
    EXPECT_EQ(part.m_nValue, 2);
    EXPECT_EQ(Utf8(part.GetSubsetFile()->GetAttribute(FATTR_MODEL)), "M-A");
    EXPECT_EQ(m_pManager->FindOpenFile(SpecOf(Path("b.smp"))), nullptr);

    ASSERT_EQ(part.SwitchFile(SpecOf(Path("b.smp")), Hub::ACCESS_WRITE), 1);
    EXPECT_EQ(Utf8(part.GetFileSpec().GetPath()), Path("b.smp").string());
    EXPECT_EQ(m_pManager->FindOpenFile(SpecOf(Path("a.smp"))), nullptr);
    EXPECT_EQ(part.GetAccessKind(), Hub::ACCESS_WRITE);
    // Switching to the file it holds keeps the hold.
    ASSERT_EQ(part.SwitchFile(SpecOf(Path("b.smp")), Hub::ACCESS_WRITE), 1);
    ASSERT_NE(part.GetSubsetFile(), nullptr);
    // Releasing the file first could close it under the part, and opening it again without
    // releasing would leave the count at 2.
    EXPECT_EQ(part.GetSubsetFile()->GetOpenCount(), 1);
    EXPECT_TRUE(m_pManager->IsRegistered(&part, part.GetFileName()));
}

TEST_F(CoordSubset, ModelAttributesAreCompletedFromTheCache)
{
    const fs::path path = Path("old.smp");
    WriteContainer(path, {300}, {{FATTR_KIND, CStr(u"Sample")}});
    // The container was written without a model; the manager is given one here, and the part's
    // file is expected to show it once it is attached.
    ASSERT_TRUE(m_pManager->SetFileAttribute(SpecOf(path), FATTR_MODEL, CStr(u"HALDEN-OLD")));

    CTestPart part(m_pManager.get(), path, Hub::ACCESS_READ, 300);
    EXPECT_EQ(Utf8(part.GetSubsetFile()->GetAttribute(FATTR_MODEL)), "HALDEN-OLD");
    EXPECT_EQ(Utf8(part.GetSubsetFile()->GetAttribute(FATTR_CAPABILITY_MODEL)), "HALDEN-OLD");

    // A file not on disk yet is left alone.
    CTestPart fresh(m_pManager.get(), Path("fresh.smp"), Hub::ACCESS_WRITE, 300);
    EXPECT_EQ(fresh.GetSubsetFile()->GetAttributeGroup().GetCount(), 0);
}

TEST_F(CoordSubset, CapabilitiesFollowTheFilesModel)
{
    // Capability 1037 is listed with the value 0, so it looks up as false just like 9999, which is
    // not listed at all.
    RegisterModelCapabilities(CStr(u"HALDEN-1"), {{1032, 1}, {1037, 0}});
    RegisterModelCapabilities(CStr(u"HALDEN-2"), {{1045, 1}});
    SelectCurrentModel(CStr(u"HALDEN-1"));
    WriteContainer(Path("one.smp"), {300}, {{FATTR_MODEL, CStr(u"HALDEN-1")}});
    WriteContainer(Path("two.smp"), {300}, {{FATTR_MODEL, CStr(u"HALDEN-2")}, {FATTR_CAPABILITY_MODEL, CStr(u"HALDEN-2")}});
    WriteContainer(Path("none.smp"), {300}, {});

    CTestPart one(m_pManager.get(), Path("one.smp"), Hub::ACCESS_READ, 300);
    EXPECT_TRUE(LookUpCapability(one.GetPartMap(), 1032));
    EXPECT_FALSE(LookUpCapability(one.GetPartMap(), 1037));
    EXPECT_FALSE(LookUpCapability(one.GetPartMap(), 9999));
    // A registered model this program does not accept falls back to its own.
    CTestPart two(m_pManager.get(), Path("two.smp"), Hub::ACCESS_READ, 300);
    EXPECT_TRUE(LookUpCapability(two.GetPartMap(), 1032));
    CTestPart child(&two, 1021);
    // Compared by address: a nested part uses its root's map itself, not an equal one.
    EXPECT_EQ(&child.GetPartMap(), &two.GetPartMap());
    // A file without model: the current map.
    CTestPart none(m_pManager.get(), Path("none.smp"), Hub::ACCESS_READ, 300);
    EXPECT_TRUE(LookUpCapability(none.GetPartMap(), 1032));

    // An explicit choice may name a model that merely opening a file would not select. An unknown
    // name leaves the former map in force, so 1045 is still found after the second call.
    none.SetCapabilitiesFromText(CStr(u"HALDEN-2"));
    EXPECT_TRUE(LookUpCapability(none.GetPartMap(), 1045));
    none.SetCapabilitiesFromText(CStr(u"UNKNOWN"));
    EXPECT_TRUE(LookUpCapability(none.GetPartMap(), 1045));

    // The data-reduction edition takes the map of the model that wrote the
    // file.
    CFileManager reduction(CStr(CFileManager::kDataReductionModels[0]), false);
    CTestPart reduced(&reduction, Path("two.smp"), Hub::ACCESS_READ, 300);
    EXPECT_TRUE(LookUpCapability(reduced.GetPartMap(), 1045));
    EXPECT_FALSE(LookUpCapability(reduced.GetPartMap(), 1032));
}

TEST_F(CoordSubset, TheRegistrySharesItsUnchangingMaps)
{
    // A local registry, apart from the shared instance the parts use, so it starts without models
    // or a selection.
    CapabilityRegistry registry;
    EXPECT_EQ(registry.GetCurrentCapabilities(), nullptr);          // none before a selection
    EXPECT_EQ(registry.GetModelCapabilities(CStr(u"B")), nullptr);  // the current map
    registry.RegisterModelCapabilities(CStr(u"A"), {{1, 1}});
    const CapabilityMapPtr a = registry.GetModelCapabilities(CStr(u"A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(registry.GetModelCapabilities(CStr(u"A")), a);   // one map, shared
    EXPECT_TRUE(LookUpCapability(*a, 1));
    registry.SelectCurrentModel(CStr(u"A"));
    EXPECT_EQ(registry.GetCurrentCapabilities(), a);
    registry.SelectCurrentModel(CStr(u"B"));   // not registered: unchanged
    EXPECT_EQ(registry.GetCurrentCapabilities(), a);
    // Looking up an unregistered model gives the current map. Before the selection above, the same
    // call returned null.
    EXPECT_EQ(registry.GetModelCapabilities(CStr(u"B")), a);
    // Replacing a model's map leaves the holders of the old one, and the
    // current selection, with what they had.
    registry.RegisterModelCapabilities(CStr(u"A"), {{2, 1}});
    EXPECT_FALSE(LookUpCapability(*registry.GetModelCapabilities(CStr(u"A")), 1));
    // The selection holds on to the map and not to the model's name, so registering A again does
    // not change it until A is selected anew.
    EXPECT_TRUE(LookUpCapability(*registry.GetCurrentCapabilities(), 1));
    EXPECT_TRUE(LookUpCapability(*a, 1));
    registry.Clear();
    EXPECT_FALSE(registry.IsRegistered(CStr(u"A")));
    EXPECT_EQ(registry.GetCurrentCapabilities(), nullptr);
    // The pointer held here keeps the map alive even after the registry has dropped it.
    EXPECT_TRUE(LookUpCapability(*a, 1));
}

class CFrameShell : public CShellServices {
public:
    bool IsMainFrameWindow() const override { return true; }
    // The masks are in upper case while the test asks about a.thk, so matching has to ignore case.
    CStr GetFileTypeMask(LONG id) const override { return id == 4 ? CStr(u"*.THK") : CStr(u"*.ADP"); }
    bool GetDefaultObjectFile(WORD code, CFileSpec& file) const override
    {
        // For any other code the caller's file spec is left untouched and the result is false.
        if (code != 300)
            return false;
        file = m_Default;
        return true;
    }
    CFileSpec m_Default;
};

TEST_F(CoordSubset, RelatedFilesAndTheDefaultObject)
{
    const fs::path path = Path("default.smp");
    CTestPart part(m_pManager.get(), path, Hub::ACCESS_WRITE, 300, false);
    part.AddRelatedFileType({4, CStr(u"thickness")});
    EXPECT_FALSE(part.IsRelatedFile(SpecOf(Path("a.thk"))));   // no main frame
    EXPECT_FALSE(part.IsDefaultFile());

    CFrameShell shell;
    shell.m_Default = SpecOf(path);
    // Installed only from here on, so the checks above ran without a main frame. The shell is
    // declared before the scope and therefore outlives it.
    SScopedShell scope(&shell);
    EXPECT_TRUE(part.IsRelatedFile(SpecOf(Path("a.thk"))));
    EXPECT_FALSE(part.IsRelatedFile(SpecOf(Path("a.smp"))));
    EXPECT_TRUE(part.IsDefaultFile());
    part.AttachToFile();
    EXPECT_TRUE(part.GetRelatedFileTypes().empty());   // attaching clears them

    // The default object is written elsewhere but stays on its own file.
    part.m_nValue = 4;
    CSubsetFile* own = part.GetSubsetFile();
    // A root part would normally move to the new file. It stays because the shell names its own
    // file as the default object for code 300.
    ASSERT_NE(part.SaveToFile(SpecOf(Path("copy.smp"))), 0);
    EXPECT_EQ(part.GetSubsetFile(), own);
    EXPECT_EQ(m_pManager->FindOpenFile(SpecOf(Path("copy.smp"))), nullptr);
}

TEST_F(CoordSubset, ReportOpenErrorOfAnAttachedPartPostsNothing)
{
    CPostWatch watch;
    CTestPart part(m_pManager.get(), Path("fine.smp"), Hub::ACCESS_WRITE, 300);
    EXPECT_EQ(part.ReportOpenError(), 1);
    EXPECT_TRUE(watch.Posted().empty());
    EXPECT_TRUE(part.HasEditorFrame());   // held for writing: a frame of its own

    // Kept as a pointer to the base class on purpose: the delete below must run the derived
    // destructor, which needs a virtual one in CCoordSubset.
    CCoordSubset* copy = new CTestPart(part);
    EXPECT_TRUE(copy->IsValid());
    EXPECT_EQ(copy->GetSubsetFile(), part.GetSubsetFile());
    delete copy;   // holds nothing of its own: the file stays
    EXPECT_EQ(part.GetSubsetFile()->GetOpenCount(), 1);
}

TEST_F(CoordSubset, TheScratchFileGoesWithThePart)
{
    const fs::path scratch = Path("scratch.tmp");
    WriteFileText(scratch, "temporary");
    {
        CTestPart part(m_pManager.get(), Path("s.smp"), Hub::ACCESS_WRITE, 300);
        // From here the part is responsible for the file and removes it when it is destroyed at
        // the end of the block.
        part.SetScratchFile(SpecOf(scratch));
    }
    EXPECT_FALSE(fs::exists(scratch));
}

} // namespace
