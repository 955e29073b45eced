#pragma once
// What the disk of the current directory can do, for tests of behaviour that only some
// disks have: Linux's tell names apart by case and keep symbolic links and permissions;
// Windows' find a name in any case themselves, which is the DOS rule the programs follow.

#include <filesystem>
#include <fstream>
#include <system_error>

namespace tallyx::testkit {

inline bool namesDifferByCase() {
  const std::filesystem::path probe = "case-probe.tmp";
  std::ofstream(probe).put('x');
  const bool differ = !std::filesystem::exists("CASE-PROBE.TMP");
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return differ;
}

inline bool symbolicLinksWork() {
  std::error_code failed;
  std::filesystem::create_symlink("link-target.tmp", "link-probe.tmp", failed);
  std::error_code ignored;
  std::filesystem::remove("link-probe.tmp", ignored);
  return !failed;
}

// Permission bits as Linux keeps them; Windows has only the read-only attribute.
inline constexpr bool kKeepsPermissionBits =
#ifdef _WIN32
    false;
#else
    true;
#endif

}  // namespace tallyx::testkit
