// tallyx-vectorscan-count: the yardstick for the engine on one core. Counts, for each text of
// a list, the lines of a log that hold it (case folded), with vectorscan: every buffer read
// streams through one scan of all the texts and the line end at once, and each match is put
// in the line it falls in. This is the fastest way to put that library to the reporter's
// question; it does not classify, so it does less than the engine.
//
//   tallyx-vectorscan-count TEXTS LOG   "count text" lines on standard output, time on standard
//   error

#include <hs/hs.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Tally {
  std::uint64_t line = 0;               // lines ended so far
  std::uint32_t lineEnd = 0;            // the id of the line-end pattern
  std::vector<std::uint64_t> lastLine;  // the line each text was last counted in, plus one
  std::vector<std::uint64_t> lines;     // lines holding each text
};

int onMatch(unsigned int id, unsigned long long, unsigned long long, unsigned int, void* context) {
  Tally& tally = *static_cast<Tally*>(context);
  if (id == tally.lineEnd) {
    ++tally.line;
  } else if (tally.lastLine[id] != tally.line + 1) {
    tally.lastLine[id] = tally.line + 1;
    ++tally.lines[id];
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tallyx-vectorscan-count TEXTS LOG\n");
    return 1;
  }
  std::vector<std::string> texts;
  std::ifstream list(argv[1], std::ios::binary);
  for (std::string text; std::getline(list, text);) texts.push_back(text);
  std::vector<const char*> expressions;
  std::vector<std::size_t> lengths;
  std::vector<unsigned> flags;
  std::vector<unsigned> ids;
  for (std::size_t i = 0; i <= texts.size(); ++i) {
    const bool lineEnd = i == texts.size();
    expressions.push_back(lineEnd ? "\r" : texts[i].c_str());
    lengths.push_back(lineEnd ? 1 : texts[i].size());
    flags.push_back(lineEnd ? 0 : HS_FLAG_CASELESS);
    ids.push_back(static_cast<unsigned>(i));
  }
  hs_database_t* database = nullptr;
  hs_compile_error_t* error = nullptr;
  if (hs_compile_lit_multi(expressions.data(), flags.data(), ids.data(), lengths.data(),
                           static_cast<unsigned>(expressions.size()), HS_MODE_STREAM, nullptr,
                           &database, &error) != HS_SUCCESS) {
    std::fprintf(stderr, "tallyx-vectorscan-count: %s\n", error->message);
    return 1;
  }
  hs_scratch_t* scratch = nullptr;
  hs_alloc_scratch(database, &scratch);

  const int fd = open(argv[2], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[2]);
    return 2;
  }
  Tally tally;
  tally.lineEnd = static_cast<std::uint32_t>(texts.size());
  tally.lastLine.assign(texts.size(), 0);
  tally.lines.assign(texts.size(), 0);
  std::vector<char> buffer(1 << 20);
  const auto start = std::chrono::steady_clock::now();
  hs_stream_t* stream = nullptr;
  hs_open_stream(database, 0, &stream);
  std::uint64_t bytes = 0;
  for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) {
    hs_scan_stream(stream, buffer.data(), static_cast<unsigned>(n), 0, scratch, onMatch, &tally);
    bytes += static_cast<std::uint64_t>(n);
  }
  hs_close_stream(stream, scratch, onMatch, &tally);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(fd);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (tally.lines[i] != 0)
      std::printf("%llu %s\n", static_cast<unsigned long long>(tally.lines[i]), texts[i].c_str());
  }
  std::fprintf(stderr, "lines %llu bytes %llu seconds %.3f\n",
               static_cast<unsigned long long>(tally.line), static_cast<unsigned long long>(bytes),
               seconds);
  hs_free_scratch(scratch);
  hs_free_database(database);
  return 0;
}
