/*
 * Converts between RTF text and a document of paragraphs made of formatted runs. When reading,
 * ReadRtf checks the opening and CRtfReader takes the input token by token, keeping one state per
 * open group on a stack; characters go to the font table, the colour table, the text or nowhere,
 * as the top state says. A text character gets its format from the tables read so far, so these
 * must come before the text that uses them. When writing, WriteRtf normalizes a copy, gathers its
 * faces and colours into tables and then writes the runs with indexes into them.
 */
#include "platform/ui/RtfText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace {

// Windows-1252 from 0x80 to 0x9F; the other bytes are their own code points.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t FromCp1252(unsigned char byte)
{
    // 0x80 picks entry 0 and 0x9F entry 31.
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : static_cast<char16_t>(byte);
}

// A line break inside a paragraph is held as this one character in a run, so it does not split the
// paragraph; \line is its RTF form both ways.
constexpr char16_t kLineSeparator = 0x2028;

// A font name as the font table can hold it: without ";" (which ends a
// name there) and without spaces at either end.
std::u16string CleanFaceName(std::u16string face)
{
    face.erase(std::remove(face.begin(), face.end(), u';'), face.end());
    const std::size_t b = face.find_first_not_of(u' ');
    // An empty name, or one of only spaces and semicolons, ends here, before the arithmetic below
    // could use npos.
    if (b == std::u16string::npos)
        return {};
    // For "  Arial " b is 2 and the last letter is at 6, so 5 characters are kept.
    return face.substr(b, face.find_last_not_of(u' ') - b + 1);
}

