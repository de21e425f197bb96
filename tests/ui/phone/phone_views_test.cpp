// The phone card's menu, the choices and read-out dialogs, the viewer's keys,
// the page's search across refreshes and damaged pictures.
#include "core/phone/phone_hub.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/await.h"
#include "support/fakes/fake_clipboard.h"
#include "support/qstring_printer.h"
#include "support/temp_store.h"
#include "support/view_fixture.h"
#include "ui/kit/alert_card.h"
#include "ui/kit/presenter.h"
#include "ui/pages/phone/phone_page_view.h"
#include "ui/pages/phone/phone_viewer.h"
#include "ui/phone/phone_alert_choices.h"
#include "ui/phone/phone_card.h"
#include "ui/phone/phone_card_grid.h"
#include "ui/phone/phone_choices_dialog.h"
#include "ui/phone/phone_item_menu.h"
#include "ui/phone/phone_picture.h"
#include "ui/phone/phone_read_out_dialog.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

QByteArray jpegBytes(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
}

// CRC-32 as PNG wants it for a chunk, worked out bit by bit without a table: start from all ones,
// fold in each byte, shift eight times, flip the result at the end.
quint32 pngCrc(const QByteArray& data) {
  quint32 c = 0xFFFFFFFFu;
  for (const char byte : data) {
    // char may be signed. Without the cast a byte such as 0x89 would be sign-extended and flip the
    // upper 24 bits as well.
    c ^= static_cast<quint8>(byte);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// A chunk is its data's length, the type, the data and the checksum. The length counts the data
// alone, while the checksum covers type and data together.
QByteArray pngChunk(const char* type, const QByteArray& data) {
  QByteArray out;
  auto be = [&](quint32 v) {
    // Most significant byte first, as PNG requires: 30,000 is 0x7530 and comes out as 00 00 75 30.
    for (int s = 24; s >= 0; s -= 8) out.append(static_cast<char>((v >> s) & 0xFF));
  };
  be(static_cast<quint32>(data.size()));
  const QByteArray typed = QByteArray(type) + data;
  out.append(typed);
  be(pngCrc(typed));
  return out;
}

// A small file that declares a 30,000 × 30,000 picture: 3.6 GB once decoded.
QByteArray hugePng() {
  QByteArray header;
  for (const quint32 v : {30000u, 30000u})
    for (int s = 24; s >= 0; s -= 8) header.append(static_cast<char>((v >> s) & 0xFF));
  // The length is given because the zero bytes would otherwise end the string early.
  header.append("\x08\x02\x00\x00\x00", 5);
  // One row only: three bytes for each of 30,000 pixels and the filter byte in front, 90,001 in
  // all. The file stays small while its header still claims the full height.
  const QByteArray row(30000 * 3 + 1, '\0');
  // qCompress() puts four bytes of its own before the zlib stream; PNG wants the bare stream, so
  // they are cut off.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", qCompress(row).mid(4)) +
         pngChunk("IEND", {});
}

class PhoneViewsTest : public testing::Test {
 protected:
  PhoneViewsTest() {
    fx.context.services.phoneHub = &hub;
    fx.context.services.clipboard = &clipboard;
  }
  PhoneItemPtr receive(const QString& key, const QString& title, const QByteArray& image = {}) {
    Json data{{"key", toUtf8(key)}, {"app", "com.ring"}, {"appName", "Doorbell"}, {"title", toUtf8(title)}};
    if (!image.isEmpty()) data["image"] = image.toBase64().toStdString();
    // EXPECT rather than ASSERT, as ASSERT can't be used in a function that returns a value. The
    // hub keeps the newest item first, so index 0 is the one just received.
    EXPECT_TRUE(await(hub.receive(std::move(data))));
    return hub.items()[0];
  }
  static void waitLoaded(PhonePicture* picture) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picture->loading(); }, 10000));
  }

  ViewFixture fx;
  TempStore store;
  PhoneHub hub{store.store, store.store->dir()};
  FakeClipboard clipboard;
};

