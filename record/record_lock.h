#pragma once
// The lock of a directory's statistics. TALLYX and TLYX-SET each hold it for their whole
// run, so that neither ever saves over counts or names the other is changing. It is held on
// a small file of its own beside the record, Tallyx.lck, which stays empty and is never
// replaced or removed: the record itself is replaced by a rename on every save, and a lock
// on it would stay behind with the old file while a second run locked the new one.
//
// The lock is one byte of that file; a second byte, one for each program, says which
// program holds it, so that the program refused can name it without anything written. In a
// directory that takes no new file the lock file cannot be made, and the record is written
// in place there, never replaced: the lock is then held on the record itself.

#include <memory>
#include <string_view>

#include "common/disk.h"
#include "common/file.h"

namespace tallyx {

inline constexpr const char* kRecordLockName = "Tallyx.lck";

class RecordLock {
 public:
  // Takes the lock for `program` ("TALLYX" or "TLYX-SET"), or throws a Refusal that names
  // the program holding it.
  RecordLock(Disk& disk, std::string_view program);

 private:
  std::unique_ptr<File> file_;
};

}  // namespace tallyx
