#pragma once
// CFileVersionInfo: the version record of a program file: its fixed file
// information (file and product version numbers, file type, target system)
// and its version strings, one set per translation (language and code page).
// The application shell puts the product name and version into the main
// window's title and shows the About box from it.
//
// On Linux executables carry no version resource. The program's own record is
// set by the build (CMake writes the project's version into a generated
// header) and belongs to the program file: Create with the program file's
// path, or with the program's module handle, loads it. Every other file or
// module has no record: Create answers false and every query reports that
// nothing is loaded.
//
// Query paths have the usual forms: "\" (the fixed information),
// "\VarFileInfo\Translation" (the translation table) and
// "\StringFileInfo\LLLLCCCC\Name" (a string of the translation with language
// id LLLL and code page CCCC, four upper-case hexadecimal digits each);
// names are matched without regard to case.
#include <memory>
#include <string>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

// The fixed file information, thirteen 32-bit fields in this order.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature = 0;
    DWORD dwStrucVersion = 0;
    DWORD dwFileVersionMS = 0;
    DWORD dwFileVersionLS = 0;
    DWORD dwProductVersionMS = 0;
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = 0;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = 0;
    DWORD dwFileType = 0;
    DWORD dwFileSubtype = 0;
    DWORD dwFileDateMS = 0;
    DWORD dwFileDateLS = 0;
};

// A module's version as GetDllVersion reports it; cbSize must be 20.
struct DLLVERSIONINFO {
    DWORD cbSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformID = 0;
};

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
inline constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
inline constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;
inline constexpr DWORD VFT_UNKNOWN = 0;
inline constexpr DWORD VFT_APP = 1;
inline constexpr DWORD VFT_DLL = 2;
inline constexpr DWORD VFT_STATIC_LIB = 7;
inline constexpr DWORD VOS_UNKNOWN = 0x00000000;
inline constexpr DWORD VOS__WINDOWS32 = 0x00000004;
inline constexpr DWORD VOS_NT = 0x00040000;
inline constexpr DWORD VOS_NT_WINDOWS32 = 0x00040004;
inline constexpr DWORD DLLVER_PLATFORM_WINDOWS = 1;
inline constexpr DWORD DLLVER_PLATFORM_NT = 2;
inline constexpr DWORD kDllVersionInfoSize = 20;

// A version record as plain data: what a version resource holds. The build's
// record of the program is one of these (GetProgramVersionResource); tests
// and other sources of version data build their own.
struct CVersionResource {
    struct SString {
        DWORD nTranslation;     // language id in the low word, code page in the high word
        CStr strName;
        CStr strValue;
    };

    VS_FIXEDFILEINFO Fixed;
    bool bHasFixedInfo = true;
    bool bHasTranslationTable = true;
    std::vector<DWORD> Translations;
    std::vector<SString> Strings;
};

// The program's own version record, as the build set it: file and product
// version from the project's version (major.minor.patch.tweak), file type
// application, one translation (U.S. English, code page 1200) with the
// product, company and version strings.
const CVersionResource& GetProgramVersionResource();

// The program's version as "major.minor.patch.tweak" (ASCII), for places
// that cannot build a CStr (the crash handler).
const char* GetProgramVersionText();

// The handle of the program's own module (never null), for Create.
const void* GetProgramModuleHandle();

class CFileVersionInfo {
public:
    CFileVersionInfo();
    virtual ~CFileVersionInfo();
    CFileVersionInfo(const CFileVersionInfo&) = delete;
    CFileVersionInfo& operator=(const CFileVersionInfo&) = delete;

    // Frees the version data and clears every member.
    void Reset();

    // A module handle as dlopen returns it (GetProgramModuleHandle for the
    // program): false for a null handle or when the module's path cannot be
    // had; else Create with that path.
    bool Create(const void* hModule);
    // False for a null path; else loads the file's record. Answers the valid
    // flag.
    bool Create(const char16_t* filePath);
    // Loads a record given as data (steps of loading a file's record: the
    // fixed information must carry the signature and the translation table
    // must exist). Answers the valid flag.
    bool CreateFromResource(const CVersionResource& resource);

    // A version string of the current translation into the buffer (at most
    // length - 1 characters and a zero). False when nothing is loaded, for a
    // null name, a buffer with a length below 1, a query path longer than 259
    // characters or a missing string. Without a buffer answers whether the
    // string exists.
    bool QueryString(const char16_t* name, char16_t* buffer, DWORD length) const;
    // QueryString with the standard name of the index (0 .. 12).
    bool QueryStandardString(int index, char16_t* buffer, DWORD length) const;
    // The standard name of the index; null outside 0 .. 12.
    static const char16_t* GetStandardName(int index);

    bool IsValid() const { return m_bValid != 0; }
    const VS_FIXEDFILEINFO& GetFixedInfo() const { return m_FixedInfo; }
    WORD GetFileVersionMajor() const;
    WORD GetFileVersionMinor() const;
    WORD GetFileVersionBuild() const;
    WORD GetFileVersionRevision() const;

    // Index of the first translation with both values; -1 when none or
    // nothing is loaded.
    int FindTranslation(WORD language, WORD codePage) const;
    // True when the current translation already has both values; else makes
    // the found translation current, or answers false when there is none.
    bool SetTranslation(WORD language, WORD codePage);
    // The translation at the index; 0 when nothing is loaded or the index is
    // outside the table.
    DWORD GetTranslation(int index) const;
    // False when nothing is loaded; true when the index is current already;
    // else makes it current when it lies in the table and answers whether it
    // did.
    bool SetTranslationIndex(int index);
    int GetTranslationIndex() const { return m_nCurrentTranslation; }
    DWORD GetTranslationCount() const { return m_nTranslationCount; }
    WORD GetLanguage(int index) const;
    WORD GetCodePage(int index) const;
    WORD GetCurrentLanguage() const;
    WORD GetCurrentCodePage() const;

    // The name of the language into the buffer (cut to size - 1 characters
    // and a zero); returns the characters written without the zero, 0
    // without a buffer or with a size below 1. An unknown id gives
    // "Language Neutral".
    static int GetLanguageName(WORD language, char16_t* buffer, int size);
    // Sets the output to the code page's name and answers true; for an
    // unknown code page sets it to "Unknown" and answers false; false without
    // an output.
    static bool GetCodePageName(WORD codePage, CStr* pName);
    // Fills the record from the module's version record: 0 on success, 1
    // otherwise. A null module, a null record or a record whose size field is
    // not 20 answers 1 and leaves the record untouched.
    static int GetDllVersion(const void* hModule, DLLVERSIONINFO* pRecord);
    // The same from version information already loaded (the steps after
    // loading): 0 when it describes a library for Windows, else 1.
    static int GetDllVersion(const CFileVersionInfo& info, DLLVERSIONINFO* pRecord);

    // The query path limit in characters.
    static constexpr int kMaxQueryPath = 259;
    static constexpr int kStandardNameCount = 13;

private:
    // The loaded record: a heap copy owned by this object.
    struct SVersionData;

    // The value at a query path: a string, the fixed information or the
    // translation table; false when the path names nothing.
    bool QueryValue(const std::u16string& path, const CStr** ppString) const;
    static bool IsProgramFile(const std::u16string& path);

    VS_FIXEDFILEINFO m_FixedInfo;
    std::unique_ptr<SVersionData> m_pVersionData;
    const DWORD* m_pTranslations;   // into the version data; null when none
    int m_nCurrentTranslation;
    DWORD m_nTranslationCount;
    DWORD m_bValid;
};
