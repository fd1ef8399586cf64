#pragma once
// The program's settings files and their key-by-key accessors.
//
// The public settings file lies beside the program: the program file's base
// name with the extension "INI" in the program's folder. The keys of section
// "private" live in the private settings file, which is the same file outside
// the secured mode and the file of the same name in the subfolder "status" of
// the program's folder in the secured mode (option key 9).
//
// Every key is read and written one at a time, with a default, through the
// private-profile engine of the platform layer (sections and keys without
// regard to case, the file and the section created on the first write, every
// write done whole through a temporary file). A settings file that does not
// exist reads as all defaults. The accessors report no status: a failed
// write leaves the file as it was.
#include <string>

#include "core/FileSpec.h"
#include "core/Str.h"

// One INI settings file: its specification and whether it existed when the
// object was built.
class CSettingsFile {
public:
    CSettingsFile();
    explicit CSettingsFile(const CFileSpec& file);

    const CFileSpec& GetFileSpec() const { return m_File; }
    // Whether the file existed when this object was built.
    bool Existed() const { return m_bExisted; }
    // The full path in the form the platform's profile functions take.
    const std::u16string& GetProfilePath() const { return m_File.GetPath().ToU16String(); }

private:
    CFileSpec m_File;
    bool m_bExisted;
};

// The standard sections by index.
enum ESettingsSection : int {
    SETTINGS_PUBLIC = 0,    // "public"
    SETTINGS_PRIVATE = 1,   // "private"
};

// The name of a standard section; empty for an index other than 0 or 1.
CStr GetSettingsSectionName(int sectionIndex);

// The public settings file's specification (program folder, program base
// name, extension "INI").
CFileSpec MakePublicSettingsFileSpec();
// The private settings file's specification: the public one, or in the
// secured mode the file of the same name in the subfolder "status".
CFileSpec MakePrivateSettingsFileSpec();

// ---- reading -------------------------------------------------------------
// An integer key; a missing key or file gives the default.
void ProfileGetIntNamed(const CSettingsFile& file, const CStr& section, const CStr& key,
                        int& value, int defaultValue);
// A string key, as read into a buffer of `size` characters: a longer value is
// cut to size - 1 characters (size below 1 gives the empty text). A missing
// key gives the default, cut the same way.
void ProfileGetStringNamed(const CSettingsFile& file, const CStr& section, const CStr& key,
                           CStr& text, int size, const CStr& defaultText);
// The same in "public" (0) or "private" (1); any other index reads the default.
void ProfileGetInt(const CSettingsFile& file, int sectionIndex, const CStr& key, int& value,
                   int defaultValue);
void ProfileGetString(const CSettingsFile& file, int sectionIndex, const CStr& key, CStr& text,
                      int size, const CStr& defaultText);

// ---- writing -------------------------------------------------------------
// The value as signed decimal text.
void ProfileWriteIntNamed(const CSettingsFile& file, const CStr& section, const CStr& key,
                          int value);
void ProfileWriteString(const CSettingsFile& file, const CStr& section, const CStr& key,
                        const CStr& text);
// The same in "public" (0) or "private" (1); any other index writes nothing.
void ProfileWriteIntIdx(const CSettingsFile& file, int sectionIndex, const CStr& key, int value);
void ProfileWriteStringIdx(const CSettingsFile& file, int sectionIndex, const CStr& key,
                           const CStr& text);

// ---- whole sections ------------------------------------------------------
// Removes every key of the section (its header stays; it is created when
// absent).
void ProfileClearSection(const CSettingsFile& file, const CStr& section);
// Exchanges the contents of two sections, each taken whole whatever its
// length. When the file cannot be written both sections stay as they were.
void ProfileSwapSections(const CSettingsFile& file, const CStr& sectionA, const CStr& sectionB);
