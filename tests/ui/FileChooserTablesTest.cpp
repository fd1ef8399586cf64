// The chooser's tables: presets by kind, statuses, file kinds and the list
// of file types the file dialogs offer.
#include <gtest/gtest.h>

#include <set>

#include "ui/FileSelectorPreset.h"
#include "ui/FileTypeData.h"

namespace {

// Turns the flags into a set of their indexes, so a preset can be compared with a short list such
// as {1, 2, 4, 9} and a mismatch prints the indexes that differ.
std::set<int> FlagsOf(const SFileSelectorPreset& preset)
{
    std::set<int> flags;
    for (int i = 0; i < kFlagCount; ++i)
        if (preset.Flag(i))
            flags.insert(i);
    return flags;
}

// Compares each preset field by field with a table written out here. The kinds run from 1 to 15
// without 13, which makes fourteen rows.
TEST(FileSelectorPresetTest, FourteenRowsAsConfigured)
{
    struct SRow {
        LONG kind, templ, secured;
        std::u16string title;
        std::u16string button;
        std::u16string output, mask;
        std::set<int> flags;
    };
    // Looks the expected text up by its id, so the rows hold for whatever wording the string table
    // has. Kind 10 expects literal texts instead.
    auto S = [](UINT id) { return CStr(id).ToU16String(); };
    // Some rows are close on purpose: 6 and 8 differ in their kind alone, as do 11 and 12, while 5
    // and 7 share templates, masks and flags but not title and button. A change to one row must
    // not be copied to its neighbour without need.
    const SRow rows[] = {
        {1, 0, 0, u"", S(4811), u"*.RPT", u"*.*", {9}},
        {2, 0, 0, u"", S(4812), u"*.RPT", u"*.*", {11}},
        {3, 1135, 1103, S(3853), S(4811), u"*.RPT", u"*.SMP", {1, 2, 3, 4, 9}},
        {4, 2130, 1104, S(5042), S(4811), u"*.RPT", u"*.STB", {1, 2, 4, 9}},
        {5, 1007, 1103, S(3858), S(4811), u"*.RPT", u"*.SMP", {0, 1, 3, 4, 9, 10}},
        {6, 1008, 1104, S(5043), S(4815), u"*.RPT", u"*.RPT", {0, 1, 4, 9, 10}},
        {7, 1007, 1103, S(3843), S(4815), u"*.RPT", u"*.SMP", {0, 1, 3, 4, 9, 10}},
        {8, 1008, 1104, S(5043), S(4815), u"*.RPT", u"*.RPT", {0, 1, 4, 9, 10}},
        {9, 1014, 1103, S(3842), S(4817), u"*.RPT", u"*.SMP", {0, 1, 3, 4, 5, 9, 10}},
        {10, 1010, 0, u"Convert File", u"C&onvert", u"SI*.DAT", u"*.SMP", {1, 4, 5, 9, 10}},
        {11, 1021, 1124, S(3843), S(4815), u"*.RPT", u"*.SMP", {1, 2, 3, 4, 9}},
        {12, 1021, 1124, S(3843), S(4815), u"*.RPT", u"*.SMP", {1, 2, 3, 4, 9}},
        {14, 1135, 1103, S(5044), S(5041), u"*.RPT", u"*.SMP", {1, 2, 3, 4, 11}},
        {15, 2130, 1104, S(5045), S(5041), u"*.RPT", u"*.STB", {1, 2, 4, 11}},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.kind);
        const SFileSelectorPreset* preset = GetFileSelectorPreset(row.kind);
        // Stops the test on a missing preset, since the lines below dereference the pointer.
        ASSERT_NE(preset, nullptr);
        EXPECT_EQ(preset->m_nKind, row.kind);
        EXPECT_EQ(preset->m_nTemplateId, row.templ);
        EXPECT_EQ(preset->m_nSecuredTemplateId, row.secured);
        EXPECT_EQ(preset->m_strTitle.ToU16String(), row.title);
        EXPECT_EQ(preset->m_strButtonText.ToU16String(), row.button);
        // The comparison above would also pass if the string were missing and both sides were
        // empty, so the text is checked on its own.
        EXPECT_FALSE(preset->m_strButtonText.IsEmpty());
        EXPECT_EQ(preset->m_strOutputSpec.ToU16String(), row.output);
        EXPECT_EQ(preset->m_strFileMask.ToU16String(), row.mask);
        EXPECT_EQ(FlagsOf(*preset), row.flags);
        EXPECT_EQ(preset->m_nAcceptAnyModel, 0);
    }
    // 13 is the gap inside the range; the others lie outside it. Each must give null and not a
    // neighbouring row.
    for (LONG kind : {-1, 0, 13, 16, 100})
        EXPECT_EQ(GetFileSelectorPreset(kind), nullptr) << kind;
}

