/*
 * Turns UTF-8 text into bitmaps. The text is decoded, cut into runs of one script and one face,
 * broken greedily into lines and drawn run by run on a shared baseline. Render caches finished
 * blocks, while Fit and FitScaled search for a size that suits a rectangle and remember it. Font
 * lookups read fine_scale_, which FitScaled sets for a single Render call and then puts back to 0.
 * A returned reference lasts only until a later call evicts its block.
 */
#include "platform/drawing/text_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/drawing/screen_view.h"

namespace engine {
namespace {

// Counts entries: the block cache is thinned at this number, and each table of fitted sizes is
// emptied at it.
constexpr size_t kCacheLimit = 768;
// What the kept text blocks may take together.
constexpr size_t kCacheBytes = 4u << 20;
// The smallest size a label is made to fit its rectangle.
constexpr int kSmallest = 8;
// A wrap width no line reaches: the lines are already broken.
constexpr int kUnwrapped = 1 << 20;

bool RightToLeft(TextRenderer::Script s) {
  return s == TextRenderer::Script::Arabic || s == TextRenderer::Script::Hebrew;
}

bool Cjk(TextRenderer::Script s) {
  using S = TextRenderer::Script;
  return s == S::Han || s == S::Kana || s == S::Hangul;
}

const char* HarfBuzzName(TextRenderer::Script s) {
  using S = TextRenderer::Script;
  switch (s) {
    case S::Greek:
      return "Grek";
    case S::Cyrillic:
      return "Cyrl";
    case S::Arabic:
      return "Arab";
    case S::Hebrew:
      return "Hebr";
    case S::Devanagari:
      return "Deva";
    case S::Thai:
      return "Thai";
    case S::Han:
      return "Hani";
    case S::Kana:
      return "Kana";
    case S::Hangul:
      return "Hang";
    default:
      return "Latn";
  }
}

// Writes each code point as one to four UTF-8 bytes. U+20AC takes the three-byte branch and
// becomes E2 82 AC.
std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}

}  // namespace

// A bad byte yields one U+FFFD and the scan moves on by a single byte, so it finds its place
// again: 41 FF 42 becomes A, U+FFFD, B.
std::u32string TextRenderer::Decode(const std::string& s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte matches none and gets 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Four bytes can hold more than Unicode allows: F4 90 80 80 decodes to 0x110000 and is refused
    // here.
    if (!ok || cp > 0x10FFFF) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Digits count as Latin, so a number inside Hebrew text becomes a left-to-right run of its own.
// Spaces, punctuation and combining marks such as U+0301 fall through to Common, and Lines then
// gives them the script of their neighbours.
TextRenderer::Script TextRenderer::ScriptOf(char32_t c) {
  if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
      (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF)) {
    return Script::Latin;
  }
  if (c >= 0x370 && c <= 0x3FF) return Script::Greek;
  if (c >= 0x400 && c <= 0x52F) return Script::Cyrillic;
  if (c >= 0x590 && c <= 0x5FF) return Script::Hebrew;
  if ((c >= 0x600 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F) || (c >= 0xFB50 && c <= 0xFDFF) ||
      (c >= 0xFE70 && c <= 0xFEFF)) {
    return Script::Arabic;
  }
  if (c >= 0x900 && c <= 0x97F) return Script::Devanagari;
  if (c >= 0xE00 && c <= 0xE7F) return Script::Thai;
  if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
      (c >= 0xAC00 && c <= 0xD7AF)) {
    return Script::Hangul;
  }
  if (c >= 0x3040 && c <= 0x30FF) return Script::Kana;
  if ((c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x4DBF) ||
      (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFF00 && c <= 0xFFEF)) {
    return Script::Han;
  }
  return Script::Common;
}

