/*
 * Stores the descriptive record of a sample and moves it between memory and a binary stream.
 * ReadData picks the layout by the stored version: 15 and later share the current field order with
 * small differences, while older ones go through ReadOlderLayout with its fixed-width narrow
 * texts. WriteData has one layout, and GetSize must count the same fields. In the secured mode
 * ReadPromptSettings overrides captions and omit flags, so it has to run after defaults or stored
 * values are in place. Prompts and suffix texts are reached by 1-based numbers, and numbers out of
 * range get an empty or neutral answer.
 */
#include "sample/SampleInformationBase.h"

#include "core/BinaryIO.h"
#include "core/OptionKeys.h"
#include "sample/SampleSettings.h"

namespace {

constexpr UINT kIdsPromptCaption1 = 4026;   // to 4029
constexpr UINT kIdsSampleType0 = 4165;      // 4166, 4167
constexpr UINT kIdsSourceNameDefault = 4173;
// Characters of the settings buffer of a prompt key.
constexpr int kPromptSettingSize = 128;
// Lowest and highest density that records of versions 6 to 14 keep.
constexpr double kLegacyDensityLow = 0.001;
constexpr double kLegacyDensityHigh = 500.0;

// n narrow characters as text ending at the first zero byte.
CStr ReadNarrow(std::istream& is, int n)
{
    CStr text;
    text.AssignFromBuffer(is, static_cast<std::uint64_t>(n));
    return text;
}

bool IsYesNoCase(const CStr& text)
{
    return text.CompareNoCase(CStr(u"Yes")) == 0;
}

} // namespace

CSampleInformationBase::CSampleInformationBase(CCoordSubset* pOwner) : CCoordSubset(pOwner)
{
    CSampleInformationBase::SetDefaults();
}

CSampleInformationBase::CSampleInformationBase(CFileManager* pManager) : CCoordSubset(pManager)
{
    CSampleInformationBase::SetDefaults();
}

CSampleInformationBase::~CSampleInformationBase() = default;

WORD CSampleInformationBase::Edit(CContainer*)
{
    return 0;
}

WORD CSampleInformationBase::GetSuffixIndex() const
{
    return SuffixIndexOfName(GetFileSpec().GetName());
}

void CSampleInformationBase::SetSuffixText(const SSuffixText& entry)
{
    // Indexes 0 and 1 both reach array element 0, and 677 or more is dropped, so the write stays
    // inside the 676 elements.
    const WORD n = entry.n == 0 ? 1 : entry.n;
    if (n <= kSuffixCount)
        m_SuffixTexts[n - 1] = entry.text;
}

UINT CSampleInformationBase::GetSampleTypeTextId() const
{
    return m_SampleType <= 2 ? kIdsSampleType0 + m_SampleType : 0;
}

// ---- record -------------------------------------------------------------------------------

void CSampleInformationBase::SetDefaults()
{
    m_SampleType = 0;
    m_PromptCaption1 = CStr(kIdsPromptCaption1);
    m_PromptCaption2 = CStr(kIdsPromptCaption1 + 1);
    m_PromptCaption3 = CStr(kIdsPromptCaption1 + 2);
    m_PromptCaption4 = CStr(kIdsPromptCaption1 + 3);
    m_OmitPrompt2 = 0;
    m_OmitPrompt3 = 0;
    m_OmitPrompt4 = 1;
    // ReplacePromptMarker later swaps this marker for the identifier it is given.
    m_PromptValue1 = CStr(u"$");
    m_PromptValue2.Empty();
    m_PromptValue3.Empty();
    m_PromptValue4.Empty();
    m_MassBlock.SetDefaults();
    m_AuxWord = 0;
    m_Comments.Empty();
    m_ShortText.Empty();
    for (CStr& text : m_SuffixTexts)
        text.Empty();
    m_AuxText1.Empty();
    m_AuxText2.Empty();
    m_AuxText3.Empty();
    m_AuxText4.Empty();
    m_AuxTime.Clear();
    m_SourceName = CStr(kIdsSourceNameDefault);
    // Has to stay last among the prompt assignments: in the secured mode it overwrites the
    // captions and omit flags set above.
    ReadPromptSettings();
}

