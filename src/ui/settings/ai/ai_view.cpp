/*
 * Builds the AI settings section and keeps it in step with the settings and the working data. The
 * constructor makes the fixed part; the cards need an AiWork, found through the parent widgets, so
 * they are made once the view gets a parent or at the first refresh. User input on the drop-down
 * and switches goes out through AiWork::write, which stores pending drafts in the same write.
 * Values come back in refresh, for the cards by way of aiCardSnapshot.
 */
#include "ui/settings/ai/ai_view.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/watch_state.h"
#include "ui/settings/ai/ai_card.h"
#include "ui/settings/ai/ai_snapshot.h"
#include "ui/settings/ai/ai_work.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_row.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/settings_text.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace mp {

namespace {

// The key selects the field in aiSwitchField, names the switch widget and lets refresh pair the
// two. A new entry needs a branch in aiSwitchField as well, since refresh dereferences the result.
struct AiSwitchText {
  const char* key;
  const char* title;
  const char* subtitle;
};
constexpr AiSwitchText kAiSwitches[] = {
    {"aiSpeakReplies", "Read assistant replies aloud", ""},
    {"aiActWithoutAsking", "Let Pindle make changes without asking",
     "Off: each change Pindle suggests (add, move, finish, delete, settings) waits for your \u201cDo it\u201d. "
     "On: it\u2019s done straight away."},
    {"widgetAskAi", "\u201cAsk Pindle\u201d box on the desktop widget", ""},
};

// The switch's field, const or not as the settings are.
template <typename S>
auto aiSwitchField(S& s, const QString& key) -> decltype(&s.aiSpeakReplies) {
  // The return type follows aiSpeakReplies, so the other fields must have the same type. refresh
  // passes const settings and gets a pointer for reading; makeSwitch passes writable ones.
  if (key == QLatin1String("aiSpeakReplies")) return &s.aiSpeakReplies;
  if (key == QLatin1String("aiActWithoutAsking")) return &s.aiActWithoutAsking;
  if (key == QLatin1String("widgetAskAi")) return &s.widgetAskAi;
  return nullptr;
}

}  // namespace

AiView::AiView(const ViewContext& context, SettingsWrite write, QWidget* parent)
    : ReactiveView(parent), _context(context), _write(std::move(write)) {
  const Theme& t = *context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(new SettingsTitle(t, QStringLiteral("AI connections"), this));
  QLabel* intro = makeMutedLabel(t, 13, this);
  intro->setObjectName(QStringLiteral("aiIntro"));
  setPlainText(intro, QStringLiteral(
                          "Connect your own AI accounts. Mirel Pindle uses them for the assistant, for finding "
                          "follow-ups and warranties in your email, and for natural voices (OpenAI, Gemini). "
                          "Subscriptions like Claude Pro, ChatGPT Plus, Gemini Advanced or SuperGrok don't include "
                          "developer access: create an API key in each provider's developer console (links below). "
                          "Keys are encrypted on this device and only sent to that provider."));
  column->addWidget(intro);

  auto* general = new SettingsGroup(t, this);
  general->setObjectName(QStringLiteral("aiGroup"));
  auto* uses = new SettingsRow(t, QStringLiteral("Assistant uses"), {}, general);
  uses->setObjectName(QStringLiteral("aiDefaultRow"));
  _default = new QComboBox;
  _default->setObjectName(QStringLiteral("aiDefault"));
  // Items are added in the order of kAiProviders, which lets aiProviderAt turn an item's index
  // back into its provider.
  for (const AiProvider p : kAiProviders) _default->addItem(AiProviderX::label(p), AiProviderX::name(p));
  // The activated signal comes from a choice by the user and not from setCurrentIndex, so refresh
  // does not set off a write here.
  connect(_default, &QComboBox::activated, this, [this](int index) {
    const AiProvider chosen = aiProviderAt(index);
    if (_work) _work->write([chosen](Settings& s) { s.aiDefault = chosen; });
  });
  uses->setTrailing(_default);
  general->add(uses);
  for (const AiSwitchText& text : kAiSwitches) general->add(makeSwitch(QString::fromLatin1(text.key)));
  column->addWidget(general);

  _cardsColumn = new QVBoxLayout;
  _cardsColumn->setContentsMargins(0, 0, 0, 0);
  _cardsColumn->setSpacing(0);
  column->addLayout(_cardsColumn);
  column->addStretch(1);

  watchAppState(this, *context.state);
}

// The switch is made without title or state; refresh finds it in _switches by its object name and
// fills them in.
SettingsSwitch* AiView::makeSwitch(const QString& key) {
  auto* sw = new SettingsSwitch(*_context.theme, [this, key](bool on) {
    if (_work) _work->write([key, on](Settings& s) {
        if (bool* field = aiSwitchField(s, key)) *field = on;
      });
  });
  sw->setObjectName(key);
  _switches.append(sw);
  return sw;
}

void AiView::makeCards() {
  // The working data belongs to the page, which is known once this is placed in it.
  _work = AiWork::of(this, _context, _write);
  // Status lines and listed ids are not part of the settings, so a change in them needs its own
  // path to a refresh.
  connect(_work, &AiWork::changed, this, [this] { markDirty(); });
  for (const AiProvider p : kAiProviders) {
    _cardsColumn->addSpacing(10);
    auto* card = new AiCard(*_context.theme, *_context.presenter, _context.services.browser, *_work, p, this);
    _cardsColumn->addWidget(card);
    _cards.append(card);
  }
}

bool AiView::event(QEvent* event) {
  // Placed in the page: the cards can be made before the first layout, so
  // the page sizes the section with them.
  if (event->type() == QEvent::ParentChange && !_work && parentWidget()) makeCards();
  return ReactiveView::event(event);
}

// Relies on _cards having the order of kAiProviders. Before makeCards the list is empty and the
// result is null.
AiCard* AiView::card(AiProvider provider) const {
  const int i = aiProviderIndex(provider);
  return i < _cards.size() ? _cards[i] : nullptr;
}

void AiView::refresh() {
  // Covers a view that got no cards from a parent change, since the last loop needs one per
  // provider.
  if (!_work) makeCards();
  const Settings& s = _context.state->settings();
  // An open list is left alone so that the current item does not jump while the user is choosing.
  if (!_default->view()->isVisible()) {
    const QSignalBlocker block(_default);
    _default->setCurrentIndex(aiProviderIndex(s.aiDefault));
  }
  for (const AiSwitchText& text : kAiSwitches)
    for (SettingsSwitch* sw : _switches)
      if (sw->objectName() == QLatin1String(text.key))
        sw->setValues(QString::fromUtf8(text.title), *aiSwitchField(s, sw->objectName()),
                      QString::fromUtf8(text.subtitle));
  for (const AiProvider p : kAiProviders)
    card(p)->setSnapshot(aiCardSnapshot(s, p, _work->card(p), _work->keyStored(p)));
}

}  // namespace mp
