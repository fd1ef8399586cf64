#pragma once
// CDataSetColumn: a column of report values that the tables and graphs of a
// report model share. The model owns it; table column infos and graph
// curves refer to it by id and hold a pointer to it.
//
// Stored record (little-endian): u16 class code 7431, u16 version 16,
// i32 id, caption (string record), i32 type (0 empty, 1 text, 2 numeric),
// i32 count (0 for type 0), then `count` string records (type 1) or
// `count` IEEE doubles (type 2).
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/Str.h"
#include "reports/model/KeyedList.h"
#include "reports/model/ReportVersionCtrl.h"

class CDataSetColumn : public CReportVersionCtrl {
public:
    enum EType : std::int32_t { kEmpty = 0, kText = 1, kNumeric = 2 };

    explicit CDataSetColumn(std::int32_t nId = 0);
    virtual ~CDataSetColumn();

    // Type 0, no texts and no numbers.
    virtual void Clear();
    virtual std::int32_t GetId() const { return m_nId; }
    virtual void SetCaption(const CStr& caption) { m_strCaption = caption; }
    virtual const CStr& GetCaption() const { return m_strCaption; }

    void SetId(std::int32_t nId) { m_nId = nId; }
    std::int32_t GetType() const { return m_nType; }
    bool IsText() const { return m_nType == kText; }
    bool IsNumeric() const { return m_nType == kNumeric; }
    // The number of texts for a text column, else the number of numbers.
    std::size_t GetCount() const;

    // Type becomes text; the text is appended.
    void AppendString(const CStr& text);
    // Sets the text of an existing row; false past the end.
    bool SetText(std::size_t row, const CStr& text);
    // Type becomes numeric; n numbers are appended. Returns the row index
    // of the first appended value (the current count when n is 0).
    std::size_t SetDouble(const double* pValues, std::size_t n);
    // Clear, then SetDouble.
    void SetDoubles(const double* pValues, std::size_t n);
    void AppendDouble(double value) { SetDouble(&value, 1); }

    // The number at a row (0 past the end), the text at a row (empty past
    // the end).
    double GetValue(std::size_t row) const;
    const CStr& GetText(std::size_t row) const;
    const std::vector<double>& GetNumbers() const { return m_numbers; }
    const std::vector<CStr>& GetTexts() const { return m_texts; }

    // The smallest or largest number; 0 when the column holds no numbers.
    double GetMin() const;
    double GetMax() const;

    bool Write(std::ostream& os) const;
    // Reads a record into this column: caption and type are replaced, the
    // numbers of a numeric record replace the column's numbers, the texts of
    // a text record are appended after the texts the column holds. A record
    // of an unknown type changes only id and caption. False (and a failed
    // stream) on a short or damaged record.
    bool Read(std::istream& is);

private:
    std::int32_t m_nType = kEmpty;
    std::int32_t m_nId;
    CStr m_strCaption;
    std::vector<CStr> m_texts;
    std::vector<double> m_numbers;
};

// The model's columns, keyed by column id.
using CDataSetColumnList = TKeyedList<CDataSetColumn, std::uint32_t>;

// The first column of a list with that id, or nullptr.
CDataSetColumn* FindColumnById(const CDataSetColumnList& columns, std::int32_t nId);
