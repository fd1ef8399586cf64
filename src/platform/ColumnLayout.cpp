/*
 * Stores a list of columns in an application profile and reads it back. Loading passes each
 * identifier through NormaliseGuidText, so a loaded column holds a well-formed upper-case GUID or
 * the zero GUID, while saving writes the texts as given. Both directions cap the list at
 * kMaxLayoutColumns and build the numbered key names with the same helper.
 */
#include "platform/ColumnLayout.h"

#include <algorithm>

#include "platform/PrivateProfile.h"

namespace {

const char16_t* const kSection = u"FileSelector";
const char16_t* const kZeroGuid = u"{00000000-0000-0000-0000-000000000000}";

char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool IsHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::u16string Number(long value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

std::u16string Key(const char16_t* name, int index)
{
    return std::u16string(name) + Number(index);
}

} // namespace

bool SPropertyKey::operator==(const SPropertyKey& other) const
{
    return nPropertyId == other.nPropertyId && SameGuidText(strFormatId, other.strFormatId);
}

bool SameGuidText(std::u16string_view left, std::u16string_view right)
{
    // The sizes must be compared first: std::equal takes its length from left alone and would read
    // past a shorter right.
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [](char16_t a, char16_t b) { return Upper(a) == Upper(b); });
}

std::u16string NormaliseGuidText(std::u16string_view text)
{
    // {8-4-4-4-12}
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}')
        return kZeroGuid;
    std::u16string result(text);
    for (std::size_t i = 1; i < 37; ++i) {
        // With the brace at index 0, the digit groups fill 1-8, 10-13, 15-18, 20-23 and 25-36,
        // which leaves the dashes at 9, 14, 19 and 24.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? text[i] != u'-' : !IsHex(text[i]))
            return kZeroGuid;
        result[i] = Upper(text[i]);
    }
    return result;
}

std::vector<SPropertyKey> LoadColumnLayout(const std::u16string& profile)
{
    int count = platform::ReadProfileInt(profile, kSection, u"ColumnCount", 0);
    if (count <= 0)
        return {};
    count = std::min(count, kMaxLayoutColumns);
    std::vector<SPropertyKey> columns;
    for (int i = 0; i < count; ++i) {
        SPropertyKey key;
        // A missing key reads as empty text and so gives the zero GUID. Size 64 allows 63
        // characters, enough for the 38 of a GUID.
        key.strFormatId = NormaliseGuidText(platform::ReadProfileString(profile, kSection, Key(u"ColumnUID", i), u"", 64));
        key.nPropertyId = platform::ReadProfileInt(profile, kSection, Key(u"ColumnPID", i), 0);
        columns.push_back(key);
    }
    return columns;
}

void SaveColumnLayout(const std::u16string& profile, const std::vector<SPropertyKey>& columns)
{
    const int count = std::min(static_cast<int>(columns.size()), kMaxLayoutColumns);
    // Entries of a longer earlier layout stay in the profile; the lower count keeps
    // LoadColumnLayout from reading them.
    platform::WriteProfileString(profile, kSection, u"ColumnCount", Number(count));
    for (int i = 0; i < count; ++i) {
        const SPropertyKey& key = columns[static_cast<std::size_t>(i)];
        platform::WriteProfileString(profile, kSection, Key(u"ColumnUID", i), key.strFormatId);
        platform::WriteProfileString(profile, kSection, Key(u"ColumnPID", i), Number(key.nPropertyId));
    }
}