TEST_F(PhoneViewsTest, MenuEntriesNameTheAppAndTickItsMode) {
  // Qt menus take a single & as the mark of a shortcut letter, so the label has to carry it
  // doubled.
  PhoneItem item{.app = QStringLiteral("com.ring"), .appName = QStringLiteral("Tom & Jerry")};
  Settings s;
  s.phoneAppMode = {{"com.ring", "todo"}};
  const QList<MenuEntry> entries = phoneItemMenuEntries(item, s);
  QStringList keys;
  for (const MenuEntry& e : entries) keys << e.key;
  EXPECT_EQ(keys, QStringList({"todo1", "caption", "mode:alert", "mode:list", "mode:todo", "mode:hide", "all"}));
  EXPECT_EQ(entries[1].label, "Tom && Jerry notifications from now on:");
  EXPECT_FALSE(entries[1].enabled);
  EXPECT_TRUE(entries[4].checked);
  EXPECT_FALSE(entries[2].checked);
  item.appName.clear();
  EXPECT_EQ(phoneItemMenuEntries(item, s)[1].label, "this app notifications from now on:");
}

TEST_F(PhoneViewsTest, MenuChoicesAndWhichOnesAnswerTheAlert) {
  // Both items come from com.ring, so the end of the test can tell hiding one notification from
  // hiding everything the app sent.
  const PhoneItemPtr back = receive(QStringLiteral("b"), QStringLiteral("Back Door"));
  const PhoneItemPtr front = receive(QStringLiteral("f"), QStringLiteral("Front Door"));
  QWidget from;
  from.show();
  struct Case {
    const char* choice;
    bool done;  // onDone ran: the alert is answered
  };
  // "mode:hide" has to come last: it takes the front door item out of the hub, and the other
  // choices are tried on that same item.
  for (const Case& c : {Case{"mode:alert", false}, Case{"mode:list", true}, Case{"todo1", true},
                        Case{"mode:todo", true}, Case{"mode:hide", true}}) {
    SCOPED_TRACE(c.choice);
    int done = 0;
    fx.presenter.answer(QString::fromLatin1(c.choice));
    // This choice asks twice, once for the menu and once for the snack bar, so a second answer is
    // queued.
    if (QByteArray(c.choice) == "todo1") fx.presenter.answer(false);  // the snack bar
    await(showPhoneItemMenu(fx.context, &from, front, std::nullopt, [&] { ++done; }));
    EXPECT_EQ(done, c.done ? 1 : 0);
    if (QByteArray(c.choice).startsWith("mode:")) {
      EXPECT_EQ(fx.settings().phoneModeOf(QStringLiteral("com.ring")), QString::fromLatin1(c.choice).mid(5));
    }
  }
  EXPECT_TRUE(fx.presenter.asked().contains("snackbar: Added to your to-dos: Front Door"));
  int todos = 0;
  for (const ReminderPtr& r : fx.state().reminders())
    if (r->title == u"Doorbell: Front Door" && r->meta.value(u"from") == u"phone") ++todos;
  EXPECT_EQ(todos, 2);  // "Make this one a to-do" and "Make it a to-do"
  // "Hide it" took only the notification it was opened on.
  ASSERT_EQ(hub.items().size(), 1);
  EXPECT_EQ(hub.items()[0], back);
}

TEST_F(PhoneViewsTest, AlertCardButtonAnswersTheAlertExceptForPopUp) {
  const PhoneItemPtr item = receive(QStringLiteral("f"), QStringLiteral("Front Door"));
  // The hooks live outside the fixture. They are set before a card is built and emptied at the
  // end, so that later tests start without them.
  alertCardHooks() = phoneAlertCardHooks();
  auto alertOf = [&](const QString& ref) {
    auto a = std::make_shared<ActiveAlert>(ActiveAlert{
        .alert = {.key = QStringLiteral("i:") + ref, .kind = AlertKind::briefing, .refId = ref, .title = item->title}});
    // Puts the alert straight into the active list through the state's internals, without waiting
    // for anything to raise it.
    internals(fx.state()).active().prepend(a);
    return a;
  };
  const ActiveAlertPtr gone = alertOf(QStringLiteral("phoneNOSUCHITEM"));
  AlertCard other(fx.context, gone);
  // isHidden() rather than isVisible(): the card itself is never shown, so isVisible() would be
  // false either way and prove nothing.
  EXPECT_TRUE(other.findChild<QPushButton*>(QStringLiteral("alertPhoneChoices"))->isHidden());
  const ActiveAlertPtr alert = alertOf(QStringLiteral("phone") + item->id);
  AlertCard card(fx.context, alert);
  auto* button = card.findChild<QPushButton*>(QStringLiteral("alertPhoneChoices"));
  ASSERT_FALSE(button->isHidden());
  // The answer is queued before the click, so it is there when the menu asks. "mode:alert" keeps
  // the app popping up and so leaves the alert standing; "mode:list" below ends it.
  fx.presenter.answer(QStringLiteral("mode:alert"));
  button->click();
  ViewFixture::nextTurn();
  EXPECT_TRUE(fx.state().active().contains(alert));
  fx.presenter.answer(QStringLiteral("mode:list"));
  button->click();
  ViewFixture::nextTurn();
  EXPECT_FALSE(fx.state().active().contains(alert));
  alertCardHooks() = {};
}

