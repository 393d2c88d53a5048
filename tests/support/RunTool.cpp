// tests/support/RunTool.cpp: the temporary folder, file access and the child process of the
// end-to-end tests. The tool is started with fork and execv, never through a shell,
// so that every argument (an empty one included) reaches it byte for byte.
#include "tests/support/RunTool.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Runs a program in a temporary folder, keeps its console bytes, error bytes and status, and
// builds the texts those are compared with. A test writes its input files, calls run() or shell(),
// then looks at the results and the files left behind. Both calls, and the trial run in
// allowOtherUser(), go through start(), which forks, lets startChild() prepare the child, empties
// the pipes with drain() and then collects the status. Each start() overwrites the results of the
// one before. The static methods need no object: they only put expected bytes together.
const char* const kUsageLines[] = {
    " jmold [-h] [-j] [-d[name[=val]]] [-rname] [-mnamesFile] inFile outFile [tagFile] [mapFile]\n",
    // "\t-h\t\tヘルプ表示\n"
    "\t-h\t\t\x83w\x83\x8B\x83v\x95\\\x8E\xA6\n",
    // "\t-j\t\t現在のJava構文(注釈・enum型・テキストブロック)\n"
    "\t-j\t\t\x8C\xBB\x8D\xDD\x82\xCCJava\x8D\\\x95\xB6(\x92\x8D\x8E\xDF\x81"
    "Eenum\x8C^\x81"
    "E\x83"
    "e\x83L\x83X\x83g\x83u\x83\x8D\x83"
    "b\x83N)\n",
    // "\t-d[name[=val]]\tマクロ定義(\"#define\"と同等)\n"
    "\t-d[name[=val]]\t\x83}\x83N\x83\x8D\x92\xE8\x8B`(\"#define\"\x82\xC6\x93\xAF\x93\x99)\n",
    // "\t-rname\t\t予約名(\"#pragma reserve\"と同等)\n"
    "\t-rname\t\t\x97\\\x96\xF1\x96\xBC(\"#pragma reserve\"\x82\xC6\x93\xAF\x93\x99)\n",
    // "\t-mnamesFile\t名前ファイル(jmold-tag namesで作成)\n"
    "\t-mnamesFile\t\x96\xBC\x91O\x83t\x83@\x83"
    "C\x83\x8B(jmold-tag names\x82\xC5\x8D\xEC\x90\xAC)\n",
    "\n",
    // "\tinFile\t入力ファイル(必須)\n"
    "\tinFile\t\x93\xFC\x97\xCD\x83t\x83@\x83"
    "C\x83\x8B(\x95K\x90{)\n",
    // "\toutFile\t出力ファイル(必須)\n"
    "\toutFile\t\x8Fo\x97\xCD\x83t\x83@\x83"
    "C\x83\x8B(\x95K\x90{)\n",
    // "\ttagFile\tタグ出力ファイル(オプション)\n"
    "\ttagFile\t\x83^\x83O\x8Fo\x97\xCD\x83t\x83@\x83"
    "C\x83\x8B(\x83I\x83v\x83V\x83\x87\x83\x93)\n",
    // "\tmapFile\t関数・変数名前変更一覧(オプション)\n"
    "\tmapFile\t\x8A\xD6\x90\x94\x81"
    "E\x95\xCF\x90\x94\x96\xBC\x91O\x95\xCF\x8DX\x88\xEA\x97\x97"
    "(\x83I\x83v\x83V\x83\x87\x83\x93)\n",
    "\n",
};

// Reads both pipes until the child has closed them, so that neither can fill up
// and stall the child.
void drain(int outFd, int errFd, std::string* out, std::string* err) {
  struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {out, err};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A closed write end can show up as POLLHUP without POLLIN, so whatever event is reported
      // leads to a read, which then returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips entries with a negative descriptor, so the other pipe can be waited for
        // alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

// Sets the soft and the hard limit alike, so that an unprivileged tool cannot raise its limit
// again. A negative value keeps the inherited limit, while 0 is a real limit.
void setLimit(int resource, long long bytes) {
  if (bytes < 0) return;
  struct rlimit limit;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  limit.rlim_max = static_cast<rlim_t>(bytes);
  setrlimit(resource, &limit);
}

// In the child between fork and execv: only async-signal-safe calls.
[[noreturn]] void startChild(const char* dir, char* const* argv, int outFd, int errFd,
                             const RunTool::Limits& limits) {
  // The folder is entered before the user changes below: mkdtemp makes it with mode 0700, so
  // another user could not enter it by name.
  if (chdir(dir) != 0) _exit(126);
  int null = ::open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, 0);
  // The pipe ends are close-on-exec, but dup2 does not pass that flag on, so the copies at 1 and 2
  // stay open across execv.
  dup2(outFd, 1);
  dup2(errFd, 2);
  if (limits.closeStdout) ::close(1);
  if (!limits.stdoutFile.empty()) {
    // A relative name is resolved in the folder entered above, and the file is opened before the
    // limits and the user change.
    int fd = ::open(limits.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0 || dup2(fd, 1) < 0) _exit(125);
    ::close(fd);
  }
  // Ignored signals and the blocked mask both survive execv. Without these resets a tool started
  // from a test that ignores or blocks SIGALRM would not be ended by its alarm.
  for (int sig : {SIGALRM, SIGXFSZ, SIGPIPE, SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  setLimit(RLIMIT_FSIZE, limits.fileSizeBytes);
  setLimit(RLIMIT_AS, limits.addressSpaceBytes);
  if (limits.userId >= 0) {
    gid_t gid = static_cast<gid_t>(limits.userId);
    // Groups are changed before the user, since an ordinary user may no longer change them.
    // Setting the real, effective and saved ids leaves no old id to switch back to.
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0) _exit(125);
    uid_t uid = static_cast<uid_t>(limits.userId);
    if (setresuid(uid, uid, uid) != 0) _exit(125);
  }
  alarm(limits.timeoutSeconds);  // survives execv: a hanging tool is ended
  execv(argv[0], argv);
  // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
  // the test process; the parent sees 127 as an exit status, like 125 and 126 from the steps
  // above.
  _exit(127);
}

}  // namespace

