// tests/support/Conversation.cpp: fork and exec with two pipes, reads with poll.
#include "tests/support/Conversation.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program as a child process and talks to it over two pipes, one for its input and one for
// its merged output and errors. Output gathers in one buffer, and a position in it marks what
// earlier waits have consumed. Waiting and finishing both pull more through the same poll-based
// read, bounded by a deadline fixed here at the start.
Conversation::Conversation(const std::vector<std::string>& args, const std::string& folder)
    : deadline_(Clock::now() + kDeadline) {
  signal(SIGPIPE, SIG_IGN);  // a program that died must fail the test, not end it
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    // Held open here, this copy would keep the program from seeing end of input when finish()
    // closes the parent's end.
    close(in[1]);
    close(out[0]);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  // Otherwise the parent's own write end would keep read() from reporting end of output.
  close(out[1]);
  toProgram_ = in[1];
  fromProgram_ = out[0];
}

Conversation::~Conversation() {
  if (toProgram_ >= 0) close(toProgram_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fromProgram_ >= 0) close(fromProgram_);
}

void Conversation::send(const std::string& text) {
  transcript_ += "<<< " + text;
  if (toProgram_ < 0 ||
      write(toProgram_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    transcript_ += "(write failed)\n";
  }
}

std::string Conversation::waitFor(const std::string& text) {
  for (;;) {
    size_t found = output_.find(text, taken_);
    if (found != std::string::npos) {
      std::string before = output_.substr(taken_, found - taken_);
      // With "> ok\n> " buffered, two waits for "> " return "" and then "ok\n", leaving taken_ at
      // 7.
      taken_ = found + text.size();
      return before;
    }
    if (!readMore()) return "(timed out)";
  }
}

std::string Conversation::finish(int* status) {
  if (toProgram_ >= 0) close(toProgram_);
  toProgram_ = -1;
  while (readMore()) {
  }
  std::string rest = output_.substr(taken_);
  taken_ = output_.size();
  *status = -1;
  if (pid_ > 0 && Clock::now() < deadline_) {
    int wstatus = 0;
    if (waitpid(pid_, &wstatus, 0) == pid_) {
      *status = WIFSIGNALED(wstatus) ? 128 + WTERMSIG(wstatus) : WEXITSTATUS(wstatus);
      // Already reaped, so the destructor must not signal or wait for this pid.
      pid_ = -1;
    }
  }
  return rest;
}

// Returns false alike for a passed deadline, end of output and a failed read.
bool Conversation::readMore() {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
  if (fromProgram_ < 0 || left.count() <= 0) return false;
  pollfd p{fromProgram_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(fromProgram_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<size_t>(n));
  return true;
}
