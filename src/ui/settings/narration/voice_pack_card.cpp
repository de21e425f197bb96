/*
 * Shows the state of the local voice pack with an icon, a text, a progress bar and one button that
 * downloads or removes it. The pack's changed signal leads to refresh, which turns its status into
 * a snapshot, and showPack applies that to the widgets. A press does not touch the widgets; it
 * starts a task, and the display follows when the pack reports a change. Layout is separate:
 * resizeEvent picks one of two arrangements, and place moves the same four widgets between them.
 */
#include "ui/settings/narration/voice_pack_card.h"

#include "core/async/spawn.h"
#include "core/settings/settings.h"
#include "core/voice/local_voice.h"
#include "ui/kit/wrap_label.h"
#include "ui/settings/narration/voice_picker_snapshot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include <cmath>

namespace mp {

namespace {

constexpr int kPackIcon = 24;
// The bar takes whole numbers, so a progress fraction is scaled: 0.256 becomes 256 of 1000.
constexpr int kBarSteps = 1000;

}  // namespace

VoicePackCard::VoicePackCard(const ViewContext& context, SettingsWrite write, QWidget* parent)
    : QFrame(parent), _context(context), _write(std::move(write)) {
  setObjectName(QStringLiteral("voicePack"));
  _grid = new QGridLayout(this);
  _grid->setContentsMargins(14, 12, 14, 12);
  _grid->setHorizontalSpacing(0);  // the icon carries its own gap, so a card without one starts flush
  _grid->setVerticalSpacing(8);
  _icon = new QLabel(this);
  // The label is 12 px wider than the icon, which is the gap to the text; hiding the label removes
  // both.
  _icon->setFixedSize(kPackIcon + 12, kPackIcon);
  _icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  _text = new WrapLabel(this);
  _text->setObjectName(QStringLiteral("voicePackText"));
  _text->setTextFormat(Qt::PlainText);
  _bar = new QProgressBar(this);
  _bar->setObjectName(QStringLiteral("voicePackBar"));
  _bar->setTextVisible(false);
  _bar->setFixedHeight(6);
  _button = new QPushButton(this);
  _button->setObjectName(QStringLiteral("voicePackButton"));
  connect(_button, &QPushButton::clicked, this, [this] { press(); });
  if (LocalVoice* pack = _context.services.localVoice)
    connect(pack, &LocalVoice::changed, this, [this] { refresh(); });
  // The widgets need a first arrangement before any resize arrives; resizeEvent corrects it once
  // the width is known.
  place(true);
  refresh();
}

void VoicePackCard::refresh() {
  // Without a local voice service the card shows the pack as missing, and press() returns without
  // doing anything.
  LocalVoice* pack = _context.services.localVoice;
  showPack(pack ? voicePackSnapshot(pack->status(), pack->progress(), pack->error(), LocalVoice::packMb())
            : voicePackSnapshot(LocalVoiceStatus::missing, 0, std::nullopt, LocalVoice::packMb()));
}

void VoicePackCard::showPack(const VoicePackSnapshot& p) {
  const Theme& t = *_context.theme;
  if (_text->text() != p.text) _text->setText(p.text);
  // The pixmap is drawn again only for a new icon name, as changed may arrive often during a
  // download.
  if (_iconName != p.icon) {
    _iconName = p.icon;
    const Argb color = p.status == LocalVoiceStatus::failed  ? t.colors.error
                       : p.status == LocalVoiceStatus::ready ? t.colors.primary
                                                             : t.colors.text;
    if (!p.icon.isEmpty()) _icon->setPixmap(materialIcon(p.icon, qcolor(color), kPackIcon).pixmap(kPackIcon, kPackIcon));
  }
  _icon->setVisible(!p.icon.isEmpty());
  _bar->setVisible(p.bar);
  if (p.bar) {
    _bar->setRange(0, p.progress ? kBarSteps : 0);  // no value: a bar that runs
    if (p.progress) _bar->setValue(static_cast<int>(std::lround(*p.progress * kBarSteps)));
  }
  if (_buttonText != p.button) {
    _buttonText = p.button;
    _button->setText(p.button);
    // The label doubles as the kind of action here, so this text must stay equal to the one the
    // snapshot gives; otherwise the button gets the download icon and the default style.
    const bool remove = p.button == QLatin1String("Remove");
    _button->setProperty("kind", remove ? QStringLiteral("text") : QString());
    _button->setIcon(remove || p.button.isEmpty() ? QIcon() : materialIcon(QStringLiteral("download"), qcolor(t.colors.onPrimary), 18));
    // Qt does not reapply style sheet rules when a dynamic property changes, so the button is
    // unpolished and polished to pick up the new "kind".
    _button->style()->unpolish(_button);
    _button->style()->polish(_button);
  }
  _button->setVisible(!p.button.isEmpty());
}

void VoicePackCard::press() {
  LocalVoice* pack = _context.services.localVoice;
  if (!pack) return;
  if (pack->status() == LocalVoiceStatus::ready) {
    // Removed on purpose: the program must not fetch it again at the next start.
    auto removing = [](LocalVoice* voice, SettingsWrite write) -> QCoro::Task<> {
      auto removed = voice->remove();
      co_await std::move(removed);
      // This runs only after the awaited removal has finished, so the setting is not changed while
      // the pack is still being removed.
      write([](Settings& s) { s.voicePackAuto = false; });
    };
    // The pack and the writer are passed as arguments, which the coroutine keeps in its own frame.
    // The lambda captures nothing, since it is gone when press() returns while the task may still
    // be running.
    spawn(removing(pack, _write), QStringLiteral("voice pack removal"));
    return;
  }
  // Asking for the pack turns automatic fetching back on, undoing what an earlier removal wrote.
  _write([](Settings& s) { s.voicePackAuto = true; });
  spawn(pack->download(), QStringLiteral("voice pack download"));
}

void VoicePackCard::place(bool oneRow) {
  // Resizing calls this at every width, so the grid is rebuilt only when the arrangement changes;
  // _placed lets the first call through.
  if (_placed && oneRow == _oneRow) return;
  _placed = true;
  _oneRow = oneRow;
  for (QWidget* w : {static_cast<QWidget*>(_icon), static_cast<QWidget*>(_text), static_cast<QWidget*>(_bar),
                     static_cast<QWidget*>(_button)})
    _grid->removeWidget(w);
  _grid->addWidget(_icon, 0, 0, Qt::AlignTop);
  _grid->addWidget(_text, 0, 1);
  _grid->addWidget(_bar, 1, 1);
  if (oneRow) {
    // On one row the button spans the text and bar rows in column 3, centred between them;
    // otherwise it goes on row 2 below both.
    _grid->addWidget(_button, 0, 3, 2, 1, Qt::AlignVCenter);
  } else {
    _grid->addWidget(_button, 2, 0, 1, 2, Qt::AlignLeft);
  }
  _grid->setColumnMinimumWidth(2, oneRow ? 12 : 0);  // between the text and the button
  _grid->setColumnStretch(1, 1);
}

void VoicePackCard::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  place(width() >= kVoicePackOneRow);
}

void VoicePackCard::paintEvent(QPaintEvent*) {
  // The base class is not called, so this rounded tint is the whole background and no QFrame
  // border is drawn.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(qcolor(withOpacity(_context.theme->colors.primary, 0.08)));
  p.drawRoundedRect(QRectF(rect()), 12, 12);
}

}  // namespace mp
