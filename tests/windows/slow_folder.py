"""A folder that answers slowly: an empty FUSE filesystem, served by this process over /dev/fuse
with no library, whose every statfs answer comes after a chosen delay (as a slow network share's
does). Wine's free-space query of a drive letter that points at it waits for that answer.

  with SlowFolder(path, delay_seconds=0.15): ...     (root, /dev/fuse)
"""

import ctypes
import errno
import os
import struct
import threading

LOOKUP, FORGET, GETATTR, STATFS, RELEASE, FLUSH, INIT = 1, 2, 3, 17, 18, 25, 26
OPENDIR, READDIR, RELEASEDIR, ACCESS, INTERRUPT, DESTROY, BATCH_FORGET = 27, 28, 29, 34, 36, 38, 42
NO_REPLY = {FORGET, INTERRUPT, BATCH_FORGET}
IN_HEADER = struct.Struct("<IIQQIIIHH")  # len, opcode, unique, nodeid, uid, gid, pid, extlen, pad
OUT_HEADER = struct.Struct("<IiQ")  # len, error, unique
ROOT_ATTR = struct.pack("<QII", 1, 0, 0) + struct.pack(
    "<QQQQQQIIIIIIIIII", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0o40755, 2, 0, 0, 0, 4096, 0)


def problem():
    """Why a slow folder cannot be made here; None when it can."""
    if os.geteuid() != 0:
        return "mounting a FUSE filesystem needs root"
    if not os.path.exists("/dev/fuse"):
        return "/dev/fuse is missing"
    return None


class SlowFolder:
    def __init__(self, path, delay_seconds, blocks=1000, available=500):
        self.path, self.delay = path, delay_seconds
        self.blocks, self.available = blocks, available
        self.statfs_requests = 0
        self.fd = os.open("/dev/fuse", os.O_RDWR)
        libc = ctypes.CDLL(None, use_errno=True)
        options = f"fd={self.fd},rootmode=40000,user_id=0,group_id=0".encode()
        if libc.mount(b"zalvek-slow", path.encode(), b"fuse.zalvek", 0, options) != 0:
            os.close(self.fd)
            raise OSError(ctypes.get_errno(), "mount of the slow folder failed")
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        os.system(f"umount -l '{self.path}'")

    def reply(self, unique, error=0, payload=b""):
        with self.lock:
            try:
                os.write(self.fd, OUT_HEADER.pack(OUT_HEADER.size + len(payload), -error, unique)
                         + payload)
            except OSError:
                pass  # the request was interrupted, or the filesystem has gone

    def statfs(self, unique):
        self.statfs_requests += 1
        payload = struct.pack("<QQQQQIIII", self.blocks, self.available, self.available, 0, 0,
                              4096, 255, 4096, 0) + bytes(24)
        threading.Timer(self.delay, self.reply, (unique, 0, payload)).start()

    def serve(self):
        while True:
            try:
                request = os.read(self.fd, 1 << 20)
            except OSError:
                return  # unmounted
            length, opcode, unique = IN_HEADER.unpack_from(request)[:3]
            body = request[IN_HEADER.size:length]
            if opcode in NO_REPLY:
                continue
            if opcode == INIT:
                _major, _minor, readahead, _flags = struct.unpack_from("<IIII", body)
                self.reply(unique, 0, struct.pack("<IIIIHHIIHHI", 7, 31, readahead, 0, 16, 12,
                                                  65536, 1, 32, 0, 0) + bytes(28))
            elif opcode == GETATTR:
                self.reply(unique, 0, ROOT_ATTR)
            elif opcode == STATFS:
                self.statfs(unique)
            elif opcode == OPENDIR:
                self.reply(unique, 0, struct.pack("<QII", 0, 0, 0))
            elif opcode in (READDIR, RELEASEDIR, RELEASE, FLUSH, ACCESS):
                self.reply(unique)
            elif opcode == LOOKUP:
                self.reply(unique, errno.ENOENT)
            elif opcode == DESTROY:
                self.reply(unique)
                return
            else:
                self.reply(unique, errno.ENOSYS)