DWORD CSampleInformationBase::GetSize() const
{
    // One byte for the record version, which WriteData does not write itself, and two for the
    // sample type.
    DWORD size = 1 + 2;
    for (const CStr* pText : {&m_PromptValue1, &m_PromptValue2, &m_PromptValue3, &m_PromptValue4})
        size += pText->GetStreamSize();
    size += 3 * 2;
    for (const CStr* pText : {&m_PromptCaption1, &m_PromptCaption2, &m_PromptCaption3, &m_PromptCaption4,
                              &m_Comments})
        size += pText->GetStreamSize();
    size += m_MassBlock.GetSize() + 2;
    for (const CStr& text : m_SuffixTexts)
        size += text.GetStreamSize();
    for (const CStr* pText : {&m_AuxText1, &m_AuxText2, &m_AuxText3, &m_AuxText4})
        size += pText->GetStreamSize();
    size += 18 + m_ShortText.GetStreamSize() + m_SourceName.GetStreamSize();
    return size;
}

WORD CSampleInformationBase::WriteData(std::ostream& os)
{
    // The order here is the file format: ReadData takes the fields back in the same sequence, so a
    // change needs a new version number and a branch there.
    NBinaryIO::WriteU16(os, m_SampleType);
    for (const CStr* pText : {&m_PromptValue1, &m_PromptValue2, &m_PromptValue3, &m_PromptValue4})
        pText->WriteBinary(os);
    NBinaryIO::WriteU16(os, m_OmitPrompt2);
    NBinaryIO::WriteU16(os, m_OmitPrompt3);
    NBinaryIO::WriteU16(os, m_OmitPrompt4);
    for (const CStr* pText : {&m_PromptCaption1, &m_PromptCaption2, &m_PromptCaption3, &m_PromptCaption4,
                              &m_Comments})
        pText->WriteBinary(os);
    m_MassBlock.Write(os);
    NBinaryIO::WriteU16(os, m_AuxWord);
    for (const CStr& text : m_SuffixTexts)
        text.WriteBinary(os);
    for (const CStr* pText : {&m_AuxText1, &m_AuxText2, &m_AuxText3, &m_AuxText4})
        pText->WriteBinary(os);
    m_AuxTime.WriteData(os);
    m_ShortText.WriteBinary(os);
    m_SourceName.WriteBinary(os);
    return os.good() ? 1 : 0;
}

WORD CSampleInformationBase::ReadData(std::istream& is)
{
    const BYTE v = GetVersion();
    // Before version 18 the mass stood ahead of the sample type and the density after the comment,
    // as two plain doubles; from 18 on the mass block record takes their place.
    if (v < 18) {
        double mass = 0.0;
        NBinaryIO::ReadDouble(is, mass);
        m_MassBlock.m_Mass = DSampleMass(mass);
    }
    NBinaryIO::ReadU16(is, m_SampleType);
    if (v < 15) {
        ReadOlderLayout(is, v);
        return is.good() ? 1 : 0;
    }
    for (CStr* pText : {&m_PromptValue1, &m_PromptValue2, &m_PromptValue3, &m_PromptValue4})
        pText->ReadBinary(is);
    NBinaryIO::ReadU16(is, m_OmitPrompt2);
    NBinaryIO::ReadU16(is, m_OmitPrompt3);
    NBinaryIO::ReadU16(is, m_OmitPrompt4);
    for (CStr* pText : {&m_PromptCaption1, &m_PromptCaption2, &m_PromptCaption3, &m_PromptCaption4, &m_Comments})
        pText->ReadBinary(is);
    if (v >= 18) {
        // A mass block the program cannot read leaves the bytes after it
        // unplaced: the whole record fails.
        if (!m_MassBlock.Read(is))
            return 0;
    } else {
        double density = 0.0;
        NBinaryIO::ReadDouble(is, density);
        m_MassBlock.m_Density = DSampleDensity(density);
    }
    NBinaryIO::ReadU16(is, m_AuxWord);
    for (CStr& text : m_SuffixTexts)
        text.ReadBinary(is);
    for (CStr* pText : {&m_AuxText1, &m_AuxText2, &m_AuxText3, &m_AuxText4})
        pText->ReadBinary(is);
    m_AuxTime.ReadData(is);
    m_ShortText.ReadBinary(is);
    // Version 15 and 16 records end before the source name; it is emptied so that no earlier value
    // remains.
    if (v >= 17)
        m_SourceName.ReadBinary(is);
    else
        m_SourceName.Empty();
    // Runs after the stored captions and flags are read, which would otherwise replace the
    // settings.
    ReadPromptSettings();
    return is.good() ? 1 : 0;
}

