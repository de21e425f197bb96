#pragma once

#include <QString>
#include <QStringList>

namespace mp {

// The one-time codes (sign-in, payment) in a message, in the order found,
// without repeats: at most three, except that sender-prefixed codes ("G-123456")
// in a text that speaks of no code are all returned.
QStringList findCodes(const QString& text);

}  // namespace mp
