#include "counting/text_matcher.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <map>

#include "common/cp437.h"
#include "counting/lane_block.h"

namespace tallyx {
namespace {

// The trie of the texts, before it becomes a complete automaton.
struct Trie {
  std::vector<std::map<std::uint8_t, std::uint32_t>> children{1};
  std::vector<std::vector<std::uint8_t>> ends{1};

  void add(std::string_view text, std::uint8_t id, const std::uint8_t* classOf) {
    std::uint32_t state = 0;
    for (const char c : text) {
      const std::uint8_t cls = classOf[static_cast<std::uint8_t>(c)];
      auto [it, added] = children[state].try_emplace(cls, static_cast<std::uint32_t>(children.size()));
      if (added) {
        children.emplace_back();
        ends.emplace_back();
      }
      state = it->second;
    }
    ends[state].push_back(id);
  }
};

}  // namespace

TextMatcher::TextMatcher(const std::vector<std::string>& texts) {
  // Character classes: one per distinct byte of the texts; a byte and its capital share one;
  // the carriage return has the last.
  std::uint8_t classOf[256] = {};  // 0 for bytes in no text
  std::uint32_t classes = 1;
  for (const std::string& text : texts) {
    for (const char c : text) {
      const auto byte = static_cast<std::uint8_t>(c);
      if (classOf[byte] == 0) classOf[byte] = static_cast<std::uint8_t>(classes++);
    }
  }
  for (unsigned b = 0; b < 256; ++b) {
    const std::uint8_t upper = cp437Upper(static_cast<std::uint8_t>(b));
    if (upper != b && classOf[b] == 0) classOf[b] = classOf[upper];
  }
  const std::uint32_t lineEndClass = classes++;
  classOf[static_cast<std::uint8_t>('\r')] = static_cast<std::uint8_t>(lineEndClass);

  Trie trie;
  for (std::size_t id = 0; id < texts.size(); ++id) {
    trie.add(texts[id], static_cast<std::uint8_t>(id), classOf);
  }

  // Breadth first, each state's missing transitions and outputs come from its failure state.
  const std::size_t states = trie.children.size();
  std::vector<std::uint32_t> next(states * classes, 0);
  std::vector<std::uint32_t> failure(states, 0);
  std::vector<std::vector<std::uint8_t>> outputs = trie.ends;
  std::deque<std::uint32_t> queue;
  for (const auto& [cls, child] : trie.children[0]) {
    next[cls] = child;
    queue.push_back(child);
  }
  while (!queue.empty()) {
    const std::uint32_t state = queue.front();
    queue.pop_front();
    const auto& inherited = outputs[failure[state]];
    outputs[state].insert(outputs[state].end(), inherited.begin(), inherited.end());
    for (std::uint32_t cls = 0; cls < classes; ++cls) {
      next[state * classes + cls] = next[failure[state] * classes + cls];
    }
    for (const auto& [cls, child] : trie.children[state]) {
      failure[child] = next[failure[state] * classes + cls];
      next[state * classes + cls] = child;
      queue.push_back(child);
    }
  }

  // Numbers: the start state first, the states where a text ends after the others, and the
  // line-end state last.
  std::vector<std::uint32_t> order;
  for (std::uint32_t s = 0; s < states; ++s) if (outputs[s].empty()) order.push_back(s);
  const std::size_t withoutOutput = order.size();
  for (std::uint32_t s = 0; s < states; ++s)
    if (!outputs[s].empty()) order.push_back(s);
  std::vector<StateId> numberOf(states);
  for (std::size_t i = 0; i < states; ++i) numberOf[order[i]] = static_cast<StateId>(i);
  firstWithOutput_ = static_cast<StateId>(withoutOutput);
  lineEnd_ = static_cast<StateId>(states);

  const std::size_t rows = states + 1;  // and the line end
  for (unsigned b = 0; b < 256; ++b) columnOf_[b] = static_cast<std::uint32_t>(classOf[b] * rows);
  next_.resize(classes * rows);
  for (std::uint32_t s = 0; s < states; ++s) {
    for (std::uint32_t cls = 0; cls < classes; ++cls) {
      next_[cls * rows + numberOf[s]] =
          cls == lineEndClass ? lineEnd_ : numberOf[next[s * classes + cls]];
    }
  }
  for (std::uint32_t cls = 0; cls < classes; ++cls)  // left as the start state
    next_[cls * rows + lineEnd_] = next_[cls * rows];
  for (std::size_t i = withoutOutput; i < states; ++i) {
    firstOutput_.push_back(static_cast<std::uint32_t>(outputs_.size()));
    outputs_.insert(outputs_.end(), outputs[order[i]].begin(), outputs[order[i]].end());
    SettleRow& row = settleRows_.emplace_back();
    for (const std::uint8_t id : outputs[order[i]]) row.outputs.set(id);
  }
  firstOutput_.push_back(static_cast<std::uint32_t>(outputs_.size()));
  settleRows_.push_back({TextSet{}, 0, 1});  // the line end's
  settleRows_.emplace_back();                // noOp_'s
  noOp_ = static_cast<StateId>(lineEnd_ + 1);
}

// One of the stretches scanned side by side: its next byte, its state, and the line whose
// texts it is collecting.
struct TextMatcher::Stream {
  const std::uint8_t* next;
  const std::uint8_t* end;
  std::size_t state = 0;
  Found* line;  // found[] of the line being scanned
  Found soFar;  // the texts of that line up to here

