#pragma once
// CReportImageData: the picture item of a report page (item kind 3). It
// embeds a bitmap file image, or names a bitmap file or a picture file of
// another format, whose bytes the program-wide caches keep.
//
// Record after the common item part: u16 class code 7429, u16 version 18,
// u8 picture kind (0 none, 1 embedded bitmap, 2 bitmap file, 3 picture
// file), then for kind 1 a u32 size and the bytes (moved in pieces of at
// most 32,768 bytes), for kinds 2 and 3 the file name (string record).
// A record of version 17 or older has no kind byte and is kind 1.
// An embedded size larger than the bytes left fails the stream before
// anything is allocated; a kind byte above 3 fails it too.
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "reports/model/ReportDataItemBase.h"
#include "reports/model/ReportVersionCtrl.h"

class CReportImageData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    enum EPicture : std::uint8_t { kNone = 0, kEmbedded = 1, kBitmapFile = 2, kPictureFile = 3 };
    static constexpr std::uint16_t kClassCode = 7429;
    static constexpr std::uint16_t kVersion = 18;
    static constexpr std::size_t kPieceSize = 32768;

    CReportImageData();
    ~CReportImageData() override;

    // Names the picture file: drops embedded data and a cache reference,
    // then takes kind 2 for a file that starts with "BM", kind 3 for any
    // other file of at least 14 bytes. False (and kind 0, keeping the name)
    // when the file cannot be read or is shorter.
    bool SetFile(const CStr& path);
    // Embeds a bitmap file image (kind 1).
    void SetEmbedded(std::vector<unsigned char> data);

    // The info header and the bits of a drawable bitmap, else null. For a
    // bitmap file the first call takes a reference in the bitmap file cache.
    const unsigned char* GetBitmapInfo();
    const unsigned char* GetBitmapBits();
    // The whole bitmap file image behind them (null and 0 when not drawable).
    const unsigned char* GetBitmapData(std::size_t& size);

    std::uint8_t GetPictureKind() const { return m_nPicture; }
    bool IsBitmap() const { return m_nPicture == kEmbedded || m_nPicture == kBitmapFile; }
    bool IsMetafile() const { return m_nPicture == kPictureFile; }
    CStr GetFileName() const { return m_strFile; }
    const std::vector<unsigned char>& GetEmbeddedData() const { return m_data; }
    bool IsCached() const { return m_bCached; }

    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;

private:
    void DropData();
    void ReleaseCache();
    void TakeCache();

    std::uint8_t m_nPicture = kNone;
    CStr m_strFile;
    std::vector<unsigned char> m_data;
    const unsigned char* m_pInfo = nullptr;
    const unsigned char* m_pBits = nullptr;
    bool m_bCached = false;
};

