/*
 * Builds the assistant page once, then keeps it in step with the chat, the settings and dictation.
 * A change in any of them leads to refresh(), which takes a snapshot and has the apply methods
 * copy it into the widgets. User actions go the other way, into the settings, the chat or
 * dictation, and the page redraws from the change that follows. Only a run of the newest turns has
 * bubbles, starting at _oldestBuilt; _keepFromBottom, _anchoring and _slide stop scrolling and the
 * building of older turns from disturbing each other.
 */
#include "ui/pages/assistant/assistant_page_view.h"

#include "core/assistant/pindle_chat.h"
#include "core/async/spawn.h"
#include "core/dictation/dictation.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/voice/voice_router.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/section_label.h"
#include "ui/kit/spinner.h"
#include "ui/pages/assistant/ai_action_label.h"
#include "ui/pages/assistant/assistant_composer.h"
#include "ui/pages/assistant/assistant_turn_view.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QComboBox>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr Duration kMicFocusWait = milliseconds(120);
// A long chat builds the bubbles of its newest turns, and older ones a step at
// a time as the user scrolls up to them: a new answer lays out what was built.
constexpr qsizetype kFirstTurns = 24;
// Also the slack before bubbles are dropped again: oldestToKeep() cuts back to 24 only when more
// than 36 are built, so a long chat does not drop one with every new turn.
constexpr qsizetype kOlderTurnsStep = 12;
// A state change outside these collections is ignored, so anything more that the page or its
// action cards read from the state has to be added here.
constexpr Collections kAssistantReads = Collection::settings | Collection::reminders | Collection::notes |
                                        Collection::events | Collection::alertState;

QToolButton* assistantIconButton(const QString& name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIconSize({20, 20});
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// Whether dictation began is not shown on this page.
QCoro::Task<> startDictation(Dictation* dictation, Settings settings, Dictation::PhraseHandler onPhrase) {
  // Both arguments come in by value: the coroutine's frame owns them, whatever happens to the
  // caller's copies.
  auto starting = dictation->start(std::move(settings), std::move(onPhrase));
  co_await std::move(starting);
}

// The turn's address in hex, such as "turn.1f40", unique among the turns alive at one time.
// applyTurns() files a bubble under this key, and oldestToKeep() looks it up by the same text as
// an object name.
QString turnKey(const ChatTurnPtr& turn) {
  return QStringLiteral("turn.") + QString::number(reinterpret_cast<quintptr>(turn.get()), 16);
}

}  // namespace

// _alive is a shared guarded pointer to the page. Callbacks that may outlive the page hold it
// instead of "this" and find null once the page is gone.
AssistantPage::AssistantPage(PageContext context, QWidget* parent)
    : ReactiveView(parent), _context(std::move(context)), _alive(std::make_shared<QPointer<AssistantPage>>(this)) {
  const Theme& t = *_context.view.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(10);
  column->addWidget(buildHeader());

  // Holds the provider chooser under the header in a narrow window; applyHeader() moves it in and
  // out.
  _providerRow = new QWidget(this);
  _providerRowLayout = new QVBoxLayout(_providerRow);
  _providerRowLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(_providerRow);

  auto* chips = new QWidget(this);
  chips->setObjectName(QStringLiteral("chips"));
  auto* flow = new FlowLayout(chips, 8, 8);
  for (int i = 0; i < 4; ++i) {
    auto* chip = new QPushButton(chips);
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    flow->addWidget(chip);
    _chips.append(chip);
    connect(chip, &QPushButton::clicked, this, [this, i](bool on) {
      // The setter is copied out of the snapshot first, since the change it makes can bring a
      // refresh that replaces the snapshot.
      if (i < _snapshot.chips.size()) setSetting([set = _snapshot.chips[i].set, on](Settings& s) { set(s, on); });
    });
  }
  column->addWidget(chips);

  _body = new QStackedWidget(this);
  _body->setObjectName(QStringLiteral("body"));
  // The order must match the Body enum (connect 0, suggestions 1, turns 2), because applyBody()
  // uses its value as the page index. _body has to exist first, as the three pages take it as
  // their parent.
  _body->addWidget(buildConnect());
  _body->addWidget(buildSuggestions());
  _body->addWidget(buildTurns());
  column->addWidget(_body, 1);

  _dictated = new QLabel(this);
  _dictated->setObjectName(QStringLiteral("dictated"));
  _dictated->setTextFormat(Qt::PlainText);
  _dictated->setWordWrap(true);
  QFont italic = themeFont(t, 13, 400);
  italic.setItalic(true);
  _dictated->setFont(italic);
  _dictated->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  _dictated->hide();
  column->addWidget(_dictated);
  column->addWidget(buildComposer());

  followChat();
  connect(_context.view.state, &AppState::changed, this, [this](Collections changed) {
    if (!(changed & kAssistantReads)) return;
    // The turn views get this number on refresh. It moves only when the state they read may have
    // changed, not when the chat or the window caused the redraw.
    ++_stateGeneration;
    markDirty();
  });
  if (Dictation* dictation = _context.view.services.dictation) watch(dictation, &Dictation::changed);
}

