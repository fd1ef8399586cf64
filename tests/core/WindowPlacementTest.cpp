// Window placements kept in a settings key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SettingsFile.h"
#include "core/WindowPlacement.h"
#include "platform/PrivateProfile.h"
#include "support/TestSupport.h"

namespace {

// A window that records what the placement asks of it.
class CFakeWindow : public CPlacementWindow {
public:
    // A refusal leaves the caller's placement untouched but is still counted, so m_nGets counts
    // the questions asked, not the answers given.
    bool GetPlacement(SWindowPlacement& placement) override
    {
        ++m_nGets;
        if (!m_bCanGet)
            return false;
        placement = m_Current;
        return true;
    }
    // The applied placement also becomes the current one, so a later GetPlacement returns it as a
    // real window would. That is how a Save right after Attach stores what was just applied.
    void SetPlacement(const SWindowPlacement& placement) override
    {
        m_Applied.push_back(placement);
        m_Current = placement;
    }
    // Only recorded: it does not change m_Current, so the show command that Save reads comes from
    // SetPlacement or from the test.
    void Show(int showCmd) override { m_Shows.push_back(showCmd); }
    void RepaintMainWindow() override { ++m_nRepaints; }

    // Set to false, this plays a window that cannot report its placement.
    bool m_bCanGet = true;
    SWindowPlacement m_Current;
    std::vector<SWindowPlacement> m_Applied;
    std::vector<int> m_Shows;
    int m_nGets = 0;
    int m_nRepaints = 0;
};

struct Fixture {
    Fixture()
        : path((halden::test::FreshFolder() / "halden.INI").string()),
          settings(CFileSpec(CStr::FromUtf8(path)))
    {
    }

    // Writes to the profile directly, past CWindowPlacement, and must run before the placement is
    // constructed, because the constructor reads the key. A failed ASSERT here leaves only this
    // method; the test goes on.
    void Store(const char16_t* text) const
    {
        ASSERT_TRUE(platform::WriteProfileString(settings.GetProfilePath(), u"private",
                                                 u"MainWinPos", text));
    }
    std::u16string Stored() const
    {
        return platform::ReadProfileString(settings.GetProfilePath(), u"private", u"MainWinPos",
                                           u"<none>");
    }

    // Must stay above settings: members are built in the order of declaration, and settings is
    // built from path.
    std::string path;
    CSettingsFile settings;
};

SWindowPlacement Placement(UINT show, LONG l, LONG t, LONG r, LONG b)
{
    SWindowPlacement p;
    p.showCmd = show;
    // Both points at -1 -1 give the four -1 numbers in the middle of the stored texts below.
    p.ptMinPosition = {-1, -1};
    p.ptMaxPosition = {-1, -1};
    p.rcNormalPosition = {l, t, r, b};
    return p;
}

} // namespace

TEST(WindowPlacementTest, StoredTextRestoresANormalWindow)
{
    Fixture f;
    // The eleven numbers are: open, flags, show command, minimized x and y, maximized x and y,
    // then left, top, right, bottom.
    f.Store(u"1 0 1 10 10 -1 -1 100 100 900 700");
    CWindowPlacement placement(f.settings, CStr(u"private"), CStr(u"MainWinPos"), false);
    EXPECT_TRUE(placement.IsLoaded());
    // The default passed above is false, so this true comes from the stored first number.
    EXPECT_TRUE(placement.WasOpen());
    const SWindowPlacement& p = placement.GetPlacement();
    // The length is not part of the text. The structure has eleven 4-byte fields, itself included,
    // which makes 44.
    EXPECT_EQ(p.length, 44u);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.showCmd, 1u);
    EXPECT_EQ(p.ptMinPosition.x, 10);
    EXPECT_EQ(p.ptMinPosition.y, 10);
    EXPECT_EQ(p.ptMaxPosition.x, -1);
    EXPECT_EQ(p.ptMaxPosition.y, -1);
    EXPECT_EQ(p.rcNormalPosition.left, 100);
    EXPECT_EQ(p.rcNormalPosition.top, 100);
    EXPECT_EQ(p.rcNormalPosition.right, 900);
    EXPECT_EQ(p.rcNormalPosition.bottom, 700);

    CFakeWindow window;
    placement.Attach(&window, true);
    ASSERT_EQ(window.m_Applied.size(), 1u);
    EXPECT_EQ(window.m_Applied[0].showCmd, 1u);
    EXPECT_EQ(window.m_Applied[0].rcNormalPosition.left, 100);
    EXPECT_EQ(window.m_Applied[0].rcNormalPosition.bottom, 700);
    // Show gets the stored command once, after the placement has been applied.
    EXPECT_EQ(window.m_Shows, std::vector<int>{1});
    EXPECT_EQ(window.m_nRepaints, 1);
    EXPECT_TRUE(placement.WasOpen());
    EXPECT_TRUE(placement.IsBound());
    // Attach ends with Save: the window's placement is stored at once.
    EXPECT_EQ(f.Stored(), u"1 0 1 10 10 -1 -1 100 100 900 700");
    // Needed before the test ends: window is declared after placement and so is destroyed first,
    // and a placement still bound would ask a dead window in its destructor.
    placement.Detach(&window, true);
}