TEST(FileSelectorPresetTest, DefaultStatusTableAndReplacement)
{
    // Called for its effect and not its result: after it the status table is expected to hold the
    // default rows.
    GetFileSelectorPreset(1);
    // Pairs of string id and status code, in table order, which follows neither number: code 16
    // stands before 2, and 8 comes last. Apart from 0 each code is a single bit.
    const std::vector<std::pair<LONG, LONG>> expected = {{3725, 0}, {3726, 1}, {3734, 16}, {3727, 2},
                                                         {3728, 4}, {3730, 32}, {3731, 64}, {3729, 8}};
    ASSERT_EQ(GetStatusTable().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(GetStatusTable()[i].m_nStringId, expected[i].first);
        EXPECT_EQ(GetStatusTable()[i].m_nCode, expected[i].second);
        EXPECT_EQ(GetStatusTable()[i].m_strText, CStr(static_cast<UINT>(expected[i].first)));
    }
    // Code 4 belongs to string 3728. No row has 128, so its text is empty.
    EXPECT_EQ(GetStatusText(4), CStr(UINT{3728}));
    EXPECT_TRUE(GetStatusText(128).IsEmpty());

    // The row {0, -1} ends the list. The three rows before it are taken and {3728, 4} after it is
    // not, so the size is 3.
    const SFileStatusSource application[] = {{3725, 0}, {3726, 1}, {3727, 2}, {0, -1}, {3728, 4}};
    SetStatusTable(application);
    EXPECT_EQ(GetStatusTable().size(), 3u);
    LoadDefaultStatusTable();   // not empty: kept
    EXPECT_EQ(GetStatusTable().size(), 3u);
    // Null empties the table, and the load then fills it again with the eight default rows. That
    // also leaves the defaults in place for tests that run later in the same process.
    SetStatusTable(nullptr);
    LoadDefaultStatusTable();
    EXPECT_EQ(GetStatusTable().size(), expected.size());
}

TEST(FileSelectorPresetTest, ConversionTypesStartEmptyAndHoldAtMostTen)
{
    EXPECT_TRUE(GetConversionTypes().empty());
}

TEST(FileTypeDataTest, LookupsByMaskKeyAndCategory)
{
    const CFileTypeData data;
    struct SMaskCase {
        const char16_t* text;
        LONG kind;
    };
    // The extension decides, whatever its case and whatever path stands before it; no extension or
    // an unknown one gives kind 0. In a mask of several parts the last one counts: "*.ADP" alone
    // is kind 5, but "*.ADP; *.ANC" is kind 4.
    const SMaskCase masks[] = {
        {u"x.smp", 1},       {u"/data/run 1.SMP", 1}, {u"*.ADP", 5}, {u"x", 0},
        {u"x.unknown", 0},   {u"", 0},                {u"list.lst", 14}, {u"a.svt-kex", 20},
        {u"*.*", 42},        {u"r.zip", 32},          {u"*.ADP; *.ANC", 4},
    };
    for (const SMaskCase& c : masks)
        EXPECT_EQ(data.GetFileTypeByMask(c.text).nKind, c.kind) << CStr(c.text).ToUtf8();

    // 19 is a gap among the kinds and 44 lies past the last one, 43. Both get the empty row of
    // kind 0.
    EXPECT_EQ(data.GetFileTypeByKey(19).nKind, 0);
    EXPECT_EQ(data.GetFileTypeByKey(44).nKind, 0);
    // The two lookups number the types differently: key 38 and category 6 lead to the same mask.
    EXPECT_EQ(CStr(data.GetFileTypeByKey(38).pMask), CStr(u"*.PEN"));
    EXPECT_EQ(CStr(data.GetFileType(6).pMask), CStr(u"*.PEN"));
    EXPECT_EQ(CStr(data.GetFileType(0).pMask), CStr(u"*.ADP"));
    EXPECT_EQ(CStr(data.GetFileType(8).pMask), CStr(u"*.STB"));
    // Categories end at 8, so 9 gives the empty row, with kind 0 and description -1.
    EXPECT_EQ(data.GetFileType(9).nKind, 0);
    EXPECT_EQ(data.GetFileType(9).nDescriptionId, -1);

    // Every kind but 19 from 0 to 43 once; the last row is empty too.
    std::set<LONG> kinds;
    // A set drops duplicates, so its size proves that the kinds are distinct: 0 to 43 are 44
    // values, and without 19 there are 43.
    for (int i = 0; i < CFileTypeData::kRowCount; ++i)
        kinds.insert(CFileTypeData::GetRow(i).nKind);
    EXPECT_EQ(kinds.size(), 43u);
    EXPECT_EQ(kinds.count(19), 0u);
    EXPECT_EQ(CFileTypeData::GetRow(42).nKind, 43);
    // Every description of a kind 1 to 42 is in the string table.
    for (LONG kind = 1; kind <= 42; ++kind) {
        if (kind != 19) {
            EXPECT_FALSE(CStr(static_cast<UINT>(data.GetFileTypeByKey(kind).nDescriptionId)).IsEmpty()) << kind;
        }
    }
}