  // The states that need a second look, in order: their texts go to the line, and a line
  // end moves on to the next line; the same steps for both, taken from the state's settle
  // row, without a branch that the data decides. The line's texts are gathered in registers
  // and the whole set written each time, so that no settling waits for the line's set to be
  // read back from memory.
  template <class States>
  void settle(const TextMatcher& m, States&& states) {
    Found texts = soFar;
    Found* at = line;
    states([&](std::size_t reached) {
      const SettleRow& row = m.settleRows_[reached - m.firstWithOutput_];
      texts |= row.outputs;
      *at = texts;
      at += row.advance;
      texts.keepMasked(row.keep);
    });
    soFar = texts;
    line = at;
  }
};

// Each lane's states of a block that need a second look, settled in order as Stream::settle
// does, for kSettledTogether lanes in one loop. A loop for each lane would end where its own
// count of states decides, a branch mispredicted about once a lane and block; one loop for
// four lanes ends once for the four, and its four settlings a turn are chains of their own.
// A lane whose states are all settled settles noOp_ while the others go on: it adds no text,
// ends no line and is written to a set of no line's, as the lane's line may by then lie past
// its stretch, on the next lane's first line.
void TextMatcher::settleTogether(Stream* lanes, const StateId (*reached)[kLaneBlock + 1],
                                 std::uint64_t inBlock) const {
  std::uint64_t left[kSettledTogether];
  Found texts[kSettledTogether];
  Found* at[kSettledTogether];
  for (std::size_t g = 0; g < kSettledTogether; ++g) {
    left[g] = stepsAtOrAbove(reached[g], firstWithOutput_) & inBlock;
    texts[g] = lanes[g].soFar;
    at[g] = lanes[g].line;
  }
  Found noLine;
  const std::size_t firstWithOutput = firstWithOutput_;
  const std::size_t noOp = noOp_;
  for (;;) {
    std::uint64_t anyLeft = 0;
    for (const std::uint64_t l : left) anyLeft |= l;
    if (anyLeft == 0) break;
    for (std::size_t g = 0; g < kSettledTogether; ++g) {
      // countr_zero of no bits is kLaneBlock, where each lane's noOp_ stands.
      const std::size_t state = reached[g][std::countr_zero(left[g])];
      const SettleRow& row = settleRows_[state - firstWithOutput];
      texts[g] |= row.outputs;
      *(state == noOp ? &noLine : at[g]) = texts[g];
      at[g] += row.advance;
      texts[g].keepMasked(row.keep);
      left[g] &= left[g] - 1;
    }
  }
  for (std::size_t g = 0; g < kSettledTogether; ++g) {
    lanes[g].soFar = texts[g];
    lanes[g].line = at[g];
  }
}

void TextMatcher::scanLines(const char* base, const LineSpan* lines, std::size_t count, Found* found) const {
  if (count == 0) return;
  for (std::size_t n = 0; n < count; ++n) found[n].reset();
  Stream streams[kLanes];
  // The stretches are cut at the lines nearest to equal bytes, so that the steps side by
  // side cover nearly all of them and few are left for one stream alone at the end.
  const std::uint32_t from = lines[0].begin;
  const std::uint64_t bytesInAll = lines[count - 1].end + 1 - from;
  std::size_t starts[kLanes + 1];
  for (std::size_t k = 0; k < kLanes; ++k) {
    const auto cut = static_cast<std::uint32_t>(from + bytesInAll * k / kLanes);
    starts[k] = static_cast<std::size_t>(
        std::lower_bound(lines, lines + count, cut,
                         [](const LineSpan& line, std::uint32_t at) { return line.begin < at; }) -
        lines);
  }
  starts[kLanes] = count;
  std::size_t shortest = std::numeric_limits<std::size_t>::max();
  for (std::size_t k = 0; k < kLanes; ++k) {
    const std::size_t first = starts[k];
    const std::size_t last = starts[k + 1];  // one past
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(base);
    // A stretch of no lines (fewer lines than lanes) may begin behind the last line: it takes
    // no byte, and points where the batch's bytes end rather than at a line there is not.
    const std::uint8_t* begin =
        first < count ? bytes + lines[first].begin : bytes + lines[count - 1].end + 1;
    streams[k].next = begin;
    streams[k].end = first < last ? bytes + lines[last - 1].end + 1 : begin;
    streams[k].line = found + first;
    shortest = std::min(shortest, static_cast<std::size_t>(streams[k].end - streams[k].next));
  }

  // Each byte's column, as an address: the step's load then needs no addition on the chain.
  const StateId* column[256];
  for (unsigned b = 0; b < 256; ++b) column[b] = next_.data() + columnOf_[b];
  // The steps side by side go without a branch on the data: each block of them takes the
  // streams' bytes laid side by side, writes every state reached, and the states that need a
  // second look are picked out and settled behind the block, in order.
  std::uint64_t bytesOfStep[kLaneBlock];
  // Behind each lane's steps, what it settles once its own states are settled: noOp_.
  StateId reached[kLanes][kLaneBlock + 1] = {};
  for (auto& lane : reached) lane[kLaneBlock] = noOp_;
  for (std::size_t done = 0; done < shortest;) {
    const std::size_t steps = std::min(kLaneBlock, shortest - done);
    const std::uint8_t* at[kLanes];
    std::size_t states[kLanes];  // as wide as an address, so that no step widens it
    for (std::size_t k = 0; k < kLanes; ++k) {
      at[k] = streams[k].next;
      states[k] = streams[k].state;
    }
    if (steps == kLaneBlock) {
      interleaveLanes(at, bytesOfStep);
    } else {
      interleaveLanesPortable(at, steps, bytesOfStep);
    }
    for (std::size_t i = 0; i < steps; ++i) {
      const std::uint64_t bytes = bytesOfStep[i];
      for (std::size_t k = 0; k < kLanes; ++k) {
        states[k] = column[(bytes >> (8 * k)) & 0xff][states[k]];
        reached[k][i] = static_cast<StateId>(states[k]);
      }
    }
    // A lane's states past the steps of a short block are none of this block's.
    const std::uint64_t inBlock =
        steps == kLaneBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << steps) - 1;
    for (std::size_t k = 0; k < kLanes; k += kSettledTogether)
      settleTogether(streams + k, reached + k, inBlock);
    for (std::size_t k = 0; k < kLanes; ++k) {
      streams[k].state = states[k];
      streams[k].next += steps;
    }
    done += steps;
  }
  const std::size_t firstWithOutput = firstWithOutput_;
  for (Stream& s : streams) {
    s.settle(*this, [&](auto settleOne) {
      while (s.next < s.end) {
        s.state = column[*s.next++][s.state];
        if (s.state >= firstWithOutput) settleOne(s.state);
      }
    });
  }
}

}  // namespace tallyx
