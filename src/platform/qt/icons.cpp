/*
 * Turns a command's name into its picture from one of three sources: a named icon of the installed
 * theme, a bitmap file shipped beside the program whose background colour is made transparent, or
 * a drawing compiled into the program's Qt resources. UseIconTheme must run before any theme
 * lookup, because it registers the resources and the search paths that the later lookups rely on.
 */
#include "platform/qt/icons.h"

#include <QBitmap>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include "app/command_icons.h"

// The drawings are compiled into a static library; nothing else would pull them in.
static void InitIconResources() {
  Q_INIT_RESOURCE(icons);
}

namespace telvane::platform::qt {

namespace {

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void UseIconTheme() {
  // The resources are registered before anything can ask for a ":/icons/" path.
  InitIconResources();
  const QString theme = Latin1(app::kIconTheme);
  QStringList paths = QIcon::themeSearchPaths();
  // A session without the usual data directories still finds the system's themes.
  for (const QString& dir :
       {QStringLiteral("/usr/local/share/icons"), QStringLiteral("/usr/share/icons")}) {
    // Only directories that exist are added, and each is added once.
    if (!paths.contains(dir) && QFileInfo(dir).isDir()) paths.append(dir);
  }
  QIcon::setThemeSearchPaths(paths);
  // The fallback lets fromTheme find the program's names even while the desktop's own theme stays
  // selected.
  QIcon::setFallbackThemeName(theme);
  for (const QString& dir : paths) {
    if (QFileInfo::exists(dir + QLatin1Char('/') + theme + QStringLiteral("/index.theme"))) {
      // The theme becomes current only when some search path really holds its index.theme;
      // otherwise the system's theme stays.
      QIcon::setThemeName(theme);
      return;
    }
  }
}

QIcon OwnIcon(std::string_view name) {
  return QIcon(QStringLiteral(":/icons/") + Latin1(name) + QStringLiteral(".svg"));
}

QPixmap ShippedPicture(const QString& path) {
  const QImage image(path);
  if (image.isNull()) return {};
  QPixmap picture = QPixmap::fromImage(image);
  // The bottom left pixel is (0, height - 1).
  const QColor background = image.pixelColor(0, image.height() - 1);
  // MaskInColor clears every pixel of that colour, inside the picture as well as at its edge.
  picture.setMask(picture.createMaskFromColor(background, Qt::MaskInColor));
  return picture;
}

QIcon CommandIcon(std::string_view command, const std::string& program_dir) {
  const app::CommandIcon* icon = app::IconOf(command);
  if (icon == nullptr) return {};
  switch (icon->source) {
    case app::IconSource::kTheme:
      return QIcon::fromTheme(Latin1(icon->name));
    case app::IconSource::kShipped: {
      const QPixmap picture =
          ShippedPicture(QString::fromStdString(program_dir) + Latin1(icon->name));
      return picture.isNull() ? QIcon() : QIcon(picture);
    }
    case app::IconSource::kOwn:
      return OwnIcon(icon->name);
  }
  // Reached only by a source value outside the enumeration.
  return {};
}

}  // namespace telvane::platform::qt
