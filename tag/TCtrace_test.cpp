// tag/TCtrace_test.cpp: the rewriting rules of the trace filter, one table per
// kind of line: diagnostic first lines (javac, Maven, Ant; English, Japanese in
// UTF-8 and Shift-JIS), "cannot find symbol" blocks with their echoed code, stack
// frames matched by base name and package, and line ends through the filter.
#include "tag/TCtrace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/TempDir.h"

namespace {

// The preprocessor and adjacent-literal joining build each map below in one fixed order: a rule,
// the functions heading with its count, one tab-indented "name -> generated" line per entry, a
// rule, the variables heading with its count and entries, and a closing rule. A list without
// entries keeps its heading and the count 0, as in kGameMap.
#define RULE "--------------------------------------------------------------------------------\n"
// "関数名変更数\t" and "変数名変更数\t"
#define FUNCTIONS "\x8A\xD6\x90\x94\x96\xBC\x95\xCF\x8D\x58\x90\x94\t"
#define VARIABLES "\x95\xCF\x90\x94\x96\xBC\x95\xCF\x8D\x58\x90\x94\t"
// "描画" in Shift-JIS and in UTF-8
#define SJIS_DRAW "\x95\x60\x89\xE6"
// A hex escape in a C++ literal swallows every hex digit after it. The encoded words are therefore
// macros of their own, joined to the text around them as separate literals; written in one
// literal, a following digit or a letter from a to f would become part of the last byte.
#define UTF8_DRAW "\xE6\x8F\x8F\xE7\x94\xBB"
// "エラー" in Shift-JIS and in UTF-8; its last trail byte is "["
#define SJIS_ERROR "\x83\x47\x83\x89\x81\x5B"
#define UTF8_ERROR "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC"
// "シンボル:", "メソッド" and "変数" as javac prints them in each encoding
#define SJIS_SYMBOL "\x83\x56\x83\x93\x83\x7B\x83\x8B:"
// The second character ends in 0x5C, the ASCII backslash, and the last two in "b" and "h". A
// filter that walked this word byte by byte would see ASCII characters inside it, so the cases
// using it also check that double-byte characters are stepped over whole.
#define SJIS_METHOD "\x83\x81\x83\x5C\x83\x62\x83\x68"
#define SJIS_VARIABLE "\x95\xCF\x90\x94"
#define UTF8_SYMBOL "\xE3\x82\xB7\xE3\x83\xB3\xE3\x83\x9C\xE3\x83\xAB:"
#define UTF8_METHOD "\xE3\x83\xA1\xE3\x82\xBD\xE3\x83\x83\xE3\x83\x89"
#define UTF8_VARIABLE "\xE5\xA4\x89\xE6\x95\xB0"
// "ア" in Shift-JIS: its trail byte is "A", a generated name in the map below
#define SJIS_A "\x83\x41"

// out/Main.java, default package. Line 7 names a Shift-JIS file name ("メ"), line
// 8 the same name as UTF-8.
const char kMainTag[] =
    "src/Main.java\t\r\n"
    "src/inc/util.h\t\r\n"
    "src/inc/util.h\t:1\r\n"
    "src/Main.java\t:2\r\n"
    "src/Main.java\t:3\r\n"
    "src/Main.java\t:4\r\n"
    "src/\x83\x81.java\t:9\r\n"
    "src/\xE3\x83\xA1.java\t:9\r\n";
// B and C are functions here and A is a variable. The block cases depend on that split: "symbol:
// variable A" becomes count, while "symbol: variable B" has to stay because B stands only in the
// function list.
const char kMainMap[] = RULE FUNCTIONS "2\n\twrap -> B\n\t" SJIS_DRAW "  -> C\n" RULE VARIABLES
                                       "1\n\tcount -> A\n" RULE;
// gen/app/game/Main.java, package app.game.
const char kGameTag[] =
    "src/game/Main.java\t\r\nsrc/game/Main.java\t:1\r\nsrc/game/Main.java\t:12\r\n";
// A is a function in this map but a variable in kMainMap. A frame that turns A into play therefore
// shows that the map of this Main.java was used and not the one of out/Main.java.
const char kGameMap[] = RULE FUNCTIONS "1\n\tplay -> A\n" RULE VARIABLES "0\n" RULE;
// out/Dice.java, default package, the only Dice.java.
const char kDiceTag[] = "src/Dice.java\t\r\nsrc/Dice.java\t:21\r\nsrc/Dice.java\t:22\r\n";
// B means roll here and wrap in kMainMap, so a rewritten frame also tells whose map gave the name.
const char kDiceMap[] =
    RULE FUNCTIONS "2\n\troll   -> B\n\t" SJIS_DRAW "   -> C\n" RULE VARIABLES "0\n" RULE;

// Parses both texts from memory, so these cases need no files on disk. The readers are moved into
// the trace, which is why each call builds a new pair. The map goes in with its explicit size.
void addFile(TCtrace* trace, const char* out, const std::string& tag, const std::string& map) {
  TCtagReader tags;
  tags.loadBytes(tag);
  TCmapReader names;
  names.loadBytes(map.data(), map.size());
  trace->addFile(out, std::move(tags), std::move(names));
}

// A filter that knows the three converted files above, seen from the folder /w.
TCtrace makeTrace() {
  TCtrace trace("/w");
  // The three paths are spelled differently on purpose: relative, absolute and with a leading
  // "./". All have to lead to the same place as the spellings in the cases, seen from /w. Two of
  // them share the base name Main.java, which the frame cases need for an ambiguous match;
  // Dice.java occurs once.
  addFile(&trace, "out/Main.java", kMainTag, kMainMap);
  addFile(&trace, "/w/gen/app/game/Main.java", kGameTag, kGameMap);
  addFile(&trace, "./out/Dice.java", kDiceTag, kDiceMap);
  return trace;
}

// Lines joined by '\n' in, rewritten lines joined by '\n' out, read by a filter
// that has seen no line before.
std::string traced(const std::string& lines) {
  TCtrace trace = makeTrace();
  std::string out;
  for (size_t begin = 0;;) {
    // On the last line lf is npos, and lf - begin is then a huge count that substr() cuts to what
    // is left. For "a\nb" the calls get "a" and "b", and only one '\n' is added between the
    // results. Empty input still makes one call, with an empty line, and input ending in '\n'
    // makes a last call with an empty line too.
    size_t lf = lines.find('\n', begin);
    trace.rewriteLine(std::string_view(lines).substr(begin, lf - begin), &out);
    if (lf == std::string::npos) return out;
    out += '\n';
    begin = lf + 1;
  }
}

// One row of the tables below. Where in and out are equal, the row states that the filter must let
// the text through byte for byte.
struct TraceCase {
  const char* what;
  std::string in;   // lines joined by '\n'
  std::string out;  // what the filter makes of them
};

const TraceCase kHeaderCases[] = {
    {"javac, relative name", "out/Main.java:5: error: incompatible types",
     "src/Main.java:3: error: incompatible types"},
    {"javac, absolute name", "/w/out/Main.java:6: warning: [removal] x",
     "src/Main.java:4: warning: [removal] x"},
    {"dots and doubled slashes", "/w/./gen/../out//Main.java:3: error: x",
     "src/inc/util.h:1: error: x"},
    {"Japanese in UTF-8", "out/Main.java:5: " UTF8_ERROR ": x",
     "src/Main.java:3: " UTF8_ERROR ": x"},
    {"Japanese in Shift-JIS", "out/Main.java:5: " SJIS_ERROR ": x",
     "src/Main.java:3: " SJIS_ERROR ": x"},
    {"Maven keeps the column", "[ERROR] /w/out/Main.java:[5,12] cannot find symbol",
     "[ERROR] src/Main.java:[3,12] cannot find symbol"},
    {"Ant's tag", "    [javac] out/Main.java:5: error: x", "    [javac] src/Main.java:3: error: x"},
    {"a Shift-JIS bracket tag whose trail byte is ']'", "[\x81\x5D] out/Main.java:5: " SJIS_ERROR,
     "[\x81\x5D] src/Main.java:3: " SJIS_ERROR},
    {"a Shift-JIS source name into a UTF-8 line", "out/Main.java:7: error: x",
     "src/\xE3\x83\xA1.java:9: error: x"},
    {"a Shift-JIS source name into a Shift-JIS line", "out/Main.java:7: " SJIS_ERROR ": x",
     "src/\x83\x81.java:9: " SJIS_ERROR ": x"},
    {"a UTF-8 source name stays", "out/Main.java:8: error: x", "src/\xE3\x83\xA1.java:9: error: x"},
    {"another file", "lib/Util.java:5: error: x", "lib/Util.java:5: error: x"},
    {"the same base name elsewhere", "other/Main.java:5: error: x", "other/Main.java:5: error: x"},
    {"past the end of the tag file", "out/Main.java:9: error: x", "out/Main.java:9: error: x"},
    {"a line that names no source line", "out/Main.java:2: error: x", "out/Main.java:2: error: x"},
    {"line 0", "out/Main.java:0: error: x", "out/Main.java:0: error: x"},
    {"no blank after the colon", "out/Main.java:5:error", "out/Main.java:5:error"},
    {"a Maven column missing", "[ERROR] out/Main.java:[5] x", "[ERROR] out/Main.java:[5] x"},
    {"too many digits", "out/Main.java:00000000005: e", "out/Main.java:00000000005: e"},
    {"-Xdiags:verbose",
     "out/Main.java:6: error: method B in class Main cannot be applied to given types;\n"
     "\t\treturn B(\"x\");\n"
     "\t\t       ^\n"
     "  required: int\n"
     "  found:    String\n"
     "  reason: argument mismatch; String cannot be converted to int",
     "src/Main.java:4: error: method B (wrap) in class Main cannot be applied to given types;\n"
     "\t\treturn B(\"x\");\n"
     "\t\t       ^\n"
     "  required: int\n"
     "  found:    String\n"
     "  reason: argument mismatch; String cannot be converted to int"},
};

TEST(TCtraceTest, PointsDiagnosticsAtSources) {
  for (const TraceCase& c : kHeaderCases) {
    SCOPED_TRACE(c.what);
    // Each case gets a filter of its own through traced(). With a shared one, the diagnostic that
    // ends one case would make the first line of the next case count as its echoed code.
    EXPECT_EQ(c.out, traced(c.in));
  }
}

// One generated name per kind of message: A a variable, B and C functions, D both.
const char kNamedMap[] = RULE FUNCTIONS "3\n\tdrawAll -> B\n\t" SJIS_DRAW " -> C\n\tpaint -> D\n" RULE
    VARIABLES "2\n\tscore -> A\n\ttotal -> D\n" RULE;
// The first line carries no source line number, so the usable references are out/N.java:2, which
// gives src/Main.java:1, and out/N.java:3, which gives src/Main.java:2.
const char kNamedTag[] = "src/Main.java\t\r\nsrc/Main.java\t:1\r\nsrc/Main.java\t:2\r\n";

// In the message of a diagnostic the generated name stays and the source name follows in
// parentheses, after the parameter list if there is one: "B(int)" becomes "B(int) (drawAll)". D
// could be paint or total, so nothing is added. Letters, digits and "$" next to a name belong to
// it, which is why none of "AB xA A0 0A $A" contains the name A.
const TraceCase kNamedCases[] = {
    {"a variable and a method", "out/N.java:3: error: variable A is already defined in method B()",
     "src/Main.java:2: error: variable A (score) is already defined in method B() (drawAll)"},
    {"parameters stay with the method", "out/N.java:3: error: method B(int) x",
     "src/Main.java:2: error: method B(int) (drawAll) x"},
    {"a name in both lists is left alone", "out/N.java:3: error: D is D",
     "src/Main.java:2: error: D is D"},
    {"only whole names", "out/N.java:3: error: AB xA A0 0A $A",
     "src/Main.java:2: error: AB xA A0 0A $A"},
    {"the file and line are no names", "out/N.java:2: error: x", "src/Main.java:1: error: x"},
    {"Japanese in UTF-8", "out/N.java:3: " UTF8_ERROR ": " UTF8_VARIABLE " A",
     "src/Main.java:2: " UTF8_ERROR ": " UTF8_VARIABLE " A (score)"},
    {"a Shift-JIS source name into a UTF-8 line", "out/N.java:3: error: C()",
     "src/Main.java:2: error: C() (" UTF8_DRAW ")"},
    {"the A of a Shift-JIS double-byte name is no name", "out/N.java:3: " SJIS_ERROR ": " SJIS_A,
     "src/Main.java:2: " SJIS_ERROR ": " SJIS_A},
    {"a file without a map entry", "lib/N.java:3: error: A", "lib/N.java:3: error: A"},
};

TEST(TCtraceTest, NamesGeneratedNamesOfOneKindInMessages) {
  for (const TraceCase& c : kNamedCases) {
    SCOPED_TRACE(c.what);
    TCtrace trace("/w");
    // makeTrace() does not know out/N.java, so the case registers it here as the only file. That
    // also makes lib/N.java a path without an entry, although its base name is the same.
    addFile(&trace, "out/N.java", kNamedTag, kNamedMap);
    // rewriteLine() appends to its output, as traced() relies on, so each case starts with an
    // empty string.
    std::string out;
    trace.rewriteLine(c.in, &out);
    EXPECT_EQ(c.out, out);
  }
}

// A javac block is a diagnostic, one echoed code line, a caret line and then the symbol line. The
// echoed code is never rewritten, even where it looks like a diagnostic: in the first case "A +
// B(v)" stays and only "method B(int)" becomes "method wrap(int)". Here the source name replaces
// the generated one. The word before the name chooses the list, and the last diagnostic chooses
// the map. If that one could not be resolved, the symbol line stays as well. When no caret follows
// the code, the next line is read afresh and may be a diagnostic.
const TraceCase kBlockCases[] = {
    {"a method",
     "out/Main.java:5: error: cannot find symbol\n\t\treturn A + B(v);\n\t\t           ^\n"
     "  symbol:   method B(int)\n  location: class Main",
     "src/Main.java:3: error: cannot find symbol\n\t\treturn A + B(v);\n\t\t           ^\n"
     "  symbol:   method wrap(int)\n  location: class Main"},
    {"a variable", "out/Main.java:5: error: cannot find symbol\nA;\n^\n  symbol:   variable A",
     "src/Main.java:3: error: cannot find symbol\nA;\n^\n  symbol:   variable count"},
    {"Japanese in UTF-8",
     "out/Main.java:5: " UTF8_ERROR ": x\nA;\n^\n  " UTF8_SYMBOL "   " UTF8_VARIABLE " A",
     "src/Main.java:3: " UTF8_ERROR ": x\nA;\n^\n  " UTF8_SYMBOL "   " UTF8_VARIABLE " count"},
    {"a Shift-JIS name into a UTF-8 line",
     "out/Main.java:5: " UTF8_ERROR ": x\nC();\n^\n  " UTF8_SYMBOL "   " UTF8_METHOD " C()",
     "src/Main.java:3: " UTF8_ERROR ": x\nC();\n^\n  " UTF8_SYMBOL "   " UTF8_METHOD " " UTF8_DRAW
     "()"},
    {"Japanese in Shift-JIS",
     "out/Main.java:5: " SJIS_ERROR ": x\nC();\n^\n  " SJIS_SYMBOL "   " SJIS_METHOD " C()",
     "src/Main.java:3: " SJIS_ERROR ": x\nC();\n^\n  " SJIS_SYMBOL "   " SJIS_METHOD " " SJIS_DRAW
     "()"},
    {"the A of a Shift-JIS double-byte name is no name",
     "out/Main.java:5: " SJIS_ERROR "\nx;\n^\n  " SJIS_SYMBOL "   " SJIS_VARIABLE " " SJIS_A,
     "src/Main.java:3: " SJIS_ERROR "\nx;\n^\n  " SJIS_SYMBOL "   " SJIS_VARIABLE " " SJIS_A},
    {"Maven, no echoed code",
     "[ERROR] /w/out/Main.java:[5,9] cannot find symbol\n[ERROR]   symbol:   method B(int)",
     "[ERROR] src/Main.java:[3,9] cannot find symbol\n[ERROR]   symbol:   method wrap(int)"},
    {"a name the map lacks", "out/Main.java:5: error: x\nq;\n^\n  symbol:   variable q",
     "src/Main.java:3: error: x\nq;\n^\n  symbol:   variable q"},
    {"a function name is no variable", "out/Main.java:5: error: x\nB;\n^\n  symbol:   variable B",
     "src/Main.java:3: error: x\nB;\n^\n  symbol:   variable B"},
    {"no diagnostic before it", "  symbol:   method B(int)", "  symbol:   method B(int)"},
    {"after a diagnostic of another file",
     "lib/Util.java:3: error: x\nB();\n^\n  symbol:   method B()",
     "lib/Util.java:3: error: x\nB();\n^\n  symbol:   method B()"},
    {"after a reference past the end",
     "out/Main.java:99: error: x\nB();\n^\n  symbol:   method B()",
     "out/Main.java:99: error: x\nB();\n^\n  symbol:   method B()"},
    {"echoed code that looks like a diagnostic or a frame",
     "out/Main.java:5: error: x\nout/Main.java:5: error: y\n^\n"
     "out/Main.java:6: error: z\n\tat Dice.B(Dice.java:2)\n  ^",
     "src/Main.java:3: error: x\nout/Main.java:5: error: y\n^\n"
     "src/Main.java:4: error: z\n\tat Dice.B(Dice.java:2)\n  ^"},
    {"the code of another .java file is echoed too",
     "lib/Util.java:3: error: x\nout/Main.java:5: error: y\n  ^",
     "lib/Util.java:3: error: x\nout/Main.java:5: error: y\n  ^"},
    {"a line after the code that is no caret",
     "out/Main.java:5: error: x\ncode\nout/Main.java:6: error: y\ncode\n ^",
     "src/Main.java:3: error: x\ncode\nsrc/Main.java:4: error: y\ncode\n ^"},
    {"Ant's tag before code and caret",
     "    [javac] out/Main.java:5: error: x\n    [javac] \t\tB();\n    [javac] \t\t^\n"
     "    [javac]   symbol:   method B()",
     "    [javac] src/Main.java:3: error: x\n    [javac] \t\tB();\n    [javac] \t\t^\n"
     "    [javac]   symbol:   method wrap()"},
};

TEST(TCtraceTest, MapsSymbolOfCannotFindSymbolBlock) {
  for (const TraceCase& c : kBlockCases) {
    SCOPED_TRACE(c.what);
    // The whole block has to pass through one filter, since the symbol line names no file and gets
    // its map from the diagnostic lines before it.
    EXPECT_EQ(c.out, traced(c.in));
  }
}

const TraceCase kFrameCases[] = {
    {"a renamed method in a package", "\tat app.game.Main.A(Main.java:3)",
     "\tat app.game.Main.play(src/game/Main.java:12)"},
    {"a class loader's name", "\tat app//app.game.Main.A(Main.java:3)",
     "\tat app//app.game.Main.play(src/game/Main.java:12)"},
    {"a lambda inside a renamed method", "\tat app.game.Main.lambda$A$0(Main.java:2)",
     "\tat app.game.Main.lambda$play$0(src/game/Main.java:1)"},
    {"a nested class", "\tat app.game.Main$Inner.A(Main.java:3)",
     "\tat app.game.Main$Inner.play(src/game/Main.java:12)"},
    {"a method that was not renamed", "\tat app.game.Main.main(Main.java:3)",
     "\tat app.game.Main.main(src/game/Main.java:12)"},
    {"the default package", "\tat Dice.B(Dice.java:3)", "\tat Dice.roll(src/Dice.java:22)"},
    {"a Shift-JIS name into a UTF-8 line", "\tat Dice.C(Dice.java:2)",
     "\tat Dice." UTF8_DRAW "(src/Dice.java:21)"},
    {"Ant's tag", "     [java] \tat Dice.B(Dice.java:3) ~[app.jar:?]",
     "     [java] \tat Dice.roll(src/Dice.java:22) ~[app.jar:?]"},
    {"two files of that name in the default package", "\tat Main.B(Main.java:5)",
     "\tat Main.B(Main.java:5)"},
    {"a package no file lies in", "\tat other.Main.A(Main.java:3)",
     "\tat other.Main.A(Main.java:3)"},
    {"the JDK's own frames", "\tat java.base/java.lang.Thread.run(Thread.java:829)",
     "\tat java.base/java.lang.Thread.run(Thread.java:829)"},
    {"past the end, name kept too", "\tat app.game.Main.A(Main.java:4)",
     "\tat app.game.Main.A(Main.java:4)"},
    {"a line that names no source line", "\tat Dice.B(Dice.java:1)", "\tat Dice.B(Dice.java:1)"},
    {"no line number", "\tat Dice.B(Dice.java)", "\tat Dice.B(Dice.java)"},
    {"chains pass", "Caused by: java.lang.IllegalStateException: x (Dice.java:3)\n\t... 1 more",
     "Caused by: java.lang.IllegalStateException: x (Dice.java:3)\n\t... 1 more"},
    {"a frame in a Shift-JIS line keeps its bytes", "\tat Dice.C(Dice.java:2) \x83\x41",
     "\tat Dice." SJIS_DRAW "(src/Dice.java:21) \x83\x41"},
};

TEST(TCtraceTest, PointsStackFramesAtSources) {
  for (const TraceCase& c : kFrameCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.out, traced(c.in));
  }
}

