/*
 * Finds the codes in a text and keeps a row of buttons in step with them. CopyCodes::setText
 * compares the codes found with the last ones, reuses the buttons whose code is still present, and
 * shows or hides the row. Each button writes its own code to the clipboard and, once that
 * succeeds, looks copied until its timer ends. The theme is held by reference and must outlive the
 * widgets.
 */
#include "ui/kit/copy_codes.h"

#include "core/codes/find_codes.h"
#include "core/ports/clipboard.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/guarded_task.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QPointer>

namespace mp {

namespace {

constexpr Argb kGreen = 0xFF34C77B;
const QString kPrefix = QStringLiteral("copyCode-");

}  // namespace

CopyButton::CopyButton(const Theme& theme, Clipboard* clipboard, const QString& code, bool large, bool compact,
                       QWidget* parent)
    : QPushButton(parent), _theme(theme), _clipboard(clipboard), _code(code), _large(large), _compact(compact) {
  setObjectName(kPrefix + code);
  setToolTip(QStringLiteral("Copy the code, then paste it where you need it"));
  setCursor(Qt::PointingHandCursor);
  QFont font = themeFont(theme, compact ? 11.5 : theme.text.labelLarge.size, 700);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  // Tabular figures need font features, which this Qt does not offer.
  setFont(font);
  const int icon = compact ? 14 : 18;
  setIconSize(QSize(icon, icon));
  connect(this, &QPushButton::clicked, this, &CopyButton::copy);
  // Comes after setIconSize, because setCopied draws the icon at the current icon size.
  setCopied(false);
}

void CopyButton::setCopied(bool copied) {
  _copied = copied;
  const Argb color = copied ? kGreen : _theme.colors.primary;
  const Argb fill = withOpacity(color, copied ? 0.22 : 0.16);
  setText((copied ? QStringLiteral("Copied ") : QStringLiteral("Copy ")) + _code);
  setIcon(materialIcon(copied ? QStringLiteral("check") : QStringLiteral("content_copy"), qcolor(color),
                       iconSize().width()));
  const int across = _compact ? 10 : 14;
  const int down = _large ? 14 : _compact ? 4 : 8;
  // The arguments fill the lowest free place in turn, so radius, vertical and horizontal padding
  // must keep this order.
  setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: %3px;"
                               " padding: %4px %5px; min-height: 0; }")
                    .arg(cssColor(color), cssColor(fill))
                    .arg(_theme.measures.buttonRadius)
                    .arg(down)
                    .arg(across));
}

void CopyButton::copy() {
  if (!_clipboard) return;
  runGuarded(
      this, _clipboard->setText(_code),
      [this](bool done) {
        // A failed copy during an earlier copied period leaves that period running.
        if (!done) return;
        setCopied(true);
        _timer.start(seconds(3), [this] { setCopied(false); });
      },
      QStringLiteral("copy code"));
}

CopyCodes::CopyCodes(const Theme& theme, Clipboard* clipboard, bool large, bool compact, QWidget* parent)
    : QWidget(parent), _theme(theme), _clipboard(clipboard), _large(large), _compact(compact) {
  new FlowLayout(this, 6, 6);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setVisible(false);
}

void CopyCodes::setText(const QString& text) {
  const QStringList codes = findCodes(text);
  if (codes == _codes) return;
  _codes = codes;
  QList<CopyButton*> old = findChildren<CopyButton*>(Qt::FindDirectChildrenOnly);
  auto* flow = layout();
  // Taking all buttons out and adding them back puts them in the order of the codes.
  for (CopyButton* b : old) flow->removeWidget(b);
  for (const QString& code : codes) {
    CopyButton* keep = nullptr;
    for (CopyButton* b : old)
      if (b->code() == code) keep = b;
    // A claimed button leaves the old list, and what remains there is deleted below: going from A,
    // B to B, C keeps B with its copied state, makes C and deletes A.
    if (keep)
      old.removeOne(keep);
    else
      keep = new CopyButton(_theme, _clipboard, code, _large, _compact, this);
    flow->addWidget(keep);
  }
  for (CopyButton* b : old) delete b;
  // Without a parent, showing would open the row as a window of its own.
  if (codes.isEmpty())
    hide();
  else if (parentWidget())
    show();
}

}  // namespace mp