FontSet::Face TextRenderer::FaceFor(Script s, FontSet::Face cjk) const {
  switch (s) {
    case Script::Arabic:
      return FontSet::Face::Arabic;
    case Script::Hebrew:
      return FontSet::Face::Hebrew;
    case Script::Devanagari:
      return FontSet::Face::Devanagari;
    case Script::Thai:
      return FontSet::Face::Thai;
    case Script::Han:
    case Script::Kana:
    case Script::Hangul:
      return cjk;
    default:
      return FontSet::Face::Latin;
  }
}

// Tries the preferred face, then the others in a fixed order; a font that can't be had counts as
// lacking the glyph. When none has it the preferred face is still returned, so only `found` tells
// the caller. Line breaks are never drawn, so they count as found.
FontSet::Face TextRenderer::FaceOf(char32_t cp, FontSet::Face preferred, int pixels, bool* found) {
  using F = FontSet::Face;
  auto has = [&](F face) {
    TTF_Font* f = fonts_.Get(face, pixels, fine_scale_);
    return f && TTF_GlyphIsProvided32(f, cp);
  };
  if (found) *found = true;
  if (cp == U'\n' || cp == U'\r' || has(preferred)) return preferred;
  for (F face : {F::Latin, F::Arabic, F::Hebrew, F::Devanagari, F::Thai, F::ChineseSimplified,
                 F::Japanese, F::Korean}) {
    if (face != preferred && has(face)) return face;
  }
  if (found) *found = false;
  return preferred;
}

// Counts occurrences, not distinct characters: the same missing character twice adds 2.
int TextRenderer::MissingGlyphs(const std::string& utf8) {
  int missing = 0;
  for (char32_t cp : Decode(utf8)) {
    bool found = false;
    FaceOf(cp, FontSet::Face::Latin, 32, &found);
    missing += !found;
  }
  return missing;
}

// Script and direction are settings kept on the font itself, and runs of different scripts can
// share a face (Greek and Cyrillic both prefer Latin). They are therefore set before each
// measuring or drawing, or a run would be shaped with what the last one left.
TTF_Font* TextRenderer::Prepare(const Run& r, int pixels) {
  TTF_Font* f = fonts_.Get(r.face, pixels, fine_scale_);
  if (!f) return nullptr;
  TTF_SetFontScriptName(f, HarfBuzzName(r.script));
  TTF_SetFontDirection(f, RightToLeft(r.script) ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  return f;
}

int TextRenderer::Measure(const Run& r, int pixels) {
  TTF_Font* f = Prepare(r, pixels);
  if (!f || r.text.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, Encode(r.text).c_str(), &w, &h) != 0) return 0;
  return w;
}

// The ascent and descent are filled in before anything is rendered, so a run whose rendering fails
// still holds its height in the line.
TextRenderer::Segment TextRenderer::Draw(const Run& r, int pixels) {
  Segment seg;
  TTF_Font* f = Prepare(r, pixels);
  if (!f) return seg;
  seg.ascent = TTF_FontAscent(f);
  // SDL_ttf gives the descent as a negative number; here it is a distance below the baseline.
  seg.descent = -TTF_FontDescent(f);
  std::string text = Encode(r.text);
  if (text.empty()) return seg;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return seg;
  SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? s
                          : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb) {
    seg.image = Bitmap(argb->w, argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
      // Rows are stepped by pitch in bytes, as a surface may pad its rows.
      auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                    static_cast<size_t>(y) * argb->pitch);
      for (int x = 0; x < argb->w; ++x) {
        uint32_t a = row[x] >> 24;
        // Only the coverage is kept, copied to all four channels as premultiplied white: an alpha
        // of 0x80 gives 0x80808080.
        seg.image.data()[static_cast<size_t>(y) * argb->w + x] =
            (a << 24) | (a << 16) | (a << 8) | a;
      }
    }
    SDL_UnlockSurface(argb);
    // Without a conversion argb is s itself, which is freed below; freeing it here too would be a
    // double free.
    if (argb != s) SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(s);
  return seg;
}

