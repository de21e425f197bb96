#pragma once

#include "core/ai/ai_provider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace mp {

struct Settings;

// One context chip: a setting the assistant reads, on or off.
struct AssistantChip {
  QString text;
  QString tooltip;
  bool on = false;
  // Sets the chip's setting.
  std::function<void(Settings&, bool)> set;
};

// What the assistant page reads besides the settings.
struct AssistantPageInputs {
  int windowWidth = 0;
  bool connected = false;
  qsizetype turns = 0;
  bool busy = false;
  bool listening = false;
  QString partial;
};

// The assistant page as drawn: the layout, the header, the chips, which body
// shows and the composer's row.
struct AssistantPageSnapshot {
  enum class Body { connect, suggestions, turns };

  bool wide = false;
  // Header and provider chooser.
  int providerIndex = 0;
  QString providerLabel;
  QString model;  // "  " and the model, muted beside the chooser
  bool speakReplies = false;
  QString speakIcon;
  QString speakTooltip;
  bool newChat = false;  // offered while there are turns, busy or not
  QList<AssistantChip> chips;

  Body body = Body::connect;
  QString connectTitle;  // "Connect your own " and the provider's label
  bool thinking = false;

  QString dictated;  // the partial dictation above the composer, or empty
  QString hint;
  bool composerEnabled = false;
  bool micEnabled = false;
  bool listening = false;
  QString micIcon;
  QString micTooltip;
  bool sendEnabled = false;
};

inline constexpr int kAssistantWideFrom = 900;
inline constexpr int kBubbleMaxWidth = 680;

// The provider labels in chooser order, the suggestions in the order offered.
QStringList assistantProviderLabels();
const QStringList& assistantSuggestions();
extern const QString kAssistantIntro;
extern const QString kConnectText;

AssistantPageSnapshot assistantPageSnapshot(const Settings& settings, const AssistantPageInputs& in);

// A turn's text as it is read aloud: without the marks of formatting.
QString readAloudText(const QString& text);

}  // namespace mp
