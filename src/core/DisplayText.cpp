#include "core/DisplayText.h"

#include <string>

CStr NDisplayText::Tidy(CStr strText)
{
    strText.Trim();
    const std::u16string& text = strText.ToU16String();
    if (text.empty() || text.front() != u'-')
        return strText;
    // The mantissa (before any exponent) holds zeros, the decimal point and
    // digit separators only: the number shows as zero. "-inf" and "-nan"
    // keep their sign.
    bool bZero = false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'e' || ch == u'E')
            break;
        if (ch == u'0')
            bZero = true;
        else if ((ch >= u'1' && ch <= u'9') || (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z'))
            return strText;
    }
    return bZero ? CStr(text.substr(1)) : strText;
}