AssistantPage::~AssistantPage() = default;

// Looked up afresh on each call and null while there is no chat, so callers check it.
PindleChat* AssistantPage::chat() const { return PindleChat::of(*_context.view.state); }

// Moves the change connection from the chat followed so far to the current one. It runs on every
// refresh, and the early return for the same chat keeps a second connection from piling up.
void AssistantPage::followChat() {
  PindleChat* c = chat();
  if (c == _followed) return;
  if (_followed) disconnect(_followed, nullptr, this, nullptr);
  _followed = c;
  if (!c) return;
  connect(c, &PindleChat::changed, this, [this] {
    // Only a change in the chat asks for a scroll to the end; a settings or state change leaves
    // the view where it is. refresh() uses the flag up.
    _scrollAfter = true;
    markDirty();
  });
}

QWidget* AssistantPage::buildHeader() {
  const Theme& t = *_context.view.theme;
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("header"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  auto* sparkle = new QLabel(header);
  sparkle->setPixmap(materialIcon(QStringLiteral("auto_awesome"), qcolor(t.colors.primary), 24).pixmap(24));
  row->addWidget(sparkle);
  auto* title = new QLabel(QStringLiteral("Pindle AI"), header);
  title->setFont(themeFont(t, 22, 700));
  row->addWidget(title);

  // The chooser and the model name share one box, so that applyHeader() can move them between the
  // header and their own row together.
  _providerBox = new QWidget(header);
  auto* box = new QHBoxLayout(_providerBox);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  _chooser = new QComboBox(_providerBox);
  _chooser->setObjectName(QStringLiteral("provider"));
  _chooser->addItems(assistantProviderLabels());
  _chooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  box->addWidget(_chooser);
  _model = new ElidedLabel({}, _providerBox);
  _model->setObjectName(QStringLiteral("model"));
  _model->setFont(themeFont(t, 12, 400));
  _model->setColor(qcolor(t.colors.muted));
  _model->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  box->addWidget(_model, 1);
  // activated comes from a user's choice only, not from the setCurrentIndex() in applyHeader(), so
  // a refresh does not write the setting back.
  connect(_chooser, &QComboBox::activated, this, [this](int index) {
    const AiProvider chosen = index >= 0 && index < int(kAiProviders.size()) ? kAiProviders[index] : AiProvider::claude;
    setSetting([chosen](Settings& s) { s.aiDefault = chosen; });
  });
  // The slot keeps its stretch when the chooser has moved out, which holds the buttons after it at
  // the right edge.
  _headerSlot = new QWidget(header);
  auto* slot = new QHBoxLayout(_headerSlot);
  slot->setContentsMargins(8, 0, 0, 0);
  row->addWidget(_headerSlot, 1);

  _speak = assistantIconButton(QStringLiteral("speakReplies"), header);
  _speak->setCheckable(true);
  row->addWidget(_speak);
  // Flips the stored setting rather than copying the button's state; applyHeader() then brings the
  // button in line with what was stored.
  connect(_speak, &QToolButton::clicked, this,
          [this] { setSetting([](Settings& s) { s.aiSpeakReplies = !s.aiSpeakReplies; }); });

  // Two forms of the same button: applyHeader() shows the text in a wide window, the icon in a
  // narrow one, and neither in an empty chat.
  _newChatText = new QPushButton(QStringLiteral("New chat"), header);
  _newChatText->setObjectName(QStringLiteral("newChat"));
  _newChatText->setProperty("kind", QStringLiteral("text"));
  _newChatText->setCursor(Qt::PointingHandCursor);
  row->addWidget(_newChatText);
  _newChatIcon = assistantIconButton(QStringLiteral("newChatIcon"), header);
  _newChatIcon->setIcon(materialIcon(QStringLiteral("add_comment"), qcolor(t.colors.muted), 20));
  _newChatIcon->setToolTip(QStringLiteral("New chat"));
  row->addWidget(_newChatIcon);
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(_newChatText), static_cast<QAbstractButton*>(_newChatIcon)}) {
    connect(b, &QAbstractButton::clicked, this, [this] {
      if (PindleChat* c = chat()) c->clear();
    });
  }
  return header;
}

