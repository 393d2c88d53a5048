// text/TCobjText_test.cpp: loading every kind of line end (long lines whole, NUL
// bytes dropped), streams that split as loads do across every chunk boundary and
// fail part way, the line array operations, and saving: CR LF between lines, the
// exact name bytes, failures that change nothing, and the replace-on-commit save.
#include "text/TCobjText.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"
#include "text/TCfile.h"

namespace {

using namespace std::literals;
namespace fs = std::filesystem;

// "count:line0|line1|...", so an empty text and one empty line differ.
std::string dump(const TCobjText& text) {
  std::string out = std::to_string(text.lineCount()) + ":";
  for (long i = 0; i < text.lineCount(); ++i) {
    if (i) out += "|";
    out.append(text.line(i), text.lineLength(i));
  }
  return out;
}

class TCobjTextTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  TempDir dir_;
};

struct LoadCase {
  std::string_view bytes;  // file contents
  const char* lines;       // dump() after loading
  std::string_view saved;  // what saving the loaded text writes
};
const LoadCase kLoadCases[] = {
    {"a\r\nb"sv, "2:a|b", "a\r\nb"sv},
    {"a\nb\n"sv, "2:a|b", "a\r\nb"sv},  // a final terminator adds no line
    {"a\rb\r"sv, "2:a|b", "a\r\nb"sv},
    {"a\n\rb"sv, "2:a|b", "a\r\nb"sv},  // LF CR is one terminator
    {"a\r\rb"sv, "3:a||b", "a\r\n\r\nb"sv},
    {"a\n\nb"sv, "3:a||b", "a\r\n\r\nb"sv},
    {"a\r\n\r\nb"sv, "3:a||b", "a\r\n\r\nb"sv},
    {"a\n\r\n\rb"sv, "3:a||b", "a\r\n\r\nb"sv},
    {"a\r\n\n"sv, "2:a|", "a\r\n"sv},
    {"a\n\r\n"sv, "2:a|", "a\r\n"sv},
    {"\r\n"sv, "1:", ""sv},  // one empty line saves as an empty file
    {"\n"sv, "1:", ""sv},
    {"\r"sv, "1:", ""sv},
    {""sv, "0:", ""sv},
    {"a"sv, "1:a", "a"sv},
    {"a\r\0\nb"sv, "2:a|b", "a\r\nb"sv},  // NUL bytes go before lines are split
    {"a\0b"sv, "1:ab", "ab"sv},
    {"\0"sv, "0:", ""sv},
    {"a\r\n\0"sv, "1:a", "a"sv},
    {"\0\n\0"sv, "1:", ""sv},
    {"a\x82"sv, "1:a\x82", "a\x82"sv},           // a lone lead byte at the end is kept
    {"\x82\r\nb"sv, "2:\x82|b", "\x82\r\nb"sv},  // line ends are bytes, not characters
    {"\xFF\x80\xA0"sv, "1:\xFF\x80\xA0", "\xFF\x80\xA0"sv},
};

TEST_F(TCobjTextTest, LoadSplitsEveryTerminatorAndSavesCrLf) {
  int row = 0;
  for (const LoadCase& c : kLoadCases) {
    SCOPED_TRACE(c.lines);
    std::string in = dir_.file("in" + std::to_string(row));
    std::string out = dir_.file("out" + std::to_string(row++));
    TempDir::writeFile(in, c.bytes);
    TCobjText text;
    ASSERT_EQ(1, text.load(in.c_str()));
    // Read front to back as the tokenizer reads, never counted; and counted
    // after its first line was taken.
    TCobjText front, counted;
    ASSERT_EQ(1, front.load(in.c_str()));
    ASSERT_EQ(1, counted.load(in.c_str()));
    std::string taken;
    long n = 0;
    uint64_t bytes = 0;
    for (; !front.empty(); ++n) {
      taken += (n ? "|" : "") + std::string(front.line(0), front.lineLength(0));
      bytes += front.lineLength(0) + 1;
      front.removeLine(0);
    }
    EXPECT_EQ(c.lines, std::to_string(n) + ":" + taken);
    EXPECT_EQ(nullptr, front.line(0));
    EXPECT_EQ(0, front.lineCount());
    EXPECT_EQ(0u, front.terminatedBytes());
    uint64_t first = counted.lineLength(0) + (counted.empty() ? 0 : 1);
    counted.removeLine(0);
    EXPECT_EQ(n ? n - 1 : 0, counted.lineCount());
    EXPECT_EQ(bytes - first, counted.terminatedBytes());
    EXPECT_EQ(c.lines, dump(text));
    ASSERT_EQ(1, text.save(out.c_str()));
    EXPECT_EQ(c.saved, TempDir::readFile(out));
  }
}

