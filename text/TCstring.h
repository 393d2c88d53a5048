// text/TCstring.h: a string of character codes in which one Shift-JIS character is
// one code (a double-byte character is lead * 256 + trail). Every token, source
// line, definition and generated name of the tool is held in one of these.
#ifndef JMOLD_TEXT_TCSTRING_H
#define JMOLD_TEXT_TCSTRING_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TCstring {
 public:
  // Character classes; they drive the tokenizer and every identifier test.
  enum {
    CharControl = 0,
    CharBlank = 1,
    CharSymbol = 2,
    CharDigit = 3,
    CharUpper = 4,
    CharLower = 5,
    CharKana = 6,
    CharWide = 7,
  };

  TCstring() = default;
  explicit TCstring(const char* text);
  TCstring(const TCstring& other);
  TCstring(TCstring&& other) noexcept;
  TCstring& operator=(const TCstring& other);
  TCstring& operator=(TCstring&& other) noexcept;
  ~TCstring();

  uint32_t length() const { return length_; }
  // The code at index i, or 0 past the end (an index is unsigned, so -1 is past it).
  uint32_t at(uint32_t i) const { return i < length_ ? buf_[start_ + i] : 0; }
  int charClass(uint32_t i) const { return classOf(at(i)); }
  static int classOf(uint32_t code) { return code > 0xFF ? int(CharWide) : int(kClassTable[code]); }
  // A name starts with the underscore or a letter and goes on with those and digits.
  static bool isIdentifierStart(uint32_t code) {
    int k = classOf(code);
    return code == '_' || k == CharUpper || k == CharLower;
  }
  static bool isIdentifierPart(uint32_t code) {
    return isIdentifierStart(code) || classOf(code) == CharDigit;
  }
  static bool isBlank(uint32_t code) { return code == ' ' || code == '\t'; }
  // isIdentifierPart for a byte of undecoded text, by one table look: names are
  // ASCII, so no byte from 0x80 on is part of one.
  static bool isNameByte(unsigned char b) { return kNameBytes.has[b]; }
  // A flag per byte value; a plain array, which the byte loops index best.
  struct ByteSet {
    bool has[256];
  };
  // Made from the class table when the program is built.
  static const ByteSet kNameBytes;
  // The class of every code up to 0xFF.
  static const std::array<unsigned char, 256> kClassTable;
  // What each byte of undecoded Shift-JIS text is where a character starts: 1 a
  // character of its own, 2 the lead byte of a pair, 0 a byte that decoding drops.
  // Every scanner of undecoded bytes takes its rules from this one table.
  static const unsigned char kByteTable[256];
  static bool isLeadByte(unsigned char b) { return kByteTable[b] == 2; }
  static bool isDroppedByte(unsigned char b) { return kByteTable[b] == 0; }

  // 1 when both hold the same codes, else 0.
  int equals(const TCstring& other) const;
  // True when the codes are exactly the bytes of the ASCII text (a token test).
  bool is(const char* ascii) const;
  // +1 when this string orders first, -1 when it orders last, 0 when equal: the
  // reverse of strcmp. Code by code as unsigned values; a prefix orders first.
  int compare(const TCstring& other) const;
  // Shift-JIS bytes of the codes up to the first 0 code, zero-terminated. Owned by
  // the string; valid until the next narrow(), clear() or destruction.
  const char* narrow() const;
  // Appends the narrow form to out without touching the narrow cache.
  void appendNarrowTo(std::string* out) const;
  // Writes the narrow form (no terminating 0) to out, which has room for twice
  // length() bytes; returns the bytes written.
  size_t narrowInto(char* out) const { return narrowPrefixInto(length_, out); }
  // The same for the first n codes.
  size_t narrowPrefixInto(uint32_t n, char* out) const;
  // Reads a signed number from the front: signs and blanks, then decimal or 0x hex,
  // wrapping in 32 bits. With consume non-zero the number read is removed.
  int32_t toInt(int consume);

  void assign(const char* text);
  void assign(const char* text, size_t bytes);
  void assign(const TCstring* other);
  void append(const char* text);
  void append(const char* text, size_t bytes);
  void append(const TCstring* other);
  void append(uint32_t code);
  // Appends codes held elsewhere (not this string's own).
  void append(std::u16string_view codes);
  // Appends codes [begin, end) of other; begin and end are clamped to its length.
  void appendSlice(const TCstring& other, uint32_t begin, uint32_t end);
  void prepend(uint32_t code);
  // Puts other's codes in front. Amortised: the room in front grows with the
  // string, so putting text in front again and again costs only what is put.
  void prepend(const TCstring* other);
  // Puts codes held elsewhere (not this string's own) in front.
  void prepend(std::u16string_view codes);
  void dropFront(uint32_t n);
  void dropBack(uint32_t n);
  void clear();
  // Appends to target at most count codes from index start; returns how many.
  uint32_t appendRangeTo(TCstring* target, uint32_t start, uint32_t count) const;

  // Codes as a view, valid until the string changes.
  std::u16string_view view() const { return std::u16string_view(buf_ + start_, length_); }
  const char16_t* data() const { return buf_ + start_; }

  // 1 for a one-byte character, 2 for a lead byte, 0 for a byte that gives no code.
  static int charBytes(const char* p) { return kByteTable[static_cast<unsigned char>(*p)]; }
  // Decodes bytes into out, which has room for one code a byte; returns the codes
  // written.
  static uint32_t decodeInto(char16_t* out, const char* text, size_t bytes);
  // Appends to out the bytes that decode to exactly these codes again and returns
  // true; false, out unchanged, when there are none: a code up to 0xFF that is no
  // character of its own (a lead byte alone, a byte decoding drops, 0).
  static bool narrowExactly(std::u16string_view codes, std::string* out);
  // Number of codes that reading the zero-terminated text gives.
  static uint32_t countChars(const char* text);
  static uint32_t countChars(const char* text, size_t bytes);

 private:
  // Makes room for n more codes at the back.
  void reserveBack(uint32_t n);
  // Makes room for n more codes at the front.
  void reserveFront(uint32_t n);
  void releaseCodes();

  // Codes live in buf_[start_, start_ + length_); the room before start_ lets the
  // tokenizer drop from the front and expansion put text in front without moving
  // the rest of a line. Every code of this system fits in 16 bits.
  char16_t* buf_ = nullptr;
  uint32_t cap_ = 0;
  uint32_t start_ = 0;
  uint32_t length_ = 0;
  mutable std::unique_ptr<std::string> narrowCache_;  // made by the first narrow()
};

#endif  // JMOLD_TEXT_TCSTRING_H
