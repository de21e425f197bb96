/*
 * Builds the rows of the voice group once and from then on refreshes them in place. A tap or
 * choice does not change the widgets directly: it goes through `_write` into the settings, and the
 * watched app state brings the view back to refresh(). Previews and the loading of ElevenLabs
 * voices leave their results in the shared memory and mark the view dirty instead. These tasks can
 * outlive the view, so after each co_await they check a QPointer before they touch a member.
 */
#include "ui/settings/narration/voice_picker_view.h"

#include "core/async/spawn.h"
#include "core/net/http_error.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/store/secrets.h"
#include "core/voice/cloud_voice.h"
#include "core/voice/local_voice.h"
#include "core/voice/voice_router.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/sizes.h"
#include "ui/kit/watch_state.h"
#include "ui/kit/wrap_label.h"
#include "ui/settings/blocks/secret_field.h"
#include "ui/settings/blocks/settings_group.h"
#include "ui/settings/blocks/settings_row.h"
#include "ui/settings/narration/voice_gallery.h"
#include "ui/settings/narration/voice_pack_card.h"
#include "ui/settings/narration/voice_picker_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace mp {

namespace {

// Storing the key and checking for it both use this name, while the router is asked for the same
// key by the provider id "elevenlabs".
const QString kElevenKey = QStringLiteral("tts:elevenlabs");
constexpr int kHeaderIcon = 28;

// Stores the typed ElevenLabs key (empty: removes it). A failure shows on the
// picker's status line as well as the field's own snack bar, so a key that did
// not reach the disk never passes for saved.
QCoro::Task<> storeElevenKey(Secrets* secrets, QString text, QPointer<VoicePickerView> picker) {
  std::optional<QString> value;
  if (!text.isEmpty()) value = std::move(text);
  try {
    auto storing = secrets->set(kElevenKey, std::move(value));
    co_await std::move(storing);
  } catch (...) {
    if (picker) picker->showNote(QStringLiteral("The ElevenLabs key could not be stored on this computer."));
    // Thrown on so that the awaiting field learns of the failure too; its snack bar depends on it.
    throw;
  }
  // The field's label, the load button and the gallery's lock all depend on the stored key, so the
  // view is marked dirty by hand once it has changed. The picker may have been closed during the
  // wait, hence the check.
  if (picker) picker->markDirty();
}

// Adding `content` to the layout makes the box its parent, so a widget created without one, like
// the pack card, is owned from here on.
QWidget* paddedBox(QWidget* content, QWidget* parent, int vertical = 8) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, vertical, 16, vertical);
  column->addWidget(content);
  return box;
}

}  // namespace

