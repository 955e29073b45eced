// Arbitrary bytes as what the terminal sends: decoded into keys, which then drive the field
// editor of the setup utility with inputs taken from the first bytes (any position, width,
// mode and key sets). The editor must end (the keys run out at the latest) and never write
// outside the screen.

#include <cstdint>
#include <cstring>
#include <deque>

#include "console/console.h"
#include "console/display.h"
#include "console/key_decoder.h"
#include "console/keyboard.h"
#include "console/speaker.h"
#include "setup/devices.h"
#include "setup/edit_field.h"
#include "tests/support/fake_clock.h"

using namespace tallyx;
using namespace tallyx::setup;

namespace {

class DecodedKeys : public Keyboard {
 public:
  DecodedKeys(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    for (std::size_t i = 0; i < size; ++i) {
      decoder.feed(data[i]);
      // A pause now and then, as between keys typed by hand.
      if (data[i] == 0xFF) decoder.expire();
      while (auto key = decoder.take()) keys_.push_back(*key);
    }
    decoder.expire();
    while (auto key = decoder.take()) keys_.push_back(*key);
  }
  Key read() override {
    if (keys_.empty()) throw InputEnded();
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

 private:
  std::deque<Key> keys_;
};

class Silent : public Speaker {
 public:
  void refusalTone() override {}
  void beep() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FieldInputs inputs;
  constexpr std::size_t kInputBytes = sizeof(FieldInputs);
  if (size < kInputBytes) return 0;
  std::memcpy(&inputs, data, kInputBytes);
  // The screens call the editor with fields that lie on the screen; within that, anything.
  inputs.Row = static_cast<std::int16_t>(1 + static_cast<std::uint16_t>(inputs.Row) % 25);
  inputs.Column = static_cast<std::int16_t>(1 + static_cast<std::uint16_t>(inputs.Column) % 80);
  inputs.Width = static_cast<std::int16_t>(1 + static_cast<std::uint16_t>(inputs.Width) % (81 - inputs.Column));

  Screen screen;
  NullDisplay display;
  testkit::FakeClock clock;
  Console console{screen, display, clock};
  DecodedKeys keyboard(data + kInputBytes, size - kInputBytes);
  Silent speaker;
  Devices devices{console, keyboard, speaker};
  try {
    EditField(inputs, devices);
  } catch (const InputEnded&) {
  }
  return 0;
}
