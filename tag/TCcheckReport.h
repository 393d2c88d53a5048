// tag/TCcheckReport.h: the warnings of "jmold-tag check": what the engine reports
// of a conversion (TCobserver) as "FILE:LINE: warning: MESSAGE" lines, English,
// each saying what jmold does there, and for what the modern syntax reads
// otherwise, that -j keeps it. It follows the sections of each file itself, and
// checks each file's bytes to be Shift-JIS.
#ifndef JMOLD_TAG_TCCHECKREPORT_H
#define JMOLD_TAG_TCCHECKREPORT_H

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TCobserver.h"

class TCcheckReport : public TCobserver {
 public:
  void observe(Fact fact, const char* file, int line, std::string_view text) override;

  // Takes the warning lines of the files ended since the last call, each line
  // ending in a line feed; a line given before is not given again (a header
  // included by several sources).
  std::string takeLines();
  // Whether any warning has been given.
  bool any() const { return given_ != 0; }

 private:
  struct Warning {
    int line;
    std::string message;
  };
  // What is open in a file being converted: its sections, and its warnings.
  struct File {
    std::string name;
    std::vector<Warning> sections;  // the line and "#ifdef X" of each open one
    std::vector<Warning> warnings;
    // Text blocks are warned of once: past one read wrongly, the classic reading
    // is out of step with them, and what it takes for another may be its end.
    bool textBlockWarned = false;
  };
  void warn(int line, std::string message) { files_.back().warnings.push_back({line, std::move(message)}); }
  void begin(const char* file);
  void end();
  void directive(Fact fact, int line, std::string_view word);
  static std::string messageOf(Fact fact, std::string_view text);

  std::vector<File> files_;  // the file being converted last, the files including it before
  std::set<std::string> encodingChecked_;
  std::set<std::string> givenLines_;
  std::string lines_;
  size_t given_ = 0;
};

#endif  // JMOLD_TAG_TCCHECKREPORT_H
