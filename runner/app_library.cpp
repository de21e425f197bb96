/*
 * Opens the application library and looks up its entry symbol, and finds the running executable's
 * own folder through /proc.
 */
#include "runner/app_library.h"

#include <QFile>
#include <QFileInfo>

#include <climits>

#include <dlfcn.h>
#include <unistd.h>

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

QString programFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminator and cuts silently, so a result that fills the buffer may be
  // incomplete and gives an empty string, as a failure does.
  if (n <= 0 || n == static_cast<ssize_t>(sizeof path)) return {};
  return QFileInfo(QFile::decodeName(QByteArray(path, static_cast<qsizetype>(n)))).absolutePath();
}

}  // namespace mp::runner
