// Fuzz target: arbitrary bytes read as an answer of the administration
// utility.
//
// An answer that reads is written again as answer lines: those read to the
// same keys and values; the texts and flags the exchanges take from it are
// cut to their sizes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "logs/access/UsrLogon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    NUsrLogon::CAnswer answer;
    if (!NUsrLogon::DecodeAnswer(bytes, answer))
        return 0;
    NUsrLogon::CAnswer reread;
    if (!NUsrLogon::DecodeAnswer(NUsrLogon::EncodeAnswer(answer), reread) || reread != answer)
        std::abort();
    for (const char* key : {"hResult", "szError", "UserName", "UserRights", "AppLocked", "curTime", "UserID"}) {
        if (NUsrLogon::AnswerText(answer, key, 20).GetLength() > 19)
            std::abort();
        (void)NUsrLogon::AnswerFlag(answer, key);
    }
    return 0;
}
