#pragma once

#include "ui/kit/view_context.h"
#include "ui/widget/ask_box_snapshot.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;
class QVBoxLayout;

namespace mp {

class AiActionCards;
class ClampedText;
class PindleChat;
class Spinner;

// The widget's one-line assistant field: Enter sends the question to the chat
// the whole program shares and opens a small panel under the field with the
// question, "Thinking…" or the reply, and compact cards for the changes the
// reply proposes. The card keeps one box across its rebuilds, so the typed
// text, the focus and the open panel stay; the box follows the chat itself.
// It takes no room while the setting is off or the assistant cannot answer.
class WidgetAskBox final : public QWidget {
  Q_OBJECT

 public:
  // `onOpen` opens the assistant page of the main window.
  WidgetAskBox(const ViewContext& ctx, std::function<void()> onOpen, QWidget* parent = nullptr);

  // Redraws from the settings and the chat at the widget's text scale.
  void refresh(double scale);
  const AskBoxSnapshot& snapshot() const { return _snapshot; }

  // Enter: sends the field's question unless it is blank or the chat is busy.
  void send();
  // "Close", Esc: hides the panel and gives up the focus; the chat is kept.
  void closeAnswer();

  QLineEdit* field() const { return _field; }
  QToolButton* sendButton() const { return _send; }
  Spinner* spinner() const { return _spinner; }
  QFrame* panel() const { return _panel; }
  QLabel* thinking() const { return _thinking; }
  QTextEdit* answerText() const { return _answer; }
  // The cards of the answer shown; null when it proposes nothing.
  AiActionCards* cards() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow(PindleChat* chat);
  void rebuild();
  void applyFonts();

  ViewContext _ctx;
  std::function<void()> _onOpen;
  QPointer<PindleChat> _chat;
  double _scale = 1;
  double _fontsAt = 0;
  bool _showAnswer = false;
  AskBoxSnapshot _snapshot;
  QFrame* _fieldFrame;
  QLineEdit* _field;
  QToolButton* _send;
  Spinner* _spinner;
  QFrame* _panel;
  ClampedText* _question;
  QLabel* _thinking;
  QTextEdit* _answer;
  QVBoxLayout* _cardSlot;
  QPointer<AiActionCards> _cards;
  ChatTurnPtr _cardsTurn;
  QPushButton* _openButton;
  QPushButton* _closeButton;
};

}  // namespace mp
