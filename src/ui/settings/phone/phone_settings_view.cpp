/*
 * Builds the phone section's cards once, in the constructor, and afterwards only fills them:
 * refresh() turns settings, services and _state into one snapshot and writes its texts and values
 * into the widgets. Input goes the other way, as switches and drop-downs hand a small change to
 * _write. The address lookup and the firewall coroutines leave their results in _state and call
 * markDirty(), so they too reach the screen through refresh(). The local network card is filled in
 * refreshLan(), since its rows depend on the snapshot. Without a phone hub no widget is made, and
 * refresh() returns before it touches one.
 */
#include "ui/settings/phone/phone_settings_view.h"

#include "core/async/spawn.h"
#include "core/phone/lan/local_address_lookup.h"
#include "core/phone/lan/phone_lan.h"
#include "core/phone/phone_cloud.h"
#include "core/phone/phone_hub.h"
#include "core/phone/phone_item_actions.h"
#include "core/phone/phone_sample.h"
#include "core/ports/browser_opener.h"
#include "core/ports/firewall.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/sync/sync_service.h"
#include "core/time/clock.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/guarded_task.h"
#include "ui/kit/kind_button.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/nav_row.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/watch_state.h"
#include "ui/phone/phone_choices_dialog.h"
#include "ui/phone/phone_read_out_dialog.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_row.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/settings_text.h"
#include "ui/settings/phone/phone_app_qr.h"
#include "ui/settings/phone/phone_pair_dialog.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace mp {

namespace {

const QString kFirewallRefused = QStringLiteral("The system didn't allow it (the permission prompt was cancelled).");

// The label is fixed at the pixmap's size, so a layout can neither stretch it nor squeeze the
// icon.
QLabel* phoneIconLabel(const QString& icon, Argb color, int size, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setPixmap(materialIcon(icon, qcolor(color), size).pixmap(size, size));
  l->setFixedSize(size, size);
  return l;
}

// A heading, an optional explanation in muted type, then the card.
QWidget* phoneBlock(const Theme& t, const QString& heading, const QString& explanation, SettingsGroup* card,
                    QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(new SettingsTitle(t, heading, box));
  // An empty explanation gets no label at all, or the column would keep a blank line and its
  // spacing between heading and card.
  if (!explanation.isEmpty()) {
    QLabel* about = makeMutedLabel(t, t.text.bodyMedium.size, box);
    about->setText(explanation);
    column->addWidget(about);
  }
  // The blocks build their card without a parent. From here on the box owns it, and it goes when
  // the section does.
  card->setParent(box);
  column->addWidget(card);
  return box;
}

// Content of a card row with the settings rows' side padding.
QWidget* phonePadded(QWidget* content, QWidget* parent, QMargins margins = {16, 8, 16, 8}) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(margins);
  // The content may come without a parent, as in makeGetApp(); the box takes ownership of it here.
  content->setParent(box);
  column->addWidget(content);
  return box;
}

void setSubtitleColor(SettingsSwitch* sw, Argb color) {
  // A new style sheet restyles the label: only when the colour changes.
  const QString style = QStringLiteral("color: %1;").arg(cssColor(color));
  // The label is looked up by object name. A switch that has no label called "subtitle" is left as
  // it is.
  if (auto* sub = sw->findChild<QLabel*>(QStringLiteral("subtitle")); sub && sub->styleSheet() != style)
    sub->setStyleSheet(style);
}

