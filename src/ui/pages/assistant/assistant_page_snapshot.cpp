/*
 * Turns the settings and the page's inputs into plain values for drawing, and holds the page's
 * fixed texts. assistantPageSnapshot() touches no widget and keeps nothing between calls, so equal
 * inputs give equal texts and flags. The page calls it on each refresh and copies the result into
 * its widgets; the chips also carry setters, through which a click gets back to the settings.
 */
#include "ui/pages/assistant/assistant_page_snapshot.h"

#include "core/ai/ai_config.h"
#include "core/settings/settings.h"

#include <QRegularExpression>

#include <algorithm>

namespace mp {

const QString kAssistantIntro = QStringLiteral(
    "Ask anything, or tell Pindle to change anything:\nadd, move, finish or delete things, or change a setting.");
const QString kConnectText = QStringLiteral(
    "Pindle AI uses your own AI account. Add your API key in Settings → AI connections; it stays encrypted on this "
    "device.");

QStringList assistantProviderLabels() {
  QStringList labels;
  for (const AiProvider p : kAiProviders) labels << AiProviderX::label(p);
  return labels;
}

const QStringList& assistantSuggestions() {
  static const QStringList suggestions{
      QStringLiteral("Plan my day"), QStringLiteral("What's due this week?"),
      QStringLiteral("Find follow-ups and warranties in my email"), QStringLiteral("Move everything overdue to tomorrow"),
      QStringLiteral("What have I forgotten?")};
  return suggestions;
}

AssistantPageSnapshot assistantPageSnapshot(const Settings& settings, const AssistantPageInputs& in) {
  AssistantPageSnapshot s;
  s.wide = in.windowWidth >= kAssistantWideFrom;
  const AiProvider provider = settings.aiDefault;
  const auto at = std::find(kAiProviders.begin(), kAiProviders.end(), provider);
  // The index counts along kAiProviders, the order assistantProviderLabels() uses too, so it fits
  // the chooser's rows. A provider missing from the list selects row 0.
  s.providerIndex = at == kAiProviders.end() ? 0 : static_cast<int>(at - kAiProviders.begin());
  s.providerLabel = AiProviderX::label(provider);
  s.model = QStringLiteral("  ") + settings.ai(provider).model;
  s.speakReplies = settings.aiSpeakReplies;
  s.speakIcon = s.speakReplies ? QStringLiteral("volume_up") : QStringLiteral("volume_off");
  s.speakTooltip = s.speakReplies ? QStringLiteral("Stop reading replies aloud") : QStringLiteral("Read replies aloud");
  s.newChat = in.turns > 0;
  // The page makes four chip buttons and pairs them with these by position, so a fifth entry would
  // get no button. Each setter must write the same setting its state is read from.
  s.chips = {
      {QStringLiteral("Calendar & reminders"), {}, settings.aiIncludeCalendar,
       [](Settings& x, bool on) { x.aiIncludeCalendar = on; }},
      {QStringLiteral("Notes"), {}, settings.aiIncludeNotes, [](Settings& x, bool on) { x.aiIncludeNotes = on; }},
      {QStringLiteral("Email"), {}, settings.aiIncludeEmail, [](Settings& x, bool on) { x.aiIncludeEmail = on; }},
      {QStringLiteral("Act without asking"),
       QStringLiteral("Pindle carries out the changes it suggests straight away, without a \"Do it\" button"),
       settings.aiActWithoutAsking, [](Settings& x, bool on) { x.aiActWithoutAsking = on; }},
  };
  // A lost connection wins over existing turns: with 3 turns and no connection the page shows the
  // connect body.
  s.body = !in.connected         ? AssistantPageSnapshot::Body::connect
           : in.turns == 0       ? AssistantPageSnapshot::Body::suggestions
                                 : AssistantPageSnapshot::Body::turns;
  s.connectTitle = QStringLiteral("Connect your own ") + s.providerLabel;
  s.thinking = in.busy && s.body == AssistantPageSnapshot::Body::turns;
  s.dictated = in.partial;
  s.hint = s.wide ? QStringLiteral("Ask anything, or tell Pindle what to change…")
                  : QStringLiteral("Ask or tell Pindle anything…");
  s.composerEnabled = in.connected;
  s.micEnabled = in.connected;
  s.listening = in.listening;
  s.micIcon = in.listening ? QStringLiteral("stop") : QStringLiteral("mic");
  s.micTooltip = in.listening ? QStringLiteral("Stop listening") : QStringLiteral("Speak");
  // While a reply is pending only sending is off; the composer and the microphone stay usable for
  // the next question.
  s.sendEnabled = in.connected && !in.busy;
  return s;
}

QString readAloudText(const QString& text) {
  // Static, so the pattern is compiled once. Only the marks go and the words stay: "**Buy**
  // `milk`" becomes "Buy milk".
  static const QRegularExpression marks(QStringLiteral("[*#`_>]"));
  return QString(text).remove(marks);
}

}  // namespace mp
