/*
 * Takes a secret from a masked line edit and hands it to a slot of two functions, one that saves
 * and one that tells whether something is stored. The button and the Enter key both start the same
 * coroutine, which may first ask for confirmation, then awaits the slot and finally clears the
 * field or reports the failure. The field can disappear during any of these waits, so the
 * coroutine checks for that before it touches a member again.
 */
#include "ui/settings/blocks/secret_field.h"

#include "core/async/spawn.h"
#include "core/store/secrets.h"
#include "ui/kit/presenter.h"
#include "ui/settings/blocks/block_snapshots.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <exception>

namespace mp {

SecretSlot secretSlot(Secrets& secrets, const QString& key) {
  // The key is copied into both functions but the store is held by reference, so it must outlive
  // the slot.
  return {[&secrets, key](QString text) { return secrets.set(key, std::move(text)); },
          [&secrets, key] { return secrets.has(key); }};
}

SecretField::SecretField(const Theme& theme, Presenter& presenter, const QString& label, SecretSlot slot,
                         QWidget* parent)
    : QWidget(parent), _theme(theme), _presenter(presenter), _slot(std::move(slot)) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 6, 16, 6);
  line->setSpacing(8);
  _edit = new QLineEdit(this);
  _edit->setObjectName(QStringLiteral("secret"));
  // No completion, no prediction, no spell check: the text goes nowhere but the save.
  _edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                             Qt::ImhHiddenText);
  _edit->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
  _eye = new QToolButton(this);
  _eye->setObjectName(QStringLiteral("reveal"));
  _eye->setIconSize(QSize(20, 20));
  _save = new QPushButton(QStringLiteral("Save"), this);
  _save->setObjectName(QStringLiteral("save"));
  _save->setProperty("kind", QStringLiteral("tonal"));
  line->addWidget(_edit, 1);
  line->addWidget(_eye);
  line->addWidget(_save);
  setLabel(label);
  // Applies the masked state once at the start, which also gives the eye button its first icon,
  // tooltip and accessible name.
  setRevealed(false);
  connect(_eye, &QToolButton::clicked, this, [this] { setRevealed(!_revealed); });
  connect(_save, &QPushButton::clicked, this, [this] { spawn(save(), QStringLiteral("secret save")); });
  connect(_edit, &QLineEdit::returnPressed, this, [this] { spawn(save(), QStringLiteral("secret save")); });
}

void SecretField::setLabel(const QString& label) {
  _edit->setPlaceholderText(label);
  _edit->setAccessibleName(label);
}

void SecretField::setRevealed(bool revealed) {
  _revealed = revealed;
  _edit->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
  const QString icon = revealed ? QStringLiteral("visibility_off") : QStringLiteral("visibility");
  _eye->setIcon(materialIcon(icon, qcolor(_theme.colors.muted), 20));
  const QString words = revealed ? QStringLiteral("Hide") : QStringLiteral("Show");
  _eye->setToolTip(words);
  _eye->setAccessibleName(words);
}

QCoro::Task<> SecretField::save() {
  // A click or Enter while the slot is still storing is dropped.
  if (_saving) co_return;
  // Becomes null when the field is deleted during a wait; reading a member after that would be a
  // use of freed memory.
  QPointer<SecretField> self(this);
  // Read before the first wait, so typing during the question does not change what is saved.
  const QString text = secretToSave(_edit->text());
  // A field holding only spaces counts as blank after trimming. With nothing stored, or no
  // function to ask, the blank text goes to the slot without a question.
  if (text.isEmpty() && _slot.stored && _slot.stored()) {
    // The tasks are made in statements of their own (GCC 12 and temporaries in co_await).
    auto asked = _presenter.confirm(this, {.title = QStringLiteral("Remove the saved key?"),
                                           .message = QStringLiteral("The field is empty, so saving removes the key "
                                                                     "stored here."),
                                           .confirmLabel = QStringLiteral("Remove"),
                                           .destructive = true});
    const bool remove = co_await std::move(asked);
    if (!self || !remove) co_return;
  }
  // Set only after the question is answered, so declining leaves no flag to reset.
  _saving = true;
  // Carries the message out of the handler, because C++ does not allow co_await inside a catch
  // block.
  std::optional<QString> failure;
  try {
    auto saving = _slot.save(text);
    co_await std::move(saving);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  // Reset before the outcome is handled, so another try is possible while the failure message is
  // showing.
  _saving = false;
  if (failure) {
    // The typed text stays, so the user can try again.
    const QString sentence = QStringLiteral("Could not save: ") + *failure;
    auto told = _presenter.snackbar(this, SnackRequest{.text = sentence});
    co_await std::move(told);
    co_return;
  }
  _edit->clear();
}

}  // namespace mp
