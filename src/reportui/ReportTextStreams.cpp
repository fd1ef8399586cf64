/*
 * Turns UTF-16 text into ECD bytes, the string overload passing each character to the
 * single-character one.
 */
#include "reportui/ReportTextStreams.h"

void CEcdWriter::Write(char16_t ch)
{
    if (ch == u'\n') {
        m_bytes.append("\r\n");
        return;
    }
    m_bytes.push_back(ch > 0xFF ? '?' : static_cast<char>(static_cast<unsigned char>(ch)));
}

void CEcdWriter::Write(std::u16string_view text)
{
    for (char16_t ch : text)
        Write(ch);
}
