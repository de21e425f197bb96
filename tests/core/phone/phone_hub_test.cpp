// The phone hub over a real store in a temporary folder.
#include "core/phone/phone_hub.h"

#include "support/await.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "support/temp_store.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace mp;
using mp::test::FakeTime;
using mp::test::TempStore;

namespace {

// These are openings of 10, 16 and 10 bytes, far too short to be whole images. The hub accepts the
// first two all the same, so it judges the leading bytes and does not decode the picture.
const QByteArray kJpeg = QByteArray::fromHex("ffd8ffe000104a464946");
const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
const QByteArray kGif = QByteArray::fromHex("47494638396101000100");

std::string base64(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }

// A file that can't be opened reads as empty, so a missing picture shows up as a failed comparison
// with the expected bytes.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own hub, store and clock. The callbacks and the signal are recorded
// separately, because the hub's operations differ in which of them they trigger: a dismissal tells
// both, clearing or pruning leaves onItemRemoved alone.
class PhoneHubTest : public testing::Test {
 protected:
  PhoneHubTest() {
    hub.onNewItem = [this](const PhoneItemPtr& item) { added.append(item); };
    hub.onItemRemoved = [this](const PhoneItemPtr& item) { removed.append(item); };
    // Counts signals, not changed items, so tests set it back to 0 or add up the earlier calls
    // before they compare.
    QObject::connect(&hub, &PhoneHub::changed, &hub, [this] { ++changes; });
  }

  // Waits for the hub's coroutine and hands back its answer: true when the message became or
  // updated an item, false when it was refused. An exception inside the hub comes out here too,
  // which the unwritable folder test relies on.
  bool receive(Json data, std::optional<PairedPhone> phone = std::nullopt, bool quiet = false) {
    return test::await(hub.receive(std::move(data), std::move(phone), quiet));
  }
  // What a fresh hub reads back from the store.
  std::unique_ptr<PhoneHub> reloaded() {
    // Flushing comes first because the new hub reads the store, and the old hub's last change may
    // still be waiting to be written.
    store.flush();
    auto again = std::make_unique<PhoneHub>(store.store, store.store->dir());
    test::await(again->load());
    return again;
  }
  std::unique_ptr<PhoneHub> loadedFrom(const Json& document) {
    // Puts a hand-written document where the hub keeps its own, so a test can load shapes that the
    // hub would not write itself. The fixture's hub is not reloaded and keeps its own lists.
    store.store->write(PhoneHub::kStoreKey, document);
    return reloaded();
  }
  // A folder that does not exist yet gives an empty list, so this also works before the first
  // picture is stored. Sorting by name makes the result comparable.
  QStringList pictureFiles() const { return QDir(hub.imageDir()).entryList(QDir::Files, QDir::Name); }
  QStringList titles(const QList<PhoneItemPtr>& items) const {
    QStringList out;
    for (const PhoneItemPtr& item : items) out.append(item->title);
    return out;
  }

