#pragma once

#include "ui/settings/ai/ai_snapshot.h"
#include "ui/theme/theme.h"

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mp {

class AiWork;
class BrowserOpener;
class ClampedText;
class Presenter;
class SecretField;

// One provider's card of the AI section: the key state and "Get a key", the
// key field, the model (typed, or chosen from the listed ids) with "List
// models" and "Test", the custom server's address, and the last status line.
// Typed model and address text is a draft of the section's working data
// until Enter or focus loss stores it.
class AiCard : public QFrame {
  Q_OBJECT

 public:
  AiCard(const Theme& theme, Presenter& presenter, BrowserOpener* browser, AiWork& work, AiProvider provider,
         QWidget* parent = nullptr);

  void setSnapshot(const AiCardSnapshot& snapshot);

  SecretField* keyField() const { return _key; }
  QLineEdit* modelEdit() const { return _modelEdit; }
  QComboBox* modelChoice() const { return _modelChoice; }
  QLineEdit* addressEdit() const { return _address; }
  QPushButton* listButton() const { return _list; }
  QPushButton* testButton() const { return _test; }
  QString status() const;
  AiKeyMark mark() const { return _mark; }

 private:
  Theme _theme;
  AiWork& _work;
  AiProvider _provider;
  QLabel* _icon;
  SecretField* _key;
  QLineEdit* _modelEdit;
  QComboBox* _modelChoice;
  QPushButton* _list;
  QPushButton* _test;
  QLineEdit* _address = nullptr;
  QWidget* _statusBox;
  ClampedText* _status;
  AiKeyMark _mark = AiKeyMark::none;
};

}  // namespace mp
