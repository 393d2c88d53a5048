// driver/TCdriver.h: one run of the tool: the command line, the run objects, the
// conversion, saving the output, tag and map files, and the console report.
#ifndef JMOLD_DRIVER_TCDRIVER_H
#define JMOLD_DRIVER_TCDRIVER_H

class TCdefTable;

class TCdriver {
 public:
  // Returns the exit status: 0 after a complete run, 1 when the input cannot be
  // read, the conversion fails, a result cannot be saved or memory runs out, and
  // -1 when only the usage text was shown.
  int run(int argc, char** argv);

 private:
  int runGuarded(int argc, char** argv);
  // Scans switches and positionals; false when the usage text ends the run.
  bool scanArguments(int argc, char** argv, TCdefTable* macros);
  static void define(const char* text, TCdefTable* macros);
  static void printUsage();
  int convertAndSave();

  const char* slots_[4] = {nullptr, nullptr, nullptr, nullptr};
  TCdefTable* macros_ = nullptr;
};

#endif  // JMOLD_DRIVER_TCDRIVER_H
