/*
 * Runs a one-line question field on a shared chat and shows the newest question with its reply in
 * a panel below. Both refresh() and the chat's change signal lead to rebuild(), which takes one
 * snapshot and sets visibility, texts and cards from it. send() and closeAnswer() set _showAnswer
 * and rebuild too, so the panel is opened and closed in one place. The constructor makes the
 * lasting widgets; only the action cards are replaced later, when the answer they belong to
 * changes.
 */
#include "ui/widget/ask_box_view.h"

#include "core/assistant/pindle_chat.h"
#include "core/async/spawn.h"
#include "core/state/app_state.h"
#include "ui/kit/clamped_text.h"
#include "ui/kit/spinner.h"
#include "ui/pages/assistant/pindle_actions_view.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace mp {

namespace {

constexpr int kAskPanelMaxHeight = 340;
constexpr double kAskAnswerLineHeight = 1.35;

// The one-line field; its hint is drawn at a size of its own, smaller than the text.
class AskBoxField final : public QLineEdit {
 public:
  void setHint(const QString& hint, const QFont& font, const QColor& color) {
    _hint = hint;
    _hintFont = font;
    _hintColor = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLineEdit::paintEvent(event);
    // The base class has painted the field by now, so the hint goes on top, and only while nothing
    // is typed.
    if (!text().isEmpty() || _hint.isEmpty()) return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect box = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // QLineEdit insets its text slightly within the contents box; the 2 px on each side line the
    // hint up with where typing starts.
    box = box.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    QPainter p(this);
    p.setFont(_hintFont);
    p.setPen(_hintColor);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(_hintFont).elidedText(_hint, Qt::ElideRight, box.width()));
  }

 private:
  QString _hint;
  QFont _hintFont;
  QColor _hintColor;
};

// The reply: selectable plain text, never a link, as tall as its lines.
class AskBoxAnswerText final : public QTextEdit {
 public:
  AskBoxAnswerText() {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    // The text never scrolls by itself: its height is fixed to its content below, and the scroll
    // area around it does the scrolling.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    // The document reports a new size when its text changes or wraps at another width, and the
    // widget's height follows. A document 50.4 px high rounds up to 51, plus 2 gives 53 px.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF& size) { setFixedHeight(static_cast<int>(std::ceil(size.height())) + 2); });
  }

  void setAnswer(const QString& text) {
    // Each chat change can bring the same reply here again. Setting it anew would lose the user's
    // selection, so equal text returns early.
    if (text == toPlainText()) return;
    setPlainText(text);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat spaced;
    // ProportionalHeight takes a percentage, so a factor of 1.35 is passed as 135. The format is
    // merged after the text is set because it reaches only the blocks that exist at that moment.
    spaced.setLineHeight(kAskAnswerLineHeight * 100, QTextBlockFormat::ProportionalHeight);
    all.mergeBlockFormat(spaced);
  }
};

// Scrolls the panel's upper part, asking only the room its content needs at its width.
class AskBoxScroll final : public QScrollArea {
 public:
  void setContent(QWidget* content) {
    setWidget(content);
    // The content itself has to be watched, since Qt posts a layout request to the widget whose
    // layout changed.
    content->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A line or a card more inside: ask for the room again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }
  QSize sizeHint() const override {
    QWidget* content = widget();
    if (!content) return QScrollArea::sizeHint();
    // Wrapped text grows taller as it gets narrower, so the height is asked for at the real
    // viewport width. While the viewport has no width yet, the content's preferred width stands
    // in.
    const int w = viewport()->width() > 0 ? viewport()->width() : content->sizeHint().width();
    const int h = content->hasHeightForWidth() ? content->heightForWidth(w) : content->sizeHint().height();
    return {content->sizeHint().width(), h};
  }
  // A zero minimum lets the layout make this area smaller than its content, so the panel can keep
  // to its maximum height while the rest scrolls.
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    // The content's height follows the width it wraps at.
    if (event->size().width() != event->oldSize().width()) updateGeometry();
  }
};

}  // namespace

