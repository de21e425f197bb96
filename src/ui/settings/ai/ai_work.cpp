/*
 * Keeps status, listed ids and drafts per provider in _cards, and runs the key, listing and test
 * operations. listModels and test follow one path: store the drafts, show a progress line, copy
 * the configuration and key, wait for the client, then set the outcome as status. setStatus emits
 * changed(), on which the view reads the data again. The object can be destroyed during a wait, so
 * these operations hold a QPointer to it and check that before touching members.
 */
#include "ui/settings/ai/ai_work.h"

#include "core/ai/ai_client.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/store/secrets.h"
#include "ui/settings/frame/settings_page.h"

#include <QPointer>
#include <QWidget>

#include <stdexcept>

namespace mp {

AiWork::AiWork(const ViewContext& context, SettingsWrite write, QObject* parent)
    : QObject(parent), _context(context), _write(std::move(write)) {
  setObjectName(QStringLiteral("aiWork"));
}

AiWork::~AiWork() {
  // Typed text not stored yet goes with the page: store it now.
  if (!hasDrafts() || !_context.state) return;
  const auto cards = _cards;
  // Goes to the state directly rather than through _write. Providers without a draft stay as they
  // are, since applyAiDraft writes only what is present.
  _context.state->updateSettings([&cards](Settings& s) {
    for (const AiProvider p : kAiProviders) applyAiDraft(s, p, cards[aiProviderIndex(p)].draft);
  });
}

AiWork* AiWork::of(QWidget* body, const ViewContext& context, const SettingsWrite& write) {
  QObject* owner = body;
  for (QWidget* w = body; w; w = w->parentWidget())
    if (qobject_cast<SettingsPage*>(w)) {
      owner = w;
      break;
    }
  // Finds the object by the name set in the constructor, so the two must stay equal. An existing
  // object keeps the context and write function it was made with.
  if (auto* found = owner->findChild<AiWork*>(QStringLiteral("aiWork"), Qt::FindDirectChildrenOnly)) return found;
  return new AiWork(context, write, owner);
}

AiCardWork& AiWork::at(AiProvider provider) { return _cards[aiProviderIndex(provider)]; }
const AiCardWork& AiWork::card(AiProvider provider) const { return _cards[aiProviderIndex(provider)]; }

bool AiWork::keyStored(AiProvider provider) const {
  return _context.services.secrets && _context.services.secrets->has(AiProviderX::secretKey(provider));
}

QString AiWork::storedKey(AiProvider provider) const {
  if (!_context.services.secrets) return {};
  return _context.services.secrets->get(AiProviderX::secretKey(provider)).value_or(QString());
}

bool AiWork::hasDrafts() const {
  for (const AiCardWork& c : _cards)
    if (!c.draft.empty()) return true;
  return false;
}

// Emits no changed(), so typing alone does not make the view refresh.
void AiWork::setModelDraft(AiProvider provider, const QString& text) { at(provider).draft.model = text; }
void AiWork::setAddressDraft(AiProvider provider, const QString& text) { at(provider).draft.baseUrl = text; }

void AiWork::write(const std::function<void(Settings&)>& change) {
  std::array<AiDraft, kAiProviders.size()> drafts;
  // Drafts are taken out before the write, so a snapshot made after it shows the stored text and
  // not the draft.
  for (std::size_t i = 0; i < _cards.size(); ++i) drafts[i] = std::exchange(_cards[i].draft, {});
  _write([&drafts, &change](Settings& s) {
    // Drafts go first so that change has the last word: with a model draft abc and a change that
    // sets xyz, xyz stays. Both are captured by reference, so this has to run before write
    // returns.
    for (const AiProvider p : kAiProviders) applyAiDraft(s, p, drafts[aiProviderIndex(p)]);
    if (change) change(s);
  });
}

void AiWork::setStatus(AiProvider provider, const QString& line) {
  at(provider).status = line;
  emit changed();
}

QCoro::Task<> AiWork::listModels(AiProvider provider) {
  write();  // the listing uses the typed model and address
  setStatus(provider, QStringLiteral("Loading models…"));
  QPointer<AiWork> self(this);
  // Read after write() so that the drafts are included. The copy keeps the request independent of
  // edits made while it runs.
  const AiConfig config = _context.state->settings().ai(provider);
  const QString key = storedKey(provider);
  HttpClient* http = _context.services.http;
  std::optional<QStringList> ids;
  QString failure;
  try {
    if (!http) throw std::runtime_error("The network is not available here.");
    const AiClient client(*http, config, key);
    auto listing = client.listModels();
    ids = co_await std::move(listing);
  } catch (...) {
    failure = aiWithoutKey(aiFailureText(std::current_exception()), key);
  }
  // Between the wait and this check only locals and parameters are used, because the object may be
  // gone.
  if (!self) co_return;
  // A failed listing keeps the ids of the last good one. New ids go in before setStatus, whose
  // signal makes the view read both.
  if (ids) at(provider).models = *ids;
  setStatus(provider, ids ? aiModelsStatus(ids->size()) : failure);
}

QCoro::Task<> AiWork::test(AiProvider provider) {
  write();  // the test uses, and stores, the typed model and address
  setStatus(provider, QStringLiteral("Testing…"));
  QPointer<AiWork> self(this);
  const AiConfig config = _context.state->settings().ai(provider);
  const QString key = storedKey(provider);
  HttpClient* http = _context.services.http;
  QString line;
  try {
    // Thrown inside the try so that it reaches the status line the same way as a failed request.
    if (!http) throw std::runtime_error("The network is not available here.");
    const AiClient client(*http, config, key);
    auto asked = client.chat(aiTestSystem(), {AiMessage{QStringLiteral("user"), aiTestPrompt()}});
    const QString reply = co_await std::move(asked);
    line = aiWorksStatus(reply);
  } catch (...) {
    line = aiWithoutKey(aiFailureText(std::current_exception()), key);
  }
  if (!self) co_return;
  setStatus(provider, line);
}

SecretSlot AiWork::keySlot(AiProvider provider) {
  QPointer<AiWork> self(this);
  Secrets* secrets = _context.services.secrets;
  const QString name = AiProviderX::secretKey(provider);
  // If the page goes during a save, only the status line is lost: storing works through the
  // captured secrets pointer, which must outlive the slot.
  return {[self, secrets, name, provider](QString text) { return saveAiKey(self, secrets, name, provider, text); },
          [secrets, name] { return secrets && secrets->has(name); }};
}

// Static, with parameters taken by value, so the coroutine keeps its own copies and does not
// depend on the lambda or object that started it.
QCoro::Task<> AiWork::saveAiKey(QPointer<AiWork> self, Secrets* secrets, QString name, AiProvider provider,
                                QString text) {
  if (!secrets) throw std::runtime_error("Keys cannot be stored here.");
  // Determined before text is moved from below. Empty text means removal and is passed on as
  // nullopt.
  const bool removed = text.isEmpty();
  std::optional<QString> reason;
  try {
    auto setting = secrets->set(name, removed ? std::nullopt : std::optional<QString>(std::move(text)));
    co_await std::move(setting);
  } catch (const std::exception& e) {
    reason = QString::fromUtf8(e.what());
  }
  if (reason) {
    // Memory holds the key now, the file does not: a restart would lose it,
    // so the card says so and the field keeps the text for another try.
    if (self) self->setStatus(provider, aiKeyFailure(*reason));
    throw std::runtime_error(reason->toStdString());
  }
  if (self) self->setStatus(provider, aiKeyStatus(removed));
}

}  // namespace mp
