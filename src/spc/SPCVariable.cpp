/*
 * Turns a variable id into titles, a value class and a formatter, and stores, compares and copies
 * variables and tables of them. A title starts from a string id, computed or looked up, whose text
 * then has its placeholders filled. The filling texts come through function pointers shared by the
 * whole program, so replacing one affects later titles of every catalogue variable. The base class
 * holds the common steps, such as the title fallback and the comparisons, and calls virtual
 * methods for what depends on the id. Tables create items through CreateItem when reading and
 * through Clone when copying, which keeps the class of the variables.
 */
#include "spc/SPCVariable.h"

#include <array>
#include <cstring>

#include "core/BinaryIO.h"
#include "spc/SPCValueClasses.h"
#include "runlink/CapabilityRegistry.h"

namespace {

// ---- value classes -----------------------------------------------------------------

constexpr SSPCValueClass kPlainNumber{"", false, 0.0, 0.0, 0.0, 5, 1, nullptr};
constexpr SSPCValueClass kGeneric3Dec{"DSPCGeneric3Dec", false, 0.0, 10.0, 0.0, 10, 3, nullptr};
constexpr SSPCValueClass kGeneric6Dec{"DSPCGeneric6Dec", false, 1.0, 900.0, 760.0, 10, 6, nullptr};
constexpr SSPCValueClass kGeneric7Dec{"DSPCGeneric7Dec", false, 0.0, 9.9999999, 0.0, 9, 7, nullptr};
constexpr SSPCValueClass kVolume4Dec{"DSPCVolume4Dec", false, 0.0, 10.0, 0.0, 10, 4, "Volume_T"};
constexpr SSPCValueClass kArea6Dec{"DSPCArea6Dec", false, 0.000001, 9999.999999, 1.0, 11, 6, "SurfaceArea_T"};

// The zeros are not limits or a format: with bShared set, those belong to the quantity, so bShared
// has to be tested before the numbers are used.
constexpr SSPCValueClass Shared(const char* name) { return SSPCValueClass{name, true, 0.0, 0.0, 0.0, 0, 0, nullptr}; }

constexpr SSPCValueClass kSampleWeight = Shared("DSampleWeight");
constexpr SSPCValueClass kFreespace = Shared("DFreespaceVolume");
constexpr SSPCValueClass kEquilibration = Shared("DEquilibrationInterval");
constexpr SSPCValueClass kEvacRate = Shared("DEvacRate");
constexpr SSPCValueClass kEvacRateMin = Shared("DEvacRateMin");
constexpr SSPCValueClass kBathTemp = Shared("DBathTemp");
constexpr SSPCValueClass kPressureAbs = Shared("DPressureAbs");
constexpr SSPCValueClass kSurfaceArea = Shared("DSurfaceArea");
constexpr SSPCValueClass kPoreVolume = Shared("DPoreVolume");
constexpr SSPCValueClass kMonolayer = Shared("DMonolayerCapacity");
constexpr SSPCValueClass kPoreSize = Shared("DPoreSize");
constexpr SSPCValueClass kLength = Shared("DLength");
constexpr SSPCValueClass kDFTArea = Shared("DDFTSurfaceArea");
constexpr SSPCValueClass kDFTVolume = Shared("DDFTPoreVolume");
constexpr SSPCValueClass kParticleSize = Shared("DNanoparticleSize");

// Value class per id 100 to 156.
const std::array<const SSPCValueClass*, kSPCIdCount> kValueClasses{
    &kSampleWeight, &kFreespace, &kEquilibration, &kEvacRate, &kEvacRateMin,   // 100-104
    &kBathTemp, &kPressureAbs, &kSurfaceArea, &kSurfaceArea, &kSurfaceArea,     // 105-109
    &kSurfaceArea, &kSurfaceArea, &kSurfaceArea, &kSurfaceArea, &kPoreVolume,   // 110-114
    &kPoreVolume, &kPoreVolume, &kPoreVolume, &kPoreVolume, &kGeneric6Dec,      // 115-119
    &kMonolayer, &kGeneric7Dec, &kGeneric6Dec, &kMonolayer, &kGeneric7Dec,      // 120-124
    &kPoreSize, &kPoreSize, &kArea6Dec, &kPoreVolume, &kArea6Dec,               // 125-129
    &kMonolayer, &kSurfaceArea, &kVolume4Dec, &kLength, &kFreespace,            // 130-134
    &kFreespace, &kSurfaceArea, &kSurfaceArea, &kDFTArea, &kDFTVolume,          // 135-139
    &kDFTArea, &kPoreVolume, &kLength, &kGeneric3Dec, &kGeneric3Dec,            // 140-144
    &kGeneric3Dec, &kParticleSize, &kSurfaceArea, &kSurfaceArea, &kPoreVolume,  // 145-149
    &kPoreVolume, &kPoreSize, &kPoreSize, &kLength, &kLength,                   // 150-154
    &kDFTArea, &kDFTVolume,                                                     // 155-156
};

// Titles of the ids from 146 on: column, list box, heading, graph.
constexpr UINT kLateTitles[11][4] = {
    {23796, 9793, 23794, 23795},   // 146
    {10199, 10205, 10211, 10217},  // 147
    {10200, 10206, 10212, 10218},
    {10201, 10207, 10213, 10219},
    {10202, 10208, 10214, 10220},
    {10203, 10209, 10215, 10221},
    {10204, 10210, 10216, 10222},  // 152
    {10223, 10224, 10225, 10226},  // 153
    {10227, 10228, 10229, 10230},
    {10231, 10232, 10233, 10234},  // 155
    {10235, 10236, 10237, 10238},  // 156
};
// With capability 1034: the free-space variables 134 and 135.
constexpr UINT kFreeSpace134[4] = {9782, 9776, 9778, 9780};
constexpr UINT kFreeSpace135[4] = {9781, 9775, 9777, 9779};

// These three pointers are never null: they start with the program's functions, and the setters
// turn null back into them. GetTitleText therefore calls them without a test.
CRirOveSPCVariable::UserParameterNameSource g_pUserParameterNames = &GetSPCUserParameterName;
CRirOveSPCVariable::PoreLabelSource g_pPoreLabel = &GetSPCPoreLabel;
CRirOveSPCVariable::UnitTextSource g_pUnitText = &GetSPCUnitText;
// -1: capability 1034 of the current model; 0 or 1: set by the caller.
int g_nFreeSpaceCapability = -1;

bool FreeSpaceCapability()
{
    // A value set by the caller wins, and the model is not asked. Without a current model the
    // capability counts as absent.
    if (g_nFreeSpaceCapability >= 0)
        return g_nFreeSpaceCapability != 0;
    const CapabilityMapPtr current = GetCurrentCapabilities();
    return current != nullptr && LookUpCapability(*current, kSPCFreeSpaceCapability);
}

// Fills the placeholders of a title: "%1%" and "%2%" take the arguments by
// number; a placeholder without its argument leaves nothing and surplus
// arguments are dropped. A placeholder alone in parentheses that fills with
// nothing (a quantity without units) takes the parentheses and the blank
// before them along: "BET C Constant (%1%)" reads "BET C Constant", never
// "BET C Constant ()".
CStr FillTitle(const CStr& format, const std::vector<CStr>& arguments)
{
    // The scan runs over UTF-8 bytes. That cannot split a character, since no byte of a multi-byte
    // character equals '%', a digit or a parenthesis. Inserted arguments go straight to the output
    // and are not scanned for placeholders themselves.
    const std::string text = format.ToUtf8();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '%') {
            // Placeholders count from 1 and arguments from 0, so "%1%" takes arguments[0]. "%0%"
            // is no placeholder and stays as text.
            const std::size_t index = static_cast<std::size_t>(text[i + 1] - '1');
            const std::string argument = index < arguments.size() ? arguments[index].ToUtf8() : std::string();
            // The opening parenthesis is looked for in the output and the closing one in the
            // format. A placeholder that shares its parentheses with other text is not enclosed,
            // so they stay even when it fills with nothing.
            const bool bEnclosed = !out.empty() && out.back() == '(' && i + 3 < text.size() && text[i + 3] == ')';
            if (argument.empty() && bEnclosed) {
                out.pop_back();
                // The blanks go too, so that the title does not end in a space when nothing
                // follows the parentheses.
                while (!out.empty() && out.back() == ' ')
                    out.pop_back();
                // The three characters of the placeholder and the closing parenthesis make four;
                // the loop's own step adds the last one.
                i += 3;
                continue;
            }
            out += argument;
            i += 2;
            continue;
        }
        // A doubled percent sign gives one and keeps the following text from being read as a
        // placeholder: "%%1%" comes out as "%1%".
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return CStr::FromUtf8(out);
}

