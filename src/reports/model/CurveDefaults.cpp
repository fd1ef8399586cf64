// The curve defaults and their file.
#include "reports/model/CurveDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

namespace {

struct State {
    CurveDefaults record;
    bool loaded = false;
};

State& Current()
{
    static State state;
    return state;
}

void PutU16(std::string& s, std::uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t GetU32(std::string_view s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

std::uint16_t GetU16(std::string_view s, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

} // namespace

std::string EncodeCurveDefaults(const CurveDefaults& record)
{
    std::string bytes;
    PutU16(bytes, kCurveFileMagic);
    PutU16(bytes, 0);
    PutU32(bytes, 8);
    bytes.append(8, '\0');
    PutU16(bytes, record.lineWidth);
    PutU32(bytes, static_cast<std::uint32_t>(record.fillHatch));
    PutU16(bytes, record.frameWidth);
    return bytes;
}

bool DecodeCurveDefaults(std::string_view bytes, CurveDefaults& record)
{
    if (bytes.size() < kCurveFileSize || GetU16(bytes, 0) != kCurveFileMagic || GetU32(bytes, 4) != 8)
        return false;
    record.lineWidth = GetU16(bytes, 16);
    record.fillHatch = static_cast<LONG>(GetU32(bytes, 18));
    record.frameWidth = GetU16(bytes, 22);
    return true;
}

CStr GetCurveDefaultsPath()
{
    return CStr(platform::GetProgramFolder() + u"/curve.dta");
}

bool SaveCurveDefaults()
{
    return platform::WriteFileAtomically(GetCurveDefaultsPath().ToUtf8(), EncodeCurveDefaults(Current().record)) == 0;
}

bool LoadCurveDefaults()
{
    std::string bytes;
    if (platform::ReadWholeFile(GetCurveDefaultsPath().ToUtf8(), bytes, 1 << 20) != 0)
        return false;
    CurveDefaults record;
    if (!DecodeCurveDefaults(bytes, record))
        return false;
    Current().record = record;
    Current().loaded = true;
    return true;
}

void GetCurveDefaults(CurveDefaults& record)
{
    State& s = Current();
    if (!s.loaded) {
        (void)LoadCurveDefaults(); // a missing or damaged file keeps the built-in values
        s.loaded = true;
    }
    record = s.record;
}

void SetCurveDefaults(const CurveDefaults& record)
{
    Current().record = record;
}

void ResetCurveDefaults()
{
    Current() = State();
}
