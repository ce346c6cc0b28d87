// The question before unsaved changes to the project would be lost.
#pragma once

class QWidget;

namespace quelvane {

class TSavePrompt {
 public:
  enum TAnswer { Save, Discard, Cancel };

  // "Save changes to the project?" with Save, Discard and Cancel; Escape
  // and closing the box answer Cancel.
  static TAnswer Ask(QWidget* owner);
};

}  // namespace quelvane
