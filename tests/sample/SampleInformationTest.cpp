// The sample information: defaults, the version-18 record byte for byte,
// the older layouts, the settings of the secured mode, the prompt marker,
// the suffix index and the summary table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Str.h"
#include "reports/model/ReportModel.h"
#include "sample/GasAdsSmpInfo.h"
#include "SampleTestUtil.h"

namespace {

constexpr int kSeedInfo = 0;

// The user-parameter list as new parts write it.
std::string DefaultUserParameterList()
{
    // The list starts with its version 1 and the count 3. The count leaves out the template entry,
    // which is written first, so four entries follow; each has its own version 2, a name, a value
    // and an omit flag.
    smptest::Bytes b;
    b.U8(1).U16(3).U16(0);
    b.U8(2).Str(smptest::L(4025)).F64(0.0).U16(1);
    for (int i = 1; i <= 3; ++i)
        b.U8(2).Str(smptest::L(4025) + " " + std::to_string(i)).F64(0.0).U16(1);
    return b.str();
}

// Fields of an older record of the current layout (versions 15 to 17).
struct SCurrentLayout {
    int version = 17;
    // Differs from the 0.25 written in the later mass fields, so a test can tell which of the two
    // places the mass was read from.
    double leadingMass = 0.75;
    unsigned sampleType = 0;
    std::string comment = "Dried overnight";
    double density = 2.25;
    std::string source = "METHOD.MTH";
};

// Stops before the sub-version byte and the user-parameter list. A caller appends those, and the
// later mass fields where the sub-version has them, to get a complete record.
std::string CurrentLayoutRecord(const SCurrentLayout& f)
{
    smptest::Bytes b;
    b.U8(static_cast<unsigned>(f.version)).F64(f.leadingMass).U16(f.sampleType);
    b.Str("Alumina").Str("Kim").Str("Lab 2").Str("");
    // The omit flags of prompts 2, 3 and 4; prompt 1 has no flag in the record.
    b.U16(0).U16(1).U16(1);
    b.Str("Sample:").Str("Operator:").Str("Submitter:").Str("").Str(f.comment);
    b.F64(f.density).U16(1);
    // The suffix texts are numbered from 1, so index 27 here is read back as suffix 28.
    for (int i = 0; i < 676; ++i)
        b.Str(i == 27 ? "suffix 28" : "");
    b.Str("aux1").Str("aux2").Str("aux3").Str("aux4");
    // Nine 16-bit words of the time field, each with its own value.
    for (int i = 0; i < 9; ++i)
        b.U16(static_cast<unsigned>(i + 1));
    b.Str("abc");
    // Only version 17 ends with the source name; versions 15 and 16 stop at the short text.
    if (f.version >= 17)
        b.Str(f.source);
    return b.str();
}

// An older record of versions 2 to 14 (not 1), with every field the
// version has.
struct SOlderLayout {
    int version = 7;
    double density = 2.5;
    std::string comment;
};

// Each version keeps the fields of the earlier ones and adds its own at a fixed place, so the
// order of these checks is the order in the record. Texts have fixed widths here, unlike the
// strings of the current layout. A version 14 record goes on with a sub-version byte and the user
// parameters, which the caller adds.
std::string OlderRecord(const SOlderLayout& f)
{
    const int v = f.version;
    smptest::Bytes b;
    b.U8(static_cast<unsigned>(v)).F64(0.5).U16(0);
    b.Fixed("Alumina", 51).Fixed("Kim", 41).Fixed("Lab 2", 41);
    b.U16(0).U16(1);
    b.Fixed("Sample:", 21).Fixed("Operator:", 21).Fixed("Submitter:", 21);
    // Version 4 has a narrower comment than the later ones, so everything behind it would shift if
    // the widths were mixed up. Versions below 4 write no comment at all.
    if (v == 4)
        b.Fixed(f.comment, 255);
    else if (v >= 5)
        b.Fixed(f.comment, 512);
    if (v >= 6)
        b.F64(f.density).U16(0);
    if (v >= 9)
        for (int i = 0; i < 676; ++i)
            b.Str("");
    if (v >= 10)
        b.Str("aux1").Str("aux2");
    // The 18 zero bytes take the place of the nine 16-bit time words of the current layout.
    if (v >= 11)
        b.Str("aux3").Str("aux4").Zeros(18);
    // Prompt 4 comes as a group of its own with flag, value and caption, and not next to the other
    // three prompts.
    if (v >= 12)
        b.U16(0).Fixed("Vial 4", 41).Fixed("Vial:", 21);
    if (v >= 14)
        b.Fixed("xyz", 3);
    return b.str();
}

} // namespace

