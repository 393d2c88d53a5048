// tests/support/Conversation.h: a program run with its standard input and its
// output (standard error merged in) on pipes, for tests that talk to it: jdb
// driven command by command, a prompt that must show before the answer is typed.
// Every wait is for a text the program prints, so nothing depends on how fast it
// runs; one generous deadline for the whole conversation only keeps a broken run
// from hanging the test.
#ifndef JMOLD_TESTS_SUPPORT_CONVERSATION_H
#define JMOLD_TESTS_SUPPORT_CONVERSATION_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class Conversation {
 public:
  // Starts args[0] (looked up in PATH) with args, in folder when it is not empty.
  explicit Conversation(const std::vector<std::string>& args, const std::string& folder = "");
  // Ends the program (SIGKILL) if it still runs.
  ~Conversation();
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  pid_t pid() const { return pid_; }
  // Writes text to the program's input.
  void send(const std::string& text);
  // Writes command and a line feed.
  void sendLine(const std::string& command) { send(command + "\n"); }
  // Reads until text appears after what earlier waits took; returns what came
  // before it, or "(timed out)" when the program ended or the deadline passed
  // first.
  std::string waitFor(const std::string& text);
  // Closes the program's input, reads its output to the end and waits for it;
  // returns what came after the last wait, and its exit status in *status (128 +
  // the signal for one that ended it, -1 past the deadline).
  std::string finish(int* status);
  // Everything sent and read so far, for a failure's message.
  std::string transcript() const { return transcript_ + output_; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kDeadline{240};

  bool readMore();

  Clock::time_point deadline_;
  pid_t pid_ = -1;
  int toProgram_ = -1;
  int fromProgram_ = -1;
  std::string output_;
  size_t taken_ = 0;
  std::string transcript_;
};

#endif  // JMOLD_TESTS_SUPPORT_CONVERSATION_H
