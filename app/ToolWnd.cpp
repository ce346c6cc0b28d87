/*
 * Builds the floating tool box with fixed positions and turns its button presses into posted
 * messages. A click runs the lambda set in AddButton, which calls Press; Press reads the fields it
 * needs through ReadFrameField and posts to the frame or to the active child. Reading a field also
 * rewrites it, so the user sees the number that was really sent. Dragging and changes of the area
 * both end in MoveWithin, the one place that limits the position.
 */
#include "app/ToolWnd.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "app/ViewHost.h"
#include "platform/Wrap.h"
#include "resources/CommandIds.h"

namespace quelvane {
namespace {

constexpr int BodyWidth = 140;
constexpr int BodyHeight = 180;
constexpr int FieldLength = 8;  // characters, as the field's text length with its zero is 9

}  // namespace

// For " -12x" the blank is skipped, the sign sets negative, value goes 1 and then 12, the x ends
// the loop and -12 is returned.
std::int32_t ReadDecimal(const QString& text) {
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
  bool negative = false;
  // The increment steps over either sign, but only a minus makes the result negative.
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) negative = text[i++] == QLatin1Char('-');
  std::int32_t value = 0;
  for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
    value = Add32(Mul32(value, 10), text[i].unicode() - '0');
  return negative ? Sub32(0, value) : value;
}

TToolWnd::TToolWnd(TViewHost& frame, const QString& title) : QFrame(frame.FrameWindow()), Frame(frame) {
  setObjectName(QStringLiteral("ToolBox"));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setWindowTitle(title);
  Caption = new QLabel(title, this);
  Caption->setObjectName(QStringLiteral("Caption"));
  Caption->setAutoFillBackground(true);
  QPalette p = Caption->palette();
  // The colours are read from the Active group and set for all groups, so the caption looks the
  // same when the window is inactive. The darker shade sets it apart from the body, which has the
  // plain highlight colour.
  p.setColor(QPalette::Window, p.color(QPalette::Active, QPalette::Highlight).darker(130));
  p.setColor(QPalette::WindowText, p.color(QPalette::Active, QPalette::HighlightedText));
  Caption->setPalette(p);
  Caption->setContentsMargins(4, 0, 4, 0);
  Caption->setCursor(Qt::SizeAllCursor);
  const int captionHeight = Caption->sizeHint().height() + 2;
  Caption->setGeometry(1, 1, BodyWidth, captionHeight);
  Body = new QWidget(this);
  Body->setGeometry(1, 1 + captionHeight, BodyWidth, BodyHeight);
  // The background shows the selection colour between the controls.
  Body->setAutoFillBackground(true);
  QPalette bp = Body->palette();
  bp.setColor(QPalette::Window, bp.color(QPalette::Active, QPalette::Highlight));
  Body->setPalette(bp);
  // The 2 extra pixels each way are the frame's line on both sides, matching the offset of 1 at
  // which Caption and Body are placed.
  setFixedSize(BodyWidth + 2, BodyHeight + captionHeight + 2);

  AddButton(ID_MORPHBUTTON, QStringLiteral("Morph"), 0, 0, 70, 20);
  AddButton(ID_WARPBUTTON, QStringLiteral("Warp"), 70, 0, 70, 20);
  AddButton(ID_PREVBUTTON, QStringLiteral("<"), 0, 20, 20, 50);
  FrameEdit = AddEdit(QString(), 20, 20, 100, 30);
  AddButton(ID_NEXTBUTTON, QStringLiteral(">"), 120, 20, 20, 50);
  AddButton(ID_SETFRAMEBUTTON, QStringLiteral("Set frame"), 20, 50, 100, 20);
  AddButton(ID_PLAYBUTTON, QStringLiteral("Play"), 0, 80, 70, 20);
  AddButton(ID_STOPBUTTON, QStringLiteral("Stop"), 70, 80, 70, 20);
  auto* from = new QLabel(QStringLiteral("From:"), Body);
  from->setGeometry(0, 100, 50, 30);
  auto* to = new QLabel(QStringLiteral("To:"), Body);
  to->setGeometry(0, 130, 50, 30);
  AddButton(ID_INTERPOLATEBUTTON, QStringLiteral("Interpolate"), 0, 160, 140, 20);
  FromEdit = AddEdit(QStringLiteral("1"), 50, 100, 90, 30);
  // This is the frame count at construction; a later change of it reaches this field only through
  // WriteFrameField or the clamping in ReadFrameField.
  ToEdit = AddEdit(QString::number(frame.FrameCount()), 50, 130, 90, 30);
  FrameEdit->setObjectName(QStringLiteral("FrameEdit"));
  FromEdit->setObjectName(QStringLiteral("FromEdit"));
  ToEdit->setObjectName(QStringLiteral("ToEdit"));
}

QPushButton* TToolWnd::AddButton(int id, const QString& text, int x, int y, int w, int h) {
  auto* button = new QPushButton(text, Body);
  button->setGeometry(x, y, w, h);
  button->setAutoDefault(false);
  button->setDefault(false);
  // Without focus of its own, a clicked button leaves the keyboard where it was, for example in a
  // field being edited.
  button->setFocusPolicy(Qt::NoFocus);
  // Button finds a control by this property, so a button made without it could not be looked up by
  // its id.
  button->setProperty("controlId", id);
  connect(button, &QPushButton::clicked, this, [this, id] { Press(id); });
  return button;
}

