/*
 * Builds the card for one AI provider: a key mark and name, the API key field, the model line with
 * its two buttons, an address field for the custom provider, and a status line. Typing goes to
 * AiWork as a draft, finishing an edit or picking a model writes it to the settings, and the
 * buttons spawn AiWork's list and test tasks. State comes back through setSnapshot(), which
 * updates the widgets in place without disturbing a text field in use.
 */
#include "ui/settings/ai/ai_card.h"

#include "core/async/spawn.h"
#include "core/ports/browser_opener.h"
#include "core/settings/settings.h"
#include "ui/kit/clamped_text.h"
#include "ui/kit/quiet_set.h"
#include "ui/settings/ai/ai_work.h"
#include "ui/settings/blocks/secret_field.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr Argb kAiKeyGreen = 0xFF3DD68C;

QLabel* aiCaption(const Theme& theme, const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  setPlainText(label, text);
  label->setFont(themeFont(theme, 12, 500));
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
  return label;
}

}  // namespace

AiCard::AiCard(const Theme& theme, Presenter& presenter, BrowserOpener* browser, AiWork& work, AiProvider provider,
               QWidget* parent)
    : QFrame(parent), _theme(theme), _work(work), _provider(provider) {
  setObjectName(QStringLiteral("aiCard-") + AiProviderX::name(provider));
  setProperty("card", true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 10, 0, 12);
  column->setSpacing(4);

  auto* head = new QHBoxLayout;
  head->setContentsMargins(16, 0, 8, 0);
  head->setSpacing(8);
  _icon = new QLabel(this);
  _icon->setObjectName(QStringLiteral("keyMark"));
  _icon->setFixedSize(22, 22);
  auto* name = new QLabel(this);
  setPlainText(name, AiProviderX::label(provider));
  name->setFont(themeFont(theme, 15, 700));
  head->addWidget(_icon);
  head->addWidget(name, 1);
  if (const std::optional<QUrl> page = aiKeyPage(provider)) {
    auto* get = new QPushButton(QStringLiteral("Get a key"), this);
    get->setObjectName(QStringLiteral("getKey"));
    get->setProperty("kind", QStringLiteral("text"));
    get->setIcon(materialIcon(QStringLiteral("open_in_new"), qcolor(theme.colors.primary), 16));
    // The URL is copied into the handler because `page` ends with this block. Without a browser
    // opener the button stays but a click does nothing.
    connect(get, &QPushButton::clicked, this, [browser, url = *page] {
      if (!browser) return;
      // Both values go in as parameters so they live in the coroutine's frame; the lambda itself
      // is a temporary that ends with this statement.
      spawn([](BrowserOpener* b, QUrl page) -> QCoro::Task<> { co_await b->open(std::move(page)); }(browser, url),
            QStringLiteral("key page"));
    });
    head->addWidget(get);
  }
  column->addLayout(head);

  _key = new SecretField(theme, presenter, QStringLiteral("API key"), work.keySlot(provider), this);
  _key->setObjectName(QStringLiteral("apiKey"));
  column->addWidget(_key);

  auto* modelLine = new QHBoxLayout;
  modelLine->setContentsMargins(16, 0, 16, 0);
  modelLine->setSpacing(8);
  auto* modelCaption = aiCaption(theme, QStringLiteral("Model"), this);
  _modelEdit = new QLineEdit(this);
  _modelEdit->setObjectName(QStringLiteral("model"));
  _modelEdit->setAccessibleName(QStringLiteral("Model"));
  _modelEdit->setPlaceholderText(QStringLiteral("Model"));
  // Narrow pages give the field what the buttons leave.
  _modelEdit->setMinimumWidth(72);
  // The text field and the choice share one place in the line; setSnapshot() shows one of them,
  // the choice only when the snapshot asks for it. Until then the text field is the one showing.
  _modelChoice = new QComboBox(this);
  _modelChoice->setObjectName(QStringLiteral("modelChoice"));
  _modelChoice->setAccessibleName(QStringLiteral("Model"));
  _modelChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  _modelChoice->setMinimumContentsLength(6);
  _modelChoice->setMinimumWidth(72);
  _modelChoice->view()->setTextElideMode(Qt::ElideRight);
  _modelChoice->hide();
  _list = new QPushButton(QStringLiteral("List models"), this);
  _list->setObjectName(QStringLiteral("listModels"));
  _list->setProperty("kind", QStringLiteral("outlined"));
  _test = new QPushButton(QStringLiteral("Test"), this);
  _test->setObjectName(QStringLiteral("test"));
  _test->setProperty("kind", QStringLiteral("tonal"));
  modelLine->addWidget(modelCaption);
  modelLine->addWidget(_modelEdit, 1);
  modelLine->addWidget(_modelChoice, 1);
  modelLine->addWidget(_list);
  modelLine->addWidget(_test);
  column->addLayout(modelLine);

  // textEdited fires for typing but not for setText(), so the texts setSnapshot() puts in don't
  // turn into drafts.
  connect(_modelEdit, &QLineEdit::textEdited, this, [this](const QString& text) { _work.setModelDraft(_provider, text); });
  // Enter and focus loss both store the draft.
  connect(_modelEdit, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also comes when nothing was typed, for example on Enter in an untouched
    // field; the empty draft then keeps the settings from being written.
    if (!_work.card(_provider).draft.empty()) _work.write();
  });
  // activated fires only for a user's choice, even of the entry already selected, so filling the
  // list from code writes nothing.
  connect(_modelChoice, &QComboBox::activated, this, [this](int index) {
    const QString id = _modelChoice->itemText(index);
    if (index < 0 || id.isEmpty()) return;
    _work.write([p = _provider, id](Settings& s) { setAiModel(s, p, id); });
  });
  connect(_list, &QPushButton::clicked, this, [this] { spawn(_work.listModels(_provider), QStringLiteral("AI models")); });
  connect(_test, &QPushButton::clicked, this, [this] { spawn(_work.test(_provider), QStringLiteral("AI test")); });

  // The custom provider alone has an address field; setSnapshot() tests _address before using it.
  if (provider == AiProvider::custom) {
    auto* box = new QWidget(this);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(16, 4, 16, 0);
    boxColumn->setSpacing(2);
    QLabel* caption = aiCaption(theme, aiAddressLabel(), box);
    caption->setWordWrap(true);
    boxColumn->addWidget(caption);
    _address = new QLineEdit(box);
    _address->setObjectName(QStringLiteral("baseUrl"));
    _address->setAccessibleName(aiAddressLabel());
    _address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    boxColumn->addWidget(_address);
    column->addWidget(box);
    connect(_address, &QLineEdit::textEdited, this, [this](const QString& text) { _work.setAddressDraft(_provider, text); });
    connect(_address, &QLineEdit::editingFinished, this, [this] {
      if (!_work.card(_provider).draft.empty()) _work.write();
    });
  }

  _statusBox = new QWidget(this);
  auto* statusLine = new QHBoxLayout(_statusBox);
  statusLine->setContentsMargins(16, 2, 16, 0);
  _status = new ClampedText(3, _statusBox);
  _status->setObjectName(QStringLiteral("status"));
  _status->setFont(themeFont(theme, 12, 400));
  _status->setColor(qcolor(theme.colors.muted));
  statusLine->addWidget(_status);
  _statusBox->hide();
  column->addWidget(_statusBox);
}

