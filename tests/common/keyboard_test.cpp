/*
 * Checks how terminal bytes become PC keys, first in the decoder alone, then through the keyboard
 * that reads a descriptor. The decoder is fed byte by byte and its finished keys are taken out in
 * order; a table runs the sequences of several terminals through it in two ways, which must agree.
 * An Escape byte may be a key or the start of a sequence, so the later tests turn on the pause
 * that settles it. On platforms other than Windows a pipe stands in for the terminal, and threads
 * write to it or send a signal while a read is waiting.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/key_decoder.h"
#include "console/keyboard.h"
#include "console/posix/keyboard.h"
#include "console/terminal_guard.h"

namespace tallyx {
namespace {

using namespace std::chrono_literals;

// Cursor and editing keys are extended keys known by scan code. kUnknown, scan code 0, is expected
// for a sequence that is consumed but gives no PC key, and for a NUL byte.
constexpr Key kUp = Key::extended(72), kDown = Key::extended(80), kLeft = Key::extended(75),
              kRight = Key::extended(77), kHome = Key::extended(71), kEnd = Key::extended(79),
              kInsert = Key::extended(82), kDelete = Key::extended(83), kPageUp = Key::extended(73),
              kPageDown = Key::extended(81), kUnknown = Key::extended(0);
constexpr Key kEnter = Key::plain(13), kBackspace = Key::plain(8), kEscape = Key::plain(27);

// Holds for n from 1 to 10 only: F1 is 58 + 1 = 59 and F10 is 68, but F11 has scan code 87, not
// 69.
constexpr Key f(int n) { return Key::extended(static_cast<std::uint8_t>(58 + n)); }
// The cast keeps a byte above 127 from turning negative where char is signed.
constexpr Key ch(char c) { return Key::plain(static_cast<std::uint8_t>(c)); }

}  // namespace

// Stands outside the unnamed namespace, beside Key, so that GoogleTest finds it by
// argument-dependent lookup. The codes go through int because a stream would print a std::uint8_t
// as a character.
void PrintTo(const Key& key, std::ostream* os) {
  if (key.isExtended()) {
    *os << "extended " << int(key.scanCode);
  } else {
    *os << "character " << int(key.character);
  }
}

namespace {

struct DecodeCase {
  // Also becomes the test's name, so it must stay distinct once its punctuation is replaced.
  const char* family;
  // A std::string rather than a C string, since the input may hold a NUL byte.
  std::string bytes;
  std::vector<Key> keys;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.family; }

std::vector<Key> takeAll(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (const auto key = decoder.take()) keys.push_back(*key);
  return keys;
}

// Takes no key until every byte is fed, so the decoder has to keep several finished keys in order.
// The bytes must end on a finished key: a case ending in a lone Escape would fail the check on
// pending().
std::vector<Key> decodeWhole(const std::string& bytes) {
  KeyDecoder decoder;
  for (const char b : bytes) decoder.feed(static_cast<std::uint8_t>(b));
  EXPECT_FALSE(decoder.pending()) << "a key was left unfinished";
  return takeAll(decoder);
}

// Bytes arriving one by one, the keys taken as soon as there are any.
std::vector<Key> decodeBytewise(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  // Draining between bytes must not change the result. For CR LF, the Enter is already taken when
  // the LF arrives, and the LF must still add no second one.
  for (const char b : bytes) {
    decoder.feed(static_cast<std::uint8_t>(b));
    for (const Key& key : takeAll(decoder)) keys.push_back(key);
  }
  return keys;
}

class KeyDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, GivesThePcKeys) {
  EXPECT_EQ(decodeWhole(GetParam().bytes), GetParam().keys);
  EXPECT_EQ(decodeBytewise(GetParam().bytes), GetParam().keys);
}

// Two literals are written with care. The NUL case passes the length 2, or the string would end
// before its first byte; the Alt case is split after \x1b, because a hex escape takes in all hex
// digits that follow and would swallow the "1a". In the Enter case, CR LF, LF, CR, CR make four
// keys from five bytes. A control key that breaks a sequence is not lost: ESC [ 1 CR gives the
// unknown key, then Enter.
INSTANTIATE_TEST_SUITE_P(
    Terminals, KeyDecoding,
    ::testing::Values(
        DecodeCase{"plain characters", "aZ 9~", {ch('a'), ch('Z'), ch(' '), ch('9'), ch('~')}},
        DecodeCase{"code page bytes and control characters",
                   "\xC8\t\x03",
                   {Key::plain(200), ch('\t'), Key::plain(3)}},
        DecodeCase{
            "Enter as CR, as LF, and CR LF as one", "\r\n\n\r\r", {kEnter, kEnter, kEnter, kEnter}},
        DecodeCase{"Backspace as BS and DEL", "\x08\x7f", {kBackspace, kBackspace}},
        DecodeCase{"a NUL byte is no extended key", std::string("\0a", 2), {kUnknown, ch('a')}},
        DecodeCase{"xterm cursor keys, normal mode",
                   "\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F",
                   {kUp, kDown, kRight, kLeft, kHome, kEnd}},
        DecodeCase{"xterm cursor keys, application mode",
                   "\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF",
                   {kUp, kDown, kRight, kLeft, kHome, kEnd}},
        DecodeCase{"xterm editing keys",
                   "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
                   {kInsert, kDelete, kPageUp, kPageDown}},
        DecodeCase{"xterm F1 to F10",
                   "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
                   {f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8), f(9), f(10)}},
        DecodeCase{"xterm with modifiers",
                   "\x1b[1;5A\x1b[1;2H\x1b[1;2P\x1b[1;3S\x1b[15;2~\x1b[3;5~\x1bO2P",
                   {kUp, kHome, f(1), f(4), f(5), kDelete, f(1)}},
        DecodeCase{"VT220 Find, Select and PF keys",
                   "\x1b[1~\x1b[4~\x1bOP\x1bOS\x1b[17~",
                   {kHome, kEnd, f(1), f(4), f(6)}},
        DecodeCase{"rxvt Home, End, F1 to F5",
                   "\x1b[7~\x1b[8~\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
                   {kHome, kEnd, f(1), f(2), f(3), f(4), f(5)}},
        DecodeCase{"rxvt with modifiers",
                   "\x1b[2^\x1b[7$\x1b[11^\x1b[5@\x1b[a\x1bOb\x1b[c\x1bOd",
                   {kInsert, kHome, f(1), kPageUp, kUp, kDown, kRight, kLeft}},
        DecodeCase{"Linux console F1 to F5 and the rest",
                   "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E\x1b[21~\x1b[1~\x1b[4~",
                   {f(1), f(2), f(3), f(4), f(5), f(10), kHome, kEnd}},
        DecodeCase{"tmux",
                   "\x1b[1~\x1b[4~\x1bOP\x1b[A\x1bOA\x1b[1;5D\x1b[6~\x1b[21~",
                   {kHome, kEnd, f(1), kUp, kUp, kLeft, kPageDown, f(10)}},
        DecodeCase{
            "xterm's Sun function keys (xterm -kt sun)",
            "\x1b[224z\x1b[225z\x1b[226z\x1b[227z\x1b[228z\x1b[229z\x1b[230z\x1b[231z\x1b[232z\x1b[233z",
            {f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8), f(9), f(10)}},
        DecodeCase{"xterm's Sun editing keys",
                   "\x1b[2z\x1b[3z\x1b[214z\x1b[220z\x1b[216z\x1b[222z\x1bOA\x1bOB",
                   {kInsert, kDelete, kHome, kEnd, kPageUp, kPageDown, kUp, kDown}},
        DecodeCase{"Sun keys the PC has not: F11, F12, the keypad's middle",
                   "\x1b[192z\x1b[193z\x1b[218za",
                   {kUnknown, kUnknown, kUnknown, ch('a')}},
        DecodeCase{"keypad in application mode",
                   "\x1bOM\x1bOp\x1bOy\x1bOn",
                   {kEnter, ch('0'), ch('9'), ch('.')}},
        DecodeCase{"unknown sequences are consumed whole",
                   "\x1b[25~a\x1b[200~b\x1b[Zc\x1b[1;5Xd\x1b[[Ze\x1bOXf",
                   {kUnknown, ch('a'), kUnknown, ch('b'), kUnknown, ch('c'), kUnknown, ch('d'),
                    kUnknown, ch('e'), kUnknown, ch('f')}},
        DecodeCase{"Alt with a key",
                   "\x1bx\x1b"
                   "1a",
                   {kUnknown, kUnknown, ch('a')}},
        DecodeCase{"a very long sequence is one unknown key",
                   "\x1b[" + std::string(40, '1') + "~a",
                   {kUnknown, ch('a')}},
        DecodeCase{
            "Escape before a control key", "\x1b\x1b[A\x1b\r", {kEscape, kUp, kEscape, kEnter}},
        DecodeCase{"a sequence broken by a control key",
                   "\x1b[1\r\x1bO\x7f",
                   {kUnknown, kEnter, kUnknown, kBackspace}}),
    [](const ::testing::TestParamInfo<DecodeCase>& generated) {
      // GoogleTest accepts only letters, digits and underscores here and refuses duplicates, so
      // every other character becomes an underscore.
      std::string name;
      for (const char c : std::string(generated.param.family))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(KeyDecoder, LoneEscapeWaitsForThePause) {
  KeyDecoder decoder;
  decoder.feed(0x1b);
  // Until more bytes or expire() decide, the byte is held back and take() gives nothing.
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(decoder.take(), std::nullopt);
  decoder.expire();
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(decoder.take(), kEscape);
  decoder.expire();  // nothing pending: nothing happens
  EXPECT_EQ(decoder.take(), std::nullopt);
}

TEST(KeyDecoder, SequenceCutShortByThePauseIsUnknown) {
  for (const std::string start : {"\x1b[", "\x1b[1;5", "\x1bO", "\x1b[["}) {
    KeyDecoder decoder;
    for (const char b : start) decoder.feed(static_cast<std::uint8_t>(b));
    decoder.expire();
    EXPECT_EQ(takeAll(decoder), std::vector<Key>{kUnknown}) << start.substr(1);
    // After ESC [ this byte would have completed the Up key; once the sequence has expired it is a
    // plain letter.
    decoder.feed('A');
    EXPECT_EQ(decoder.take(), ch('A'));
  }
}

#ifndef _WIN32  // the terminal keyboard is Linux's; Windows reads the console's key events
// The terminal keyboard on a pipe: bytes written by the test as a terminal would send them.
class PipeKeyboard : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(fds_), 0); }
  void TearDown() override {
    ::close(fds_[0]);
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  // A short write counts as a failure too, since a test would otherwise wait for bytes that never
  // come.
  void send(const std::string& bytes) { ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void endInput() {
    ::close(fds_[1]);
    // Keeps TearDown() from closing the descriptor a second time, when its number might belong to
    // another file.
    fds_[1] = -1;
  }
  int readEnd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

TEST_F(PipeKeyboard, SplitSequenceWithinThePauseIsOneKey) {
  TerminalKeyboard keyboard(readEnd());
  // Writes from a second thread because read() blocks this one. The pieces join to ESC [ 1 5 ~,
  // which is F5, and the two 30 ms gaps stay below the pause of about 100 ms even when added up.
  std::thread terminal([&] {
    send("\x1b");
    std::this_thread::sleep_for(30ms);
    send("[1");
    std::this_thread::sleep_for(30ms);
    send("5~x");
  });
  EXPECT_EQ(keyboard.read(), f(5));
  EXPECT_EQ(keyboard.read(), ch('x'));
  terminal.join();
}

TEST_F(PipeKeyboard, LoneEscapeIsTheEscapeKeyAfterAboutATenthOfASecond) {
  TerminalKeyboard keyboard(readEnd());
  send("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(keyboard.read(), kEscape);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound shows that read() waited for the rest of a sequence; the upper one is wide
  // enough for a slow machine.
  EXPECT_GE(waited, 90ms);
  EXPECT_LT(waited, 1000ms);
  // What comes later stands on its own.
  send("[A");
  EXPECT_EQ(keyboard.read(), ch('['));
  EXPECT_EQ(keyboard.read(), ch('A'));
}

TEST_F(PipeKeyboard, EndOfInputEndsTheKeysAfterThoseStillPending) {
  TerminalKeyboard keyboard(readEnd());
  send("a\x1b");
  // Bytes already in the pipe stay readable after the write end closes, so the end is met only
  // behind them. It settles the pending Escape as a key.
  endInput();
  EXPECT_EQ(keyboard.read(), ch('a'));
  EXPECT_EQ(keyboard.read(), kEscape);
  EXPECT_THROW(keyboard.read(), InputEnded);
  // The end is lasting: a further read throws again instead of blocking.
  EXPECT_THROW(keyboard.read(), InputEnded);
}

// A resize or a go-on after a stop, while a key is awaited: the key that draws the screen
// afresh (Ctrl-L) comes at once, and the keys typed afterwards as ever.
TEST_F(PipeKeyboard, AChangedTerminalWhileAKeyIsAwaitedGivesTheRepaintKey) {
  installTerminalRestore();
  TerminalKeyboard keyboard(readEnd());
  // Taken outside the lambda, where pthread_self() would name the sending thread. The signal has
  // to reach the thread that waits in read(); one sent to the whole process could be handled by
  // either.
  const pthread_t reader = pthread_self();
  std::thread terminal([&] {
    // Gives this test's thread time to be waiting in read() when the signal comes.
    std::this_thread::sleep_for(50ms);
    pthread_kill(reader, SIGWINCH);
  });
  // Nothing has been written to the pipe yet, so this key can come only from the signal.
  EXPECT_EQ(keyboard.read(), kRepaintKey);
  terminal.join();
  send("x");
  EXPECT_EQ(keyboard.read(), ch('x'));
}
#endif

}  // namespace
}  // namespace tallyx
