// driver/TCdriver.h: one run of the tool: the command line, the run objects, the
// conversion, saving the output, tag and map files, and the console report.
#ifndef JMOLD_DRIVER_TCDRIVER_H
#define JMOLD_DRIVER_TCDRIVER_H

#include <vector>

class TCdefTable;
class TCfile;
class TCoutText;
class TCrecordingLoader;
class TCrenameTable;

class TCdriver {
 public:
  // Returns the exit status: 0 after a complete run or --version, 1 when the
  // input cannot be read, the conversion fails, a result cannot be saved or
  // memory runs out, and -1 when only the usage text was shown (help, too few
  // file names, an unknown switch).
  int run(int argc, char** argv);

 private:
  // How the scan of the command line ends.
  enum class Scan { Accepted, Help, Version, Refused };

  int runGuarded(int argc, char** argv);
  Scan scanArguments(int argc, char** argv);
  Scan scanGroup(const char* arg);
  void fillSlot(const char* arg);
  static void printUsage();
  // False, with its message, when an output path names the input or the file of
  // an earlier output path.
  bool checkOutputPaths() const;
  // Enters -r names and the names file into the tables; 0 after a message when
  // the names file cannot be read or is not in the map format.
  int prepareNames(TCrenameTable* functions, TCrenameTable* variables) const;
  int convertAndSave();
  // False, with its message, when an output path names a file the conversion
  // included.
  bool outputsReplaceNoInclude(const TCrecordingLoader& loader) const;
  // Saves output, tag and map together; the exit status (1 after the message).
  int saveAll(TCoutText* output, TCfile* outFile, TCoutText* tag, TCfile* tagFile,
              const TCrenameTable& functions, const TCrenameTable& variables) const;

  // The positional arguments, in the order they fill: each points into argv.
  const char* inFile_ = nullptr;
  const char* outFile_ = nullptr;
  const char* tagFile_ = nullptr;
  const char* mapFile_ = nullptr;
  // The switches' texts, pointing into argv as well.
  const char* namesFile_ = nullptr;    // the file of -m, or null
  std::vector<const char*> reserved_;  // the names of -r, in order
  bool modern_ = false;                // -j: the modern syntax from the start
  TCdefTable* macros_ = nullptr;  // the run's macro table, which -d fills
};

#endif  // JMOLD_DRIVER_TCDRIVER_H
