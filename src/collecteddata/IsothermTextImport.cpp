// Isotherm texts measured elsewhere, brought into the collected points (see
// GasAdsCollectedData.h). The text is narrow (the ANSI code page); its
// header is found by keywords, its data lines by ParseXYLine.
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "collecteddata/GasAdsCollectedData.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/UnitTables.h"
#include "platform/TextConv.h"
#include "reports/model/XYTextReaders.h"

namespace {

// The search goes through the whole list, and FindUniqueKeyword refuses a text that holds two of
// these words, so adding an entry can make a text ambiguous that was accepted before.
const std::vector<CGasAdsCollectedData::SIsothermKeyword>& PressureKeywords()
{
    static const std::vector<CGasAdsCollectedData::SIsothermKeyword> keywords = {
        {"mbar", UNIT_MBAR},
        {"kPa", UNIT_KPA},
        {"mmHg", UNIT_MMHG},
        {"Relative", CGasAdsCollectedData::kRelativeUnit},
    };
    return keywords;
}

const std::vector<CGasAdsCollectedData::SIsothermKeyword>& QuantityKeywords()
{
    // The byte B3 is the superscript three of Windows code page 1252 and is compared as one narrow
    // byte. Both cubic centimetre spellings lead to the same unit, yet a text holding both still
    // counts as ambiguous.
    static const std::vector<CGasAdsCollectedData::SIsothermKeyword> keywords = {
        {"mmol/g", UNIT_MMOL_G},
        {"cm\xB3/g", UNIT_CM3_G_STP},
        {"cm3/g", UNIT_CM3_G_STP},
    };
    return keywords;
}

constexpr std::string_view kAbsoluteKeyword = "Absolute";
// The most lines one text gives: the point table's row limit.
constexpr std::size_t kMaxDataLines = NDynamicTable::kMaxRows;

// One converted line, kept aside until every line has been converted, so that the point table is
// not touched before the outcome is known.
struct SImportedPoint {
    double absolute;
    double relative;
    double quantity;
    double amount;
};

CStr Counts(WORD nRead, WORD nStored)
{
    CStr text(MakeFormatFromId(CGasAdsCollectedData::IDS_TEXT_LINES_READ) % nRead);
    text += u"\n";
    text.Append(CStr(MakeFormatFromId(CGasAdsCollectedData::IDS_TEXT_POINTS_STORED) % nStored));
    text += u"\n";
    text.Append(CStr(MakeFormatFromId(CGasAdsCollectedData::IDS_TEXT_LINES_NOT_STORED) % (nRead - nStored)));
    return text;
}

} // namespace

// Returns -1 both when no keyword is found and when a second one turns up. In the second case
// nUnit already holds the first keyword's unit, so a caller must test the result before it uses
// the unit.
std::streamoff CGasAdsCollectedData::FindUniqueKeyword(std::istream& is, const std::vector<SIsothermKeyword>& keywords,
                                                       short& nUnit)
{
    std::streamoff found = -1;
    for (const SIsothermKeyword& keyword : keywords) {
        const std::streamoff at = FindKeyword(is, keyword.text, 0);
        if (at < 0)
            continue;
        if (found >= 0)
            return -1;   // a second keyword of the list: ambiguous
        found = at;
        nUnit = keyword.nUnit;
    }
    return found;
}

bool CGasAdsCollectedData::FindIsothermHeader(std::istream& is, short& nPressureUnit, short& nQuantityUnit)
{
    const std::streamoff pressureAt = FindUniqueKeyword(is, PressureKeywords(), nPressureUnit);
    const std::streamoff quantityAt = FindUniqueKeyword(is, QuantityKeywords(), nQuantityUnit);
    const bool bAbsolute = FindKeyword(is, kAbsoluteKeyword, 0) >= 0;
    if (pressureAt < 0 || quantityAt < 0)
        return false;
    // "Absolute" must come with a pressure unit and must be missing for a relative pressure. Thus
    // mmHg with "Absolute" passes, while mmHg without it and "Relative" together with it are both
    // refused.
    if (bAbsolute == (nPressureUnit == kRelativeUnit))
        return false;

    // The quantity keyword ends on the header line, after the pressure
    // keyword. A header on the text's last line ends with the text.
    is.clear();
    is.seekg(pressureAt);
    is.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    std::streamoff nextLine = -1;
    // Without a line break, ignore runs into the end and sets eof, which has to be cleared before
    // the stream can seek again. The added 1 lets a keyword position equal to the text length pass
    // the strict comparison below: in a text of 40 bytes nextLine is 41, so 40 is still accepted.
    if (is.eof()) {
        is.clear();
        is.seekg(0, std::ios::end);
        nextLine = static_cast<std::streamoff>(is.tellg()) + 1;
    } else {
        nextLine = is.tellg();
    }
    is.clear();
    return nextLine >= 0 && quantityAt > pressureAt && quantityAt < nextLine;
}

