/*
 * Numbers and names new samples. The sequence number fills the digit marks of the identifier
 * template, and the identifier then fills the "$" of a name template. MakeSampleID runs these
 * steps in order, advancing the sequence first when asked to. SplitSampleID works the other way,
 * and ApplyTypedID stores its result as the new template and sequence. ReadData accepts the older
 * record versions and gives the fields they lack their defaults.
 */
#include "sample/NewSampleIDControl.h"

#include <cstdint>
#include <string>

#include "core/BinaryIO.h"
#include "core/DataLocation.h"
#include "core/Logger.h"
#include "storage/FileSubsystem.h"

namespace {

constexpr UINT kIdsSequenceWrapped = 4152;
constexpr char16_t kDigitMark = u'~';

} // namespace

SSampleIDSplit SplitSampleID(const CStr& text)
{
    SSampleIDSplit split;
    split.idTemplate = text;
    std::uint64_t value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t ch = text.GetAt(i);
        if (ch < u'0' || ch > u'9')
            continue;
        // One character replaces another, so index i stays valid for both the text and the
        // template.
        split.idTemplate.SetAt(i, kDigitMark);
        ++split.digitCount;
        value = value * 10 + static_cast<std::uint64_t>(ch - u'0');
        // Clamping after every digit keeps value * 10 + 9 far below the 64-bit limit, however long
        // the text is.
        if (value > 0xFFFFFFFFULL)
            value = 0xFFFFFFFFULL;   // saturates; stays there
    }
    split.sequence = static_cast<DWORD>(value);
    return split;
}

NewSampleIDControl::NewSampleIDControl(CCoordSubset* pOwner) : CCoordSubset(pOwner)
{
    NewSampleIDControl::SetDefaults();
    AttachToFile();
}

NewSampleIDControl::NewSampleIDControl(CFileManager* pManager) : CCoordSubset(pManager)
{
    NewSampleIDControl::SetDefaults();
}

NewSampleIDControl::~NewSampleIDControl() = default;

void NewSampleIDControl::OnFileEvent(const SEventSourceKey&, CBaseRequest&) {}

int NewSampleIDControl::RespondToRequest(const SEventSourceKey&, CBaseRequest&)
{
    return 2;
}

WORD NewSampleIDControl::Edit(CContainer*)
{
    return 0;
}

void NewSampleIDControl::SetDefaults()
{
    m_Sequence = 0;
    m_IDTemplate = CStr(u"~~~-~~~");
    m_NameTemplate = CStr(u"$");
    m_OwnSequence = 0;
    m_OwnFolder = 0;
    SetFolderToDataFolder();
}

DWORD NewSampleIDControl::GetSize() const
{
    // The leading 1 is the record's version byte, which WriteData does not write itself; the 4 is
    // the sequence and the two 2s are the flags.
    return 1 + 4 + m_IDTemplate.GetStreamSize() + m_NameTemplate.GetStreamSize() + 2 + 2 +
           m_Folder.GetStreamSize();
}

WORD NewSampleIDControl::WriteData(std::ostream& os)
{
    NBinaryIO::WriteU32(os, m_Sequence);
    m_IDTemplate.WriteBinary(os);
    m_NameTemplate.WriteBinary(os);
    NBinaryIO::WriteU16(os, m_OwnSequence);
    NBinaryIO::WriteU16(os, m_OwnFolder);
    m_Folder.WriteBinary(os);
    return os.good() ? 1 : 0;
}