std::string Lower(std::string text)
{
    // Only the letters A to Z change. The bytes of multi-byte characters lie outside that range,
    // so a unit sign such as "Å" passes unchanged.
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

} // namespace

UINT GetSPCTitleStringId(short id, ESPCTitle kind, bool freeSpaceCapability)
{
    const int n = id - kSPCFirstId;
    if (n < 0 || n >= kSPCIdCount)
        return 0;
    // The enum value is used directly as the column of every title table, so the order of
    // ESPCTitle and of those columns must stay the same.
    const int k = static_cast<int>(kind);
    // Ids 134 and 135 must be caught before the computed range below, which would take them as
    // well: the column title of 134 is 9782 with the capability and 134 + 9500 = 9634 without.
    if (freeSpaceCapability && id == 134)
        return kFreeSpace134[k];
    if (freeSpaceCapability && id == 135)
        return kFreeSpace135[k];
    if (id <= 142) {
        // The strings of ids 100 to 142 lie in four blocks of 43, one per title kind, hence
        // offsets 43 apart. The heading of id 107 is 107 + 9586 = 9693. An id added to this range
        // would run into the next block.
        static constexpr UINT kOffsets[4] = {9500, 9543, 9586, 9629};
        return static_cast<UINT>(id) + kOffsets[k];
    }
    // Has to come before the table, where id 143 would give row -3.
    if (id <= 145)
        return 0;
    return kLateTitles[id - 146][k];
}

