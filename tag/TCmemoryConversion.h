// tag/TCmemoryConversion.h: one jmold run over a source that writes nothing, for
// the commands that convert in memory (names, check): the run's tables entered
// from the switches, the output and tag lines only counted, the engine's messages
// captured and given back in UTF-8 with their "FILE:LINE: error:" forms.
#ifndef JMOLD_TAG_TCMEMORYCONVERSION_H
#define JMOLD_TAG_TCMEMORYCONVERSION_H

#include <string>

#include "rename/TCrenameTable.h"

class TCconversionSwitches;
class TCloader;
class TCobserver;

class TCmemoryConversion {
 public:
  enum class Result { Converted, Failed, Unreadable };

  // Converts source as jmold converts it with switches, its includes loaded
  // through loader (borrowed), the facts told to observer when not null. Failed:
  // the engine's messages say why. Unreadable (the source, or its rest part way):
  // after "jmold-tag: cannot read SOURCE" on standard error, no messages. The
  // messages are appended to *messages.
  Result run(const char* source, const TCconversionSwitches& switches, TCloader* loader,
             TCobserver* observer, std::string* messages);
  // The rename tables as the run left them.
  const TCrenameTable& functions() const { return functions_; }
  const TCrenameTable& variables() const { return variables_; }

 private:
  TCrenameTable functions_, variables_;
};

#endif  // JMOLD_TAG_TCMEMORYCONVERSION_H
