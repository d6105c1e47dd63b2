#pragma once

#include <string>

namespace zalvek::test {

// Moves the process into a mount namespace of its own, whose mounts no other process sees and
// which the kernel takes down with the process. Must run before any thread is started: a
// namespace change applies to the calling thread and the threads it starts later. Returns an
// empty text on success, otherwise why the real-mount tests cannot run.
std::string enterPrivateMountNamespace();

// The text enterPrivateMountNamespace() returned; empty when the namespace is ready.
const std::string& mountNamespaceProblem();

}  // namespace zalvek::test