WidgetAskBox::WidgetAskBox(const ViewContext& ctx, std::function<void()> onOpen, QWidget* parent)
    : QWidget(parent), _ctx(ctx), _onOpen(std::move(onOpen)) {
  setObjectName(QStringLiteral("widgetAskBox"));
  const ThemeColors& c = ctx.theme->colors;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  _fieldFrame = new QFrame;
  _fieldFrame->setObjectName(QStringLiteral("widgetAskFrame"));
  _fieldFrame->setStyleSheet(QStringLiteral("#widgetAskFrame { background: %1; border: none; border-radius: %2px; }")
                                 .arg(cssColor(c.fill))
                                 .arg(ctx.theme->measures.fieldRadius));
  auto* row = new QHBoxLayout(_fieldFrame);
  row->setContentsMargins(10, 2, 4, 2);
  row->setSpacing(6);
  auto* sparkle = new QLabel;
  sparkle->setPixmap(materialIcon(QStringLiteral("auto_awesome"), qcolor(c.primary), 16).pixmap(16, 16));
  row->addWidget(sparkle);
  auto* field = new AskBoxField;
  // The member is a plain QLineEdit, and applyFonts() casts it back to AskBoxField to set the
  // hint. The object stored here must therefore stay an AskBoxField; _answer has the same tie to
  // AskBoxAnswerText.
  _field = field;
  _field->setObjectName(QStringLiteral("widgetAsk"));
  _field->setFrame(false);
  // The filter lets the box see Esc before the field handles the key.
  _field->installEventFilter(this);
  connect(_field, &QLineEdit::returnPressed, this, [this] { send(); });
  row->addWidget(_field, 1);
  _spinner = new Spinner(c.primary, 14);
  _spinner->setObjectName(QStringLiteral("widgetAskSpinner"));
  row->addWidget(_spinner);
  _send = new QToolButton;
  _send->setObjectName(QStringLiteral("widgetAskSend"));
  _send->setAutoRaise(true);
  _send->setIcon(materialIcon(QStringLiteral("send"), qcolor(c.primary), 18));
  _send->setIconSize({18, 18});
  _send->setToolTip(QStringLiteral("Ask"));
  _send->setAccessibleName(QStringLiteral("Ask"));
  _send->setCursor(Qt::PointingHandCursor);
  connect(_send, &QToolButton::clicked, this, [this] { send(); });
  row->addWidget(_send);
  column->addWidget(_fieldFrame);

  _panel = new QFrame;
  _panel->setObjectName(QStringLiteral("widgetAskAnswer"));
  _panel->setStyleSheet(QStringLiteral("#widgetAskAnswer { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(cssColor(c.surface), cssColor(withOpacity(c.primary, 0.35))));
  _panel->setMaximumHeight(kAskPanelMaxHeight);
  auto* panelColumn = new QVBoxLayout(_panel);
  panelColumn->setContentsMargins(12, 10, 6, 4);
  panelColumn->setSpacing(2);
  auto* scroll = new AskBoxScroll;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* content = new QWidget;
  auto* upper = new QVBoxLayout(content);
  upper->setContentsMargins(0, 0, 6, 0);
  upper->setSpacing(6);
  _question = new ClampedText(2);
  _question->setObjectName(QStringLiteral("widgetAskQuestion"));
  _question->setColor(qcolor(c.muted));
  upper->addWidget(_question);
  _thinking = new QLabel(QStringLiteral("Thinking…"));
  _thinking->setObjectName(QStringLiteral("widgetAskThinking"));
  _thinking->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(c.muted)));
  upper->addWidget(_thinking);
  _answer = new AskBoxAnswerText;
  _answer->setObjectName(QStringLiteral("widgetAskReply"));
  upper->addWidget(_answer);
  auto* cards = new QWidget;
  _cardSlot = new QVBoxLayout(cards);
  _cardSlot->setContentsMargins(0, 0, 0, 0);
  upper->addWidget(cards);
  upper->addStretch(1);
  scroll->setContent(content);
  panelColumn->addWidget(scroll, 1);

  // The buttons sit outside the scroll area, so they stay in view when a long reply fills the
  // panel's 340 px.
  auto* lower = new QHBoxLayout;
  lower->setContentsMargins(0, 0, 0, 0);
  _openButton = new QPushButton(QStringLiteral("Open in Pindle AI"));
  _openButton->setObjectName(QStringLiteral("widgetAskOpen"));
  _openButton->setProperty("kind", QStringLiteral("text"));
  _openButton->setCursor(Qt::PointingHandCursor);
  connect(_openButton, &QPushButton::clicked, this, [this] {
    if (_onOpen) _onOpen();
  });
  _closeButton = new QPushButton(QStringLiteral("Close"));
  _closeButton->setObjectName(QStringLiteral("widgetAskClose"));
  _closeButton->setProperty("kind", QStringLiteral("text"));
  _closeButton->setCursor(Qt::PointingHandCursor);
  connect(_closeButton, &QPushButton::clicked, this, [this] { closeAnswer(); });
  lower->addWidget(_openButton);
  lower->addStretch(1);
  lower->addWidget(_closeButton);
  panelColumn->addLayout(lower);
  column->addWidget(_panel);
  _panel->hide();
  // The box stays hidden until a rebuild finds that it should be shown, so it takes no room before
  // the first refresh().
  hide();
}

AiActionCards* WidgetAskBox::cards() const { return _cards; }

