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
  // The same, at the largest size up to `pixels` whose wrapped block fits width x height.
  const Bitmap& Fit(const std::string& utf8, int pixels, int width, int height);
  // Fit worked out in screen pixels (pixels, width and height) and drawn at `scale` target
  // pixels per screen pixel: the size and the line breaks are the screen's at every scale.
  const Bitmap& FitScaled(const std::string& utf8, int pixels, int width, int height, float scale);
  // Whether Render or Fit with these arguments would return a kept block without laying it out.
  bool HasRendered(const std::string& utf8, int pixels, int wrapWidth) const;
  bool HasFitted(const std::string& utf8, int pixels, int width, int height) const;
  bool HasFittedScaled(const std::string& utf8, int pixels, int width, int height,
                       float scale) const;
  // How many characters no font of ours has a glyph for (drawn as boxes).
  int MissingGlyphs(const std::string& utf8);
  FontSet& fonts() { return fonts_; }
  // What the kept text blocks take.
  size_t bytes() const { return bytes_; }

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
    FontSet::Face face;
    std::u32string text;
  };
  struct Segment {
    Bitmap image;
    int ascent = 0;
    int descent = 0;
  };
  // A text cut into lines of runs, in reading order.
  struct Laid {
    std::vector<std::vector<Run>> lines;
    bool rtl = false;
  };
  struct Extent {
    int width = 0, height = 0;
    std::vector<int> lines;  // each line's height
  };
  Bitmap Layout(const std::string& utf8, int pixels, int wrapWidth);
  Laid Lines(const std::string& utf8, int pixels, int wrapWidth);
  // The block the lines make, measured without drawing them.
  Extent Measure(const Laid& laid, int pixels);
  Bitmap Draw(Laid laid, int pixels);
  FontSet::Face FaceFor(Script s, FontSet::Face cjk) const;
  // The face a character is drawn with: its script's, else the first that has it.
  FontSet::Face FaceOf(char32_t cp, FontSet::Face preferred, int pixels, bool* found = nullptr);
  TTF_Font* Prepare(const Run& r, int pixels);
  int Measure(const Run& r, int pixels);
  Segment Draw(const Run& r, int pixels);

  FontSet fonts_;
  struct Entry {
    Bitmap image;
    uint64_t used = 0;
  };
  std::unordered_map<std::string, Entry> cache_;
  uint64_t clock_ = 0;
  size_t bytes_ = 0;
  // The size each fitted text was drawn at, so fitting is worked out once.
  std::unordered_map<std::string, int> fitted_;
  // The same for a scaled fit: its lines as the screen breaks them and the size drawn.
  struct Scaled {
    std::string text;
    int pixels = 0;  // the screen's size
  };
  std::unordered_map<std::string, Scaled> fitted_scaled_;
  // While a scaled fit is drawn: the scale its screen size is drawn at (see FontSet::Get).
  float fine_scale_ = 0.0f;
};

}  // namespace engine
