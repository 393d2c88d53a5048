// text/TCnameKey.h: the compact form in which tables keep names: the Shift-JIS
// bytes of the codes when decoding those bytes gives the same codes back (every
// name read from a source), else a 0xFF byte and then two bytes per code, high
// byte first. A name has exactly one key, so two names are equal when their keys
// hold the same bytes; 0xFF never starts a character, so the two forms never meet.
#ifndef JMOLD_TEXT_TCNAMEKEY_H
#define JMOLD_TEXT_TCNAMEKEY_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TCstring;

class TCnameKey {
 public:
  // Replaces *out with the key of the codes.
  static void encode(std::u16string_view codes, std::string* out);
  static void encode(const TCstring& name, std::string* out);
  // Replaces *out with the codes of key.
  static void decode(std::string_view key, TCstring* out);
  // True for the second form, the one that is not Shift-JIS bytes.
  static bool isCodeForm(std::string_view key) {
    return !key.empty() && static_cast<unsigned char>(key[0]) == 0xFF;
  }
  // Appends what TCstring::appendNarrowTo gives for the codes of key: the key itself
  // in the first form; in the second, the codes' bytes up to the first 0 code.
  static void appendNarrow(std::string_view key, std::string* out);
  // The length of that narrow form.
  static size_t narrowSize(std::string_view key);
  // TCstring::compare's order of the codes of a and b, code by code as unsigned
  // values, a prefix first: +1 when a orders first, -1 when b does, 0 when equal.
  static int compare(std::string_view a, std::string_view b);
  // Eight bytes that order as the key's first codes do: when a's are below b's, a
  // orders first; when they are equal, only compare() tells. For sorting many keys
  // without reading each one again and again.
  static uint64_t orderPrefix(std::string_view key);
  // Strict "orders first" for ordered containers of keys.
  struct Before {
    bool operator()(std::string_view a, std::string_view b) const { return compare(a, b) > 0; }
  };
};

#endif  // JMOLD_TEXT_TCNAMEKEY_H
