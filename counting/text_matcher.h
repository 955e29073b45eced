#pragma once
// Finds which of a fixed set of texts occur anywhere in a line, in one pass over its bytes
// (an Aho-Corasick automaton). The line's upper-case copy is never made: the automaton
// reads each byte through the same case folding, so the texts, all in capitals, match
// whatever the case of the log.
//
// A line can be fed in pieces and costs no memory of its own. Lines that lie whole in a
// buffer can also be scanned many at a time: the automaton then follows eight stretches of
// them side by side, so that the processor waits for one step's table load while it makes
// the other seven (lane_block.h).

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "counting/lane_block.h"

namespace tallyx {

// A set of texts by their ids, 0 to 255.
class TextSet {
 public:
  void set(std::size_t id) { words_[id >> 6] |= std::uint64_t{1} << (id & 63); }
  bool test(std::size_t id) const { return (words_[id >> 6] >> (id & 63)) & 1; }
  void reset() { words_ = {}; }
  // Keeps the set where `mask` is all ones and empties it where it is none, without a branch.
  void keepMasked(std::uint64_t mask) {
    for (std::uint64_t& word : words_) word &= mask;
  }
  bool any() const { return (words_[0] | words_[1] | words_[2] | words_[3]) != 0; }
  // Ids 64 * index to 64 * index + 63, as the bits of one word.
  std::uint64_t word(std::size_t index) const { return words_[index]; }
  TextSet operator&(const TextSet& other) const {
    TextSet both;
    for (std::size_t w = 0; w < words_.size(); ++w) both.words_[w] = words_[w] & other.words_[w];
    return both;
  }
  TextSet& operator|=(const TextSet& other) {
    for (std::size_t w = 0; w < words_.size(); ++w) words_[w] |= other.words_[w];
    return *this;
  }
  bool operator==(const TextSet&) const = default;
  // Calls `visit(id)` for each id in the set, the lowest first.
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (std::size_t w = 0; w < words_.size(); ++w) {
      for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1) {
        visit(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
      }
    }
  }

 private:
  std::array<std::uint64_t, 4> words_{};
};

class TextMatcher {
 public:
  static constexpr std::size_t kMaxTexts = 256;
  using Found = TextSet;

  // Whether an automaton of `states` states over `classes` character classes has rows enough:
  // the texts given must keep to it, as they must to kMaxTexts.
  static constexpr bool rowsFit(std::size_t states, std::size_t classes) {
    return (states + 1) * classes <= std::numeric_limits<StateId>::max();
  }

  // The texts, identified by their index in this list: at most kMaxTexts, none holding a
  // carriage return, within rowsFit(). The classifier's tables are checked for all three
  // when they are compiled.
  explicit TextMatcher(const std::vector<std::string>& texts);

  // The matching state of one line.
  class Scan {
   public:
    explicit Scan(const TextMatcher& matcher) : matcher_(&matcher) {}
    void feed(std::string_view piece) {
      const TextMatcher& m = *matcher_;
      const StateId* const next = m.next_.data();
      const std::uint32_t* const columnOf = m.columnOf_;
      const std::uint32_t firstWithOutput = m.firstWithOutput_;
      std::uint32_t state = state_;
      for (const char c : piece) {
        state = next[columnOf[static_cast<std::uint8_t>(c)] + state];
        if (state >= firstWithOutput) [[unlikely]]
          m.markOutputs(state, found_);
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
    const TextMatcher* matcher_;
    std::uint32_t state_ = 0;
    Found found_;
  };

  // Where a line lies in a buffer: [begin, end), its carriage return at end.
  struct LineSpan {
    std::uint32_t begin;
    std::uint32_t end;
  };
  // The texts of each of the `count` lines, which follow one another in `base`, each ended
  // by its carriage return (a line feed behind it is no part of the next line): found[n] for
  // lines[n].
  void scanLines(const char* base, const LineSpan* lines, std::size_t count, Found* found) const;

 private:
  // The table is laid out a column for each character class, a row for each state: a step
  // loads the next state from the column of the byte read, at the place of the present
  // state, so that the chain from one state to the next is that one load (the column comes
  // from the byte, off the chain). The states in which some text ends come last, and after
  // them the line-end state, reached by a carriage return from any state and left as from
  // the start state; one comparison tells whether a step needs a second look. 16 bits hold
  // every state of the tables' texts (rowsFit, which the tables are checked against, asks
  // more); a larger set of texts is refused.
  using StateId = std::uint16_t;
  struct Stream;
  static constexpr std::size_t kSettledTogether = 4;  // lanes whose states one loop settles
  static_assert(kLanes % kSettledTogether == 0);
  void settleTogether(Stream* lanes, const StateId (*reached)[kLaneBlock + 1],
                      std::uint64_t inBlock) const;

  void markOutputs(std::uint32_t state, Found& found) const {
    if (state == lineEnd_) return;
    const std::uint32_t k = state - firstWithOutput_;
    for (std::uint32_t i = firstOutput_[k]; i < firstOutput_[k + 1]; ++i) found.set(outputs_[i]);
  }

  std::uint32_t columnOf_[256] = {};  // byte -> where its class's column begins in next_
  std::vector<StateId> next_;         // column + state -> next state
  StateId firstWithOutput_ = 0;
  StateId lineEnd_ = 0;
  std::vector<std::uint32_t> firstOutput_;  // outputs of the k-th state with output:
  std::vector<std::uint8_t> outputs_;       //   outputs_[firstOutput_[k] .. firstOutput_[k+1])
  // What settling state firstWithOutput_ + k does, in row k, as data rather than as
  // comparisons with the line end: the texts it adds to the line (its outputs as a set),
  // the mask that keeps the texts gathered so far (none past a line end) and the lines it
  // moves on by (1 at the line end). The line end's row follows the states', then noOp_'s,
  // which does nothing.
  struct SettleRow {
    TextSet outputs;
    std::uint64_t keep = ~std::uint64_t{0};
    std::size_t advance = 0;
  };
  std::vector<SettleRow> settleRows_;
  StateId noOp_ = 0;  // a number of no state, settled by a lane whose states are all settled
};

}  // namespace tallyx