// Destinations whose groups hold no text of the document.
bool IsSkippedDestination(std::string_view word)
{
    // The list is not in strict alphabetical order, so it needs the linear search below; a binary
    // search could miss words.
    static constexpr std::string_view kWords[] = {
        "annotation", "atnauthor", "atnid", "author", "bkmkend", "bkmkstart", "buptim", "category",
        "colorschememapping", "comment", "company", "creatim", "datastore", "docvar", "doccomm", "falt",
        "fldinst", "filetbl", "footer", "footerf", "footerl", "footerr", "footnote", "ftncn", "ftnsep",
        "ftnsepc", "generator", "header", "headerf", "headerl", "headerr", "info", "keywords",
        "latentstyles", "listoverridetable", "listtable", "listtext", "manager", "mmathPr", "nonshppict",
        "object", "objdata", "operator", "panose", "pgdsctbl", "pict", "pn", "printim", "private",
        "revtbl", "revtim", "rsidtbl", "shp", "shpinst", "shppict", "stylesheet", "subject", "template",
        "themedata", "title", "txe", "userprops", "xe", "xmlnstbl", "tc"};
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

// Where the characters of a group go; Char switches on it.
enum class EDest { Text, FontTable, ColourTable, Skip };

// The state of one open group. An opening brace copies the outer state and the closing brace drops
// the copy, so a change of format ends with its group.
struct SState {
    EDest dest = EDest::Text;
    // -1 means no font chosen; Format then uses m_deff.
    int font = -1;
    // 0 means that no size was given.
    int halfPoints = 0;
    int colour = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    ERtfAlign align = ERtfAlign::Left;
    int uc = 1;
};

class CRtfReader {
public:
    explicit CRtfReader(std::string_view rtf) : m_in(rtf) {}

    void Run(SRtfDocument& doc);

private:
    void Token();
    void ControlWord(std::string_view word, bool hasParam, long param);
    void ControlSymbol(char c);
    void Char(char16_t c);
    void TextChar(char16_t c);
    void EndParagraph();
    SRtfCharFormat Format() const;
    bool SkipFallback();

    SState& Top() { return m_stack.back(); }

    // Only a view: the caller's text must outlive the reader.
    std::string_view m_in;
    std::size_t m_pos = 0;
    std::vector<SState> m_stack;
    // Open groups beyond kMaxRtfDepth, which have no state on the stack.
    std::size_t m_overflow = 0;
    // True after an opening brace until the next token other than a line end; destination words
    // count only then.
    bool m_groupStart = false;
    bool m_done = false;
    int m_pendingSkip = 0;
    int m_deff = -1;
    std::map<int, std::u16string> m_fonts;
    int m_fontEntry = 0;
    std::u16string m_fontName;
    // An entry without a value stands for the automatic colour, yet still takes up its index.
    std::vector<std::optional<COLORREF>> m_colours;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourGiven = false;
    SRtfDocument* m_doc = nullptr;
    bool m_sawPar = false;
};

void CRtfReader::Run(SRtfDocument& doc)
{
    m_doc = &doc;
    doc.paragraphs.assign(1, SRtfParagraph{});
    // This base state lies below the document's own group, so Top() has an element before the
    // first brace is read.
    m_stack.push_back(SState{});
    // Input that breaks off early simply ends the loop, and the text read so far is kept.
    while (!m_done && m_pos < m_in.size())
        Token();
    // The empty paragraph after the last \par is not part of the text.
    if (m_sawPar && doc.paragraphs.size() > 1 && doc.paragraphs.back().runs.empty())
        doc.paragraphs.pop_back();
    doc.Normalize();
}

void CRtfReader::Token()
{
    const char c = m_in[m_pos++];
    switch (c) {
    case '{':
        // Fallback units do not reach across a brace, so a count still pending is dropped here and
        // at the closing brace.
        m_pendingSkip = 0;
        if (m_stack.size() >= kMaxRtfDepth) {
            // Counting these groups lets their closing braces be matched without popping a state
            // that belongs to an outer group.
            ++m_overflow;
        } else {
            // The copy includes the destination, so groups nested in a skipped one are skipped
            // too.
            m_stack.push_back(Top());
            m_groupStart = true;
        }
        return;
    case '}':
        m_pendingSkip = 0;
        m_groupStart = false;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // A last font name without its ";" is stored as if it had one, as in "{\f0 Arial}".
        if (Top().dest == EDest::FontTable && !m_fontName.empty())
            Char(u';');
        // Size 2 is the base state plus the document's group. The base state is never popped.
        if (m_stack.size() <= 2) {
            // The document's own group ends the text.
            m_done = m_stack.size() == 2;
            if (m_stack.size() == 2)
                m_stack.pop_back();
            return;
        }
        m_stack.pop_back();
        return;
    case '\\': {
        if (m_pos >= m_in.size()) {
            m_done = true;
            return;
        }
        const char d = m_in[m_pos];
        if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
            const std::size_t start = m_pos;
            while (m_pos < m_in.size() && ((m_in[m_pos] >= 'a' && m_in[m_pos] <= 'z') ||
                                           (m_in[m_pos] >= 'A' && m_in[m_pos] <= 'Z')))
                ++m_pos;
            // Only the compared part is cut to 32 letters; m_pos has already passed the whole
            // word.
            const std::string_view word = m_in.substr(start, std::min<std::size_t>(m_pos - start, 32));
            bool negative = false;
            // A "-" is a sign only when a digit follows; otherwise it stays in the input as text.
            if (m_pos < m_in.size() && m_in[m_pos] == '-' && m_pos + 1 < m_in.size() && m_in[m_pos + 1] >= '0' &&
                m_in[m_pos + 1] <= '9') {
                negative = true;
                ++m_pos;
            }
            bool hasParam = false;
            long param = 0;
            while (m_pos < m_in.size() && m_in[m_pos] >= '0' && m_in[m_pos] <= '9') {
                hasParam = true;
                // Below the limit one more digit gives at most 999999999, which fits a 32-bit
                // long. Further digits are consumed but not added.
                if (param < 100000000L)
                    param = param * 10 + (m_in[m_pos] - '0');
                ++m_pos;
            }
            if (negative)
                param = -param;
            // One space belongs to the control word as its end; a second one is text.
            if (m_pos < m_in.size() && m_in[m_pos] == ' ')
                ++m_pos;
            ControlWord(word, hasParam, param);
        } else {
            ++m_pos;
            ControlSymbol(d);
        }
        return;
    }
    // Bare line ends are no text. They neither use up a fallback unit nor clear m_groupStart.
    case '\r':
    case '\n':
        return;
    default:
        m_groupStart = false;
        if (SkipFallback())
            return;
        // This test comes after SkipFallback, so a dropped control character still counts as a
        // fallback unit.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return;
        Char(FromCp1252(static_cast<unsigned char>(c)));
        return;
    }
}

// Uses up one pending fallback unit and tells the caller to ignore what it has just read.
bool CRtfReader::SkipFallback()
{
    if (m_pendingSkip <= 0)
        return false;
    --m_pendingSkip;
    return true;
}

