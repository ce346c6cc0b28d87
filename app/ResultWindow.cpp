#include "app/ResultWindow.h"

#include <new>

#include "platform/Units.h"
#include "platform/qt/UserInterface.h"

namespace quelvane {

TResultWindow::TResultWindow(TViewHost& frame, const char* name, QWidget* parent)
    : TAnimWindow(frame, name, parent), MainFrame(frame) {
  ZoomWidth = DEFAULT_OUTPUT_WIDTH;
  ZoomHeight = DEFAULT_OUTPUT_HEIGHT;
  Dib = std::make_unique<TDib24>(DEFAULT_OUTPUT_WIDTH, DEFAULT_OUTPUT_HEIGHT);
  Responses.Add(WM_TIMER, [this](WPARAM, LPARAM) {
    Generator.WMTimer();
    MainFrame.GenerationProgressed();
    return LPARAM{0};
  });
}

TResultWindow::~TResultWindow() {
  // The frame's count goes with it; the run ends quietly.
  if (Generator.Running()) Generator.StopGenerating();
}

bool TResultWindow::StartGenerating(const TDib* start, const TDib* final, const TDib* background, TMorphMesh& mesh,
                                    std::int16_t from, std::int16_t to, std::int16_t kind) {
  // Memory running out part way leaves no half-started run behind.
  try {
    if (!Generator.StartGenerating(start, final, background, mesh, from, to, kind)) return false;
  } catch (const std::bad_alloc&) {
    Generator.StopGenerating();
    return false;
  }
  MainFrame.GenerationProgressed();
  return true;
}

void TResultWindow::AdoptPicture(std::unique_ptr<TDib> picture) {
  if (!dynamic_cast<TDib24*>(picture.get())) {
    auto converted = std::make_unique<TDib24>(picture->Width(), picture->Height());
    if (converted->IsEmpty()) {
      TUserInterface::ShowMessage(QStringLiteral("Couldn't create a bitmap from the file"));
      return;
    }
    converted->CopyResampled(*picture);
    picture = std::move(converted);
  }
  SetDib(std::move(picture));
}

void TResultWindow::UpdateCaption(std::int16_t mode, std::int16_t frame) {
  Mode = mode;
  Frame = frame;
  TAnimWindow::UpdateCaption();
}

void TResultWindow::ChangeGenerating(int delta) {
  if (delta > 0) MainFrame.GeneratingRaised();
  if (delta < 0) MainFrame.GeneratingLowered();
}

}  // namespace quelvane