// The QR code on a white rounded square, 8 px of white around a 132 px code.
class PhoneQrTile final : public QWidget {
 public:
  // Together with the padding on both sides this makes a fixed tile of 132 + 2 * 8 = 148 px.
  static constexpr int kCode = 132;
  static constexpr int kPad = 8;
  PhoneQrTile(Argb edge, QWidget* parent) : QWidget(parent), _edge(edge) {
    setFixedSize(kCode + 2 * kPad, kCode + 2 * kPad);
    setAccessibleName(QStringLiteral("QR code of the download address"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A hairline keeps the white tile apart from a light card.
    p.setPen(QPen(qcolor(_edge), 1));
    p.setBrush(Qt::white);
    // A 1 px pen is centred on its path, so the path is pulled in by half a pixel: 0 to 148
    // becomes 0.5 to 147.5. The line then fills whole pixels and isn't cut off at the widget's
    // edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    // Smooth scaling would blur the borders between black and white modules, which a camera needs
    // sharp.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QImage& code = phoneAppQrCode();
    // A null image leaves just the blank white tile, at the same size, so the layout beside it
    // doesn't move.
    if (!code.isNull()) p.drawImage(QRect(kPad, kPad, kCode, kCode), code);
  }

 private:
  Argb _edge;
};

// One paired phone: icon, name (from the phone: plain text), when it was last
// heard from, and the unpair button.
class PairedPhoneRowView final : public QWidget {
 public:
  // The row knows neither hub nor phone id: the caller binds both into onUnpair. Its labels stay
  // empty until set(), which refreshLan() calls right after asking for the row, whether the row is
  // new or was there before.
  PairedPhoneRowView(const Theme& t, std::function<void()> onUnpair, QWidget* parent) : QWidget(parent) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 8, 10, 8);
    line->setSpacing(12);
    line->addWidget(phoneIconLabel(QStringLiteral("smartphone"), t.colors.muted, 22, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    _name = new QLabel(this);
    _name->setObjectName(QStringLiteral("phoneName"));
    _name->setFont(themeFont(t, 14.5, 600));
    // A phone may call itself anything: a long name wraps rather than widening the section.
    _name->setWordWrap(true);
    _seen = makeMutedLabel(t, 12.5, this);
    _seen->setObjectName(QStringLiteral("phoneSeen"));
    texts->addWidget(_name);
    texts->addWidget(_seen);
    line->addLayout(texts, 1);
    auto* unpair = new QPushButton(this);
    unpair->setObjectName(QStringLiteral("unpair"));
    unpair->setProperty("kind", QStringLiteral("icon"));
    unpair->setFlat(true);
    unpair->setIcon(materialIcon(QStringLiteral("link_off"), qcolor(t.colors.muted), 20));
    unpair->setToolTip(QStringLiteral("Unpair"));
    unpair->setAccessibleName(QStringLiteral("Unpair"));
    unpair->setStyleSheet(QStringLiteral("QPushButton { background: transparent; padding: 6px; }"));
    line->addWidget(unpair);
    // The callback moves into the connection, which therefore owns it for as long as the button
    // lives.
    connect(unpair, &QPushButton::clicked, this, [onUnpair = std::move(onUnpair)] { onUnpair(); });
  }
  void set(const PairedPhoneRow& row) {
    setPlainText(_name, row.name);
    setPlainText(_seen, row.subtitle);
  }

 private:
  QLabel* _name;
  QLabel* _seen;
};

// The firewall row: shield, title, what it allows, and the fix button.
class PhoneFirewallRowView final : public QWidget {
 public:
  // The theme is kept as a copy because set() chooses the icon colour again at each call, long
  // after the constructor's reference was handed in.
  PhoneFirewallRowView(const Theme& t, std::function<void()> onFix, QWidget* parent) : QWidget(parent), _theme(t) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(12);
    _icon = new QLabel(this);
    _icon->setObjectName(QStringLiteral("firewallIcon"));
    _icon->setFixedSize(22, 22);
    line->addWidget(_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("firewallTitle"));
    _title->setFont(themeFont(t, 14.5, 600));
    _title->setWordWrap(true);
    _subtitle = makeMutedLabel(t, 12.5, this);
    _subtitle->setObjectName(QStringLiteral("firewallSubtitle"));
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    line->addLayout(texts, 1);
    _button = new QPushButton(this);
    _button->setObjectName(QStringLiteral("firewallFix"));
    _button->setProperty("kind", QStringLiteral("outlined"));
    line->addWidget(_button, 0, Qt::AlignVCenter);
    connect(_button, &QPushButton::clicked, this, [onFix = std::move(onFix)] { onFix(); });
  }
  // Everything that can change is set here, the button's text and enabled state included, so one
  // row can show the states before, during and after a fix without being rebuilt.
  void set(const PhoneFirewallRow& row) {
    const Argb color = row.ok ? kPhoneSettingsGreen : _theme.colors.muted;
    _icon->setPixmap(materialIcon(row.icon, qcolor(color), 22).pixmap(22, 22));
    setPlainText(_title, row.title);
    setPlainText(_subtitle, row.subtitle);
    _button->setText(row.button);
    _button->setEnabled(row.buttonEnabled);
  }

 private:
  Theme _theme;
  QLabel* _icon;
  QLabel* _title;
  QLabel* _subtitle;
  QPushButton* _button;
};

// A free coroutine that takes its arguments by value: the frame holds its own copy of the phone
// and no pointer to the section, which may close while the snack bar is still up. The hub is a
// plain pointer and has to live until the answer comes.
QCoro::Task<> offerPhoneBack(Presenter* presenter, QPointer<QWidget> parent, PhoneHub* hub, PairedPhone phone) {
  // The window may already be gone when this starts; the phone then simply stays unpaired.
  if (!parent) co_return;
  auto asked = presenter->snackbar(
      parent, SnackRequest{.text = QStringLiteral("Unpaired ") + phone.name, .action = QStringLiteral("Undo"), .waits = true});
  const bool undo = co_await std::move(asked);
  if (!undo) co_return;
  // The same phone may have been paired again while the snack bar waited. Its present entry then
  // stays, and the older copy held here is dropped.
  for (const PairedPhone& p : hub->phones())
    if (p.id == phone.id) co_return;
  hub->addPhone(std::move(phone));
}

}  // namespace

