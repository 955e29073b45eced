#pragma once
// A fresh directory for one test, removed with everything in it afterwards; the test's
// current directory while it lives, since Tallyx.dat is always in the current directory.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace tallyx::testkit {

class TempDir {
 public:
  TempDir() {
    // A name no other test uses, made on the machine's own rule for a new directory.
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() / ("tallyx-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace tallyx::testkit
