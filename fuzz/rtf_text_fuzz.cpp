// Fuzz target: arbitrary bytes read as RTF by the rich-text control's
// reader.
//
// Each input is read (with "{\rtf1 " put before it when it does not start
// so, so that the reader always runs); the document must hold at least one
// paragraph and no empty run; writing it and reading the result back must
// give the same document, and writing that again the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ui/RtfText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!LooksLikeRtf(text))
        text.insert(0, "{\\rtf1 ");
    SRtfDocument doc;
    if (!ReadRtf(text, doc) || doc.paragraphs.empty())
        std::abort();
    for (const SRtfParagraph& p : doc.paragraphs)
        for (const SRtfRun& r : p.runs)
            if (r.text.empty())
                std::abort();
    const std::string written = WriteRtf(doc);
    SRtfDocument again;
    if (!ReadRtf(written, again) || !(again == doc))
        std::abort();
    if (WriteRtf(again) != written)
        std::abort();
    return 0;
}