// Order matters here: the widgets come first, then the watches, then the lookups, because whatever
// leads to a refresh() expects the member pointers to be set.
PhoneSettingsView::PhoneSettingsView(const ViewContext& context, SettingsWrite write, QWidget* parent)
    : ReactiveView(parent), _context(context), _write(std::move(write)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  const ViewServices& services = context.services;
  // Leaves the member pointers null and starts no watch or lookup. refresh() makes the same test,
  // so the two have to stay in step.
  if (!services.phoneHub) return;
  column->addWidget(makeFeedBlock());
  column->addWidget(makeLanBlock());
  column->addWidget(makeShowingBlock());
  column->addWidget(makeGetApp());
  column->addWidget(makeSteps());
  column->addStretch(1);

  // The hub is certain to exist at this point, while the receiver, the cloud and sync are each
  // optional and are watched only when present.
  watch(services.phoneHub, &PhoneHub::changed);
  if (services.phoneLan) watch(services.phoneLan, &PhoneLan::changed);
  if (services.phoneCloud) watch(services.phoneCloud, &PhoneCloud::changed);
  if (services.sync) watch(services.sync, &SyncService::changed);
  watchAppState(this, *context.state);

  // Until the lookup ends _state.addresses is empty. The list serves both the snapshot and the
  // pairing dialog, hence the markDirty() once it arrives.
  runGuarded(
      this, lookUpLocalAddresses(),
      [this](QStringList addresses) {
        _state.addresses = std::move(addresses);
        markDirty();
      },
      QStringLiteral("phone addresses"));
  // checkFirewall() uses the firewall port without testing it, so this condition is its
  // precondition.
  if (services.firewall) spawn(checkFirewall(), QStringLiteral("firewall check"));
}

// The key does three jobs: it picks the settings field to write, becomes the object name, and
// tells refresh() which switch it has in hand. A new switch therefore needs a branch here and one
// where its values are set; with a key that has no branch here, the write changes no field. The
// lambdas hold the key by value because they run long after this call.
SettingsSwitch* PhoneSettingsView::makeSwitch(const QString& key) {
  auto* sw = new SettingsSwitch(*_context.theme, [this, key](bool on) {
    _write([key, on](Settings& s) {
      if (key == u"phoneEnabled") s.phoneEnabled = on;
      else if (key == u"phoneClearOnPhone") s.phoneClearOnPhone = on;
      else if (key == u"phoneLan") s.phoneLan = on;
      else if (key == u"phoneWidget") s.phoneWidget = on;
      else if (key == u"phoneSpeak") s.phoneSpeak = on;
    });
  });
  sw->setObjectName(key);
  // These are plain pointers that refresh() goes through each time, so a listed switch must live
  // as long as the section. The "phoneLan" one is made inside refreshLan(), which asks for it at
  // every refresh.
  _switches.append(sw);
  return sw;
}

