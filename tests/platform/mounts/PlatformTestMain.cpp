#include <gtest/gtest.h>

#include "tests/platform/mounts/MountNamespace.h"

int main(int argc, char** argv) {
  // Before GoogleTest or a test starts a thread.
  zalvek::test::enterPrivateMountNamespace();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
