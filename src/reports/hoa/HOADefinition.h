#pragma once
// The set-up of a heat-of-adsorption report, without a window: the
// quantities adsorbed at which isosteres are taken, the samples with their
// analysis temperatures and check marks, the page-header title and logo,
// the page selection, the destination's copies and kind, and a quantity
// range kept with the set-up. The dialog holds one; the report reads it
// through IHOASetup.
//
// Files (text, CR LF line ends, numbers in the "C" locale):
//   "*.HOA" and the state file "hoastate"   ReadDefinition / FormatDefinition
//   "*.QNT" (a quantity list)               ReadQuantityList / FormatQuantityList
// Quantities are in cm³/g STP, temperatures in kelvin.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

// The quantity placeholder (the smallest quantity a list holds) and the
// largest quantity.
inline constexpr double kHOAQuantityDefault = 0.0001;
inline constexpr double kHOAQuantityUpper = 10000.0;
// The most quantities a list holds and the most samples a set-up holds.
inline constexpr std::size_t kHOAMaxQuantities = 1000;
inline constexpr std::size_t kHOAMaxSamples = 100;

// Message ids.
inline constexpr UINT IDS_HOA_CANNOT_OPEN = 9112;   // a file that cannot be opened (the path)
inline constexpr UINT IDS_HOA_BAD_LIST = 9113;      // a quantity list that cannot be read (the path)
inline constexpr UINT IDS_HOA_BAD_DEFINITION = 9114; // a definition that cannot be read
inline constexpr UINT IDS_HOA_TITLE = 9070;          // the default title

// What the report reads of a set-up.
class IHOASetup {
public:
    virtual ~IHOASetup();
    virtual std::size_t GetSampleCount() const = 0;
    virtual std::string GetSampleFile(std::size_t i) const = 0;
    virtual double GetSampleTemperature(std::size_t i) const = 0;
    virtual std::size_t GetQuantityCount() const = 0;
    virtual double GetQuantity(std::size_t k) const = 0;
    // Whether sample i has quantity k checked.
    virtual bool IsSelected(std::size_t i, std::size_t k) const = 0;
    // Whether at least two samples have quantity k checked.
    bool IsQuantityShared(std::size_t k) const;
};

// One sample of a set-up: its file, analysis temperature (K) and a mark
// text of "1" (checked) and "0" characters, one per quantity position; a
// position past the end of the text is unchecked.
struct SHOASample {
    std::string path;
    double dTemperature = 0.0;
    std::string marks;
};

class CHOADefinition : public IHOASetup {
public:
    enum EPage : int { PAGE_TABLE = 0, PAGE_ISOSTERES = 1, PAGE_HEAT = 2 };
    enum EDestination : WORD { DEST_SCREEN = 0, DEST_PRINTER = 1, DEST_FILE = 2 };

    // The defaults: one quantity (the placeholder), no samples, the title
    // and logo given, all pages, one copy to the screen, the range 0 to
    // 10000 in 10 points.
    explicit CHOADefinition(std::string title = std::string(), std::string logoPath = std::string());

    // IHOASetup
    std::size_t GetSampleCount() const override { return m_samples.size(); }
    std::string GetSampleFile(std::size_t i) const override;
    double GetSampleTemperature(std::size_t i) const override;
    std::size_t GetQuantityCount() const override { return m_quantities.size(); }
    double GetQuantity(std::size_t k) const override;
    bool IsSelected(std::size_t i, std::size_t k) const override;

    // Inserts a sample before the first one of a higher temperature (after
    // those of an equal one). A path already listed (same text), or a full
    // list, adds nothing: false then.
    bool AddSample(const std::string& path, double dTemperature, const std::string& marks);
    // A new sample's mark text: every quantity checked.
    std::string AllChecked() const { return std::string(m_quantities.size(), '1'); }
    bool HasSample(const std::string& path) const;
    void RemoveSample(std::size_t i);
    // Extends every mark text with "1" up to the quantity count; positions a
    // text has keep their marks (a shorter list leaves the texts as they
    // are, so growing it again brings the old marks back).
    void ExtendMarks();
    // Sets the mark of sample i at quantity k, extending its text with "1"
    // as needed.
    void SetSelected(std::size_t i, std::size_t k, bool bChecked);

    std::vector<double> m_quantities;
    std::vector<SHOASample> m_samples;
    WORD m_wTitleFlag = 1;
    std::string m_title;
    WORD m_wLogoFlag = 1;
    std::string m_logoPath;
    double m_dLogoWidth = 2.0;
    double m_dLogoHeight = 0.25;
    WORD m_awPages[3] = {1, 1, 1};
    WORD m_wCopies = 1;
    WORD m_wDestination = DEST_SCREEN;
    double m_dRangeStart = 0.0;
    double m_dRangeEnd = kHOAQuantityUpper;
    std::uint32_t m_nRangePoints = 10;
};

// ---- quantity lists --------------------------------------------------------------------------

// Inserts v at its place in an ascending list, after equal values; false
// (nothing inserted) when the list holds kHOAMaxQuantities values.
bool AddQuantitySorted(std::vector<double>& list, double v);

// "*.QNT": the list's values, one a line, fixed with 6 decimals.
std::string FormatQuantityList(const std::vector<double>& list);
// Reads the values of a "*.QNT" text into an emptied list, each at its
// sorted place, at most kHOAMaxQuantities of them (later values are
// ignored). 0, or IDS_HOA_BAD_LIST at a token that is not a number (the
// values before it stay). An empty text gives an empty list.
UINT ReadQuantityList(std::string_view text, std::vector<double>& list);

// ---- definitions -----------------------------------------------------------------------------

// A number as the definition files write it: 12 significant digits, the
// shorter of fixed and exponent notation, "C" locale.
std::string FormatHOANumber(double v);

// The "*.HOA" text of a set-up, every line ended with CR LF.
std::string FormatDefinition(const CHOADefinition& def);

// Reads a "*.HOA" text line by line into a set-up whose samples and
// quantities were emptied by the caller (the other values are overwritten
// as far as they are read). Lines end with LF or CR LF; the title and the
// paths are whole lines as written. N = 0 gives the placeholder quantity;
// quantities are kept ascending; samples go through AddSample (sorted by
// temperature, a duplicate path dropped); a sample or logo path is taken
// only when it names a regular file (a sample that does not is left out,
// a logo that does not leaves the logo path as it was). 0, or
// IDS_HOA_BAD_DEFINITION when a line is missing, a value is not a number,
// N is above 1000 or M above 100: what was read before stays.
UINT ReadDefinition(std::string_view text, CHOADefinition& def);

// A sample's name in the sample list: the file's base name (no folder, no
// extension); one longer than 40 characters shows its first 30 and "...".
// Characters, not bytes, are counted.
std::string HOASampleDisplayName(const std::string& path);

// Whether the path names a regular file (not a folder, device or nothing).
bool IsHOARegularFile(const std::string& path);

// Whole-file helpers: 0 or the errno of the failure. The writers go
// through a temporary file renamed over the old one.
int SaveDefinitionFile(const std::string& path, const CHOADefinition& def);
int SaveQuantityListFile(const std::string& path, const std::vector<double>& list);
int LoadTextFile(const std::string& path, std::string& text);

// The folder of the state file "hoastate": the program's folder, or its
// "status/" folder in the secured mode; ends with '/'.
std::string HOAStateFolder(const std::string& programFolder, bool bSecured);
inline constexpr const char* kHOAStateFileName = "hoastate";
