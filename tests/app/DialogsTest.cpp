// The GetInteger, GetPoint, MorphOptions and Render dialogs.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app/SmallDialogs.h"
#include "tests/app/GuiFixture.h"

namespace quelvane {

// Each test builds a dialog over a variable of its own and replaces the ExecDialog hook, so
// Execute() calls the test's function instead of waiting for a user. That function reads the
// fields, changes them, presses a button and returns the dialog's result; afterwards the test
// looks at what reached the variable. The dialogs hold pointers to their values, so the variable
// has to outlive the dialog. The hooks are global state shared by the tests, which is why
// cleanup() resets them.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this after every test function and data row, also after a failure. The hooks
  // capture local variables by reference and mustn't be called once those are gone.
  void cleanup() { TUserInterface::Hooks() = TUserInterface(); }

  void integerDialogShowsItsValueAndIgnoresLetters() {
    std::int16_t value = 30;
    TGetIntegerDialog dialog(nullptr, QStringLiteral("Set the amount of frames"), &value);
    QString shown;
    TUserInterface::Hooks().ExecDialog = [&](TDialog& d) {
      shown = d.GetDlgItemText(ID_VALUE);
      // The text is set directly and not typed, so it reaches the field whatever the field does
      // with keys. Ok still closes the dialog, and the variable keeps its 30.
      d.SetDlgItemText(ID_VALUE, QStringLiteral("abc"));
      d.Press(IDOK);
      return d.result();
    };
    QCOMPARE(dialog.Execute(), IDOK);
    QCOMPARE(shown, QStringLiteral("30"));
    QCOMPARE(value, std::int16_t{30});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Set the amount of frames"));
  }

  // The variable starts at 5, so a stored 5 means that the text was refused.
  void numbersAreReadUnsigned_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("spaces") << "  7 " << 7;
    // Numbers up to 65535 are accepted and kept in a signed 16-bit variable, so the upper half
    // comes out negative: 40000 - 65536 = -25536.
    QTest::newRow("40000") << "40000" << -25536;
    QTest::newRow("65535") << "65535" << -1;
    // The first number that no longer fits into 16 bits is refused; it isn't cut down to 0.
    QTest::newRow("65536") << "65536" << 5;
    QTest::newRow("leading zeros") << "0000012" << 12;
    // The value is what counts, not the digits: the zeros are skipped and 65536 is still too
    // large, while 0000012 in the row above is taken as 12.
    QTest::newRow("zeros then too large") << "0065536" << 5;
    QTest::newRow("seven digits") << "1234567" << 5;
    // Neither sign is accepted, not even a plus before a number that would fit.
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

  // The way back from the 40000 row: -25536 is shown as -25536 + 65536 = 40000, so a stored value
  // reads as it was typed.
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
    // The 640 is a good number, but the y beside it isn't, so neither is stored and Ok closes the
    // dialog all the same.
    TUserInterface::Hooks().ExecDialog = test::Type({{ID_X, "640"}, {ID_Y, "y"}});
    QCOMPARE(dialog.Execute(), IDOK);
    QCOMPARE(size.First, std::int16_t{320});
    QCOMPARE(size.Second, std::int16_t{200});
    // The same dialog object is run again, so the refused text of the first round mustn't carry
    // over.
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
      // Both fields hold valid new numbers by now, so an unchanged range shows that Cancel alone
      // kept them from being stored.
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