// Lines inserted, appended and removed while a loaded text is split only in part.
TEST_F(TCobjTextTest, EditsOfAPartlyReadText) {
  std::string path = dir_.file("in");
  TempDir::writeFile(path, "a\nbb\r\nc\rd\n\r");
  TCobjText text;
  ASSERT_EQ(1, text.load(path.c_str()));
  EXPECT_EQ(4u + 5u, text.terminatedBytes());
  EXPECT_STREQ("a", text.line(0));
  text.insertLine("x", 1);
  text.removeLine(0);
  text.insertLine("zz", -1);
  text.appendLine("p", 1, "q", 1);
  EXPECT_EQ(6u + 9u, text.terminatedBytes());
  EXPECT_STREQ("c", text.line(2));
  text.removeLine(3);
  EXPECT_EQ("5:x|bb|c|zz|pq", dump(text));
  EXPECT_EQ(5u + 8u, text.terminatedBytes());
  text.removeLine(0);
  EXPECT_EQ("bb\r\nc\r\nzz\r\npq", text.joined());
}

TEST_F(TCobjTextTest, LongLinesLoadWhole) {
  // Lengths around the old 8191-byte pieces and around read buffer sizes: a line
  // is never cut and a CR LF or LF CR pair is never split into two terminators.
  const size_t kLengths[] = {8190, 8191, 8192, 10000, 65534, 65535, 65536, 70000};
  const char* const kEnds[] = {"\r\nb", "\n\rb", "\rb", "\nb", ""};
  std::string path = dir_.file("long");
  for (size_t length : kLengths) {
    for (const char* end : kEnds) {
      SCOPED_TRACE(std::to_string(length) + (*end ? " + terminator" : " alone"));
      TempDir::writeFile(path, std::string(length, 'x') + end);
      TCobjText text;
      ASSERT_EQ(1, text.load(path.c_str()));
      std::string expected =
          *end ? "2:" + std::to_string(length) + "|b" : "1:" + std::to_string(length);
      std::string got = std::to_string(text.lineCount()) + ":" + std::to_string(text.lineLength(0));
      if (text.lineCount() > 1) got += "|" + std::string(text.line(1));
      EXPECT_EQ(expected, got);
      EXPECT_EQ(std::string(length, 'x'), text.line(0));
    }
  }
}

TEST_F(TCobjTextTest, LoadAddsAfterExistingLines) {
  std::string path = dir_.file("more.java");
  TempDir::writeFile(path, "b\r\nc");
  TCobjText text;
  text.insertLine("a", -1);
  ASSERT_EQ(1, text.load(path.c_str()));
  EXPECT_EQ("3:a|b|c", dump(text));
  EXPECT_STREQ(path.c_str(), text.name());
}

TEST_F(TCobjTextTest, FailedLoadKeepsTextAndName) {
  std::string first = dir_.file("first.java");
  TempDir::writeFile(first, "x\ny");
  fs::create_directory(dir_.file("folder"));
  const std::string kFailing[] = {dir_.file("missing.java"), dir_.file("folder"),
                                  dir_.file("missing/x.java"), ""};
  for (const std::string& path : kFailing) {
    SCOPED_TRACE(path);
    TCobjText text;
    ASSERT_EQ(1, text.load(first.c_str()));
    EXPECT_EQ(0, text.load(path.c_str()));  // a folder opens but cannot be read
    EXPECT_EQ("2:x|y", dump(text));
    EXPECT_STREQ(first.c_str(), text.name());
  }
}

