/*
 * Turns the list of texts into the tables that Scan steps through byte by byte. Bytes are first
 * reduced to character classes, then the texts go into a trie over those classes. A walk from the
 * root outwards completes the transitions and outputs, and the outputs are finally laid end to
 * end. Each stage needs the one before it finished.
 */
#include "text_matcher.h"

#include <deque>
#include <map>
#include <stdexcept>

#include "cp437.h"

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
  // An id is kept in one byte, so ids 0 to 255 are all it can tell apart.
  if (texts.size() > kMaxTexts) throw std::logic_error("too many texts for the matcher");

  // Character classes: one per distinct byte of the texts; a byte and its capital share one.
  unsigned classes = 1;
  for (const std::string& text : texts) {
    for (const char c : text) {
      const auto byte = static_cast<std::uint8_t>(c);
      if (classOf_[byte] == 0) classOf_[byte] = static_cast<std::uint8_t>(classes++);
    }
  }
  for (unsigned b = 0; b < 256; ++b) {
    const std::uint8_t upper = cp437Upper(static_cast<std::uint8_t>(b));
    if (upper != b && classOf_[b] == 0) classOf_[b] = classOf_[upper];
  }
  while ((1u << classBits_) < classes) ++classBits_;
  // The text BAUD alone gives classes 1 to 4 besides class 0: 5 classes need 3 bits, so each state
  // gets a row of 8 entries.
  const std::uint32_t width = 1u << classBits_;

  Trie trie;
  for (std::size_t id = 0; id < texts.size(); ++id) {
    trie.add(texts[id], static_cast<std::uint8_t>(id), classOf_);
  }

  // Breadth first, each state's missing transitions and outputs come from its failure state.
  const std::size_t states = trie.children.size();
  next_.assign(states * width, 0);
  std::vector<std::uint32_t> failure(states, 0);
  std::vector<std::vector<std::uint8_t>> outputs = trie.ends;
  std::deque<std::uint32_t> queue;
  for (const auto& [cls, child] : trie.children[0]) {
    next_[cls] = child;
    queue.push_back(child);
  }
  while (!queue.empty()) {
    const std::uint32_t state = queue.front();
    queue.pop_front();
    const auto& inherited = outputs[failure[state]];
    outputs[state].insert(outputs[state].end(), inherited.begin(), inherited.end());
    for (std::uint32_t cls = 0; cls < width; ++cls) {
      // The failure state is nearer the root, so its row is already complete here. The state's own
      // children overwrite their entries below, and must do so after this copy.
      next_[state * width + cls] = next_[failure[state] * width + cls];
    }
    for (const auto& [cls, child] : trie.children[state]) {
      failure[child] = next_[failure[state] * width + cls];
      next_[state * width + cls] = child;
      queue.push_back(child);
    }
  }
  firstOutput_.reserve(states + 1);
  for (const auto& ids : outputs) {
    firstOutput_.push_back(static_cast<std::uint32_t>(outputs_.size()));
    outputs_.insert(outputs_.end(), ids.begin(), ids.end());
  }
  // One entry more than there are states, so that the last state's outputs also have an end to
  // read.
  firstOutput_.push_back(static_cast<std::uint32_t>(outputs_.size()));
}

}  // namespace tallyx
