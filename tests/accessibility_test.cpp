// What a screen reader finds in the main window: names, descriptions and
// values of the tiles, buttons, counter and status bar, the press action of
// a tile, and the events that announce a move and a solved board.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QStatusBar>
#include <vector>

#include "frame/announce.h"
#include "tests/main_window_support.h"

namespace {

struct Heard {
  QObject* object;
  QAccessible::Event type;
  QString value;
};
class Accessibility : public ::testing::Test {
 protected:
  // The offscreen platform has no screen reader bridge, so the events are
  // heard where the program hands them to Qt.
  void SetUp() override {
    setAnnouncementListener([this](const QAccessibleEvent& event) {
      QString value;
      if (event.type() == QAccessible::ValueChanged)
        value = static_cast<const QAccessibleValueChangeEvent&>(event).value().toString();
      events.push_back({event.object(), event.type(), value});
    });
  }
  void TearDown() override { setAnnouncementListener(nullptr); }
  bool heardOf(QObject* object, QAccessible::Event type, const QString& value = {}) const {
    for (const Heard& h : events)
      if (h.object == object && h.type == type && (value.isEmpty() || h.value == value)) return true;
    return false;
  }
  std::vector<Heard> events;
};

QString textOf(QObject* object, QAccessible::Text t) { return QAccessible::queryAccessibleInterface(object)->text(t); }

}  // namespace

TEST_F(Accessibility, ControlsHaveNamesAndDescriptions) {
  MainWindowHarness w;
  setBoard(*w.window, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  w->RecolorTiles();
  QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(w->tile(7));
  EXPECT_EQ(tile->role(), QAccessible::Button);
  EXPECT_EQ(tile->text(QAccessible::Name), QStringLiteral("7"));
  EXPECT_EQ(tile->text(QAccessible::Description), QStringLiteral("на своём месте"));
  EXPECT_EQ(textOf(w->tile(1), QAccessible::Description), QStringLiteral("не на своём месте"));

  struct Button {
    QWidget* widget;
    const char16_t* name;
    const char16_t* description;
  } buttons[] = {
      {w->btnHelp, u"О программе", u"О программе"},
      {w->btnMin, u"Свернуть", u"Свернуть"},
      {w->btnClose, u"Закрыть", u"Закрыть"},
      {w->btnNew, u"Новая", u"Начать новую игру"},
      {w->btnOptions, u"Настройки", u"Изменить настройки игры"},
  };
  for (const Button& b : buttons) {
    EXPECT_EQ(textOf(b.widget, QAccessible::Name), QString::fromUtf16(b.name));
    EXPECT_EQ(textOf(b.widget, QAccessible::Description), QString::fromUtf16(b.description));
  }

  MoveCount = 12;
  w->lblXod->setCaption(QStringLiteral("12"));
  QAccessibleInterface* counter = QAccessible::queryAccessibleInterface(w->lblXod);
  EXPECT_EQ(counter->text(QAccessible::Name), QStringLiteral("Количество ходов"));
  EXPECT_EQ(counter->text(QAccessible::Value), QStringLiteral("12"));
  EXPECT_EQ(counter->text(QAccessible::Description), QStringLiteral("Количество сделанных ходов"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(w->StatusBar1)->role(), QAccessible::StatusBar);
  EXPECT_EQ(textOf(w->StatusBar1, QAccessible::Name), QStringLiteral("Строка состояния"));
}

TEST_F(Accessibility, PressingATileMovesItAndTheMoveIsAnnounced) {
  MainWindowHarness w;
  setBoard(*w.window, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  w->RecolorTiles();
  MoveCount = 0;
  events.clear();
  QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(w->tile(15));
  ASSERT_NE(tile->actionInterface(), nullptr);
  tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(boardOf(*w.window)[15], 15);
  EXPECT_TRUE(heardOf(w->tile(15), QAccessible::LocationChanged));
  EXPECT_TRUE(heardOf(w->tile(15), QAccessible::DescriptionChanged));
  EXPECT_TRUE(heardOf(w->lblXod, QAccessible::ValueChanged, QStringLiteral("1")));
  EXPECT_EQ(textOf(w->tile(15), QAccessible::Description), QStringLiteral("не на своём месте"));
}

TEST_F(Accessibility, ASolvedBoardIsAnnounced) {
  MainWindowHarness w;
  w->RecordNum.fill(0);  // no record: the name window stays shut
  setBoard(*w.window, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15});
  MoveCount = 41;
  events.clear();
  w->Panel1Click(w->tile(15));
  EXPECT_TRUE(heardOf(w->ParentPanel, QAccessible::Alert));
  EXPECT_EQ(textOf(w->ParentPanel, QAccessible::Description), QStringLiteral("Собрано! Ходов: 42"));
}