TEST_F(TCobjTextTest, NameKeepsPathBytesExactly) {
  // Bytes that TCstring would drop (0x80, 0xA0, 0xFF) stay in the name.
  std::string path = dir_.file("n\x80\xA0\xFF\x82\xA0.java");
  TempDir::writeFile(path, "");
  TCobjText text;
  EXPECT_STREQ("", text.name());
  ASSERT_EQ(1, text.load(path.c_str()));
  EXPECT_EQ("0:", dump(text));  // an empty file still loads and names the text
  EXPECT_EQ(path, text.name());
  std::string saved = dir_.file("s\x80\xA0\xFF.out");
  ASSERT_EQ(1, text.save(saved.c_str()));
  EXPECT_EQ(saved, text.name());
  EXPECT_TRUE(fs::exists(saved));
}

TEST_F(TCobjTextTest, LineIndexesOutsideTheTextAreIgnored) {
  TCobjText text;
  EXPECT_EQ(nullptr, text.line(0));
  text.insertLine("b", -1);
  text.insertLine("d", -1);
  text.insertLine("a", 0);
  text.insertLine("c", 2);
  text.insertLine(nullptr, -1);  // no text stores an empty line
  EXPECT_EQ("5:a|b|c|d|", dump(text));
  EXPECT_EQ(nullptr, text.line(text.lineCount()));
  EXPECT_EQ(nullptr, text.line(-1));
  EXPECT_EQ(0u, text.lineLength(-1));
  text.removeLine(-1);
  text.removeLine(text.lineCount());
  EXPECT_EQ("5:a|b|c|d|", dump(text));
  text.removeLine(2);
  text.removeLine(0);
  EXPECT_EQ("3:b|d|", dump(text));
  text.removeLine(0);
  text.removeLine(0);
  text.removeLine(0);
  EXPECT_EQ("0:", dump(text));
  text.insertLine("e", 0);
  EXPECT_EQ("1:e", dump(text));
}

TEST_F(TCobjTextTest, RemovingFrontLinesOfALongText) {
  // The tokenizer's pattern: take line 0 and remove it, with lines added meanwhile.
  TCobjText text;
  for (int i = 0; i < 3000; ++i) text.insertLine(std::to_string(i).c_str(), -1);
  std::string seen;
  for (int i = 0; i < 2000; ++i) {
    if (i % 500 == 0) seen += std::string(text.line(0)) + ",";
    text.removeLine(0);
    if (i % 2 == 0) text.insertLine("t", -1);
  }
  EXPECT_EQ("0,500,1000,1500,", seen);
  EXPECT_EQ(2000, text.lineCount());
  EXPECT_STREQ("2000", text.line(0));
  EXPECT_STREQ("t", text.line(text.lineCount() - 1));
}

// Taking every line of a loaded text of several MiB, whose pages are given back
// behind the reader: each line arrives whole, for every kind of line end.
TEST_F(TCobjTextTest, TakingEveryLineOfALongLoadedText) {
  for (const char* end : {"\r\n", "\n", "\r", "\n\r"}) {
    SCOPED_TRACE(end);
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += "line " + std::to_string(i) + " " + std::string(i % 7, 'x') + end;
    TCobjText text;
    text.loadBytes(bytes.data(), bytes.size());
    const char* line;
    size_t length;
    for (int i = 0; i < 300000; ++i) {
      ASSERT_TRUE(text.takeFirstLine(&line, &length));
      std::string want = "line " + std::to_string(i) + " " + std::string(i % 7, 'x');
      ASSERT_EQ(want, std::string(line, length)) << i;
      ASSERT_EQ('\0', line[length]);
    }
    EXPECT_FALSE(text.takeFirstLine(&line, &length));
    EXPECT_TRUE(text.empty());
  }
}

// A file served from memory at most piece bytes a read, failing (-1) once failAt
// bytes were served: a pipe's short reads, or a disk that breaks part way.
class MemoryFile : public TCfile {
 public:
  MemoryFile(std::string bytes, size_t piece, size_t failAt = std::string::npos)
      : bytes_(std::move(bytes)), piece_(piece), failAt_(failAt) {}
  long read(void* buffer, size_t n) override {
    if (at_ >= failAt_) return -1;
    size_t take = std::min({n, piece_, bytes_.size() - at_, failAt_ - at_});
    std::memcpy(buffer, bytes_.data() + at_, take);
    at_ += take;
    return static_cast<long>(take);
  }

