/*
 * Damages one stored document at a time in an otherwise good data folder, loads the state from it,
 * saves again and checks what survived in memory and on disk. A table gives each document a valid
 * text and a predicate that finds its record in the loaded state, and the test crosses that table
 * with the cases from hostileCases(). The damage has to be in place before the load. The disk
 * checks come after the flush, because that is when a save could overwrite the damaged file, its
 * backup or a file reached through a link.
 */
#include "core/habits/habits.h"
#include "core/shopping/shopping.h"
#include "core/state/app_state.h"
#include "core/store/durable_file.h"
#include "support/app_state_internals.h"
#include "support/hostile_files.h"
#include "support/state_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace mp;
using test::StateFixture;

namespace {

bool hasId(const auto& records, const char* id) {
  return std::any_of(records.begin(), records.end(), [&](const auto& r) { return r->id == QLatin1String(id); });
}

// Accepts any text starting with "MA", so a value whose later letters were changed by the damage
// still counts as present.
bool marked(const QString& text) { return text.startsWith(QLatin1String("MA")); }

// Every document the state keeps, each with a good text holding "MARK" once
// and how to see its record after loading.
struct StoredDocument {
  QString key;
  // Takes the fixture's time because history, events and alertstate hold timestamps; the fixed
  // texts ignore it.
  std::function<QByteArray(Time)> good;
  std::function<bool(const AppState&)> present;
};

std::vector<StoredDocument> storedDocuments() {
  const auto text = [](const char* t) { return [t](Time) { return QByteArray(t); }; };
  return {
      {"settings", text(R"({"defaultProfileId":"MARK"})"),
       [](const AppState& s) { return marked(s.settings().defaultProfileId); }},
      {"profiles", text(R"([{"id":"p_mark","name":"MARK"}])"),
       [](const AppState& s) { return hasId(s.profiles(), "p_mark"); }},
      {"lists", text(R"([{"id":"l_mark","name":"MARK"}])"), [](const AppState& s) { return hasId(s.lists(), "l_mark"); }},
      {"history",
       [](Time at) { return QByteArray(R"([{"id":"h_mark","at":)") + QByteArray::number(at.ms()) + R"(,"kind":"done","title":"MARK"}])"; },
       [](const AppState& s) { return hasId(s.history(), "h_mark"); }},
      {"reminders", text(R"([{"id":"r_mark","title":"MARK"}])"),
       [](const AppState& s) { return hasId(s.reminders(), "r_mark"); }},
      {"notes", text(R"([{"id":"n_mark","title":"MARK"}])"), [](const AppState& s) { return hasId(s.notes(), "n_mark"); }},
      {"sources", text(R"([{"id":"s_mark","name":"MARK","kind":"local"}])"),
       [](const AppState& s) { return hasId(s.sources(), "s_mark"); }},
      {"events",
       [](Time at) {
         const QByteArray ms = QByteArray::number(at.ms());
         return R"([{"id":"e_mark","sourceId":"local","title":"MARK","start":)" + ms + R"(,"end":)" + ms + "}]";
       },
       [](const AppState& s) { return hasId(s.events(), "e_mark"); }},
      {"alertstate", [](Time at) { return R"({"fired":{"MARK":)" + QByteArray::number(at.ms()) + "}}"; },
       [](const AppState& s) {
         return std::any_of(s.alertState().fired.begin(), s.alertState().fired.end(), [](const auto& f) { return marked(f.first); });
       }},
      {"habits", text(R"({"announced":["MARK"]})"),
       [](const AppState& s) { return std::any_of(s.habits->data().announced.begin(), s.habits->data().announced.end(), marked); }},
      {"shopping", text(R"({"items":[{"id":"i_mark","name":"MARK"}]})"),
       [](const AppState& s) { return hasId(s.shopping->items(), "i_mark"); }},
  };
}

QByteArray bytesOf(const QString& path) { return readWholeFile(path).value_or("<none>"); }

// A data folder holding every document, one of them damaged one way: loading
// completes with every readable record, saving leaves the damaged one aside
// and the good backup as it was, and nothing outside the folder is written.
TEST(HostileFolder, EveryDamagedDocumentLoadsWhatCanBeReadAndLosesNothing) {
  const auto documents = storedDocuments();
  for (const auto& damaged : documents) {
    for (const test::HostileCase& c : test::hostileCases()) {
      SCOPED_TRACE(damaged.key.toStdString() + ": " + c.name);
      StateFixture f;
      // The victim lies in a directory of its own, outside the data folder, so a change to it
      // means that a write left the folder.
      QTemporaryDir outsideDir;
      const QString outside = outsideDir.path() + "/victim";
      QFile victim(outside);
      ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
      victim.write("victim");
      victim.close();

      const QString file = f.folder() + "/" + damaged.key + ".json";
      const QByteArray good = damaged.good(f.time.now());
      for (const auto& d : documents)
        if (d.key != damaged.key) f.putDocument(d.key, parseJson(d.good(f.time.now())));
      const QByteArray planted = test::plantHostile(c.how, file, good, outside);

      AppState& state = f.load();

      for (const auto& d : documents) {
        // A case marked unreadable excuses the damaged document alone; the records of the others
        // must still be there.
        if (d.key == damaged.key && !c.readable) continue;
        EXPECT_TRUE(d.present(state)) << "the record of " << d.key.toStdString();
      }

      test::internals(state).save(Collection::settings | Collection::profiles | Collection::lists | Collection::reminders |
                            Collection::notes | Collection::sources | Collection::events | Collection::history |
                            Collection::alertState);
      // Shopping isn't part of the mask above, so a new item gives it something to save.
      state.shopping->add(QStringLiteral("tea"));
      f.flush();

      EXPECT_EQ(bytesOf(outside), "victim") << "written through a link";
      const QStringList aside = test::setAsideCopiesOf(file);
      if (c.setAside) {
        // Asserted and not just expected, because front() below needs an entry. More than one copy
        // would mean that the same damage was set aside again.
        ASSERT_EQ(aside.size(), 1) << "set aside once";
        EXPECT_EQ(bytesOf(file + ".bak"), good) << "the good backup is kept";
        // Some cases plant no bytes that could be compared; for those the existence of the copy is
        // enough.
        if (!planted.isEmpty()) {
          EXPECT_EQ(bytesOf(f.folder() + "/" + aside.front()), planted) << "the damaged text is kept as it was";
        }
      } else {
        EXPECT_TRUE(aside.isEmpty());
      }
    }
  }
}

}  // namespace