QWidget* PhoneSettingsView::makeFeedBlock() {
  const Theme& t = *_context.theme;
  auto* card = new SettingsGroup(t);
  card->setObjectName(QStringLiteral("phoneFeedGroup"));
  card->add(makeSwitch(QStringLiteral("phoneEnabled")));
  QPushButton* signIn =
      makeKindButton(t, QStringLiteral("phoneSignIn"), QStringLiteral("Sign in with Google"), {},
          QStringLiteral("login"), card);
  SyncService* sync = _context.services.sync;
  // Sync is optional: the pointer is tested at the click, and without it the button does nothing.
  connect(signIn, &QPushButton::clicked, this, [sync] {
    if (sync) spawn(sync->signIn(), QStringLiteral("sign in"));
  });
  auto* signInRow = new QWidget(card);
  auto* signInLine = new QHBoxLayout(signInRow);
  signInLine->setContentsMargins(16, 4, 16, 8);
  signInLine->addWidget(signIn);
  signInLine->addStretch(1);
  // The whole row is remembered rather than the button alone, so that hiding it takes its margins
  // away as well.
  _signIn = signInRow;
  card->add(_signIn);
  card->add(makeSwitch(QStringLiteral("phoneClearOnPhone")));

  auto* buttons = new QWidget(card);
  auto* flow = new FlowLayout(buttons, 8, 8);
  flow->setContentsMargins(16, 8, 16, 10);
  QPushButton* sample = makeKindButton(t, QStringLiteral("showSample"), QStringLiteral("Show a sample card"),
                                    QStringLiteral("outlined"), QStringLiteral("visibility"), buttons);
  _clearAll = makeKindButton(t, QStringLiteral("clearAll"), QStringLiteral("Clear all"), QStringLiteral("text"), {},
      buttons);
  flow->addWidget(sample);
  flow->addWidget(_clearAll);
  card->add(buttons);
  PhoneHub* hub = _context.services.phoneHub;
  // The inner coroutine captures nothing and gets the hub as a parameter. Parameters are copied
  // into the coroutine's frame, whereas captures would stay in the lambda object, which is gone as
  // soon as this click handler returns.
  connect(sample, &QPushButton::clicked, this, [hub] {
    auto receiving = [](PhoneHub* h) -> QCoro::Task<> {
      auto task = h->receive(phoneSampleNotice(now()));
      co_await std::move(task);
    };
    spawn(receiving(hub), QStringLiteral("sample card"));
  });
  // Settings are fetched at the click, not when the section was built, so clearing goes by what is
  // set at that moment.
  connect(_clearAll, &QPushButton::clicked, this, [this, hub] {
    clearPhoneItems(*hub, _context.services.phoneCloud, &_context.state->settings());
  });
  return phoneBlock(t, QStringLiteral("Phone notifications"),
                    QStringLiteral("See your phone's notifications here, like Eufy camera snapshots with the picture. "
                                   "The Mirel Pindle Android app sends the ones you pick through your account, so they "
                                   "arrive wherever you are. Open the Phone page to see them all."),
                    card, this);
}

// Only the empty card is made here. Which rows it holds depends on the snapshot, so refreshLan()
// puts them in.
QWidget* PhoneSettingsView::makeLanBlock() {
  const Theme& t = *_context.theme;
  _lanGroup = new SettingsGroup(t);
  _lanGroup->setObjectName(QStringLiteral("phoneLanGroup"));
  return phoneBlock(t, QStringLiteral("Same Wi-Fi without an account (optional)"),
                    QStringLiteral("Only needed for a phone that isn't signed in. Works while the phone is on this network."),
                    _lanGroup, this);
}

