// The GetInteger, GetPoint, MorphOptions and Render dialogs.
#include <QLineEdit>
#include <QTest>

#include "app/SmallDialogs.h"
#include "tests/app/GuiFixture.h"

namespace quelvane {

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { TUserInterface::Hooks() = TUserInterface(); }

  void integerDialogShowsItsValueAndIgnoresLetters() {
    std::int16_t value = 30;
    TGetIntegerDialog dialog(nullptr, QStringLiteral("Set the amount of frames"), &value);
    QString shown;
    TUserInterface::Hooks().ExecDialog = [&](TDialog& d) {
      shown = d.GetDlgItemText(ID_VALUE);
      d.SetDlgItemText(ID_VALUE, QStringLiteral("abc"));
      d.Press(IDOK);
      return d.result();
    };
    QCOMPARE(dialog.Execute(), IDOK);
    QCOMPARE(shown, QStringLiteral("30"));
    QCOMPARE(value, std::int16_t{30});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Set the amount of frames"));
  }

  void numbersAreReadUnsigned_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("spaces") << "  7 " << 7;
    QTest::newRow("40000") << "40000" << -25536;
    QTest::newRow("65535") << "65535" << -1;
    QTest::newRow("65536") << "65536" << 5;
    QTest::newRow("leading zeros") << "0000012" << 12;
    QTest::newRow("zeros then too large") << "0065536" << 5;
    QTest::newRow("seven digits") << "1234567" << 5;
    QTest::newRow("sign") << "-3" << 5;
    QTest::newRow("plus") << "+3" << 5;
    QTest::newRow("empty") << "" << 5;
    QTest::newRow("trailing letters") << "12ab" << 5;
  }

  void numbersAreReadUnsigned() {
    QFETCH(QString, text);
    QFETCH(int, stored);
    std::int16_t value = 5;
    TGetIntegerDialog dialog(nullptr, QStringLiteral("Set new point size"), &value);
    TUserInterface::Hooks().ExecDialog = test::Type({{ID_VALUE, text}});
    QCOMPARE(dialog.Execute(), IDOK);
    QCOMPARE(int{value}, stored);
  }

  void aNegativeValueShowsAsItsUnsignedNumber() {
    std::int16_t value = -25536;
    TGetIntegerDialog dialog(nullptr, QStringLiteral("x"), &value);
    QString shown;
    TUserInterface::Hooks().ExecDialog = [&](TDialog& d) {
      shown = d.GetDlgItemText(ID_VALUE);
      d.Cancel();
      return d.result();
    };
    QCOMPARE(dialog.Execute(), IDCANCEL);
    QCOMPARE(shown, QStringLiteral("40000"));
  }

  void pointDialogStoresBothOrNeither() {
    TInt16Pair size{320, 200};
    TGetPointDialog dialog(nullptr, QStringLiteral("Set output resolution"), &size);
    TUserInterface::Hooks().ExecDialog = test::Type({{ID_X, "640"}, {ID_Y, "y"}});
    QCOMPARE(dialog.Execute(), IDOK);
    QCOMPARE(size.First, std::int16_t{320});
    QCOMPARE(size.Second, std::int16_t{200});
    TUserInterface::Hooks().ExecDialog = test::Type({{ID_X, "640"}, {ID_Y, "480"}});
    QCOMPARE(dialog.Execute(), IDOK);
    QCOMPARE(size.First, std::int16_t{640});
    QCOMPARE(size.Second, std::int16_t{480});
  }

  void morphOptionsShowTheRangeAndCancelLeavesIt() {
    TInt16Pair range{1, 30};
    TMorphOptionsDialog dialog(nullptr, QStringLiteral("Warp"), &range);
    QString from, to;
    TUserInterface::Hooks().ExecDialog = [&](TDialog& d) {
      from = d.GetDlgItemText(ID_FROM);
      to = d.GetDlgItemText(ID_TO);
      d.SetDlgItemText(ID_FROM, QStringLiteral("5"));
      d.SetDlgItemText(ID_TO, QStringLiteral("5"));
      d.Press(IDCANCEL);
      return d.result();
    };
    QCOMPARE(dialog.Execute(), IDCANCEL);
    QCOMPARE(from, QStringLiteral("1"));
    QCOMPARE(to, QStringLiteral("30"));
    QCOMPARE(range.First, std::int16_t{1});
    QCOMPARE(range.Second, std::int16_t{30});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Warp"));
  }

  // The Render dialog: the range as MorphOptions shows it, and the kind asked
  // for last; Ok stores both, Cancel neither, a field without a number
  // leaves the range.
  void renderOptionsShowRangeAndKind() {
    TInt16Pair range{1, 30};
    std::int16_t kind = MODE_WARP;
    TRenderOptionsDialog dialog(nullptr, &range, &kind);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Render"));
    QStringList shown;
    auto answer = [&](const QString& from, int kindButton, int closeWith) {
      return [&shown, from, kindButton, closeWith](TDialog& d) {
        shown = QStringList{d.GetDlgItemText(ID_FROM), d.GetDlgItemText(ID_TO),
                            d.IsDlgButtonChecked(ID_RENDERWARP) ? "warp" : "morph"};
        auto* edit = qobject_cast<QLineEdit*>(d.Control(ID_FROM));
        edit->clear();
        QTest::keyClicks(edit, from);
        QTest::mouseClick(d.Control(kindButton), Qt::LeftButton);
        d.Press(closeWith);
        return d.result();
      };
    };
    TUserInterface::Hooks().ExecDialog = answer("5", ID_RENDERMORPH, IDCANCEL);
    QCOMPARE(dialog.Execute(), IDCANCEL);
    QCOMPARE(shown, (QStringList{"1", "30", "warp"}));
    QCOMPARE(range.First, std::int16_t{1});
    QCOMPARE(kind, MODE_WARP);
    TUserInterface::Hooks().ExecDialog = answer("5", ID_RENDERMORPH, IDOK);
    QCOMPARE(dialog.Execute(), IDOK);
    QCOMPARE(range.First, std::int16_t{5});
    QCOMPARE(range.Second, std::int16_t{30});
    QCOMPARE(kind, MODE_MORPH);
    TUserInterface::Hooks().ExecDialog = answer("x", ID_RENDERWARP, IDOK);
    QCOMPARE(dialog.Execute(), IDOK);
    QCOMPARE(shown, (QStringList{"5", "30", "morph"}));
    QCOMPARE(range.First, std::int16_t{5});
    QCOMPARE(kind, MODE_WARP);
  }

  void fieldsTakeSevenCharacters() {
    TInt16Pair range{1, 2};
    TMorphOptionsDialog dialog(nullptr, QStringLiteral("Morph"), &range);
    for (int id : {ID_FROM, ID_TO}) {
      auto* edit = qobject_cast<QLineEdit*>(dialog.Control(id));
      QVERIFY(edit);
      edit->clear();
      QTest::keyClicks(edit, "123456789");
      QCOMPARE(edit->text(), QStringLiteral("1234567"));
    }
  }

  void templatesHaveTheirControlsInTabOrder() {
    std::int16_t value = 0;
    TGetIntegerDialog integer(nullptr, QStringLiteral("x"), &value);
    QVERIFY(integer.Control(ID_VALUE));
    QCOMPARE(integer.GetDlgItemText(IDOK), QStringLiteral("Ok"));
    QCOMPARE(integer.GetDlgItemText(IDCANCEL), QStringLiteral("Cancel"));
    TInt16Pair pair;
    TGetPointDialog point(nullptr, QStringLiteral("x"), &pair);
    QCOMPARE(point.Control(ID_X)->nextInFocusChain(), point.Control(ID_Y));
    TMorphOptionsDialog morph(nullptr, QStringLiteral("x"), &pair);
    QCOMPARE(morph.Control(ID_FROM)->nextInFocusChain(), morph.Control(ID_TO));
    QCOMPARE(morph.Control(ID_TO)->nextInFocusChain(), morph.Control(IDOK));
    std::int16_t kind = MODE_MORPH;
    TRenderOptionsDialog render(nullptr, &pair, &kind);
    QCOMPARE(render.Control(ID_TO)->nextInFocusChain(), render.Control(ID_RENDERMORPH));
    QCOMPARE(render.Control(ID_RENDERWARP)->nextInFocusChain(), render.Control(IDOK));
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::DialogsTest)
#include "DialogsTest.moc"