// Returns the number of lines read, not stored, so a result above 0 can come with an unchanged
// table. The old points are replaced only when at least one line gives a usable point; without a
// header nothing is changed. A null pFile makes the messages name the clipboard as the source.
WORD CGasAdsCollectedData::ImportIsothermText(std::istream& is, const CFileSpec* pFile)
{
    const CStr name = pFile != nullptr ? pFile->GetPath() : CStr(IDS_TEXT_CLIPBOARD);
    short nPressureUnit = 0;
    short nQuantityUnit = 0;
    if (!FindIsothermHeader(is, nPressureUnit, nQuantityUnit)) {
        CStr message(MakeFormatFromId(IDS_TEXT_NOT_IMPORTED) % name);
        message += u"\n\n";
        message.Append(CStr(IDS_TEXT_NO_HEADER));
        message += u"\n";
        message.Append(CStr(IDS_TEXT_NO_HEADER + 1));
        message += u"\n\n";
        for (UINT id = IDS_TEXT_FORMAT_FIRST; id <= IDS_TEXT_FORMAT_LAST; ++id) {
            message.Append(CStr(id));
            message += u"\n";
        }
        LogPostError(message);
        return 0;
    }

    std::vector<double> xs;
    std::vector<double> ys;
    (void)ReadXYPairs(is, xs, ys, kMaxDataLines, -1);
    const WORD nRead = static_cast<WORD>(xs.size());
    std::vector<SImportedPoint> points;
    points.reserve(xs.size());
    const bool bRelative = nPressureUnit == kRelativeUnit;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        SImportedPoint point{};
        point.quantity = GasAmountAdsorbed_T::Instance().FromDisplay(ys[i], nQuantityUnit);
        if (bRelative) {
            point.relative = xs[i];
            point.absolute = ToAbsolutePressure(point.relative);
        } else {
            point.absolute = GasPressure_T::Instance().FromDisplay(xs[i], nPressureUnit);
            point.relative = ToRelativePressure(point.absolute, 0);
        }
        // The amount depends on the absolute pressure, which is why both branches above have to
        // fill it first, whichever pressure the text gave.
        point.amount = QuantityToAmount(point.quantity, point.absolute);
        // A value that is not a number would poison every report of the
        // sample: such a line is read but not stored.
        if (std::isfinite(point.absolute) && std::isfinite(point.relative) && std::isfinite(point.quantity) &&
            std::isfinite(point.amount))
            points.push_back(point);
    }

    WORD nStored = 0;
    if (!points.empty()) {
        BeginUpdate();
        m_PressTable.m_Table.RemoveAll();
        // The adsorption count is held apart from the rows, so removing the rows does not reset
        // it. AppendPoint then raises it only on a rising relative pressure: 0.1, 0.5, 0.9, 0.4
        // ends with four rows and a count of 3.
        m_PressTable.SetAdsorptionCount(0);
        for (const SImportedPoint& point : points)
            m_PressTable.AppendPoint(point.absolute, point.relative, point.quantity, point.amount);
        nStored = m_PressTable.GetRowCount();
        EndUpdate();
    }

    const WORD nNotStored = static_cast<WORD>(nRead - nStored);
    // A single line that was not stored is passed over in silence: 10 read and 9 stored posts
    // nothing, 10 read and 8 stored posts the partly imported message. Nothing stored is reported
    // in each case, also when no line was read.
    if (nStored == 0 || nNotStored > 1) {
        CStr message(MakeFormatFromId(nStored == 0 ? IDS_TEXT_NOT_IMPORTED : IDS_TEXT_PARTLY_IMPORTED) % name);
        message += u"\n\n";
        message.Append(CStr(IDS_TEXT_HEADER_FOUND));
        message += u"\n\n";
        message.Append(Counts(nRead, nStored));
        message += u"\n\n";
        if (nStored == 0) {
            message.Append(CStr(IDS_TEXT_NOTHING_STORED));
        } else {
            message.Append(CStr(IDS_TEXT_NOT_STORED_WHY));
            message += u"\n";
            message.Append(CStr(IDS_TEXT_NOT_STORED_WHY + 1));
        }
        LogPostError(message);
    }
    return nRead;
}

// The text is narrowed first because the keywords are compared as bytes of the ANSI code page, the
// same form that a text from a file has.
WORD CGasAdsCollectedData::ImportIsothermClipboardText(const CStr& text)
{
    std::istringstream is(platform::Utf16ToAnsi(text.ToU16String()), std::ios::in | std::ios::binary);
    return ImportIsothermText(is, nullptr);
}
