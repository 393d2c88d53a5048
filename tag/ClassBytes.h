// tag/ClassBytes.h: class files built byte by byte for the tests: big-endian
// numbers, constant pool entries, and a small class to start from.
#ifndef JMOLD_TAG_CLASSBYTES_H
#define JMOLD_TAG_CLASSBYTES_H

#include <string>
#include <vector>

namespace classbytes {

inline std::string u16(unsigned v) {
  return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
}
inline std::string u32(unsigned v) { return u16(v >> 16) + u16(v & 0xFFFF); }
inline std::string utf8(const std::string& s) {
  return "\x01" + u16(static_cast<unsigned>(s.size())) + s;
}
inline std::string ref(int tag, unsigned index) {
  return std::string(1, static_cast<char>(tag)) + u16(index);
}

}  // namespace classbytes

// A class: the pool entries as bytes (count given apart, since a Long or a
// Double takes two), then flags, this 2, super 4, and the rest after the pool.
struct ClassBytes {
  // The class app/Main of Main.java.
  std::vector<std::string> pool = {classbytes::utf8("app/Main"),   classbytes::ref(7, 1),
                                   classbytes::utf8("java/lang/Object"), classbytes::ref(7, 3),
                                   classbytes::utf8("SourceFile"), classbytes::utf8("Main.java")};
  unsigned slots = 7;  // the constant pool count: entries + 1 (+ 1 per Long, Double)
  // No interfaces, fields or methods; the SourceFile attribute naming entry 6.
  std::string members = classbytes::u16(0) + classbytes::u16(0) + classbytes::u16(0);
  std::string attributes =
      classbytes::u16(1) + classbytes::u16(5) + classbytes::u32(2) + classbytes::u16(6);

  std::string bytes() const {
    using namespace classbytes;
    std::string out = "\xCA\xFE\xBA\xBE" + u16(0) + u16(61) + u16(slots);
    for (const std::string& entry : pool) out += entry;
    return out + u16(0x21) + u16(2) + u16(4) + members + attributes;
  }
  // Adds an entry and returns its index.
  unsigned add(const std::string& entry, unsigned width = 1) {
    pool.push_back(entry);
    slots += width;
    return slots - width;
  }
};

#endif  // JMOLD_TAG_CLASSBYTES_H