 private:
  std::string bytes_;
  size_t piece_, failAt_, at_ = 0;
};

// Every line taken from the front, "|" between; each must end in a 0 with the
// read slack after it readable (a sanitizer build checks the last byte).
std::string takeAll(TCobjText* text) {
  std::string out;
  const char* line;
  size_t length;
  for (int n = 0; text->takeFirstLine(&line, &length); ++n) {
    EXPECT_EQ('\0', line[length]);
    volatile char last = line[length + TCobjText::kReadSlack - 1];
    (void)last;
    out += (n ? "|" : "") + std::string(line, length);
  }
  return out;
}

std::string loadedLines(const std::string& bytes) {
  TCobjText text;
  text.loadBytes(bytes.data(), bytes.size());
  return takeAll(&text);
}

// Line ends, NULs and long lines at every position against the chunk and read
// sizes: a CR last in one chunk and LF first in the next is still one terminator.
TEST(TCobjTextStream, SplitsAsALoadAtEveryChunkBoundary) {
  std::vector<std::string> inputs;
  for (const LoadCase& c : kLoadCases) inputs.emplace_back(c.bytes);
  inputs.push_back(std::string(5000, 'x') + "\r\n" + std::string(70, 'y') + "\n\r\r\n" +
                   std::string(3000, 'z'));
  unsigned seed = 7;
  for (int i = 0; i < 40; ++i) {
    std::string mix;
    for (int k = 0; k < 200; ++k) {
      seed = seed * 1103515245u + 12345u;
      mix += "ab\r\n\0"[(seed >> 16) % 5];
    }
    inputs.push_back(mix);
  }
  const size_t kChunks[] = {1, 2, 3, 5, 8, 64, TCobjText::kStreamBytes};
  const size_t kPieces[] = {1, 3, 1u << 20};
  for (const std::string& bytes : inputs) {
    std::string want = loadedLines(bytes);
    for (size_t chunk : kChunks) {
      for (size_t piece : kPieces) {
        SCOPED_TRACE(testing::Message() << want.substr(0, 40) << " chunk " << chunk << " piece " << piece);
        TCobjText text;
        ASSERT_EQ(1, text.open(std::make_unique<MemoryFile>(bytes, piece), "in", chunk));
        EXPECT_EQ(want, takeAll(&text));
        EXPECT_TRUE(text.empty());
        EXPECT_FALSE(text.readFailed());
        EXPECT_STREQ("in", text.name());
      }
    }
  }
}

// Anything but taking the first line reads the rest whole first, after the lines
// there before the stream.
TEST(TCobjTextStream, OtherCallsReadTheRestWhole) {
  const std::string bytes = "a\r\nbb\rc\n\rd\n\ne";
  for (size_t chunk : {size_t(2), size_t(4), TCobjText::kStreamBytes}) {
    SCOPED_TRACE(chunk);
    TCobjText text;
    text.insertLine("first", -1);
    ASSERT_EQ(1, text.open(std::make_unique<MemoryFile>(bytes, 3), "in", chunk));
    const char* line;
    size_t length;
    ASSERT_TRUE(text.takeFirstLine(&line, &length));
    EXPECT_EQ("first", std::string(line, length));
    ASSERT_TRUE(text.takeFirstLine(&line, &length));
    EXPECT_EQ("a", std::string(line, length));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(5, text.lineCount());
    EXPECT_EQ(2u + 1 + 1 + 0 + 1 + 5, text.terminatedBytes());
    text.insertLine("x", 1);
    EXPECT_EQ("6:bb|x|c|d||e", dump(text));
    EXPECT_EQ("bb\r\nx\r\nc\r\nd\r\n\r\ne", text.joined());
    EXPECT_FALSE(text.readFailed());
  }
}

