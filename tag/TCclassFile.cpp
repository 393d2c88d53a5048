// tag/TCclassFile.cpp: reads a class file in one pass, checking every count,
// length and constant-pool reference it meets, and writes it back with a new
// SourceDebugExtension. A new attribute name goes at the end of the constant pool,
// so no index that the code, the fields or other attributes hold ever moves.
#include "tag/TCclassFile.h"

#include <utility>

namespace {

const uint32_t kMagic = 0xCAFEBABE;
const uint16_t kFirstMajor = 45;  // Java 1.0
const char kDebugExtension[] = "SourceDebugExtension";
const char kSourceFile[] = "SourceFile";

// Constant pool tags.
enum : uint8_t {
  kUtf8 = 1,
  kInteger = 3,
  kFloat = 4,
  kLong = 5,
  kDouble = 6,
  kClass = 7,
  kString = 8,
  kFieldref = 9,
  kMethodref = 10,
  kInterfaceMethodref = 11,
  kNameAndType = 12,
  kMethodHandle = 15,
  kMethodType = 16,
  kDynamic = 17,
  kInvokeDynamic = 18,
  kModule = 19,
  kPackage = 20,
};

// The bytes an entry holds after its tag, by tag; 0 for the tags no class file
// has (a Utf8 entry holds a length and as many bytes, and is read apart).
// clang-format off
const uint8_t kEntrySize[] = {
    0, 0, 0,  // -, Utf8, -
    4, 4,     // Integer, Float
    8, 8,     // Long, Double
    2, 2,     // Class, String
    4, 4, 4,  // Fieldref, Methodref, InterfaceMethodref
    4,        // NameAndType
    0, 0,     // -, -
    3, 2,     // MethodHandle, MethodType
    4, 4,     // Dynamic, InvokeDynamic
    2, 2,     // Module, Package
};
// clang-format on

size_t entrySize(uint8_t tag) { return tag < sizeof kEntrySize ? kEntrySize[tag] : 0; }

// Modified UTF-8 as a class file holds it: no NUL byte, no byte from 0xF0 on, and
// every lead byte followed by as many continuation bytes as it announces.
bool isModifiedUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
    if (c == 0 || more == 3 || more >= text.size() - i) return false;
    for (size_t k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

void appendU16(uint32_t v, std::string* out) {
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
  out->push_back(static_cast<char>(v & 0xFF));
}

void appendU32(uint32_t v, std::string* out) {
  appendU16(v >> 16, out);
  appendU16(v & 0xFFFF, out);
}

void appendUnit(uint32_t unit, std::string* out) {
  if (unit != 0 && unit < 0x80) {
    out->push_back(static_cast<char>(unit));
  } else if (unit < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (unit >> 6)));
    out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (unit >> 12)));
    out->push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  }
}