QWidget* AssistantPage::buildConnect() {
  auto* page = new QWidget(_body);
  page->setObjectName(QStringLiteral("connect"));
  _connectColumn = new QVBoxLayout(page);
  _connectColumn->addStretch(1);
  // The hint at its reading width, centred; its lines wrap at that width.
  _connectRow = new QHBoxLayout;
  // applyBody() inserts the hint at index 1, between these two stretches, which centre it.
  _connectRow->addStretch(1);
  _connectRow->addStretch(1);
  _connectColumn->addLayout(_connectRow);
  _openConnections = new QPushButton(QStringLiteral("Open AI connections"), page);
  _openConnections->setObjectName(QStringLiteral("openConnections"));
  _openConnections->setProperty("kind", QStringLiteral("tonal"));
  _openConnections->setCursor(Qt::PointingHandCursor);
  _connectColumn->addWidget(_openConnections, 0, Qt::AlignHCenter);
  _connectColumn->addStretch(2);
  connect(_openConnections, &QPushButton::clicked, this, [this] {
    if (_context.go) _context.go(QStringLiteral("settings:ai"));
  });
  return page;
}

QWidget* AssistantPage::buildSuggestions() {
  const Theme& t = *_context.view.theme;
  auto* page = new QWidget(_body);
  page->setObjectName(QStringLiteral("suggestions"));
  auto* column = new QVBoxLayout(page);
  column->setSpacing(10);
  // The spare height is split 1 to 2 between this stretch and the last one, so the group sits
  // above the middle: of 300 spare pixels about 100 go above it and 200 below.
  column->addStretch(1);
  auto* intro = new QLabel(kAssistantIntro, page);
  intro->setTextFormat(Qt::PlainText);
  intro->setAlignment(Qt::AlignCenter);
  intro->setWordWrap(true);
  intro->setFont(themeFont(t, 14, 400));
  intro->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  column->addWidget(intro);
  column->addSpacing(6);
  for (const QString& text : assistantSuggestions()) {
    auto* chip = new QPushButton(text, page);
    chip->setProperty("chip", true);
    chip->setIcon(materialIcon(QStringLiteral("bolt"), qcolor(t.colors.primary), 16));
    chip->setCursor(Qt::PointingHandCursor);
    column->addWidget(chip, 0, Qt::AlignHCenter);
    _suggestions.append(chip);
    // A suggestion goes out at once through send(), under the same checks as typed text.
    connect(chip, &QPushButton::clicked, this, [this, text] { send(text); });
  }
  column->addStretch(2);
  return page;
}

