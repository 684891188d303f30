#pragma once
// Lays out and shapes a label's text in whatever of our 30 languages it is written: the text is
// cut into runs by script, each run shaped (HarfBuzz through SDL_ttf) with the Noto face for its
// script, lines wrapped to the label's width, right-to-left paragraphs laid out from the right.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/drawing/bitmap.h"
#include "platform/drawing/font_set.h"

namespace engine {

class TextRenderer {
 public:
  TextRenderer() = default;
  // White glyphs on transparent pixels, centred line by line; the caller tints them. The block
  // may be wider than wrapWidth only where one word alone is.
  const Bitmap& Render(const std::string& utf8, int pixels, int wrapWidth);
  FontSet& fonts() { return fonts_; }

  enum class Script {
    Common,
    Latin,
    Greek,
    Cyrillic,
    Arabic,
    Hebrew,
    Devanagari,
    Thai,
    Han,
    Kana,
    Hangul
  };
  static Script ScriptOf(char32_t cp);
  // Decodes UTF-8; a broken sequence gives U+FFFD.
  static std::u32string Decode(const std::string& utf8);

 private:
  struct Run {
    Script script;
    std::u32string text;
  };
  struct Segment {
    Bitmap image;
    int ascent = 0;
    int descent = 0;
  };
  Bitmap Layout(const std::string& utf8, int pixels, int wrapWidth);
  FontSet::Face FaceFor(Script s, FontSet::Face cjk) const;
  TTF_Font* Prepare(Script s, FontSet::Face cjk, int pixels);
  int Measure(const Run& r, FontSet::Face cjk, int pixels);
  Segment Draw(const Run& r, FontSet::Face cjk, int pixels);

  FontSet fonts_;
  struct Entry {
    Bitmap image;
    uint64_t used = 0;
  };
  std::unordered_map<std::string, Entry> cache_;
  uint64_t clock_ = 0;
};

}  // namespace engine
