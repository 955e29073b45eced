#include "counting/text_matcher.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <map>

#include "common/cp437.h"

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
    TextSet& set = outputSets_.emplace_back();
    for (const std::uint8_t id : outputs[order[i]]) set.set(id);
  }
  firstOutput_.push_back(static_cast<std::uint32_t>(outputs_.size()));
  outputSets_.emplace_back();  // the line-end state's: none
}

// One of the stretches scanned side by side: its next byte, its state, and the line whose
// texts it is collecting.
struct TextMatcher::Stream {
  const std::uint8_t* next;
  const std::uint8_t* end;
  std::size_t state = 0;
  Found* line;  // found[] of the line being scanned

  // A state that needs a second look: its texts go to the line, and a line end moves on to
  // the next line; the same steps for both, without a branch that the data decides.
  void settle(const TextMatcher& m, std::size_t reached) {
    *line |= m.outputSets_[reached - m.firstWithOutput_];
    line += reached == m.lineEnd_ ? 1 : 0;
  }
};

void TextMatcher::scanLines(const char* base, const LineSpan* lines, std::size_t count, Found* found) const {
  if (count == 0) return;
  for (std::size_t n = 0; n < count; ++n) found[n].reset();
  constexpr std::size_t kStreams = 4;
  Stream streams[kStreams];
  // The stretches are cut at the lines nearest to equal bytes, so that the steps side by
  // side cover nearly all of them and few are left for one stream alone at the end.
  const std::uint32_t from = lines[0].begin;
  const std::uint64_t bytesInAll = lines[count - 1].end + 1 - from;
  std::size_t starts[kStreams + 1];
  for (std::size_t k = 0; k < kStreams; ++k) {
    const auto cut = static_cast<std::uint32_t>(from + bytesInAll * k / kStreams);
    starts[k] = static_cast<std::size_t>(
        std::lower_bound(lines, lines + count, cut,
                         [](const LineSpan& line, std::uint32_t at) { return line.begin < at; }) -
        lines);
  }
  starts[kStreams] = count;
  std::size_t shortest = std::numeric_limits<std::size_t>::max();
  for (std::size_t k = 0; k < kStreams; ++k) {
    const std::size_t first = starts[k];
    const std::size_t last = starts[k + 1];  // one past
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(base);
    streams[k].next = bytes + lines[first].begin;
    streams[k].end = first < last ? bytes + lines[last - 1].end + 1 : streams[k].next;
    streams[k].line = found + first;
    shortest = std::min(shortest, static_cast<std::size_t>(streams[k].end - streams[k].next));
  }

  // Each byte's column, as an address: the step's load then needs no addition on the chain.
  const StateId* column[256];
  for (unsigned b = 0; b < 256; ++b) column[b] = next_.data() + columnOf_[b];
  const std::size_t firstWithOutput = firstWithOutput_;
  // The steps side by side go without a branch too: each stream writes every state it
  // reaches into a list of its own and moves on in the list only past those that need a
  // second look, which are settled behind each block of steps, in order.
  constexpr std::size_t kBlock = 64;
  StateId noted[kStreams][kBlock];
  for (std::size_t done = 0; done < shortest;) {
    const std::size_t steps = std::min(kBlock, shortest - done);
    std::size_t counts[kStreams] = {};
    std::size_t states[kStreams];  // as wide as an address, so that no step widens it
    const std::uint8_t* at[kStreams];
    for (std::size_t k = 0; k < kStreams; ++k) {
      states[k] = streams[k].state;
      at[k] = streams[k].next;
    }
    for (std::size_t i = 0; i < steps; ++i) {
      for (std::size_t k = 0; k < kStreams; ++k) {
        states[k] = column[at[k][i]][states[k]];
        noted[k][counts[k]] = static_cast<StateId>(states[k]);
        counts[k] += states[k] >= firstWithOutput ? 1 : 0;
      }
    }
    for (std::size_t k = 0; k < kStreams; ++k) {
      for (std::size_t n = 0; n < counts[k]; ++n) streams[k].settle(*this, noted[k][n]);
      streams[k].state = states[k];
      streams[k].next += steps;
    }
    done += steps;
  }
  for (Stream& s : streams) {
    while (s.next < s.end) {
      s.state = column[*s.next++][s.state];
      if (s.state >= firstWithOutput) s.settle(*this, s.state);
    }
  }
}

}  // namespace tallyx
