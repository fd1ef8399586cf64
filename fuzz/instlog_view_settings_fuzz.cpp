// Fuzz target: arbitrary bytes read as the event-log view's settings part,
// version byte first. Whatever the bytes, the part reads or refuses them; a
// part that read them writes the size GetSize promises and reads its own
// bytes back to the same flags, text and destination.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "logs/editors/InstLogViewSettings.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CInstLogViewSettings settings(nullptr, CFileSpec());
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (settings.Read(is) == 0)
        return 0;
    Check(settings.GetText().GetLength() <= CInstLogViewSettings::kMaxText);
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(settings.Write(os) != 0);
    const std::string written = os.str();
    Check(written.size() == settings.GetSize());
    CInstLogViewSettings back(nullptr, CFileSpec());
    std::istringstream again(written, std::ios::in | std::ios::binary);
    Check(back.Read(again) != 0);
    Check(back.GetFlags() == settings.GetFlags());
    Check(back.GetText() == settings.GetText());
    Check(back.GetDest() == settings.GetDest());
    return 0;
}
