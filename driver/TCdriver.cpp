// driver/TCdriver.cpp: the run sequence. All console text is Shift-JIS.
#include "driver/TCdriver.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "driver/TCtime.h"
#include "engine/TCconvert.h"
#include "engine/TCrecordingLoader.h"
#include "engine/TCrunSetup.h"
#include "rename/TCmapFile.h"
#include "rename/TCnamesFile.h"
#include "rename/TCrenameTable.h"
#include "text/TCdefTable.h"
#include "text/TCfile.h"
#include "text/TCfileIdentity.h"
#include "text/TCobjText.h"
#include "text/TCoutText.h"
#include "text/TCsaveGroup.h"

namespace {

// Characters that start a switch group. On this platform "/" begins an absolute
// path, so only "-" does (Windows would add "/").
const char kSwitchChars[] = "-";

// "jmold ver.0.10.5 2005/11/03   By.ぽこな\n"
const char kBanner[] = "jmold ver.0.10.5 2005/11/03   By.\x82\xDB\x82\xB1\x82\xC8\n";
const char kRule[] = "----------------------------------------\n";
const char* const kUsage[] = {
    " jmold [-h] [-j] [-d[name[=val]]] [-rname] [-mnamesFile] inFile outFile [tagFile] [mapFile]\n",
    // "\t-h\t\tヘルプ表示\n"
    "\t-h\t\t\x83w\x83\x8B\x83v\x95\\\x8E\xA6\n",
    // "\t-j\t\t現在のJava構文(注釈・enum型・テキストブロック)\n"
    "\t-j\t\t\x8C\xBB\x8D\xDD\x82\xCC" "Java\x8D\\\x95\xB6(\x92\x8D\x8E\xDF\x81" "E" "enum\x8C^\x81" "E"
    "\x83" "e\x83" "L\x83X\x83g\x83u\x83\x8D\x83" "b\x83N)\n",
    // "\t-d[name[=val]]\tマクロ定義(\"#define\"と同等)\n"
    "\t-d[name[=val]]\t\x83}\x83N\x83\x8D\x92\xE8\x8B`(\"#define\"\x82\xC6\x93\xAF\x93\x99)\n",
    // "\t-rname\t\t予約名(\"#pragma reserve\"と同等)\n"
    "\t-rname\t\t\x97\\\x96\xF1\x96\xBC(\"#pragma reserve\"\x82\xC6\x93\xAF\x93\x99)\n",
    // "\t-mnamesFile\t名前ファイル(jmold-tag namesで作成)\n"
    "\t-mnamesFile\t\x96\xBC\x91O\x83t\x83@\x83" "C\x83\x8B(jmold-tag names\x82\xC5\x8D\xEC\x90\xAC)\n",
    "\n",
    // "\tinFile\t入力ファイル(必須)\n"
    "\tinFile\t\x93\xFC\x97\xCD\x83t\x83@\x83" "C\x83\x8B(\x95K\x90{)\n",
    // "\toutFile\t出力ファイル(必須)\n"
    "\toutFile\t\x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B(\x95K\x90{)\n",
    // "\ttagFile\tタグ出力ファイル(オプション)\n"
    "\ttagFile\t\x83^\x83O\x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B(\x83I\x83v\x83V\x83\x87\x83\x93)\n",
    // "\tmapFile\t関数・変数名前変更一覧(オプション)\n"
    "\tmapFile\t\x8A\xD6\x90\x94\x81" "E\x95\xCF\x90\x94\x96\xBC\x91O\x95\xCF\x8DX\x88\xEA\x97\x97"
    "(\x83I\x83v\x83V\x83\x87\x83\x93)\n",
    "\n",
};
// "不明なスイッチです %s\n"
const char kMsgUnknownSwitch[] =
    "\x95s\x96\xBE\x82\xC8\x83X\x83" "C\x83" "b\x83`\x82\xC5\x82\xB7 %s\n";
// "引数が足りません。\n"
const char kMsgTooFew[] = "\x88\xF8\x90\x94\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B\n";
// "入力 %s\n", "出力 %s\n"
const char kMsgInput[] = "\x93\xFC\x97\xCD %s\n";
const char kMsgOutput[] = "\x8Fo\x97\xCD %s\n";
// "ファイルが開けません %s\n"
const char kMsgCannotOpen[] =
    "\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1 %s\n";
// "名前ファイルが不正です %s :%d\n"
const char kMsgBadNamesFile[] =
    "\x96\xBC\x91O\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7 %s :%d\n";
// "ファイル名に改行が含まれています %s\n"
const char kMsgNameWithLineBreak[] =
    "\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xC9\x89\xFC\x8Ds\x82\xAA\x8A\xDC\x82\xDC\x82\xEA"
    "\x82\xC4\x82\xA2\x82\xDC\x82\xB7 %s\n";
// "変換に失敗しました\n"
const char kMsgConvertFailed[] = "\x95\xCF\x8A\xB7\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n";
// "保存できませんでした %s\n"
const char kMsgCannotSave[] =
    "\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD %s\n";
// "変換時間 %2d分%2d秒%d\n"
const char kMsgTime[] = "\x95\xCF\x8A\xB7\x8E\x9E\x8A\xD4 %2d\x95\xAA%2d\x95" "b%d\n";
// "終了しました\n"
const char kMsgDone[] = "\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n";
// "入力ファイルと同じです %s\n"
const char kMsgSameAsInput[] =
    "\x93\xFC\x97\xCD\x83t\x83@\x83" "C\x83\x8B\x82\xC6\x93\xAF\x82\xB6\x82\xC5\x82\xB7 %s\n";
// "出力ファイルが重複しています %s\n"
const char kMsgDuplicateOutput[] =
    "\x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x8F" "d\x95\xA1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7 %s\n";
// "メモリが足りません\n"
const char kMsgNoMemory[] = "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n";

}  // namespace

