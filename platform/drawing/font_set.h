#pragma once
// The Noto fonts from Debian's packages, found at run time. Each face is opened once and set to
// the pixel size asked for: a face opened per size would keep a copy of its tables for each.
#include <SDL2/SDL_ttf.h>

#include <string>

namespace engine {

class FontSet {
 public:
  // The faces our texts need, one per family of scripts.
  enum class Face {
    Latin,  // Latin, Greek, Cyrillic, digits
    Arabic,
    Hebrew,
    Devanagari,
    Thai,
    Japanese,
    Korean,
    ChineseSimplified,
    kCount
  };

  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The face at a pixel size, valid until the next call for that face; or null when its file is
  // missing (said once on stderr, naming the Debian package to install).
  // With a scale, at pixels times it, fractions and all, and its letters placed at fractions
  // of a pixel: a text drawn small keeps the size and the places its letters have drawn large.
  TTF_Font* Get(Face face, int pixels, float scale = 0.0f);
  // Where a face's file was found; empty when missing.
  const std::string& path(Face face) const { return paths_[static_cast<int>(face)]; }
  // The Debian package that brings a face.
  static const char* PackageOf(Face face);

 private:
  TTF_Font* Open(Face face, int pixels);
  bool ready_ = false;
  std::string paths_[static_cast<int>(Face::kCount)];
  bool reported_[static_cast<int>(Face::kCount)] = {};
  TTF_Font* open_[static_cast<int>(Face::kCount)] = {};
  int size_[static_cast<int>(Face::kCount)] = {};
  float scale_[static_cast<int>(Face::kCount)] = {};
};

}  // namespace engine