namespace {

// Clamps as Render does, so raw arguments find the same block: size 2 and width 0 give "4/1/" and
// the text. A scale above 0 adds a prefix that keeps finely drawn blocks apart from the screen's.
// The text comes last, so slashes in it can't blur the other fields.
std::string RenderKey(const std::string& utf8, int pixels, int wrapWidth, float scale = 0.0f) {
  return (scale > 0.0f ? ScreenView::ScaleKey(scale) + "~" : std::string()) +
         std::to_string(std::clamp(pixels, 4, 400)) + "/" + std::to_string(std::max(wrapWidth, 1)) +
         "/" + utf8;
}

std::string FitKey(const std::string& utf8, int pixels, int width, int height) {
  return std::to_string(std::clamp(pixels, 4, 400)) + "/" + std::to_string(std::max(width, 1)) +
         "x" + std::to_string(height) + "/" + utf8;
}

}  // namespace

bool TextRenderer::HasRendered(const std::string& utf8, int pixels, int wrapWidth) const {
  return cache_.count(RenderKey(utf8, pixels, wrapWidth)) > 0;
}

// Both parts are needed, as the block can be evicted while its fitted size is still remembered.
bool TextRenderer::HasFitted(const std::string& utf8, int pixels, int width, int height) const {
  auto it = fitted_.find(FitKey(utf8, pixels, width, height));
  return it != fitted_.end() && HasRendered(utf8, it->second, width);
}

// Mirrors FitScaled: the block is filed under the already broken text and kUnwrapped, not under
// the caller's text and width.
bool TextRenderer::HasFittedScaled(const std::string& utf8, int pixels, int width, int height,
                                   float scale) const {
  if (scale == 1.0f) return HasFitted(utf8, pixels, width, height);
  auto it =
      fitted_scaled_.find(FitKey(utf8, pixels, width, height) + "@" + ScreenView::ScaleKey(scale));
  return it != fitted_scaled_.end() &&
         cache_.count(RenderKey(it->second.text, it->second.pixels, kUnwrapped, scale)) > 0;
}

const Bitmap& TextRenderer::Render(const std::string& utf8, int pixels, int wrapWidth) {
  pixels = std::clamp(pixels, 4, 400);
  wrapWidth = std::max(wrapWidth, 1);
  std::string key = RenderKey(utf8, pixels, wrapWidth, fine_scale_);
  ++clock_;
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.used = clock_;
    return it->second.image;
  }
  // Checked before the new block is added, so the total can pass kCacheBytes by that block until
  // the next miss.
  if (cache_.size() >= kCacheLimit || bytes_ > kCacheBytes) {
    // Forgets the older half.
    std::vector<uint64_t> ages;
    for (auto& [k, e] : cache_) ages.push_back(e.used);
    // The cut is the median time of use. With times 3, 9, 5 and 7 it is 7, so the blocks used at 3
    // and 5 go. A lone block is its own median and stays.
    std::nth_element(ages.begin(), ages.begin() + ages.size() / 2, ages.end());
    uint64_t cut = ages[ages.size() / 2];
    std::erase_if(cache_, [this, cut](const auto& kv) {
      if (kv.second.used >= cut) return false;
      bytes_ -= kv.second.image.bytes();
      return true;
    });
  }
  Entry& e = cache_[key];
  e.image = Layout(utf8, pixels, wrapWidth);
  e.used = clock_;
  bytes_ += e.image.bytes();
  return e.image;
}

