// tag/TCtraceFiles.h: loads the tag and map files of converted files into a trace
// filter, from the command line or from a list file, as "trace" and "smap
// --install" both take them, and gives the working folder their names are taken
// from.
#ifndef JMOLD_TAG_TCTRACEFILES_H
#define JMOLD_TAG_TCTRACEFILES_H

#include <string>
#include <vector>

class TCtrace;

class TCtraceFiles {
 public:
  // One line of a list file: a converted file, its tag file and its map file
  // (empty when the line names none).
  struct Listed {
    std::string outFile;
    std::string tagFile;
    std::string mapFile;
  };
  // Reads a list file, one OUTFILE<TAB>TAGFILE[<TAB>MAPFILE] a line, into *listed.
  // A relative name is taken from the list file's folder, so a list names the files
  // beside it wherever the command runs. Returns 1, or 0 after a message when the
  // file cannot be read (nothing given then) or for each line that is malformed.
  static int readList(const char* listFile, std::vector<Listed>* listed);
  // Loads one converted file's tag and map files into trace; 1, or 0 after a
  // message when one could not be read (what could be read is still added).
  static int addTraced(TCtrace* trace, const char* outFile, const char* tagFile,
                       const char* mapFile);
  // Loads every file a list file names (see readList()); 1, or 0 after a message
  // for each line or file that failed.
  static int addListed(TCtrace* trace, const char* listFile);
  // False, after a message naming both, when a save of out by command would
  // replace the tag file or the converted file it was given (which it reads, or
  // writes rules for); true otherwise.
  static bool outputReplacesNone(const char* command, const char* out, const char* tagFile,
                                 const char* outFile);
  // The absolute working folder; "/" when it cannot be learnt.
  static std::string workingDir();
};

#endif  // JMOLD_TAG_TCTRACEFILES_H
