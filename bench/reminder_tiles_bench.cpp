// 300 reminder tiles built, then refreshed in place after one reminder changed,
// as a long list of the Reminders page rebuilds them.
#include "core/settings/settings.h"
#include "support/app_state_internals.h"
#include "support/fakes/scripted_presenter.h"
#include "support/state_fixture.h"
#include "ui/kit/reminder_tile.h"
#include "ui/theme/theme.h"

#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

using namespace mp;

// Sets the cost of making a list of tiles against that of handing data to tiles that already
// exist. The fixture shares its reminder objects with the loaded state by pointer, so an edit to
// one is seen through both. Its members must keep their order, since the view context uses the
// state reference set before it.
struct Fixture {
  test::StateFixture f;
  AppState& state = f.load();
  test::ScriptedPresenter presenter;
  Theme theme = buildTheme(Settings{}, Brightness::dark);
  ViewContext ctx{.state = &state, .presenter = &presenter, .theme = &theme};
  QList<ReminderPtr> reminders;

  Fixture() {
    for (int i = 0; i < 300; ++i) {
      // Due times lie 47 minutes apart: number 0 was due 1,880 minutes ago, number 40 is due now
      // and number 299 in 12,173 minutes.
      auto r = std::make_shared<Reminder>(Reminder{
          .title = QStringLiteral("Reminder number %1 with a title of some length").arg(i),
          .due = f.time.now() + minutes((i - 40) * 47),
          .priority = static_cast<Priority>(i % 5),
          .subtasks = i % 4 == 0 ? QList<SubTask>{{.text = QStringLiteral("a"), .done = true}, {.text = QStringLiteral("b")}}
                                 : QList<SubTask>{},
          .repeat = {.freq = i % 7 == 0 ? RepeatFreq::weekly : RepeatFreq::none},
          .kind = static_cast<ItemKind>(i % 8)});
      reminders << r;
    }
    test::seed(state, Collection::reminders, [&](StateData& data) { data.reminders.append(reminders); }, test::quietly);
  }
};

// The list must already have a layout. As parent it owns the tiles, so the returned pointers last
// only as long as it does.
std::vector<ReminderTile*> build(Fixture& fx, QWidget& list) {
  std::vector<ReminderTile*> tiles;
  tiles.reserve(300);
  for (const ReminderPtr& r : fx.reminders) {
    auto* tile = new ReminderTile(fx.ctx, r, {}, &list);
    list.layout()->addWidget(tile);
    tiles.push_back(tile);
  }
  return tiles;
}

void BM_Build300ReminderTiles(benchmark::State& bs) {
  Fixture fx;
  for (auto _ : bs) {
    QWidget list;
    new QVBoxLayout(&list);
    benchmark::DoNotOptimize(build(fx, list).size());
    // Laid out once, as showing the list does.
    list.resize(440, 20000);
    list.layout()->activate();
  }
}
BENCHMARK(BM_Build300ReminderTiles)->Unit(benchmark::kMillisecond);

void BM_Refresh300ReminderTilesAfterOneChange(benchmark::State& bs) {
  Fixture fx;
  QWidget list;
  new QVBoxLayout(&list);
  const std::vector<ReminderTile*> tiles = build(fx, list);
  int round = 0;
  for (auto _ : bs) {
    // Edited in place, so the tile gets the same pointer with new content; the counter makes the
    // title differ in each round.
    fx.reminders[150]->title = QStringLiteral("Changed %1").arg(++round);
    fx.reminders[150]->done = round % 2 == 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i]->setReminder(fx.reminders[qsizetype(i)]);
  }
}
BENCHMARK(BM_Refresh300ReminderTilesAfterOneChange)->Unit(benchmark::kMillisecond);

}  // namespace
