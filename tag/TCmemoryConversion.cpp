// tag/TCmemoryConversion.cpp: the run objects of one conversion in memory.
#include "tag/TCmemoryConversion.h"

#include <cstdio>

#include "engine/TCconvert.h"
#include "tag/TCcapturedOutput.h"
#include "tag/TCconversionSwitches.h"
#include "text/TCdefTable.h"
#include "text/TCobjText.h"
#include "text/TCoutText.h"

// The rename tables are members so that functions() and variables() can still answer after the
// run; the macros, texts and conversion end with the call.
TCmemoryConversion::Result TCmemoryConversion::run(const char* source, const TCconversionSwitches& switches,
                                                   TCloader* loader, TCobserver* observer,
                                                   std::string* messages) {
  TCdefTable macros, enums;
  TCobjText input;
  TCoutText output, tag;
  output.discard();
  tag.discard();
  if (!input.open(source)) {
    std::fprintf(stderr, "jmold-tag: cannot read %s\n", source);
    return Result::Unreadable;
  }
  // Only these three tables take entries from the switches; enums goes to the conversion as
  // constructed.
  switches.prepare(&macros, &functions_, &variables_);
  // Held apart from *messages, so that a source failing part way leaves the caller's string
  // untouched.
  std::string captured;
  bool ok;
  {
    // Declared before the conversion, so it is destroyed after it; the block ends both before the
    // message below is printed.
    TCcapturedOutput capture;
    TCconvert conversion(&input, &output, &tag, &macros, &enums, &functions_, &variables_);
    conversion.setLoader(loader);
    switches.prepare(&conversion);
    if (observer) conversion.setObserver(observer);
    ok = conversion.run();
    capture.takeLines(&captured);
  }
  // A source that fails part way is one that cannot be read: its messages go.
  if (input.readFailed()) {
    std::fprintf(stderr, "jmold-tag: cannot read %s\n", source);
    return Result::Unreadable;
  }
  // Reached for Failed too, since the messages tell why.
  messages->append(captured);
  return ok ? Result::Converted : Result::Failed;
}