QWidget* AssistantPage::buildTurns() {
  const Theme& t = *_context.view.theme;
  _scroll = new QScrollArea(_body);
  _scroll->setObjectName(QStringLiteral("turns"));
  _scroll->setWidgetResizable(true);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QScrollBar* bar = _scroll->verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, [this](int, int max) {
    // Content added at the top raises the maximum, so keeping the distance to the bottom keeps the
    // visible text still. At value 100 of 1000 the distance is 900; when the maximum grows to
    // 1600, the value becomes 700.
    if (_keepFromBottom) {
      // Tells the valueChanged handler that this move is not the user's; without it the handler
      // would drop the distance being kept.
      const QScopedValueRollback anchoring(_anchoring, true);
      _scroll->verticalScrollBar()->setValue(max - *_keepFromBottom);
    }
    // Older turns came in, or those built do not fill the view: more may be near.
    if (_keepFromBottom || max == 0)
      QMetaObject::invokeMethod(this, &AssistantPage::buildOlderNearTop, Qt::QueuedConnection);
  });
  connect(bar, &QScrollBar::valueChanged, this, [this] {
    // Moves made by the anchoring above or by the slide in scrollDown() do not count as scrolling
    // by the user.
    if (_anchoring || _slide) return;
    // The user scrolled: the view goes where they take it, older turns come as they near the top.
    _keepFromBottom.reset();
    // Queued, so bubbles are not added while the scroll bar is still reporting its change.
    QMetaObject::invokeMethod(this, &AssistantPage::buildOlderNearTop, Qt::QueuedConnection);
  });
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("turnsContent"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 4, 4, 4);
  column->setSpacing(12);
  // The turns have a layout of their own, so the keyed children manage nothing but bubbles and the
  // thinking row stays below them.
  auto* holder = new QWidget(content);
  _turnsColumn = new QVBoxLayout(holder);
  _turnsColumn->setContentsMargins(0, 0, 0, 0);
  _turnsColumn->setSpacing(12);
  _turns = std::make_unique<KeyedChildren>(_turnsColumn);
  column->addWidget(holder);

  _thinking = new QWidget(content);
  _thinking->setObjectName(QStringLiteral("thinking"));
  auto* row = new QHBoxLayout(_thinking);
  row->setContentsMargins(6, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(new Spinner(t.colors.primary, 16, _thinking));
  auto* label = new QLabel(QStringLiteral("Thinking…"), _thinking);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  row->addWidget(label);
  row->addStretch(1);
  _thinking->hide();
  column->addWidget(_thinking);
  // Takes up the spare height, so a short chat starts at the top.
  column->addStretch(1);
  _scroll->setWidget(content);
  _scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget#turnsContent { background: transparent; }"));
  // Set once on the shared parent: style sheets reach down to child widgets, and bubbles added
  // later get it too.
  content->setStyleSheet(AssistantTurnView::bubbleStyle(t));
  return _scroll;
}

QWidget* AssistantPage::buildComposer() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("composerRow"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  _composer = new AssistantComposer(bar);
  // The composer grows with its text; aligned to the bottom, it and the buttons keep a common
  // lower edge.
  row->addWidget(_composer, 1, Qt::AlignBottom);
  connect(_composer, &AssistantComposer::submitted, this, [this](const QString& text) { send(text); });

  _mic = new QPushButton(bar);
  _mic->setObjectName(QStringLiteral("mic"));
  _mic->setProperty("kind", QStringLiteral("tonal"));
  _mic->setIconSize({20, 20});
  _mic->setCursor(Qt::PointingHandCursor);
  _mic->setStyleSheet(QStringLiteral("QPushButton { padding: 8px 10px; }"));
  row->addWidget(_mic, 0, Qt::AlignBottom);
  connect(_mic, &QPushButton::clicked, this, &AssistantPage::pressMic);

  // The button has no text or icon yet: applyComposer() gives it one or the other by the window's
  // width.
  _send = new QPushButton(bar);
  _send->setObjectName(QStringLiteral("send"));
  _send->setIconSize({20, 20});
  _send->setCursor(Qt::PointingHandCursor);
  row->addWidget(_send, 0, Qt::AlignBottom);
  connect(_send, &QPushButton::clicked, this, [this] { send(_composer->toPlainText()); });
  return bar;
}

