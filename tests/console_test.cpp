// tests/console_test.cpp: the console as a user's terminal shows it. jmold runs
// with its standard output on a pseudo-terminal (raw, so the bytes arrive as
// written) under a UTF-8 and a C locale, and on a pipe, where nothing changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/RunTool.h"

namespace {

// "jmold ver.0.10.5 2005/11/03   By.ぽこな\n" in UTF-8
const char kBannerUtf8[] =
    "jmold ver.0.10.5 2005/11/03   By.\xE3\x81\xBD\xE3\x81\x93\xE3\x81\xAA\n";
// "引数が足りません。\n" in UTF-8
const char kTooFewUtf8[] =
    "\xE5\xBC\x95\xE6\x95\xB0\xE3\x81\x8C\xE8\xB6\xB3\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82"
    "\x93\xE3\x80\x82\n";
// "入力 %s\n" and "ファイルが開けません %s\n" in UTF-8
const char kInputUtf8[] = "\xE5\x85\xA5\xE5\x8A\x9B %s\n";
const char kCannotOpenUtf8[] =
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\x8C\xE9\x96\x8B\xE3\x81\x91\xE3\x81"
    "\xBE\xE3\x81\x9B\xE3\x82\x93 %s\n";
// "出力 %s\n" in UTF-8
const char kOutputUtf8[] = "\xE5\x87\xBA\xE5\x8A\x9B %s\n";
// "日本.java" as a UTF-8 file name
const char kJapaneseName[] = "\xE6\x97\xA5\xE6\x9C\xAC.java";

struct Console {
  std::string bytes;
  int status = -1;
};

// Reads until the writing side is closed: the end of a pipe, or EIO once the
// terminal's last writer has gone (its pending bytes are read first).
void readAll(int fd, std::string* out) {
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    out->append(buffer, static_cast<size_t>(n));
  }
}

[[noreturn]] void startTool(const std::string& dir, const std::vector<std::string>& args,
                            const char* locale, int out) {
  dup2(out, 1);
  if (out != 1) close(out);
  int null = open("/dev/null", O_RDONLY);
  dup2(null, 0);
  if (chdir(dir.c_str()) != 0) _exit(126);
  setenv("LC_ALL", locale, 1);
  std::vector<char*> argv = {const_cast<char*>(JMOLD_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(JMOLD_BINARY, argv.data());
  _exit(127);
}

// Runs jmold in dir under the locale with its standard output on a raw
// pseudo-terminal, or on a pipe when terminal is false.
Console run(const std::string& dir, const std::vector<std::string>& args, const char* locale,
            bool terminal) {
  Console result;
  int readEnd = -1, writeEnd = -1;
  if (terminal) {
    readEnd = posix_openpt(O_RDWR | O_NOCTTY);
    if (readEnd < 0 || grantpt(readEnd) != 0 || unlockpt(readEnd) != 0) return result;
    writeEnd = open(ptsname(readEnd), O_RDWR | O_NOCTTY);
    termios raw;
    if (writeEnd < 0 || tcgetattr(writeEnd, &raw) != 0) return result;
    cfmakeraw(&raw);
    tcsetattr(writeEnd, TCSANOW, &raw);
  } else {
    int fds[2];
    if (pipe(fds) != 0) return result;
    readEnd = fds[0];
    writeEnd = fds[1];
  }
  pid_t pid = fork();
  if (pid == 0) startTool(dir, args, locale, writeEnd);
  if (pid < 0) return result;
  close(writeEnd);  // the tool holds the only writing end from here on
  readAll(readEnd, &result.bytes);
  close(readEnd);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string utf8FromSjis(const std::string& sjis) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(intptr_t{-1})) return "<no converter>";
  std::string out(sjis.size() * 3, '\0');
  char* src = const_cast<char*>(sjis.data());
  size_t srcLeft = sjis.size(), dstLeft = out.size();
  char* dst = out.data();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return "<not Shift-JIS>";
  out.resize(out.size() - dstLeft);
  return out;
}

bool hasHighByte(const std::string& s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

TEST(Console, TerminalInUtf8ShowsUtf8) {
  RunTool tool;
  Console c = run(tool.dir(), {}, "C.UTF-8", true);
  EXPECT_EQ(255, c.status);
  EXPECT_EQ(
      std::string(kBannerUtf8) + RunTool::kRule + kTooFewUtf8 + utf8FromSjis(RunTool::usage()),
      c.bytes);
}

// A file name given in UTF-8 is shown as given; the messages around it convert,
// also on a line longer than the stream's buffer.
TEST(Console, TerminalKeepsUtf8FileNames) {
  for (const std::string& name : {std::string(kJapaneseName), std::string(9000, 'a')}) {
    SCOPED_TRACE(name.size());
    RunTool tool;
    Console c = run(tool.dir(), {name, "o.java"}, "C.UTF-8", true);
    EXPECT_EQ(1, c.status);
    EXPECT_EQ(std::string(kBannerUtf8) + RunTool::kRule +
                  RunTool::format(kInputUtf8, name.c_str()) +
                  RunTool::format(kOutputUtf8, "o.java") + RunTool::kRule +
                  RunTool::format(kCannotOpenUtf8, name.c_str()),
              c.bytes);
  }
}

// The C locale is ASCII (as is a locale that is not installed and names no
// set): each Japanese character becomes "?".
TEST(Console, TerminalInCLocaleShowsQuestionMarks) {
  for (const char* locale : {"C", "xx_XX"}) {
    SCOPED_TRACE(locale);
    RunTool tool;
    Console c = run(tool.dir(), {}, locale, true);
    EXPECT_EQ(255, c.status);
    std::string head = "jmold ver.0.10.5 2005/11/03   By.???\n" + std::string(RunTool::kRule) +
                       "?????????\n" + " jmold [-h] [-j] [-d[name[=val]]]";
    EXPECT_EQ(head, c.bytes.substr(0, head.size()));
    EXPECT_EQ("\t-h\t\t?????\n", c.bytes.substr(c.bytes.find("\t-h"), 11));
    EXPECT_FALSE(hasHighByte(c.bytes));
  }
}

// Through a pipe the bytes are Shift-JIS whatever the locale.
TEST(Console, PipeKeepsShiftJis) {
  RunTool tool;
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    Console c = run(tool.dir(), {}, locale, false);
    EXPECT_EQ(255, c.status);
    EXPECT_EQ(RunTool::banner() + Messages::kMsgTooFew + RunTool::usage(), c.bytes);
  }
}

}  // namespace
