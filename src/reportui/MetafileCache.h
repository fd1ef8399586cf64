#pragma once
// CMetafileCache: the program-wide cache of the picture files that report
// headers and picture items name (picture kind 3), each loaded once however
// many items show it. Pictures play by their content: enhanced metafiles
// (as SVG drawings, EmfPicture.h), SVG drawings, PNG and JPEG images. A
// file that cannot be read or played keeps an error text, which the
// picture's window draws in the picture's frame; the log notes it once per
// file.
//
// Names are compared exactly (case-sensitive). Files are read only when they
// are regular files of at most 64 MiB. User-interface thread only. No Qt here.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "platform/ui/Gdi.h"

// A loaded picture (opaque).
class CReportPicture;

enum class EPictureContent { kUnknown, kSvg, kPng, kJpeg, kEnhancedMetafile };

// What the bytes of a picture file hold, by their signature.
EPictureContent DetectPictureContent(const unsigned char* data, std::size_t size);

class CMetafileCache {
public:
    CMetafileCache();
    ~CMetafileCache();
    CMetafileCache(const CMetafileCache&) = delete;
    CMetafileCache& operator=(const CMetafileCache&) = delete;

    // Raises the count of the named entry, or loads the file into a new one
    // with count 1 (no picture when it cannot be read or played).
    void AddRef(const CStr& name);
    // Lowers the count; at 0 the picture goes and the last entry takes the
    // freed place. Unknown names are ignored.
    void Release(const CStr& name);
    // The picture of the name, or none.
    const CReportPicture* GetHandle(const CStr& name) const;
    // Why the named file shows no picture; empty when it plays (or is not
    // in the cache).
    CStr GetError(const CStr& name) const;

    std::size_t GetCount() const { return m_entries.size(); }
    // The count of the named entry, 0 when there is none.
    std::int32_t GetRefCount(const CStr& name) const;
    const CStr& GetNameAt(std::size_t i) const { return m_entries[i].name; }

private:
    struct SEntry {
        CStr name;
        std::int32_t count = 0;
        std::unique_ptr<CReportPicture> picture;
        CStr error;
    };
    std::vector<SEntry> m_entries;
    std::vector<CStr> m_noted;   // files whose error was logged
};

// The program's cache.
CMetafileCache& GetMetafileCache();

// The kind of content of a loaded picture.
EPictureContent GetPictureContent(const CReportPicture* picture);
// Plays the picture scaled into the rectangle of a device context; false
// (and nothing drawn) without a picture or for an empty rectangle.
bool PlayReportPicture(CDC& dc, const CReportPicture* picture, const RECT& rect);
// Draws the picture's frame (a grey border on white) with the error text
// inside, wrapped to the rectangle; false for an empty rectangle.
bool DrawPictureError(CDC& dc, const RECT& rect, const CStr& error);
