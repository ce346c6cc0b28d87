// The three small number dialogs: one integer, a point (X and Y) and a frame
// range (From and To). Each shows its values unsigned and stores them only
// when Ok is pressed and the text is a number.
#pragma once

#include <cstdint>
#include <memory>

#include "qt/platform/Dialog.h"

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

// The range as MorphOptions asks for it, and whether to morph or to warp.
class TRenderOptionsDialog : public TPairDialog {
  Q_OBJECT

 public:
  // kind: MODE_MORPH or MODE_WARP, shown and stored when Ok is pressed.
  TRenderOptionsDialog(QWidget* parent, TInt16Pair* range, std::int16_t* kind);
  ~TRenderOptionsDialog() override;

 protected:
  void SetupWindow() override;
  bool CanClose() override;

 private:
  std::int16_t* Kind;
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
