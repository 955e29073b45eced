// tallyx-rerun: puts a run's directory back as it stood before a run of TALLYX, then becomes
// the command given, so that the same run can be timed again and again without copying the
// log: the log is cut back to the size it had (a run only appends to it), and the record and
// the resume point are those saved in SAVED (a file missing there is removed, as is a
// journal). Its own cost is a truncation and two small copies; time it alone with `true` as
// the command to know what it adds to a run.
//
//   tallyx-rerun LOG SIZE SAVED COMMAND [ARG ...]     (run in LOG's directory)

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool fail(const std::string& what) {
  std::fprintf(stderr, "tallyx-rerun: %s: %s\n", what.c_str(), std::strerror(errno));
  return false;
}

// `name` in the log's directory as it is in `saved`, or gone when `saved` has none.
bool restore(const std::string& saved, const std::string& directory, const char* name) {
  const std::string from = saved + "/" + name;
  const std::string to = directory + "/" + name;
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    if (errno != ENOENT) return fail(from);
    if (unlink(to.c_str()) != 0 && errno != ENOENT) return fail(to);
    return true;
  }
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return fail(to);
  char bytes[8192];
  bool copied = true;
  for (ssize_t n; (n = read(in, bytes, sizeof bytes)) != 0;) {
    if (n < 0 || write(out, bytes, static_cast<std::size_t>(n)) != n) {
      copied = fail(to);
      break;
    }
  }
  close(in);
  close(out);
  return copied;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: tallyx-rerun LOG SIZE SAVED COMMAND [ARG ...]\n");
    return 1;
  }
  const std::string log = argv[1];
  const auto size = static_cast<off_t>(std::strtoll(argv[2], nullptr, 10));
  const std::string saved = argv[3];
  const std::size_t slash = log.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : log.substr(0, slash);
  if (truncate(log.c_str(), size) != 0) return fail(log), 2;
  if (!restore(saved, directory, "Tallyx.dat") || !restore(saved, directory, "Tallyx.pos") ||
      !restore(saved, directory, "Tallyx.jnl"))
    return 2;
  execvp(argv[4], argv + 4);
  fail(argv[4]);
  return 127;
}