void CSampleInformationBase::ReadOlderLayout(std::istream& is, BYTE v)
{
    // Version 1 uses 40 bytes for all six texts, 244 bytes with the two flags (6 * 40 + 2 * 2);
    // versions 2 to 14 use 51, 41, 41 and three times 21, 200 bytes with the flags. A wrong width
    // shifts the fields that follow.
    if (v == 1) {
        m_PromptValue1 = ReadNarrow(is, 40);
        m_PromptValue2 = ReadNarrow(is, 40);
        m_PromptValue3 = ReadNarrow(is, 40);
        NBinaryIO::ReadU16(is, m_OmitPrompt2);
        NBinaryIO::ReadU16(is, m_OmitPrompt3);
        m_PromptCaption1 = ReadNarrow(is, 40);
        m_PromptCaption2 = ReadNarrow(is, 40);
        m_PromptCaption3 = ReadNarrow(is, 40);
    } else {
        m_PromptValue1 = ReadNarrow(is, 51);
        m_PromptValue2 = ReadNarrow(is, 41);
        m_PromptValue3 = ReadNarrow(is, 41);
        NBinaryIO::ReadU16(is, m_OmitPrompt2);
        NBinaryIO::ReadU16(is, m_OmitPrompt3);
        m_PromptCaption1 = ReadNarrow(is, 21);
        m_PromptCaption2 = ReadNarrow(is, 21);
        m_PromptCaption3 = ReadNarrow(is, 21);
        // Comes before prompt 4 is read, so the version 12 branch below has to apply the prompt 4
        // settings again.
        ReadPromptSettings();
        // Versions 2 and 3 have no comment, version 4 has 255 characters and versions 5 to 14 have
        // 512.
        if (v == 4)
            m_Comments = ReadNarrow(is, 255);
        else if (v >= 5)
            m_Comments = ReadNarrow(is, kMaxCommentLength);
        else
            m_Comments.Empty();
    }

    if (v < 6) {
        m_MassBlock.m_Density = DSampleDensity();
        m_AuxWord = 0;
    } else {
        double density = 0.0;
        NBinaryIO::ReadDouble(is, density);
        // Both bounds are included: 500.0 is kept, while 0.0, 600.0 or a NaN fails the test and
        // gives the default density.
        m_MassBlock.m_Density =
            density >= kLegacyDensityLow && density <= kLegacyDensityHigh ? DSampleDensity(density) : DSampleDensity();
        NBinaryIO::ReadU16(is, m_AuxWord);
    }

    if (v >= 9) {
        for (CStr& text : m_SuffixTexts)
            text.ReadBinary(is);
    } else {
        for (CStr& text : m_SuffixTexts)
            text.Empty();
    }

    if (v >= 10) {
        m_AuxText1.ReadBinary(is);
        m_AuxText2.ReadBinary(is);
    } else {
        m_AuxText1.Empty();
        m_AuxText2.Empty();
    }
    if (v >= 11) {
        m_AuxText3.ReadBinary(is);
        m_AuxText4.ReadBinary(is);
        m_AuxTime.ReadData(is);
    } else {
        m_AuxText3.Empty();
        m_AuxText4.Empty();
        m_AuxTime.Clear();
    }

    if (v >= 12) {
        NBinaryIO::ReadU16(is, m_OmitPrompt4);
        m_PromptValue4 = ReadNarrow(is, 41);
        m_PromptCaption4 = ReadNarrow(is, 21);
        // The bytes are read first even though the settings replace them, since the stream must
        // move past the stored caption and flag.
        if (IsOptionKeyOn(kOptionKeySecuredMode)) {
            m_PromptCaption4 = NSampleSettings::ReadPrivateKey(u"Prompt4", kPromptSettingSize);
            m_OmitPrompt4 = IsYesNoCase(NSampleSettings::ReadPrivateKey(u"Omit4", kPromptSettingSize)) ? 1 : 0;
        }
    } else {
        m_OmitPrompt4 = 1;
        m_PromptValue4.Empty();
        m_PromptCaption4.Empty();
    }

    if (v >= 14)
        m_ShortText = ReadNarrow(is, 3);
    else
        m_ShortText.Empty();
}

// ---- prompts -------------------------------------------------------------------------------