void CRtfReader::ControlSymbol(char c)
{
    const bool atStart = m_groupStart;
    m_groupStart = false;
    if (c == '*' && atStart) {
        // The group is dropped whatever word follows, since ControlWord keeps Skip even for a font
        // or colour table.
        Top().dest = EDest::Skip;
        m_groupStart = true; // the destination word follows
        return;
    }
    // A backslash before a line end acts as \par. With "\r\n" the "\r" ends the paragraph and
    // Token ignores the "\n".
    if (c == '\r' || c == '\n') {
        if (!SkipFallback())
            EndParagraph();
        return;
    }
    // A symbol is one unit, but \' brings two hex digits along; left in place, they would be read
    // as further characters.
    if (SkipFallback()) {
        if (c == '\'')
            m_pos = std::min(m_in.size(), m_pos + 2);
        return;
    }
    switch (c) {
    case '\\': case '{': case '}': Char(static_cast<char16_t>(c)); return;
    case '~': Char(0x00A0); return;
    case '_': Char(0x2011); return;
    case '\'': {
        auto hex = [](char h) -> int {
            if (h >= '0' && h <= '9') return h - '0';
            if (h >= 'a' && h <= 'f') return h - 'a' + 10;
            if (h >= 'A' && h <= 'F') return h - 'A' + 10;
            return -1;
        };
        if (m_pos + 2 > m_in.size()) {
            m_pos = m_in.size();
            return;
        }
        const int hi = hex(m_in[m_pos]);
        const int lo = hex(m_in[m_pos + 1]);
        m_pos += 2;
        // \'e9 gives 14 * 16 + 9 = 233, U+00E9. A pair with a bad digit is consumed without a
        // character, and so is \'00.
        if (hi >= 0 && lo >= 0 && (hi | lo) != 0)
            Char(FromCp1252(static_cast<unsigned char>(hi * 16 + lo)));
        return;
    }
    default:
        return; // \- and the rest: nothing to show
    }
}

void CRtfReader::ControlWord(std::string_view word, bool hasParam, long param)
{
    const bool atStart = m_groupStart;
    m_groupStart = false;
    // The reference stays valid because nothing called from here pushes or pops a state.
    SState& s = Top();
    // This comes before the other tests because raw bytes may contain braces and backslashes,
    // which would upset the group count if read as tokens.
    if (word == "bin") {
        // Binary data: skipped whatever the destination.
        if (hasParam && param > 0)
            m_pos = std::min(m_in.size(), m_pos + static_cast<std::size_t>(param));
        return;
    }
    if (atStart) {
        if (word == "fonttbl") {
            // A table inside a skipped group stays skipped and cannot add entries.
            s.dest = s.dest == EDest::Skip ? EDest::Skip : EDest::FontTable;
            return;
        }
        if (word == "colortbl") {
            s.dest = s.dest == EDest::Skip ? EDest::Skip : EDest::ColourTable;
            return;
        }
        if (IsSkippedDestination(word)) {
            s.dest = EDest::Skip;
            return;
        }
    }
    if (s.dest == EDest::Skip)
        return;
    if (word == "u") {
        if (!SkipFallback()) {
            long v = param;
            if (v < 0)
                v += 65536;
            if (hasParam && v >= 0 && v <= 0xFFFF)
                Char(static_cast<char16_t>(v));
        }
        m_pendingSkip = std::max(0, s.uc);
        return;
    }
    // A whole control word, its number included, is one fallback unit and has no effect.
    if (SkipFallback())
        return;
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || param != 0;
    if (word == "uc") s.uc = hasParam ? static_cast<int>(std::clamp(param, 0L, 16L)) : 1;
    else if (word == "deff") m_deff = hasParam ? static_cast<int>(std::clamp(param, -1L, 1000000L)) : -1;
    else if (word == "f") {
        const int index = hasParam ? static_cast<int>(std::clamp(param, -1L, 1000000L)) : -1;
        // Inside the font table \f names the entry being defined; elsewhere it selects a font.
        if (s.dest == EDest::FontTable)
            m_fontEntry = index;
        else
            s.font = index;
    }
    else if (word == "red") { m_red = static_cast<int>(std::clamp(param, 0L, 255L)); m_colourGiven = true; }
    else if (word == "green") { m_green = static_cast<int>(std::clamp(param, 0L, 255L)); m_colourGiven = true; }
    else if (word == "blue") { m_blue = static_cast<int>(std::clamp(param, 0L, 255L)); m_colourGiven = true; }
    else if (s.dest != EDest::Text) return;
    else if (word == "fs") { if (hasParam && param > 0) s.halfPoints = static_cast<int>(std::min<long>(param, kMaxRtfHalfPoints)); }
    else if (word == "cf") s.colour = hasParam ? static_cast<int>(std::clamp(param, -1L, 1000000L)) : -1;
    else if (word == "b") s.bold = on;
    else if (word == "i") s.italic = on;
    else if (word == "ul") s.underline = on;
    else if (word == "ulnone") s.underline = false;
    else if (word == "strike") s.strikeOut = on;
    else if (word == "plain") {
        s.font = -1;
        s.halfPoints = 0;
        s.colour = -1;
        s.bold = s.italic = s.underline = s.strikeOut = false;
    }
    else if (word == "pard") s.align = ERtfAlign::Left;
    else if (word == "ql") s.align = ERtfAlign::Left;
    else if (word == "qc") s.align = ERtfAlign::Center;
    else if (word == "qr") s.align = ERtfAlign::Right;
    else if (word == "qj") s.align = ERtfAlign::Justify;
    else if (word == "par") EndParagraph();
    else if (word == "line") Char(kLineSeparator);
    else if (word == "tab") Char(u'\t');
    else if (word == "emdash") Char(0x2014);
    else if (word == "endash") Char(0x2013);
    else if (word == "bullet") Char(0x2022);
    else if (word == "lquote") Char(0x2018);
    else if (word == "rquote") Char(0x2019);
    else if (word == "ldblquote") Char(0x201C);
    else if (word == "rdblquote") Char(0x201D);
}

