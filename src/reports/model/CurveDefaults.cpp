// The curve defaults and their file.
#include "reports/model/CurveDefaults.h"

#include "core/BinaryIO.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

namespace {

struct State {
    CurveDefaults record;
    bool loaded = false;
};

// A function-local static is built on first use, so code that runs during the static
// initialisation of other files can already call this.
State& Current()
{
    static State state;
    return state;
}

} // namespace

std::string EncodeCurveDefaults(const CurveDefaults& record)
{
    std::string bytes;
    NBinaryIO::AppendU16(bytes, kCurveFileMagic);
    NBinaryIO::AppendU16(bytes, 0);
    // The record size 8 is 2 + 4 + 2, and the header before the record takes 2 + 2 + 4 + 8 = 16
    // bytes, which is why decoding reads at offsets 16, 18 and 22.
    NBinaryIO::AppendU32(bytes, 8);
    bytes.append(8, '\0');
    NBinaryIO::AppendU16(bytes, record.lineWidth);
    NBinaryIO::AppendU32(bytes, static_cast<std::uint32_t>(record.fillHatch));
    NBinaryIO::AppendU16(bytes, record.frameWidth);
    return bytes;
}

bool DecodeCurveDefaults(std::string_view bytes, CurveDefaults& record)
{
    // The size test comes first, so the fixed offsets below stay inside the data; longer data
    // passes and its tail is ignored.
    if (bytes.size() < kCurveFileSize || NBinaryIO::GetU16(bytes, 0) != kCurveFileMagic || NBinaryIO::GetU32(bytes, 4) != 8)
        return false;
    record.lineWidth = NBinaryIO::GetU16(bytes, 16);
    record.fillHatch = static_cast<LONG>(NBinaryIO::GetU32(bytes, 18));
    record.frameWidth = NBinaryIO::GetU16(bytes, 22);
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
    // Decoded into a local, so a refused file leaves the current record alone.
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
        // Set even when loading failed, so the file is tried once and not on every call.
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
