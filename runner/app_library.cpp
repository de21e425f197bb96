#include "runner/app_library.h"

#include <QFile>

#include <dlfcn.h>

namespace mp::runner {

AppEntry loadAppEntry(const QString& path, QString* error) {
  void* library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    *error = QString::fromLocal8Bit(::dlerror());
    return nullptr;
  }
  auto entry = reinterpret_cast<AppEntry>(::dlsym(library, MP_APP_ENTRY_SYMBOL));
  if (!entry) *error = path + QStringLiteral(": no entry ") + QLatin1String(MP_APP_ENTRY_SYMBOL);
  return entry;
}

}  // namespace mp::runner