TEST(SampleInformation, NewPartDefaults)
{
    CGasAdsSmpInfo info;
    EXPECT_EQ(smptest::U(info.GetPromptValue(1)), "$");
    EXPECT_EQ(info.IsPromptOmitted(1), 0);
    EXPECT_EQ(info.IsPromptOmitted(2), 0);
    EXPECT_EQ(info.IsPromptOmitted(3), 0);
    EXPECT_NE(info.IsPromptOmitted(4), 0);
    // Captions 1 to 4 are the strings 4026 to 4029; string 4025 itself is the name stem of the
    // user parameters.
    for (WORD i = 1; i <= 4; ++i)
        EXPECT_EQ(smptest::U(info.GetPromptCaption(i)), smptest::L(4025 + i));
    EXPECT_EQ(smptest::U(info.m_SourceName), smptest::L(4173));
    const CSampleMass& mass = info.GetSampleMassBlock();
    EXPECT_EQ(mass.m_MassType, 0);
    EXPECT_EQ(mass.m_Mass.GetValue(), 1.0);
    EXPECT_EQ(mass.m_TareMass.GetValue(), 1.0);
    // The default gross mass fits the others: mass 1 plus tare 1 gives 2.
    EXPECT_EQ(mass.m_GrossMass.GetValue(), 2.0);
    EXPECT_EQ(mass.m_Density.GetValue(), 1.0);
    EXPECT_EQ(info.m_SampleType, 0);
    const CUserParameterList& list = info.GetUserParameterList();
    ASSERT_EQ(list.GetCount(), 3);
    for (WORD i = 0; i < 3; ++i) {
        EXPECT_EQ(smptest::U(list.GetAt(i).m_Name), smptest::L(4025) + " " + std::to_string(i + 1));
        EXPECT_EQ(list.GetAt(i).m_Value, 0.0);
        EXPECT_EQ(list.GetAt(i).m_Omit, 1);
    }
    // Past the end: the template entry.
    EXPECT_EQ(smptest::U(list.GetAt(3).m_Name), smptest::L(4025));
}

