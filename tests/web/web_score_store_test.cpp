// The score store on the page's storage: items as files, bounded reads, refused writes.
#include "platform/web/web_score_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/common/shell_settings.h"
#include "platform/web/page_bridge.h"

extern "C" {
// Hooks of tests/web/fake_page.js.
void sorvane_test_refuse_writes(int on);
void sorvane_test_clear_items();
}

namespace sorvane {
namespace {

// The tests store under "sorvane.ini" and read through this path, so the item's name is the path's
// last part and the folder plays no role.
const std::filesystem::path kScore = "/data/sorvane.ini";

// The items belong to the page and not to the store object, so they would outlive a test. Clearing
// them on both sides keeps each test independent of the order they run in.
class WebScoreStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { sorvane_test_clear_items(); }
  void TearDown() override { sorvane_test_clear_items(); }

  // Writes through the page's bridge instead of the store, so the read tests do not lean on
  // Replace. A failed assertion here leaves only this helper; the calling test runs on.
  static void Store(const std::string& key, const std::string& bytes) {
    ASSERT_EQ(sorvane_page_item_write(key.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                      static_cast<int>(bytes.size())),
              1);
  }
  // Hands back the bytes the callback was shown, or nothing if the store never called it. An
  // expected result that does not match is recorded as a failure, and the test continues.
  static std::optional<std::string> Replace(WebScoreStore& store, const std::string& bytes,
                                            ReplaceResult expected) {
    std::optional<std::string> seen;
    const ReplaceResult result =
        store.Replace(kScore, 16, [&](const StoredFile& stored) -> std::optional<std::string> {
          seen = stored.bytes;
          return bytes;
        });
    EXPECT_EQ(result, expected);
    return seen;
  }

  WebScoreStore store;
};

TEST_F(WebScoreStoreTest, AMissingItemIsAMissingFile) {
  const StoredFile stored = store.Read(kScore, 16);
  EXPECT_EQ(stored.kind, StoredFile::Kind::kMissing);
  EXPECT_TRUE(stored.bytes.empty());
}

TEST_F(WebScoreStoreTest, ReadsTheExactBytesUpToTheLimit) {
  struct Case {
    std::string bytes;
    size_t limit;
    std::string read;
    bool whole;
  };
  // The length is spelled out because the first byte is zero: built from the bare literal, the
  // string would end there and be empty.
  const std::string binary("\x00\xff\x80 x\r\n", 7);
  // An empty item still counts as a regular file, unlike a missing one. Ten bytes under a limit of
  // 10 are whole, while under a limit of 4 the first four come back and whole is false.
  const Case cases[] = {
      {"", 16, "", true},
      {binary, 16, binary, true},
      {"0123456789", 10, "0123456789", true},
      {"0123456789", 4, "0123", false},
  };
  for (const Case& c : cases) {
    Store("sorvane.ini", c.bytes);
    const StoredFile stored = store.Read(kScore, c.limit);
    EXPECT_EQ(stored.kind, StoredFile::Kind::kRegular);
    EXPECT_TRUE(stored.readable);
    EXPECT_EQ(stored.bytes, c.read) << c.limit;
    EXPECT_EQ(stored.whole, c.whole) << c.limit;
  }
}

TEST_F(WebScoreStoreTest, AReplaceSeesWhatIsStoredAndKeepsWhatItIsTold) {
  Store("sorvane.ini", "old");
  EXPECT_EQ(Replace(store, std::string("new\0bytes", 9), ReplaceResult::kReplaced), "old");
  EXPECT_EQ(store.Read(kScore, 16).bytes, std::string("new\0bytes", 9));
  // An empty optional from the callback means leave the item alone. The helper above cannot
  // express that, since its callback returns bytes each time.
  const ReplaceResult kept =
      store.Replace(kScore, 16, [](const StoredFile&) { return std::optional<std::string>(); });
  EXPECT_EQ(kept, ReplaceResult::kKept);
  EXPECT_EQ(store.Read(kScore, 16).bytes, std::string("new\0bytes", 9));
}

TEST_F(WebScoreStoreTest, ARefusedWriteFailsAndLeavesTheStoredBytes) {
  Store("sorvane.ini", "kept");
  sorvane_test_refuse_writes(1);
  // Only the result matters here, so the bytes seen are dropped; the read below shows that the old
  // ones survived.
  Replace(store, "lost", ReplaceResult::kFailed);
  EXPECT_EQ(store.Read(kScore, 16).bytes, "kept");
}

TEST_F(WebScoreStoreTest, EachFileIsAnItemOfItsOwnName) {
  Store("sorvane.ini", "score");
  SettingsKeeper settings(store, std::filesystem::path("/data/settings.ini"));
  EXPECT_TRUE(settings.Error().empty());
  EXPECT_TRUE(settings.Keep([](ShellSettings& s) { s.volume = 40; }).empty());
  EXPECT_EQ(store.Read(kScore, 16).bytes, "score");
  const StoredFile kept = store.Read("/data/settings.ini", kSettingsReadLimit);
  EXPECT_NE(kept.bytes.find("volume = 40"), std::string::npos) << kept.bytes;
  // A second keeper is built on the same path, so the 40 has to come from the stored item and not
  // from the first keeper's memory.
  EXPECT_EQ(SettingsKeeper(store, std::filesystem::path("/data/settings.ini")).Stored().volume, 40);
}

}  // namespace
}  // namespace sorvane