void AssistantPage::refresh() {
  // The chat is made once the mail list is loaded, which may be after this page.
  followChat();
  const PindleChat* c = chat();
  const Dictation* dictation = _context.view.services.dictation;
  // Without a chat the page counts as not connected with no turns, which gives the connect body.
  // The width is the whole window's, not this page's.
  _snapshot = assistantPageSnapshot(_context.view.state->settings(),
                                    {.windowWidth = window()->width(),
                                     .connected = c && c->connected(),
                                     .turns = c ? c->turns().size() : 0,
                                     .busy = c && c->busy(),
                                     .listening = dictation && dictation->listening(),
                                     .partial = dictation ? dictation->partialText() : QString()});
  applyHeader();
  applyBody();
  applyComposer();
  // Cleared only after applyBody(), because applyTurns() reads the flag to decide whether old
  // bubbles may go.
  if (std::exchange(_scrollAfter, false)) scrollDown();
}

void AssistantPage::applyHeader() {
  const Theme& t = *_context.view.theme;
  const AssistantPageSnapshot& s = _snapshot;
  QLayout* wanted = s.wide ? _headerSlot->layout() : _providerRowLayout;
  // Adding the box to a layout also gives it a new parent, so this happens only when it is not in
  // the wanted place: on the first refresh and when the width crosses the limit.
  if (_providerBox->parentWidget() != wanted->parentWidget() || wanted->indexOf(_providerBox) < 0) {
    wanted->addWidget(_providerBox);
    if (!s.wide) wanted->setAlignment(_providerBox, Qt::AlignLeft);
  }
  _providerRow->setVisible(!s.wide);
  // Only a real change moves the chooser, so an open list stays open.
  if (_chooser->currentIndex() != s.providerIndex) {
    const QSignalBlocker quiet(_chooser);
    _chooser->setCurrentIndex(s.providerIndex);
  }
  _model->setText(s.model);

  // A click has already toggled the button, so its checked state alone would not reveal an
  // outdated icon. The tooltip is set only here and does; it is also empty at first, which brings
  // the first icon.
  if (_speak->isChecked() != s.speakReplies || _speak->toolTip() != s.speakTooltip) {
    _speak->setChecked(s.speakReplies);
    _speak->setToolTip(s.speakTooltip);
    _speak->setIcon(materialIcon(s.speakIcon, qcolor(s.speakReplies ? t.colors.primary : t.colors.muted), 20));
  }
  _newChatText->setVisible(s.newChat && s.wide);
  _newChatIcon->setVisible(s.newChat && !s.wide);

  for (qsizetype i = 0; i < _chips.size() && i < s.chips.size(); ++i) {
    QPushButton* chip = _chips[i];
    // "&" would mark a shortcut letter.
    const QString text = QString(s.chips[i].text).replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (chip->text() != text) chip->setText(text);
    chip->setToolTip(s.chips[i].tooltip);
    // setChecked() does not emit clicked, so showing a setting here does not write it again.
    chip->setChecked(s.chips[i].on);
  }
}

void AssistantPage::applyBody() {
  const AssistantPageSnapshot& s = _snapshot;
  // The hint is built with its title, so a new provider label replaces the whole widget. Deleting
  // the old one takes it out of the row, and index 1 is again the place between the two stretches.
  if (_connectTitle != s.connectTitle || !_connectHint) {
    _connectTitle = s.connectTitle;
    delete _connectHint;
    _connectHint = new EmptyHint(*_context.view.theme, QStringLiteral("key"), s.connectTitle, kConnectText,
                                 _body->widget(0));
    _connectHint->setObjectName(QStringLiteral("connectHint"));
    _connectHint->setMinimumWidth(240);
    _connectRow->insertWidget(1, _connectHint);
  }
  _body->setCurrentIndex(static_cast<int>(s.body));
  // Bubbles are built only while the turns are the body shown.
  if (s.body == AssistantPageSnapshot::Body::turns) applyTurns();
}

