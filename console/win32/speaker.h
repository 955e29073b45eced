#pragma once
// The PC speaker on Windows: the refusal tone through Beep at its own pitch and length,
// the standard beep as the console's bell. Where Beep cannot sound (no sound device, a
// remote session) the console's bell stands in for the tone too.

#include "console/speaker.h"

namespace tallyx {

class ConsoleSpeaker : public Speaker {
 public:
  void refusalTone() override;
  void beep() override;
};

}  // namespace tallyx
