#pragma once

// The pictures of the buttons and menu items: the icon theme, the shipped bitmaps and the
// program's own drawings.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <string>
#include <string_view>

namespace telvane::platform::qt {

// Makes QIcon::fromTheme use the program's icon theme wherever the system has it installed,
// whatever desktop (or none) the program runs under. Call once, after the QApplication.
void UseIconTheme();

// The picture of a button or menu item by its name; null when it has none or the theme lacks
// it. Shipped pictures are read from the program directory (with its trailing separator).
QIcon CommandIcon(std::string_view command, const std::string& program_dir);

// One of the program's own drawings by name ("telvane" is the program's icon).
QIcon OwnIcon(std::string_view name);

// A shipped button bitmap, its background (the colour of its bottom left pixel, as button
// pictures have always marked it) made transparent; null when it cannot be read.
QPixmap ShippedPicture(const QString& path);

}  // namespace telvane::platform::qt
