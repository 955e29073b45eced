#!/usr/bin/python3
# What a hostile user of a shared directory does to a program that makes a file there and
# then works on it by its name: the moment a new temporary file (".new") appears, it is
# renamed away and a symbolic link to VICTIM takes its name.
#   link_racer.py DIRECTORY VICTIM SECONDS
import ctypes
import os
import select
import struct
import sys
import time

IN_CREATE, IN_MOVED_TO, IN_NONBLOCK = 0x100, 0x80, 0o4000

directory, victim, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
libc = ctypes.CDLL(None, use_errno=True)
watch = libc.inotify_init1(IN_NONBLOCK)
if watch < 0 or libc.inotify_add_watch(watch, directory.encode(), IN_CREATE | IN_MOVED_TO) < 0:
    sys.exit("inotify: error %d" % ctypes.get_errno())
print("watching", flush=True)
deadline = time.monotonic() + seconds
while time.monotonic() < deadline:
    ready, _, _ = select.select([watch], [], [], 0.05)
    if not ready:
        continue
    events = os.read(watch, 65536)
    while events:
        _, _, _, length = struct.unpack_from("iIII", events)
        name = events[16:16 + length].rstrip(b"\0").decode(errors="replace")
        events = events[16 + length:]
        if not name.endswith(".new"):
            continue
        path = os.path.join(directory, name)
        try:
            os.rename(path, path + ".away")
            os.symlink(victim, path)
        except OSError:
            pass