QWidget* PhoneSettingsView::makeShowingBlock() {
  const Theme& t = *_context.theme;
  auto* card = new SettingsGroup(t);
  card->setObjectName(QStringLiteral("phoneShowingGroup"));
  card->add(makeSwitch(QStringLiteral("phoneWidget")));

  auto* maxRow = new SettingsRow(t, QStringLiteral("How many on the widget"), {}, card);
  maxRow->setObjectName(QStringLiteral("phoneWidgetMaxRow"));
  _widgetMax = new QComboBox;
  _widgetMax->setObjectName(QStringLiteral("phoneWidgetMax"));
  _widgetMax->setAccessibleName(QStringLiteral("How many on the widget"));
  // Each number is stored as item data as well as text, because index and value differ: index 0
  // stands for 1. The handler below reads the data and refresh() searches by it.
  for (int n = 1; n <= kPhoneWidgetMaxChoices; ++n) _widgetMax->addItem(QString::number(n), n);
  maxRow->setTrailing(_widgetMax);
  // activated comes only from a choice the user makes, not from setCurrentIndex(), so refresh()
  // can set the box without writing the setting back.
  connect(_widgetMax, &QComboBox::activated, this, [this](int index) {
    const int n = index < 0 ? 3 : _widgetMax->itemData(index).toInt();
    _write([n](Settings& s) { s.phoneWidgetMax = n; });
  });
  card->add(maxRow);

  auto* keepRow = new SettingsRow(t, QStringLiteral("Keep them for"), {}, card);
  keepRow->setObjectName(QStringLiteral("phoneKeepRow"));
  _keep = new QComboBox;
  _keep->setObjectName(QStringLiteral("phoneKeepHours"));
  _keep->setAccessibleName(QStringLiteral("Keep them for"));
  // The hours travel as item data; the label is for reading only and can be reworded without
  // touching stored settings.
  for (const auto& [hours, label] : kPhoneKeepChoices) _keep->addItem(QString::fromUtf8(label), hours);
  keepRow->setTrailing(_keep);
  connect(_keep, &QComboBox::activated, this, [this](int index) {
    const int hours = index < 0 ? PhoneHub::kDefaultKeepHours : _keep->itemData(index).toInt();
    _write([hours](Settings& s) { s.phoneKeepHours = hours; });
    // Items older than the new limit go now, not at the next periodic prune.
    PhoneHub* hub = _context.services.phoneHub;
    // The limit has to be set before the prune, which would otherwise still go by the old one.
    hub->setKeepHours(hours);
    hub->prune();
  });
  card->add(keepRow);

  // The single space holds the subtitle's place until refresh() finds that label by name and gives
  // it the real text.
  _choices = new NavRow(t, QStringLiteral("tune"), QStringLiteral("What phone notifications do"), QStringLiteral(" "),
                        std::nullopt,
                        [this] { spawn(showPhoneChoicesDialog(_context, this), QStringLiteral("phone choices")); },
                        false, false, card);
  _choices->setObjectName(QStringLiteral("phoneChoices"));
  card->add(_choices);
  card->add(makeSwitch(QStringLiteral("phoneSpeak")));
  // Built in any case and then shown or hidden by refresh(), which sets its subtitle in the same
  // way as for the row above.
  _readOut = new NavRow(t, QStringLiteral("record_voice_over"), QStringLiteral("Which apps are read aloud"),
                        QStringLiteral(" "), std::nullopt,
                        [this] { spawn(showPhoneReadOutDialog(_context, this), QStringLiteral("phone read-out")); },
                        false, false, card);
  _readOut->setObjectName(QStringLiteral("phoneReadOut"));
  card->add(_readOut);
  return phoneBlock(t, QStringLiteral("Showing them"), {}, card, this);
}

