#pragma once
// Random logs for the counting tests, with the lines that matter placed where the parallel
// count cuts a stretch into chunks.

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace tallyx::test_logs {

// Lines whose counting depends on what came before them (the transfers by other protocols
// are set from the totals), or that are read past (a finish marker), or long enough to run
// through several chunks and past the reader's buffer. The transfers and failures first.
inline const std::vector<std::string> kLines = {
    "Uploaded X.ZIP using Zmodem",
    "DOWNLOADED MAPS.ZIP USING HS/LINK",
    "downloaded tetris2.zip using 1K-XMODEM",
    "UPLOAD FAILURE",
    "DOWNLOAD FAILURE",
    "UPLOADED A.ZIP USING ASCII and DOWNLOAD FAILURE on the same line",
    "18:12 TOM BAKER (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94",
    "LOGGED ON LOCALLY",
    "BULLETIN #12 READ, * DOOR #: 5 and DOOR7.BAT",
    "* MENU HOOK (MSG1.BAT)",
    "+++++ Tallyx Finish Event Date: 03-12-1994 Time: 23:05",
    "LOGGED OFF NORMALLY",
    "",
    "a\nline feed alone ends no line",
};
inline constexpr std::size_t kTransferLines = 6;

// Without markers, a first pass over the log finds no resume point in it.
inline std::string randomLine(std::mt19937& random, bool withMarkers = true) {
  if (random() % 40 == 0) return std::string(70000 + random() % 5000, 'x') + " UPLOADED VIA KERMIT";
  const std::string& line = kLines[random() % kLines.size()];
  if (!withMarkers && line.starts_with("+++++")) return "LOGGED OFF NORMALLY";
  return line;
}

inline std::string lineEnd(std::mt19937& random) { return random() % 3 == 0 ? "\r" : "\r\n"; }

// A log of `size` bytes in which each of `cuts` (rising) falls at a chosen place of a line
// that matters: on its first byte, inside it, on its carriage return, between that and its
// line feed, or behind both.
inline std::string edgeLog(std::mt19937& random, const std::vector<std::size_t>& cuts,
                           std::size_t size, bool withMarkers = true) {
  std::string log;
  const auto fillTo = [&](std::size_t to) {
    while (log.size() < to) {
      std::string line = randomLine(random, withMarkers) + lineEnd(random);
      if (log.size() + line.size() > to) line = std::string(to - log.size(), 'y');
      log += line;
    }
  };
  for (const std::size_t cut : cuts) {
    const std::string edge = kLines[random() % kTransferLines] + "\r\n";
    const std::size_t into = random() % (edge.size() + 1);
    if (cut < log.size() + into) continue;  // too close behind the last one
    fillTo(cut - into);
    log += edge;
  }
  fillTo(size);
  log.resize(size);
  return log;
}

// `chunks` stretches of `chunkBytes` bytes, cut between them.
inline std::string edgeLog(std::mt19937& random, std::size_t chunks, std::size_t chunkBytes) {
  std::vector<std::size_t> cuts;
  for (std::size_t k = 1; k < chunks; ++k) cuts.push_back(k * chunkBytes);
  return edgeLog(random, cuts, chunks * chunkBytes);
}

}  // namespace tallyx::test_logs
