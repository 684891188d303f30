// Arbitrary bytes through the input-script parser: it must neither crash nor hang, and a script
// it accepts, printed back and parsed again, must give the same commands and the same text.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/input_script.h"

namespace {

bool Same(const engine::ScriptCommand& a, const engine::ScriptCommand& b) {
  // The line numbers differ: the printed script has no comments or blank lines.
  return a.kind == b.kind && a.arg == b.arg && a.down == b.down &&
         std::bit_cast<uint64_t>(a.number) == std::bit_cast<uint64_t>(b.number) &&
         std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto first = engine::InputScript::Parse(text, "fuzz.txt", error);
  if (!first) {
    if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();  // a refusal names the file and line
    return 0;
  }
  const std::string printed = first->Print();
  const auto second = engine::InputScript::Parse(printed, "printed.txt", error);
  if (!second || second->commands().size() != first->commands().size()) __builtin_trap();
  for (size_t i = 0; i < first->commands().size(); ++i) {
    if (!Same(first->commands()[i], second->commands()[i])) __builtin_trap();
  }
  if (second->Print() != printed) __builtin_trap();
  return 0;
}
