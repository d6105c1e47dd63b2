#include "platform/win32/Win32DriveWorker.h"

#include <process.h>

#include "platform/win32/Win32Text.h"

namespace zalvek {

Win32DriveWorker::Shared::Shared(std::string root, Call queries)
    : rootPath(std::move(root)),
      call(std::move(queries)),
      wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      idle(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}

Win32DriveWorker::Shared::~Shared() {
  CloseHandle(wake);
  CloseHandle(idle);
}

void Win32DriveWorker::kernelQueries(Query query, const std::string& rootPath, Answer& answer) {
  switch (query) {
    case Query::FreeSpace: {
      DWORD sectors = 0, bytes = 0, free = 0, total = 0;
      answer.freeSpaceFound = GetDiskFreeSpaceA(rootPath.c_str(), &sectors, &bytes, &free, &total);
      if (answer.freeSpaceFound) answer.counts = {sectors, bytes, free, total};
      break;
    }
    case Query::Type:
      // The kernel's codes are DriveKind's; one it may add later is carried as it is.
      answer.type = static_cast<DriveKind>(GetDriveTypeA(rootPath.c_str()));
      break;
    case Query::Label: {
      // The W function, so that a label outside the ANSI code page reads right; the result is
      // not tested: a failed query leaves the buffer empty.
      wchar_t name[256] = {};
      DWORD serial = 0;
      GetVolumeInformationW(toWide(rootPath).c_str(), name, 256, &serial, nullptr, nullptr, nullptr,
                            0);
      name[255] = L'\0';
      answer.label = toUtf8(name);
      answer.serial = serial;
      break;
    }
  }
}

Win32DriveWorker::Win32DriveWorker(std::string rootPath, Call call)
    : shared_(std::make_shared<Shared>(std::move(rootPath), std::move(call))) {
  // The thread holds its own reference to the shared state, released when it ends.
  auto* held = new std::shared_ptr<Shared>(shared_);
  thread_ = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 64 * 1024, &serve, held, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (thread_ == nullptr) delete held;
}

Win32DriveWorker::~Win32DriveWorker() {
  if (thread_ == nullptr) return;
  const bool idle = WaitForSingleObject(shared_->idle, 0) == WAIT_OBJECT_0;
  shared_->stop = true;
  SetEvent(shared_->wake);
  if (idle) WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
}

bool Win32DriveWorker::start() {
  if (thread_ == nullptr || !idle()) return false;
  ResetEvent(shared_->idle);
  SetEvent(shared_->wake);
  return true;
}

bool Win32DriveWorker::idle() const {
  return WaitForSingleObject(shared_->idle, 0) == WAIT_OBJECT_0;
}

unsigned __stdcall Win32DriveWorker::serve(void* held) {
  const std::unique_ptr<std::shared_ptr<Shared>> holder(
      static_cast<std::shared_ptr<Shared>*>(held));
  Shared& shared = **holder;
  // A drive without its medium fails its query instead of bringing up the system's prompt.
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, nullptr);
  for (;;) {
    WaitForSingleObject(shared.wake, INFINITE);
    if (shared.stop) return 0;
    Answer answer;
    shared.call(Query::FreeSpace, shared.rootPath, answer);
    if (answer.freeSpaceFound) {
      shared.call(Query::Type, shared.rootPath, answer);
      shared.call(Query::Label, shared.rootPath, answer);
    }
    shared.answer = std::move(answer);
    SetEvent(shared.idle);
    if (shared.stop) return 0;
  }
}

}  // namespace zalvek