// Each trial size is drawn through Render, so trials also fill the block cache and may evict
// others. A size that starts at 8 or less is taken as it is, and at the floor the block may still
// overflow.
const Bitmap& TextRenderer::Fit(const std::string& utf8, int pixels, int width, int height) {
  pixels = std::clamp(pixels, 4, 400);
  width = std::max(width, 1);
  std::string key = FitKey(utf8, pixels, width, height);
  if (auto it = fitted_.find(key); it != fitted_.end()) return Render(utf8, it->second, width);
  if (fitted_.size() >= kCacheLimit) fitted_.clear();
  int size = pixels;
  // Smaller by the share that overflows, at least a pixel a step, down to a legible floor.
  for (int step = 0; step < 24; ++step) {
    const Bitmap& b = Render(utf8, size, width);
    if ((b.width() <= width && b.height() <= height) || size <= kSmallest) break;
    float share = std::min(b.width() > width ? static_cast<float>(width) / b.width() : 1.0f,
                           b.height() > height ? static_cast<float>(height) / b.height() : 1.0f);
    // One step at most halves the size: a block 250 wide for a width of 100 has a share of 0.4,
    // raised to 0.5, so 40 pixels become 20. Smaller text may wrap into fewer lines, so this is an
    // estimate that the next pass checks.
    int next = static_cast<int>(std::floor(size * std::max(share, 0.5f)));
    size = std::max(kSmallest, std::min(size - 1, next));
  }
  fitted_[key] = size;
  return Render(utf8, size, width);
}

// Chooses the size and the line breaks at the screen's scale, then draws those fixed lines at the
// finer one. Wrapping again at the finer scale could break lines elsewhere, as glyph widths don't
// grow exactly in step.
const Bitmap& TextRenderer::FitScaled(const std::string& utf8, int pixels, int width, int height,
                                      float scale) {
  if (scale == 1.0f) return Fit(utf8, pixels, width, height);
  pixels = std::clamp(pixels, 4, 400);
  width = std::max(width, 1);
  std::string key = FitKey(utf8, pixels, width, height) + "@" + ScreenView::ScaleKey(scale);
  auto it = fitted_scaled_.find(key);
  if (it == fitted_scaled_.end()) {
    if (fitted_scaled_.size() >= kCacheLimit) fitted_scaled_.clear();
    // As Fit chooses at the screen's size, but measured rather than drawn.
    int size = pixels;
    Laid laid;
    for (int step = 0; step < 24; ++step) {
      laid = Lines(utf8, size, width);
      Extent e = Measure(laid, size);
      if ((e.width <= width && e.height <= height) || size <= kSmallest) break;
      float share = std::min(e.width > width ? static_cast<float>(width) / e.width : 1.0f,
                             e.height > height ? static_cast<float>(height) / e.height : 1.0f);
      int next = static_cast<int>(std::floor(size * std::max(share, 0.5f)));
      size = std::max(kSmallest, std::min(size - 1, next));
    }
    // Its lines as the screen breaks them, each ended by a new line.
    std::u32string broken;
    for (size_t i = 0; i < laid.lines.size(); ++i) {
      if (i > 0) broken.push_back(U'\n');
      // Runs are still in reading order here; Draw alone reverses them for right-to-left text.
      for (const Run& r : laid.lines[i]) broken += r.text;
    }
    it = fitted_scaled_.emplace(key, Scaled{Encode(broken), size}).first;
  }
  // Render takes the scale from this member for both its key and its fonts. It must return to 0
  // afterwards, or later fitting would measure at this scale and file its blocks under scaled
  // keys.
  fine_scale_ = scale;
  const Bitmap& b = Render(it->second.text, it->second.pixels, kUnwrapped);
  fine_scale_ = 0.0f;
  return b;
}

Bitmap TextRenderer::Layout(const std::string& utf8, int pixels, int wrapWidth) {
  return Draw(Lines(utf8, pixels, wrapWidth), pixels);
}