TEST_F(PhoneViewsTest, ChoicesDialogDefaultRowAndAppRows) {
  receive(QStringLiteral("a"), QStringLiteral("Ding"));
  fx.state().updateSettings([](Settings& s) {
    s.phonePopup = true;
    // An app with a stored choice but no notification still gets a row.
    s.phoneAppMode = {{"org.gone", "todo"}};
  });
  PhoneChoicesBody body(fx.context);
  body.show();
  ViewFixture::nextTurn();
  auto* fallback = body.findChild<PhoneModePicker*>(QStringLiteral("phone-default"));
  auto* ring = body.findChild<PhoneModePicker*>(QStringLiteral("phone-mode-com.ring"));
  auto* gone = body.findChild<PhoneModePicker*>(QStringLiteral("phone-mode-org.gone"));
  ASSERT_TRUE(fallback && ring && gone);
  EXPECT_EQ(fallback->mode(), "alert");
  // com.ring has no choice of its own, so its row shows the default.
  EXPECT_EQ(ring->mode(), "alert");
  EXPECT_EQ(gone->mode(), "todo");
  // "Hide it" is no default: the popup goes off and nothing is stored per app.
  fallback->combo()->setCurrentIndex(3);
  // setCurrentIndex() doesn't send activated(), which Qt keeps for the user's own picks, so it is
  // sent by hand.
  emit fallback->combo()->activated(3);
  ViewFixture::nextTurn();
  EXPECT_FALSE(fx.settings().phonePopup);
  EXPECT_EQ(fx.settings().phoneAppMode.size(), 1u);
  EXPECT_EQ(fallback->mode(), "list");
  ring->combo()->setCurrentIndex(2);
  emit ring->combo()->activated(2);
  ViewFixture::nextTurn();
  EXPECT_EQ(fx.settings().phoneModeOf(QStringLiteral("com.ring")), "todo");
  // The same picker after the rebuild.
  EXPECT_EQ(body.findChild<PhoneModePicker*>(QStringLiteral("phone-mode-com.ring")), ring);
}

TEST_F(PhoneViewsTest, ReadOutTicksKeepAppsQuiet) {
  receive(QStringLiteral("a"), QStringLiteral("Ding"));
  // With the id listed twice, a single tick has to remove both entries; unticking then puts back
  // just one.
  fx.state().updateSettings([](Settings& s) { s.phoneQuietApps = {"com.ring", "com.ring"}; });
  PhoneReadOutBody body(fx.context);
  body.show();
  ViewFixture::nextTurn();
  auto* box = body.findChild<QCheckBox*>(QStringLiteral("phone-quiet-com.ring"));
  ASSERT_TRUE(box);
  // The tick means "read out", the reverse of the stored quiet list.
  EXPECT_FALSE(box->isChecked());
  box->click();
  ViewFixture::nextTurn();
  EXPECT_TRUE(fx.settings().phoneQuietApps.isEmpty());
  EXPECT_TRUE(box->isChecked());
  box->click();
  ViewFixture::nextTurn();
  EXPECT_EQ(fx.settings().phoneQuietApps, QStringList({"com.ring"}));
  fx.state().updateSettings([](Settings& s) { s.phoneSpeak = false; });
  ViewFixture::nextTurn();
  EXPECT_FALSE(box->isVisible());
}

TEST_F(PhoneViewsTest, ViewerKeysPageClearAndClose) {
  receive(QStringLiteral("1"), QStringLiteral("Oldest"));
  receive(QStringLiteral("2"), QStringLiteral("Middle"));
  receive(QStringLiteral("3"), QStringLiteral("Newest"));
  PhoneViewer viewer(fx.context, hub.recent(), 0, nullptr);
  viewer.show();
  ViewFixture::nextTurn();
  EXPECT_EQ(viewer.snapshot().position, "1 of 3");
  QTest::keyClick(&viewer, Qt::Key_Left);  // nothing newer
  EXPECT_EQ(viewer.pages().index, 0);
  // From index 0 two steps reach the last of three, and the third press changes nothing.
  QTest::keyClick(&viewer, Qt::Key_Right);
  QTest::keyClick(&viewer, Qt::Key_Right);
  QTest::keyClick(&viewer, Qt::Key_Right);  // nothing older
  EXPECT_EQ(viewer.snapshot().title, "Oldest");
  // Deleting takes the item out of the hub and out of the viewer's own list. The last of three was
  // shown, so the viewer moves to the new last one, 2 of 2.
  QTest::keyClick(&viewer, Qt::Key_Delete);
  EXPECT_EQ(hub.items().size(), 2);
  EXPECT_EQ(viewer.snapshot().title, "Middle");
  EXPECT_EQ(viewer.snapshot().position, "2 of 2");
  QTest::keyClick(&viewer, Qt::Key_Escape);
  EXPECT_FALSE(viewer.isVisible());
}

