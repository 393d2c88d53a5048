// driver/TCconsole.h: jmold's console text is Shift-JIS. On a terminal whose
// locale uses another character set the same text is shown converted to it, so
// the first words a user reads are not mojibake; anywhere else (pipes, files,
// builds, tests) the bytes go out exactly as printed.
#ifndef JMOLD_DRIVER_TCCONSOLE_H
#define JMOLD_DRIVER_TCCONSOLE_H

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>

class TCencoding;

class TCconsole {
 public:
  TCconsole();
  TCconsole(const TCconsole&) = delete;
  TCconsole& operator=(const TCconsole&) = delete;
  // Shows what is still pending and gives stdout back.
  ~TCconsole();

  // When standard output is a terminal and the character set of the locale the
  // environment names is not Shift-JIS, makes stdout a stream that converts to
  // it. The locale is set back to "C" before returning, so nothing else in the
  // run depends on the environment.
  void attach();
  // Converts and writes what is pending, then restores stdout. Safe to repeat.
  void detach();

 private:
  // The character set of the locale the environment names, read with the
  // locale set from it; the locale is "C" again afterwards.
  static std::string localeCodeset();
  // Called by stdio, so nothing may be thrown through them.
  static ssize_t writeHook(void* cookie, const char* data, size_t size) noexcept;
  static int closeHook(void* cookie) noexcept;
  // Converts and writes the complete lines of pending_; all of it when final.
  bool flushLines(bool final) noexcept;

  std::unique_ptr<TCencoding> encoding_;  // Shift-JIS to the locale's set, while attached
  std::string pending_;                   // bytes printed after the last line feed written
  FILE* stream_ = nullptr;                // the converting stream while attached
  FILE* original_ = nullptr;              // stdout before attach
};

#endif  // JMOLD_DRIVER_TCCONSOLE_H
