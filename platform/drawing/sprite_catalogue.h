#pragma once
// Every sprite name the build uses, each with the one painter that draws it. Names match
// exactly; a family (a prefix followed by digits, "book_page_12") hands its number to the painter.
// A builder that uses a new name adds a line to the table in sprite_catalogue.cpp.
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawing/bitmap.h"

namespace engine {

class TextRenderer;

class SpriteCatalogue {
 public:
  struct Context {
    TextRenderer& text;
    std::string number;  // a family's digits; empty for an exact name
    // Target pixels per screen pixel: a painter's fixed lengths are screen pixels times this,
    // so that a picture painted small is the screen's picture made small.
    float scale = 1.0f;
  };
  using Painter = void (*)(Bitmap&, const Context&);
  struct Entry {
    std::string_view name;
    Painter paint;
    // The name is a prefix that only digits may follow.
    bool family = false;
    // Painted for one world unit and repeated across the object's size; the picture must
    // look the same turned half round, as each cell is drawn from both of its corners.
    bool tiled = false;
  };

  // The entry for a name, or null when the catalogue lacks it. A family's digits go to number.
  static const Entry* Find(std::string_view name, std::string* number = nullptr);
  static const std::vector<Entry>& Entries();
  // A plain, plainly visible picture for a name the catalogue lacks.
  static void PaintPlaceholder(Bitmap& b, float scale = 1.0f);

  // The colours that tests and players look for.
  static constexpr uint32_t kStarColour = 0xFFC928;
  static constexpr uint32_t kLockColour = 0x2B2F3A;
  static constexpr uint32_t kBallColour = 0xE8453C;
  static constexpr uint32_t kPlayerColour = 0xFF8A3D;
  static constexpr uint32_t kTickColour = 0x2FA84F;
  static constexpr uint32_t kPlaceholderColour = 0xFF00FF;
};

}  // namespace engine
