#pragma once

#include "ui/theme/theme.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace mp {

class Presenter;
class Secrets;

// Where a secret field saves: `save` stores a text (the empty text removes the
// secret) and throws when it could not; `stored` says whether one is stored.
struct SecretSlot {
  std::function<QCoro::Task<>(QString text)> save;
  std::function<bool()> stored;
};
// The slot of one key of the user's secrets.
SecretSlot secretSlot(Secrets& secrets, const QString& key);

// A one-line field for a secret (an API key, a voice service key): the text
// field with the label, masked with "•" until the eye button reveals it,
// without autocorrect or suggestions, and a tonal "Save" button.
//
// The field is never filled from storage, so a stored secret is never shown:
// the owner's label says whether one is stored. Save (or Enter) trims the
// typed text, saves it and empties the field; the reveal stays as it was.
// A blank save over a stored secret asks before it removes it, since a stray
// Enter would otherwise delete it. A failed save keeps the typed text and
// says so in a snack bar. The typed text lives only while the field does.
class SecretField : public QWidget {
  Q_OBJECT

 public:
  SecretField(const Theme& theme, Presenter& presenter, const QString& label, SecretSlot slot,
              QWidget* parent = nullptr);

  void setLabel(const QString& label);
  QLineEdit* edit() const { return _edit; }
  QToolButton* eye() const { return _eye; }
  QPushButton* saveButton() const { return _save; }
  bool revealed() const { return _revealed; }
  // Completes when the save has run (or was declined).
  QCoro::Task<> save();

 private:
  void setRevealed(bool revealed);

  Theme _theme;
  Presenter& _presenter;
  SecretSlot _slot;
  QLineEdit* _edit;
  QToolButton* _eye;
  QPushButton* _save;
  bool _revealed = false;
  bool _saving = false;
};

}  // namespace mp