// Keeps the box connected to one chat at most. The early return stops repeated refreshes from
// stacking connections, and the old chat is disconnected first so that its changes no longer cause
// rebuilds. A null chat just leaves the box without a connection.
void WidgetAskBox::follow(PindleChat* chat) {
  if (_chat == chat) return;
  if (_chat) disconnect(_chat, nullptr, this, nullptr);
  _chat = chat;
  if (_chat) connect(_chat, &PindleChat::changed, this, [this] { rebuild(); });
}

// The scale is stored because rebuilds started by the chat's signal bring none of their own. The
// chat is looked up each time, so a replaced one is picked up here.
void WidgetAskBox::refresh(double scale) {
  _scale = scale;
  follow(PindleChat::of(*_ctx.state));
  rebuild();
}

// Fonts and style sheets are set only when the scale differs from the last one applied, as
// rebuild() also runs on each chat change. _fontsAt starts at 0, so a first pass at scale 1 does
// apply them. The sizes come from _snapshot, which must be taken before this call.
void WidgetAskBox::applyFonts() {
  if (_fontsAt == _scale) return;
  _fontsAt = _scale;
  const Theme& t = *_ctx.theme;
  const AskBoxSnapshot& s = _snapshot;
  _field->setFont(themeFont(t, s.fieldSize, 400));
  _field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 4px 0; %1 }")
                            .arg(cssFontSize(s.fieldSize)));
  static_cast<AskBoxField*>(_field)->setHint(QStringLiteral("Ask Pindle, or tell it what to change…"),
                                             themeFont(t, s.hintSize, 400), qcolor(t.colors.muted));
  QFont question = themeFont(t, s.questionSize, 400);
  question.setItalic(true);
  _question->setFont(question);
  _thinking->setFont(themeFont(t, s.answerSize, 400));
  _answer->setFont(themeFont(t, s.answerSize, 400));
  _answer->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0; %1 }")
                             .arg(cssFontSize(s.answerSize)));
  const QString button = QStringLiteral("QPushButton { padding: 4px 8px; %1 }").arg(cssFontSize(s.buttonSize));
  for (QPushButton* b : {_openButton, _closeButton}) {
    b->setFont(themeFont(t, s.buttonSize, 600));
    b->setStyleSheet(button);
  }
}

// Works in stages: a box that is not shown stops before any styling, and a closed panel stops
// before its contents are touched. What is skipped keeps its old state until a later rebuild gets
// that far.
void WidgetAskBox::rebuild() {
  _snapshot = askBoxSnapshot(_ctx.state->settings(), _chat, _showAnswer, _scale);
  const AskBoxSnapshot& s = _snapshot;
  setVisible(s.shown);
  if (!s.shown) return;
  applyFonts();
  _spinner->setVisible(s.busy);
  _send->setVisible(!s.busy);
  _panel->setVisible(s.panel);
  if (!s.panel) return;
  // An open panel implies a question, as the snapshot sets `panel` only with one, so no null check
  // is needed here.
  _question->setText(s.question->text);
  _thinking->setVisible(!s.answer);
  _answer->setVisible(s.answer != nullptr);
  if (s.answer) static_cast<AskBoxAnswerText*>(_answer)->setAnswer(s.answer->text);
  // An answer without actions counts the same as no answer, so the single comparison below also
  // removes cards that no longer apply.
  const ChatTurnPtr withCards = s.answer && !s.answer->actions.isEmpty() ? s.answer : nullptr;
  // Cards are tied to the turn they were built for. If turn A's cards are up and turn B now
  // proposes changes, A's are deleted, which clears the QPointer, and the next block builds B's.
  // If A is still the answer, its cards are only refreshed.
  if (_cards && _cardsTurn != withCards) {
    delete _cards;
    _cardsTurn.reset();
  }
  if (withCards && !_cards) {
    // The chat cannot be null here: the panel opens only when the box is shown, and that requires
    // a connected chat.
    _cards = new AiActionCards(*_chat, withCards, *_ctx.theme, true);
    _cardsTurn = withCards;
    _cardSlot->addWidget(_cards);
  } else if (_cards) {
    _cards->refresh();
  }
}

// A blank question or a busy chat returns before the field is cleared, so the typed text is kept.
// On a first question the rebuild here finds no user turn yet, so the panel can open only at a
// later rebuild, once the chat holds the question.
void WidgetAskBox::send() {
  if (!_chat) return;
  const std::optional<QString> question = askBoxQuestion(_field->text(), _chat->busy());
  if (!question) return;
  _field->clear();
  _showAnswer = true;
  rebuild();
  // The reply arrives through the chat's notifications; the box does not wait for it.
  spawn(_chat->send(*question), QStringLiteral("ask Pindle"));
}

void WidgetAskBox::closeAnswer() {
  _showAnswer = false;
  _field->clearFocus();
  rebuild();
}

// Returning true consumes Esc, so neither the field nor a widget around it acts on the key as
// well. Other events pass through unchanged.
bool WidgetAskBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _field && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    closeAnswer();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace mp
