// tests/support/RunTool.h: runs the built jmold binary for the end-to-end tests. Each
// RunTool owns a fresh temporary folder: it writes source files there as bytes,
// starts the tool in it without a shell, and reads back console bytes, status and files.
#ifndef JMOLD_TESTS_SUPPORT_RUNTOOL_H
#define JMOLD_TESTS_SUPPORT_RUNTOOL_H

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Messages.h"
#include "tests/support/TempDir.h"

// The tests share the tool's compile options, so they see the same sanitizer macros.
#if defined(__SANITIZE_ADDRESS__)
#define JMOLD_TESTS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JMOLD_TESTS_SANITIZED 1
#endif
#endif
#ifndef JMOLD_TESTS_SANITIZED
#define JMOLD_TESTS_SANITIZED 0
#endif

class RunTool {
 public:
  // How the child is started besides its arguments. Limits are set in the child
  // just before it runs the tool, as `ulimit` would.
  struct Limits {
    long long fileSizeBytes = -1;      // RLIMIT_FSIZE (`ulimit -f 1` is 1024); -1 keeps it
    long long addressSpaceBytes = -1;  // RLIMIT_AS (`ulimit -v`); -1 keeps it
    bool closeStdout = false;          // start the tool with descriptor 1 closed
    // Start the tool with descriptor 1 on this file, opened for appending, as the
    // shell's >> does; the console then reads empty.
    std::string stdoutFile = std::string();
    unsigned timeoutSeconds = 120;     // SIGALRM ends a tool that hangs
    // Runs the tool under this user and group id (the test must be root), from
    // the copy that allowOtherUser() made; -1 keeps the test's own.
    int userId = -1;
    // Called with the tool's process id once it was started, before its console
    // is read (so the tool must not print more than a pipe holds meanwhile).
    std::function<void(int pid)> whileRunning = nullptr;
  };

  // status() of a tool ended by a signal: kKilled plus the signal number, so that
  // it can never be mistaken for an exit status.
  static constexpr int kKilled = 1000;
  // True when the tool is built with a sanitizer, whose runtime cannot start in a
  // small address space (Limits::addressSpaceBytes).
  static constexpr bool kSanitized = JMOLD_TESTS_SANITIZED;
  // read() of a file that does not exist (or is no regular file).
  static constexpr char kNoFile[] = "<no file>";
  // maskedConsole() puts this line in place of the elapsed-time line.
  static constexpr char kTimeLine[] = "<time>";

  // Console texts as the tool prints them (Shift-JIS), for building expectations.
  // "jmold ver.0.10.5 2005/11/03   By.ぽこな\n"
  static constexpr char kBanner[] = "jmold ver.0.10.5 2005/11/03   By.\x82\xDB\x82\xB1\x82\xC8\n";
  static constexpr char kRule[] = "----------------------------------------\n";
  RunTool() = default;
  RunTool(const RunTool&) = delete;
  RunTool& operator=(const RunTool&) = delete;

  // The temporary folder, absolute, without a trailing slash; empty if it could
  // not be made.
  const std::string& dir() const { return folder_.path(); }
  // dir()/relative; an absolute name is returned unchanged.
  std::string path(const std::string& relative) const;

  // Writes bytes to the file, making the folders on the way. true on success.
  bool write(const std::string& relative, const std::string& bytes) const;
  bool makeFolder(const std::string& relative) const;
  // The bytes of a regular file, or kNoFile.
  std::string read(const std::string& relative) const;
  // The names in a folder (none of "." and ".."), sorted, joined with '|'.
  std::string listing(const std::string& relative = "") const;

  // The binary that run() starts: jmold unless set (jmold-tag's tests set theirs).
  void setProgram(const std::string& path) { program_ = path; }
  // Lets another user run the tool wherever the build sits (a clone in a home
  // folder of mode 0700 is out of that user's reach): copies the program into a
  // temporary folder every user may enter, which run() starts from then on
  // whenever Limits::userId is set. Returns "" once userId ran the copy there
  // (its --version), else why it could not, for the test to say as it skips.
  std::string allowOtherUser(int userId);

  // Runs the tool with argv[1..] = args, its working folder dir(), stdin on
  // /dev/null. Returns status(): the exit status 0-255, kKilled + signal, or -1
  // when the tool could not be started.
  int run(const std::vector<std::string>& args, const Limits& limits);
  int run(const std::vector<std::string>& args);
  // Runs command through /bin/sh -c as run() runs the tool (in dir(), stdin on
  // /dev/null), for tests that pipe and redirect between real tools.
  int shell(const std::string& command);
  int status() const { return status_; }
  // Bytes the last run wrote to stdout and to stderr.
  const std::string& console() const { return console_; }
  const std::string& errors() const { return errors_; }
  // console() with every line that starts with the bytes of "変換時間" replaced
  // by kTimeLine, since the elapsed time varies.
  std::string maskedConsole() const;

  // Expected console text: banner and rule, as every run starts.
  static std::string banner();
  // Banner, rule, "入力 %s\n", "出力 %s\n" and the rule: an accepted command line.
  static std::string started(const std::string& in, const std::string& out);
  // The masked time line and "終了しました\n": a complete run.
  static std::string finished();
  // The usage lines after "-h".
  static std::string usage();
  // printf into a string, for the messages above.
  static std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  // File bytes as the tool saves texts: every line followed by CR LF.
  static std::string crlf(std::initializer_list<std::string> lines);
  // The same from one string with the lines joined by '|': "|a|b" is an empty
  // line, a and b.
  static std::string lines(const std::string& joined);
  // Tag file bytes for one source name: numbers separated by blanks, 0 giving the
  // name and a tab only ("0 1 2").
  static std::string tags(const std::string& name, const std::string& numbers);
  // Map file bytes from its two lists, each given as its count line and its rename
  // lines: the rule, "関数名変更数\t" and functions, the rule, "変数名変更数\t" and
  // variables, the rule. mapFile("0\n", "0\n") is the map of a run without markers.
  static std::string mapFile(const std::string& functions, const std::string& variables);

 private:
  // Runs program in folder as run() does.
  int start(const std::string& program, const std::string& folder,
            const std::vector<std::string>& args, const Limits& limits);

  TempDir folder_;
  std::string program_ = JMOLD_BINARY;
  // The folder of allowOtherUser()'s copy and the copy, once made.
  std::unique_ptr<TempDir> sharedFolder_;
  std::string sharedProgram_;
  std::string console_;
  std::string errors_;
  int status_ = -1;
};

#endif  // JMOLD_TESTS_SUPPORT_RUNTOOL_H