QWidget* PhoneSettingsView::makeGetApp() {
  const Theme& t = *_context.theme;
  auto* card = new SettingsGroup(t);
  card->setObjectName(QStringLiteral("phoneGetApp"));
  auto* inner = new QWidget;
  auto* line = new QHBoxLayout(inner);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(16);
  line->addWidget(new PhoneQrTile(t.colors.hairline, inner), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  auto* point = new QLabel(QStringLiteral("Point your phone's camera at this code"), inner);
  point->setWordWrap(true);
  point->setFont(themeFont(t, 14.5, 600));
  QLabel* how = makeMutedLabel(t, t.text.bodyMedium.size, inner);
  how->setText(QStringLiteral("Tap the link, download, then open the file. If Android asks, allow your browser to "
                              "\"Install unknown apps\". It updates itself from then on."));
  const QString address = phoneAppDownloadAddress();
  auto* link = new QLabel(inner);
  link->setObjectName(QStringLiteral("phoneAppLink"));
  link->setTextFormat(Qt::RichText);
  link->setWordWrap(true);
  link->setFont(themeFont(t, t.text.bodySmall.size, 500));
  // The address goes in twice, as target and as visible text, and is escaped because an & would
  // otherwise be read as markup. The two-argument arg() replaces both markers in one pass, so a
  // sequence like %20 inside the address isn't taken for another marker.
  link->setText(QStringLiteral("<a href=\"%1\" style=\"color: %2; text-decoration: underline;\">%1</a>")
                    .arg(address.toHtmlEscaped(), cssColor(t.colors.primary)));
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  link->setCursor(Qt::PointingHandCursor);
  BrowserOpener* browser = _context.services.browser;
  // The label isn't told to open links itself, so a click or key press arrives here and goes
  // through the browser port. Without that port nothing opens.
  connect(link, &QLabel::linkActivated, this, [browser](const QString& href) {
    if (!browser) return;
    // Pointer and address are parameters, not captures, so they live in the coroutine's frame once
    // this handler has returned.
    auto opening = [](BrowserOpener* b, QUrl url) -> QCoro::Task<> {
      auto task = b->open(std::move(url));
      co_await std::move(task);
    };
    spawn(opening(browser, QUrl(href)), QStringLiteral("download page"));
  });
  texts->addWidget(point);
  texts->addWidget(how);
  texts->addWidget(link);
  texts->addStretch(1);
  line->addLayout(texts, 1);
  card->add(phonePadded(inner, card, {16, 14, 16, 14}));
  return phoneBlock(t, QStringLiteral("Get Mirel Pindle on your Android phone"), {}, card, this);
}

QWidget* PhoneSettingsView::makeSteps() {
  const Theme& t = *_context.theme;
  auto* box = new QWidget(this);
  box->setObjectName(QStringLiteral("phoneSteps"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 4, 0, 0);
  column->setSpacing(8);
  auto* heading = new QLabel(QStringLiteral("Setting up your phone"), box);
  heading->setFont(themeFont(t, 15, 700));
  column->addWidget(heading);
  // The array's order gives the numbers: the loop counts up from 1, so a step can be added or
  // moved without renumbering.
  const QString steps[] = {
      QStringLiteral("Scan the QR code above with your Android phone and install Mirel Pindle."),
      QStringLiteral("On the phone: Settings → Account & sync → Sign in with Google, with the same account as this PC."),
      QStringLiteral("Then Settings → Phone notifications → Allow notification access (if Android says \"Restricted "
                     "setting\": App info → ⋮ → Allow restricted settings)."),
      QStringLiteral("Eufy is ticked already. Tick any other apps you want (messages, doorbell, deliveries), or "
                     "\"Every app\"."),
  };
  int n = 0;
  for (const QString& step : steps) {
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    auto* number = new QLabel(QStringLiteral("%1.").arg(++n), box);
    // One fixed width for all numbers makes the step texts start at the same left edge, also where
    // they wrap.
    number->setFixedWidth(20);
    number->setFont(themeFont(t, t.text.bodyMedium.size, 700));
    number->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.primary)));
    auto* text = new QLabel(step, box);
    // The format is stated so that QLabel doesn't guess it from the content of a step.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(themeFont(t, t.text.bodyMedium));
    line->addWidget(number, 0, Qt::AlignTop);
    line->addWidget(text, 1);
    column->addLayout(line);
  }
  return box;
}

