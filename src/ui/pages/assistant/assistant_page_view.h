#pragma once

#include "core/assistant/chat_turn.h"
#include "core/time/scheduler.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/pages/assistant/assistant_page_snapshot.h"

#include <QPointer>

#include <memory>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace mp {

class AssistantComposer;
class AssistantTurnView;
class ElidedLabel;
class EmptyHint;
class PindleChat;

// The main window's assistant section: a chat with Pindle over the state's one
// chat (the desktop widget's ask box talks to the same one). The user picks
// the provider, the data Pindle may see, types or dictates, reads the replies
// and carries out the actions they propose. The turns are kept by turn across
// refreshes, so a new turn leaves the composer's text, cursor and focus, a
// selection in a bubble and an open chooser as they were. A long chat builds
// the bubbles of its newest turns; older ones come in above as the user
// scrolls up to them.
//
// The main window makes the page anew for each ask, the question as the
// property "askPrompt": it is sent once, after the page is first shown.
class AssistantPage final : public ReactiveView {
  Q_OBJECT

 public:
  explicit AssistantPage(PageContext context, QWidget* parent = nullptr);
  ~AssistantPage() override;

  const AssistantPageSnapshot& snapshot() const { return _snapshot; }
  // The chat of the page's state; null while there is none.
  PindleChat* chat() const;

  // Sends `text` as the next question: nothing for a blank text; while a
  // reply is pending the text stays in the composer.
  void send(const QString& text);
  // Sends the page's question from the main window once.
  void takePending();

  AssistantComposer* composer() const { return _composer; }
  QPushButton* sendButton() const { return _send; }
  QPushButton* micButton() const { return _mic; }
  QComboBox* chooser() const { return _chooser; }
  QToolButton* speakToggle() const { return _speak; }
  QPushButton* newChatText() const { return _newChatText; }
  QToolButton* newChatIcon() const { return _newChatIcon; }
  const QList<QPushButton*>& chips() const { return _chips; }
  const QList<QPushButton*>& suggestions() const { return _suggestions; }
  QPushButton* openConnections() const { return _openConnections; }
  QStackedWidget* body() const { return _body; }
  QScrollArea* turnsScroll() const { return _scroll; }
  QWidget* thinkingRow() const { return _thinking; }
  QLabel* dictatedLine() const { return _dictated; }
  // The views of the turns built, in order.
  QList<AssistantTurnView*> turnViews() const;

 protected:
  void refresh() override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildConnect();
  QWidget* buildSuggestions();
  QWidget* buildTurns();
  QWidget* buildComposer();
  void applyHeader();
  void applyBody();
  void applyTurns();
  void applyComposer();
  // Listens to the state's chat, the one there is now.
  void followChat();
  void setSetting(const std::function<void(Settings&)>& change);
  void pressMic();
  void dictated(const QString& phrase);
  void readAloud(const QString& text);
  void scrollDown();
  // Builds older turns while the view is within a screen of the top of those built.
  void buildOlderNearTop();
  // Where the built turns begin after a new turn: a chat that grew long drops
  // its oldest bubbles while the view is at the newest.
  qsizetype oldestToKeep(const QList<ChatTurnPtr>& turns, qsizetype from) const;

  PageContext _context;
  AssistantPageSnapshot _snapshot;
  QPointer<PindleChat> _followed;
  std::optional<QString> _lastTaken;
  bool _shownOnce = false;
  bool _scrollAfter = false;
  // Counts the changes of what the cards' labels read.
  quint64 _stateGeneration = 0;
  std::optional<bool> _sendWide;
  // The oldest turn with a bubble; the turns before it are not built yet.
  std::weak_ptr<ChatTurn> _oldestBuilt;
  // While older turns come in above, the view keeps its distance from the bottom.
  std::optional<int> _keepFromBottom;
  bool _anchoring = false;
  QPointer<QPropertyAnimation> _slide;
  Timer _micWait;
  // Dictation keeps its phrase handler after it stops: a late phrase must find out the page is gone.
  std::shared_ptr<QPointer<AssistantPage>> _alive;

  QWidget* _providerBox;
  QComboBox* _chooser;
  ElidedLabel* _model;
  QWidget* _providerRow;
  QVBoxLayout* _providerRowLayout;
  QWidget* _headerSlot;
  QToolButton* _speak;
  QPushButton* _newChatText;
  QToolButton* _newChatIcon;
  QList<QPushButton*> _chips;
  QStackedWidget* _body;
  QVBoxLayout* _connectColumn;
  QHBoxLayout* _connectRow;
  EmptyHint* _connectHint = nullptr;
  QString _connectTitle;
  QPushButton* _openConnections;
  QList<QPushButton*> _suggestions;
  QScrollArea* _scroll;
  QVBoxLayout* _turnsColumn;
  std::unique_ptr<KeyedChildren> _turns;
  QWidget* _thinking;
  QLabel* _dictated;
  AssistantComposer* _composer;
  QPushButton* _mic;
  QPushButton* _send;
};

}  // namespace mp
