// One QApplication for every window test, made before and destroyed after them.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/icons.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  telvane::platform::qt::UseIconTheme();
  return RUN_ALL_TESTS();
}
