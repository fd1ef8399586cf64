#pragma once
// CExportOpts: what each data object prints when the user starts a report
// from the main frame: six 16-bit on/off words, in this order: sample log
// (default 0), section captions (1), parameter parts (1), pass-on flag (1),
// first collected-data flag (0), second collected-data flag (0).
// The section captions word is also the show flag of the label/value tables.
#include <array>
#include <cstddef>

#include "platform/Types.h"

class CExportOpts {
public:
    enum EWord : std::size_t {
        kSampleLog = 0,
        kCaptions = 1,
        kParameterParts = 2,
        kPassOn = 3,
        kCollectedData1 = 4,
        kCollectedData2 = 5,
        kWordCount = 6,
    };

    CExportOpts() = default;

    WORD Get(EWord word) const { return m_words.at(word); }
    void Set(EWord word, WORD value) { m_words.at(word) = value; }
    // The word itself, for a field that edits it.
    WORD* GetWordAddress(EWord word) { return &m_words.at(word); }

    WORD SampleLog() const { return m_words[kSampleLog]; }
    WORD Captions() const { return m_words[kCaptions]; }
    WORD ParameterParts() const { return m_words[kParameterParts]; }
    WORD PassOn() const { return m_words[kPassOn]; }
    WORD CollectedData1() const { return m_words[kCollectedData1]; }
    WORD CollectedData2() const { return m_words[kCollectedData2]; }
    // The show flag handed to the label/value tables.
    bool ShowLabels() const { return m_words[kCaptions] != 0; }

    bool operator==(const CExportOpts&) const = default;

private:
    std::array<WORD, kWordCount> m_words{0, 1, 1, 1, 0, 0};
};