  // The Render dialog: the range, the frames and the kind asked for last; Ok
  // stores them, Cancel none, a field without a number leaves the range.
  void renderOptionsShowRangeAndKind() {
    TRenderChoice choice;
    // The kind is set before the dialog is built, so that it has something other than morph to
    // show.
    choice.Kind = MODE_WARP;
    TRenderOptionsDialog dialog(nullptr, &choice, 30);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Render"));
    QStringList shown;
    // Builds a hook for one round. The inner function runs after this one has returned, so it
    // copies the arguments and refers just to shown, which lives as long as the test.
    auto answer = [&](const QString& from, int kindButton, int closeWith) {
      return [&shown, from, kindButton, closeWith](TDialog& d) {
        shown = QStringList{d.GetDlgItemText(ID_FROM), d.GetDlgItemText(ID_TO), d.GetDlgItemText(ID_RENDERFRAMES),
                            d.IsDlgButtonChecked(ID_RENDERWARP) ? "warp" : "morph"};
        auto* edit = qobject_cast<QLineEdit*>(d.Control(ID_FROM));
        edit->clear();
        // Keys and a mouse click are sent to the controls here, so their own input handling takes
        // part.
        QTest::keyClicks(edit, from);
        QTest::mouseClick(d.Control(kindButton), Qt::LeftButton);
        d.Press(closeWith);
        return d.result();
      };
    };
    // Cancel comes after both the range and the kind were changed; the next round must start from
    // the old choice.
    TUserInterface::Hooks().ExecDialog = answer("5", ID_RENDERMORPH, IDCANCEL);
    QCOMPARE(dialog.Execute(), IDCANCEL);
    QCOMPARE(shown, (QStringList{"1", "30", "30", "warp"}));
    QCOMPARE(choice.From, 1);
    QCOMPARE(choice.Kind, MODE_WARP);
    TUserInterface::Hooks().ExecDialog = answer("5", ID_RENDERMORPH, IDOK);
    QCOMPARE(dialog.Execute(), IDOK);
    QCOMPARE(choice.From, 5);
    QCOMPARE(choice.To, 30);
    QCOMPARE(choice.Kind, MODE_MORPH);
    // With x in From the old 5 stays, but the kind is stored all the same. The shown list proves
    // that this round began with what the last Ok had stored.
    TUserInterface::Hooks().ExecDialog = answer("x", ID_RENDERWARP, IDOK);
    QCOMPARE(dialog.Execute(), IDOK);
    QCOMPARE(shown, (QStringList{"5", "30", "30", "morph"}));
    QCOMPARE(choice.From, 5);
    QCOMPARE(choice.Kind, MODE_WARP);
  }

  // Typing the frames and the timings as the user would: To follows the
  // frames while it stands at their end; an amount or a timing the renderer
  // can't take keeps the dialog open and says why.
  void renderOptionsTakeFramesAndTimings_data() {
    // An empty cell in the first four columns means that the field isn't touched.
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("message");  // empty: Ok closes the dialog
    QTest::addColumn<int>("storedTo");
    QTest::addColumn<int>("storedFrames");
    QTest::addColumn<QString>("storedShape");
    QTest::addColumn<QString>("storedColour");
    QTest::newRow("to follows the frames") << ""
                                           << "300"
                                           << ""
                                           << ""
                                           << "" << 300 << 300 << "linear"
                                           << "linear";
    // To has been moved away from the last frame, so raising the frames to 300 leaves it at 12.
    QTest::newRow("a to of its own stays") << "12"
                                           << "300"
                                           << ""
                                           << ""
                                           << "" << 12 << 300 << "linear"
                                           << "linear";
    QTest::newRow("timings from the list") << ""
                                           << "90"
                                           << "ease-in"
                                           << "ease-in-out"
                                           << "" << 90 << 90 << "ease-in"
                                           << "ease-in-out";
    QTest::newRow("a sigmoid typed in") << ""
                                        << "31"
                                        << "sigmoid:2.5"
                                        << "sigmoid:6"
                                        << "" << 31 << 31 << "sigmoid:2.5"
                                        << "sigmoid:6";
    // Two frames is the least amount accepted and 100000 the most, so 1 and, in the next row,
    // 100001 lie just outside.
    QTest::newRow("one frame") << ""
                               << "1"
                               << ""
                               << ""
                               << "between 2 and 100000" << 30 << 30 << "linear"
                               << "linear";
    QTest::newRow("too many frames") << ""
                                     << "100001"
                                     << ""
                                     << ""
                                     << "between 2 and 100000" << 30 << 30 << "linear"
                                     << "linear";
    // The 40 frames would be fine by themselves, but the bad timing keeps them from being stored
    // as well: it is all or nothing.
    QTest::newRow("an unknown timing") << ""
                                       << "40"
                                       << ""
                                       << "bounce"
                                       << "unknown timing 'bounce'" << 30 << 30 << "linear"
                                       << "linear";
    QTest::newRow("a sigmoid without K") << ""
                                         << "40"
                                         << "sigmoid"
                                         << ""
                                         << "as sigmoid:K" << 30 << 30 << "linear"
                                         << "linear";
  }