void AssistantPage::applyTurns() {
  PindleChat* c = chat();
  if (!c) return;
  const QList<ChatTurnPtr>& turns = c->turns();
  // Turns are only added or all cleared: the oldest built stays while it is in the chat.
  qsizetype from = turns.indexOf(_oldestBuilt.lock());
  // Nothing is built yet, or the chat was cleared: start with the newest turns. Of 100 turns the
  // first built is index 76; with 10 turns it is index 0.
  if (from < 0) from = std::max<qsizetype>(0, turns.size() - kFirstTurns);
  // Old bubbles are dropped only on the way to a new turn. When buildOlderNearTop() calls this
  // method the flag is not set, so the turns it just asked for are kept.
  if (_scrollAfter) from = oldestToKeep(turns, from);
  _oldestBuilt = from < turns.size() ? turns[from] : ChatTurnPtr();
  // One look-up object serves all bubbles of this pass and ends with it, so its index cannot
  // outlive the state it was built from.
  ItemTitles titles(*_context.view.state);
  // Between begin() and end() each wanted turn is named by its key, oldest first; the factory
  // makes the bubble for a turn that has none yet.
  _turns->begin();
  for (qsizetype i = from; i < turns.size(); ++i) {
    const ChatTurnPtr& turn = turns[i];
    auto* view = _turns->keep<AssistantTurnView>(turnKey(turn), [&] {
      return new AssistantTurnView(*c, turn, *_context.view.theme, [this](const QString& text) { readAloud(text); });
    });
    view->refresh(titles, _stateGeneration);
  }
  _turns->end();
  _thinking->setVisible(_snapshot.thinking);
}

void AssistantPage::applyComposer() {
  const Theme& t = *_context.view.theme;
  const AssistantPageSnapshot& s = _snapshot;
  _dictated->setText(s.dictated);
  _dictated->setVisible(!s.dictated.isEmpty());
  _composer->setPlaceholderText(s.hint);
  _composer->setEnabled(s.composerEnabled);
  _mic->setEnabled(s.micEnabled);
  // The tooltip changes together with the icon, so it tells whether the icon must be drawn again;
  // it is empty before the first refresh.
  if (_mic->toolTip() != s.micTooltip) {
    _mic->setIcon(materialIcon(s.micIcon, qcolor(t.colors.onPrimaryContainer), 20));
    _mic->setToolTip(s.micTooltip);
  }
  _send->setEnabled(s.sendEnabled);
  // The rest depends on the width alone and is redone only when the window changes between wide
  // and narrow.
  if (_sendWide == s.wide) return;
  _sendWide = s.wide;
  if (s.wide) {
    _send->setText(QStringLiteral("Send"));
    _send->setIcon({});
    _send->setToolTip({});
    _send->setStyleSheet({});
  } else {
    _send->setText({});
    _send->setIcon(materialIcon(QStringLiteral("send"), qcolor(t.colors.onPrimary), 20));
    _send->setToolTip(QStringLiteral("Send"));
    _send->setStyleSheet(QStringLiteral("QPushButton { padding: 8px 10px; }"));
  }
}

// Follows the layout's order, so the oldest built turn comes first. Items that are not turn views
// are passed over.
QList<AssistantTurnView*> AssistantPage::turnViews() const {
  QList<AssistantTurnView*> views;
  for (int i = 0; i < _turnsColumn->count(); ++i)
    if (auto* v = qobject_cast<AssistantTurnView*>(_turnsColumn->itemAt(i)->widget())) views.append(v);
  return views;
}