WORD NewSampleIDControl::ReadData(std::istream& is)
{
    const BYTE v = GetVersion();
    NBinaryIO::ReadU32(is, m_Sequence);
    if (v == 1) {
        m_IDTemplate.AssignFromBuffer(is, 9);
        CStr dropped;
        for (int n : {51, 41, 41})
            dropped.AssignFromBuffer(is, static_cast<std::uint64_t>(n));
    } else {
        m_IDTemplate.ReadBinary(is);
        if (v < 3) {
            CStr dropped;
            for (int i = 0; i < 3; ++i)
                dropped.ReadBinary(is);
        }
    }
    if (v < 4) {
        m_NameTemplate = CStr(u"$");
        m_OwnSequence = 0;
        m_OwnFolder = 0;
        SetFolderToDataFolder();
    } else {
        m_NameTemplate.ReadBinary(is);
        NBinaryIO::ReadU16(is, m_OwnSequence);
        NBinaryIO::ReadU16(is, m_OwnFolder);
        m_Folder.ReadBinary(is);
    }
    return is.good() ? 1 : 0;
}

CStr NewSampleIDControl::FormatSampleID() const
{
    const int n = m_IDTemplate.GetLength();
    std::string digits = std::to_string(m_Sequence);
    // Padding to the template's length gives at least one digit per mark. For "ABC-~~~~" and 42
    // the digits are "00000042" and the result is "ABC-0042". A number with more digits than marks
    // loses its leading ones: 12345 gives "ABC-2345".
    if (static_cast<int>(digits.size()) < n)
        digits.insert(0, static_cast<std::size_t>(n) - digits.size(), '0');
    CStr result = m_IDTemplate;
    int k = static_cast<int>(digits.size()) - 1;
    for (int i = n - 1; i >= 0 && k >= 0; --i) {
        if (m_IDTemplate.GetAt(i) == kDigitMark)
            result.SetAt(i, static_cast<char16_t>(digits[static_cast<std::size_t>(k--)]));
    }
    return result;
}

void NewSampleIDControl::AdvanceSequence()
{
    ++m_Sequence;   // 0xFFFFFFFF + 1 wraps to 0, as the 32-bit field does
    int marks = 0;
    for (int i = 0; i < m_IDTemplate.GetLength(); ++i)
        if (m_IDTemplate.GetAt(i) == kDigitMark)
            ++marks;
    // Ten or more digit positions hold every 32-bit number.
    if (marks >= 10)
        return;
    // The limit is 10 to the number of marks. With three marks it is 1000, so 999 advances to
    // 1000, 1000 / 1000 is not 0, and the sequence restarts. Without marks it is 1, and every
    // nonzero number restarts.
    std::uint64_t limit = 1;
    for (int i = 0; i < marks; ++i)
        limit *= 10;
    if (m_Sequence / limit != 0) {
        LogPostErrorId(kIdsSequenceWrapped);
        m_Sequence = 0;
    }
}

CStr NewSampleIDControl::ExpandNameTemplate(const CStr& text) const
{
    CStr name = text.IsEmpty() ? m_NameTemplate : text;
    // Without a "$" the identifier would have no place in the name. With the template "~~~-~~~"
    // and sequence 12, "Run" becomes "Run $" and then "Run 000-012".
    if (name.Find(u'$') < 0)
        name.Append(u" $");
    name.Replace(CStr(u"$"), FormatSampleID());
    return name;
}

CStr NewSampleIDControl::MakeSampleID(bool bAdvance, const CStr& text)
{
    if (bAdvance)
        AdvanceSequence();
    return ExpandNameTemplate(text);
}

void NewSampleIDControl::ApplyTypedID(const CStr& text)
{
    // The digit count is not looked at here: a text without digits gives sequence 0 and a template
    // without marks.
    const SSampleIDSplit split = SplitSampleID(text);
    SetSequence(split.sequence);
    SetIDTemplate(split.idTemplate);
}

void NewSampleIDControl::SetFolderToDataFolder()
{
    // Emptied first, so the folder ends up empty rather than out of date when there is no file
    // subsystem or samples location.
    m_Folder.Empty();
    if (CFileSubsystem* pFiles = GetFileSubsystem(); pFiles != nullptr && pFiles->GetSamplesLocation() != nullptr)
        m_Folder = pFiles->GetSamplesLocation()->GetFolder();
}
