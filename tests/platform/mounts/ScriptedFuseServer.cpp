// Forks a child that mounts a FUSE filesystem and answers its requests. The test reaches the child
// in two ways: atomics in shared memory carry the statfs figures, the delay and the request count
// without a round trip, while one-byte commands on a pipe switch holding and are each acknowledged
// by one byte. In the child, one thread runs the FUSE loop and the main thread follows the
// commands, with a mutex between them. The constructor returns only once the child has reported
// the mount.
#define FUSE_USE_VERSION 34
#include "tests/platform/mounts/ScriptedFuseServer.h"

#include <fcntl.h>
#include <fuse_lowlevel.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zalvek::test {

// Lives in memory shared between the test and the child.
struct ScriptedFuseServer::Shared {
  // Held requests count too, which is how a test learns that a call is stuck.
  std::atomic<int> statfsRequests{0};
  std::atomic<std::uint64_t> fragmentSize{0};
  std::atomic<std::uint64_t> blockSize{0};
  std::atomic<std::uint64_t> blocks{0};
  std::atomic<std::uint64_t> freeBlocks{0};
  std::atomic<std::uint64_t> availableBlocks{0};
  std::atomic<int> delayMs{0};

  // Needs no command: the child reads these fields when it next builds an answer.
  void set(const StatfsAnswer& answer) {
    fragmentSize = answer.fragmentSize;
    blockSize = answer.blockSize;
    blocks = answer.blocks;
    freeBlocks = answer.freeBlocks;
    availableBlocks = answer.availableBlocks;
  }
  struct statvfs space() const {
    struct statvfs answer {};
    answer.f_bsize = blockSize;
    answer.f_frsize = fragmentSize;
    answer.f_blocks = blocks;
    answer.f_bfree = freeBlocks;
    answer.f_bavail = availableBlocks;
    answer.f_namemax = 255;
    return answer;
  }
};

namespace {

// The child's side.
struct Server {
  ScriptedFuseServer::Shared* shared = nullptr;
  // Guards the flags and both lists, which the loop thread and the command thread share.
  std::mutex mutex;
  bool holding = false;
  bool holdingLookups = false;
  std::vector<fuse_req_t> held;
  std::vector<fuse_req_t> heldLookups;

  // The caller holds the mutex. Held statfs requests get the figures as they stand now, not as
  // they stood on arrival. A request may be replied to only once, hence the clearing.
  void answerHeld() {
    const struct statvfs space = shared->space();
    for (fuse_req_t request : held) fuse_reply_statfs(request, &space);
    held.clear();
    for (fuse_req_t request : heldLookups) fuse_reply_err(request, ENOENT);
    heldLookups.clear();
  }
};

Server& serverOf(fuse_req_t request) {
  return *static_cast<Server*>(fuse_req_userdata(request));
}

void getattr(fuse_req_t request, fuse_ino_t inode, fuse_file_info*) {
  // The root directory is the only inode there is.
  if (inode != FUSE_ROOT_ID) {
    fuse_reply_err(request, ENOENT);
    return;
  }
  struct stat attributes {};
  attributes.st_ino = FUSE_ROOT_ID;
  attributes.st_mode = S_IFDIR | 0755;
  attributes.st_nlink = 2;
  fuse_reply_attr(request, &attributes, 1.0);
}

void lookup(fuse_req_t request, fuse_ino_t, const char*) {
  Server& server = serverOf(request);
  std::lock_guard lock(server.mutex);
  if (server.holdingLookups) {
    server.heldLookups.push_back(request);
  } else {
    fuse_reply_err(request, ENOENT);
  }
}

void statfs(fuse_req_t request, fuse_ino_t) {
  Server& server = serverOf(request);
  std::lock_guard lock(server.mutex);
  // Counted before the holding check, so the count rises even when no answer follows.
  ++server.shared->statfsRequests;
  if (server.holding) {
    server.held.push_back(request);
    return;
  }
  const struct statvfs space = server.shared->space();
  const int delayMs = server.shared->delayMs;
  if (delayMs == 0) {
    fuse_reply_statfs(request, &space);
    return;
  }
  // A slow server: the answer as it stood when asked, some time later; other requests go on.
  std::thread([request, space, delayMs] {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    fuse_reply_statfs(request, &space);
  }).detach();
}

void reply(int fd, char what) {
  // The result is ignored because a lost peer shows up at the next read as end of file.
  [[maybe_unused]] const auto written = write(fd, &what, 1);
}

// Runs in the child: mounts, serves on a thread, and follows the test's commands until told to
// stop or until the test is gone.
[[noreturn]] void serve(const std::string& mountPoint, const std::string& source,
                        ScriptedFuseServer::Shared* shared, int commands, int replies) {
  // Can live on the stack although the loop thread uses it: this function leaves only through
  // _exit, never by returning.
  Server server;
  server.shared = shared;
  // The subtype makes mountinfo show the type as fuse.zalvek.
  std::string options = "fsname=" + source + ",subtype=zalvek";
  std::array<char*, 3> argv{const_cast<char*>("zalvek-fuse"), const_cast<char*>("-o"),
                            options.data()};
  fuse_args args = FUSE_ARGS_INIT(static_cast<int>(argv.size()), argv.data());
  fuse_lowlevel_ops operations{};
  operations.getattr = getattr;
  operations.lookup = lookup;
  operations.statfs = statfs;
  fuse_session* session = fuse_session_new(&args, &operations, sizeof operations, &server);
  if (session == nullptr || fuse_session_mount(session, mountPoint.c_str()) != 0) {
    reply(replies, 'f');
    // _exit skips the exit handlers and stdio buffers inherited from the test process.
    _exit(1);
  }
  // The mount already exists, so requests that arrive before the loop starts wait in the kernel.
  std::thread([session] { fuse_session_loop(session); }).detach();
  reply(replies, 'm');

  char command = 0;
  // read returns 0 once the test's write end is closed, so the loop also ends when the test dies.
  while (read(commands, &command, 1) == 1 && command != 'q') {
    std::lock_guard lock(server.mutex);
    if (command == 'h') server.holding = true;
    if (command == 'l') server.holdingLookups = true;
    if (command == 'r') {
      // Flags and lists change under one lock, so no request can be queued after the lists were
      // emptied and then be forgotten.
      server.holding = server.holdingLookups = false;
      server.answerHeld();
    }
    reply(replies, 'k');
  }
  {
    std::lock_guard lock(server.mutex);
    server.answerHeld();
  }
  // Ending the process closes /dev/fuse, which ends the connection and the loop.
  umount2(mountPoint.c_str(), MNT_DETACH);
  _exit(0);
}

}  // namespace

