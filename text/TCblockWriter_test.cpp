// text/TCblockWriter_test.cpp: the write-behind ring: every block sent reaches the
// file whole and in order, and a block is never handed back to be filled while it
// is still to be written.
#include "text/TCblockWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "text/TCfile.h"

namespace {

// Keeps what is written, on whichever thread writes it.
class RecordingFile : public TCfile {
 public:
  int write(const void* buffer, size_t n) override {
    bytes.append(static_cast<const char*>(buffer), n);
    return 1;
  }
  std::string bytes;
};

// Small blocks, many of them, each filled with its own pattern right after the
// writer hands it back: a block written after it was handed back, or skipped, or
// written twice, shows in the bytes.
TEST(TCblockWriterTest, WritesEveryBlockWholeAndInOrder) {
  const size_t kSize = 64;
  RecordingFile file;
  std::string expected;
  {
    TCblockWriter writer(&file, kSize, nullptr, nullptr, TCblockWriter::Threads::Always);
    std::unique_ptr<char[]> block(new char[kSize]);
    for (int i = 0; i < 20000; ++i) {
      size_t n = static_cast<size_t>(i) % kSize + 1;
      std::memset(block.get(), 'a' + i % 26, n);
      expected.append(block.get(), n);
      writer.send(&block, n);
      ASSERT_TRUE(block);
    }
    writer.finish("end", 3);
    expected += "end";
    EXPECT_TRUE(expected == file.bytes) << file.bytes.size() << " bytes of " << expected.size();
    // Sent after finish: written on the caller's thread, still in order.
    std::memset(block.get(), 'z', 2);
    writer.send(&block, 2);
    expected += "zz";
  }
  EXPECT_TRUE(expected == file.bytes);
}

// Without a thread every block is written on the caller's thread as it is sent,
// whole and in order; where a thread pays, the first blocks are written so too.
TEST(TCblockWriterTest, WritesOnTheCallersThreadUnlessAThreadPays) {
  for (TCblockWriter::Threads threads : {TCblockWriter::Threads::Never, TCblockWriter::Threads::WhenFree}) {
    RecordingFile file;
    TCblockWriter writer(&file, 4, nullptr, nullptr, threads);
    std::unique_ptr<char[]> block(new char[4]);
    std::string expected;
    for (int i = 0; i < TCblockWriter::kInlineBlocks; ++i) {
      std::memset(block.get(), 'a' + i, 4);
      expected.append(block.get(), 4);
      writer.send(&block, 4);
      EXPECT_EQ(expected, file.bytes);  // written at once
    }
    EXPECT_FALSE(writer.threaded());
    std::memset(block.get(), 'z', 4);
    writer.send(&block, 4);
    // Whether one starts then depends on the machine's load: Never starts none.
    if (threads == TCblockWriter::Threads::Never) {
      EXPECT_FALSE(writer.threaded());
    }
    writer.finish("end", 3);
    EXPECT_EQ(expected + "zzzzend", file.bytes);
  }
}

// Writes into the page cache, a fraction of a millisecond a block, never pay for a
// thread, whatever the load.
TEST(TCblockWriterTest, FastWritesNeverPayForAThread) {
  EXPECT_FALSE(TCblockWriter::threadPays(0.0002));
  EXPECT_FALSE(TCblockWriter::threadPays(TCblockWriter::kSlowBlock / 2));
}

// The end of the writer writes what was sent even when finish() was not called,
// as on a failed run, so no thread is left using the file.
TEST(TCblockWriterTest, EndWritesWhatWasSent) {
  RecordingFile file;
  {
    TCblockWriter writer(&file, 4);
    std::unique_ptr<char[]> block(new char[4]);
    for (char c : std::string("abcdefgh")) {
      std::memset(block.get(), c, 4);
      writer.send(&block, 4);
    }
  }
  EXPECT_EQ("aaaabbbbccccddddeeeeffffgggghhhh", file.bytes);
}

// A save smaller than a block sends none: finish() writes it all.
TEST(TCblockWriterTest, FinishAloneWritesTheRest) {
  RecordingFile file;
  {
    TCblockWriter writer(&file, 64);
    writer.finish("short", 5);
  }
  EXPECT_EQ("short", file.bytes);
}

}  // namespace