void CRtfReader::Char(char16_t c)
{
    if (c == 0)
        return;
    switch (Top().dest) {
    case EDest::Skip:
        return;
    case EDest::FontTable:
        if (c == u';') {
            // A later entry with the same number replaces the earlier one.
            if (m_fontEntry >= 0)
                m_fonts[m_fontEntry] = CleanFaceName(m_fontName);
            m_fontName.clear();
        } else if (m_fontName.size() < 256) {
            m_fontName.push_back(c);
        }
        return;
    case EDest::ColourTable:
        if (c == u';') {
            // In "{\colortbl ;\red255\green0\blue0;}" the first ";" stores an entry without a
            // value at index 0, and red gets index 1.
            m_colours.push_back(m_colourGiven ? std::optional<COLORREF>(RGB(m_red, m_green, m_blue)) : std::nullopt);
            m_red = m_green = m_blue = 0;
            m_colourGiven = false;
        }
        return;
    case EDest::Text:
        TextChar(c);
        return;
    }
}

SRtfCharFormat CRtfReader::Format() const
{
    const SState& s = m_stack.back();
    SRtfCharFormat f;
    const int font = s.font >= 0 ? s.font : m_deff;
    // An unknown font number leaves the face empty; likewise a colour index outside the table
    // leaves hasColour false.
    if (auto it = m_fonts.find(font); it != m_fonts.end())
        f.face = it->second;
    f.halfPoints = s.halfPoints;
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    f.strikeOut = s.strikeOut;
    if (s.colour >= 0 && static_cast<std::size_t>(s.colour) < m_colours.size() && m_colours[static_cast<std::size_t>(s.colour)]) {
        f.hasColour = true;
        f.colour = *m_colours[static_cast<std::size_t>(s.colour)];
    }
    return f;
}

void CRtfReader::TextChar(char16_t c)
{
    SRtfParagraph& p = m_doc->paragraphs.back();
    // Set again with every character, so a change of alignment in mid-paragraph applies to the
    // whole paragraph.
    p.align = Top().align;
    SRtfCharFormat f = Format();
    if (p.runs.empty() || !(p.runs.back().format == f))
        p.runs.push_back(SRtfRun{{}, std::move(f)});
    p.runs.back().text.push_back(c);
}

void CRtfReader::EndParagraph()
{
    // ControlSymbol calls this without looking at the destination, so a backslash at a line end
    // inside a table must be stopped here.
    if (Top().dest != EDest::Text)
        return;
    // TextChar never ran for an empty paragraph, so its alignment is set here.
    m_doc->paragraphs.back().align = Top().align;
    m_doc->paragraphs.emplace_back();
    m_sawPar = true;
}

// ---- writing ----------------------------------------------------------

// Text of the document may use \tab and \line; a font name may not.
void AppendEscaped(std::string& out, std::u16string_view text, bool bDocumentText)
{
    for (char16_t c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c == u'\t' && bDocumentText) {
            // The space ends the control word; without it, letters that follow would become part
            // of the word.
            out += "\\tab ";
        } else if (c == kLineSeparator && bDocumentText) {
            out += "\\line ";
        } else if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
        }
    }
}

} // namespace

std::u16string SRtfParagraph::Text() const
{
    std::u16string text;
    for (const SRtfRun& r : runs)
        text += r.text;
    return text;
}

