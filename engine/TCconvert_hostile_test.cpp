// engine/TCconvert_hostile_test.cpp: inputs no real source holds: every byte value
// in every place a byte can stand, inputs cut off in the middle of a construct, and
// sizes far beyond real use. Each must end, with the outcome its rules give.
#include "engine/ConvertFixture.h"

#include <ostream>
#include <string>

namespace {

// Bytes that decoding drops: NUL is removed on loading, 0x80, 0xA0 and 0xFD-0xFF
// give no code.
bool isDropped(unsigned b) { return b == 0 || b == 0x80 || b == 0xA0 || b >= 0xFD; }
bool isLead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isLineEnd(unsigned b) { return b == '\n' || b == '\r'; }
bool isControl(unsigned b) { return (b < 0x20 && b != '\t') || b == 0x7F; }
bool isQuote(unsigned b) { return b == '"' || b == '\''; }

// What the output of text that passes through unchanged looks like: dropped bytes
// gone, a line end splitting the line.
std::string passedThrough(const std::string& source) {
  std::string out = "|";
  for (char ch : source) {
    unsigned b = static_cast<unsigned char>(ch);
    if (isDropped(b)) continue;
    out.push_back(isLineEnd(b) ? '|' : ch);
  }
  return out;
}

std::string withByte(const char* before, unsigned b, const char* after) {
  return std::string(before) + static_cast<char>(b) + after;
}

class HostileTest : public ConvertFixture {};

// In code, a byte is text unless it is a marker or starts a directive.
TEST_F(HostileTest, EveryByteInCode) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    std::string source = withByte("x", b, "y;");
    std::string expected = passedThrough(source);
    if (b == '$' || b == '@') expected = "|x_;";
    if (b == '#') expected = "|x";  // the word is y; the ";" after it is dropped
    EXPECT_EQ(expected, convert(source));
    EXPECT_TRUE(succeeded());
  }
}

// Inside a literal every byte is text, even one that keeps the literal open.
TEST_F(HostileTest, EveryByteInALiteral) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    std::string source = withByte("s = \"", b, "\";");
    EXPECT_EQ(passedThrough(source), convert(source));
    EXPECT_TRUE(succeeded());
  }
}

// A comment leaves nothing, unless the byte keeps it open to the end: a quote opens
// a literal, "/" opens a nested comment, a lead byte swallows the "*".
TEST_F(HostileTest, EveryByteInAComment) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    bool staysOpen = isQuote(b) || b == '/' || isLead(b);
    EXPECT_EQ(staysOpen ? "|a" : "|ab", convert(withByte("a/*", b, "*/b")));
    EXPECT_TRUE(succeeded());
  }
}

// The token after the blank is the name, and no name is defined: only a quote,
// whose literal swallows the rest of the input, changes what is left.
TEST_F(HostileTest, EveryByteAsIfdefName) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    convert(withByte("#ifdef ", b, "\nno\n#endif\nyes"));
    EXPECT_EQ(isQuote(b) ? "" : "yes", keptText());
    EXPECT_TRUE(succeeded());
  }
}

TEST_F(HostileTest, EveryByteAsReservedName) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    std::string expected = "|_;";
    if (b == '_') expected = "|A;";
    if (b == '\n') expected = "||_;";  // the pragma ends on line 1 (CR LF is one end)
    if (isQuote(b)) expected = "|";    // the literal swallows "$v;"
    EXPECT_EQ(expected, convert(withByte("#pragma reserve ", b, "\n$v;")));
  }
}

// After a marker, blanks, line breaks and control codes are passed over; a quote
// or a lead byte takes the ";" into the name.
TEST_F(HostileTest, EveryByteAsMarkedName) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    bool takesSemicolon =
        isDropped(b) || b == ' ' || b == '\t' || isControl(b) || isQuote(b) || isLead(b);
    EXPECT_EQ(takesSemicolon ? "|_" : "|_;", convert(withByte("$", b, ";")));
  }
}

// One byte as the whole argument of F(a) = [a].
TEST_F(HostileTest, EveryByteAsMacroArgument) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    std::string got = convert(withByte("#define F(a) [a]\nF(", b, ");"));
    // No argument: nothing left, a blank, a closing or opening parenthesis or a
    // comma, or a quote or lead byte that swallows the ")".
    bool noArgument = isDropped(b) || b == ' ' || b == '\t' || b == ')' || b == ',' || b == '(' ||
                      isQuote(b) || isLead(b);
    if (noArgument) {
      EXPECT_FALSE(succeeded());
      EXPECT_EQ(message(Messages::kMsgTooFewArgs, "m", 2), console());
    } else if (isLineEnd(b)) {
      EXPECT_EQ("|[|];", got);  // the argument is the line break
    } else if (b == 'F') {
      EXPECT_EQ(message(Messages::kMsgBadCall, "m", 2), console());  // [F] calls F without "("
    } else if (b == '$' || b == '@') {
      EXPECT_EQ("|[_;", got);  // the marker names "]"
    } else if (b == '#') {
      EXPECT_EQ("|[", got);  // the word is "]"; ";" is dropped
    } else {
      EXPECT_EQ("|[" + std::string(1, static_cast<char>(b)) + "];", got);
    }
  }
}

// Places with too many outcomes to list: each byte must still end the run, with a
// tag line for every output line.
struct Place {
  const char* name;
  const char* before;  // the text before the byte
  const char* after;   // the text after it
};

