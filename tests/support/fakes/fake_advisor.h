#pragma once

#include "core/habits/habits.h"
#include "core/habits/tip_announcer.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"

#include <memory>
#include <vector>

namespace mp::test {

// An advisor that suggests the tips it is given, holding back those the
// learner's record declined, as the real one does; counts how often it is asked.
struct FakeAdvisor {
  QString basis = QStringLiteral("Based on 3 days of use.");
  QStringList noticed;
  std::vector<Tip> tips;
  std::shared_ptr<int> asked = std::make_shared<int>(0);

  static Tip tip(const QString& id, const QString& title, const QString& icon = QStringLiteral("voice")) {
    return {.id = id,
            .title = title,
            .text = title + QStringLiteral(" would help."),
            .button = QStringLiteral("Apply"),
            .icon = icon,
            .apply = [id](Settings& s) { s.remoteName = id; }};
  }

  AdviceSource source() const {
    return [self = *this](const AppState& state) {
      ++*self.asked;
      HabitAdvice advice{.basis = self.basis, .noticed = self.noticed, .tips = {}};
      for (const Tip& t : self.tips) {
        const auto& no = state.habits->data().no;
        if (std::none_of(no.begin(), no.end(), [&](const auto& n) { return n.first == t.id; }))
          advice.tips.push_back(t);
      }
      return advice;
    };
  }
};

}  // namespace mp::test