std::string RunTool::path(const std::string& relative) const {
  if (!relative.empty() && relative[0] == '/') return relative;
  return dir() + "/" + relative;
}

bool RunTool::makeFolder(const std::string& relative) const {
  std::string full = path(relative);
  // The search starts at 1 to pass over the root slash, which would give an empty prefix. For
  // "/tmp/x/a" the loop makes "/tmp", "/tmp/x" and, when no slash is left, "/tmp/x/a".
  for (size_t slash = full.find('/', 1);; slash = full.find('/', slash + 1)) {
    std::string prefix = full.substr(0, slash);
    // Folders that are already there are expected, above all those leading to the temporary
    // folder.
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool RunTool::write(const std::string& relative, const std::string& bytes) const {
  size_t slash = relative.rfind('/');
  // A slash at position 0 alone means a file directly under the root, which needs no folder made.
  if (slash != std::string::npos && slash > 0 && !makeFolder(relative.substr(0, slash))) {
    return false;
  }
  int fd = ::open(path(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // A short write may be followed by an error, so success means that every byte went out and that
  // close reported nothing either.
  return ::close(fd) == 0 && done == bytes.size();
}

std::string RunTool::read(const std::string& relative) const {
  std::string full = path(relative);
  struct stat st;
  // The type is checked before opening, because opening a FIFO for reading would block until a
  // writer came. An existing empty file gives "", which differs from kNoFile.
  if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kNoFile;
  int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kNoFile;
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::string RunTool::listing(const std::string& relative) const {
  DIR* folder = opendir(path(relative).c_str());
  if (!folder) return kNoFile;
  std::vector<std::string> names;
  while (struct dirent* e = readdir(folder)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(folder);
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) {
    // Names are never empty, so an empty joined string means the first name. An empty folder gives
    // "", a folder that cannot be opened kNoFile.
    if (!joined.empty()) joined += '|';
    joined += name;
  }
  return joined;
}

int RunTool::run(const std::vector<std::string>& args, const Limits& limits) {
  // The copy is used only when another user is asked for and allowOtherUser() has succeeded;
  // otherwise program_ itself is started.
  bool shared = limits.userId >= 0 && !sharedProgram_.empty();
  return start(shared ? sharedProgram_ : program_, dir(), args, limits);
}

std::string RunTool::allowOtherUser(int userId) {
  namespace fs = std::filesystem;
  sharedFolder_ = std::make_unique<TempDir>();
  const std::string& folder = sharedFolder_->path();
  std::string copy = folder + "/" + fs::path(program_).filename().string();
  std::error_code error;
  fs::copy_file(program_, copy, error);
  if (folder.empty() || error) return "cannot copy " + program_ + " into a temporary folder";
  // mkdtemp gives the folder mode 0700; with 0755 other users can enter it and run the copy.
  chmod(folder.c_str(), 0755);
  chmod(copy.c_str(), 0755);
  Limits limits;
  limits.userId = userId;
  // Calls start() directly, since run() would not pick the copy before sharedProgram_ is set,
  // which happens only after this trial succeeds.
  int status = start(copy, folder, {"--version"}, limits);
  if (status != 0) {
    return format("user %d cannot run %s (status %d): give TMPDIR a folder every user "
                  "may enter",
                  userId, copy.c_str(), status);
  }
  sharedProgram_ = copy;
  return "";
}

int RunTool::start(const std::string& program, const std::string& folder,
                   const std::vector<std::string>& args, const Limits& limits) {
  console_.clear();
  errors_.clear();
  status_ = -1;
  // Everything the child needs is built before fork.
  std::vector<std::string> words;
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, so words must stay unchanged until the child
  // has called execv.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) return status_;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return status_;
  }
  pid_t pid = fork();
  // startChild() never returns, so everything below runs in the parent alone. The parent must
  // close its write ends, or drain() would never see the end of the pipes.
  if (pid == 0) startChild(folder.c_str(), argv.data(), outPipe[1], errPipe[1], limits);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (pid < 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return status_;
  }
  if (limits.whileRunning) limits.whileRunning(pid);
  // Draining comes before waitpid: a child blocked on a full pipe would never exit. It also lasts
  // until background processes that inherited the pipes have closed them.
  drain(outPipe[0], errPipe[0], &console_, &errors_);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) status_ = WEXITSTATUS(wstatus);
  // A tool killed by signal 9 gives 1009, beyond the exit statuses 0 to 255.
  if (WIFSIGNALED(wstatus)) status_ = kKilled + WTERMSIG(wstatus);
  return status_;
}

int RunTool::run(const std::vector<std::string>& args) { return run(args, Limits()); }

int RunTool::shell(const std::string& command) {
  std::string tool = program_;
  program_ = "/bin/sh";
  // The default limits name no user, so run() takes program_, here the shell, even after
  // allowOtherUser().
  run({"-c", command});
  program_ = tool;
  return status_;
}

std::string RunTool::maskedConsole() const {
  std::string masked;
  size_t start = 0;
  while (start < console_.size()) {
    size_t end = console_.find('\n', start);
    size_t stop = end == std::string::npos ? console_.size() : end;
    const char* prefix = Messages::kTimeLinePrefix;
    // compare stops at the end of the console, so a last line shorter than the prefix simply does
    // not match.
    if (console_.compare(start, std::strlen(prefix), prefix) == 0) {
      masked += kTimeLine;
    } else {
      masked.append(console_, start, stop - start);
    }
    // A last line without a newline stays without one, so that the masked text still shows the
    // difference.
    if (end == std::string::npos) break;
    masked += '\n';
    start = end + 1;
  }
  return masked;
}

std::string RunTool::banner() { return std::string(kBanner) + kRule; }

std::string RunTool::started(const std::string& in, const std::string& out) {
  // "入力 " and "出力 " before the two names.
  return banner() + "\x93\xFC\x97\xCD " + in + "\n" + "\x8Fo\x97\xCD " + out + "\n" + kRule;
}

// Matches the end of maskedConsole(), not of console(), which holds the real time.
std::string RunTool::finished() { return std::string(kTimeLine) + "\n" + Messages::kMsgDone; }

// The table splits some literals before letters such as C or E, because a \x escape takes in every
// hex digit that follows it. A doubled backslash there is the second byte of a character.
std::string RunTool::usage() {
  std::string text;
  for (const char* line : kUsageLines) text += line;
  return text;
}

std::string RunTool::format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The measuring call uses up args, so the second pass needs its own copy.
  va_copy(again, args);
  int n = vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The size counts the terminator, which lands on the string's own closing null. A format error
  // leaves the text empty.
  if (n > 0) vsnprintf(text.data(), text.size() + 1, fmt, again);
  va_end(again);
  return text;
}

std::string RunTool::crlf(std::initializer_list<std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Every bar ends a line and the rest forms one more, so "" gives one empty line and "a|" gives a
// and an empty line.
std::string RunTool::lines(const std::string& joined) {
  std::string bytes;
  size_t start = 0;
  for (;;) {
    size_t bar = joined.find('|', start);
    bytes.append(joined, start, bar == std::string::npos ? std::string::npos : bar - start);
    bytes += "\r\n";
    if (bar == std::string::npos) return bytes;
    start = bar + 1;
  }
}

// For the name "A" and "0 2" the result is "A", a tab and CR LF, then "A", a tab, ":2" and CR LF.
// Empty numbers give no lines.
std::string RunTool::tags(const std::string& name, const std::string& numbers) {
  std::string bytes;
  size_t start = 0;
  while (start < numbers.size()) {
    size_t blank = numbers.find(' ', start);
    std::string n =
        numbers.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    bytes += name + "\t" + (n == "0" ? "" : ":" + n) + "\r\n";
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return bytes;
}

// Both lists must bring their own line ends, since the next rule is appended directly after them.
std::string RunTool::mapFile(const std::string& functions, const std::string& variables) {
  const std::string rule(80, '-');
  // "関数名変更数\t", "変数名変更数\t"
  const char functionCount[] = "\x8A\xD6\x90\x94\x96\xBC\x95\xCF\x8DX\x90\x94\t";
  const char variableCount[] = "\x95\xCF\x90\x94\x96\xBC\x95\xCF\x8DX\x90\x94\t";
  return rule + "\n" + functionCount + functions + rule + "\n" + variableCount + variables + rule +
         "\n";
}