void PrintTo(const Place& place, std::ostream* out) {
  *out << place.before << "<byte>" << place.after;
}

class EveryByteEndsTest : public ConvertFixture, public testing::WithParamInterface<Place> {};

TEST_P(EveryByteEndsTest, RunEnds) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    convert(withByte(GetParam().before, b, GetParam().after));
    EXPECT_EQ(output_->lineCount(), tag_->lineCount());
  }
}

const Place kPlaces[] = {
    {"DefineName", "#define X", "1\nX\n"},  {"ParameterList", "#define F(", ") F\nF(1)"},
    {"QuotedInclude", "#include \"", "\""}, {"AngleInclude", "#include <", ">"},
    {"DirectiveWord", "#", " tail\n"},      {"EnumValue", "enum { A = ", " };"},
    {"EnumBrace", "enum ", "{ A };"},
};

INSTANTIATE_TEST_SUITE_P(Operands, EveryByteEndsTest, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<Place>& info) {
                           return std::string(info.param.name);
                         });

struct CutCase {
  const char* source;
  const char* output;
  const char* format;  // the message printed, or null for a run that succeeds
  int line;
  const char* written;  // the file name the include messages print
};

TEST_F(HostileTest, ConstructsCutOffByTheEnd) {
  const CutCase kCases[] = {
      {"x = \"abc", "|x = \"abc", nullptr, 0, nullptr},
      {"x = 'a\\'", "|x = 'a\\'", nullptr, 0, nullptr},
      {"a /* b", "|a ", nullptr, 0, nullptr},
      {"a /* /* b */", "|a ", nullptr, 0, nullptr},
      {"#define F(a) [a]\nF(1", "", Messages::kMsgTooFewArgs, 2, nullptr},
      {"#define F(a) [a]\nF(", "", Messages::kMsgTooFewArgs, 2, nullptr},
      {"#define F(a", "|", nullptr, 0, nullptr},
      {"#define F(a,", "|", nullptr, 0, nullptr},
      {"#define X \\", "|", nullptr, 0, nullptr},
      {"#ifdef", "|", nullptr, 0, nullptr},
      {"#pragma reserve", "|", nullptr, 0, nullptr},
      {"#pragma", "|", nullptr, 0, nullptr},
      // The empty name resolves to the input's own name, which is not served here.
      {"#include", "", Messages::kMsgIncludeOpen, 1, ""},
      {"#include <", "", Messages::kMsgIncludeOpen, 1, ""},
      {"$", "|", nullptr, 0, nullptr},
      {"enum", "", Messages::kMsgBadEnum, 1, nullptr},
      {"enum {", "", Messages::kMsgBadEnum, 1, nullptr},
      {"enum { A }", "", Messages::kMsgBadEnum, 1, nullptr},
      {"enum { A = ", "", Messages::kMsgBadEnum, 1, nullptr},
  };
  for (const CutCase& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_EQ(c.format == nullptr, succeeded());
    EXPECT_EQ(c.format ? message(c.format, "m", c.line, c.written) : "", console());
  }
}

// Deep nesting and many stray #else lines run to their end with the right text.
TEST_F(HostileTest, DeepNestingAndManyElses) {
  std::string nested;
  for (int i = 0; i < 10000; ++i) nested += "#ifndef U\n";
  nested += "x\n";
  for (int i = 0; i < 10000; ++i) nested += "#endif\n";
  convert(nested + "y");
  EXPECT_EQ("x|y", keptText());
  convert(nested.replace(0, 10, "#ifdef U\n") + "y");
  EXPECT_EQ("y", keptText());

  std::string elses;
  for (int i = 0; i < 100000; ++i) elses += "#else\n";
  convert(elses + "x\n#endif\ny");
  EXPECT_EQ("x|y", keptText());  // an even number of inversions
  convert(elses + "#else\nx\n#endif\ny");
  EXPECT_EQ("y", keptText());
}

// A lone lead byte at a line end or at the end of the file is kept as it is.
TEST_F(HostileTest, LoneLeadBytesAtLineAndFileEnds) {
  EXPECT_EQ("|x\x81|y\x9F", convert("x\x81\ny\x9F"));
  EXPECT_EQ("|\"\x81|\xFC\"", convert("\"\x81\n\xFC\""));
  EXPECT_EQ("|ab", convert(std::string("a\0b", 3)));
}

TEST_F(HostileTest, TenThousandStepChain) {
  std::string source;
  for (int i = 0; i < 10000; ++i) {
    source += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
  }
  source += "#define M10000 end\nM0";
  EXPECT_EQ("|end", convert(source));
  EXPECT_TRUE(succeeded());
}

TEST_F(HostileTest, TenThousandParameters) {
  std::string params, args;
  for (int i = 0; i < 10000; ++i) {
    params += (i ? ",p" : "p") + std::to_string(i);
    args += (i ? ",a" : "a") + std::to_string(i);
  }
  std::string define = "#define F(" + params + ") p9999 p0 p5000\n";
  EXPECT_EQ("|a9999 a0 a5000;", convert(define + "F(" + args + ");"));
  EXPECT_TRUE(succeeded());

  convert(define + "F(" + args.substr(0, args.rfind(',')) + ");");
  EXPECT_EQ(message(Messages::kMsgTooFewArgs, "m", 2), console());
  convert(define + "F(" + args + ",x);");
  EXPECT_EQ(message(Messages::kMsgArgsMismatch, "m", 2), console());
}

}  // namespace