bool SPCTitleTakesPoreLabel(short id)
{
    // The answer also sets the numbering of the placeholders: for these ids "%1%" is the pore
    // label and "%2%" the unit text, for the others "%1%" is the unit text.
    return id == 125 || id == 126 || id == 151 || id == 152 || id == 153 || id == 154;
}

const SSPCValueClass& GetSPCValueClass(short id)
{
    const int n = id - kSPCFirstId;
    if (n < 0 || n >= kSPCIdCount)
        return kPlainNumber;
    // The table needs one entry for each id of the range. Raising kSPCLastId without adding an
    // entry still compiles, but leaves a null pointer at the end that would be dereferenced here.
    return *kValueClasses[static_cast<std::size_t>(n)];
}

// ---- CBaseSPCVariable ------------------------------------------------------------

CBaseSPCVariable& CBaseSPCVariable::operator=(const CBaseSPCVariable& other)
{
    m_nId = other.m_nId;
    m_dFirst = other.m_dFirst;
    m_dSecond = other.m_dSecond;
    return *this;
}

CBaseSPCVariable::~CBaseSPCVariable() = default;

void CBaseSPCVariable::SetDefaults()
{
    m_nId = 0;
    m_dFirst = 0.0;
    m_dSecond = 0.0;
}

WORD CBaseSPCVariable::ReadData(std::istream& is)
{
    // The values go to locals first, so a record that breaks off leaves the variable as it was.
    // The fields take 2 + 8 + 8 bytes, the 18 that GetSize reports.
    std::int16_t id = 0;
    double first = 0.0;
    double second = 0.0;
    if (!NBinaryIO::ReadI16(is, id) || !NBinaryIO::ReadDouble(is, first) || !NBinaryIO::ReadDouble(is, second))
        return 0;
    m_nId = id;
    m_dFirst = first;
    m_dSecond = second;
    return 1;
}

WORD CBaseSPCVariable::WriteData(std::ostream& os)
{
    NBinaryIO::WriteI16(os, m_nId);
    NBinaryIO::WriteDouble(os, m_dFirst);
    // A stream that has failed stays failed, so the result of the last write also stands for the
    // two before it.
    return NBinaryIO::WriteDouble(os, m_dSecond) ? 1 : 0;
}

std::unique_ptr<CBaseSPCVariable> CBaseSPCVariable::Clone() const
{
    return std::make_unique<CBaseSPCVariable>(*this);
}

bool CBaseSPCVariable::IsValidId(short) const { return true; }

int CBaseSPCVariable::QueryParameterFlag(bool&) const { return 0; }

CStr CBaseSPCVariable::GetTitleText(ESPCTitle) const { return CStr(); }

const SSPCValueClass& CBaseSPCVariable::GetValueClass() const { return kPlainNumber; }

TFormattedNumeric<double> CBaseSPCVariable::GetFormattedDouble() const
{
    TFormatter<double>& formatter = GetSPCPlainFormatter();
    return TFormattedNumeric<double>(&formatter, formatter.GetDefault());
}

