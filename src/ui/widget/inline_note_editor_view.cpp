#include "ui/widget/inline_note_editor_view.h"

#include "core/state/app_state.h"
#include "ui/theme/theme_style.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <QVBoxLayout>

namespace mp {

namespace {
constexpr int kInlineNoteMinLines = 2;
constexpr int kInlineNoteMaxLines = 8;
}  // namespace

InlineNoteEditor::InlineNoteEditor(const ViewContext& ctx, const NotePtr& note, InlineEditorActions actions,
                                   QWidget* parent)
    : InlineEditFrame(ctx, std::move(actions), parent), _id(note->id), _edits(NoteEdits::of(*note)) {
  setObjectName(QStringLiteral("inlineNoteEditor"));
  const Theme& t = *ctx.theme;

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(4);
  _title = field(QStringLiteral("inlineNoteTitle"), QStringLiteral("Title"), 13.5, 600);
  _title->setText(_edits.title);
  _title->setCursorPosition(0);
  connect(_title, &QLineEdit::textChanged, this, [this](const QString& text) { _edits.title = text; });
  titleRow->addWidget(_title, 1);
  titleRow->addWidget(saveButton(QStringLiteral("Save (Ctrl+Enter)")));
  column()->addLayout(titleRow);

  _body = new QTextEdit;
  _body->setObjectName(QStringLiteral("inlineNoteBody"));
  _body->setAcceptRichText(false);
  _body->setPlaceholderText(QStringLiteral("Write…"));
  _body->setAccessibleName(QStringLiteral("Text"));
  _body->setFont(themeFont(t, 12.5, 400));
  _body->setFrameShape(QFrame::NoFrame);
  _body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _body->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0; }"));
  // Level with the title above it.
  _body->document()->setDocumentMargin(1);
  _body->setPlainText(_edits.body);
  _body->moveCursor(QTextCursor::End);
  connect(_body, &QTextEdit::textChanged, this, [this] { _edits.body = _body->toPlainText(); });
  // The whole text is laid out here (unlike plain text edits), so wrapped lines count.
  connect(_body->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this] { fitBody(); });
  fitBody();
  column()->addWidget(_body);

  _chips = new InlineChipRow(t, [this](const QString&) {
    if (closed()) return;
    _edits.pinned = !_edits.pinned;
    _chips->setChips({notePinChip(_edits)});
  });
  _chips->setChips({notePinChip(_edits)});
  column()->addWidget(_chips);

  QPushButton* remove =
      smallButton(QStringLiteral("inlineDelete"), QStringLiteral("Delete"), QStringLiteral("delete"), kInlineDeleteColor);
  connect(remove, &QPushButton::clicked, this, [this] { leaveBy(_actions.remove); });
  column()->addWidget(actionRow({remove}));

  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, key)), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { save(); });
  }
  focusFirst(_body);
}

void InlineNoteEditor::fitBody() {
  const double line = QFontMetricsF(_body->font()).lineSpacing();
  const double margins = 2 * _body->document()->documentMargin();
  const double text = _body->document()->size().height();
  const double shown = std::clamp(text, kInlineNoteMinLines * line + margins, kInlineNoteMaxLines * line + margins);
  const int height = static_cast<int>(std::ceil(shown)) + 2 * _body->frameWidth();
  if (_body->height() != height || _body->minimumHeight() != height) _body->setFixedHeight(height);
}

NotePtr InlineNoteEditor::stored() const {
  for (const NotePtr& n : _ctx.state->notes())
    if (n->id == _id) return n;
  return nullptr;
}

void InlineNoteEditor::save() {
  if (!closeOnce()) return;
  // Over what is stored now: sync may have brought a checklist or a sketch
  // since; a note deleted meanwhile stays in the bin.
  if (const NotePtr current = stored(); current && !current->deleted) {
    if (std::optional<Note> saved = savedNote(*current, _edits))
      _ctx.state->upsertNote(std::make_shared<Note>(std::move(*saved)));
  }
  if (_actions.close) _actions.close();
}

}  // namespace mp