TEST(SampleInformation, Version18RecordBytes)
{
    // The fields set here differ from their defaults and mostly from one another, so a swapped or
    // skipped field changes the bytes compared below.
    CGasAdsSmpInfo info;
    info.m_SampleType = 1;
    info.m_PromptValue1 = CStr(u"Alumina 000-042");
    info.m_PromptValue4 = CStr(u"four");
    info.m_OmitPrompt3 = 1;
    info.m_OmitPrompt4 = 0;
    info.m_PromptCaption4 = CStr(u"Vial:");
    info.m_Comments = CStr(u"Dried overnight");
    info.m_MassBlock.m_MassType = CSampleMass::MASS_BY_DIFFERENCE;
    info.m_MassBlock.m_Mass = DSampleMass(0.1234);
    info.m_MassBlock.m_TareMass = DSampleMass(10.5);
    info.m_MassBlock.m_GrossMass = DSampleMass(10.6234);
    info.m_MassBlock.m_Density = DSampleDensity(3.5);
    info.m_AuxWord = 1;
    // Index 1 and index 676 are the two ends of the table, which has 26 * 26 entries counted from
    // 1.
    info.SetSuffixText({CStr(u"first"), 0});
    info.SetSuffixText({CStr(u"last"), 676});
    info.m_AuxText1 = CStr(u"a1");
    info.m_AuxText4 = CStr(u"a4");
    info.m_AuxTime.SetFromTime(1700000000);
    info.m_ShortText = CStr(u"xyz");
    info.m_SourceName = CStr(u"METHOD.MTH");
    info.GetUserParameterList().GetAt(1).m_Value = -12.5;

    smptest::Bytes b;
    // Unlike the older layouts, no leading mass follows the version byte; the mass is stored only
    // in the block further down.
    b.U8(18).U16(1).Str("Alumina 000-042").Str("").Str("").Str("four");
    b.U16(0).U16(1).U16(0);
    b.Str(smptest::L(4026)).Str(smptest::L(4027)).Str(smptest::L(4028)).Str("Vial:").Str("Dried overnight");
    // The mass block has its own version 1, then a 32-bit type, mass, tare, gross and density.
    b.U8(1).U32(1).F64(0.1234).F64(10.5).F64(10.6234).F64(3.5);
    b.U16(1);
    for (int i = 1; i <= 676; ++i)
        b.Str(i == 1 ? "first" : i == 676 ? "last" : "");
    b.Str("a1").Str("").Str("").Str("a4");
    // The expected words are taken from the object itself, so the test does not depend on how the
    // time value was split into date and hour, for example by the time zone.
    const CDateTime& t = info.m_AuxTime;
    for (short field : {t.GetSecond(), t.GetMinute(), t.GetHour(), t.GetDay(), t.GetMonth(), t.GetYear(),
                        t.GetWeekday(), t.GetDayOfYear(), t.GetDaylightSaving()})
        b.U16(static_cast<std::uint16_t>(field));
    b.Str("xyz").Str("METHOD.MTH");
    // The sub-version byte that precedes the user-parameter list.
    b.U8(2);
    smptest::Bytes list;
    list.U8(1).U16(3).U16(0).U8(2).Str(smptest::L(4025)).F64(0.0).U16(1);
    list.U8(2).Str(smptest::L(4025) + " 1").F64(0.0).U16(1);
    // GetAt(1) is the second parameter, because the template entry is not counted by the index.
    list.U8(2).Str(smptest::L(4025) + " 2").F64(-12.5).U16(1);
    list.U8(2).Str(smptest::L(4025) + " 3").F64(0.0).U16(1);
    b.Raw(list.str());

    const std::string written = smptest::Written(info, kSeedInfo);
    EXPECT_EQ(written, b.str());
    // The size the part announces must agree with what it writes.
    EXPECT_EQ(info.GetSize(), written.size());

    CGasAdsSmpInfo back;
    ASSERT_EQ(smptest::ReadFrom(back, written), 1U);
    // Writing the part again compares all stored fields at once; the checks after it only name
    // some of them singly.
    EXPECT_EQ(smptest::Written(back), written);
    EXPECT_EQ(back.GetVersion(), 18);
    EXPECT_TRUE(back.m_AuxTime == info.m_AuxTime);
    EXPECT_EQ(smptest::U(back.GetSuffixText(1)), "first");
    EXPECT_EQ(smptest::U(back.GetSuffixText(676)), "last");
    EXPECT_EQ(back.GetSampleMassBlock().m_MassType, 1);
    EXPECT_EQ(back.GetSampleMass().GetValue(), 0.1234);
    EXPECT_EQ(back.GetUserParameterList().GetAt(1).m_Value, -12.5);
}

TEST(SampleInformation, Version17MassValues)
{
    struct Case {
        int subVersion;
        unsigned typeWord;
        LONG type;
        double mass, tare, gross;
    };
    // With sub-version 2 the mass fields after the list win over the leading 0.75, and a type word
    // other than 1, such as 7, is read as type 0. With sub-version 1 the leading mass counts, and
    // gross is 1.0, neither the 2.0 of a new part nor the sum 1.75.
    const Case cases[] = {
        {2, 1, 1, 0.25, 12.0, 12.25},
        {2, 0, 0, 0.25, 12.0, 12.25},
        {2, 7, 0, 0.25, 12.0, 12.25},
        {1, 0, 0, 0.75, 1.0, 1.0},   // the leading mass, tare and gross at their default
    };
    for (const Case& c : cases) {
        // Names the failing case as one number: sub-version 2 with type word 7 shows as 207.
        SCOPED_TRACE(c.subVersion * 100 + static_cast<int>(c.typeWord));
        smptest::Bytes b;
        b.Raw(CurrentLayoutRecord({}));
        b.U8(static_cast<unsigned>(c.subVersion)).Raw(DefaultUserParameterList());
        // These fields stand at the very end, behind the user parameters, and sub-version 1 does
        // not have them.
        if (c.subVersion > 1)
            b.U16(c.typeWord).F64(0.25).F64(12.0).F64(12.25);
        CGasAdsSmpInfo info;
        ASSERT_EQ(smptest::ReadFrom(info, b.str(), kSeedInfo), 1U);
        const CSampleMass& m = info.GetSampleMassBlock();
        EXPECT_EQ(m.m_MassType, c.type);
        EXPECT_EQ(m.m_Mass.GetValue(), c.mass);
        EXPECT_EQ(m.m_TareMass.GetValue(), c.tare);
        EXPECT_EQ(m.m_GrossMass.GetValue(), c.gross);
        EXPECT_EQ(m.m_Density.GetValue(), 2.25);
        EXPECT_EQ(smptest::U(info.m_SourceName), "METHOD.MTH");
        EXPECT_EQ(smptest::U(info.GetPromptValue(2)), "Kim");
        EXPECT_EQ(smptest::U(info.GetSuffixText(28)), "suffix 28");
        EXPECT_EQ(smptest::U(info.m_ShortText), "abc");
    }
}