// isHidden() tells whether the box itself was hidden, whatever its parents do, so the text can be
// read even before the card is on screen.
QString AiCard::status() const { return _statusBox->isHidden() ? QString() : _status->text(); }

void AiCard::setSnapshot(const AiCardSnapshot& c) {
  // The mark is redrawn only when it changes; the null test makes the first snapshot draw it even
  // if its mark equals the starting value of _mark.
  if (c.mark != _mark || _icon->pixmap().isNull()) {
    _mark = c.mark;
    const bool saved = c.mark == AiKeyMark::saved;
    // No key gives an empty circle, a saved key a green circled tick, and the remaining mark a
    // plain muted tick without a tooltip.
    const QString icon = c.mark == AiKeyMark::none ? QStringLiteral("radio_button_unchecked")
                         : saved                   ? QStringLiteral("check_circle")
                                                   : QStringLiteral("check");
    _icon->setPixmap(materialIcon(icon, qcolor(saved ? kAiKeyGreen : _theme.colors.muted), 20).pixmap(20, 20));
    _icon->setToolTip(saved ? QStringLiteral("Key saved") : QString());
  }
  _key->setLabel(c.keyLabel);

  // A field the user is typing in keeps its text; the others follow the draft or the stored value.
  // Shown from the start: a long id or address reads from its beginning.
  if (!_modelEdit->hasFocus() && _modelEdit->text() != c.modelText) {
    setQuietly(_modelEdit, c.modelText);
    _modelEdit->setCursorPosition(0);
  }
  if (_address && !_address->hasFocus() && _address->text() != c.address) {
    setQuietly(_address, c.address);
    _address->setCursorPosition(0);
  }
  _modelEdit->setVisible(!c.modelChoice);
  _modelChoice->setVisible(c.modelChoice);
  // An open list is left alone, so a refresh can't swap the entries or the selection under the
  // user's pointer; the next snapshot after it closes catches up.
  if (c.modelChoice && !_modelChoice->view()->isVisible()) {
    const QSignalBlocker block(_modelChoice);
    QStringList shown;
    for (int i = 0; i < _modelChoice->count(); ++i) shown << _modelChoice->itemText(i);
    // Entries are rebuilt only when they differ, in content or order. The index is set each time,
    // since clear() loses it and the chosen model may change while the list stays the same.
    if (shown != c.models) {
      _modelChoice->clear();
      _modelChoice->addItems(c.models);
    }
    _modelChoice->setCurrentIndex(c.modelIndex);
  }
  // An equal text skips the relayout, which would otherwise run on every snapshot.
  if (_status->text() != c.status) {
    _status->setText(c.status);
    // A longer line may need another line of the card.
    _statusBox->updateGeometry();
    updateGeometry();
  }
  _statusBox->setVisible(!c.status.isEmpty());
}

}  // namespace mp
