// The program's version record and its reader.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "core/VersionInfo.h"
#include "platform/ProgramFolder.h"
#include "platform/TextConv.h"
#include "support/TestSupport.h"

namespace {

// The buffer starts full of U+FFFF, so a terminator has to come from QueryString itself; without
// one the fill characters would show up in the result. "<missing>" tells a failed query from a
// string that is found but empty. A small length lets a test force the string to be cut.
std::u16string Query(const CFileVersionInfo& info, const char16_t* name, DWORD length = 256)
{
    std::u16string buffer(length, u'\xFFFF');
    if (!info.QueryString(name, buffer.data(), length))
        return u"<missing>";
    return std::u16string(buffer.c_str());
}

// A record of two translations, each with a few strings.
CVersionResource TwoTranslations()
{
    CVersionResource res;
    res.Fixed.dwSignature = VS_FFI_SIGNATURE;
    // Each DWORD holds two parts, the high word first: 0x00020003 is 2 and 3, and 0x00040005 below
    // is 4 and 5.
    res.Fixed.dwFileVersionMS = 0x00020003;
    res.Fixed.dwFileVersionLS = 0x00040005;
    res.Fixed.dwFileType = VFT_DLL;
    res.Fixed.dwFileOS = VOS_NT_WINDOWS32;
    // A translation keeps its code page in the high word and its language in the low word: 1252 is
    // 0x04E4, so this is 0x04E40409.
    const DWORD english = (1252u << 16) | 0x0409;
    const DWORD german = (1200u << 16) | 0x0407;
    // The order matters: the first translation is current after loading, so queries answer in
    // English until another is chosen.
    res.Translations = {english, german};
    // German has no CompanyName on purpose, so a test can see that a missing string is not
    // borrowed from the English set.
    res.Strings = {
        {english, CStr(u"ProductName"), CStr(u"Analyzer")},
        {english, CStr(u"CompanyName"), CStr(u"Example Ltd")},
        {german, CStr(u"ProductName"), CStr(u"Analysator")},
    };
    return res;
}

} // namespace