// Brings the card's rows in line with the snapshot. Between begin() and end() each row that is
// still wanted is asked for by key, in display order, and its factory serves to make it the first
// time. A phone that has left s.phones is no longer asked for. Texts and states are set outside
// the factories, since a kept row has to show new values too.
void PhoneSettingsView::refreshLan(const PhoneSettingsSnapshot& s) {
  const Theme& t = *_context.theme;
  KeyedChildren& rows = _lanGroup->children();
  rows.begin();
  auto* lan = rows.keep<SettingsSwitch>(QStringLiteral("phoneLan"), [this] {
    SettingsSwitch* sw = makeSwitch(QStringLiteral("phoneLan"));
    // makeSwitch() leaves the switch without a parent, unlike the other factories here, which
    // create their row inside the group.
    sw->setParent(_lanGroup);
    return sw;
  });
  lan->setValues(QStringLiteral("Also listen on this Wi-Fi"), _context.state->settings().phoneLan, s.lan.text);
  setSubtitleColor(lan, s.lan.error ? kPhoneSettingsRed : t.colors.muted);
  // When this is off, the switch is the only row asked for: phones, pair button and firewall row
  // all go together.
  if (s.lanRows) {
    for (const PairedPhoneRow& phone : s.phones) {
      // The id is copied because the unpair callback keeps it long after this snapshot is gone.
      const QString id = phone.id;
      // Keys tell the row kinds apart: each key is made by one kind only.
      QWidget* row = rows.keep<QWidget>(QStringLiteral("phone:") + id, [this, &t, id]() -> QWidget* {
        return new PairedPhoneRowView(t, [this, id] { unpair(id); }, _lanGroup);
      });
      static_cast<PairedPhoneRowView*>(row)->set(phone);
    }
    auto* pairRow = rows.keep<QWidget>(QStringLiteral("pairRow"), [this, &t] {
      auto* box = new QWidget(_lanGroup);
      auto* line = new QHBoxLayout(box);
      line->setContentsMargins(16, 8, 16, 8);
      QPushButton* pair = makeKindButton(t, QStringLiteral("pairPhone"), {}, QStringLiteral("tonal"),
          QStringLiteral("link"), box);
      line->addWidget(pair);
      line->addStretch(1);
      // The addresses are read at the click, so a dialog opened later gets those that arrived
      // after this row was made.
      connect(pair, &QPushButton::clicked, this, [this] {
        spawn(showPhonePairDialog(_context, this, _state.addresses), QStringLiteral("pair dialog"));
      });
      return box;
    });
    // Set at every refresh rather than in the factory, because the wording comes from the snapshot
    // while the button stays.
    pairRow->findChild<QPushButton*>(QStringLiteral("pairPhone"))->setText(s.pairButton);
    // On a system without a firewall port there is nothing to check or fix, so the row is left
    // out.
    if (_context.services.firewall) {
      QWidget* row = rows.keep<QWidget>(QStringLiteral("firewallRow"), [this, &t]() -> QWidget* {
        return new PhoneFirewallRowView(t, [this] { spawn(fixFirewall(), QStringLiteral("firewall fix")); }, _lanGroup);
      });
      static_cast<PhoneFirewallRowView*>(row)->set(s.firewall);
    }
  }
  rows.end();
  _lanGroup->update();
}

// Writes one snapshot into widgets that already exist and changes no setting. Having every text
// come from the same snapshot keeps the cards consistent with one another.
void PhoneSettingsView::refresh() {
  PhoneHub* hub = _context.services.phoneHub;
  if (!hub) return;
  const Theme& t = *_context.theme;
  const Settings& settings = _context.state->settings();
  const ViewServices& services = _context.services;
  // _state adds what the services don't know: the addresses found, the firewall check's result and
  // whether a fix is running.
  const PhoneSettingsSnapshot s = phoneSettingsSnapshot(
      settings, phoneSettingsFacts(hub, services.phoneLan, services.phoneCloud, services.sync), _state, hub);
  // Switches are told apart by object name. "phoneLan" is in the list too but has no branch,
  // because refreshLan() sets its values.
  for (SettingsSwitch* sw : _switches) {
    const QString& key = sw->objectName();
    if (key == u"phoneEnabled") {
      sw->setValues(QStringLiteral("Show my phone's notifications on this PC"), settings.phoneEnabled, s.feed.text);
      setSubtitleColor(sw, s.feed.error ? kPhoneSettingsRed : t.colors.muted);
    } else if (key == u"phoneClearOnPhone") {
      sw->setValues(QStringLiteral("Clearing one here clears it on the phone too"), settings.phoneClearOnPhone);
    } else if (key == u"phoneWidget") {
      sw->setValues(QStringLiteral("Show on the desktop widget"), settings.phoneWidget,
                    QStringLiteral("Under Notes. The newest snapshot shows big."));
    } else if (key == u"phoneSpeak") {
      sw->setValues(QStringLiteral("Read it aloud when one arrives"), settings.phoneSpeak,
                    QStringLiteral("For example \"From your phone. eufy Security: Front Door. Someone is at your "
                                   "front door.\""));
    }
  }
  _signIn->setVisible(s.signIn);
  _clearAll->setVisible(s.clearAll);
  refreshLan(s);
  // While the list is open the index is left alone, or a notification arriving just then would
  // move the selection under the user's hand. A later refresh catches up.
  if (!_widgetMax->view()->isVisible()) {
    const QSignalBlocker block(_widgetMax);
    // The value is looked up in the item data, so 3 selects index 2. A stored value that isn't
    // among the choices gives -1, and the box shows no selection.
    _widgetMax->setCurrentIndex(_widgetMax->findData(s.widgetMax));
  }
  // The same rule as for the box above: no change while its list is open, and no signals while the
  // program sets it.
  if (!_keep->view()->isVisible()) {
    const QSignalBlocker block(_keep);
    _keep->setCurrentIndex(_keep->findData(s.keepHours));
  }
  if (auto* sub = _choices->findChild<ElidedLabel*>(QStringLiteral("row.subtitle"))) sub->setText(s.choicesSubtitle);
  // The label may cut a long subtitle short; the tooltip carries it in full.
  _choices->setToolTip(s.choicesSubtitle);
  _readOut->setVisible(s.readOutRow);
  if (auto* sub = _readOut->findChild<ElidedLabel*>(QStringLiteral("row.subtitle"))) sub->setText(s.readOutSubtitle);
  _readOut->setToolTip(s.readOutSubtitle);
}