void AssistantPage::send(const QString& text) {
  PindleChat* c = chat();
  // Blank text is dropped, but other text goes on untrimmed.
  if (text.trimmed().isEmpty() || !c) return;
  if (c->busy()) {
    // A question handed over while a reply is pending waits in the composer.
    if (_composer->toPlainText() != text) _composer->setPlainText(text);
    return;
  }
  _composer->clear();
  // The send runs on without being waited for; the page hears of its progress through the chat's
  // changed signal.
  spawn(c->send(text), QStringLiteral("assistant question"));
}

// Sends a prompt that was left on the page as its "askPrompt" property. The first show and every
// later change of a dynamic property lead here, so the last prompt taken is remembered and the
// same text is not sent twice in a row.
void AssistantPage::takePending() {
  const QVariant asked = property("askPrompt");
  if (!asked.isValid() || asked.isNull()) return;
  const QString prompt = asked.toString();
  if (_lastTaken == prompt) return;
  _lastTaken = prompt;
  send(prompt);
}

// Nothing is redrawn here: the state's changed signal marks the page dirty.
void AssistantPage::setSetting(const std::function<void(Settings&)>& change) {
  _context.view.state->updateSettings(change);
}

void AssistantPage::pressMic() {
  Dictation* dictation = _context.view.services.dictation;
  if (!dictation) return;
  // The same button stops a dictation that is under way.
  if (dictation->listening()) {
    spawn(dictation->stop(), QStringLiteral("assistant dictation stop"));
    return;
  }
  _composer->setFocus();
  // The composer has the focus before voice typing starts typing into it.
  _micWait.start(kMicFocusWait, [this, dictation] {
    // Phrases can arrive after the page is closed, so the handler holds the shared guard and does
    // nothing once the page is gone.
    Dictation::PhraseHandler onPhrase = [page = _alive](const QString& phrase) {
      if (AssistantPage* p = *page) p->dictated(phrase);
    };
    spawn(startDictation(dictation, _context.view.state->settings(), std::move(onPhrase)),
          QStringLiteral("assistant dictation"));
  });
}

void AssistantPage::dictated(const QString& phrase) {
  // U+2028 is Unicode's line separator; in the composer it becomes an ordinary line break.
  const QString lines = QString(phrase).replace(QChar(0x2028), QLatin1Char('\n'));
  // Adds the phrase after one space: "Buy milk" and "and eggs" give "Buy milk and eggs". In an
  // empty composer the trim removes that space.
  _composer->setPlainText((_composer->toPlainText() + QLatin1Char(' ') + lines).trimmed());
  // setPlainText() puts the cursor at the start; the user goes on typing at the end.
  _composer->moveCursor(QTextCursor::End);
}

void AssistantPage::readAloud(const QString& text) {
  VoiceRouter* voice = _context.view.services.voice;
  // Without a voice service the request is dropped.
  if (!voice) return;
  spawn(voice->speak(readAloudText(text), _context.view.state->settings(), {.asked = true, .interrupt = true}),
        QStringLiteral("assistant read aloud"));
}

