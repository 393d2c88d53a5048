// engine/TCrunSetup.h: what the switches of a run enter into its tables before the
// conversion starts: -d definitions and -r reserved names. jmold and jmold-tag
// names both use it, so that the two convert a source alike.
#ifndef JMOLD_ENGINE_TCRUNSETUP_H
#define JMOLD_ENGINE_TCRUNSETUP_H

class TCdefTable;
class TCrenameTable;

class TCrunSetup {
 public:
  // text follows the letter of -d: the name up to the first "=", the value after
  // it (empty without one). Every byte is one code: a switch is not read as
  // Shift-JIS. Nothing when text is empty; an empty name is refused by the table.
  static void define(const char* text, TCdefTable* macros);
  // text follows the letter of -r: reserved in both name spaces, as
  // "#pragma reserve" at the top of the input would. Nothing when text is empty.
  static void reserve(const char* text, TCrenameTable* functions, TCrenameTable* variables);
  // The name the modern syntax (-j, #pragma modern) reserves in both name spaces:
  // "_", a keyword from Java 9 on, which it never generates.
  static constexpr char kModernReserved[] = "_";
};

#endif  // JMOLD_ENGINE_TCRUNSETUP_H
