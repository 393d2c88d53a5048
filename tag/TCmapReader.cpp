// tag/TCmapReader.cpp: parses the map file's two lists. Each list starts at its
// count line; a rename line is a tab, the source name, blanks up to the aligned
// "-> " and the generated name.
#include "tag/TCmapReader.h"

#include "rename/TCmapFile.h"
#include "text/TCobjText.h"

int TCmapReader::load(const char* path) {
  functions_.clear();
  variables_.clear();
  TCobjText text;
  if (!text.load(path)) return 0;
  take(text);
  return 1;
}

void TCmapReader::loadBytes(const char* bytes, size_t n) {
  functions_.clear();
  variables_.clear();
  TCobjText text;
  text.loadBytes(bytes, n);
  take(text);
}

const std::string* TCmapReader::functionSource(std::string_view generated) const {
  return find(functions_, generated);
}

const std::string* TCmapReader::variableSource(std::string_view generated) const {
  return find(variables_, generated);
}

void TCmapReader::take(const TCobjText& text) {
  Names* list = nullptr;  // rename lines before the first count line belong nowhere
  for (long i = 0; i < text.lineCount(); ++i) {
    std::string_view line(text.line(i), text.lineLength(i));
    if (!line.empty() && line[0] == '\t') {
      if (list) addEntry(line, list);
    } else {
      list = listOf(line, list);
    }
  }
}

TCmapReader::Names* TCmapReader::listOf(std::string_view line, Names* current) {
  if (line.starts_with(TCmapFile::kFunctionCount)) return &functions_;
  if (line.starts_with(TCmapFile::kVariableCount)) return &variables_;
  return current;
}

// Neither "-" nor ">" nor the blank is ever a Shift-JIS trail byte, and generated
// names hold none of them, so the last "-> " is the one the writer put there.
void TCmapReader::addEntry(std::string_view line, Names* list) {
  size_t arrow = line.rfind(TCmapFile::kArrow);
  if (arrow == std::string_view::npos) return;
  std::string_view generated = line.substr(arrow + TCmapFile::kArrow.size());
  std::string_view source = line.substr(1, arrow - 1);
  while (!source.empty() && source.back() == ' ') source.remove_suffix(1);
  if (source.empty() || generated.empty()) return;
  list->emplace(std::string(generated), std::string(source));
}

const std::string* TCmapReader::find(const Names& list, std::string_view generated) {
  auto it = list.find(std::string(generated));
  return it == list.end() ? nullptr : &it->second;
}