// The widgets are created in the order they stand on the page, and refresh() gives them their live
// values. A null `memory` is replaced by a fresh one, because the accessors and refresh() use
// `_memory` without a check.
VoicePickerView::VoicePickerView(const ViewContext& context, SettingsWrite write,
                                 std::shared_ptr<VoicePickerMemory> memory, QWidget* parent)
    : ReactiveView(parent),
      _context(context),
      _write(std::move(write)),
      _memory(memory ? std::move(memory) : std::make_shared<VoicePickerMemory>()) {
  const Theme& t = *context.theme;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _group = new SettingsGroup(t, this);
  _group->setObjectName(QStringLiteral("voiceGroup"));
  outer->addWidget(_group);

  // Header tile: which voice would speak now.
  auto* header = new QWidget(_group);
  header->setObjectName(QStringLiteral("voiceHeader"));
  auto* headerLine = new QHBoxLayout(header);
  headerLine->setContentsMargins(16, 12, 16, 12);
  headerLine->setSpacing(12);
  _headerIcon = new QLabel(header);
  _headerIcon->setFixedSize(kHeaderIcon, kHeaderIcon);
  headerLine->addWidget(_headerIcon, 0, Qt::AlignTop);
  auto* headerText = new QVBoxLayout;
  headerText->setSpacing(2);
  _headerTitle = new WrapLabel(header);
  _headerTitle->setObjectName(QStringLiteral("voiceHeaderTitle"));
  _headerTitle->setTextFormat(Qt::PlainText);
  _headerTitle->setFont(themeFont(t, t.text.titleSmall.size, 700));
  _headerSubtitle = makeMutedLabel(t, t.text.bodySmall.size, header);
  _headerSubtitle->setObjectName(QStringLiteral("voiceHeaderSubtitle"));
  headerText->addWidget(_headerTitle);
  headerText->addWidget(_headerSubtitle);
  headerLine->addLayout(headerText, 1);
  _group->add(header);

  _pack = new VoicePackCard(context, _write);
  _group->add(paddedBox(_pack, _group, 4));

  auto* sourceRow = new SettingsRow(t, QStringLiteral("Voice source"), {}, _group);
  sourceRow->setObjectName(QStringLiteral("voiceSourceRow"));
  _source = new SegmentedChoice(t);
  _source->setObjectName(QStringLiteral("voiceSource"));
  connect(_source, &SegmentedChoice::chosen, this, [this](const QString& segment) {
    // The provider is worked out inside the write, from the voice key of the settings being
    // changed, rather than from a key read when the row was built.
    _write([segment](Settings& s) { s.voiceProvider = voiceProviderFor(segment, s.voiceKey); });
  });
  sourceRow->setTrailing(_source);
  _group->add(sourceRow);

  auto* accentRow = new SettingsRow(t, QStringLiteral("Accent"),
                                    QStringLiteral("For OpenAI and Gemini voices. Built-in voices are American or "
                                                   "British as listed."),
                                    _group);
  accentRow->setObjectName(QStringLiteral("voiceAccentRow"));
  _accent = new QComboBox;
  _accent->setObjectName(QStringLiteral("voiceAccent"));
  for (const AccentChoice& a : accentChoices()) _accent->addItem(a.label, a.value);
  // `activated` fires for a choice by the user and not for setCurrentIndex(), so refresh() can
  // move the selection without writing the setting back.
  connect(_accent, &QComboBox::activated, this, [this](int index) {
    const VoiceAccent accent = settingFromText<VoiceAccent>(_accent->itemData(index).toString()).value_or(VoiceAccent::none);
    _write([accent](Settings& s) { s.voiceAccent = accent; });
  });
  accentRow->setTrailing(_accent);
  _group->add(accentRow);

  auto onTap = [this](const VoiceOption& voice) { _write([voice](Settings& s) { chooseVoice(s, voice); }); };
  // preview() takes its voice by value, so the coroutine keeps its own copy after this callback's
  // reference is gone.
  auto onPlay = [this](const VoiceOption& voice) { spawn(preview(voice), QStringLiteral("voice preview")); };
  for (const VoiceProviderInfo& p : voiceProviders()) {
    auto* gallery = new VoiceGallery(t, p.provider, p.title, onTap, onPlay, _group);
    _galleries.append(gallery);
    _group->add(gallery);
  }

  auto* keyRow = new QWidget(_group);
  keyRow->setObjectName(QStringLiteral("elevenKeyRow"));
  auto* keyLine = new QBoxLayout(QBoxLayout::LeftToRight, keyRow);
  _keyLine = keyLine;
  keyLine->setContentsMargins(0, 0, 16, 0);
  keyLine->setSpacing(0);
  // Without a secret store there is no key field: `_elevenKey` stays null, which refresh() checks,
  // and a stretch keeps the button at the right end of a wide row.
  if (Secrets* secrets = context.services.secrets) {
    QPointer<VoicePickerView> self(this);
    SecretSlot slot{[secrets, self](QString text) { return storeElevenKey(secrets, std::move(text), self); },
                    [secrets] { return secrets->has(kElevenKey); }};
    _elevenKey = new SecretField(t, *context.presenter, elevenKeyLabel(false), std::move(slot), keyRow);
    _elevenKey->setObjectName(QStringLiteral("elevenKey"));
    keyLine->addWidget(_elevenKey, 1);
  } else {
    keyLine->addStretch(1);
  }
  _loadVoices = new QPushButton(QStringLiteral("Load my voices"), keyRow);
  _loadVoices->setObjectName(QStringLiteral("loadVoices"));
  _loadVoices->setProperty("kind", QStringLiteral("outlined"));
  connect(_loadVoices, &QPushButton::clicked, this,
          [this] { spawn(loadElevenVoices(), QStringLiteral("ElevenLabs voices")); });
  keyLine->addWidget(_loadVoices, 0, Qt::AlignLeft);
  _group->add(keyRow);

  watchAppState(this, *context.state);
  if (LocalVoice* pack = context.services.localVoice)
    watch(pack, &LocalVoice::changed, [this, pack] { return _packStatus != pack->status(); });
}

VoiceGallery* VoicePickerView::gallery(const QString& provider) const {
  for (VoiceGallery* g : _galleries)
    if (g->provider() == provider) return g;
  return nullptr;
}

bool VoicePickerView::elevenKeyStored() const {
  return _context.services.secrets && _context.services.secrets->has(kElevenKey);
}

// The built-in voices need a pack that is ready; a cloud provider needs a key that is not empty. A
// missing service counts as locked.
bool VoicePickerView::unlocked(const QString& provider) const {
  if (provider == QLatin1String("builtin"))
    return _context.services.localVoice && _context.services.localVoice->status() == LocalVoiceStatus::ready;
  const VoiceRouter* router = _context.services.voice;
  if (!router) return false;
  const std::optional<QString> key = router->choice().keyFor(provider);
  return key && !key->isEmpty();
}

void VoicePickerView::showNote(std::optional<QString> note) {
  _memory->voiceNote = std::move(note);
  markDirty();
}