void AssistantPage::scrollDown() {
  // After the next frame: the new turn is laid out and the range known.
  QTimer::singleShot(0, this, [this] {
    // The timer fires later, when another body may be showing or the page may be hidden.
    if (_body->currentWidget() != _scroll || !_scroll->isVisible()) return;
    // Forces the pending layout now, so the maximum read below includes the new bubble.
    if (_scroll->widget()->layout()) _scroll->widget()->layout()->activate();
    QScrollBar* bar = _scroll->verticalScrollBar();
    // A distance still kept from loading older turns would pull the view back on the next range
    // change.
    _keepFromBottom.reset();
    auto* slide = new QPropertyAnimation(bar, "value", bar);
    slide->setDuration(250);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(bar->value());
    slide->setEndValue(bar->maximum());
    // No older turns come in while it slides: it passes the top on its way down.
    _slide = slide;
    connect(slide, &QAbstractAnimation::finished, this, [this, slide] {
      // A newer slide may have taken over, and its mark must stay.
      if (_slide == slide) _slide.clear();
      // Scroll changes were ignored during the slide, so the check for older turns is made up for
      // here.
      QMetaObject::invokeMethod(this, &AssistantPage::buildOlderNearTop, Qt::QueuedConnection);
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
  });
}

qsizetype AssistantPage::oldestToKeep(const QList<ChatTurnPtr>& turns, qsizetype from) const {
  // Only while the view is at the newest turns, where a new turn takes it anyway.
  const QScrollBar* bar = _scroll->verticalScrollBar();
  // More than one view height above the end, the user is reading older turns and nothing is
  // dropped. With a maximum of 2000 and a view 600 high, that is any value below 1400. A running
  // slide counts as being at the end.
  if (!_slide && bar->value() < bar->maximum() - _scroll->viewport()->height()) return from;
  // With 36 turns built nothing goes; with 40 built from index 0 the loop moves the start up to
  // 16, leaving 24.
  if (turns.size() - from <= kFirstTurns + kOlderTurnsStep) return from;
  // Not past a bubble with a selection or the focus.
  const QWidget* focus = QApplication::focusWidget();
  for (const qsizetype wanted = turns.size() - kFirstTurns; from < wanted; ++from) {
    const auto* view = _turnsColumn->parentWidget()->findChild<AssistantTurnView*>(turnKey(turns[from]),
                                                                                  Qt::FindDirectChildrenOnly);
    // The built turns must stay an unbroken run, so the first bubble in use ends the dropping,
    // even if later ones could go.
    if (view && (view->text()->hasSelectedText() || (focus && view->isAncestorOf(focus)))) break;
  }
  return from;
}

void AssistantPage::buildOlderNearTop() {
  PindleChat* c = chat();
  // Waits out a slide, and also a pending refresh, which may move the start of the built turns
  // itself. Both are followed by new chances to get here.
  if (!c || _slide || isDirty() || _body->currentWidget() != _scroll || !_scroll->isVisible()) return;
  const QScrollBar* bar = _scroll->verticalScrollBar();
  // Older turns come in once less than a view height, or exactly one, is left above.
  if (bar->value() > _scroll->viewport()->height()) return;
  const QList<ChatTurnPtr>& turns = c->turns();
  const qsizetype from = turns.indexOf(_oldestBuilt.lock());
  // 0 means that the whole chat is built, -1 that the oldest built turn is no longer in it.
  if (from <= 0) return;
  // What shows stays in place as the older turns push the top up.
  _keepFromBottom = bar->maximum() - bar->value();
  // From index 30 the start moves to 18, from index 5 to 0. The range change that follows restores
  // the position and queues this check again, so steps repeat until enough is built above the
  // view.
  _oldestBuilt = turns[std::max<qsizetype>(0, from - kOlderTurnsStep)];
  applyTurns();
}

void AssistantPage::showEvent(QShowEvent* event) {
  // A key stored in the settings since the last look may connect the page.
  markDirty();
  ReactiveView::showEvent(event);
  // Only the first show takes the waiting prompt and scrolls to the end; a later show keeps the
  // scroll position.
  if (std::exchange(_shownOnce, true)) return;
  QTimer::singleShot(0, this, [this] {
    takePending();
    scrollDown();
  });
}

void AssistantPage::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  // The layout depends only on which side of the limit the window is, so going from 899 to 900
  // redraws and from 900 to 1200 does not.
  if ((window()->width() >= kAssistantWideFrom) != _snapshot.wide) markDirty();
}

bool AssistantPage::event(QEvent* event) {
  // A prompt set before the first show waits for showEvent(); after that it is taken as soon as
  // the property changes.
  if (event->type() == QEvent::DynamicPropertyChange && _shownOnce) takePending();
  return ReactiveView::event(event);
}

}  // namespace mp
