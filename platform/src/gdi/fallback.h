// The installed fonts a text falls back on where its own face has no glyph: fontconfig's choice
// of a face for a family name, and its order of every other font for a family and a language.
#pragma once

#include "gdi/face.h"

#include <string>
#include <vector>

typedef struct _FcCharSet FcCharSet;

namespace vq::gdi {

// fontconfig's face for the family; an unknown or empty family gives the system's sans face.
// False only when fontconfig has no font at all.
bool choose_face(const std::string& family, bool bold, bool italic, FaceFile& out);

// Installed fonts in fontconfig's order of preference, each with the characters it holds.
class FallbackList {
public:
    // For the family, weight and slant in the language (fontconfig's name, "ja", "zh-tw"; empty:
    // the host's); kept for the life of the process.
    static const FallbackList& for_language(const std::string& family, bool bold, bool italic,
                                            const std::string& language);
    // Colour emoji fonts first.
    static const FallbackList& emoji();

    // The first font that holds every one of the characters, else the first that holds the first
    // of them; -1 when none does.
    int find(const char32_t* codes, std::size_t count) const;
    const FaceFile& file(int i) const { return m_files[static_cast<std::size_t>(i)]; }
    int size() const { return static_cast<int>(m_files.size()); }

    FallbackList() = default;
    ~FallbackList();
    FallbackList(const FallbackList&) = delete;
    FallbackList& operator=(const FallbackList&) = delete;

private:
    void fill(const std::string& family, bool bold, bool italic, const std::string& language, bool colour);
    std::vector<FaceFile> m_files;
    std::vector<FcCharSet*> m_chars;
};

// fontconfig's name for the language of an ICU locale name ("zh_TW" -> "zh-tw", "de_DE" -> "de").
std::string fontconfig_language(const std::string& locale);

} // namespace vq::gdi