TFormattedNumeric<double> CBaseSPCVariable::operator()(double stored) const
{
    // The virtual call picks the formatter, so a derived class gets the right value object here
    // and in ToDisplay by overriding GetFormattedDouble alone.
    TFormattedNumeric<double> value = GetFormattedDouble();
    value.SetStoredValue(stored);
    return value;
}

double CBaseSPCVariable::ToDisplay(double stored) const { return GetFormattedDouble().GetFormatter()->ToDisplay(stored); }

CStr CBaseSPCVariable::Title(ESPCTitle kind) const
{
    CStr text = GetTitleText(kind);
    // Only id 0 falls back to the "none" text. Another id without text, such as a user parameter
    // whose name is empty, keeps an empty title.
    if (text.IsEmpty() && m_nId == 0)
        text.LoadResString(kSPCNoneStringId);
    return text;
}

bool CBaseSPCVariable::UsesParameters() const
{
    bool flag = false;
    // The flag counts only with the answer -1. Here the base class gives no answer and the
    // catalogue variables deliver false, so both end with false.
    if (QueryParameterFlag(flag) == -1)
        return flag;
    return false;   // the per-id flags are off for every id
}

bool CBaseSPCVariable::operator==(const CBaseSPCVariable& other) const
{
    if (m_nId != other.m_nId)
        return false;
    // As UsesParameters is false for both classes here, two variables of id 107 are equal whatever
    // their parameters hold.
    if (UsesParameters())
        return m_dFirst == other.m_dFirst && m_dSecond == other.m_dSecond;
    return true;
}

bool CBaseSPCVariable::operator<(const CBaseSPCVariable& other) const
{
    if (m_nId != other.m_nId)
        return m_nId < other.m_nId;
    // With equal ids neither variable is less, which agrees with operator== as long as parameters
    // do not count.
    return UsesParameters() && m_dFirst < other.m_dFirst;
}

// ---- CRirOveSPCVariable ----------------------------------------------------------

CRirOveSPCVariable::~CRirOveSPCVariable() = default;

std::unique_ptr<CBaseSPCVariable> CRirOveSPCVariable::Clone() const
{
    return std::make_unique<CRirOveSPCVariable>(*this);
}

bool CRirOveSPCVariable::IsValidId(short id) const { return id >= kSPCFirstId && id <= kSPCLastId; }

int CRirOveSPCVariable::QueryParameterFlag(bool& usesParameters) const
{
    // The empty variable and ids outside the catalogue leave usesParameters untouched, so the
    // caller must not read it after a 0.
    if (!IsValidId(GetId()))
        return 0;
    usesParameters = false;
    return -1;
}

CStr CRirOveSPCVariable::GetTitleText(ESPCTitle kind) const
{
    const short id = GetId();
    if (!IsValidId(id))
        return CStr();
    // These ids have no title string, so they must leave before the lookup below. The index runs
    // from 0 for id 143 to 2 for id 145, and all four title kinds give the same name.
    if (id >= 143 && id <= 145)
        return g_pUserParameterNames(id - 143);
    CStr format;
    // The text is built anew on each call, so it follows a change of units or model; a title kept
    // by a caller does not.
    format.LoadResString(GetSPCTitleStringId(id, kind, FreeSpaceCapability()));
    const CStr unitText = g_pUnitText(id);
    // For id 126 the column format is string 9626, and its arguments are the label in lower case
    // and then the unit text. The order must match the numbers in the strings.
    if (SPCTitleTakesPoreLabel(id))
        return FillTitle(format, {CStr::FromUtf8(Lower(g_pPoreLabel().ToUtf8())), unitText});
    return FillTitle(format, {unitText});
}

const SSPCValueClass& CRirOveSPCVariable::GetValueClass() const { return GetSPCValueClass(GetId()); }

TFormattedNumeric<double> CRirOveSPCVariable::GetFormattedDouble() const
{
    if (!IsValidId(GetId()))
        return CBaseSPCVariable::GetFormattedDouble();
    TFormatter<double>& formatter = GetSPCFormatter(GetId());
    return TFormattedNumeric<double>(&formatter, formatter.GetDefault());
}

void CRirOveSPCVariable::SetUserParameterNameSource(UserParameterNameSource source)
{
    g_pUserParameterNames = source ? source : &GetSPCUserParameterName;
}

