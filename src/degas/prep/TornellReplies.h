#pragma once
// The replies of a prep station, read from the bytes it sent: the identity
// texts of QRY and the six port records of STT. Plain functions over the
// payload (the reply without its leading character and without its ";"),
// so that any bytes a station sends can be checked apart from the link.
//
// Status payload grammar (strict: anything else discards the whole reply):
//   payload      = 6 * (record ":")                 nothing after the sixth ":"
//   record       = number number valve run message
//   valve        = "O" | "C"
//   run          = "I" | "C" | "D" number ("R" | "S" number)
//   message      = "M" ("0" | "S" number number | "F" number
//                       | "T" number number number | "E" number
//                       | "C" number number | "K" number number)
//   number       = " "* digit{0,5}       no digits reads 0; more than five
//                                        digits, or a leading "0" followed by
//                                        another digit, is an error; the
//                                        value wraps in 16 bits
// Letters are upper case and follow the number before them directly.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Str.h"

// One port record of a status reply.
struct TornellPortStatus {
    enum ERun : std::int32_t { RUN_IDLE = 0, RUN_RAMP = 1, RUN_SOAK = 2, RUN_COMPLETE = 3 };
    enum EMessage : std::int32_t {
        MSG_NONE = 0,   // "M0"
        MSG_S = 1,
        MSG_F = 2,
        MSG_T = 3,
        MSG_E = 4,
        MSG_C = 5,
        MSG_K = 6,
    };

    std::uint16_t wTemperature = 0;
    std::uint16_t wSetPoint = 0;
    std::uint8_t byValveOpen = 0;    // 1 for "O", 0 for "C"
    std::int32_t nRunState = RUN_IDLE;
    std::uint16_t wStep = 0;         // n of "D" n "R" / "D" n "S" m
    std::uint16_t wSoakValue = 0;    // m of "D" n "S" m
    std::int32_t nMessage = MSG_NONE;
    std::uint16_t wMessageStep = 0;  // first number of "MS", "MC" and "MK"
    std::uint16_t wMessageMinutes = 0;
    std::uint16_t wMessageTemp1 = 0; // the two leading numbers of "MT"
    std::uint16_t wMessageTemp2 = 0;
};

using TornellStatusReply = std::array<TornellPortStatus, 6>;

// Decodes a status payload; false (and `out` unspecified) when it breaks
// the grammar in any way.
bool ParseTornellStatus(std::string_view payload, TornellStatusReply& out);

// The two identity texts of a QRY payload: after the first "=" up to the
// next ":" (or the end), then after the next "=" up to the next ":" (or the
// end). The names before the "=" signs are not looked at; a missing "="
// leaves the text (and every text after it) empty.
void ParseTornellIdentity(std::string_view payload, std::string& first, std::string& second);

// A text a station sent, made fit to be shown or logged: each byte becomes
// one character (bytes above 0x7F as the character of that code), and
// control characters (below 0x20, 0x7F to 0x9F) become "?".
CStr MakeStationText(std::string_view bytes);
