/*
 * Locates the public and private settings files and reads, writes, clears and swaps what they
 * hold. The accessors that take a section index turn it into a name and pass on to the named
 * accessors, which hand the file's path and the names, as UTF-16 text, to the platform's profile
 * functions. Integers are written through the string writer. Nothing read or written is kept here:
 * a CSettingsFile carries a file specification and a flag, and each accessor call goes to the
 * platform layer anew.
 */
#include "core/SettingsFile.h"

#include <string>
#include <vector>

#include "core/OptionKeys.h"
#include "platform/PrivateProfile.h"
#include "platform/ProgramFolder.h"

namespace {

// The program file's specification with the extension "INI".
CFileSpec ProgramSettingsSpec()
{
    CFileSpec spec{CStr(platform::GetProgramFilePath())};
    spec.SetExtension(u"INI");
    return spec;
}

} // namespace

// ---- CSettingsFile --------------------------------------------------------

CSettingsFile::CSettingsFile()
    : m_bExisted(false)
{
}

// Existence is sampled once, here. A later write that creates the file leaves Existed() false for
// this object.
CSettingsFile::CSettingsFile(const CFileSpec& file)
    : m_File(file)
    , m_bExisted(file.Exists())
{
}

// ---- file names -------------------------------------------------------------

CStr GetSettingsSectionName(int sectionIndex)
{
    switch (sectionIndex) {
    case SETTINGS_PUBLIC:
        return CStr(u"public");
    case SETTINGS_PRIVATE:
        return CStr(u"private");
    // The empty name is the signal for a bad index: the index-based readers then give the default
    // and the index-based writers do nothing.
    default:
        return CStr();
    }
}

CFileSpec MakePublicSettingsFileSpec()
{
    return ProgramSettingsSpec();
}

CFileSpec MakePrivateSettingsFileSpec()
{
    CFileSpec spec = ProgramSettingsSpec();
    // "status/" is joined on without a separator, so the drive and directory part must already end
    // in one: a program folder "C:/App/" gives "C:/App/status/". Base name and extension stay, so
    // only the folder tells the two files apart.
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        spec.SetDirectoryPath(spec.GetDriveDirectory() + CStr(u"status/"));
    return spec;
}

// ---- reading ----------------------------------------------------------------

void ProfileGetIntNamed(const CSettingsFile& file, const CStr& section, const CStr& key,
                        int& value, int defaultValue)
{
    value = platform::ReadProfileInt(file.GetProfilePath(), section.ToU16String(),
                                     key.ToU16String(), defaultValue);
}

void ProfileGetStringNamed(const CSettingsFile& file, const CStr& section, const CStr& key,
                           CStr& text, int size, const CStr& defaultText)
{
    // Must come before the cast below, where a negative size would turn into a huge unsigned
    // buffer length.
    if (size < 1) {
        text.Empty();
        return;
    }
    text = CStr(platform::ReadProfileString(file.GetProfilePath(), section.ToU16String(),
                                            key.ToU16String(), defaultText.ToU16String(),
                                            static_cast<std::size_t>(size)));
}

void ProfileGetInt(const CSettingsFile& file, int sectionIndex, const CStr& key, int& value,
                   int defaultValue)
{
    const CStr section = GetSettingsSectionName(sectionIndex);
    // The platform is not asked at all here, yet value is still set, so callers need not
    // initialise it.
    if (section.IsEmpty()) {
        value = defaultValue;
        return;
    }
    ProfileGetIntNamed(file, section, key, value, defaultValue);
}

void ProfileGetString(const CSettingsFile& file, int sectionIndex, const CStr& key, CStr& text,
                      int size, const CStr& defaultText)
{
    // The size rule holds on both paths. With size 5 and a bad index, the default "normal" comes
    // back as "norm"; with size 1 it comes back empty.
    const CStr section = GetSettingsSectionName(sectionIndex);
    if (section.IsEmpty()) {
        // As a read of a missing key: the default, cut to the buffer.
        text = (size < 1) ? CStr() : CStr(defaultText, size - 1);
        return;
    }
    ProfileGetStringNamed(file, section, key, text, size, defaultText);
}

// ---- writing ----------------------------------------------------------------

void ProfileWriteIntNamed(const CSettingsFile& file, const CStr& section, const CStr& key,
                          int value)
{
    // The digits and the minus sign are plain ASCII, so the UTF-8 conversion keeps them exactly:
    // -5 is stored as "-5".
    const std::string digits = std::to_string(value);
    ProfileWriteString(file, section, key, CStr::FromUtf8(digits));
}

void ProfileWriteString(const CSettingsFile& file, const CStr& section, const CStr& key,
                        const CStr& text)
{
    platform::WriteProfileString(file.GetProfilePath(), section.ToU16String(), key.ToU16String(),
                                 text.ToU16String());
}

void ProfileWriteIntIdx(const CSettingsFile& file, int sectionIndex, const CStr& key, int value)
{
    const CStr section = GetSettingsSectionName(sectionIndex);
    if (!section.IsEmpty())
        ProfileWriteIntNamed(file, section, key, value);
}

void ProfileWriteStringIdx(const CSettingsFile& file, int sectionIndex, const CStr& key,
                           const CStr& text)
{
    const CStr section = GetSettingsSectionName(sectionIndex);
    if (!section.IsEmpty())
        ProfileWriteString(file, section, key, text);
}

// ---- whole sections -----------------------------------------------------------

void ProfileClearSection(const CSettingsFile& file, const CStr& section)
{
    // The empty list takes the place of all the section's lines.
    platform::WriteProfileSection(file.GetProfilePath(), section.ToU16String(), {});
}

void ProfileSwapSections(const CSettingsFile& file, const CStr& sectionA, const CStr& sectionB)
{
    // Both sections are taken whole, so that no key of a long section is
    // lost in the exchange.
    const std::u16string& path = file.GetProfilePath();
    // Both reads must come before the first write, which overwrites B. With A holding "x=1" and B
    // "y=2", B first gets "x=1", then A gets "y=2" from the copy in memory.
    const std::vector<std::u16string> linesA =
        platform::ReadProfileSection(path, sectionA.ToU16String());
    const std::vector<std::u16string> linesB =
        platform::ReadProfileSection(path, sectionB.ToU16String());
    if (!platform::WriteProfileSection(path, sectionB.ToU16String(), linesA))
        return;
    // When the second half fails, put B back so that its keys are not lost.
    if (!platform::WriteProfileSection(path, sectionA.ToU16String(), linesB))
        platform::WriteProfileSection(path, sectionB.ToU16String(), linesB);
}
