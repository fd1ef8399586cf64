/*
 * Turns the XML text of a library file into a list of folder paths and back, and resolves those
 * paths to folders that exist. Expat runs over the whole text at once, and its callbacks share one
 * SParseState: a broken rule sets a flag there, which ParseLibraryText checks after the run, so a
 * caller gets the complete list or nothing. Listing reads, parses and resolves in that order;
 * writing checks the limits, formats the text and then replaces the file as a whole.
 */
#include "storage/LibraryFile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <expat.h>

#include "core/DataLocation.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

namespace {

struct SParseState {
    std::vector<CStr> folders;
    // Elements open at this point: 0 means the next start tag is the root, 1 that it is a child of
    // the root.
    int depth = 0;
    bool bad = false;
    bool sawRoot = false;
    // Kept here because the callbacks receive only the user data, and RefuseEntity has to stop the
    // parser.
    XML_Parser parser = nullptr;
};

// Expat passes names and values alternately in one array ended by null. The loop runs to the end
// even after a match, because the callers use the count to refuse additional attributes.
const XML_Char* Attribute(const XML_Char** attributes, const char* name, int& count)
{
    const XML_Char* value = nullptr;
    count = 0;
    for (int i = 0; attributes[i]; i += 2) {
        ++count;
        if (std::string_view(attributes[i]) == name)
            value = attributes[i + 1];
    }
    return value;
}

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* state = static_cast<SParseState*>(data);
    const std::string_view element(name);
    int count = 0;
    if (state->depth == 0) {
        const XML_Char* version = Attribute(attributes, "version", count);
        if (element != "library" || state->sawRoot || !version || std::string_view(version) != "1" || count != 1)
            state->bad = true;
        state->sawRoot = true;
    } else if (state->depth == 1 && element == "folder") {
        const XML_Char* path = Attribute(attributes, "path", count);
        if (!path || count != 1 || state->folders.size() >= kMaxLibraryFolders) {
            state->bad = true;
        } else {
            CStr folder = CStr::FromUtf8(path);
            if (folder.IsEmpty() || folder.GetLength() > kMaxFolderPath)
                state->bad = true;
            else
                state->folders.push_back(folder);
        }
    } else {
        // A folder nested inside another folder also ends up here, since its depth is 2.
        state->bad = true;
    }
    // Refused elements are counted too: expat reports their end tags as well, and the two
    // callbacks must balance.
    ++state->depth;
}

void XMLCALL EndElement(void* data, const XML_Char*)
{
    --static_cast<SParseState*>(data)->depth;
}

void XMLCALL CharacterData(void* data, const XML_Char* text, int length)
{
    // Only white space between the elements.
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            static_cast<SParseState*>(data)->bad = true;
    }
}

void XMLCALL RefuseEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                          const XML_Char*, const XML_Char*, const XML_Char*)
{
    // No entity declarations: they are the way to blow up a small file.
    auto* state = static_cast<SParseState*>(data);
    state->bad = true;
    // XML_FALSE makes the stop final, so XML_Parse returns an error status instead of going on
    // through the text.
    XML_StopParser(state->parser, XML_FALSE);
}

// Works on single UTF-8 bytes. The bytes of a multi-byte character never equal one of these ASCII
// characters, so they pass through unchanged.
void AppendEscaped(std::string& out, const std::string& text)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // An XML parser turns a literal line break or tab in an attribute value into a space; as
        // character references they survive the next read.
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default: out += c;
        }
    }
}

} // namespace

bool ParseLibraryText(std::string_view text, std::vector<CStr>& folders)
{
    // This limit also keeps the size within the int that XML_Parse takes.
    if (text.size() > kMaxLibraryFileBytes)
        return false;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return false;
    SParseState state;
    state.parser = parser;
    XML_SetElementHandler(parser, StartElement, EndElement);
    XML_SetCharacterDataHandler(parser, CharacterData);
    XML_SetEntityDeclHandler(parser, RefuseEntity);
    XML_SetUserData(parser, &state);
    // The text is passed as one final chunk, so an element left open at the end is an error here.
    const XML_Status status = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
    XML_ParserFree(parser);
    if (status != XML_STATUS_OK || state.bad || !state.sawRoot)
        return false;
    // Appends behind whatever the caller's list already holds.
    folders.insert(folders.end(), state.folders.begin(), state.folders.end());
    return true;
}

std::string FormatLibraryText(const std::vector<CStr>& folders)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<library version=\"1\">\n";
    for (const CStr& folder : folders) {
        out += "  <folder path=\"";
        AppendEscaped(out, folder.ToUtf8());
        out += "\"/>\n";
    }
    out += "</library>\n";
    return out;
}

bool ReadLibraryFile(const CFileSpec& file, std::vector<CStr>& folders)
{
    std::string bytes;
    if (platform::ReadWholeFile(file.GetPath().ToFileSystem(), bytes, kMaxLibraryFileBytes) != 0)
        return false;
    return ParseLibraryText(bytes, folders);
}

int WriteLibraryFile(const CFileSpec& file, const std::vector<CStr>& folders)
{
    if (folders.size() > kMaxLibraryFolders)
        return EINVAL;
    for (const CStr& folder : folders)
        if (folder.IsEmpty() || folder.GetLength() > kMaxFolderPath)
            return EINVAL;
    return platform::WriteFileAtomically(file.GetPath().ToFileSystem(), FormatLibraryText(folders));
}

// With the program folder "/opt/app", "./Methods" becomes "/opt/app/Methods/", while "." and an
// empty text both become "/opt/app/".
CStr ResolveLibraryFolder(const CStr& folder)
{
    std::u16string path = folder.ToU16String();
    if (path.empty() || path.front() != u'/') {
        while (path.starts_with(u"./"))
            path.erase(0, 2);
        if (path == u".")
            path.clear();
        std::u16string base = platform::GetProgramFolder();
        if (base.empty() || base.back() != u'/')
            base.push_back(u'/');
        path = base + path;
    }
    // The path cannot be empty here: it either began with '/' or got a base ending in '/' in
    // front.
    if (path.back() != u'/')
        path.push_back(u'/');
    return CStr(path);
}

int ListLibraryFolders(const CFileSpec& library, std::vector<CFileSpec>& folders)
{
    std::vector<CStr> listed;
    if (!IsLibraryFile(library) || !ReadLibraryFile(library, listed))
        return 1;
    for (const CStr& listedFolder : listed) {
        const CStr folder = ResolveLibraryFolder(listedFolder);
        std::error_code error;
        // The overload with an error code gives false for a folder that cannot be reached instead
        // of throwing, so one such folder does not end the listing.
        if (!std::filesystem::is_directory(std::filesystem::path(folder.ToFileSystem()), error))
            continue;
        CFileSpec spec;
        spec.SetDirectoryPath(folder);
        folders.push_back(spec);
    }
    return 0;
}