// A read that fails after the first chunk ends the text there and is
// remembered, whether lines are taken or the rest is read whole; one that fails
// at once fails open() with the text and its name unchanged.
TEST(TCobjTextStream, ReadFailures) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "rest read whole" : "lines taken");
    TCobjText text;
    ASSERT_EQ(1, text.open(std::make_unique<MemoryFile>(bytes, 16, 300), "in", 64));
    EXPECT_FALSE(text.readFailed());
    if (whole) {
      EXPECT_LT(text.lineCount(), 100);
    } else {
      std::string taken = takeAll(&text);
      EXPECT_EQ(0u, loadedLines(bytes).find(taken));
      EXPECT_LT(taken.size(), 300u);
    }
    EXPECT_TRUE(text.readFailed());
    const char* line;
    size_t length;
    EXPECT_FALSE(text.takeFirstLine(&line, &length));
  }
  TCobjText text;
  text.insertLine("kept", -1);
  text.setName("old");
  EXPECT_EQ(0, text.open(std::make_unique<MemoryFile>(bytes, 16, 0), "in", 64));
  EXPECT_FALSE(text.readFailed());
  EXPECT_EQ("1:kept", dump(text));
  EXPECT_STREQ("old", text.name());
}

// Loaded buffers and the blocks of inserted lines keep the read slack as well.
TEST(TCobjTextStream, LinesOfLoadsAndInsertionsHaveTheReadSlack) {
  TCobjText text;
  text.loadBytes("a\r\nb", 4);
  text.insertLine("c", -1);
  text.insertLine(std::string(3u << 20, 'd').c_str(), -1);  // a block of its own
  EXPECT_EQ("a|b|c|" + std::string(3u << 20, 'd'), takeAll(&text));
}

struct SaveCase {
  std::vector<const char*> lines;
  std::string_view bytes;
};

TEST_F(TCobjTextTest, SaveWritesCrLfBetweenLinesOnly) {
  const SaveCase kCases[] = {
      {{}, ""sv},
      {{""}, ""sv},
      {{"a"}, "a"sv},
      {{"a", ""}, "a\r\n"sv},  // the driver's empty last line ends the file with CR LF
      {{"", ""}, "\r\n"sv},
      {{"a", "", "b", ""}, "a\r\n\r\nb\r\n"sv},
  };
  std::string path = dir_.file("out.java");
  for (const SaveCase& c : kCases) {
    SCOPED_TRACE(c.lines.size());
    TCobjText text;
    for (const char* line : c.lines) text.insertLine(line, -1);
    ASSERT_EQ(1, text.save(path.c_str()));
    EXPECT_EQ(c.bytes, TempDir::readFile(path));
  }
}

TEST_F(TCobjTextTest, FailedSaveKeepsNameAndCreatesNothing) {
  std::string loaded = dir_.file("in.java");
  TempDir::writeFile(loaded, "x");
  TempDir::writeFile(dir_.file("plain"), "p");
  fs::create_directory(dir_.file("folder"));
  std::string full = dir_.fullDevice();
  if (full.empty()) GTEST_SKIP() << "no device node can be made here";
  const std::string kFailing[] = {dir_.file("missing/out.java"), dir_.file("plain/out.java"),
                                  dir_.file("folder"), full, ""};
  for (const std::string& path : kFailing) {
    SCOPED_TRACE(path);
    TCobjText text;
    ASSERT_EQ(1, text.load(loaded.c_str()));
    EXPECT_EQ(0, text.save(path.c_str()));  // the full device fails the write
    EXPECT_STREQ(loaded.c_str(), text.name());
    EXPECT_EQ("folder|full|in.java|plain", TempDir::entries(dir_.path()));
    EXPECT_EQ("", TempDir::entries(dir_.file("folder")));
    EXPECT_EQ("p", TempDir::readFile(dir_.file("plain")));
    EXPECT_TRUE(fs::is_character_file(full));  // written to, never replaced
  }
}

