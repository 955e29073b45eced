#include "console/key_decoder.h"

#include <cstdlib>
#include <utility>

namespace tallyx {
namespace {

using namespace extended_key;

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kDel = 0x7F;
constexpr std::size_t kLongestParameters = 16;  // longer ones name no key; only the start is kept

// "ESC [ n ~": VT220, the Linux console, tmux and xterm for the editing keys and F5 up; rxvt
// also for Home, End and F1 to F4. rxvt ends modified keys in "$", "^" or "@" instead.
constexpr std::pair<int, ExtendedKey> kNumberedKeys[] = {
    {1, kHome}, {2, kInsert}, {3, kDelete}, {4, kEnd}, {5, kPageUp}, {6, kPageDown},
    {7, kHome}, {8, kEnd},    {11, kF1},    {12, kF2}, {13, kF3},    {14, kF4},
    {15, kF5},  {17, kF6},    {18, kF7},    {19, kF8}, {20, kF9},    {21, kF10},
};

// "ESC [ n z": xterm's Sun function-key mode (xterm -kt sun).
constexpr std::pair<int, ExtendedKey> kSunKeys[] = {
    {2, kInsert}, {3, kDelete}, {214, kHome}, {220, kEnd}, {216, kPageUp}, {222, kPageDown},
    {224, kF1},   {225, kF2},   {226, kF3},   {227, kF4},  {228, kF5},     {229, kF6},
    {230, kF7},   {231, kF8},   {232, kF9},   {233, kF10},
};

// Sequences named by their last byte alone, after "ESC [" (normal cursor mode, xterm's
// Home and End, xterm's modified F1 to F4) or after "ESC O" (application cursor mode,
// F1 to F4 of xterm, VT220 and tmux). The lower-case arrows are rxvt's modified ones.
constexpr std::pair<char, ExtendedKey> kLetterKeys[] = {
    {'A', kUp},  {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome},
    {'F', kEnd}, {'P', kF1},   {'Q', kF2},    {'R', kF3},   {'S', kF4},
    {'a', kUp},  {'b', kDown}, {'c', kRight}, {'d', kLeft},
};

// The numeric keypad in application mode sends "ESC O" and a letter for its characters.
constexpr std::pair<char, char> kKeypadCharacters[] = {
    {'M', '\r'}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'p', '0'},  {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'},
    {'w', '7'},  {'x', '8'}, {'y', '9'},
};

constexpr Key kUnknownKey = Key::extended(kUnknownScanCode);

bool isControl(std::uint8_t byte) { return byte < 0x20 || byte >= kDel; }
bool isFinal(std::uint8_t byte) { return (byte >= 0x40 && byte <= 0x7E) || byte == '$'; }

Key letterKey(std::uint8_t final) {
  for (const auto& [letter, scan] : kLetterKeys) {
    if (letter == static_cast<char>(final)) return Key::extended(scan);
  }
  return kUnknownKey;
}

// The first parameter is the key; whatever follows a ";" is a modifier.
template <std::size_t N>
Key numberedKey(const std::string& parameters, const std::pair<int, ExtendedKey> (&table)[N]) {
  if (parameters.empty() || parameters[0] < '0' || parameters[0] > '9') return kUnknownKey;
  const int number = std::atoi(parameters.c_str());
  for (const auto& [n, scan] : table) {
    if (n == number) return Key::extended(scan);
  }
  return kUnknownKey;
}

Key csiKey(const std::string& parameters, std::uint8_t final) {
  switch (final) {
    case '~':
    case '$':
    case '^':
    case '@':
      return numberedKey(parameters, kNumberedKeys);
    case 'z':
      return numberedKey(parameters, kSunKeys);
    default:
      return letterKey(final);
  }
}

Key ss3Key(std::uint8_t final) {
  for (const auto& [letter, character] : kKeypadCharacters) {
    if (letter == static_cast<char>(final)) return Key::plain(static_cast<std::uint8_t>(character));
  }
  return letterKey(final);
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte) {
  switch (state_) {
    case State::Ground: return ground(byte);
    case State::Escape: return afterEscape(byte);
    case State::Csi: return inCsi(byte);
    case State::LinuxFunction: return inLinuxFunction(byte);
    case State::Ss3: return inSs3(byte);
  }
}

void KeyDecoder::expire() {
  if (state_ == State::Ground) return;
  emit(state_ == State::Escape ? Key::plain(kEscapeCharacter) : kUnknownKey);
}

std::optional<Key> KeyDecoder::take() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::emit(Key key) {
  keys_.push_back(key);
  state_ = State::Ground;
  lastWasReturn_ = false;
}

void KeyDecoder::ground(std::uint8_t byte) {
  switch (byte) {
    case kEsc:
      state_ = State::Escape;
      lastWasReturn_ = false;
      return;
    case kReturn:
      emit(Key::plain(kEnterCharacter));
      lastWasReturn_ = true;
      return;
    case kLineFeed:
      // A line end of CR and LF, as in a file of keys, is one Enter.
      if (lastWasReturn_) {
        lastWasReturn_ = false;
        return;
      }
      return emit(Key::plain(kEnterCharacter));
    case kDel:
      return emit(Key::plain(kBackspaceCharacter));
    case 0:
      // Ctrl-@ would read as the start of an extended key.
      return emit(kUnknownKey);
    default:
      return emit(Key::plain(byte));
  }
}

void KeyDecoder::afterEscape(std::uint8_t byte) {
  if (byte == '[') {
    parameters_.clear();
    state_ = State::Csi;
  } else if (byte == 'O') {
    state_ = State::Ss3;
  } else if (isControl(byte)) {
    // Escape pressed, then a key of its own (another Escape, Enter): no sequence.
    emit(Key::plain(kEscapeCharacter));
    feed(byte);
  } else {
    emit(kUnknownKey);  // Alt with a key, as xterm and rxvt send it
  }
}

void KeyDecoder::inCsi(std::uint8_t byte) {
  if (byte == '[' && parameters_.empty()) {
    state_ = State::LinuxFunction;
  } else if (isFinal(byte)) {
    emit(csiKey(parameters_, byte));
  } else if (!isControl(byte)) {
    if (parameters_.size() < kLongestParameters) parameters_ += static_cast<char>(byte);
  } else {
    abandon(byte);
  }
}

// The Linux console's F1 to F5: "ESC [ [" and A to E.
void KeyDecoder::inLinuxFunction(std::uint8_t byte) {
  if (byte >= 'A' && byte <= 'E') {
    constexpr ExtendedKey kFirstFive[] = {kF1, kF2, kF3, kF4, kF5};
    emit(Key::extended(kFirstFive[byte - 'A']));
  } else if (!isControl(byte)) {
    emit(kUnknownKey);
  } else {
    abandon(byte);
  }
}

// Old xterms put a modifier digit between "ESC O" and the letter.
void KeyDecoder::inSs3(std::uint8_t byte) {
  if (isControl(byte)) {
    abandon(byte);
  } else if (byte >= 0x40) {
    emit(ss3Key(byte));
  }
}

void KeyDecoder::abandon(std::uint8_t byte) {
  emit(kUnknownKey);
  feed(byte);
}

}  // namespace tallyx