TEST(SampleInformation, Version16HasNoSourceName)
{
    SCurrentLayout f;
    f.version = 16;
    smptest::Bytes b;
    b.Raw(CurrentLayoutRecord(f)).U8(1).Raw(DefaultUserParameterList());
    CGasAdsSmpInfo info;
    // A new part starts with string 4173 as source name; reading a record without that field sets
    // it to empty and does not leave the start value.
    ASSERT_EQ(smptest::ReadFrom(info, b.str(), kSeedInfo), 1U);
    EXPECT_EQ(smptest::U(info.m_SourceName), "");
    EXPECT_EQ(smptest::U(info.m_Comments), "Dried overnight");
}

TEST(SampleInformation, OlderLayouts)
{
    // Version 11: prompt 4 omitted, caption and value empty.
    {
        CGasAdsSmpInfo info;
        // Version 11 ends with the time words and has neither prompt 4 nor user parameters, so the
        // record is complete as it is.
        ASSERT_EQ(smptest::ReadFrom(info, OlderRecord({11, 2.5, "c"}), kSeedInfo), 1U);
        EXPECT_NE(info.IsPromptOmitted(4), 0);
        EXPECT_EQ(smptest::U(info.GetPromptCaption(4)), "");
        EXPECT_EQ(smptest::U(info.GetPromptValue(4)), "");
        EXPECT_EQ(smptest::U(info.m_AuxText3), "aux3");
        EXPECT_EQ(smptest::U(info.GetPromptValue(1)), "Alumina");
        EXPECT_EQ(smptest::U(info.GetPromptCaption(3)), "Submitter:");
        EXPECT_EQ(info.GetSampleMass().GetValue(), 0.5);
    }
    // Version 12 and 14: prompt 4 and the short text.
    {
        CGasAdsSmpInfo info;
        smptest::Bytes b;
        // The record is completed with sub-version 1 and the list, as for the current layout but
        // without later mass fields.
        b.Raw(OlderRecord({14, 2.5, "c"})).U8(1).Raw(DefaultUserParameterList());
        ASSERT_EQ(smptest::ReadFrom(info, b.str(), kSeedInfo), 1U);
        EXPECT_EQ(info.IsPromptOmitted(4), 0);
        EXPECT_EQ(smptest::U(info.GetPromptCaption(4)), "Vial:");
        EXPECT_EQ(smptest::U(info.GetPromptValue(4)), "Vial 4");
        EXPECT_EQ(smptest::U(info.m_ShortText), "xyz");
    }
    // Version 7: densities outside 0.001 to 500 become 1.
    for (const auto& [stored, expected] : std::vector<std::pair<double, double>>{
             {0.0, 1.0}, {600.0, 1.0}, {2.5, 2.5}, {0.001, 0.001}, {500.0, 500.0}}) {
        SCOPED_TRACE(stored);
        CGasAdsSmpInfo info;
        ASSERT_EQ(smptest::ReadFrom(info, OlderRecord({7, stored, "c"}), kSeedInfo), 1U);
        EXPECT_EQ(info.GetSampleDensity().GetValue(), expected);
    }
    // Comments: none in version 3, 255 characters in 4, 512 in 5.
    const std::string longText(600, 'c');
    for (const auto& [version, length] : std::vector<std::pair<int, std::size_t>>{{3, 0}, {4, 255}, {5, 512}}) {
        SCOPED_TRACE(version);
        CGasAdsSmpInfo info;
        // Shows that version 3, which has no comment, empties the field and does not leave the
        // earlier text.
        info.m_Comments = CStr(u"stale");
        ASSERT_EQ(smptest::ReadFrom(info, OlderRecord({version, 2.5, longText}), kSeedInfo), 1U);
        EXPECT_EQ(smptest::U(info.m_Comments), std::string(length, 'c'));
        // The density came with version 6, so the versions tried here take the default 1.0.
        EXPECT_EQ(info.GetSampleDensity().GetValue(), version < 6 ? 1.0 : 2.5);
    }
}