void CRirOveSPCVariable::SetPoreLabelSource(PoreLabelSource source)
{
    g_pPoreLabel = source ? source : &GetSPCPoreLabel;
}

void CRirOveSPCVariable::SetUnitTextSource(UnitTextSource source)
{
    g_pUnitText = source ? source : &GetSPCUnitText;
}

// Stores 0 or 1 because -1 is kept for following the current model.
void CRirOveSPCVariable::SetFreeSpaceCapability(bool on) { g_nFreeSpaceCapability = on ? 1 : 0; }
void CRirOveSPCVariable::FollowCurrentModel() { g_nFreeSpaceCapability = -1; }
bool CRirOveSPCVariable::GetFreeSpaceCapability() { return FreeSpaceCapability(); }

// ---- tables -------------------------------------------------------------------------

CSPCVarTable::~CSPCVarTable() = default;

void CSPCVarTable::SetDefaults() { m_Items.clear(); }

DWORD CSPCVarTable::GetSize() const
{
    // The version byte and the 16-bit count. With one variable and one empty slot the table takes
    // 3 + (2 + 18) + 2 = 25 bytes.
    DWORD size = 1 + 2;
    for (const auto& item : m_Items)
        size += 2 + (item ? item->GetSize() : 0);
    return size;
}

WORD CSPCVarTable::ReadData(std::istream& is)
{
    std::uint16_t count = 0;
    if (!NBinaryIO::ReadU16(is, count))
        return 0;
    // The old items go only once the count has been read. A failure further down returns 0 and
    // leaves the slots read up to then.
    m_Items.clear();
    // The count comes from the file, so it is not passed to reserve directly; 2 is the size of the
    // smallest slot, an empty one with only its flag.
    m_Items.reserve(NBinaryIO::BoundedReserve(count, 2));
    for (std::uint16_t i = 0; i < count; ++i) {
        std::int16_t empty = 0;
        if (!NBinaryIO::ReadI16(is, empty))
            return 0;
        // Any value other than 0 means empty. The null entry keeps the place, so the indexes of
        // later variables do not shift.
        if (empty != 0) {
            m_Items.push_back(nullptr);
            continue;
        }
        // The virtual call gives each table its own class of variable. ReadData is called directly
        // because a variable record has no version byte.
        std::unique_ptr<CBaseSPCVariable> item = CreateItem();
        if (!item->ReadData(is))
            return 0;
        m_Items.push_back(std::move(item));
    }
    return 1;
}

WORD CSPCVarTable::WriteData(std::ostream& os)
{
    // The count is stored in 16 bits, so a table must not hold more than 65535 slots.
    NBinaryIO::WriteU16(os, GetCount());
    for (const auto& item : m_Items) {
        NBinaryIO::WriteI16(os, item ? 0 : 1);
        if (item)
            item->WriteData(os);
    }
    // One test at the end covers every write above, since a failed stream stays failed.
    return os.good() ? 1 : 0;
}

std::unique_ptr<CBaseSPCVariable> CSPCVarTable::CreateItem() const { return std::make_unique<CBaseSPCVariable>(); }

std::unique_ptr<CSPCVarTable> CSPCVarTable::Clone() const
{
    auto table = std::make_unique<CSPCVarTable>();
    CloneInto(*table);
    return table;
}

void CSPCVarTable::CloneInto(CSPCVarTable& target) const
{
    // The target is emptied first, so it must not be this table. Empty slots are copied as empty,
    // which keeps the indexes.
    target.m_Items.clear();
    for (const auto& item : m_Items)
        target.m_Items.push_back(item ? item->Clone() : nullptr);
}

CBaseSPCVariable* CSPCVarTable::GetItem(WORD index) const
{
    // The table keeps ownership. Append leaves the pointer valid, as only the owning pointers
    // move; emptying or rereading the table ends it.
    return index < m_Items.size() ? m_Items[index].get() : nullptr;
}

CRirOveSPCVarTable::~CRirOveSPCVarTable() = default;

std::unique_ptr<CBaseSPCVariable> CRirOveSPCVarTable::CreateItem() const { return std::make_unique<CRirOveSPCVariable>(); }

std::unique_ptr<CSPCVarTable> CRirOveSPCVarTable::Clone() const
{
    // Has to make the derived table: a base table would hold the same clones, but would create
    // CBaseSPCVariable items when read again.
    auto table = std::make_unique<CRirOveSPCVarTable>();
    CloneInto(*table);
    return table;
}