// Works in passes over the text: scripts, faces, words, then lines. The result always has at least
// one line, so empty text gives one empty line, and a closing new line adds another.
TextRenderer::Laid TextRenderer::Lines(const std::string& utf8, int pixels, int wrapWidth) {
  std::u32string text = Decode(utf8);
  // The scripts: characters common to all take the script before them (else the one after).
  std::vector<Script> scripts(text.size());
  bool hangul = false, kana = false;
  Script paragraph = Script::Common;
  for (size_t i = 0; i < text.size(); ++i) {
    scripts[i] = ScriptOf(text[i]);
    hangul = hangul || scripts[i] == Script::Hangul;
    kana = kana || scripts[i] == Script::Kana;
    if (paragraph == Script::Common && scripts[i] != Script::Common) paragraph = scripts[i];
  }
  // Han characters are shared between languages, so the whole text is scanned first: any Hangul
  // picks the Korean face, else any kana the Japanese one, else Simplified Chinese.
  FontSet::Face cjk = hangul ? FontSet::Face::Korean
                      : kana ? FontSet::Face::Japanese
                             : FontSet::Face::ChineseSimplified;
  Laid laid;
  laid.rtl = RightToLeft(paragraph);
  // Opening punctuation takes the first real script found later; text with none at all counts as
  // Latin.
  Script last = paragraph == Script::Common ? Script::Latin : paragraph;
  for (auto& s : scripts) {
    if (s == Script::Common) s = last;
    last = s;
  }
  // Kana and Han go together so that Japanese runs stay whole.
  for (auto& s : scripts) {
    // Must follow the choice of the CJK face above, which needs to tell kana from Han.
    if (s == Script::Kana) s = Script::Han;
  }
  // Each character in its script's face, or in one that has it (punctuation after Hebrew).
  std::vector<FontSet::Face> faces(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    faces[i] = FaceOf(text[i], FaceFor(scripts[i], cjk), pixels);
  }

  // Words: a break may come after a space, between CJK characters, and at a new line.
  struct Word {
    Run run;
    bool newline = false;
  };
  std::vector<Word> words;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U'\n') {
      words.push_back({{scripts[i], faces[i], {}}, true});
      continue;
    }
    // Dropped, so that "\r\n" breaks the line once.
    if (c == U'\r') continue;
    // Spaces stay at the end of the word before them: "ab  cd" splits into "ab  " and "cd". A
    // change of script or face also starts a word, since a run can have only one of each.
    bool start =
        words.empty() || words.back().newline || words.back().run.script != scripts[i] ||
        words.back().run.face != faces[i] || Cjk(scripts[i]) ||
        (!words.back().run.text.empty() && IsSpace(words.back().run.text.back()) && !IsSpace(c));
    if (start) words.push_back({{scripts[i], faces[i], {}}, false});
    words.back().run.text.push_back(c);
  }

  // Lines of words, greedy.
  std::vector<std::vector<Run>>& lines = laid.lines;
  lines.resize(1);
  int line_width = 0;
  for (auto& w : words) {
    if (w.newline) {
      lines.emplace_back();
      line_width = 0;
      continue;
    }
    std::u32string trimmed = w.run.text;
    while (!trimmed.empty() && IsSpace(trimmed.back())) trimmed.pop_back();
    int full = Measure(w.run, pixels);
    // Trailing spaces may hang over the edge. With a wrap width of 100 and a line at 60, a word 38
    // wide bare and 45 with its space still fits at 98; the line then stands at 105 and the next
    // visible word moves down.
    int bare = Measure({w.run.script, w.run.face, trimmed}, pixels);
    // A word too wide for any line is left whole on its own, so a block can exceed wrapWidth; Fit
    // tests for that and shrinks the text.
    if (!lines.back().empty() && line_width + bare > wrapWidth) {
      lines.emplace_back();
      line_width = 0;
    }
    auto& line = lines.back();
    // Joining like neighbours lets the font shape and space them as one piece.
    if (!line.empty() && line.back().script == w.run.script && line.back().face == w.run.face) {
      line.back().text += w.run.text;
    } else {
      line.push_back(w.run);
    }
    line_width += full;
  }
  for (auto& line : lines) {
    if (!line.empty()) {
      // Left in place, these spaces would push the centred line off its middle.
      auto& t = line.back().text;
      while (!t.empty() && IsSpace(t.back())) t.pop_back();
    }
  }
  return laid;
}

