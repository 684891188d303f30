#include "game/app.h"

int main(int argc, char** argv) {
  return game::App::Run({argv + 1, argv + argc});
}