TEST(VersionInfoTest, ProgramFileCarriesTheBuildsRecord)
{
    CFileVersionInfo info;
    // The running test program is read as a file here, so it must itself be built with a version
    // record. Without one this stops the test before the checks below.
    ASSERT_TRUE(info.Create(platform::GetProgramFilePath().c_str()));
    EXPECT_TRUE(info.IsValid());
    EXPECT_EQ(info.GetFixedInfo().dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(info.GetFixedInfo().dwFileType, VFT_APP);
    EXPECT_EQ(info.GetTranslationCount(), 1u);
    EXPECT_EQ(info.GetCurrentLanguage(), 0x0409);
    EXPECT_EQ(info.GetCurrentCodePage(), 1200);

    // The four numbers, the FileVersion string and the plain text agree.
    const std::string numbers = std::to_string(info.GetFileVersionMajor()) + "." +
                                std::to_string(info.GetFileVersionMinor()) + "." +
                                std::to_string(info.GetFileVersionBuild()) + "." +
                                std::to_string(info.GetFileVersionRevision());
    // Major, minor, build and revision are joined with dots and must equal the program's own
    // version text, so the binary record and the text cannot drift apart.
    EXPECT_EQ(numbers, GetProgramVersionText());
    EXPECT_EQ(platform::Utf16ToUtf8(Query(info, u"FileVersion")), numbers);
    EXPECT_EQ(Query(info, u"ProductName"), u"Halden");
    // These two strings need only be present; their values are not fixed here.
    EXPECT_NE(Query(info, u"ProductVersion"), u"<missing>");
    EXPECT_NE(Query(info, u"CompanyName"), u"<missing>");
    // Names are matched without regard to case.
    EXPECT_EQ(Query(info, u"productname"), u"Halden");

    // By module handle: ours, and the main program's dlopen handle.
    CFileVersionInfo byHandle;
    EXPECT_TRUE(byHandle.Create(GetProgramModuleHandle()));
    void* self = dlopen(nullptr, RTLD_LAZY);
    ASSERT_NE(self, nullptr);
    CFileVersionInfo byDl;
    // The handle is used before dlclose gives it back.
    EXPECT_TRUE(byDl.Create(static_cast<const void*>(self)));
    dlclose(self);
}

TEST(VersionInfoTest, FileWithoutRecordAnswersNothing)
{
    const std::string other = (halden::test::FreshFolder() / "plain.bin").string();
    // The file exists and can be read, so the failure comes from the lack of a record and not from
    // a missing file.
    halden::test::WriteFileText(other, "no version here");
    CFileVersionInfo info;
    EXPECT_FALSE(info.Create(platform::Utf8ToUtf16(other).c_str()));
    // The casts pick the overload: a path here, a module handle in the next line. A bare nullptr
    // would not say which.
    EXPECT_FALSE(info.Create(static_cast<const char16_t*>(nullptr)));
    EXPECT_FALSE(info.Create(static_cast<const void*>(nullptr)));
    EXPECT_FALSE(info.IsValid());
    char16_t buffer[8] = {};
    // An object without a record still answers each call below: false, 0, or -1 for a search.
    EXPECT_FALSE(info.QueryString(u"ProductName", buffer, 8));
    EXPECT_FALSE(info.QueryString(u"ProductName", nullptr, 0));
    EXPECT_EQ(info.GetFileVersionMajor(), 0);
    EXPECT_EQ(info.GetTranslation(0), 0u);
    EXPECT_EQ(info.FindTranslation(0x0409, 1200), -1);
    // With no translations even index 0 is out of range, although it is the index an empty object
    // reports.
    EXPECT_FALSE(info.SetTranslationIndex(0));
    EXPECT_FALSE(info.SetTranslation(0x0409, 1200));
}

TEST(VersionInfoTest, RecordWithoutTranslationTableOrSignatureIsAbsent)
{
    CVersionResource noTable = TwoTranslations();
    // Each of the three records lacks one thing and is otherwise complete, so each requirement is
    // tested alone: the translation table, the right signature, and the fixed block.
    noTable.bHasTranslationTable = false;
    CVersionResource badSignature = TwoTranslations();
    badSignature.Fixed.dwSignature = 0x12345678;
    CVersionResource noRoot = TwoTranslations();
    // The values in Fixed stay filled in; the flag alone says that the block is absent.
    noRoot.bHasFixedInfo = false;
    for (const CVersionResource* res : {&noTable, &badSignature, &noRoot}) {
        CFileVersionInfo info;
        EXPECT_FALSE(info.CreateFromResource(*res));
        EXPECT_FALSE(info.IsValid());
        EXPECT_EQ(info.GetFixedInfo().dwFileVersionMS, 0u);   // cleared again
        EXPECT_FALSE(info.QueryString(u"ProductName", nullptr, 0));
    }
}

TEST(VersionInfoTest, StringsOfTheCurrentTranslation)
{
    CFileVersionInfo info;
    ASSERT_TRUE(info.CreateFromResource(TwoTranslations()));
    // These are the halves of the two DWORDs 0x00020003 and 0x00040005, in the order high, low,
    // high, low.
    EXPECT_EQ(info.GetFileVersionMajor(), 2);
    EXPECT_EQ(info.GetFileVersionMinor(), 3);
    EXPECT_EQ(info.GetFileVersionBuild(), 4);
    EXPECT_EQ(info.GetFileVersionRevision(), 5);

    EXPECT_EQ(Query(info, u"ProductName"), u"Analyzer");
    // Without a buffer: whether the string exists.
    EXPECT_TRUE(info.QueryString(u"CompanyName", nullptr, 0));
    // With no buffer the answer depends only on the name: Comments is not in the record, and a
    // null name is never found.
    EXPECT_FALSE(info.QueryString(u"Comments", nullptr, 0));
    EXPECT_FALSE(info.QueryString(nullptr, nullptr, 0));
    // A buffer with length 0 is refused.
    char16_t one[1] = {u'x'};
    // The buffer is real, so it is the length that makes this call fail. A null buffer with length
    // 0 is the existence check above and is allowed.
    EXPECT_FALSE(info.QueryString(u"ProductName", one, 0));
    // A longer string is cut to length - 1 characters.
    EXPECT_EQ(Query(info, u"ProductName", 4), u"Ana");
    // Length 1 has room for the terminator only. The query still succeeds and gives an empty
    // string, not "<missing>".
    EXPECT_EQ(Query(info, u"ProductName", 1), u"");

    // Standard names by index.
    EXPECT_EQ(std::u16string(CFileVersionInfo::GetStandardName(9)), u"ProductName");
    // Valid indexes run from 0 to 12; both neighbours of that range give a null pointer.
    EXPECT_EQ(std::u16string(CFileVersionInfo::GetStandardName(12)), u"OLESelfRegister");
    EXPECT_EQ(CFileVersionInfo::GetStandardName(13), nullptr);
    EXPECT_EQ(CFileVersionInfo::GetStandardName(-1), nullptr);
    char16_t buffer[32];
    // Index 1 stands for CompanyName, looked up in the current translation like any named query.
    EXPECT_TRUE(info.QueryStandardString(1, buffer, 32));
    EXPECT_EQ(std::u16string(buffer), u"Example Ltd");
    EXPECT_FALSE(info.QueryStandardString(13, buffer, 32));
    EXPECT_FALSE(info.QueryStandardString(-1, buffer, 32));

    // A query path above 259 characters is not queried.
    const std::u16string longName(259, u'A');
    // The name alone fills 259 characters, so a path with anything in front of it is over the
    // limit.
    EXPECT_FALSE(info.QueryString(longName.c_str(), nullptr, 0));
}

TEST(VersionInfoTest, Translations)
{
    CFileVersionInfo info;
    ASSERT_TRUE(info.CreateFromResource(TwoTranslations()));
    EXPECT_EQ(info.GetTranslationCount(), 2u);
    EXPECT_EQ(info.GetTranslationIndex(), 0);
    EXPECT_EQ(info.GetLanguage(1), 0x0407);
    EXPECT_EQ(info.GetCodePage(1), 1200);
    // Indexes 0 and 1 exist; one past the end gives 0 instead of failing.
    EXPECT_EQ(info.GetTranslation(2), 0u);
    EXPECT_EQ(info.FindTranslation(0x0407, 1200), 1);
    // Language and code page must match in the same entry. 0x0407 and 1252 both occur in the
    // record, but not together.
    EXPECT_EQ(info.FindTranslation(0x0407, 1252), -1);

    EXPECT_TRUE(info.SetTranslation(0x0409, 1252));   // already current
    EXPECT_TRUE(info.SetTranslation(0x0407, 1200));
    EXPECT_EQ(info.GetTranslationIndex(), 1);
    EXPECT_EQ(Query(info, u"ProductName"), u"Analysator");
    // The string exists in English only, and a query does not fall back to another translation.
    EXPECT_EQ(Query(info, u"CompanyName"), u"<missing>");
    EXPECT_FALSE(info.SetTranslation(0x040C, 1252));
    // A refused change leaves the current translation as it was, here German at index 1.
    EXPECT_EQ(info.GetTranslationIndex(), 1);

    EXPECT_TRUE(info.SetTranslationIndex(1));   // already current
    EXPECT_FALSE(info.SetTranslationIndex(2));
    EXPECT_FALSE(info.SetTranslationIndex(-1));
    // Going back to index 0 brings back both halves of the pair, language 0x0409 and code page
    // 1252.
    EXPECT_TRUE(info.SetTranslationIndex(0));
    EXPECT_EQ(info.GetCurrentLanguage(), 0x0409);
    EXPECT_EQ(info.GetCurrentCodePage(), 1252);
}

TEST(VersionInfoTest, CodePageAndLanguageNames)
{
    struct Case {
        WORD codePage;
        const char16_t* name;
        bool known;
    };
    // An unlisted page still writes a name, "Unknown", and only the return value tells it from a
    // listed one. Page 0 is listed, so 0 does not mean "none" here. The two "Shift" names hold an
    // en dash (U+2013), not a hyphen.
    const Case cases[] = {
        {1252, u"Multilingual", true},
        {437, u"Unknown", false},
        {0, u"7-bit ASCII", true},
        {932, u"Japan (Shift \u2013 JIS X-0208)", true},
        {949, u"Korea (Shift \u2013 KSC 5601)", true},
        {1200, u"Unicode", true},
        {1256, u"Arabic", true},
        {65001, u"Unknown", false},
    };
    for (const Case& c : cases) {
        // The starting text would remain if the call wrote nothing, so the row for an unknown page
        // also proves that the name is replaced.
        CStr name(u"untouched");
        EXPECT_EQ(CFileVersionInfo::GetCodePageName(c.codePage, &name), c.known) << c.codePage;
        EXPECT_EQ(name.ToU16String(), std::u16string(c.name)) << c.codePage;
    }
    // A missing output string fails even for a page that is listed.
    EXPECT_FALSE(CFileVersionInfo::GetCodePageName(1252, nullptr));

    char16_t buffer[64];
    // The result counts characters without the terminator: "English (United States)" has 23.
    EXPECT_EQ(CFileVersionInfo::GetLanguageName(0x0409, buffer, 64), 23);
    EXPECT_EQ(std::u16string(buffer), u"English (United States)");
    // A buffer of 8 takes 7 characters and the terminator, which happens to cut the name right
    // after "English".
    EXPECT_EQ(CFileVersionInfo::GetLanguageName(0x0409, buffer, 8), 7);
    EXPECT_EQ(std::u16string(buffer), u"English");
    EXPECT_EQ(CFileVersionInfo::GetLanguageName(0x0409, nullptr, 64), 0);
    EXPECT_EQ(CFileVersionInfo::GetLanguageName(0x0409, buffer, 0), 0);
    CFileVersionInfo::GetLanguageName(0x7777, buffer, 64);
    // A language that is not known still fills the buffer with a fallback text.
    EXPECT_EQ(std::u16string(buffer), u"Language Neutral");
}

TEST(VersionInfoTest, DllVersion)
{
    // A record whose size field is not 20 is refused and left alone.
    DLLVERSIONINFO wrongSize;
    wrongSize.cbSize = 24;
    // The value 77 is a marker: it must survive a refused call.
    wrongSize.dwMajorVersion = 77;
    EXPECT_EQ(CFileVersionInfo::GetDllVersion(GetProgramModuleHandle(), &wrongSize), 1);
    EXPECT_EQ(wrongSize.cbSize, 24u);
    EXPECT_EQ(wrongSize.dwMajorVersion, 77u);
    EXPECT_EQ(CFileVersionInfo::GetDllVersion(GetProgramModuleHandle(), nullptr), 1);
    DLLVERSIONINFO record;
    record.cbSize = kDllVersionInfoSize;
    // The record is valid this time, so the null module is what causes the answer 1.
    EXPECT_EQ(CFileVersionInfo::GetDllVersion(nullptr, &record), 1);

    // The program is an application, not a library: cleared, answer 1.
    record.dwMajorVersion = 77;
    EXPECT_EQ(CFileVersionInfo::GetDllVersion(GetProgramModuleHandle(), &record), 1);
    // Clearing spares the size field, so the caller can pass the same record again.
    EXPECT_EQ(record.cbSize, kDllVersionInfoSize);
    EXPECT_EQ(record.dwMajorVersion, 0u);

    // Libraries for Windows give their version and platform.
    struct Case {
        DWORD type;
        DWORD os;
        int result;
        DWORD platformId;
    };
    // Result 0 means success and 1 refusal. File type and system must both fit: a DLL for an
    // unknown system is refused, and so is an application for NT. A static library counts as a
    // library.
    const Case cases[] = {
        {VFT_DLL, VOS_NT_WINDOWS32, 0, DLLVER_PLATFORM_WINDOWS},
        {VFT_STATIC_LIB, VOS__WINDOWS32, 0, DLLVER_PLATFORM_WINDOWS},
        {VFT_DLL, VOS_NT, 0, DLLVER_PLATFORM_NT},
        {VFT_DLL, VOS_UNKNOWN, 1, 0},
        {VFT_APP, VOS_NT, 1, 0},
    };
    for (const Case& c : cases) {
        CVersionResource res = TwoTranslations();
        res.Fixed.dwFileType = c.type;
        res.Fixed.dwFileOS = c.os;
        CFileVersionInfo info;
        ASSERT_TRUE(info.CreateFromResource(res));
        DLLVERSIONINFO out;
        // The caller must set the size first, or the call would refuse the record whatever the
        // file type is.
        out.cbSize = kDllVersionInfoSize;
        EXPECT_EQ(CFileVersionInfo::GetDllVersion(info, &out), c.result) << c.type << " " << c.os;
        // Refused rows expect 0 because the record is cleared before the answer 1.
        EXPECT_EQ(out.dwPlatformID, c.platformId);
        if (c.result == 0) {
            // The record made above is version 2.3.4.5. DLLVERSIONINFO has no field for the fourth
            // part, so only three are compared.
            EXPECT_EQ(out.dwMajorVersion, 2u);
            EXPECT_EQ(out.dwMinorVersion, 3u);
            EXPECT_EQ(out.dwBuildNumber, 4u);
        }
    }
}

TEST(VersionInfoTest, ResetClearsEverything)
{
    CFileVersionInfo info;
    ASSERT_TRUE(info.CreateFromResource(TwoTranslations()));
    // Moving to index 1 first makes the return to 0 below visible.
    ASSERT_TRUE(info.SetTranslationIndex(1));
    info.Reset();
    EXPECT_FALSE(info.IsValid());
    EXPECT_EQ(info.GetTranslationCount(), 0u);
    EXPECT_EQ(info.GetTranslationIndex(), 0);
    EXPECT_EQ(info.GetFixedInfo().dwSignature, 0u);
}

TEST(VersionInfoTest, FourPartsOfTheFileVersion)
{
    struct Case {
        DWORD ms, ls;
        WORD major, minor, build, revision;
    };
    // The second row puts 0xFFFF in a high and a low word: 0xFFFF0001 gives 0xFFFF and 1, with no
    // sign extension and no spill into the neighbouring part.
    const Case cases[] = {
        {0x00010000, 0x00000000, 1, 0, 0, 0},
        {0xFFFF0001, 0x0002FFFF, 0xFFFF, 1, 2, 0xFFFF},
    };
    for (const Case& c : cases) {
        CVersionResource res = TwoTranslations();
        res.Fixed.dwFileVersionMS = c.ms;
        res.Fixed.dwFileVersionLS = c.ls;
        CFileVersionInfo info;
        ASSERT_TRUE(info.CreateFromResource(res));
        EXPECT_EQ(info.GetFileVersionMajor(), c.major);
        EXPECT_EQ(info.GetFileVersionMinor(), c.minor);
        EXPECT_EQ(info.GetFileVersionBuild(), c.build);
        EXPECT_EQ(info.GetFileVersionRevision(), c.revision);
    }
}
