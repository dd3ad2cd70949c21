// The list font's search: the rule that decides whether a face keeps the
// columns on a screen of a given pixel ratio, and the search over faces and
// sizes against the fonts the project's scripts install (the test command
// shows the tests only those).
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QString>

#include "ui/qt/fonts.hpp"

namespace tarnwick::qt {
namespace {

TEST(ListFontRuleTest, ColumnsLineUpAsTheScreenRoundsThem) {
  // Advances as Qt reports them for Noto Sans Mono CJK SC (26.6 fixed point).
  const struct {
    qreal narrow;
    qreal wide;
    qreal ratio;
    bool lineUp;
  } cases[] = {
      {6.5, 13.0, 1.0, true},               // 13 px: exactly 1:2
      {6.5, 13.0, 1.5, true},
      {7.5, 15.0, 1.25, true},              // 15 px
      {6.0, 12.0, 2.0, true},               // 12 px
      {6.984375, 13.984375, 1.0, false},    // 14 px: 1/64 px too wide per character
      {6.984375, 13.984375, 1.5, false},
      {6.984375, 13.984375, 2.0, false},
      {5.0, 9.984375, 1.0, true},           // 10 px: the shortfall never reaches half a pixel
      {5.0, 9.984375, 2.0, false},          // ...but does at twice the pixels
      {6.984375, 6.984375, 1.0, false},     // a Chinese character one column wide
      {7.0, 15.0, 1.0, false},              // a proportional face
      {0.0, 0.0, 1.0, false},               // nothing measured
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnsLineUp(c.narrow, c.wide, c.ratio), c.lineUp)
        << "narrow " << c.narrow << ", wide " << c.wide << ", pixel ratio " << c.ratio;
  }
}

TEST(ListFontRuleTest, OnlyTheRowsWidthCounts) {
  // 1/64 px a character moves a column by one pixel only after 32
  // characters at a ratio of 1.
  EXPECT_TRUE(ColumnsLineUp(5.0, 9.984375, 1.0, 64));
  EXPECT_FALSE(ColumnsLineUp(5.0, 9.984375, 1.0, 80));
}

TEST(ListFontSearchTest, FindsTheMonoFaceAtANearSizeOnEveryScaling) {
  const QStringList candidates = ListFontCandidates();
  ASSERT_FALSE(candidates.isEmpty()) << "no Chinese face at all: is fonts-noto-cjk installed?";
  EXPECT_EQ(candidates.front(), QStringLiteral("Noto Sans Mono CJK SC"));
  for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
    SCOPED_TRACE(::testing::Message() << "pixel ratio " << ratio);
    const ListFontChoice choice = FindListFont(candidates, ratio);
    EXPECT_EQ(choice.family, QStringLiteral("Noto Sans Mono CJK SC"));
    // 14 px is one 64th of a pixel off (see the rule's cases); 13 px is
    // the nearest size that keeps the columns.
    EXPECT_EQ(choice.pixelSize, 13);
    QFont font(choice.family);
    font.setPixelSize(choice.pixelSize);
    font.setKerning(false);
    const QFontMetricsF metrics(font);
    // A whole row of each kind ends on the same device pixel.
    const QString narrowRow(kListAlignedColumns, QLatin1Char('0'));
    const QString wideRow(kListAlignedColumns / 2, QChar(0x5175));
    EXPECT_EQ(qRound(metrics.horizontalAdvance(narrowRow) * ratio),
              qRound(metrics.horizontalAdvance(wideRow) * ratio));
  }
}

TEST(ListFontSearchTest, KeepsThePreferenceOrderAndSkipsFacesThatFail) {
  // The order asked for wins: JP before SC when asked so.
  EXPECT_EQ(FindListFont({QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans Mono CJK SC")}, 1.0)
                .family,
            QStringLiteral("Noto Sans Mono CJK JP"));
  // A proportional Chinese face fails at every size; a face that is not
  // installed is passed over.
  EXPECT_EQ(FindListFont({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("No Such Face"),
                          QStringLiteral("Noto Sans Mono CJK SC")},
                         1.5)
                .family,
            QStringLiteral("Noto Sans Mono CJK SC"));
}

TEST(ListFontSearchTest, NoFaceThatWorksGivesNoChoice) {
  for (const qreal ratio : {1.0, 1.5}) {
    const ListFontChoice choice =
        FindListFont({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("No Such Face")}, ratio);
    EXPECT_TRUE(choice.family.isEmpty()) << "pixel ratio " << ratio;
    EXPECT_EQ(choice.pixelSize, 0);
  }
  EXPECT_TRUE(FindListFont({}, 1.0).family.isEmpty());
}

TEST(ListFontSearchTest, TheWarningIsSaidOnceAndNamesThePackage) {
  const QString first = WarnListFontMissingOnce();
  EXPECT_TRUE(first.contains(QStringLiteral("fonts-noto-cjk"))) << first.toStdString();
  EXPECT_TRUE(WarnListFontMissingOnce().isEmpty());
}

}  // namespace
}  // namespace tarnwick::qt
