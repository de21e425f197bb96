#pragma once

#include <QCoroTask>
#include <QString>

namespace mp {

class AppState;
class MailReader;

// The data context sent with every question: a plain-text snapshot of the
// user's data at this moment (alerts, calendar, reminders, history, notes,
// shopping list, settings, recent mail) with the ids actions refer to. Each
// section is capped so the text stays small.
namespace AssistantContext {

inline constexpr qsizetype kAlerts = 30;
inline constexpr qsizetype kOccurrences = 80;
inline constexpr qsizetype kReminders = 150;
inline constexpr qsizetype kDoneItems = 30;
inline constexpr qsizetype kHistory = 60;
inline constexpr qsizetype kHistoryAsked = 400;  // for a question about the past
inline constexpr qsizetype kNotes = 40;
inline constexpr qsizetype kTickedItems = 20;
inline constexpr qsizetype kMessages = 25;
inline constexpr int kMailTexts = 8;  // for a question about mail
inline constexpr qsizetype kMailText = 2500;
inline constexpr qsizetype kNoteBody = 400;
inline constexpr qsizetype kHistoryDetail = 160;
inline constexpr qsizetype kSettingText = 80;

// Everything up to and including the settings, as of now. `question` is the
// user's text as typed, mail tags included.
QString withoutMail(const AppState& state, const QString& question);

// The whole context: the above, then the mail section when mail is included and
// `mail` (which may be null) has an account. A failing step of the mail section
// ends the text there, keeping what was written. `mail` must outlive the task.
QCoro::Task<QString> build(const AppState& state, MailReader* mail, const QString& question);

// The mail section alone, as far as it got.
QCoro::Task<QString> mailSection(MailReader* mail, QString question);

}  // namespace AssistantContext

}  // namespace mp
