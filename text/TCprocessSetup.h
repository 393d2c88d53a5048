// text/TCprocessSetup.h: what makes a tool safe to run unattended, for both
// programs' entry points: closed standard descriptors put on /dev/null, SIGXFSZ and
// SIGPIPE ignored so that a write past a size limit or to a reader that went away
// fails with a message, and the temporary files of saves removed on INT, TERM and
// HUP. A command a tool starts gets the dispositions it was started with back.
#ifndef JMOLD_TEXT_TCPROCESSSETUP_H
#define JMOLD_TEXT_TCPROCESSSETUP_H

class TCprocessSetup {
 public:
  // Call first thing in main(), before any file is opened.
  static void prepare();
  // In a child between fork and exec (async-signal-safe): SIGXFSZ and SIGPIPE as
  // the tool found them, every other signal at its default unless it was ignored
  // at start, and the signal mask the tool was started with.
  static void restoreInChild();
};

#endif  // JMOLD_TEXT_TCPROCESSSETUP_H