  // Declaration order matters: the clock and the store exist before the hub that uses them, and
  // the hub is destroyed before either.
  FakeTime ft{Time::fromLocal(2026, 12, 16, 9, 0)};
  TempStore store;
  PhoneHub hub{store.store, store.store->dir()};
  QList<PhoneItemPtr> added;
  QList<PhoneItemPtr> removed;
  int changes = 0;
};

TEST_F(PhoneHubTest, FieldsAreCutWithoutSplittingASurrogatePair) {
  // One visible character, but two UTF-16 units in a QString, which is the unit the limits count
  // in.
  const QString smile = QStringLiteral("\U0001F600");
  struct Case {
    const char* key;
    qsizetype max;
  };
  for (const Case& c : {Case{"key", 300}, Case{"title", 200}, Case{"text", 1000}, Case{"app", 120},
                        Case{"appName", 80}, Case{"sub", 120}, Case{"device", 60}}) {
    SCOPED_TRACE(c.key);
    // The title keeps the message from being refused while another field is tested. When the title
    // is the field under test, the next line overwrites it.
    Json data{{"title", "t"}};
    data[c.key] = toUtf8(QString(c.max + 1, QLatin1Char('x')));
    ASSERT_TRUE(receive(data));
    Json split{{"title", "t"}};
    // One unit too long, with the pair across the limit: for the title, 199 letters and 2 units
    // make 201. A plain cut at 200 would keep half of the pair, so the expected result is 199
    // letters.
    split[c.key] = toUtf8(QString(c.max - 1, QLatin1Char('y')) + smile);
    ASSERT_TRUE(receive(split));
    // The newest item is in front, so the plain text sent first is now second. The two key values
    // differ, so the messages do not merge in the "key" case either.
    const PhoneItem& whole = *hub.items()[1];
    const PhoneItem& cut = *hub.items()[0];
    const Json wholeJson = whole.toJson(), cutJson = cut.toJson();
    EXPECT_EQ(fromUtf8(wholeJson[c.key].get<std::string>()), QString(c.max, QLatin1Char('x')));
    // The pair would straddle the cut: both halves go.
    EXPECT_EQ(fromUtf8(cutJson[c.key].get<std::string>()), QString(c.max - 1, QLatin1Char('y')));
  }
}

TEST_F(PhoneHubTest, PostedMustBeAnIntegerElseTheTimeOfReceiving) {
  // Forty-five minutes before the fixture's clock, so a posted time that was used can't be
  // mistaken for the fallback to the time of receiving.
  const Time at = Time::fromLocal(2026, 12, 16, 8, 15);
  struct Case {
    const char* name;
    Json posted;
    Time expected;
  };
  // The number as text and the number with a half are close to a valid value but still rejected,
  // and so is one millisecond past the largest date. None of them makes the message fail; it just
  // gets the current time.
  for (const Case& c : {Case{"integer", Json(at.ms()), at}, Case{"text", Json(std::to_string(at.ms())), ft.now()},
                        Case{"fraction", Json(double(at.ms()) + 0.5), ft.now()}, Case{"missing", Json(), ft.now()},
                        Case{"beyond the range of dates", Json(Time::kMaxMs + 1), ft.now()}}) {
    SCOPED_TRACE(c.name);
    Json data{{"title", c.name}};
    // A null here means that the field is left out of the message altogether.
    if (!c.posted.is_null()) data["posted"] = c.posted;
    ASSERT_TRUE(receive(data));
    EXPECT_EQ(hub.items()[0]->posted, c.expected);
    EXPECT_EQ(hub.items()[0]->received, ft.now());
  }
}

TEST_F(PhoneHubTest, OnlyJpegAndPngPicturesAreStoredBothAsJpg) {
  struct Case {
    const char* name;
    std::string image;
    std::optional<QByteArray> stored;
  };
  // The two cut samples have the right opening but end there: 3 bytes of the JPEG and 8 of the PNG
  // are not enough to be stored. The broken text has a character outside the base64 alphabet.
  const std::vector<Case> cases = {
      {"jpeg", base64(kJpeg), kJpeg},
      {"png", base64(kPng), kPng},
      {"gif", base64(kGif), std::nullopt},
      {"broken base64", "/9j/4AA*QSkZJRg==", std::nullopt},
      {"jpeg of three bytes", base64(kJpeg.left(3)), std::nullopt},
      {"png of eight bytes", base64(kPng.left(8)), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ft.advance(seconds(1));
    ASSERT_TRUE(receive({{"title", c.name}, {"image", c.image}}));
    const PhoneItem& item = *hub.items()[0];
    EXPECT_EQ(item.title, c.name);  // stored with or without its picture
    if (!c.stored) {
      EXPECT_FALSE(item.image);
      EXPECT_EQ(item.imageKind, "");
      continue;
    }
    ASSERT_TRUE(item.image);
    // The name is made of the item's id and the time of receiving in milliseconds. It ends in .jpg
    // for the PNG as well, so the ending does not tell the format of the bytes.
    EXPECT_EQ(*item.image, item.id + "_" + QString::number(ft.now().ms()) + ".jpg");
    EXPECT_EQ(item.imageKind, "picture");
    EXPECT_TRUE(item.hasPicture());
    // The bytes are stored as they came, with no conversion to match the file's ending.
    EXPECT_EQ(fileBytes(*hub.imageFile(item)), *c.stored);
  }
  // One JPEG and one PNG; the refused images leave no files behind.
  EXPECT_EQ(pictureFiles().size(), 2);
}

TEST_F(PhoneHubTest, AnIconNeverReplacesAPictureAndAReplacedFileIsDeleted) {
  ASSERT_TRUE(receive({{"key", "k"}, {"title", "a"}, {"image", base64(kPng)}, {"imageKind", "icon"}}));
  // The pointer is kept for the whole test, since later messages with the same key update this
  // very object.
  const PhoneItemPtr item = hub.items()[0];
  EXPECT_EQ(item->imageKind, "icon");
  EXPECT_FALSE(item->hasPicture());
  const QString icon = *item->image;

  // The id stays the same on a merge, so the time is what gives the second file another name than
  // the first.
  ft.advance(seconds(1));
  // Without an imageKind the image counts as a picture, which may replace an icon. The icon's file
  // is deleted with it.
  ASSERT_TRUE(receive({{"key", "k"}, {"title", "b"}, {"image", base64(kJpeg)}}));
  EXPECT_EQ(item->imageKind, "picture");
  const QString picture = *item->image;
  EXPECT_NE(picture, icon);
  EXPECT_EQ(pictureFiles(), QStringList{picture});

  ft.advance(seconds(1));
  // The later icon is dropped while the rest of the message still counts: the title becomes "c",
  // and the picture keeps its name, kind and file.
  ASSERT_TRUE(receive({{"key", "k"}, {"title", "c"}, {"image", base64(kPng)}, {"imageKind", "icon"}}));
  EXPECT_EQ(item->title, "c");
  EXPECT_EQ(*item->image, picture);
  EXPECT_EQ(item->imageKind, "picture");
  EXPECT_EQ(pictureFiles(), QStringList{picture});
}

TEST_F(PhoneHubTest, EqualKeysMergeAndMoveToTheFrontWithoutANewItemCall) {
  const PairedPhone pixel{.id = "p1", .name = "Pixel", .tokenHash = "h"};
  ASSERT_TRUE(receive({{"key", "k"}, {"app", "chat"}, {"appName", "Chat"}, {"title", "first"}, {"sub", "s1"}}, pixel));
  ASSERT_TRUE(receive({{"title", "other"}}));
  // The keyed item was received first, so the second message has moved it to index 1. From there
  // the merge has to bring it back to the front.
  const PhoneItemPtr first = hub.items()[1];
  ASSERT_EQ(added.size(), 2);

  ft.advance(minutes(3));
  // This merge comes without a paired phone and names another app and device. The posted time of
  // 42 ms after the epoch is far older than the other item's, yet the item still moves to the
  // front.
  ASSERT_TRUE(receive({{"key", "k"}, {"app", "mail"}, {"appName", "Mail"}, {"title", "second"}, {"text", "body"},
                       {"device", "Tablet"}, {"posted", 42}}));
  ASSERT_EQ(hub.items().size(), 2);
  EXPECT_EQ(hub.items()[0], first);
  // A merge keeps the app and its name from the first message and replaces the other texts. The
  // sub line is missing from the second message, so it is emptied, not kept.
  EXPECT_EQ(first->app, "chat");
  EXPECT_EQ(first->appName, "Chat");
  EXPECT_EQ(first->title, "second");
  EXPECT_EQ(first->text, "body");
  EXPECT_EQ(first->sub, "");
  EXPECT_EQ(first->device, "Tablet");
  EXPECT_EQ(first->posted, Time::fromMs(42));
  EXPECT_EQ(first->received, ft.now());
  // Three messages were taken in, so the signal came three times, but the merge is no new item for
  // the callback.
  EXPECT_EQ(added.size(), 2);
  EXPECT_EQ(changes, 3);

  // An empty key never matches.
  ASSERT_TRUE(receive({{"title", "other"}}));
  EXPECT_EQ(titles(hub.items()), (QStringList{"other", "second", "other"}));
}

TEST_F(PhoneHubTest, QuietItemsAndRefusedOnesCallNobody) {
  // Quiet holds back the new-item callback alone: the item is listed and the changed signal still
  // comes.
  ASSERT_TRUE(receive({{"title", "quiet"}}, std::nullopt, true));
  EXPECT_TRUE(added.isEmpty());
  EXPECT_EQ(changes, 1);
  // A null counts as empty text, and an app without a title or text is not enough for an item.
  // Refused messages leave the list and the signal count untouched.
  EXPECT_FALSE(receive({{"title", ""}, {"text", nullptr}, {"app", "chat"}}));
  EXPECT_FALSE(receive(Json::array({"title"})));
  EXPECT_EQ(hub.items().size(), 1);
  EXPECT_EQ(changes, 1);
  // Any other value is taken in its text form.
  ASSERT_TRUE(receive({{"title", 5}, {"text", true}}));
  EXPECT_EQ(hub.items()[0]->title, "5");
  EXPECT_EQ(hub.items()[0]->text, "true");
}

TEST_F(PhoneHubTest, TheFortyFirstItemPushesTheOldestOutWithItsPicture) {
  ASSERT_TRUE(receive({{"title", "oldest"}, {"image", base64(kJpeg)}}));
  const QString oldestPicture = *hub.items()[0]->image;
  // Items n1 to n39 join the oldest one and fill the list to exactly 40, the most it holds.
  for (int i = 1; i < 40; ++i) ASSERT_TRUE(receive({{"title", "n" + std::to_string(i)}}));
  EXPECT_EQ(hub.items().size(), 40);
  EXPECT_EQ(pictureFiles(), QStringList{oldestPicture});

  ASSERT_TRUE(receive({{"title", "newest"}}));
  EXPECT_EQ(hub.items().size(), 40);
  EXPECT_EQ(hub.items().front()->title, "newest");
  // The oldest item is gone, so n1, the second to arrive, is now last.
  EXPECT_EQ(hub.items().back()->title, "n1");
  EXPECT_TRUE(pictureFiles().isEmpty());
  EXPECT_EQ(added.size(), 41);  // pushed out without onItemRemoved
  EXPECT_TRUE(removed.isEmpty());
}

TEST_F(PhoneHubTest, PruneKeepsAnHourAtLeastWhileRecentTakesKeepHoursAsItIs) {
  ASSERT_TRUE(receive({{"title", "a"}}));
  ft.advance(minutes(30));
  ASSERT_TRUE(receive({{"title", "b"}}));
  hub.setKeepHours(0);
  // With 0 hours to keep, recent() shows nothing, although the items are still in the list.
  EXPECT_TRUE(hub.recent().isEmpty());
  // Pruning works with one hour at the least. The first item is 30 minutes old and the second is
  // new, so both stay despite the setting of 0.
  hub.prune();
  EXPECT_EQ(hub.items().size(), 2);
  EXPECT_EQ(changes, 2);  // nothing removed, nobody told

  // The clock is now 61 minutes past the first item and 31 past the second, so the hour parts
  // them.
  ft.advance(minutes(31));
  hub.prune();
  EXPECT_EQ(titles(hub.items()), QStringList{"b"});
  EXPECT_EQ(changes, 3);
  // Pruning sends the changed signal when something went, but does not call onItemRemoved.
  EXPECT_TRUE(removed.isEmpty());

  hub.setKeepHours(24);
  ASSERT_TRUE(receive({{"title", "c"}}));
  ASSERT_TRUE(receive({{"title", "d"}}));
  // A setting of 24 hours brings the remaining item back into recent(), which lists the newest
  // first. The optional argument limits how many come back, counted from the front.
  EXPECT_EQ(titles(hub.recent()), (QStringList{"d", "c", "b"}));
  EXPECT_EQ(titles(hub.recent(2)), (QStringList{"d", "c"}));
  EXPECT_EQ(titles(reloaded()->items()), (QStringList{"d", "c", "b"}));
}

TEST_F(PhoneHubTest, DismissCallsBackBeforeThePictureGoes) {
  ASSERT_TRUE(receive({{"key", "k"}, {"title", "a"}, {"image", base64(kJpeg)}}));
  ASSERT_TRUE(receive({{"key", "k2"}, {"title", "b"}}));
  const PhoneItemPtr item = hub.items()[1];
  // The path is taken while the item is still listed, so the file can be looked for after the
  // dismissal.
  const QString file = *hub.imageFile(*item);
  bool pictureThere = false;
  // This takes the place of the fixture's callback, so it also has to record the item. A listener
  // may still read the picture during the call; the file is deleted after it returns.
  hub.onItemRemoved = [&](const PhoneItemPtr& gone) {
    removed.append(gone);
    pictureThere = QFile::exists(file);
  };
  changes = 0;
  hub.dismiss(item);
  EXPECT_EQ(removed, QList<PhoneItemPtr>{item});
  EXPECT_TRUE(pictureThere);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(changes, 1);
  // Dismissing an item a second time does nothing, so callers may hold a pointer to one that has
  // already gone.
  hub.dismiss(item);  // no longer listed
  EXPECT_EQ(removed.size(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(titles(reloaded()->items()), QStringList{"b"});
}

TEST_F(PhoneHubTest, RemoveByKeyTellsOnceAndAMissTellsNobody) {
  ASSERT_TRUE(receive({{"key", "k"}, {"title", "a"}}));
  ASSERT_TRUE(receive({{"key", "other"}, {"title", "b"}}));
  changes = 0;
  hub.removeByKey("nothing");
  // An empty key removes nothing, just as it matches nothing when messages merge.
  hub.removeByKey("");
  EXPECT_EQ(changes, 0);
  hub.removeByKey("k");
  EXPECT_EQ(titles(removed), QStringList{"a"});
  EXPECT_EQ(titles(hub.items()), QStringList{"b"});
  EXPECT_EQ(changes, 1);
}

TEST_F(PhoneHubTest, ClearAllDeletesEveryPictureWithoutTheRemovedCallback) {
  ASSERT_TRUE(receive({{"title", "a"}, {"image", base64(kJpeg)}}));
  ASSERT_TRUE(receive({{"title", "b"}, {"image", base64(kPng)}}));
  EXPECT_EQ(pictureFiles().size(), 2);
  // Clearing deletes the files and the stored items, but unlike dismissing it does not call
  // onItemRemoved for them.
  hub.clearAll();
  EXPECT_TRUE(hub.items().isEmpty());
  EXPECT_TRUE(pictureFiles().isEmpty());
  EXPECT_TRUE(removed.isEmpty());
  EXPECT_TRUE(reloaded()->items().isEmpty());
}

TEST_F(PhoneHubTest, NamesThatLeaveThePhoneFolderAreNeverOpenedNorDeleted) {
  // A real file outside the picture folder, so that opening or deleting it by mistake would be
  // noticed.
  const QString outside = store.store->dir() + "/keep.jpg";
  QFile keep(outside);
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.write(kJpeg);
  keep.close();
  // The folder has to exist, or a path that goes through it and back up would fail to resolve and
  // the test would prove nothing.
  ASSERT_TRUE(QDir().mkpath(hub.imageDir()));
  const Time at = ft.now();
  auto element = [&](const char* id, const char* image) {
    // The current time as the time of receiving keeps the items from being pruned during load.
    return Json{{"id", id}, {"key", id}, {"title", id}, {"received", at.ms()}, {"image", image}, {"imageKind", "picture"}};
  };
  auto loaded = loadedFrom({{"items", {element("dots", "../keep.jpg"), element("slash", "sub/x.jpg"),
                                       element("back", "..\\keep.jpg")}}});
  // The elements stay in the list in spite of their image names; imageFile() is what turns such a
  // name down, with no path returned.
  ASSERT_EQ(loaded->items().size(), 3);
  for (const PhoneItemPtr& item : loaded->items()) {
    SCOPED_TRACE(item->id.toStdString());
    EXPECT_FALSE(loaded->imageFile(*item));
  }
  // Dismissing and clearing both delete pictures, so each gets a chance at the file outside.
  loaded->dismiss(loaded->items()[0]);
  loaded->clearAll();
  EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(PhoneHubTest, APictureThatCannotBeWrittenFailsTheCallAndChangesNothing) {
  ASSERT_TRUE(receive({{"key", "k"}, {"title", "before"}}));
  changes = 0;
  // Root writes through folder permissions: a file where the folder belongs stops it too.
  if (::geteuid() == 0) {
    QFile blocker(hub.imageDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  } else {
    ASSERT_TRUE(QDir().mkpath(hub.imageDir()));
    // Without write permission the folder can still be entered and listed, but no file can be
    // created in it.
    ASSERT_TRUE(QFile::setPermissions(hub.imageDir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  }
  // The picture is written before the item is touched, for a merge as well as for a new item. If
  // the item were changed first, the failure would leave the title "after" with no picture.
  EXPECT_THROW(receive({{"key", "k"}, {"title", "after"}, {"image", base64(kJpeg)}}), std::exception);
  EXPECT_THROW(receive({{"title", "new"}, {"image", base64(kJpeg)}}), std::exception);
  ASSERT_EQ(hub.items().size(), 1);
  EXPECT_EQ(hub.items()[0]->title, "before");
  EXPECT_FALSE(hub.items()[0]->image);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(added.size() == 1);
  // Gives the write permission back, so the temporary folder can be cleaned up.
  QFile::setPermissions(hub.imageDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(PhoneHubTest, LoadSkipsUnreadableElementsAndPrunesQuietly) {
  const Time at = ft.now();
  const Json good{{"id", "good"}, {"key", "k"}, {"title", "kept"}, {"received", at.ms()}, {"image", nullptr}};
  auto loaded = loadedFrom(
      {{"phones",
        {{{"id", "p1"}, {"tokenHash", "abc"}}, {{"id", 7}, {"tokenHash", "x"}}, {{"id", "p2"}}, "phone", nullptr}},
       {"items",
        {good,
         {{"title", "no id"}},
         {{"id", "typed"}, {"title", 5}},
         {{"id", "when"}, {"received", "today"}},
         {{"id", "old"}, {"title", "old"}, {"received", (at - hours(25)).ms()}},
         "text",
         12}}});
  ASSERT_EQ(loaded->phones().size(), 1);
  EXPECT_EQ(loaded->phones()[0].id, "p1");
  // Missing fields get defaults: the name "Phone", the epoch as pairing time and no last sighting.
  EXPECT_EQ(loaded->phones()[0].name, "Phone");
  EXPECT_EQ(loaded->phones()[0].paired, Time::epoch());
  EXPECT_FALSE(loaded->phones()[0].lastSeen);
  EXPECT_EQ(titles(loaded->items()), QStringList{"kept"});

  // A document of the wrong shape gives an empty hub and does not throw, both at the top level and
  // where the list of items belongs.
  for (const Json& other : {Json::array({1, 2}), Json("phone"), Json{{"items", "none"}}}) {
    auto empty = loadedFrom(other);
    EXPECT_TRUE(empty->items().isEmpty());
    EXPECT_TRUE(empty->phones().isEmpty());
  }
}

TEST_F(PhoneHubTest, TheDocumentKeepsBothListsInOrder) {
  hub.addPhone({.id = "p1", .name = "Pixel", .tokenHash = "aa", .paired = ft.now()});
  hub.addPhone({.id = "p2", .name = "Tablet", .tokenHash = "bb", .paired = ft.now()});
  EXPECT_EQ(changes, 2);
  ASSERT_TRUE(receive({{"key", "k"}, {"title", "a"}, {"posted", 5}}, hub.phones()[1]));
  EXPECT_EQ(hub.items()[0]->device, "Tablet");

  ASSERT_EQ(hub.phoneWithTokenHash("bb")->id, "p2");
  EXPECT_FALSE(hub.phoneWithTokenHash("cc"));
  ft.advance(minutes(1));
  // The later time changes the phone in memory. It starts no save and sends no signal, so the
  // document read next still has null for it.
  hub.markSeen("p2", ft.now());
  EXPECT_EQ(changes, 3);  // seen is kept for the next save, untold

  const Json doc = store.flushAndRead(PhoneHub::kStoreKey);
  const PhoneItem& item = *hub.items()[0];
  // Comparing the dumped text checks types and order as well as values. The clock has moved on by
  // a minute since the phones and the item were added, hence the 60000 ms taken off.
  EXPECT_EQ(doc.dump(), Json({{"phones",
                               {{{"id", "p1"}, {"name", "Pixel"}, {"tokenHash", "aa"}, {"paired", ft.now().ms() - 60000},
                                 {"lastSeen", nullptr}},
                                {{"id", "p2"}, {"name", "Tablet"}, {"tokenHash", "bb"}, {"paired", ft.now().ms() - 60000},
                                 {"lastSeen", nullptr}}}},
                              {"items",
                               {{{"id", toUtf8(item.id)}, {"key", "k"}, {"app", ""}, {"appName", ""}, {"title", "a"},
                                 {"text", ""}, {"sub", ""}, {"device", "Tablet"}, {"posted", 5},
                                 {"received", ft.now().ms() - 60000}, {"image", nullptr}, {"imageKind", ""}}}}})
                            .dump());
  EXPECT_EQ(item.id.size(), 12);

  // Removing a phone sends the signal and saves, and that save also carries the other phone's last
  // sighting.
  hub.removePhone("p1");
  EXPECT_EQ(changes, 4);
  auto again = reloaded();
  ASSERT_EQ(again->phones().size(), 1);
  EXPECT_EQ(again->phones()[0].lastSeen, ft.now());
  EXPECT_EQ(again->items()[0]->toJson(), item.toJson());
}

}  // namespace
