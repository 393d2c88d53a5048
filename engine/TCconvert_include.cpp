// engine/TCconvert_include.cpp: #include converts the named file in place through a
// nested context that shares the output, the tag text and every table.
#include "engine/TCconvert.h"

#include <cstdio>
#include <string>

#include "engine/TCloader.h"
#include "text/TCobjText.h"
#include "text/TCpath.h"

namespace {

// "ファイルが開けません %s :%d  \"%s\"\n"
const char kMsgCannotOpen[] =
    "\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1 %s :%d  \"%s\"\n";
// "#includeのネストが深すぎます %s :%d  \"%s\"\n"
const char kMsgTooDeep[] =
    "#include\x82\xCC\x83l\x83X\x83g\x82\xAA\x90[\x82\xB7\x82\xAC\x82\xDC\x82\xB7 %s :%d  \"%s\"\n";
// "#includeが多すぎます %s :%d  \"%s\"\n"
const char kMsgTooMany[] =
    "#include\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7 %s :%d  \"%s\"\n";
// "ファイル名に改行が含まれています %s :%d  \"%s\"\n"
const char kMsgNameWithLineBreak[] =
    "\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xC9\x89\xFC\x8Ds\x82\xAA\x8A\xDC\x82\xDC\x82\xEA"
    "\x82\xC4\x82\xA2\x82\xDC\x82\xB7 %s :%d  \"%s\"\n";

// What one inclusion costs beside its text, in codes of the size guard.
const uint64_t kIncludeCost = 4096;

// Codes of a loaded text, counting one per byte: never fewer than it decodes to.
uint64_t textCodes(const TCobjText& text) { return text.terminatedBytes(); }

}  // namespace

// A quoted name loses its first and last code, whatever they are. After "<" the
// name is the text of the tokens up to ">", or up to a line break or the end of
// the input, which is consumed as well.
bool TCconvert::readIncludeName(TCstring* name) {
  const TCstring& first = nextToken();
  if (!first.is("<")) {
    name->assign(&first);
    name->dropFront(1);
    name->dropBack(1);
    return true;
  }
  for (;;) {
    const TCstring& t = nextToken();
    if (t.length() == 0 || t.at(0) == '\n' || t.is(">")) return true;
    name->append(&t);
  }
}

bool TCconvert::includeDirective() {
  TCstring name;
  readIncludeName(&name);
  std::string written(name.narrow());
  TCpath path;
  path.set(src_.input()->name());
  std::string resolved(path.resolve(written.c_str()));
  // The name begins every tag line of the file, which a line break would split
  // (a name from replacement text can hold one).
  if (written.find_first_of("\r\n") != std::string::npos) {
    std::printf(kMsgNameWithLineBreak, src_.input()->name(), src_.lineNumber(), written.c_str());
    return false;
  }
  if (depth_ >= kMaxIncludeDepth) {
    std::printf(kMsgTooDeep, src_.input()->name(), src_.lineNumber(), written.c_str());
    return false;
  }
  if (totals_->inclusions >= kMaxInclusions) {
    std::printf(kMsgTooMany, src_.input()->name(), src_.lineNumber(), written.c_str());
    return false;
  }
  TCobjText text;
  TCloader fileSystem;
  TCloader* loader = loader_ ? loader_ : &fileSystem;
  if (!loader->load(&text, resolved.c_str())) {
    std::printf(kMsgCannotOpen, src_.input()->name(), src_.lineNumber(), written.c_str());
    return false;
  }
  uint64_t codes = textCodes(text);
  ++totals_->inclusions;
  totals_->codes += codes;
  if (totals_->codes > kMaxIncludedCodes) {
    std::printf(kMsgTooMany, src_.input()->name(), src_.lineNumber(), written.c_str());
    return false;
  }
  // An include put in front of the line by an expansion is work without progress
  // through the source: its text, and a fixed share for opening and converting a
  // file at all, count toward the size guard of the run, so a macro that includes
  // a file and then itself again stops in bounded time however small the file.
  if (guard().running() && !countRunCodes(codes + kIncludeCost)) return false;
  TCconvert nested(&text, out_.output(), out_.tag(), macros_, enums_, funcRenames_, varRenames_);
  nested.loader_ = loader_;
  nested.stopWhen(guard().stopFlag());
  nested.src_.setFastPaths(src_.fastPaths());
  nested.depth_ = depth_ + 1;
  nested.totals_ = totals_;
  nested.src_.setSyntax(src_.syntax());
  nested.watch_.observer = watch_.observer;
  bool converted = nested.run();
  // A "#pragma modern" in the file holds for the rest of the run.
  src_.setSyntax(nested.src_.syntax());
  return converted;
}