ScriptedFuseServer::ScriptedFuseServer(const std::string& mountPoint, const std::string& source) {
  // Must come before the fork: a shared mapping stays common to both processes, where ordinary
  // memory would be copied.
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::runtime_error("mmap failed");
  shared_ = new (memory) Shared;
  shared_->set(StatfsAnswer{});
  int commandPipe[2];
  int replyPipe[2];
  // O_CLOEXEC keeps programs the test starts from inheriting a write end, which would hold back
  // the end of file.
  if (pipe2(commandPipe, O_CLOEXEC) != 0 || pipe2(replyPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // Otherwise writing a command to a child that has died would kill the test. The setting covers
  // the whole process and is inherited by the child.
  signal(SIGPIPE, SIG_IGN);
  const pid_t parent = getpid();
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after prctl; a changed parent id reveals one
    // that died before it.
    if (getppid() != parent) _exit(1);
    close(commandPipe[1]);
    close(replyPipe[0]);
    serve(mountPoint, source, shared_, commandPipe[0], replyPipe[1]);
  }
  // With its own copy of the reply write end closed, the test reads end of file if the child dies,
  // instead of blocking.
  close(commandPipe[0]);
  close(replyPipe[1]);
  commands_ = commandPipe[1];
  replies_ = replyPipe[0];
  char ready = 0;
  if (read(replies_, &ready, 1) != 1 || ready != 'm') {
    // A constructor that throws gets no destructor call, so the cleanup has to happen here.
    stop();
    throw std::runtime_error("cannot mount the FUSE filesystem at " + mountPoint);
  }
}

ScriptedFuseServer::~ScriptedFuseServer() {
  stop();
}

// The order matters: the child must be told to quit before waitpid, which would otherwise block.
// Each member is reset once released, so a second call does nothing.
void ScriptedFuseServer::stop() {
  if (commands_ >= 0) {
    reply(commands_, 'q');
    close(commands_);
    commands_ = -1;
  }
  if (child_ > 0) waitpid(child_, nullptr, 0);
  child_ = -1;
  if (replies_ >= 0) close(replies_);
  replies_ = -1;
  if (shared_ != nullptr) munmap(shared_, sizeof(Shared));
  shared_ = nullptr;
}

// Blocks until the child has acknowledged, so the new mode is in force when hold(), holdLookups()
// or release() returns.
char ScriptedFuseServer::command(char what) {
  reply(commands_, what);
  char answer = 0;
  if (read(replies_, &answer, 1) != 1) throw std::runtime_error("the FUSE server is gone");
  return answer;
}

void ScriptedFuseServer::hold() {
  command('h');
}

void ScriptedFuseServer::holdLookups() {
  command('l');
}

void ScriptedFuseServer::release() {
  command('r');
}

void ScriptedFuseServer::answer(const StatfsAnswer& answer) {
  shared_->set(answer);
}

void ScriptedFuseServer::delay(std::chrono::milliseconds delay) {
  shared_->delayMs = static_cast<int>(delay.count());
}

int ScriptedFuseServer::statfsRequests() const {
  return shared_->statfsRequests.load();
}

// The count runs from the start of the server, so waiting for one more request after 3 takes a
// count of 4. Even a zero timeout checks once.
bool ScriptedFuseServer::waitForStatfsRequests(int count, std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (statfsRequests() < count) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace zalvek::test
