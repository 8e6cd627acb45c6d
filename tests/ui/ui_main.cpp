// One QApplication for every window test, on offscreen screens of a given size:
// "--screens=WxH[,WxH]" (the first is the primary; further ones stand to its right), by
// default one screen of 1920 by 1080 as on an operator's desk.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/qt/icons.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QString screens = QStringLiteral("1920x1080");
  std::vector<char*> args{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--screens=")) {
      screens = QString::fromStdString(arg.substr(10));
    } else {
      args.push_back(argv[i]);
    }
  }
  QString json = QStringLiteral("{\"screens\": [");
  int x = 0;
  for (const QString& size : screens.split(QLatin1Char(','))) {
    const QStringList wh = size.split(QLatin1Char('x'));
    if (x != 0) json += QLatin1Char(',');
    json += QStringLiteral(
                "{\"name\": \"S%1\", \"x\": %1, \"y\": 0, \"width\": %2, \"height\": %3, "
                "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}")
                .arg(x)
                .arg(wh.value(0))
                .arg(wh.value(1));
    x += wh.value(0).toInt();
  }
  json += QStringLiteral("]}");
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("screens.json"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write(json.toUtf8());
  file.close();

  static std::string platform_arg = "-platform";
  static std::string platform = "offscreen:configfile=" + config.toStdString();
  args.push_back(platform_arg.data());
  args.push_back(platform.data());
  int qt_argc = static_cast<int>(args.size());
  QApplication app(qt_argc, args.data());
  telvane::platform::qt::UseIconTheme();
  return RUN_ALL_TESTS();
}
