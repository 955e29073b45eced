#!/usr/bin/python3
# What the owner of a file in a shared directory can do to a run that looks at the file's
# name and then opens it: swap the name with another of his (a symbolic link to a file of
# root's) back and forth, as fast as the system lets him, each swap one renameat2() with
# RENAME_EXCHANGE, so that the name is never missing.
#   name_swapper.py NAME OTHER SECONDS
import ctypes
import os
import sys
import time

AT_FDCWD, RENAME_EXCHANGE = -100, 2

name, other, seconds = sys.argv[1].encode(), sys.argv[2].encode(), float(sys.argv[3])
libc = ctypes.CDLL(None, use_errno=True)
renameat2 = libc.renameat2
renameat2.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_uint]
if renameat2(AT_FDCWD, name, AT_FDCWD, other, RENAME_EXCHANGE) != 0:
    sys.exit("renameat2: error %d" % ctypes.get_errno())
print("swapping", flush=True)
swaps = 1
deadline = time.monotonic() + seconds
while time.monotonic() < deadline and not os.path.exists(b"../stop-swapping"):
    for _ in range(1000):
        renameat2(AT_FDCWD, name, AT_FDCWD, other, RENAME_EXCHANGE)
    swaps += 1000
# Leave the names as they were found: the file under its own name.
if os.path.islink(name):
    renameat2(AT_FDCWD, name, AT_FDCWD, other, RENAME_EXCHANGE)
print("swapped", swaps, flush=True)
