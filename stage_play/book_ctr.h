#pragma once
// A component the book stage carries that has no behaviour.
#include "platform/object.h"

class BookCtr : public engine::Script<BookCtr> {
 public:
  static constexpr const char* kClassName = "BookCtr";
};
