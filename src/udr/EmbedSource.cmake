# cmake -DIN=<python source> -DOUT=<cpp> -P EmbedSource.cmake
# Writes UDRScriptApiModuleSource() returning the source with CR LF line ends.
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPLACE "0x0d,0x0a," "0x0a," bytes "${bytes}")
string(REPLACE "0x0a," "0x0d,0x0a,\n" bytes "${bytes}")
file(WRITE ${OUT}.tmp
"// Generated from resources/python/zov.py; do not edit.\n#include <string>\n\nnamespace {\nconst unsigned char kSource[] = {\n${bytes}0x00};\n}\n\nstd::string UDRScriptApiModuleSource()\n{\n    return std::string(reinterpret_cast<const char*>(kSource), sizeof kSource - 1);\n}\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
