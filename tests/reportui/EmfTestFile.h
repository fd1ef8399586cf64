#pragma once
// A small enhanced metafile written by the tests: a 100 x 70 picture with
// a red rectangle filled from (10, 10) to (90, 60) and drawn with a black
// pen, as a drawing program writes it (header, brush creation and
// selection, the rectangle, end of file).
#include <cstdint>
#include <string>

namespace emftest {

inline void Put32(std::string& s, std::uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((x >> (8 * i)) & 0xFF));
}

inline std::string Record(std::uint32_t type, std::initializer_list<std::uint32_t> words)
{
    std::string s;
    Put32(s, type);
    Put32(s, static_cast<std::uint32_t>(8 + 4 * words.size()));
    for (std::uint32_t w : words)
        Put32(s, w);
    return s;
}

inline std::string SmallEmf()
{
    std::string body;
    body += Record(39, {1, 0, 0x000000FF, 0});   // EMR_CREATEBRUSHINDIRECT: solid red
    body += Record(37, {1});                     // EMR_SELECTOBJECT
    body += Record(43, {10, 10, 90, 60});        // EMR_RECTANGLE
    body += Record(14, {0, 16, 20});             // EMR_EOF
    std::string header;
    Put32(header, 1);     // EMR_HEADER
    Put32(header, 88);
    for (std::uint32_t v : {0u, 0u, 100u, 70u})   // bounds
        Put32(header, v);
    for (std::uint32_t v : {0u, 0u, 2646u, 1852u})   // frame, 0.01 mm
        Put32(header, v);
    header += " EMF";
    Put32(header, 0x10000);
    Put32(header, static_cast<std::uint32_t>(88 + body.size()));
    Put32(header, 5);     // records
    Put32(header, 2);     // handles, reserved
    for (int i = 0; i < 3; ++i)
        Put32(header, 0);   // description, palette
    Put32(header, 1024);
    Put32(header, 768);
    Put32(header, 320);
    Put32(header, 240);
    return header + body;
}

} // namespace emftest
