#pragma once

#include <QString>

namespace mp {

// One mail as it is read aloud.
struct SpokenMail {
  // The sender's display name, read as it is.
  QString from;
  QString subject;
  // The body; empty when it was not loaded.
  QString text;
};

}  // namespace mp
