#include "core/Format.h"

#include "platform/TextConv.h"

boost::wformat MakeFormat(const CStr& text) {
    boost::wformat message;
    // Error bits off before parsing, so that a malformed placeholder does not
    // throw either.
    message.exceptions(boost::io::no_error_bits);
    try {
        message.parse(text.ToWide());
    } catch (...) {
        // Nothing the parser can still raise (allocation) is worth losing the
        // message over; the object stays an empty format.
    }
    return message;
}

boost::wformat MakeFormatFromId(UINT nStringID) {
    CStr text;
    text.LoadResString(nStringID);
    return MakeFormat(text);
}

CStr FormatToStr(const boost::wformat& message) {
    try {
        return CStr::FromWide(message.str());
    } catch (...) {
        return CStr();
    }
}

CStr::CStr(const boost::wformat& message) {
    try {
        m_text = platform::WideToUtf16(message.str());
    } catch (...) {
        // A newly constructed string stays empty.
    }
}

CStr& CStr::operator=(const boost::wformat& message) {
    try {
        std::u16string text = platform::WideToUtf16(message.str());
        m_text = std::move(text);
    } catch (...) {
        // The string keeps its previous value.
    }
    return *this;
}

void CStr::AppendFormat(const boost::wformat& message) {
    try {
        m_text += platform::WideToUtf16(message.str());
    } catch (...) {
        // Nothing is appended.
    }
}