TEST(WindowPlacementTest, AttachHiddenAppliesTheRectangleButStaysHidden)
{
    Fixture f;
    f.Store(u"0 0 3 0 0 -1 -1 20 30 420 330");
    CWindowPlacement placement(f.settings, CStr(u"private"), CStr(u"MainWinPos"), true);
    EXPECT_FALSE(placement.WasOpen());   // the stored flag replaces the default
    CFakeWindow window;
    placement.Attach(&window, false);
    ASSERT_EQ(window.m_Applied.size(), 1u);
    // The stored command 3 is replaced by hide, while the rectangle 20 30 420 330 is still handed
    // over. The window then has its place ready for when it is shown.
    EXPECT_EQ(window.m_Applied[0].showCmd, static_cast<UINT>(kPlacementShowHide));
    EXPECT_EQ(window.m_Applied[0].rcNormalPosition.left, 20);
    EXPECT_EQ(window.m_Applied[0].rcNormalPosition.right, 420);
    EXPECT_TRUE(window.m_Shows.empty());
    EXPECT_EQ(window.m_nRepaints, 0);
    // The Save that ends Attach takes the window's placement: hidden.
    EXPECT_EQ(placement.GetPlacement().showCmd, static_cast<UINT>(kPlacementShowHide));
    // An attached window counts as open even while hidden; the stored 0 was turned into 1 by
    // Attach.
    EXPECT_TRUE(placement.WasOpen());
    placement.Detach(&window, false);
}

TEST(WindowPlacementTest, WithoutStoredPlacementTheWindowIsShownNormally)
{
    Fixture f;
    CWindowPlacement placement(f.settings, CStr(u"private"), CStr(u"MainWinPos"), true);
    EXPECT_FALSE(placement.IsLoaded());
    EXPECT_TRUE(placement.WasOpen());   // the default open flag

    CFakeWindow hidden;
    hidden.m_Current = Placement(0, 1, 2, 3, 4);
    placement.Attach(&hidden, false);
    // With nothing stored there is nothing to apply, so the window keeps the placement it came
    // with.
    EXPECT_TRUE(hidden.m_Applied.empty());
    EXPECT_TRUE(hidden.m_Shows.empty());
    EXPECT_EQ(hidden.m_nRepaints, 0);
    placement.Detach(&hidden, true);

    // A second settings file is needed: the Save that ended the first Attach has already written a
    // placement to f.
    Fixture g;
    CWindowPlacement second(g.settings, CStr(u"private"), CStr(u"MainWinPos"), false);
    CFakeWindow shown;
    shown.m_Current = Placement(1, 5, 6, 7, 8);
    second.Attach(&shown, true);
    EXPECT_TRUE(shown.m_Applied.empty());
    // Without a stored command, Show gets the normal one.
    EXPECT_EQ(shown.m_Shows, std::vector<int>{kPlacementShowNormal});
    EXPECT_EQ(shown.m_nRepaints, 1);
    EXPECT_TRUE(second.IsLoaded());   // written by the Save that ends Attach
    // The rectangle 5 6 7 8 is the window's own, read back by that Save.
    EXPECT_EQ(g.Stored(), u"1 0 1 -1 -1 -1 -1 5 6 7 8");
    second.Detach(&shown, true);
}

TEST(WindowPlacementTest, DetachStoresTheOpenFlagAndUnbinds)
{
    Fixture f;
    CWindowPlacement placement(f.settings, CStr(u"private"), CStr(u"MainWinPos"), false);
    CFakeWindow window;
    window.m_Current = Placement(3, 0, 0, 640, 480);
    placement.Attach(&window, true);
    // The window changes after Attach, so the text expected below can only come from a fresh
    // GetPlacement in Detach.
    window.m_Current = Placement(1, 50, 60, 850, 660);
    // Drops the repaint made by Attach, so the count below belongs to Detach alone.
    window.m_nRepaints = 0;

    // Closed by the user: stored with open 0, so that it stays closed.
    placement.Detach(&window, false);
    EXPECT_FALSE(placement.IsBound());
    EXPECT_FALSE(placement.WasOpen());
    EXPECT_EQ(window.m_nRepaints, 1);
    EXPECT_EQ(f.Stored(), u"0 0 1 -1 -1 -1 -1 50 60 850 660");

    // Detach on an unbound object changes only the open flag.
    const int gets = window.m_nGets;
    // Set to true first, so that the change made by Detach can be seen.
    placement.SetOpen(true);
    placement.Detach(&window, false);
    EXPECT_FALSE(placement.WasOpen());
    // No question to the window means no save: the file keeps its text, and no repaint follows.
    EXPECT_EQ(window.m_nGets, gets);
    EXPECT_EQ(window.m_nRepaints, 1);
    EXPECT_EQ(f.Stored(), u"0 0 1 -1 -1 -1 -1 50 60 850 660");

    // Still open when the program ends: stored with open 1.
    placement.Attach(&window, true);
    placement.Detach(&window, true);
    EXPECT_TRUE(placement.WasOpen());
    // Only the first number differs from the text above; the reattached window was given the kept
    // rectangle and reported it back.
    EXPECT_EQ(f.Stored(), u"1 0 1 -1 -1 -1 -1 50 60 850 660");
}

