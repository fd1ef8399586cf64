/*
 * Turns the bytes of a station's replies into port records, identity texts and displayable
 * strings, keeping nothing between calls. A status payload is walked once, left to right, by a
 * single cursor that the six record parses share, so each starts where the one before it stopped.
 * The first broken rule ends the walk with false while the records already filled stay in the
 * output, so the result must be tested before they are used.
 */
#include "degas/prep/TornellReplies.h"

#include <cstddef>

namespace {

// A cursor over the payload; every reader moves it past what it took and
// answers whether the grammar held.
struct CReader {
    std::string_view text;
    std::size_t at = 0;

    bool Letter(char& c)
    {
        if (at >= text.size())
            return false;
        c = text[at++];
        return true;
    }
    bool Expect(char c)
    {
        char got = 0;
        return Letter(got) && got == c;
    }
    // Spaces, then at most five digits; the value wraps in 16 bits.
    bool Number(std::uint16_t& value)
    {
        // Numbers have no separator but these spaces: "25 350O" reads 25 and 350, while "2530O"
        // reads 2530 and then 0, as a number without digits is valid.
        while (at < text.size() && text[at] == ' ')
            ++at;
        const std::size_t first = at;
        std::uint16_t n = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (at - first == 5)
                return false;
            // The cast wraps the value after each digit: "70000" passes the five-digit limit and
            // reads as 4464 (70000 - 65536).
            n = static_cast<std::uint16_t>(n * 10u + static_cast<unsigned>(text[at] - '0'));
            ++at;
        }
        if (at - first > 1 && text[first] == '0')
            return false;
        value = n;
        return true;
    }
};

// Resetting the record first makes the fields its run state or message lacks read 0. "25
// 350OD2S30M0" gives temperature 25, set point 350, valve open, soak in step 2 with value 30, and
// no message.
bool ParseRecord(CReader& r, TornellPortStatus& port)
{
    port = TornellPortStatus();
    if (!r.Number(port.wTemperature) || !r.Number(port.wSetPoint))
        return false;
    char c = 0;
    if (!r.Letter(c))
        return false;
    if (c == 'O')
        port.byValveOpen = 1;
    else if (c != 'C')
        return false;

    if (!r.Letter(c))
        return false;
    switch (c) {
    case 'I':
        port.nRunState = TornellPortStatus::RUN_IDLE;
        break;
    // The valve letter is already taken, so position decides the meaning: "CC" is a closed valve
    // on a completed run.
    case 'C':
        port.nRunState = TornellPortStatus::RUN_COMPLETE;
        break;
    case 'D':
        if (!r.Number(port.wStep) || !r.Letter(c))
            return false;
        if (c == 'R')
            port.nRunState = TornellPortStatus::RUN_RAMP;
        else if (c == 'S') {
            port.nRunState = TornellPortStatus::RUN_SOAK;
            if (!r.Number(port.wSoakValue))
                return false;
        } else
            return false;
        break;
    default:
        return false;
    }

    if (!r.Expect('M') || !r.Letter(c))
        return false;
    switch (c) {
    case '0':
        port.nMessage = TornellPortStatus::MSG_NONE;
        return true;
    case 'S':
        port.nMessage = TornellPortStatus::MSG_S;
        return r.Number(port.wMessageStep) && r.Number(port.wMessageMinutes);
    case 'F':
        port.nMessage = TornellPortStatus::MSG_F;
        return r.Number(port.wMessageMinutes);
    case 'T':
        port.nMessage = TornellPortStatus::MSG_T;
        // The && chain fixes the reading order, here with the minutes last: "T300 310 45" gives
        // temperatures 300 and 310 and 45 minutes.
        return r.Number(port.wMessageTemp1) && r.Number(port.wMessageTemp2) && r.Number(port.wMessageMinutes);
    case 'E':
        port.nMessage = TornellPortStatus::MSG_E;
        return r.Number(port.wMessageMinutes);
    case 'C':
        port.nMessage = TornellPortStatus::MSG_C;
        return r.Number(port.wMessageStep) && r.Number(port.wMessageMinutes);
    case 'K':
        port.nMessage = TornellPortStatus::MSG_K;
        return r.Number(port.wMessageStep) && r.Number(port.wMessageMinutes);
    default:
        return false;
    }
}

} // namespace

bool ParseTornellStatus(std::string_view payload, TornellStatusReply& out)
{
    CReader r{payload};
    for (TornellPortStatus& port : out) {
        if (!ParseRecord(r, port) || !r.Expect(':'))
            return false;
    }
    // Bytes after the sixth ":" fail here. An empty payload fails earlier, at the first valve
    // letter, after two numbers read as 0.
    return r.at == payload.size();
}

void ParseTornellIdentity(std::string_view payload, std::string& first, std::string& second)
{
    first.clear();
    second.clear();
    std::size_t at = 0;
    for (std::string* text : {&first, &second}) {
        const std::size_t equals = payload.find('=', at);
        if (equals == std::string_view::npos)
            return;
        const std::size_t start = equals + 1;
        std::size_t end = payload.find(':', start);
        if (end == std::string_view::npos)
            end = payload.size();
        text->assign(payload.substr(start, end - start));
        // The next search starts at the ":", so a "=" inside a text belongs to that text:
        // "A=x=y:B=z" gives "x=y" and "z".
        at = end;
    }
}

CStr MakeStationText(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xB0 would be negative, pass the test for below
        // 0x20 and turn into "?".
        const auto code = static_cast<unsigned char>(c);
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        text.push_back(control ? u'?' : static_cast<char16_t>(code));
    }
    return CStr(std::move(text));
}