TEST(SampleInformation, ShortRecordRestoresDefaults)
{
    const std::string full = OlderRecord({11, 2.5, "c"});
    CGasAdsSmpInfo info;
    info.m_Comments = CStr(u"kept?");
    // The cut falls into the 18 time bytes at the end of version 11, so prompt 1 had already been
    // passed as "Alumina". The part must still fall back to "$" and not stay half read.
    EXPECT_EQ(smptest::ReadFrom(info, full.substr(0, full.size() - 5)), 0U);
    EXPECT_EQ(smptest::U(info.m_Comments), "");
    EXPECT_EQ(smptest::U(info.GetPromptValue(1)), "$");
}

TEST(SampleInformation, SecuredModeSettings)
{
    // The keys cover only some of the prompts and parameters, so the test also shows what an
    // absent key gives: an empty caption or name, and an entry that is shown.
    smptest::SecuredSettings settings({{"Prompt2", "Batch"}, {"Omit3", "yes"}, {"OmitUserParam1", "yes"},
                              {"OmitUserParam2", "Yes"}, {"UserParameter2", "Surface pH"}});
    CGasAdsSmpInfo info;
    EXPECT_EQ(smptest::U(info.GetPromptCaption(1)), "");
    EXPECT_EQ(smptest::U(info.GetPromptCaption(2)), "Batch");
    EXPECT_EQ(smptest::U(info.GetPromptCaption(3)), "");
    EXPECT_EQ(smptest::U(info.GetPromptCaption(4)), "");
    EXPECT_EQ(info.IsPromptOmitted(2), 0);
    // For a prompt the lower-case "yes" is enough, while the user parameters below want exactly
    // "Yes".
    EXPECT_NE(info.IsPromptOmitted(3), 0);
    EXPECT_EQ(info.IsPromptOmitted(4), 0);   // a missing key: shown

    const CUserParameterList& list = info.GetUserParameterList();
    EXPECT_EQ(list.GetAt(0).m_Omit, 0);      // "yes" is not "Yes"
    EXPECT_EQ(list.GetAt(1).m_Omit, 1);
    EXPECT_EQ(list.GetAt(2).m_Omit, 0);
    EXPECT_EQ(smptest::U(list.GetAt(0).m_Name), "");
    EXPECT_EQ(smptest::U(list.GetAt(1).m_Name), "Surface pH");

    // A stored record's captions never show.
    CGasAdsSmpInfo stored;
    ClearOptionKey(kOptionKeySecuredMode);
    CGasAdsSmpInfo plain;
    const std::string bytes = smptest::Written(plain);
    SetOptionKey(kOptionKeySecuredMode);
    ASSERT_EQ(smptest::ReadFrom(stored, bytes), 1U);
    EXPECT_EQ(smptest::U(stored.GetPromptCaption(1)), "");
    EXPECT_EQ(smptest::U(stored.GetPromptCaption(2)), "Batch");
    // The plain record holds 0 for prompt 3, so the omission comes from the settings, which win
    // over the stored flag.
    EXPECT_NE(stored.IsPromptOmitted(3), 0);
}

