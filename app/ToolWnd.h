// The floating tool box over the MDI client: a child window of the frame
// with its own caption bar, dragged by it. Its buttons post the program's
// messages to the frame or to the active child; three fields hold frame
// numbers counted from 1.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quelvane {

class TViewHost;

constexpr int ID_MORPHBUTTON = 2;
constexpr int ID_WARPBUTTON = 3;
constexpr int ID_PLAYBUTTON = 4;
constexpr int ID_STOPBUTTON = 5;
constexpr int ID_NEXTBUTTON = 6;
constexpr int ID_PREVBUTTON = 7;
constexpr int ID_INTERPOLATEBUTTON = 8;
constexpr int ID_SETFRAMEBUTTON = 9;

class TToolWnd : public QFrame {
  Q_OBJECT

 public:
  TToolWnd(TViewHost& frame, const QString& title);
  QString Title() const;

  QLineEdit* FromEdit = nullptr;
  QLineEdit* ToEdit = nullptr;
  QLineEdit* FrameEdit = nullptr;
  QPushButton* Button(int id) const;

  void WriteFrameField(QLineEdit* field, int n);
  // The field's number brought into 1 .. N and written back; returned from 0.
  std::int16_t ReadFrameField(QLineEdit* field);
  // From and To as frame indices, first ≤ last.
  std::pair<std::int16_t, std::int16_t> ReadFrameRange();
  // What a press of button id does.
  void Press(int id);
  // The part of the frame the box stays in (the client area, in the frame's
  // coordinates); the box is moved back into it at once.
  void SetArea(const QRect& area);
  // Moves the box's top left corner towards target, keeping it in the area.
  void MoveWithin(const QPoint& target);
  // Whether the user has dragged the box somewhere of their own.
  bool MovedByUser() const { return Moved; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPushButton* AddButton(int id, const QString& text, int x, int y, int w, int h);
  QLineEdit* AddEdit(const QString& text, int x, int y, int w, int h);

  TViewHost& Frame;
  QLabel* Caption;
  QWidget* Body;
  bool Dragging = false;
  bool Moved = false;
  QPoint DragOffset;
  QRect Area;
};

// A decimal number as the C library reads one: blanks, a sign, then digits
// up to the first other character; no digits give 0.
std::int32_t ReadDecimal(const QString& text);

}  // namespace quelvane