// Follows the steps of Draw without making pictures. The Latin face sets the least height, so an
// empty line still takes up room, and e.lines gets one height for each line.
TextRenderer::Extent TextRenderer::Measure(const Laid& laid, int pixels) {
  int base_ascent = 0, base_descent = 0;
  if (TTF_Font* f = fonts_.Get(FontSet::Face::Latin, pixels, fine_scale_)) {
    base_ascent = TTF_FontAscent(f);
    base_descent = -TTF_FontDescent(f);
  }
  Extent e;
  for (const auto& line : laid.lines) {
    int width = 0, ascent = base_ascent, descent = base_descent;
    for (const Run& run : line) {
      if (run.text.empty()) continue;
      TTF_Font* f = Prepare(run, pixels);
      if (!f) continue;
      ascent = std::max(ascent, TTF_FontAscent(f));
      descent = std::max(descent, -TTF_FontDescent(f));
      width += Measure(run, pixels);
    }
    e.width = std::max(e.width, width);
    e.height += ascent + descent;
    e.lines.push_back(ascent + descent);
  }
  return e;
}

Bitmap TextRenderer::Draw(Laid laid, int pixels) {
  const bool rtl = laid.rtl;
  std::vector<std::vector<Run>>& lines = laid.lines;
  // Each line drawn run by run on a common baseline.
  struct DrawnLine {
    std::vector<Segment> segments;
    int width = 0, ascent = 0, descent = 0;
  };
  std::vector<DrawnLine> drawn;
  int base_ascent = 0, base_descent = 0;
  if (TTF_Font* f = fonts_.Get(FontSet::Face::Latin, pixels, fine_scale_)) {
    base_ascent = TTF_FontAscent(f);
    base_descent = -TTF_FontDescent(f);
  }
  // A text drawn at a scale sets its lines as the screen does, each at its scaled place.
  std::vector<int> tops;
  if (const float scale = fine_scale_; scale > 0.0f) {
    fine_scale_ = 0.0f;
    const Extent screen = Measure(laid, pixels);
    fine_scale_ = scale;
    int at = 0;
    for (int h : screen.lines) {
      tops.push_back(static_cast<int>(std::lround(at * scale)));
      at += h;
    }
  }
  int width = 0, height = 0;
  for (auto& line : lines) {
    DrawnLine d;
    d.ascent = base_ascent;
    d.descent = base_descent;
    for (auto& run : line) {
      if (run.text.empty()) continue;
      Segment s = Draw(run, pixels);
      d.ascent = std::max(d.ascent, s.ascent);
      d.descent = std::max(d.descent, s.descent);
      d.width += s.image.width();
      d.segments.push_back(std::move(s));
    }
    // Each segment is already shaped in its own direction, so only their order turns: the first
    // run read ends up rightmost.
    if (rtl) std::reverse(d.segments.begin(), d.segments.end());
    width = std::max(width, d.width);
    // With fixed tops the fonts' own heights no longer add up to the total, so the block reaches
    // to the lowest bottom edge. drawn.size() is this line's index, as the line is added just
    // after.
    height = tops.empty() ? height + d.ascent + d.descent
                          : std::max(height, tops[drawn.size()] + d.ascent + d.descent);
    drawn.push_back(std::move(d));
  }
  Bitmap out(width, height);
  int y = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const DrawnLine& d = drawn[i];
    if (!tops.empty()) y = tops[i];
    int x = (width - d.width) / 2;
    for (auto& s : d.segments) {
      // Lines up the baselines: a segment with ascent 20 in a line with ascent 26 is set 6 pixels
      // lower.
      out.Draw(s.image, x, y + d.ascent - s.ascent);
      x += s.image.width();
    }
    // Matters only without tops, which otherwise replace y on the next pass.
    y += d.ascent + d.descent;
  }
  return out;
}

}  // namespace engine