// Brings a document to one form: at least one paragraph, no empty runs, and neighbouring runs of
// equal format joined. Bold "ab", an empty run and bold "cd" become one run "abcd".
void SRtfDocument::Normalize()
{
    if (paragraphs.empty())
        paragraphs.emplace_back();
    for (SRtfParagraph& p : paragraphs) {
        std::vector<SRtfRun> runs;
        for (SRtfRun& r : p.runs) {
            if (r.text.empty())
                continue;
            r.format.halfPoints = std::clamp(r.format.halfPoints, 0, kMaxRtfHalfPoints);
            r.format.face = CleanFaceName(std::move(r.format.face));
            // Fields are tidied before the comparison below, so a leftover colour value does not
            // keep two colourless runs apart.
            if (!r.format.hasColour)
                r.format.colour = 0;
            if (!runs.empty() && runs.back().format == r.format)
                runs.back().text += r.text;
            else
                runs.push_back(std::move(r));
        }
        p.runs = std::move(runs);
    }
}

// The separator stands between paragraphs, not after the last: "a", an empty paragraph and "b"
// give "a\n\nb". Line breaks inside a paragraph stay as kLineSeparator.
std::u16string SRtfDocument::PlainText() const
{
    std::u16string text;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            text.push_back(u'\n');
        text += paragraphs[i].Text();
    }
    return text;
}

bool LooksLikeRtf(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    // For blank input i equals the size, where substr gives an empty view instead of throwing.
    return text.substr(i, 5) == "{\\rtf";
}

bool ReadRtf(std::string_view rtf, SRtfDocument& doc)
{
    // The old contents are gone even when the answer is false; a caller that wants to keep them
    // must pass another document.
    doc = SRtfDocument{};
    if (!LooksLikeRtf(rtf))
        return false;
    // LooksLikeRtf has ensured that a brace exists with only blanks before it, so the reader's
    // first token opens the document's group.
    CRtfReader(rtf.substr(rtf.find('{'))).Run(doc);
    return true;
}

std::string WriteRtf(const SRtfDocument& source)
{
    SRtfDocument doc = source;
    // Faces must be cleaned before they are gathered, as the position in faces becomes the \f
    // number.
    doc.Normalize();
    std::vector<std::u16string> faces;
    std::vector<COLORREF> colours;
    for (const SRtfParagraph& p : doc.paragraphs)
        for (const SRtfRun& r : p.runs) {
            if (!r.format.face.empty() && std::find(faces.begin(), faces.end(), r.format.face) == faces.end())
                faces.push_back(r.format.face);
            if (r.format.hasColour && std::find(colours.begin(), colours.end(), r.format.colour) == colours.end())
                colours.push_back(r.format.colour);
        }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1";
    if (!faces.empty()) {
        out += "{\\fonttbl";
        for (std::size_t i = 0; i < faces.size(); ++i) {
            out += "{\\f" + std::to_string(i) + " ";
            AppendEscaped(out, faces[i], false);
            out += ";}";
        }
        out += "}";
    }
    if (!colours.empty()) {
        // The leading ";" makes entry 0 the automatic colour, so the first real colour has index
        // 1.
        out += "{\\colortbl ;";
        for (COLORREF c : colours)
            out += "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) + "\\blue" +
                   std::to_string(GetBValue(c)) + ";";
        out += "}";
    }
    out += "\r\n";
    for (const SRtfParagraph& p : doc.paragraphs) {
        // \pard sets the alignment back to left, which is why Left needs no word of its own below.
        out += "\\pard";
        switch (p.align) {
        case ERtfAlign::Center: out += "\\qc"; break;
        case ERtfAlign::Right: out += "\\qr"; break;
        case ERtfAlign::Justify: out += "\\qj"; break;
        case ERtfAlign::Left: break;
        }
        for (const SRtfRun& r : p.runs) {
            const SRtfCharFormat& f = r.format;
            // With a group for each run, its format ends at the closing brace and need not be
            // switched off.
            out += "{";
            if (!f.face.empty())
                out += "\\f" + std::to_string(std::find(faces.begin(), faces.end(), f.face) - faces.begin());
            if (f.halfPoints > 0)
                out += "\\fs" + std::to_string(f.halfPoints);
            if (f.bold) out += "\\b";
            if (f.italic) out += "\\i";
            if (f.underline) out += "\\ul";
            if (f.strikeOut) out += "\\strike";
            // Positions count from 0 but entry 0 is taken, hence the added 1.
            if (f.hasColour)
                out += "\\cf" + std::to_string(std::find(colours.begin(), colours.end(), f.colour) - colours.begin() + 1);
            // The space ends the last format word. After a bare brace it would be read as text, so
            // a run without format words gets none.
            if (out.back() != '{')
                out += " ";
            AppendEscaped(out, r.text, true);
            out += "}";
        }
        // The last paragraph gets a \par too; the empty paragraph this opens on reading is removed
        // by Run, so the number of paragraphs survives a round trip.
        out += "\\par\r\n";
    }
    out += "}";
    return out;
}
