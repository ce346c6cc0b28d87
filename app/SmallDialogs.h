// The three small number dialogs: one integer, a point (X and Y) and a frame
// range (From and To). Each shows its values unsigned and stores them only
// when Ok is pressed and the text is a number.
#pragma once

#include <cstdint>
#include <memory>

#include "qt/platform/Dialog.h"
#include "render/Modes.h"
#include "render/Timing.h"

class Ui_GetInteger;
class Ui_GetPoint;
class Ui_MorphOptions;
class Ui_RenderOptions;
class Ui_About;

namespace quelvane {

constexpr int ID_VALUE = 29;
constexpr int ID_X = 30;
constexpr int ID_Y = 31;
constexpr int ID_FROM = 32;
constexpr int ID_TO = 33;
constexpr int ID_RENDERMORPH = 202;
constexpr int ID_RENDERWARP = 203;
constexpr int ID_RENDERFRAMES = 204;
constexpr int ID_SHAPETIMING = 205;
constexpr int ID_COLOURTIMING = 206;

struct TInt16Pair {
  std::int16_t First = 0;
  std::int16_t Second = 0;
};

class TGetIntegerDialog : public TDialog {
  Q_OBJECT

 public:
  TGetIntegerDialog(QWidget* parent, const QString& caption, std::int16_t* target);
  ~TGetIntegerDialog() override;

 protected:
  void SetupWindow() override;
  bool CanClose() override;

 private:
  std::int16_t* Target;
  std::unique_ptr<Ui_GetInteger> Ui;
};

// Two numbers read together: both are stored, or neither.
class TPairDialog : public TDialog {
  Q_OBJECT

 public:
  TPairDialog(QWidget* parent, TInt16Pair* target, int firstId, int secondId);

 protected:
  void Init(const QString& caption);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  TInt16Pair* Target;
  int FirstId, SecondId;
};

class TGetPointDialog : public TPairDialog {
  Q_OBJECT

 public:
  TGetPointDialog(QWidget* parent, const QString& caption, TInt16Pair* target);
  ~TGetPointDialog() override;

 private:
  std::unique_ptr<Ui_GetPoint> Ui;
};

class TMorphOptionsDialog : public TPairDialog {
  Q_OBJECT

 public:
  TMorphOptionsDialog(QWidget* parent, const QString& caption, TInt16Pair* target);
  ~TMorphOptionsDialog() override;

 private:
  std::unique_ptr<Ui_MorphOptions> Ui;
};

// What Render From..To asks for: the range, counted from 1 in output frames,
// how many output frames the project's frames become, whether to morph or to
// warp, and the shape and colour timing.
struct TRenderChoice {
  int From = 1;
  int To = 30;
  int Frames = 30;
  std::int16_t Kind = MODE_MORPH;
  TTimingCurve Shape;
  TTimingCurve Colour;
};

// The Render dialog. Ok stores the range and the frames when all three are
// numbers, the kind, and the timings; an amount of frames outside 2 .. 100000
// (other than the project's own) or a timing it does not know keeps the
// dialog open with a message saying why. While To stands at the amount of
// frames, it follows a new amount typed in.
class TRenderOptionsDialog : public TDialog {
  Q_OBJECT

 public:
  // projectFrames: the project's N, always a valid amount of frames.
  TRenderOptionsDialog(QWidget* parent, TRenderChoice* choice, int projectFrames);
  ~TRenderOptionsDialog() override;

 protected:
  void SetupWindow() override;
  bool CanClose() override;

 private:
  void FramesEdited(const QString& text);

  TRenderChoice* Choice;
  int ProjectFrames;
  QString ShownFrames;  // the amount of frames before the latest edit
  std::unique_ptr<Ui_RenderOptions> Ui;
};

class TAboutDialog : public TDialog {
  Q_OBJECT

 public:
  explicit TAboutDialog(QWidget* parent);
  ~TAboutDialog() override;

 private:
  std::unique_ptr<Ui_About> Ui;
};

}  // namespace quelvane
