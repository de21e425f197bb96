#pragma once

#include <QCoroTask>
#include <QString>

namespace mp {

// Says text aloud through the voice the user chose.
class Speaker {
 public:
  virtual ~Speaker() = default;
  // Queues `text` for speaking; completes when it was spoken or dropped.
  // `source` names the caller ("alert", "narration", "notes", …; "auto" when it
  // has none); `asked` is true when the user asked for it.
  virtual QCoro::Task<> speak(QString text, QString source, bool asked) = 0;
};

}  // namespace mp