  void renderOptionsTakeFramesAndTimings() {
    QFETCH(QString, to);
    QFETCH(QString, frames);
    QFETCH(QString, shape);
    QFETCH(QString, colour);
    QFETCH(QString, message);
    TRenderChoice choice;
    TRenderOptionsDialog dialog(nullptr, &choice, 30);
    QStringList messages;
    TUserInterface::Hooks().MessageBox = [&](const QString& text, const QString&) { messages << text; };
    bool closed = false;
    TUserInterface::Hooks().ExecDialog = [&](TDialog& d) {
      // Replaces a field's text as a user would, by selecting it, deleting it and typing. The
      // timings are editable list boxes, so the keys must go to the line edit inside.
      auto type = [&](int id, const QString& text) {
        if (text.isEmpty()) return;
        QWidget* control = d.Control(id);
        if (auto* box = qobject_cast<QComboBox*>(control)) control = box->lineEdit();
        auto* edit = qobject_cast<QLineEdit*>(control);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
      };
      // To has to be typed before the frames. The other way round it would already have followed
      // them, and the row where it keeps its own value would prove nothing.
      type(ID_TO, to);
      type(ID_RENDERFRAMES, frames);
      type(ID_SHAPETIMING, shape);
      type(ID_COLOURTIMING, colour);
      QTest::mouseClick(d.Control(IDOK), Qt::LeftButton);
      // Taken before the Cancel below, which changes the dialog's state. A refused Ok leaves the
      // dialog visible, so it has to be ended that way for Execute() to return cleanly.
      closed = !d.isVisible() && d.result() == IDOK;
      d.Press(IDCANCEL);
      return d.result();
    };
    dialog.Execute();
    if (message.isEmpty()) {
      QVERIFY(closed);
      QCOMPARE(messages, QStringList());
    } else {
      QVERIFY(!closed);
      QCOMPARE(messages.size(), 1);
      QVERIFY2(messages.front().contains(message), qPrintable(messages.front()));
    }
    // QTEST fetches the expected value from the named column itself, so the stored columns need no
    // QFETCH above.
    QTEST(choice.To, "storedTo");
    QTEST(choice.Frames, "storedFrames");
    QTEST(QString::fromStdString(choice.Shape.Name()), "storedShape");
    QTEST(QString::fromStdString(choice.Colour.Name()), "storedColour");
  }

  void fieldsTakeSevenCharacters() {
    TInt16Pair range{1, 2};
    TMorphOptionsDialog dialog(nullptr, QStringLiteral("Morph"), &range);
    for (int id : {ID_FROM, ID_TO}) {
      auto* edit = qobject_cast<QLineEdit*>(dialog.Control(id));
      QVERIFY(edit);
      edit->clear();
      // Nine keys are sent and the last two are dropped. Seven characters still leave room for
      // numbers above 65535, so the range check stays necessary.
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
    // Here the next widget in the focus chain is compared directly, since plain edit fields have
    // no inner widget that takes the focus.
    QCOMPARE(point.Control(ID_X)->nextInFocusChain(), point.Control(ID_Y));
    TMorphOptionsDialog morph(nullptr, QStringLiteral("x"), &pair);
    QCOMPARE(morph.Control(ID_FROM)->nextInFocusChain(), morph.Control(ID_TO));
    QCOMPARE(morph.Control(ID_TO)->nextInFocusChain(), morph.Control(IDOK));
    TRenderChoice choice;
    TRenderOptionsDialog render(nullptr, &choice, 30);
    // An editable list box takes the focus in its text field.
    auto nextTabStop = [&](int id) {
      // Follows the chain past widgets that Tab doesn't reach and past the starting control's own
      // children, such as a list box's text field.
      QWidget* from = render.Control(id);
      QWidget* w = from->nextInFocusChain();
      while (!(w->focusPolicy() & Qt::TabFocus) || w->parentWidget() == from) w = w->nextInFocusChain();
      // Stopping at a list box's inner text field counts as reaching the list box, so the result
      // can be compared with Control().
      return qobject_cast<QComboBox*>(w->parentWidget()) ? w->parentWidget() : w;
    };
    QCOMPARE(nextTabStop(ID_TO), render.Control(ID_RENDERFRAMES));
    QCOMPARE(nextTabStop(ID_RENDERFRAMES), render.Control(ID_RENDERMORPH));
    QCOMPARE(nextTabStop(ID_RENDERWARP), render.Control(ID_SHAPETIMING));
    QCOMPARE(nextTabStop(ID_SHAPETIMING), render.Control(ID_COLOURTIMING));
    QCOMPARE(nextTabStop(ID_COLOURTIMING), render.Control(IDOK));
  }
};

}  // namespace quelvane

// The .moc include below holds the generated code for this class's slots, by which Qt Test finds
// the tests, their data functions and cleanup() by name.
QTEST_MAIN(quelvane::DialogsTest)
#include "DialogsTest.moc"
