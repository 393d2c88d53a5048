// rename/TCnamesFile.h: reads a program's names file, the map-format list of every
// marked name of a program with the name it gets in every source (written by
// jmold-tag names), into the fixed sets of the two rename tables.
#ifndef JMOLD_RENAME_TCNAMESFILE_H
#define JMOLD_RENAME_TCNAMESFILE_H

class TCobjText;
class TCrenameTable;

class TCnamesFile {
 public:
  enum Result {
    Read,
    CannotOpen,  // the file cannot be opened or read
    Malformed,   // a line is not in the map format; *badLine names it
  };
  // Switches both tables to fixed names and enters the pairs of the function list
  // and of the variable list. On Malformed the tables may hold some pairs.
  static Result read(const char* path, TCrenameTable* functions, TCrenameTable* variables,
                     long* badLine);
  // The same for lines already loaded: 0, or the number (from 1) of the first line
  // that is wrong, or of the line that is missing.
  static long take(const TCobjText& text, TCrenameTable* functions, TCrenameTable* variables);
};

#endif  // JMOLD_RENAME_TCNAMESFILE_H
