/*
 * Turns the bytes of a user menu into entries and later resolves an item's file to a real path.
 * Parsing works on text alone and splits each file text into components; an unacceptable text
 * yields an item with no components, which stays in the list. Resolving touches the file system:
 * it returns an empty path for such an item, and otherwise joins the components to the folder,
 * follows symbolic links and checks that the result is still below the folder.
 */
#include "core/UserMenuFile.h"

#include <filesystem>
#include <system_error>

#include "platform/TextConv.h"

namespace fs = std::filesystem;

namespace {

CStr DecodeLine(std::string_view raw)
{
    return CStr(platform::IsValidUtf8(raw) ? platform::Utf8ToUtf16(raw) : platform::AnsiToUtf16(raw));
}

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

// The components of a file text below the menu file's folder; none when the
// text names nothing there.
std::vector<std::u16string> SplitFileText(const std::u16string& text)
{
    std::vector<std::u16string> components;
    // A network path ("\\server\share").
    if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]))
        return components;
    std::size_t start = 0;
    // The bound includes text.size() so that an empty last part is handled like others; substr
    // accepts a start equal to the size. For "\docs\.\a.txt" the parts are "", "docs", "." and
    // "a.txt", of which "docs" and "a.txt" remain.
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        std::u16string part = text.substr(start, end - start);
        if (part == u"..")
            return {};
        if (!part.empty() && part != u".")
            components.push_back(std::move(part));
        start = end + 1;
    }
    // A drive letter ("C:", "C:x").
    if (!components.empty() && components.front().size() >= 2 && components.front()[1] == u':') {
        const char16_t c = components.front()[0];
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return {};
    }
    return components;
}

} // namespace

std::vector<SUserMenuEntry> ParseUserMenu(std::string_view bytes)
{
    std::vector<SUserMenuEntry> entries;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        std::string_view raw = bytes.substr(0, newline);
        bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        // The length is measured without the line end but before the cut at a zero byte, so bytes
        // after a zero still count towards the limit.
        if (raw.size() > kMaxUserMenuLine)
            break;
        if (const std::size_t zero = raw.find('\0'); zero != std::string_view::npos)
            raw = raw.substr(0, zero);
        // This runs before trimming: an empty line is skipped here, while a line of blanks goes
        // on, becomes empty after Trim and ends the submenu. A "#" after leading blanks is
        // ordinary text.
        if (raw.empty() || raw.front() == '#')
            continue;

        CStr line = DecodeLine(raw);
        line.Trim();
        SUserMenuEntry entry;
        const std::u16string& text = line.ToU16String();
        const std::size_t comma = text.find(u',');
        if (comma != std::u16string::npos) {
            entry.eKind = SUserMenuEntry::kItem;
            // Only the first comma separates, so "Notes, a,b.txt" gives the text "Notes" and the
            // file "a,b.txt".
            entry.strText = CStr(std::u16string_view(text).substr(0, comma));
            entry.strText.Trim();
            entry.strFile = CStr(std::u16string_view(text).substr(comma + 1));
            entry.strFile.Trim();
            entry.Components = SplitFileText(entry.strFile.ToU16String());
        } else if (text.empty()) {
            entry.eKind = SUserMenuEntry::kEndSubmenu;
        } else {
            entry.eKind = SUserMenuEntry::kSubmenu;
            entry.strText = line;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::u16string ResolveUserMenuFile(std::u16string_view folder, const SUserMenuEntry& entry)
{
    if (entry.eKind != SUserMenuEntry::kItem || entry.Components.empty() || folder.empty())
        return {};
    std::error_code ec;
    // The folder is made canonical too, since the comparison below needs both paths free of links
    // and dot components.
    const fs::path base = fs::canonical(fs::path(platform::Utf16ToUtf8(folder)), ec);
    if (ec)
        return {};
    fs::path joined = base;
    for (const std::u16string& part : entry.Components)
        joined /= fs::path(platform::Utf16ToUtf8(part));
    const fs::path real = fs::canonical(joined, ec);
    if (ec)
        return {};
    // The real path must lie below the folder, component by component.
    auto b = base.begin();
    auto r = real.begin();
    // Comparing whole components keeps "/app" from matching "/application/x", which a plain text
    // prefix test would accept.
    for (; b != base.end(); ++b, ++r) {
        if (r == real.end() || *r != *b)
            return {};
    }
    // Here the real path equals the folder itself, for example through a link back to it, and that
    // does not count as below it.
    if (r == real.end())
        return {};
    return platform::Utf8ToUtf16(real.string());
}
