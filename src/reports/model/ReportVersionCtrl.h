#pragma once
// CReportVersionCtrl: the version pair of every native report record: the
// class code, the class's own version, and the version read from the file.
// A record that begins with a version pair writes the class code, then the
// own version; the reader keeps the stored version and drops the stored
// class code.
#include <cstdint>
#include <iosfwd>

class CReportVersionCtrl {
public:
    CReportVersionCtrl(std::uint16_t nClassCode, std::uint16_t nVersion)
        : m_nClassCode(nClassCode), m_nVersion(nVersion), m_nReadVersion(nVersion)
    {
    }

    std::uint16_t GetClassCode() const { return m_nClassCode; }
    std::uint16_t GetOwnVersion() const { return m_nVersion; }
    std::uint16_t GetReadVersion() const { return m_nReadVersion; }

    bool WriteVersionPair(std::ostream& os) const;
    bool ReadVersionPair(std::istream& is);

private:
    std::uint16_t m_nClassCode;
    std::uint16_t m_nVersion;
    std::uint16_t m_nReadVersion;
};
