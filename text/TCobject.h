// text/TCobject.h: the named base of the tool's texts. A text's name is the path it
// was last loaded from or saved to, kept byte for byte as the caller gave it.
#ifndef JMOLD_TEXT_TCOBJECT_H
#define JMOLD_TEXT_TCOBJECT_H

#include <string>

class TCobject {
 public:
  TCobject() = default;
  TCobject(const TCobject&) = delete;
  TCobject& operator=(const TCobject&) = delete;
  virtual ~TCobject();

  // The name as zero-terminated bytes; owned by the object, valid until the name
  // changes or the object is destroyed.
  const char* name() const { return name_.c_str(); }
  void setName(const char* name) { name_.assign(name ? name : ""); }

 private:
  std::string name_;
};

#endif  // JMOLD_TEXT_TCOBJECT_H