TEST_F(TCobjTextTest, SaveReplacesExistingFileKeepingMode) {
  std::string path = dir_.file("out.java");
  TempDir::writeFile(path, "old contents, longer than the new ones");
  ASSERT_EQ(0, chmod(path.c_str(), 0604));
  TCobjText text;
  text.insertLine("new", -1);
  ASSERT_EQ(1, text.save(path.c_str()));
  EXPECT_EQ("new", TempDir::readFile(path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0604u, st.st_mode & 07777u);
  EXPECT_EQ("out.java", TempDir::entries(dir_.path()));  // no temporary file left behind
}

TEST_F(TCobjTextTest, SaveCreatesNewFileWithUmaskMode) {
  mode_t mask = umask(0);
  umask(mask);
  std::string path = dir_.file("fresh.java");
  TCobjText text;
  ASSERT_EQ(1, text.save(path.c_str()));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0666u & ~static_cast<unsigned>(mask), st.st_mode & 07777u);
}

TEST_F(TCobjTextTest, SaveThroughSymbolicLinkKeepsTheLink) {
  const bool kTargetExists[] = {true, false};  // false: a dangling link
  for (bool exists : kTargetExists) {
    SCOPED_TRACE(exists ? "link to a file" : "dangling link");
    TempDir dir;
    fs::create_directory(dir.file("real"));
    if (exists) TempDir::writeFile(dir.file("real/target.java"), "old");
    ASSERT_EQ(0, symlink("real/target.java", dir.file("link.java").c_str()));
    TCobjText text;
    text.insertLine("new", -1);
    ASSERT_EQ(1, text.save(dir.file("link.java").c_str()));
    EXPECT_TRUE(fs::is_symlink(dir.file("link.java")));
    EXPECT_EQ("real/target.java", fs::read_symlink(dir.file("link.java")).string());
    EXPECT_EQ("new", TempDir::readFile(dir.file("real/target.java")));
    EXPECT_EQ("link.java|real", TempDir::entries(dir.path()));
    EXPECT_EQ("target.java", TempDir::entries(dir.file("real")));
    EXPECT_EQ(dir.file("link.java"), text.name());
  }
}

TEST_F(TCobjTextTest, SaveFailingMidWriteKeepsOldBytes) {
  // A file-size limit makes the write fail part way; the target must not change.
  std::string path = dir_.file("out.java");
  TempDir::writeFile(path, "old");
  TCobjText text;
  text.insertLine(std::string(100000, 'y').c_str(), -1);
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  int result = text.save(path.c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(0, result);
  EXPECT_EQ("old", TempDir::readFile(path));
  EXPECT_EQ("out.java", TempDir::entries(dir_.path()));
}

TEST_F(TCobjTextTest, FifoLoadsAndSavesThrough) {
  std::string path = dir_.file("pipe");
  ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
  std::thread writer([&path] {
    int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) return;
    ssize_t put = write(fd, "a\r\nb", 4);
    (void)put;
    close(fd);
  });
  TCobjText text;
  int loaded = text.load(path.c_str());
  if (!loaded) close(open(path.c_str(), O_RDONLY | O_NONBLOCK));  // release the writer
  writer.join();
  ASSERT_EQ(1, loaded);
  EXPECT_EQ("2:a|b", dump(text));

  // A stream from a FIFO reads what the writer gives, however it is cut.
  std::thread streamWriter([&path] {
    int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) return;
    for (int i = 0; i < 2000; ++i) {
      ssize_t put = write(fd, i % 2 ? "\nb\r" : "a\r\n", 3);
      (void)put;
    }
    close(fd);
  });
  TCobjText streamed;
  int opened = streamed.open(path.c_str());
  if (!opened) close(open(path.c_str(), O_RDONLY | O_NONBLOCK));
  std::string taken = opened ? takeAll(&streamed) : "";
  streamWriter.join();
  ASSERT_EQ(1, opened);
  std::string expected;
  for (int i = 0; i < 2000; ++i) expected += i % 2 ? "\nb\r" : "a\r\n";
  EXPECT_EQ(loadedLines(expected), taken);

  // Saving to a FIFO writes into it; it must not be replaced by a regular file.
  int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(1, text.save(path.c_str()));
  char buffer[16] = {};
  ssize_t got = read(reader, buffer, sizeof buffer);
  close(reader);
  EXPECT_EQ("a\r\nb", std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0));
  EXPECT_TRUE(fs::is_fifo(path));
  EXPECT_EQ("pipe", TempDir::entries(dir_.path()));
}

}  // namespace
