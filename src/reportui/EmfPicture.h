#pragma once
// Enhanced metafiles (the picture files of report headers and picture
// items) turned into SVG drawings, which the picture cache plays: the
// file's record structure is checked first (a header record that names
// " EMF" and the file's length, then records of whole 32-bit words that
// end with the end-of-file record exactly at that length), and only a
// sound file goes to Debian's libemf2svg. No Qt here.
#include <cstddef>
#include <string>

// The SVG text of an enhanced metafile; false with the reason (English,
// for the picture's error text) when the bytes are not a sound metafile
// or cannot be converted.
bool ConvertEnhancedMetafile(const unsigned char* data, std::size_t size, std::string& svg, std::string& reason);

// The structure check alone; empty when the records are sound.
std::string CheckEnhancedMetafile(const unsigned char* data, std::size_t size);
