#pragma once
// The PC speaker of the setup utility: the short tone by which a field refuses a key, and
// the standard beep of a value out of range. A terminal has one sound, its bell.

#include <functional>
#include <string_view>

namespace tallyx {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void refusalTone() = 0;
  virtual void beep() = 0;
};

// Both sounds as the terminal bell (BEL), sent on the output the screen is shown on.
class TerminalSpeaker : public Speaker {
 public:
  using Sink = std::function<void(std::string_view)>;

  // Output goes to `sink`; by default to standard output.
  explicit TerminalSpeaker(Sink sink = {});

  void refusalTone() override;
  void beep() override;

 private:
  Sink sink_;
};

}  // namespace tallyx