int TCdriver::run(int argc, char** argv) {
  // Out of memory anywhere ends the run with one message, never an abort.
  try {
    return runGuarded(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs(kMsgNoMemory, stdout);
    return 1;
  }
}

int TCdriver::runGuarded(int argc, char** argv) {
  TCtime start;
  TCdefTable macros;
  macros_ = &macros;
  std::fputs(kBanner, stdout);
  std::fputs(kRule, stdout);
  Scan scan = scanArguments(argc, argv);
  if (scan == Scan::Version) return 0;
  if (scan != Scan::Accepted) return -1;
  if (!outFile_) {
    std::fputs(kMsgTooFew, stdout);
    printUsage();
    return -1;
  }
  std::printf(kMsgInput, inFile_);
  std::printf(kMsgOutput, outFile_);
  std::fputs(kRule, stdout);
  if (!checkOutputPaths()) return 1;
  int status = convertAndSave();
  if (status != 0) return status;
  TCtime end;
  TCtime::Fields elapsed = TCtime::split(end.ticks() - start.ticks());
  std::printf(kMsgTime, elapsed.minute, elapsed.second, elapsed.millisecond);
  std::fputs(kMsgDone, stdout);
  return 0;
}

TCdriver::Scan TCdriver::scanArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (a[0] == '\0' || !std::strchr(kSwitchChars, a[0])) {
      fillSlot(a);
      continue;
    }
    Scan scan = scanGroup(a);
    if (scan != Scan::Accepted) return scan;
  }
  return Scan::Accepted;
}