QLineEdit* TToolWnd::AddEdit(const QString& text, int x, int y, int w, int h) {
  auto* edit = new QLineEdit(text, Body);
  edit->setGeometry(x, y, w, h);
  edit->setMaxLength(FieldLength);
  return edit;
}

QPushButton* TToolWnd::Button(int id) const {
  for (QPushButton* b : Body->findChildren<QPushButton*>())
    if (b->property("controlId").toInt() == id) return b;
  return nullptr;
}

QString TToolWnd::Title() const { return Caption->text(); }

void TToolWnd::WriteFrameField(QLineEdit* field, int n) { field->setText(QString::number(n)); }

// With 5 frames, "9" becomes 5 in the field and returns 4. An empty field reads as 0, becomes 1
// and returns 0.
std::int16_t TToolWnd::ReadFrameField(QLineEdit* field) {
  const std::int32_t n = Frame.FrameCount();
  std::int32_t number = ReadDecimal(field->text().left(FieldLength));
  if (number >= n) number = n;
  // The lower limit comes last, so that a frame count of 0 still gives number 1 and index 0, not a
  // negative index.
  if (number <= 0) number = 1;
  WriteFrameField(field, number);
  return static_cast<std::int16_t>(number - 1);
}

// From 4 and To 2 read as indices 3 and 1; To is then rewritten as 4 and the result is {3, 3}, a
// range of one frame.
std::pair<std::int16_t, std::int16_t> TToolWnd::ReadFrameRange() {
  const std::int16_t first = ReadFrameField(FromEdit);
  std::int16_t last = ReadFrameField(ToEdit);
  if (last < first) {
    WriteFrameField(ToEdit, first + 1);
    last = first;
  }
  return {first, last};
}

void TToolWnd::Press(int id) {
  QObject* child = Frame.ActiveChild();
  // Kept as a lambda so that From and To are read, and perhaps rewritten, only for the buttons
  // that send a range.
  auto range = [this] {
    const auto [first, last] = ReadFrameRange();
    return MakeLong(static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last));
  };
  switch (id) {
    case ID_PREVBUTTON:
      PostMessage(child, WM_PREVFRAME);
      break;
    case ID_NEXTBUTTON:
      PostMessage(child, WM_NEXTFRAME);
      break;
    case ID_SETFRAMEBUTTON:
      PostMessage(child, WM_SETFRAME, static_cast<WPARAM>(ReadFrameField(FrameEdit)));
      break;
    case ID_MORPHBUTTON:
      PostMessage(Frame.FrameWindow(), WM_MORPHFRAME, static_cast<WPARAM>(ReadFrameField(FrameEdit)));
      break;
    case ID_WARPBUTTON:
      PostMessage(Frame.FrameWindow(), WM_WARPFRAME, static_cast<WPARAM>(ReadFrameField(FrameEdit)));
      break;
    case ID_PLAYBUTTON:
      PostMessage(child, WM_PLAY, 0, range());
      break;
    case ID_STOPBUTTON:
      // Playing is started in the child and generating through the frame, so Stop has to reach
      // both.
      PostMessage(Frame.FrameWindow(), WM_STOP);
      PostMessage(child, WM_STOP);
      break;
    case ID_INTERPOLATEBUTTON:
      PostMessage(Frame.FrameWindow(), WM_INTERPOLATE, 0, range());
      break;
    default:
      break;
  }
}

void TToolWnd::SetArea(const QRect& area) {
  Area = area;
  MoveWithin(pos());
}

// A box larger than the area keeps its caption in it, at the area's top left.
void TToolWnd::MoveWithin(const QPoint& target) {
  // Until SetArea has given a valid area, the parent's whole rectangle is the limit; without a
  // parent the target is taken as it is.
  const QRect area = Area.isValid() ? Area : (parentWidget() ? parentWidget()->rect() : QRect(target, size()));
  // QRect's right() is left + width - 1, hence the + 1: an area from 0 of width 800 and a box 142
  // wide allow x from 0 to 658. The inner max keeps the upper bound from falling below the lower
  // one, which std::clamp requires.
  move(std::clamp(target.x(), area.left(), std::max(area.left(), area.right() + 1 - width())),
       std::clamp(target.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
}

void TToolWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && Caption->geometry().contains(event->position().toPoint())) {
    Dragging = true;
    // The grip point within the box is kept for the whole drag, so the box does not jump to put
    // its corner under the pointer.
    DragOffset = event->position().toPoint();
    raise();
    return;
  }
  QFrame::mousePressEvent(event);
}

void TToolWnd::mouseMoveEvent(QMouseEvent* event) {
  if (Dragging && parentWidget()) {
    // Set on movement, not on the press, so a mere click on the caption does not count as moving
    // the box. SetArea leaves the flag alone.
    Moved = true;
    // A box at (10, 10) gripped at (5, 5), with the pointer now at (25, 5) inside it, gives (35,
    // 15) in the parent and so a new corner at (30, 10).
    MoveWithin(mapToParent(event->position().toPoint()) - DragOffset);
    return;
  }
  QFrame::mouseMoveEvent(event);
}

void TToolWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (Dragging && event->button() == Qt::LeftButton) {
    Dragging = false;
    return;
  }
  QFrame::mouseReleaseEvent(event);
}

}  // namespace quelvane
