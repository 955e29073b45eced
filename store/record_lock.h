#pragma once
// The lock of a directory's statistics. TALLYX and TLYX-SET each hold it for their whole
// run, so that neither ever saves over counts or names the other is changing. It is held on
// a small file of its own beside the record, Tallyx.lck, which stays empty and is never
// replaced or removed: the record itself is replaced by a rename on every save, and a lock
// on it would stay behind with the old file while a second run locked the new one.
//
// The lock is one byte of that file; a second byte, one for each program and locked as the
// process's own, says which program and which process hold it (where the system says whose
// a lock is), so that the program refused can name them without anything written. Only
// those who may write the record may open the lock file (store/own_files.h), so no other
// user can hold it against the sysop. In a
// directory that takes no new file (platform/new_files.h) the lock file cannot be made, and
// the record is written in place there, never replaced: the lock is then held on the record
// itself, unless a lock file is there already.

#include <memory>
#include <string_view>

#include "platform/disk.h"
#include "platform/file.h"
#include "platform/new_files.h"

namespace tallyx {

inline constexpr const char* kRecordLockName = "Tallyx.lck";

class RecordLock {
 public:
  // Takes the lock for `program` ("TALLYX" or "TLYX-SET"), or throws a Refusal that names
  // the program and the process holding it: "Tallyx.dat is in use by TLYX-SET, held by
  // process 4242", or "held by another process" where the system does not say. `newFiles`
  // says whether the record's directory takes a new file.
  RecordLock(Disk& disk, std::string_view program, NewFiles newFiles);

 private:
  std::unique_ptr<File> file_;
};

}  // namespace tallyx
