#pragma once
// The heads a calculation pass puts into a report type's error list before a
// data set's messages: the sample's head once, and for an overlay the overlay
// notice and its head (the file's path shortened to 54 characters) once per
// overlay file. They are remembered across passes until Forget, which the
// types call when the framework has emptied the error list.
#include <cstddef>
#include <vector>

#include "core/Str.h"

class CReportType;
class GAD;

class CPassHeads {
public:
    static constexpr int kHeadPathChars = 54;

    explicit CPassHeads(std::size_t nOverlays) : m_aOverlayHeads(nOverlays) {}

    // The head of data set j (0: the sample), added unless it was already.
    void Add(CReportType& type, int j, const GAD& dataSet);
    void Forget();

private:
    CStr m_strSampleHead;
    std::vector<CStr> m_aOverlayHeads;   // an empty entry is free
};