TEST(SampleInformation, ReplacePromptMarker)
{
    CGasAdsSmpInfo info;
    info.SetPromptValue(1, CStr(u"Batch $/$"));
    info.SetPromptValue(2, CStr(u"no marker"));
    // Set directly, because SetPromptValue takes only prompts 1 to 3 and ignores the calls with 4
    // and 0 below.
    info.m_PromptValue4 = CStr(u"$ four");
    info.SetPromptValue(4, CStr(u"ignored"));
    info.SetPromptValue(0, CStr(u"ignored"));
    // Runs past both ends on purpose: 0 and 5 must do nothing, and prompt 4 keeps its marker.
    for (int i = 0; i <= 5; ++i)
        info.ReplacePromptMarker(i, CStr(u"000-042"));
    EXPECT_EQ(smptest::U(info.GetPromptValue(1)), "Batch 000-042/000-042");
    EXPECT_EQ(smptest::U(info.GetPromptValue(2)), "no marker");
    EXPECT_EQ(smptest::U(info.GetPromptValue(4)), "$ four");
    // The description of the part is the value of prompt 1.
    EXPECT_EQ(smptest::U(info.GetDescription()), "Batch 000-042/000-042");
    // A number outside 1 to 4 reads as an empty prompt that is omitted.
    EXPECT_EQ(smptest::U(info.GetPromptValue(5)), "");
    EXPECT_NE(info.IsPromptOmitted(5), 0);
}

TEST(SampleInformation, SuffixIndex)
{
    // The index is 26 * first + second + 1 with A as 0 and without regard to case: BA gives 26 + 0
    // + 1 = 27, ZZ gives 650 + 25 + 1 = 676. Only names of eight characters count, so SAMPLE gives
    // 0 although it ends in two letters.
    const std::vector<std::pair<const char16_t*, int>> cases = {
        {u"SAMPLEAA", 1}, {u"SAMPLEAZ", 26}, {u"SAMPLEBA", 27}, {u"SAMPLEAB", 2}, {u"SAMPLEzz", 676},
        {u"SAMPLEZZ", 676}, {u"SAMPLE1B", 0}, {u"SAMPLEA1", 0}, {u"SAMPLE", 0}, {u"SAMPLEABC", 0}, {u"", 0},
    };
    for (const auto& [name, index] : cases) {
        SCOPED_TRACE(CStr(name).ToUtf8());
        EXPECT_EQ(CSampleInformationBase::SuffixIndexOfName(CStr(name)), index);
    }
    CGasAdsSmpInfo info;
    EXPECT_EQ(info.GetSuffixIndex(), 0);
    info.SetSuffixText({CStr(u"x"), 677});   // outside the table: ignored
    EXPECT_EQ(smptest::U(info.GetSuffixText(677)), "");
}

TEST(SampleInformation, SummaryTable)
{
    struct Case {
        LONG massType;
        WORD omit3;
        std::string source;
        std::vector<std::string> labels;
    };
    // Each case switches three things together. The second has a source name, which puts row 6085
    // first, shows prompt 3 with row 4028, and has mass type 1, which adds rows 6083 and 6084.
    const std::vector<Case> cases = {
        {0, 1, "",
         {smptest::L(4026), smptest::L(4027), smptest::L(6080), smptest::L(4162), smptest::L(4163), smptest::L(4164),
          smptest::L(4171), smptest::L(4169)}},
        {1, 0, "M.MTH",
         {smptest::L(6085), smptest::L(4026), smptest::L(4027), smptest::L(4028), smptest::L(6080), smptest::L(6083),
          smptest::L(6084), smptest::L(4162), smptest::L(4163), smptest::L(4164), smptest::L(4171), smptest::L(4169)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.massType);
        CGasAdsSmpInfo info;
        info.m_MassBlock.m_MassType = c.massType;
        info.m_OmitPrompt3 = c.omit3;
        info.m_SourceName = CStr::FromUtf8(c.source);
        info.m_SampleType = 1;
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"Summary"));
        CReportDataItemBase* pItem = info.AddSummaryTable(model, page, nullptr, true);
        ASSERT_NE(pItem, nullptr);
        const auto& table = static_cast<const CReportTableData&>(*pItem);
        EXPECT_EQ(smptest::U(table.GetTitle()), smptest::L(4175));
        EXPECT_EQ(smptest::Labels(table), c.labels);
        const auto cells = smptest::Cells(table);
        ASSERT_EQ(cells.size(), 2U);
        // Finds the value beside a label; a label that is not in the table gives "?", which fails
        // the comparison without reading past the column.
        const auto at = [&](const std::string& label) {
            for (std::size_t r = 0; r < cells[0].size(); ++r)
                if (cells[0][r] == label)
                    return cells[1][r];
            return std::string("?");
        };
        // Mass type 0 shows string 6081 and type 1 string 6082.
        EXPECT_EQ(at(smptest::L(6080)), smptest::L(6081 + static_cast<unsigned>(c.massType)));
        EXPECT_EQ(at(smptest::L(4164)), smptest::L(4168));
        EXPECT_EQ(at(smptest::L(4026)), "$");
    }
}

