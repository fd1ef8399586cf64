#pragma once
// Rich text as the rich-edit control streams it: a list of paragraphs, each
// with an alignment and runs of text in one character format, read from and
// written to RTF.
//
// What the reader understands: groups, the font table (\fonttbl with \fN
// and the names up to ";"), the colour table (\colortbl with \red \green
// \blue, an empty first entry meaning the automatic colour), \deffN, \fN,
// \fsN (half points), \cfN, \b \i \ul \ulnone \strike (each with 0 to turn
// it off), \plain, \pard, \ql \qc \qr \qj, \par, \line, \tab, \uN with the
// \ucN fallback characters skipped, \'hh (Windows-1252), the control
// symbols \\ \{ \} \~ \_ \- and \binN. Everything else is ignored; groups
// marked ignorable (\*) and the destinations that hold no text of the
// document (style sheet, information, pictures, objects, headers, footers,
// footnotes, field instructions, list and revision tables and the like) are
// skipped whole. Raw line breaks are not text. The nesting of groups is
// followed to any depth, but only the first kMaxRtfDepth levels keep their
// own state.
//
// The writer puts every run in a group of its own, so that a run never
// inherits from the one before, and ends every paragraph with \par; the
// reader drops the empty paragraph after the last \par. So reading what
// was written gives the same document again.
// No Qt here.
#include "platform/ui/WinDefs.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxRtfDepth = 256;

// The character format of a run. An empty face and a size of 0 leave the
// choice to whoever shows the text (the control's own font).
struct SRtfCharFormat {
    std::u16string face;
    int halfPoints = 0;       // 0: not given; otherwise 1 to kMaxRtfHalfPoints
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool hasColour = false;   // false: the automatic colour
    COLORREF colour = 0;

    bool operator==(const SRtfCharFormat&) const = default;
};

inline constexpr int kMaxRtfHalfPoints = 3276;

struct SRtfRun {
    std::u16string text;      // U+2028 for \line, U+0009 for \tab
    SRtfCharFormat format;

    bool operator==(const SRtfRun&) const = default;
};

enum class ERtfAlign { Left = 0, Center = 1, Right = 2, Justify = 3 };

struct SRtfParagraph {
    ERtfAlign align = ERtfAlign::Left;
    std::vector<SRtfRun> runs;

    bool operator==(const SRtfParagraph&) const = default;
    std::u16string Text() const;
};

// A document has at least one paragraph. Runs are never empty and two runs
// next to each other never share a format (Normalize makes them so).
struct SRtfDocument {
    std::vector<SRtfParagraph> paragraphs{1};

    bool operator==(const SRtfDocument&) const = default;
    void Normalize();
    // The paragraphs' texts joined by "\n".
    std::u16string PlainText() const;
};

// Reads RTF; false (and a document of one empty paragraph) when the text
// does not begin with "{\rtf". A damaged text gives what could be read.
bool ReadRtf(std::string_view rtf, SRtfDocument& doc);
// Writes the document as RTF (7-bit text).
std::string WriteRtf(const SRtfDocument& doc);
// Whether the text looks like RTF: "{\rtf" after any white space.
bool LooksLikeRtf(std::string_view text);