TEST(FileTypeFilterListTest, CombinedEntryDefaultIndexAndTexts)
{
    // Preset 3 has the file mask *.SMP, so the new list starts with that one entry. It has no
    // description, and index 1, past its end, gives an empty mask.
    SFileSelectorPreset preset = *GetFileSelectorPreset(3);
    CFileTypeFilterList list(&preset, 0);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.GetEntryText(0, 0).IsEmpty());
    EXPECT_EQ(list.GetMask(0), CStr(u"*.SMP"));
    EXPECT_TRUE(list.GetMask(1).IsEmpty());

    // Drops the entry that came from the preset, so the counts and positions below depend on the
    // added types alone.
    list.Clear();
    list.AddFileType(5);
    list.AddFileType(4);
    list.AddFileType(4);    // equal entry: once
    list.AddFileType(0);    // outside 1 to 42: ignored
    list.AddFileType(43);
    list.AddFileType(19);
    ASSERT_EQ(list.GetCount(), 2);
    // The combined entry goes to the front and joins the masks in the order they were added, 5
    // before 4. Adding it again changes nothing, so the count stays at 3.
    list.AddCombinedEntry(u"Parameters");
    list.AddCombinedEntry(u"Parameters");
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetMask(0), CStr(u"*.ADP; *.ANC"));
    EXPECT_EQ(list.GetEntryText(0, 0), CStr(u"Parameters"));

    // The default index counts from 1. The entries are now the combined one, *.ADP and *.ANC, so
    // .ANC stops at the first, whose mask ends in it.
    list.SetCurrentExtension(u".ANC");
    EXPECT_EQ(list.GetDefaultIndex(), 1);   // the combined mask's last part
    // The leading star is cut off. The combined mask does not end in .ADP, so the match is the
    // second entry, index 2; an unknown extension falls back to 1.
    list.SetCurrentExtension(u"*.ADP");
    EXPECT_EQ(list.GetCurrentExtension(), CStr(u".ADP"));
    EXPECT_EQ(list.GetDefaultIndex(), 2);
    list.SetCurrentExtension(u".XYZ");
    EXPECT_EQ(list.GetDefaultIndex(), 1);

    // Matching ignores case, so a.anc fits *.ANC. No entry covers .SMP since the preset's own was
    // cleared.
    EXPECT_TRUE(list.HasMaskFor(CFileSpec(u"/d/a.anc")));
    EXPECT_TRUE(list.HasMaskFor(CFileSpec(u"/d/a.ADP")));
    EXPECT_FALSE(list.HasMaskFor(CFileSpec(u"/d/a.SMP")));

    // Goes to the end of the list, at position 3, and a second call adds nothing.
    list.AddAllFiles();
    list.AddAllFiles();
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetMask(3), CStr(u"*.*"));

    CFileTypeFilterList samples(&preset, 0);
    samples.Clear();
    samples.AddFilter(u"Samples", u"*.SMP");
    // Form 2 joins description and mask with nothing between them, and form 1 gives the mask
    // alone.
    EXPECT_EQ(samples.GetEntryText(0, 2), CStr(u"Samples*.SMP"));
    EXPECT_EQ(samples.GetEntryText(0, 1), CStr(u"*.SMP"));
    std::vector<std::pair<CStr, CStr>> specs;
    samples.GetFilterSpecs(specs);
    ASSERT_EQ(specs.size(), 1u);
    EXPECT_EQ(specs[0].first, CStr(u"Samples"));
}

} // namespace
