#pragma once

#include "core/readout/spoken_mail.h"

#include <QList>
#include <QString>

namespace mp {

// The sentences read for a batch of new mails at a detail level ("heads",
// "brief", "detailed", "full"); `words` ≥ 1 limits each mail's line to that
// many words, counting its sender and subject. Empty for no mails.
QString mailReadOut(const QList<SpokenMail>& mails, const QString& level, int words = 0);

}  // namespace mp