CStr CSampleInformationBase::GetPromptCaption(WORD i) const
{
    switch (i) {
    case 1: return m_PromptCaption1;
    case 2: return m_PromptCaption2;
    case 3: return m_PromptCaption3;
    case 4: return m_PromptCaption4;
    default: return CStr();
    }
}

CStr CSampleInformationBase::GetPromptValue(WORD i) const
{
    switch (i) {
    case 1: return m_PromptValue1;
    case 2: return m_PromptValue2;
    case 3: return m_PromptValue3;
    case 4: return m_PromptValue4;
    default: return CStr();
    }
}

// Flags are passed on as stored, so test the result against zero and not against 1.
WORD CSampleInformationBase::IsPromptOmitted(WORD i) const
{
    switch (i) {
    case 1: return 0;
    case 2: return m_OmitPrompt2;
    case 3: return m_OmitPrompt3;
    case 4: return m_OmitPrompt4;
    default: return 1;
    }
}

// Hands out a pointer into this object, so SetPromptValue and ReplacePromptMarker share one range
// rule; null means no settable prompt.
CStr* CSampleInformationBase::PromptValue(WORD i)
{
    switch (i) {
    case 1: return &m_PromptValue1;
    case 2: return &m_PromptValue2;
    case 3: return &m_PromptValue3;
    default: return nullptr;   // prompt 4 is never set from outside
    }
}

void CSampleInformationBase::SetPromptValue(WORD i, const CStr& text)
{
    if (CStr* pValue = PromptValue(i))
        *pValue = text;
}

void CSampleInformationBase::ReplacePromptMarker(int i, const CStr& id)
{
    // Tested before the cast to WORD, which would turn 65537 into 1 and change the wrong prompt.
    if (i < 1 || i > 3)
        return;
    // With id "A12" the default value "$" becomes "A12"; a value without the marker stays as it
    // is.
    if (CStr* pValue = PromptValue(static_cast<WORD>(i)))
        pValue->Replace(CStr(u"$"), id);
}

void CSampleInformationBase::ReadPromptSettings()
{
    if (!IsOptionKeyOn(kOptionKeySecuredMode))
        return;
    m_PromptCaption1 = NSampleSettings::ReadPrivateKey(u"Prompt1", kPromptSettingSize);
    m_PromptCaption2 = NSampleSettings::ReadPrivateKey(u"Prompt2", kPromptSettingSize);
    m_PromptCaption3 = NSampleSettings::ReadPrivateKey(u"Prompt3", kPromptSettingSize);
    m_PromptCaption4 = NSampleSettings::ReadPrivateKey(u"Prompt4", kPromptSettingSize);
    m_OmitPrompt2 = IsYesNoCase(NSampleSettings::ReadPrivateKey(u"Omit2", kPromptSettingSize)) ? 1 : 0;
    m_OmitPrompt3 = IsYesNoCase(NSampleSettings::ReadPrivateKey(u"Omit3", kPromptSettingSize)) ? 1 : 0;
    m_OmitPrompt4 = IsYesNoCase(NSampleSettings::ReadPrivateKey(u"Omit4", kPromptSettingSize)) ? 1 : 0;
}

// ---- suffix texts ------------------------------------------------------------------------

WORD CSampleInformationBase::SuffixIndexOfName(const CStr& baseName)
{
    if (baseName.GetLength() != 8)
        return 0;
    // Accepts the plain letters A to Z in either case and gives -1 for anything else; 0 cannot
    // serve as the failure value because it stands for A.
    auto letter = [](char16_t ch) -> int {
        if (ch >= u'A' && ch <= u'Z')
            return ch - u'A';
        if (ch >= u'a' && ch <= u'z')
            return ch - u'a';
        return -1;
    };
    const int a = letter(baseName.GetAt(6));
    const int b = letter(baseName.GetAt(7));
    if (a < 0 || b < 0)
        return 0;
    // The + 1 keeps 0 free for "none": "SAMPLEBC" gives a = 1 and b = 2, so 26 + 2 + 1 = 29.
    return static_cast<WORD>(26 * a + b + 1);
}

const CStr& CSampleInformationBase::GetSuffixText(WORD n) const
{
    // The result is a reference, so the empty text must outlive the call; n - 1 is not evaluated
    // for 0.
    static const CStr s_empty;
    return n >= 1 && n <= kSuffixCount ? m_SuffixTexts[n - 1] : s_empty;
}
