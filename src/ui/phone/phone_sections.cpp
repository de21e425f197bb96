/*
 * Shows recent phone notifications as cards on the Today page and on the desktop widget. Both
 * sections work alike: a change in the settings or the hub, or a new minute, leads to refresh(),
 * which asks a snapshot function for the cards, hands them to the grid and then shows or hides the
 * content. Both start with their content hidden until a refresh finds cards.
 */
#include "ui/phone/phone_sections.h"

#include "core/phone/phone_hub.h"
#include "core/phone/phone_item_actions.h"
#include "core/state/app_state.h"
#include "ui/kit/section_label.h"
#include "ui/phone/phone_card_grid.h"
#include "ui/phone/phone_sections_snapshot.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_style.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {

void watchPhone(ReactiveView* view, const ViewContext& ctx) {
  view->watch(ctx.state, &AppState::changed, [](Collections c) { return c.testFlag(Collection::settings); });
  // Ages move with the minutes.
  view->watch(ctx.state, &AppState::minuteTicked);
  if (ctx.services.phoneHub) view->watch(ctx.services.phoneHub, &PhoneHub::changed);
}

// The handler keeps its own copy of the view context, and the connection ends when the context
// widget is destroyed. The hub is tested at the click, so without one the button does nothing.
QPushButton* clearButton(const ViewContext& ctx, const QString& text, double size, QWidget* context) {
  auto* clear = new QPushButton(text);
  clear->setObjectName(QStringLiteral("phoneClearAll"));
  clear->setProperty("kind", QStringLiteral("text"));
  clear->setFont(themeFont(*ctx.theme, size, 600));
  QObject::connect(clear, &QPushButton::clicked, context, [ctx] {
    if (ctx.services.phoneHub)
      clearPhoneItems(*ctx.services.phoneHub, ctx.services.phoneCloud, &ctx.state->settings());
  });
  return clear;
}

// A hidden view would not refresh again: the section stays, its content comes and goes.
void showContent(QWidget* section, std::initializer_list<QWidget*> parts, bool shown) {
  for (QWidget* part : parts) part->setVisible(shown);
  // Set on every call, so this value replaces the spacing a constructor gave the layout.
  section->layout()->setSpacing(shown ? 4 : 0);
}

}  // namespace

PhoneTodaySection::PhoneTodaySection(const ViewContext& ctx, QWidget* parent) : ReactiveView(parent), _ctx(ctx) {
  setObjectName(QStringLiteral("phoneTodaySection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  _label = new SectionLabel(*ctx.theme, QStringLiteral("From your phone"),
                            clearButton(ctx, QStringLiteral("Clear all"), 12.5, this), std::nullopt, this);
  column->addWidget(_label);
  _grid = new PhoneCardGrid(ctx, this);
  // The slots take the gap: the outer cards line up with the sections around.
  _grid->setColumnRule(phoneTodayColumns, 2);
  column->addWidget(_grid);
  showContent(this, {_label, _grid}, false);
  watchPhone(this, ctx);
}

void PhoneTodaySection::refresh() {
  const QList<PhoneCardEntry> cards = phoneTodayCards(_ctx.services.phoneHub);
  _grid->setCards(cards, 1);
  // An empty list hides the heading too, and "Clear all" with it.
  showContent(this, {_label, _grid}, !cards.isEmpty());
}

PhoneWidgetSection::PhoneWidgetSection(const ViewContext& ctx, std::function<void()> onMore, QWidget* parent)
    : ReactiveView(parent), _ctx(ctx), _onMore(std::move(onMore)) {
  setObjectName(QStringLiteral("phoneWidgetSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  _grid = new PhoneCardGrid(ctx, this);
  // One column at whatever width the grid is given.
  _grid->setColumnRule([](int) { return 1; }, 3);
  column->addWidget(_grid);
  _more = new QPushButton(this);
  _more->setObjectName(QStringLiteral("phoneMore"));
  _more->setProperty("kind", QStringLiteral("text"));
  connect(_more, &QPushButton::clicked, this, [this] {
    if (_onMore) _onMore();
  });
  column->addWidget(_more, 0, Qt::AlignLeft);
  // Needs the layout and _more to exist already, and must come before showContent, which uses the
  // label made here.
  relabel();
  showContent(this, {_label, _grid, _more}, false);
  watchPhone(this, ctx);
}

void PhoneWidgetSection::setScale(double scale) {
  // An unchanged scale returns early, so repeated calls do not rebuild the label.
  if (scale == _scale) return;
  _scale = scale;
  relabel();
  // relabel() changes only the heading and the fonts; the cards get the new scale in the refresh
  // this asks for.
  markDirty();
}

void PhoneWidgetSection::relabel() {
  // Null on the first call, where delete does nothing. Later, deleting the old label also takes it
  // out of the layout, and the new one goes in at index 0 to stay on top. At scale 2 the sizes
  // become 23 and 24.
  delete _label;
  _label = new SectionLabel(*_ctx.theme, QStringLiteral("Phone"),
                            clearButton(_ctx, QStringLiteral("Clear"), 11.5 * _scale, this), std::nullopt, this);
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, _label);
  _more->setFont(themeFont(*_ctx.theme, 12 * _scale, 600));
}

void PhoneWidgetSection::refresh() {
  const PhoneWidgetSnapshot s = phoneWidgetSnapshot(_ctx.state->settings(), _ctx.services.phoneHub);
  _grid->setCards(s.cards, _scale);
  _more->setText(s.more);
  showContent(this, {_label, _grid}, !s.cards.isEmpty());
  // Follows its own text, not the cards: the button hides when all recent items already fit.
  _more->setVisible(!s.more.isEmpty());
}

}  // namespace mp
