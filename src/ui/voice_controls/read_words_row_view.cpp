/*
 * Shows one word-limit setting as two lines of text beside a drop-down. Data goes round in a loop:
 * refresh() turns the settings into a snapshot for _which and fills the widgets, and a pick in the
 * drop-down is written back through updateSettings(). watchAppState() ties the row to the state it
 * shows.
 */
#include "ui/voice_controls/read_words_row_view.h"

#include "core/state/app_state.h"
#include "core/voice/read_words.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/watch_state.h"
#include "ui/theme/theme_style.h"
#include "ui/voice_controls/voice_controls_snapshot.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace mp {

ReadWordsRowView::ReadWordsRowView(const ViewContext& context, QString which, QWidget* parent)
    : ReactiveView(parent), _context(context), _which(std::move(which)) {
  setObjectName(QStringLiteral("readWords.") + _which);
  const Theme& t = *context.theme;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  _label = new QLabel(this);
  _label->setFont(themeFont(t, 14, 500));
  _sublabel = makeMutedLabel(t, 12, this);
  texts->addWidget(_label);
  texts->addWidget(_sublabel);
  row->addLayout(texts, 1);
  _box = new QComboBox(this);
  _box->setObjectName(QStringLiteral("words"));
  _box->setFixedWidth(150);  // at most 150; one width keeps the rows aligned
  _box->setMaxVisibleItems(10);
  _box->view()->setMaximumHeight(380);
  row->addWidget(_box, 0, Qt::AlignVCenter);
  // activated fires for the user's picks, not for setCurrentIndex(), so refresh() can't write a
  // setting. The limit travels as the item's data, so the label text is never parsed.
  connect(_box, &QComboBox::activated, this, [this](int index) {
    const std::int64_t n = _box->itemData(index).toLongLong();
    _context.state->updateSettings([this, n](Settings& s) { ReadWordsRow::put(s, _which, n); });
  });
  watchAppState(this, *context.state);
}

void ReadWordsRowView::refresh() {
  const ReadWordsSnapshot r = readWordsSnapshot(_context.state->settings(), _which);
  setPlainText(_label, r.label);
  setPlainText(_sublabel, r.sublabel);
  _sublabel->setVisible(!r.sublabel.isEmpty());
  const QSignalBlocker block(_box);
  // A label depends only on its number and _which, so a box that already has the right count of
  // items is kept and just the selection moves.
  if (_box->count() != r.choices.size()) {
    _box->clear();
    for (const auto& [n, label] : r.choices) _box->addItem(label, qlonglong(n));
  }
  _box->setCurrentIndex(r.selected);
}

}  // namespace mp
