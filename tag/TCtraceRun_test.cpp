// tag/TCtraceRun_test.cpp: what a wrapped run leaves behind when it cannot start.
#include "tag/TCtraceRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

namespace {

bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// With descriptors left for the first pipe and half the second, the command is
// not run (status 127, the reason named) and the first pipe is closed again: a
// tool that runs many commands would run out of descriptors for good.
TEST(TCtraceRunTest, ClosesTheFirstPipeWhenTheSecondCannotBeMade) {
  testing::internal::CaptureStderr();
  int lowest[4];  // the four lowest free descriptors, the ones pipe2 takes
  for (int& fd : lowest) fd = open("/dev/null", O_RDONLY);
  for (int fd : lowest) close(fd);
  ASSERT_LT(lowest[2], lowest[3]);
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved));
  struct rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowest[3]);
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &tight));
  TCtrace trace("/");
  char name[] = "true";
  char* argv[] = {name, nullptr};
  bool written = true;
  int status = TCtraceRun(&trace).run(argv, &written);
  bool leaked = isOpen(lowest[0]) || isOpen(lowest[1]);
  setrlimit(RLIMIT_NOFILE, &saved);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(127, status);
  EXPECT_FALSE(leaked);
  EXPECT_EQ(0u, err.find("jmold-tag: cannot run true: ")) << err;
}

}  // namespace