// Asks the firewall once, when the section opens. The section can be closed before the answer
// comes, so a QPointer taken beforehand is tested before any member is used again.
QCoro::Task<> PhoneSettingsView::checkFirewall() {
  QPointer<PhoneSettingsView> self(this);
  Firewall* firewall = _context.services.firewall;
  auto asking = firewall->ruleExists();
  const bool exists = co_await std::move(asking);
  if (!self) co_return;
  // A fix that succeeded in this section outweighs a "no" here. If this check ends after such a
  // fix, with exists false and _fixedHere true, the row still counts as fine.
  _state.firewallOk = exists || _fixedHere;
  markDirty();
}

// Runs in two halves: up to the second answer only local variables are used, so the work goes on
// when the section closes, and the members are touched again only after the test of self.
QCoro::Task<> PhoneSettingsView::fixFirewall() {
  // Held in a local because it is needed again after the first wait, when _context may already be
  // gone along with the section.
  Firewall* firewall = _context.services.firewall;
  // A second click while a fix is running ends here, so there is only one request at a time.
  if (!firewall || _state.fixing) co_return;
  QPointer<PhoneSettingsView> self(this);
  Presenter* presenter = _context.presenter;
  _state.fixing = true;
  // Marked before the wait, so that the row can show the running fix while the system is asking.
  markDirty();
  // The firewall service outlives the section: the fix and its check end even when it closes.
  auto allowing = firewall->allow();
  const bool ok = co_await std::move(allowing);
  // Asked even when allow() reported failure, since the rule may be there all the same; the row
  // then goes by this answer.
  auto checking = firewall->ruleExists();
  const bool exists = co_await std::move(checking);
  if (!self) co_return;
  // Set once and not taken back while the section lives, so a later check can't turn the row back.
  if (ok) _fixedHere = true;
  _state.firewallOk = exists || _fixedHere;
  _state.fixing = false;
  markDirty();
  // A success is visible in the row itself; only a failure needs words.
  if (ok) co_return;
  // No member is used after this wait, so the section may close while the message is still
  // showing.
  auto told = presenter->snackbar(this, SnackRequest{.text = kFirewallRefused, .duration = seconds(4)});
  co_await std::move(told);
}

void PhoneSettingsView::unpair(const QString& phoneId) {
  PhoneHub* hub = _context.services.phoneHub;
  std::optional<PairedPhone> phone;
  // The full record is copied before the removal, because the undo has to hand the hub the same
  // phone again, not just its id.
  for (const PairedPhone& p : hub->phones())
    if (p.id == phoneId) phone = p;
  // An id the hub no longer has, for instance after a second click on the same row, ends here
  // without a second snack bar.
  if (!phone) return;
  // The phone goes at once, not when the snack bar ends: ignoring the offer leaves it unpaired.
  hub->removePhone(phoneId);
  // The snack bar belongs to the window, so leaving the section keeps the way back.
  spawn(offerPhoneBack(_context.presenter, QPointer<QWidget>(window()), hub, *phone), QStringLiteral("unpair"));
}

}  // namespace mp