TEST(SampleInformation, MassBlock)
{
    // SetUnitMass must leave the type alone. It sets the tare to 0, so gross is 1, other than in a
    // new part, where tare is 1 and gross 2.
    for (LONG type : {0, 1}) {
        CSampleMass mass;
        mass.m_MassType = type;
        mass.m_Mass = DSampleMass(0.3);
        mass.m_TareMass = DSampleMass(5.0);
        mass.m_Density = DSampleDensity(2.0);
        mass.SetUnitMass();
        EXPECT_EQ(mass.m_Mass.GetValue(), 1.0);
        EXPECT_EQ(mass.m_TareMass.GetValue(), 0.0);
        EXPECT_EQ(mass.m_GrossMass.GetValue(), 1.0);
        EXPECT_EQ(mass.m_Density.GetValue(), 1.0);
        EXPECT_EQ(mass.m_MassType, type);
    }
    CSampleMass mass;
    mass.m_GrossMass = DSampleMass(10.75);
    mass.m_TareMass = DSampleMass(10.5);
    // 10.75 - 10.5 gives the mass 0.25; the other direction below adds 0.5 to the same tare and
    // gives 11.0.
    mass.UpdateMassFromGross();
    EXPECT_DOUBLE_EQ(mass.m_Mass.GetValue(), 0.25);
    mass.m_Mass = DSampleMass(0.5);
    mass.UpdateGrossMass();
    EXPECT_DOUBLE_EQ(mass.m_GrossMass.GetValue(), 11.0);
    // A newer mass block is refused and fails the whole record.
    CGasAdsSmpInfo info;
    // An odd type value makes the block easy to find in the bytes: the version byte 1 followed by
    // four times 5A. The byte found is then raised to version 2.
    info.m_MassBlock.m_MassType = 0x5A5A5A5A;
    std::string bytes = smptest::Written(info);
    const std::size_t massAt = bytes.find(std::string("\x01\x5A\x5A\x5A\x5A", 5));
    ASSERT_NE(massAt, std::string::npos);
    bytes[massAt] = 2;
    info.m_Comments = CStr(u"x");
    EXPECT_EQ(smptest::ReadFrom(info, bytes), 0U);
    EXPECT_EQ(smptest::U(info.m_Comments), "");
}

