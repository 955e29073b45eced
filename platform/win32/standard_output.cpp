// Windows' side of writeStandardOutput (platform/standard_output.h): the standard handle
// written as it is, so that the CSV's CR LF stay as they are.

#include <windows.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/standard_output.h"
#include "platform/win32/error.h"

namespace tallyx {

void writeStandardOutput(std::string_view bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = bytes.size() > 65536 ? 65536 : static_cast<DWORD>(bytes.size());
    if (output == nullptr || output == INVALID_HANDLE_VALUE ||
        !WriteFile(output, bytes.data(), size, &written, nullptr) || written == 0) {
      throw FileError("standard output", FileOperation::Write,
                      win32::errnoFromWindowsError(GetLastError()));
    }
    bytes.remove_prefix(written);
  }
}

}  // namespace tallyx