// Line ends, the missing one at the end included, come out as they went in.
TEST(TCtraceTest, RewrittenLinesKeepTheirEnds) {
  // The input mixes "\r\n", "\n" and no line end. "code" is taken as the echo and "^" as its
  // caret, which finishes the block, so the fourth line is read as a frame and becomes roll at
  // src/Dice.java:22.
  const std::string in = "out/Main.java:5: error: x\r\ncode\r\n^\n\tat Dice.B(Dice.java:3)";
  TCtrace trace = makeTrace();
  TCtrace::Stream stream;
  std::string out;
  trace.rewriteLines(&stream, in, &out);
  EXPECT_EQ("src/Main.java:3: error: x\r\ncode\r\n^\n\tat Dice.roll(src/Dice.java:22)", out);
}

// Files given to addFileLater() are read when a line first points into them. A tag
// file not there yet is tried again at the next such line; one that is there but
// is no tag file (it holds a NUL byte) is reported once and read no more, even
// once it is mended: every line pointing into it read it again, the whole file
// each time.
TEST(TCtraceTest, TagFilesGivenLaterAreReadWhenALineNeedsThem) {
  TempDir dir;
  const std::string late = dir.file("late.tag"), bad = dir.file("bad.tag");
  // The text is 17 bytes long and the NUL makes 18. The length has to be given, because a string
  // built from the bare literal would end before the NUL and the file would be a good tag file.
  TempDir::writeFile(bad, std::string("src/Bad.java\t:5\r\n\0", 18));
  TCtrace trace("/w");
  trace.addFileLater("out/Late.java", late, "");
  trace.addFileLater("out/Bad.java", bad, "");
  std::string out;
  testing::internal::CaptureStderr();
  // In the first pass late.tag does not exist and bad.tag holds the NUL byte. Both are written
  // properly at the end of that pass, so the second pass finds two good files and shows which of
  // them is read again.
  for (int k = 0; k < 2; ++k) {
    // A stream each, so that no line is read as the echoed code of the one before.
    TCtrace::Stream lateStream, badStream;
    trace.rewriteLine(&lateStream, "out/Late.java:1: error: x", &out);
    trace.rewriteLine(&badStream, "out/Bad.java:1: error: y", &out);
    // Marks the end of a pass in the collected output, since rewriteLine() adds no line end of its
    // own.
    out += "|";
    TempDir::writeFile(late, "src/Late.java\t:7\r\n");
    TempDir::writeFile(bad, "src/Bad.java\t:5\r\n");
  }
  // Both messages come from the first pass, in the order of the lines that needed the files. In
  // the second pass late.tag is read without trouble and bad.tag is not reported again.
  EXPECT_EQ("jmold-tag: cannot read tag file " + late + "\njmold-tag: cannot read tag file " +
                bad + "\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ("out/Late.java:1: error: xout/Bad.java:1: error: y|"
            "src/Late.java:7: error: xout/Bad.java:1: error: y|",
            out);
  // The failure stays on record even though late.tag was read in the second pass.
  EXPECT_TRUE(trace.readFailed());
}

}  // namespace
