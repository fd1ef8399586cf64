// Fuzz target: arbitrary bytes read as the default report fonts file
// ("font.dta"), as the curve defaults file ("curve.dta") and as the 51-byte
// stream form of a report font.
//
// Each input is
//   - decoded as a font file; a table that decodes is encoded again and
//     must decode to the same table;
//   - written as "font.dta" and "curve.dta" into the program's folder (a
//     temporary folder) and loaded as the program loads them; a refused
//     file must leave the values as they were;
//   - decoded as a curve file; a record that decodes must encode to bytes
//     that decode to the same record;
//   - read as report fonts one after the other; each font read is written
//     again and must read back equal.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "reports/model/CurveDefaults.h"
#include "reports/model/ReportFont.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The program's folder in memory when the system has one: the files are
    // written and read on every input.
    char shm[] = "/dev/shm/halden-fuzz-defaults-XXXXXX";
    char tmp[] = "/tmp/halden-fuzz-defaults-XXXXXX";
    static std::string home;
    if (const char* folder = ::mkdtemp(shm) ? shm : ::mkdtemp(tmp)) {
        home = folder;
        ::setenv("HALDEN_HOME", folder, 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(home, ec);
        });
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    ReportFontTable table = BuiltInFontDefaults();
    if (DecodeFontDefaults(bytes, table)) {
        ReportFontTable again = BuiltInFontDefaults();
        const std::string encoded = EncodeFontDefaults(table);
        Check(encoded.size() == kFontFileSize);
        Check(DecodeFontDefaults(encoded, again));
        Check(again == table);
    }

    ResetFontDefaults();
    ResetCurveDefaults();
    WriteFile(GetFontDefaultsPath().ToUtf8(), bytes);
    WriteFile(GetCurveDefaultsPath().ToUtf8(), bytes);
    if (!LoadFontDefaults()) {
        for (int i = 0; i < kFontDefaultCount; ++i)
            Check(GetFontDefault(i) == BuiltInFontDefaults()[static_cast<std::size_t>(i)]);
    }
    CurveDefaults curves;
    const bool curvesLoaded = LoadCurveDefaults();
    GetCurveDefaults(curves);
    if (!curvesLoaded)
        Check(curves == CurveDefaults{});
    // The effective font of every default reads whatever the file held.
    for (WORD i = 0; i < 12; ++i) {
        ReportFont font;
        font.SetDefaultIndex(i);
        (void)font.ToCharFormat();
        (void)font.GetLogHeight(96);
    }

    CurveDefaults record;
    if (DecodeCurveDefaults(bytes, record)) {
        CurveDefaults again;
        Check(DecodeCurveDefaults(EncodeCurveDefaults(record), again));
        Check(again == record);
    }

    std::istringstream is(bytes);
    for (ReportFont font; font.Read(is);) {
        std::ostringstream os;
        Check(font.Write(os));
        Check(os.str().size() == kReportFontStreamSize);
        std::istringstream back(os.str());
        ReportFont again;
        Check(again.Read(back));
        Check(again == font);
    }
    return 0;
}