void VoicePickerView::refresh() {
  const Settings& s = _context.state->settings();
  const Theme& t = *_context.theme;
  const LocalVoice* pack = _context.services.localVoice;
  const LocalVoiceStatus status = pack ? pack->status() : LocalVoiceStatus::missing;
  // Recorded for the watch in the constructor. If this were not kept up to date, each progress
  // step after a status change would refresh the whole group.
  _packStatus = status;
  const std::optional<VoiceOption> resolved =
      _context.services.voice ? _context.services.voice->choice().resolve(s) : std::nullopt;

  const VoiceHeaderSnapshot h = voiceHeaderSnapshot(resolved, status, _memory->voiceNote);
  if (h.icon != _headerIconName) {
    _headerIconName = h.icon;
    _headerIcon->setPixmap(materialIcon(h.icon, qcolor(t.colors.primary), kHeaderIcon).pixmap(kHeaderIcon, kHeaderIcon));
  }
  _headerTitle->setText(h.title);
  _headerSubtitle->setText(h.subtitle);

  const bool narrow = Sizes::phone(this);
  // resizeEvent() compares against this value to tell whether the layout on screen still fits.
  _narrow = narrow;
  // A narrow window puts "Load my voices" under the key field.
  _keyLine->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  // The left edge stays at 16 px either way: in a wide window the field's own margin gives it (0 +
  // 16), in a narrow one the row does (16 + 0), so that the button below the field lines up with
  // it.
  _keyLine->setContentsMargins(narrow ? 16 : 0, 0, 16, narrow ? 8 : 0);
  if (_elevenKey) _elevenKey->layout()->setContentsMargins(narrow ? 0 : 16, 6, narrow ? 0 : 16, 6);
  _source->setSegments(voiceSourceSegments(s.voiceProvider, narrow));
  const int accent = _accent->findData(settingText(s.voiceAccent));
  // The selection is left alone while the list is open, so a refresh does not move it under the
  // user's hand.
  if (!_accent->view()->isVisible() && _accent->currentIndex() != accent) {
    const QSignalBlocker block(_accent);
    _accent->setCurrentIndex(accent);
  }

  for (VoiceGallery* g : _galleries) {
    // ElevenLabs voices belong to an account and come from the memory, so that gallery has none
    // until they are loaded; the others read the catalogue.
    const bool eleven = g->provider() == QLatin1String("elevenlabs");
    g->setFullWidthCards(narrow);
    g->setValues(eleven ? _memory->elevenVoices : catalogueVoices(g->provider()), unlocked(g->provider()), s.voiceKey);
  }

  const bool stored = elevenKeyStored();
  if (_elevenKey) _elevenKey->setLabel(elevenKeyLabel(stored));
  _loadVoices->setEnabled(stored);
}

void VoicePickerView::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  // Only crossing the phone width changes the layout, so other resizes cost nothing. Before the
  // first refresh `_narrow` is empty and there is nothing to compare.
  if (_narrow && *_narrow != Sizes::phone(this)) markDirty();
}

QCoro::Task<> VoicePickerView::preview(VoiceOption voice) {
  VoiceRouter* router = _context.services.voice;
  if (!router) co_return;
  QPointer<VoicePickerView> self(this);
  // Each preview takes its own number. If a second starts while the first still speaks,
  // `_previews` is 2 and the first, holding 1, leaves the note alone when it ends.
  const quint64 mine = ++_previews;
  showNote(previewNote(voice.name));
  SpeakOptions options;
  options.asked = true;
  options.interrupt = true;
  // The tapped voice travels in the options and the settings are passed as they are, so listening
  // to a voice does not choose it.
  options.preview = voice;
  auto speaking = router->speak(previewText(voice.name), _context.state->settings(), std::move(options));
  try {
    co_await std::move(speaking);
  } catch (...) {
    // The router already fell back to the system voice; the cloud voice's error says what went wrong.
  }
  // A newer preview cut this one off: the note is the newer one's.
  if (!self || mine != _previews) co_return;
  const CloudVoice* cloud = _context.services.cloudVoice;
  showNote(previewOutcome(cloud ? cloud->lastError() : std::nullopt));
}

QCoro::Task<> VoicePickerView::loadElevenVoices() {
  VoiceRouter* router = _context.services.voice;
  CloudVoice* cloud = _context.services.cloudVoice;
  if (!router || !cloud) co_return;
  const std::optional<QString> key = router->choice().keyFor(QStringLiteral("elevenlabs"));
  if (!key || key->isEmpty()) co_return;
  QPointer<VoicePickerView> self(this);
  // Both results are kept outside the try block, so that success and failure alike pass the one
  // check of `self` before the view is touched.
  QList<VoiceOption> voices;
  std::optional<QString> failure;
  try {
    auto loading = cloud->elevenVoices(*key);
    voices = co_await std::move(loading);
  } catch (const CloudVoiceException& e) {
    failure = e.message();
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  // A failure returns before the memory is written, so voices loaded earlier stay in the gallery.
  if (failure) {
    showNote(failure);
    co_return;
  }
  // The count is read from the memory because `voices` has been moved from. showNote() also marks
  // the view dirty, which is what brings the new list into the gallery.
  _memory->elevenVoices = std::move(voices);
  showNote(elevenVoicesLoaded(_memory->elevenVoices.size()));
}

}  // namespace mp
