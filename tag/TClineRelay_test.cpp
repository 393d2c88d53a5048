// tag/TClineRelay_test.cpp: what the relay hands on, read back as one string with
// the kind of each piece: whole lines together, a line passed on when it waited
// long enough or grew too long, the rest of that line after it, the end of the
// stream. The clock is the test's, so nothing depends on time passing.
#include "tag/TClineRelay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using Clock = TClineRelay::Clock;
using std::chrono::milliseconds;

// "L[...]" for lines, "P[...]" for the first piece of a line passed on, "p[...]"
// for the pieces after it, "E[...]" for the end.
class Record : public TClineRelay::Handler {
 public:
  void lines(std::string_view text, bool last) override {
    got += (last ? "E[" : "L[") + std::string(text) + "]";
  }
  void passed(std::string_view bytes, bool first) override {
    got += (first ? "P[" : "p[") + std::string(bytes) + "]";
  }
  std::string got;
};

TEST(TClineRelayTest, WholeLinesGoTogetherAndTheRestWaits) {
  Record record;
  TClineRelay relay(&record);
  Clock::time_point t0{};
  relay.take("a\nb", t0);
  relay.take("c\nd\ne", t0);
  EXPECT_EQ("L[a\n]L[bc\nd\n]", record.got);
  EXPECT_EQ(100, relay.wait(t0));
  relay.end();
  EXPECT_EQ("L[a\n]L[bc\nd\n]E[e]", record.got);
}

TEST(TClineRelayTest, ALineThatWaitsIsPassedOnAndItsRestAfterIt) {
  Record record;
  TClineRelay relay(&record);
  Clock::time_point t0{};
  relay.take("Your name: ", t0);
  relay.expire(t0 + milliseconds(99));
  EXPECT_EQ("", record.got);
  EXPECT_EQ(1, relay.wait(t0 + milliseconds(99)));
  relay.expire(t0 + milliseconds(100));
  EXPECT_EQ("P[Your name: ]", record.got);
  EXPECT_EQ(-1, relay.wait(t0 + milliseconds(100)));  // nothing held
  // The rest of the line as it comes, up to its line feed; then lines again.
  relay.take("Bob", t0 + milliseconds(200));
  relay.take("\nnext\nx", t0 + milliseconds(300));
  relay.end();
  EXPECT_EQ("P[Your name: ]p[Bob]p[\n]L[next\n]E[x]", record.got);
}

// The wait counts from the first byte held: bytes that come on without a line
// end do not put it off.
TEST(TClineRelayTest, TheWaitCountsFromTheFirstByteHeld) {
  Record record;
  TClineRelay relay(&record);
  Clock::time_point t0{};
  relay.take("1%\r", t0);
  relay.take("2%\r", t0 + milliseconds(60));
  relay.expire(t0 + milliseconds(100));
  EXPECT_EQ("P[1%\r2%\r]", record.got);
}

TEST(TClineRelayTest, ALongLineIsPassedOnWithoutWaiting) {
  Record record;
  TClineRelay relay(&record);
  Clock::time_point t0{};
  std::string piece(TClineRelay::kMaxPending - 1, 'x');
  relay.take(piece, t0);
  EXPECT_EQ("", record.got);
  relay.take("yz", t0);
  EXPECT_EQ("P[" + piece + "yz]", record.got);
  relay.take("\n", t0);
  relay.end();
  EXPECT_EQ("P[" + piece + "yz]p[\n]E[]", record.got);
}

}  // namespace