TEST(WindowPlacementTest, SaveNeedsABoundWindowThatAnswers)
{
    Fixture f;
    CWindowPlacement placement(f.settings, CStr(u"private"), CStr(u"MainWinPos"), true);
    EXPECT_FALSE(placement.Save());   // unbound
    CFakeWindow window;
    window.m_bCanGet = false;
    placement.Attach(&window, true);
    // The Save inside Attach has failed as well, yet the window stays bound; the later Save
    // succeeds without a second Attach.
    EXPECT_FALSE(placement.Save());
    EXPECT_FALSE(placement.IsLoaded());
    EXPECT_EQ(f.Stored(), u"<none>");   // a failed GetPlacement writes nothing
    window.m_bCanGet = true;
    window.m_Current = Placement(2, 1, 2, 3, 4);
    EXPECT_TRUE(placement.Save());
    // One successful Save is enough to make the placement count as loaded.
    EXPECT_TRUE(placement.IsLoaded());
    placement.Detach(&window, true);
}

TEST(WindowPlacementTest, DestroyingABoundPlacementStoresIt)
{
    Fixture f;
    // Declared outside the block so that it outlives the placement, whose destructor still reads
    // from it.
    CFakeWindow window;
    window.m_Current = Placement(1, 11, 12, 13, 14);
    {
        CWindowPlacement placement(f.settings, CStr(u"private"), CStr(u"MainWinPos"), false);
        placement.Attach(&window, true);
        window.m_Current = Placement(3, 21, 22, 23, 24);
    }
    // Attach stored 11 12 13 14; these later numbers show that the destructor asked the window
    // again. The open flag is 1, as for a window still open when the program ends.
    EXPECT_EQ(f.Stored(), u"1 0 3 -1 -1 -1 -1 21 22 23 24");
}

TEST(WindowPlacementTest, ParsingTakesWhatIsThere)
{
    struct Case {
        const char16_t* text;
        int taken;
        int open;
        LONG right;      // normal right, 99 when untouched
        UINT showCmd;    // 77 when untouched
    };
    // Numbers are taken from the left, and the count says how many. In the second row the ninth to
    // eleventh are 6, 7, 8, so right is 7, and the rest of the line is ignored. The open number is
    // kept as it is, 5 or -1, not reduced to 0 or 1. After the number that is too large, the 1 is
    // not taken as the show command.
    const Case cases[] = {
        {u"1 0 1 10 10 -1 -1 100 100 900 700", 11, 1, 900, 1},
        {u"  1\t0   3 1 2 3 4 5 6 7 8 trailing", 11, 1, 7, 3},
        {u"0 0", 2, 0, 99, 77},              // fewer numbers keep the rest
        {u"1 2 x 4", 2, 1, 99, 77},          // stops at the first non-number
        {u"5 0 99999999999 1", 2, 5, 99, 77}, // a number beyond 32 bits stops
        {u"", 0, 42, 99, 77},
        {u"-1 -2 -3", 3, -1, 99, static_cast<UINT>(-3)},
    };
    for (const Case& c : cases) {
        SWindowPlacement p;
        // 77, 99 and 42 are markers that no row's text contains, so a field that still holds one
        // was not written.
        p.showCmd = 77;
        p.rcNormalPosition.right = 99;
        int open = 42;
        EXPECT_EQ(CWindowPlacement::ParsePlacement(CStr(c.text), open, p), c.taken)
            << std::string(CStr(c.text).ToUtf8());
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(p.rcNormalPosition.right, c.right);
        EXPECT_EQ(p.showCmd, c.showCmd);
    }
    // Negative flags and show commands go out as they came in.
    SWindowPlacement p = Placement(static_cast<UINT>(-3), -5, -6, 7, 8);
    p.flags = static_cast<UINT>(-2);
    // The UINT fields are printed as signed: flags come out as -2, not 4294967294, a number that
    // ParsePlacement would stop at.
    EXPECT_EQ(CWindowPlacement::FormatPlacement(-1, p).ToU16String(),
              u"-1 -2 -3 -1 -1 -1 -1 -5 -6 7 8");
}
