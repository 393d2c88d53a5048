// engine/TCloader.h: how an included file's text is loaded. The tool loads from the
// file system; a harness can serve names from memory so that input can never reach
// the host's own files.
#ifndef JMOLD_ENGINE_TCLOADER_H
#define JMOLD_ENGINE_TCLOADER_H

class TCobjText;

class TCloader {
 public:
  virtual ~TCloader();
  // Loads path into text and names the text after it. Returns 1, or 0 when the
  // file cannot be opened or read (text unchanged).
  virtual int load(TCobjText* text, const char* path);
};

#endif  // JMOLD_ENGINE_TCLOADER_H