// The letters of one switch group, left to right: a help letter before an
// unknown one still wins, and d, r and m take the rest of the argument.
TCdriver::Scan TCdriver::scanGroup(const char* arg) {
  if (std::strcmp(arg, "--help") == 0) {
    printUsage();
    return Scan::Help;
  }
  if (std::strcmp(arg, "--version") == 0) return Scan::Version;
  for (const char* p = arg + 1; *p; ++p) {
    switch (*p) {
      case 'h':
      case 'H':
      case '?':
        printUsage();
        return Scan::Help;
      case 'j':
        // Takes nothing: the letters after it go on with the group.
        modern_ = true;
        break;
      case 'd':
      case 'D':
        TCrunSetup::define(p + 1, macros_);
        return Scan::Accepted;
      case 'r':
      case 'R':
        if (p[1]) reserved_.push_back(p + 1);
        return Scan::Accepted;
      case 'm':
      case 'M':
        if (p[1]) namesFile_ = p + 1;
        return Scan::Accepted;
      default:
        // An unknown letter is refused: "-o out.java" must not make the old
        // output the input and overwrite the source.
        std::printf(kMsgUnknownSwitch, arg);
        printUsage();
        return Scan::Refused;
    }
  }
  return Scan::Accepted;
}

// Fills the next empty slot; past the fourth, arguments are ignored.
void TCdriver::fillSlot(const char* arg) {
  const char** slots[] = {&inFile_, &outFile_, &tagFile_, &mapFile_};
  for (const char** slot : slots) {
    if (!*slot) {
      *slot = arg;
      return;
    }
  }
}

void TCdriver::printUsage() {
  for (const char* line : kUsage) std::fputs(line, stdout);
}

// Checked before anything is loaded, so a refused run leaves every file as it
// was: "jmold b.java o.java b.java" would otherwise save a tag file over b.java.
bool TCdriver::checkOutputPaths() const {
  const char* paths[] = {outFile_, tagFile_, mapFile_};
  TCfileIdentity input(inFile_);
  // The names file is read by the run as well: "-mp.names ... p.names" must not
  // replace it by the map of one source.
  TCfileIdentity names(namesFile_);
  TCfileIdentity outputs[] = {TCfileIdentity(outFile_), TCfileIdentity(tagFile_),
                              TCfileIdentity(mapFile_)};
  for (int i = 0; i < 3; ++i) {
    if (outputs[i].sameExisting(input) || outputs[i].sameExisting(names)) {
      std::printf(kMsgSameAsInput, paths[i]);
      return false;
    }
    for (int j = 0; j < i; ++j) {
      if (outputs[i].sameTarget(outputs[j])) {
        std::printf(kMsgDuplicateOutput, paths[i]);
        return false;
      }
    }
  }
  return true;
}

// -r names are reserved first, as at the top of the input; the names file then
// fixes every marked name of the program, so nothing is generated.
int TCdriver::prepareNames(TCrenameTable* functions, TCrenameTable* variables) const {
  if (modern_) TCrunSetup::reserve(TCrunSetup::kModernReserved, functions, variables);
  for (const char* text : reserved_) TCrunSetup::reserve(text, functions, variables);
  if (!namesFile_) return 1;
  long badLine = 0;
  switch (TCnamesFile::read(namesFile_, functions, variables, &badLine)) {
    case TCnamesFile::Read:
      return 1;
    case TCnamesFile::CannotOpen:
      std::printf(kMsgCannotOpen, namesFile_);
      return 0;
    case TCnamesFile::Malformed:
      std::printf(kMsgBadNamesFile, namesFile_, static_cast<int>(badLine));
      return 0;
  }
  return 0;
}

