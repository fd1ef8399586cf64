#pragma once
// CSampleInformationBase: the part of a sample, method or default-sample
// file that describes the sample itself: four user prompts (caption, value,
// omit flag), the sample type, a comment, the name of the file whose
// settings were last applied, the sample-mass block and some stored texts.
// The gas-adsorption variant (CGasAdsSmpInfo) adds the user parameters.
//
// Record (version 18, after the version byte; little-endian, texts as CStr
// records):
//    1 u16 sample type           13 comment
//    2-5 prompt values 1 to 4    14 mass block (its record, version byte first)
//    6-8 u16 omit flags 2 to 4   15 u16 auxiliary word
//    9-12 prompt captions 1-4    16 676 suffix texts, index 1 first
//   17-20 auxiliary texts 1-4    21 date-time (nine i16 fields, 18 bytes)
//   22 short text                23 source name
// Versions 1 to 17 are read too (ReadData tells their layouts apart).
//
// In the secured mode (option key 9) the prompt captions and omit flags come
// from keys "Prompt1" to "Prompt4" and "Omit2" to "Omit4" of section
// "private" of the settings file after every SetDefaults and every read of a
// record of version 2 or later, so the stored ones never show.
#include <array>
#include <istream>
#include <ostream>

#include "core/DateTime.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "sample/SampleMass.h"
#include "storage/CoordSubset.h"

class CSampleInformationBase : public CCoordSubset {
public:
    static constexpr int kSuffixCount = 26 * 26;
    static constexpr int kMaxCommentLength = 512;
    using SuffixTexts = std::array<CStr, kSuffixCount>;

    // An entry of the suffix table: text and index (0 is taken as 1).
    struct SSuffixText {
        CStr text;
        WORD n = 0;
    };

    // A nested part of the owner's file; derived classes set defaults and
    // attach once they are built.
    explicit CSampleInformationBase(CCoordSubset* pOwner);
    // A free-standing part without a file.
    explicit CSampleInformationBase(CFileManager* pManager);
    CSampleInformationBase(const CSampleInformationBase&) = delete;
    CSampleInformationBase& operator=(const CSampleInformationBase&) = delete;
    ~CSampleInformationBase() override;

    // ---- part operations ----------------------------------------------------------------
    // Opens nothing: the information is edited through its editors.
    WORD Edit(CContainer* pContainer) override;
    // The value of prompt 1.
    CStr GetDescription() const { return GetPromptValue(1); }
    void SetDescription(const CStr& text) { SetPromptValue(1, text); }
    // The index of the suffix text that belongs to the part's own file
    // (SuffixIndexOfName of its base name); 0 when there is none.
    virtual WORD GetSuffixIndex() const;
    virtual void SetSuffixText(const SSuffixText& entry);
    // String 4165, 4166 or 4167 for the sample types 0, 1 and 2; 0 otherwise.
    virtual UINT GetSampleTypeTextId() const;

    // ---- record -----------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 18; }

    // ---- prompts (numbered 1 to 4) ------------------------------------------------------
    // Empty for a number outside 1 to 4.
    CStr GetPromptCaption(WORD i) const;
    CStr GetPromptValue(WORD i) const;
    // False for prompt 1, the omit flag for 2 to 4, true for other numbers.
    WORD IsPromptOmitted(WORD i) const;
    // Prompts 1 to 3 only; other numbers change nothing.
    void SetPromptValue(WORD i, const CStr& text);
    // Every "$" in the value of prompt 1, 2 or 3 becomes `id`; other numbers
    // change nothing.
    void ReplacePromptMarker(int i, const CStr& id);
    // The settings of the secured mode (nothing unless option key 9 is set):
    // captions from "Prompt1" to "Prompt4" (empty when missing), omit flags 2
    // to 4 set when "Omit2" to "Omit4" read "Yes" in any letter case.
    void ReadPromptSettings();

    // ---- suffix texts -----------------------------------------------------------------
    // The index of a base name: 0 unless it has exactly 8 characters whose
    // last two are letters; then 26 * (first letter - 'A') + (second letter
    // - 'A' + 1), case ignored: AA 1, AZ 26, BA 27, ZZ 676.
    static WORD SuffixIndexOfName(const CStr& baseName);
    // Entry n (1 to 676); empty for any other n.
    const CStr& GetSuffixText(WORD n) const;
    void CopySuffixTextsTo(SuffixTexts& out) const { out = m_SuffixTexts; }
    void CopySuffixTextsFrom(const SuffixTexts& texts) { m_SuffixTexts = texts; }
    void SetAuxText1(const CStr& text) { m_AuxText1 = text; }

    // ---- fields ---------------------------------------------------------------------
    WORD m_AuxWord;
    WORD m_SampleType;      // 0 measured, 1 entered data
    WORD m_OmitPrompt2;
    WORD m_OmitPrompt3;
    WORD m_OmitPrompt4;
    CStr m_PromptValue1;
    CStr m_PromptValue2;
    CStr m_PromptValue3;
    CStr m_PromptValue4;
    CStr m_PromptCaption1;
    CStr m_PromptCaption2;
    CStr m_PromptCaption3;
    CStr m_PromptCaption4;
    CStr m_Comments;        // at most kMaxCommentLength characters
    CStr m_ShortText;
    CStr m_SourceName;      // file attribute 9 of the sample
    SuffixTexts m_SuffixTexts;
    CStr m_AuxText1;
    CStr m_AuxText2;
    CStr m_AuxText3;
    CStr m_AuxText4;
    CDateTime m_AuxTime;
    CSampleMass m_MassBlock;

private:
    // The older layouts (versions 1 to 14) after the sample type.
    void ReadOlderLayout(std::istream& is, BYTE v);
    CStr* PromptValue(WORD i);
};