TEST_F(PhoneViewsTest, ViewerClosesWhenTheOnlyItemIsCleared) {
  receive(QStringLiteral("1"), QStringLiteral("Only"));
  PhoneViewer viewer(fx.context, hub.recent(), 0, nullptr);
  viewer.show();
  // With nothing left to show, the viewer closes itself. It lives on the stack, so it can still be
  // asked afterwards.
  QTest::keyClick(&viewer, Qt::Key_Delete);
  EXPECT_TRUE(hub.items().isEmpty());
  EXPECT_FALSE(viewer.isVisible());
}

TEST_F(PhoneViewsTest, CopyTellsWhetherTheClipboardTookIt) {
  receive(QStringLiteral("1"), QStringLiteral("Code"));
  PhoneViewer viewer(fx.context, hub.recent(), 0, nullptr);
  // One answer for each of the two snack bars, the success and the failure.
  fx.presenter.answer(false);
  fx.presenter.answer(false);
  await(viewer.copyText());
  EXPECT_EQ(clipboard.copied, QStringList({"Code"}));
  clipboard.fail = true;
  await(viewer.copyText());
  EXPECT_EQ(fx.presenter.asked(), QStringList({"snackbar: Copied", "snackbar: Couldn't copy the text."}));
}

TEST_F(PhoneViewsTest, DamagedAndOversizedPicturesShowThePlaceholder) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool failed;
  };
  const QByteArray good = jpegBytes(800, 450);
  for (const Case& c : {Case{"whole", good, false}, Case{"truncated", good.left(good.size() / 2), true},
                        Case{"30,000 px", hugePng(), true}}) {
    SCOPED_TRACE(c.name);
    const PhoneItemPtr item = receive(QString::fromLatin1(c.name), QStringLiteral("Snapshot"), c.bytes);
    PhoneCard card(fx.context);
    card.setCard(item, true, 1);
    ASSERT_NE(card.picture(), nullptr);
    // Decoding finishes later, so failed() is worth reading only once loading() is false.
    waitLoaded(card.picture());
    EXPECT_EQ(card.picture()->failed(), c.failed);
    if (!c.failed) {
      // The source is 800 wide, so a width of at most 640 shows that it was scaled down for the
      // card.
      EXPECT_LE(card.picture()->image().width(), 640);
    }
  }
}

TEST_F(PhoneViewsTest, PageSearchSurvivesARefreshAndCardsAreKept) {
  receive(QStringLiteral("1"), QStringLiteral("Front door"));
  receive(QStringLiteral("2"), QStringLiteral("Back door"));
  PhoneInboxPage page(PageContext{.view = fx.context});
  page.resize(1000, 700);
  page.show();
  ViewFixture::nextTurn();
  ASSERT_EQ(page.grid()->cards().size(), 2);
  // Held as a pointer to check later that the refresh reuses this very widget; the next arrival
  // moves it from index 0 to 1.
  PhoneCard* back = page.grid()->cards()[0];
  page.searchField()->setFocus();
  QTest::keyClicks(page.searchField(), QStringLiteral("door"));
  receive(QStringLiteral("3"), QStringLiteral("Side door"));
  ViewFixture::nextTurn();
  EXPECT_EQ(page.searchField()->text(), "door");
  EXPECT_EQ(page.grid()->cards().size(), 3);
  EXPECT_EQ(page.grid()->cards()[1], back);  // kept, not rebuilt
  // The search looks for the phrase as typed, so "Side door" doesn't match although it has both
  // words.
  QTest::keyClicks(page.searchField(), QStringLiteral(" side"));  // "door side": no match
  EXPECT_EQ(page.snapshot().count, 0);
  EXPECT_EQ(page.snapshot().emptyTitle, "No matches");
}

}  // namespace
}  // namespace mp::test
