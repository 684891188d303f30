/*
 * Finds a font file for each face when constructed, opens it at first use, and afterwards only
 * resizes the open font. The per-face arrays and kFiles are all indexed by the Face value. Get
 * calls Open for the font, then compares size_ and scale_, which record its present setting, with
 * what is asked for.
 */
#include "platform/drawing/font_set.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/log.h"

namespace engine {
namespace {

struct FaceFile {
  const char* file;
  int index;  // face in a collection
  const char* package;
  const char* what;
};

// Row i belongs to the Face with value i, so a new face needs its row at the same place. The last
// three rows are different faces of one collection file.
constexpr FaceFile kFiles[] = {
    {"NotoSans-Regular.ttf", 0, "fonts-noto-core", "Latin, Greek and Cyrillic"},
    {"NotoSansArabic-Regular.ttf", 0, "fonts-noto-core", "Arabic"},
    {"NotoSansHebrew-Regular.ttf", 0, "fonts-noto-core", "Hebrew"},
    {"NotoSansDevanagari-Regular.ttf", 0, "fonts-noto-core", "Hindi"},
    {"NotoSansThai-Regular.ttf", 0, "fonts-noto-core", "Thai"},
    {"NotoSansCJK-Regular.ttc", 0, "fonts-noto-cjk", "Japanese"},
    {"NotoSansCJK-Regular.ttc", 1, "fonts-noto-cjk", "Korean"},
    {"NotoSansCJK-Regular.ttc", 2, "fonts-noto-cjk", "Chinese"},
};

std::string FindFile(const char* name) {
  std::vector<std::string> dirs = {"/usr/share/fonts/truetype/noto",
                                   "/usr/share/fonts/opentype/noto", "/usr/local/share/fonts"};
  if (const char* home = std::getenv("HOME"); home && *home) {
    dirs.push_back(std::string(home) + "/.local/share/fonts");
  }
  std::error_code ec;
  for (auto& d : dirs) {
    auto p = std::filesystem::path(d) / name;
    // The first match wins, so system directories go before the user's own. The error_code
    // overload makes an unreadable directory count as a miss instead of throwing.
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

}  // namespace

FontSet::FontSet() {
  ready_ = TTF_Init() == 0;
  if (!ready_) {
    ReportError(std::string("no text: the font library failed to start (") + TTF_GetError() + ")");
    return;
  }
  for (int i = 0; i < static_cast<int>(Face::kCount); ++i) paths_[i] = FindFile(kFiles[i].file);
}

FontSet::~FontSet() {
  // Fonts must be closed before TTF_Quit shuts the library down.
  for (TTF_Font*& font : open_) {
    if (font) TTF_CloseFont(font);
    font = nullptr;
  }
  if (ready_) TTF_Quit();
}

const char* FontSet::PackageOf(Face face) {
  return kFiles[static_cast<int>(face)].package;
}

TTF_Font* FontSet::Get(Face face, int pixels, float scale) {
  TTF_Font* font = Open(face, pixels);
  int f = static_cast<int>(face);
  if (!font || (size_[f] == pixels && scale_[f] == scale)) return font;
  if (scale > 0.0f) {
    // Sizes in points at one dot per inch: a 72nd of a pixel.
    if (scale_[f] <= 0.0f) TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
    // 15 pixels at scale 0.5 become 540 points, which is 7.5 pixels. If this fails, the records
    // stay as they were and the next call tries again.
    if (TTF_SetFontSizeDPI(font, static_cast<int>(std::lround(pixels * scale * 72.0f)), 1, 1) ==
        0) {
      size_[f] = pixels;
      scale_[f] = scale;
    }
    return font;
  }
  if (scale_[f] > 0.0f) TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
  scale_[f] = 0.0f;
  if (TTF_SetFontSize(font, pixels) == 0) size_[f] = pixels;
  return font;
}

TTF_Font* FontSet::Open(Face face, int pixels) {
  int f = static_cast<int>(face);
  if (!ready_) return nullptr;
  if (paths_[f].empty()) {
    if (!reported_[f]) {
      reported_[f] = true;
      ReportError(std::string(kFiles[f].what) + " text needs the font " + kFiles[f].file +
                  ": install the Debian package " + kFiles[f].package);
    }
    return nullptr;
  }
  if (TTF_Font* font = open_[f]) return font;
  // The face keeps its file open for the whole run: close-on-exec, so that no program the game
  // starts (the link opener) inherits it.
  TTF_Font* font = nullptr;
  std::string why;
  if (FILE* file = std::fopen(paths_[f].c_str(), "rbe")) {
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) std::fclose(file);
    // The 1 hands rw over to the library, which closes it even when opening fails; SDL_TRUE above
    // likewise ties file to rw.
    font = rw ? TTF_OpenFontIndexRW(rw, 1, pixels, kFiles[f].index) : nullptr;
    if (!font) why = TTF_GetError();
  } else {
    why = std::strerror(errno);
  }
  if (!font && !reported_[f]) {
    reported_[f] = true;
    ReportError("cannot open the font " + paths_[f] + " (" + why +
                "): reinstall the Debian package " + kFiles[f].package);
  }
  // A failure stores null, so the next call tries to open the file again, but reported_ keeps it
  // silent.
  open_[f] = font;
  size_[f] = pixels;
  return font;
}

}  // namespace engine
