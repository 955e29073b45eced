#pragma once
// Finds which of a fixed set of texts occur anywhere in a line, in one pass over its bytes
// (an Aho-Corasick automaton). The line's upper-case copy is never made: the automaton
// reads each byte through the same case folding, so the texts, all in capitals, match
// whatever the case of the log. A line is fed in pieces and costs no memory of its own.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallyx {

class TextMatcher {
 public:
  static constexpr std::size_t kMaxTexts = 256;
  using Found = std::bitset<kMaxTexts>;

  // The texts, identified by their index in this list.
  explicit TextMatcher(const std::vector<std::string>& texts);

  // The matching state of one line.
  class Scan {
   public:
    explicit Scan(const TextMatcher& matcher) : matcher_(&matcher) {}
    void feed(std::string_view piece) {
      const TextMatcher& m = *matcher_;
      std::uint32_t state = state_;
      for (const char c : piece) {
        state = m.next_[(state << m.classBits_) | m.classOf_[static_cast<std::uint8_t>(c)]];
        if (m.firstOutput_[state] != m.firstOutput_[state + 1]) mark(state);
      }
      state_ = state;
    }
    // The texts seen since the last reset.
    const Found& found() const { return found_; }
    void reset() {
      state_ = 0;
      found_.reset();
    }

   private:
    void mark(std::uint32_t state) {
      const TextMatcher& m = *matcher_;
      for (std::uint32_t i = m.firstOutput_[state]; i < m.firstOutput_[state + 1]; ++i) {
        found_.set(m.outputs_[i]);
      }
    }
    const TextMatcher* matcher_;
    std::uint32_t state_ = 0;
    Found found_;
  };

 private:
  std::uint8_t classOf_[256] = {};       // byte -> character class; 0 for bytes in no text
  unsigned classBits_ = 0;               // each state has 1 << classBits_ transitions
  std::vector<std::uint32_t> next_;      // state << classBits_ | class -> next state
  std::vector<std::uint32_t> firstOutput_;  // outputs_ of state s: [first[s], first[s+1])
  std::vector<std::uint8_t> outputs_;    // the texts that end in each state
};

}  // namespace tallyx