// Decodes one well-formed UTF-8 character at text[i] into *code and returns its
// length, or 0 when the bytes there are no such character.
size_t decodeUtf8(std::string_view text, size_t i, uint32_t* code) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  size_t more = c < 0x80                ? 0
                : c >= 0xC2 && c < 0xE0 ? 1
                : c >= 0xE0 && c < 0xF0 ? 2
                : c >= 0xF0 && c < 0xF5 ? 3
                                        : 4;
  if (more == 4 || more >= text.size() - i) return 0;
  uint32_t value = more == 0 ? c : c & (0x3F >> more);
  for (size_t k = 1; k <= more; ++k) {
    unsigned char t = static_cast<unsigned char>(text[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    value = value << 6 | (t & 0x3F);
  }
  static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (value < kLeast[more] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return 0;
  *code = value;
  return more + 1;
}

}  // namespace

// Reads big-endian numbers from the class bytes; the first read past the end
// stops every later one, so a caller checks once after a group of reads.
class TCclassFile::Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  size_t offset() const { return offset_; }
  bool atEnd() const { return offset_ == bytes_.size(); }
  uint32_t u8() { return take(1) ? byte(offset_ - 1) : 0; }
  uint32_t u16() { return take(2) ? byte(offset_ - 2) << 8 | byte(offset_ - 1) : 0; }
  uint32_t u32() {
    uint32_t high = u16();
    return high << 16 | u16();
  }
  bool skip(size_t n) { return take(n); }

 private:
  uint32_t byte(size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  bool take(size_t n) {
    if (!ok_ || n > bytes_.size() - offset_) return ok_ = false;
    offset_ += n;
    return true;
  }
  std::string_view bytes_;
  size_t offset_ = 0;
  bool ok_ = true;
};

int TCclassFile::parse(std::string bytes, std::string* error) {
  *this = TCclassFile();
  bytes_ = std::move(bytes);
  if (readClass(error)) return 1;
  *this = TCclassFile();  // nothing is held after a failure
  return 0;
}

int TCclassFile::readClass(std::string* error) {
  Cursor in(bytes_);
  uint32_t magic = in.u32();
  in.u16();  // minor version
  uint32_t major = in.u16();
  if (!in.ok() || magic != kMagic) return *error = "not a class file", 0;
  if (major < kFirstMajor) return *error = "class file version " + std::to_string(major), 0;
  if (!readPool(&in, error) || !checkPool(error)) return 0;
  in.u16();  // access flags
  uint32_t self = in.u16();
  uint32_t super = in.u16();
  uint32_t interfaces = in.u16();
  for (uint32_t i = 0; i < interfaces; ++i) {
    uint16_t interface = static_cast<uint16_t>(in.u16());
    if (!in.ok()) break;
    if (!checkReference(interface, kClass)) return *error = "an interface is no class constant", 0;
  }
  if (!in.ok()) return *error = "the file ends inside the class header", 0;
  if (!checkReference(static_cast<uint16_t>(self), kClass) ||
      (super != 0 && !checkReference(static_cast<uint16_t>(super), kClass))) {
    return *error = "this or the super class is no class constant", 0;
  }
  className_ = utf8(u16(pool_[self].offset));
  if (!readMembers(&in, "fields", error) || !readMembers(&in, "methods", error)) return 0;
  attributesBegin_ = in.offset();
  if (!readAttributes(&in, &attributes_, error)) return 0;
  if (!in.atEnd()) return *error = "bytes after the end of the class", 0;
  return readClassAttributes(error);
}

// Reads where each entry lies; checkPool then checks what the entries say, since
// an entry may refer to one further on.
int TCclassFile::readPool(Cursor* in, std::string* error) {
  uint32_t count = in->u16();
  if (in->ok() && count == 0) return *error = "the constant pool has no size", 0;
  pool_.assign(count, Constant());
  for (uint32_t i = 1; i < count && in->ok(); ++i) {
    uint8_t tag = static_cast<uint8_t>(in->u8());
    pool_[i] = Constant{tag, in->offset()};
    size_t size = tag == kUtf8 ? in->u16() : entrySize(tag);
    // An unknown tag is reported by checkPool; its size is unknown, so stop.
    if (tag != kUtf8 && size == 0) break;
    in->skip(size);
    // A Long or a Double takes two slots; the second may not be used.
    if (tag == kLong || tag == kDouble) {
      if (++i == count) return *error = "a Long or a Double fills the last pool entry", 0;
    }
  }
  poolEnd_ = in->offset();
  if (!in->ok()) return *error = "the file ends inside the constant pool", 0;
  return 1;
}

int TCclassFile::checkPool(std::string* error) const {
  for (size_t i = 1; i < pool_.size(); ++i) {
    const Constant& c = pool_[i];
    bool ok = true;
    switch (c.tag) {
      case 0:
        ok = i > 1 && (pool_[i - 1].tag == kLong || pool_[i - 1].tag == kDouble);
        break;
      case kUtf8:
        ok = isModifiedUtf8(utf8(static_cast<uint16_t>(i)));
        break;
      case kInteger:
      case kFloat:
      case kLong:
      case kDouble:
        break;
      case kClass:
      case kString:
      case kMethodType:
      case kModule:
      case kPackage:
        ok = checkReference(u16(c.offset), kUtf8);
        break;
      case kFieldref:
      case kMethodref:
      case kInterfaceMethodref:
        ok = checkReference(u16(c.offset), kClass) &&
             checkReference(u16(c.offset + 2), kNameAndType);
        break;
      case kNameAndType:
        ok = checkReference(u16(c.offset), kUtf8) && checkReference(u16(c.offset + 2), kUtf8);
        break;
      case kMethodHandle:
        ok = checkMethodHandle(c);
        break;
      case kDynamic:
      case kInvokeDynamic:
        ok = checkReference(u16(c.offset + 2), kNameAndType);
        break;
      default:
        return *error = "unknown constant pool tag " + std::to_string(c.tag) + " at entry " +
                        std::to_string(i),
               0;
    }
    if (!ok) return *error = "constant pool entry " + std::to_string(i) + " is malformed", 0;
  }
  return 1;
}

// Kinds 1 to 4 get or put a field; 5 to 9 call a method (9 through an interface).
int TCclassFile::checkMethodHandle(const Constant& c) const {
  uint32_t kind = static_cast<unsigned char>(bytes_[c.offset]);
  uint16_t target = u16(c.offset + 1);
  if (kind >= 1 && kind <= 4) return checkReference(target, kFieldref);
  if (kind == 9) return checkReference(target, kInterfaceMethodref);
  if (kind >= 5 && kind <= 8) {
    return checkReference(target, kMethodref) || checkReference(target, kInterfaceMethodref);
  }
  return 0;
}

int TCclassFile::checkReference(uint16_t index, uint8_t tag) const {
  return index > 0 && index < pool_.size() && pool_[index].tag == tag;
}

// Fields and methods have the same shape: flags, name, descriptor, attributes.
int TCclassFile::readMembers(Cursor* in, const char* what, std::string* error) {
  uint32_t count = in->u16();
  std::vector<Attribute> ignored;
  for (uint32_t i = 0; i < count && in->ok(); ++i) {
    in->u16();  // access flags
    uint16_t name = static_cast<uint16_t>(in->u16());
    uint16_t descriptor = static_cast<uint16_t>(in->u16());
    if (!in->ok()) break;
    if (!checkReference(name, kUtf8) || !checkReference(descriptor, kUtf8)) {
      return *error = std::string("a name or descriptor of the ") + what + " is no string", 0;
    }
    ignored.clear();
    if (!readAttributes(in, &ignored, error)) return 0;
  }
  if (!in->ok()) return *error = std::string("the file ends inside the ") + what, 0;
  return 1;
}

int TCclassFile::readAttributes(Cursor* in, std::vector<Attribute>* list, std::string* error) {
  uint32_t count = in->u16();
  for (uint32_t i = 0; i < count && in->ok(); ++i) {
    Attribute a;
    a.begin = in->offset();
    a.nameIndex = static_cast<uint16_t>(in->u16());
    uint32_t length = in->u32();
    if (in->ok() && !checkReference(a.nameIndex, kUtf8)) {
      return *error = "an attribute name is no string", 0;
    }
    in->skip(length);
    a.end = in->offset();
    list->push_back(a);
  }
  if (!in->ok()) return *error = "the file ends inside an attribute", 0;
  return 1;
}

// A class holds at most one SourceFile attribute, of exactly two bytes.
int TCclassFile::readClassAttributes(std::string* error) {
  int sourceFiles = 0;
  for (const Attribute& a : attributes_) {
    if (utf8(a.nameIndex) != kSourceFile) continue;
    uint16_t name = a.end - a.begin == 8 ? u16(a.begin + 6) : 0;
    if (++sourceFiles > 1 || !checkReference(name, kUtf8)) {
      return *error = "malformed SourceFile attribute", 0;
    }
    sourceFile_ = utf8(name);
  }
  return 1;
}

int TCclassFile::debugExtension(std::string_view* text) const {
  for (const Attribute& a : attributes_) {
    if (utf8(a.nameIndex) != kDebugExtension) continue;
    *text = std::string_view(bytes_).substr(a.begin + 6, a.end - a.begin - 6);
    return 1;
  }
  return 0;
}

bool TCclassFile::debugExtensionFits(size_t n, std::string* error) {
  if (n <= kMaxDebugExtension) return true;
  *error = "the source map takes " + std::to_string(n) + " bytes, more than the " +
           std::to_string(kMaxDebugExtension) + " a class file may hold";
  return false;
}

int TCclassFile::withDebugExtension(std::string_view text, std::string* out,
                                    std::string* error) const {
  if (!debugExtensionFits(text.size(), error)) return 0;
  uint16_t name = findUtf8(kDebugExtension);
  size_t count = pool_.size();
  if (!name && count >= 0xFFFF) return *error = "the constant pool is full", 0;
  uint32_t keptCount = 0;
  for (const Attribute& a : attributes_) keptCount += utf8(a.nameIndex) != kDebugExtension;
  if (keptCount >= 0xFFFF) return *error = "the class has no room for another attribute", 0;
  std::string result(bytes_, 0, 8);
  appendU16(static_cast<uint32_t>(name ? count : count + 1), &result);
  result.append(bytes_, 10, poolEnd_ - 10);
  if (!name) {
    name = static_cast<uint16_t>(count);
    result.push_back(static_cast<char>(kUtf8));
    appendU16(sizeof kDebugExtension - 1, &result);
    result.append(kDebugExtension);
  }
  result.append(bytes_, poolEnd_, attributesBegin_ - poolEnd_);
  appendU16(keptCount + 1, &result);
  for (const Attribute& a : attributes_) {
    if (utf8(a.nameIndex) != kDebugExtension) result.append(bytes_, a.begin, a.end - a.begin);
  }
  appendU16(name, &result);
  appendU32(static_cast<uint32_t>(text.size()), &result);
  result.append(text);
  *out = std::move(result);
  return 1;
}

void TCclassFile::appendModifiedUtf8(std::string_view utf8, std::string* out) {
  for (size_t i = 0; i < utf8.size();) {
    uint32_t code = 0;
    size_t length = decodeUtf8(utf8, i, &code);
    if (length == 0) {
      code = static_cast<unsigned char>(utf8[i]);
      length = 1;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      appendUnit(0xD800 + (code >> 10), out);
      appendUnit(0xDC00 + (code & 0x3FF), out);
    } else {
      appendUnit(code, out);
    }
    i += length;
  }
}

std::string_view TCclassFile::utf8(uint16_t index) const {
  size_t offset = pool_[index].offset;
  return std::string_view(bytes_).substr(offset + 2, u16(offset));
}

uint16_t TCclassFile::u16(size_t offset) const {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes_[offset]) << 8 |
                               static_cast<unsigned char>(bytes_[offset + 1]));
}

// The pool index of a Utf8 constant holding text, or 0 when there is none.
uint16_t TCclassFile::findUtf8(std::string_view text) const {
  for (size_t i = 1; i < pool_.size(); ++i) {
    if (pool_[i].tag == kUtf8 && utf8(static_cast<uint16_t>(i)) == text) {
      return static_cast<uint16_t>(i);
    }
  }
  return 0;
}
