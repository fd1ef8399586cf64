#pragma once
// Conversions between Qt's strings and the program's UTF-16 text. Both hold
// UTF-16 code units, so the conversion copies the units unchanged.
#include <QString>

#include <string>
#include <string_view>

namespace platform {

inline QString ToQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQString(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

} // namespace platform