TEST(SampleInformation, LegacyImports)
{
    // The texts start at 1, 42 and 83, 41 bytes apart, and the one at 42 belongs to prompt 3, the
    // one at 83 to prompt 2. The zero filling ends each text.
    std::vector<unsigned char> record(200, 0);
    record[0] = 4;
    for (std::size_t i = 0; i < 5; ++i) {
        record[1 + i] = static_cast<unsigned char>("First"[i]);
        record[42 + i] = static_cast<unsigned char>("Third"[i]);
        record[83 + i] = static_cast<unsigned char>("Secnd"[i]);
    }
    const float negative = -0.125F;
    std::uint32_t bits;
    // The mass is a 4-byte float, stored from byte 193 on with the lowest byte first.
    std::memcpy(&bits, &negative, 4);
    for (int i = 0; i < 4; ++i)
        record[193 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
    for (auto kind : {CGasAdsSmpInfo::LEGACY_SI, CGasAdsSmpInfo::LEGACY_SM, CGasAdsSmpInfo::LEGACY_SK}) {
        CGasAdsSmpInfo info;
        info.m_Comments = CStr(u"kept");
        ASSERT_TRUE(info.ImportLegacyRecord(kind, record));
        EXPECT_EQ(smptest::U(info.GetPromptValue(1)), "First");
        EXPECT_EQ(smptest::U(info.GetPromptValue(2)), "Secnd");
        EXPECT_EQ(smptest::U(info.GetPromptValue(3)), "Third");
        EXPECT_EQ(info.m_SampleType, 1);
        // Only LEGACY_SI keeps the sign of the mass; the other two kinds give 0.125 for the stored
        // -0.125.
        EXPECT_EQ(info.GetSampleMass().GetValue(), kind == CGasAdsSmpInfo::LEGACY_SI ? -0.125 : 0.125);
        EXPECT_EQ(smptest::U(info.m_Comments), kind == CGasAdsSmpInfo::LEGACY_SM ? "" : "kept");
    }
    CGasAdsSmpInfo info;
    // The mass ends at byte 196, so a record needs 197 bytes and one of 196 is refused.
    EXPECT_FALSE(info.ImportLegacyRecord(CGasAdsSmpInfo::LEGACY_SI, std::vector<unsigned char>(196, 0)));
    EXPECT_FALSE(info.ImportVqtRecord(record));
}

TEST(SampleInformation, Version1RecordAndNarrowUserParameters)
{
    smptest::Bytes b;
    // Version 1 uses 40 bytes for every text, captions included, and has omit flags for prompts 2
    // and 3 only. Prompt 4 therefore comes out omitted.
    b.U8(1).F64(0.5).U16(1).Fixed("Alumina", 40).Fixed("Kim", 40).Fixed("Lab 2", 40).U16(1).U16(0);
    b.Fixed("Sample:", 40).Fixed("Operator:", 40).Fixed("Submitter:", 40);
    CGasAdsSmpInfo info;
    info.m_Comments = CStr(u"kept");
    ASSERT_EQ(smptest::ReadFrom(info, b.str(), kSeedInfo), 1U);
    EXPECT_EQ(smptest::U(info.GetPromptValue(3)), "Lab 2");
    EXPECT_EQ(smptest::U(info.GetPromptCaption(2)), "Operator:");
    EXPECT_NE(info.IsPromptOmitted(2), 0);
    EXPECT_NE(info.IsPromptOmitted(4), 0);
    EXPECT_EQ(smptest::U(info.m_Comments), "kept");   // version 1 has no comment field
    EXPECT_EQ(info.GetSampleMass().GetValue(), 0.5);
    EXPECT_EQ(info.GetSampleMassBlock().m_TareMass.GetValue(), 1.0);
    EXPECT_EQ(info.GetSampleDensity().GetValue(), 1.0);
    EXPECT_EQ(info.GetSampleTypeTextId(), 4166U);
    EXPECT_EQ(smptest::U(info.GetUserParameterList().GetAt(2).m_Name), smptest::L(4025) + " 3");

    // Sample-type texts.
    for (const auto& [type, id] : std::vector<std::pair<WORD, UINT>>{{0, 4165}, {1, 4166}, {2, 4167}, {3, 0}}) {
        info.m_SampleType = type;
        EXPECT_EQ(info.GetSampleTypeTextId(), id);
    }

    // A version-1 user parameter holds its name in 16 narrow characters; a
    // list whose count is not 3 keeps its three entries.
    smptest::Bytes list;
    // The count says 5, yet three entries are read after the template. Each entry is read by its
    // own version byte, so narrow and current names can be mixed in one list.
    list.U8(1).U16(5).U16(0).U8(1).Fixed("Template", 16).F64(0.0).U16(1);
    list.U8(1).Fixed("Surface pH", 16).F64(7.25).U16(0);
    list.U8(2).Str("Moisture").F64(-1.5).U16(0);
    // This name fills all 16 bytes and leaves no room for a terminator, so the reader must stop at
    // the width.
    list.U8(1).Fixed("Sixteen chars 16", 16).F64(2.0).U16(1);
    CUserParameterList params;
    ASSERT_EQ(smptest::ReadFrom(params, list.str(), kSeedInfo), 1U);
    ASSERT_EQ(params.GetCount(), 3);
    EXPECT_EQ(smptest::U(params.GetAt(0).m_Name), "Surface pH");
    EXPECT_EQ(params.GetAt(0).m_Value, 7.25);
    EXPECT_EQ(params.GetAt(0).m_Omit, 0);
    EXPECT_EQ(smptest::U(params.GetAt(1).m_Name), "Moisture");
    EXPECT_EQ(smptest::U(params.GetAt(2).m_Name), "Sixteen chars 16");
    EXPECT_EQ(smptest::U(params.GetAt(3).m_Name), "Template");
}