int TCdriver::convertAndSave() {
  TCobjText input;
  // Made before the texts that stream into them, so that on every way out the
  // texts' writer threads are done with the files before these close.
  TCfile outFile, tagFile;
  TCoutText output, tag;
  TCdefTable enums;
  TCrenameTable functions, variables;
  // Every tag line begins with the source's name, and a line break in it would
  // split the tag line in two.
  if (std::strpbrk(inFile_, "\r\n")) {
    std::printf(kMsgNameWithLineBreak, inFile_);
    return 1;
  }
  // The source is read as the conversion takes it; the first chunk is read now,
  // so a source that cannot be read at all fails before anything else.
  if (!input.open(inFile_)) {
    std::printf(kMsgCannotOpen, inFile_);
    return 1;
  }
  if (!prepareNames(&functions, &variables)) return 1;
  // A save into a temporary file beside its target takes the text as it is made,
  // a block at a time; the file replaces the target only on commit, so a failed
  // run still changes nothing. Any other target (the console, a device or FIFO, a
  // file written in place) is saved whole after the run, as the only way to keep
  // it untouched when the run fails.
  // A write that fails on a writer thread raises the flag, and the conversion
  // ends at once.
  std::atomic<bool> writeFailed{false};
  if (outFile.open(outFile_, TCfile::Replace)) output.streamTo(&outFile, &writeFailed);
  if (!tagFile_) {
    tag.discard();
  } else if (tagFile.open(tagFile_, TCfile::Replace)) {
    tag.streamTo(&tagFile, &writeFailed);
  }
  TCrecordingLoader loader;
  bool converted;
  {
    TCconvert convert(&input, &output, &tag, macros_, &enums, &functions, &variables);
    convert.setLoader(&loader);
    convert.stopWhen(&writeFailed);
    if (modern_) convert.setSyntax(TCbyteRules::kModern);
    converted = convert.run();
  }
  // A source that fails part way fails the run as one that cannot be read at
  // all: the temporary files go, and no target changes.
  if (input.readFailed()) {
    std::printf(kMsgCannotOpen, inFile_);
    return 1;
  }
  // A write that failed ended the conversion: the save cannot succeed.
  if (output.failed() || tag.failed()) {
    std::printf(kMsgCannotSave, output.failed() ? outFile_ : tagFile_);
    return 1;
  }
  if (!converted) {
    std::fputs(kMsgConvertFailed, stdout);
    return 1;
  }
  if (!outputsReplaceNoInclude(loader)) return 1;
  return saveAll(&output, &outFile, &tag, &tagFile, functions, variables);
}

// Which files a source includes is known only now: checked before the first save,
// so that "jmold src/Main.java src/lib/Util.java" cannot replace the header.
bool TCdriver::outputsReplaceNoInclude(const TCrecordingLoader& loader) const {
  for (const char* path : {outFile_, tagFile_, mapFile_}) {
    if (path && loader.pathOf(TCfileIdentity(path))) {
      std::printf(kMsgSameAsInput, path);
      return false;
    }
  }
  return true;
}

namespace {

// A streamed text is in its temporary file already; any other is written when
// the group saves it.
void addText(TCsaveGroup* saves, const char* path, TCoutText* text, TCfile* file) {
  if (file->replacesTarget()) {
    text->finishStream();
    saves->addWritten(path, file);
    return;
  }
  saves->add(path, [text](TCfile* f) { return text->writeTo(f); });
}

}  // namespace

// The three files are saved together: a failure of any, the map's included, leaves
// every one as it was, so make never finds a new output beside an old map.
int TCdriver::saveAll(TCoutText* output, TCfile* outFile, TCoutText* tag, TCfile* tagFile,
                      const TCrenameTable& functions, const TCrenameTable& variables) const {
  output->appendLine("", 0);
  TCsaveGroup saves;
  addText(&saves, outFile_, output, outFile);
  if (tagFile_) {
    tag->appendLine("", 0);
    addText(&saves, tagFile_, tag, tagFile);
  }
  if (mapFile_) {
    // Only a map that is not there may go unwritten: an old one left in place
    // would be read as the map of this run.
    auto writeMap = [&](TCfile* f) { return TCmapFile::writeTo(f, functions, variables); };
    saves.add(mapFile_, writeMap, true);
  }
  // The console text so far comes first when a target is the console itself.
  std::fflush(stdout);
  const char* failed = nullptr;
  if (saves.commit(&failed)) return 0;
  std::printf(kMsgCannotSave, failed);
  return 1;
}
