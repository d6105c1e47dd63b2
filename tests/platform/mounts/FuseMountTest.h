#pragma once

#include <memory>
#include <string>
#include <utility>

#include "tests/platform/mounts/MountTest.h"
#include "tests/platform/mounts/ScriptedFuseServer.h"

namespace zalvek::test {

// A MountTest with a scripted FUSE server of the test's own mounted at the given point; skips
// when FUSE cannot be used here.
class FuseMountTest : public MountTest {
 protected:
  explicit FuseMountTest(std::string mountPoint) : mountPoint_(std::move(mountPoint)) {}
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<ScriptedFuseServer> server_;

 private:
  std::string mountPoint_;
};

}  // namespace zalvek::test
