// The desktop program's command numbers (the menu's "command" properties),
// its own window messages, the modes only the windows use and their timers.
// The one place these numbers are decided.
#pragma once

#include <cstdint>

#include "qt/platform/WindowMessage.h"

namespace quelvane {

constexpr int CM_MORPH = 2;
constexpr int CM_WARP = 3;
constexpr int CM_RESOLUTION = 10;
constexpr int CM_WINDOWOPTIONS = 14;
constexpr int CM_POINTSIZE = 19;
constexpr int CM_POINTCOLOR = 20;
constexpr int CM_SELCOLOR = 21;
constexpr int CM_LINECOLOR = 22;
constexpr int CM_ABOUT = 34;
constexpr int CM_HELPINDEX = 35;
constexpr int CM_OPENPICTURE = 36;
constexpr int CM_FILENEW = 24329;
constexpr int CM_FILEOPEN = 24330;
constexpr int CM_FILESAVE = 24333;
constexpr int CM_FILESAVEAS = 24334;
constexpr int CM_ARRANGEICONS = 24335;
constexpr int CM_TILECHILDREN = 24336;
constexpr int CM_CASCADECHILDREN = 24337;
constexpr int CM_EXIT = 24340;
constexpr int CM_EXPORTVIDEO = 40;  // File, Export video: beyond the original
// Beyond the original: the Edit menu.
constexpr int CM_EDITUNDO = 60;
constexpr int CM_EDITREDO = 61;
constexpr int CM_TRIANGULATE = 62;   // "&Triangulate"
constexpr int CM_BORDERPOINTS = 63;  // "Add &border points"
constexpr int CM_FACEPOINTS = 64;    // "Find &face points"
constexpr int CM_CHECKMESH = 65;     // "&Check mesh"
// Commands beyond the original program, numbered apart from its own.
constexpr int CM_RENDER = 200;        // "Re&nder From..To": the frames at once, on every core
constexpr int CM_OUTPUTFOLDER = 201;  // "Output &folder...": where the frames are written
// The live preview in the Result window, beyond the original; apart from the
// Render dialog's buttons (202, 203).
constexpr int CM_LIVEPREVIEW = 220;  // "&Live preview", checked: the Result window shows the frame being edited
constexpr int CM_PREVIEWWARP = 221;  // "Preview &as warp", checked: the preview warps instead of morphing
constexpr int CM_PLAYPREVIEW = 222;  // "&Play preview": every frame at 10 a second, from memory
// "&Original arithmetic", checked: runs map pixels with the original
// truncated coefficients instead of precisely.
constexpr int CM_ORIGINALARITHMETIC = 204;

constexpr unsigned WM_COMMAND = 0x0111;

constexpr unsigned WM_MORPHFRAME = WM_USER + 2;
constexpr unsigned WM_WARPFRAME = WM_USER + 3;
constexpr unsigned WM_PLAY = WM_USER + 4;
constexpr unsigned WM_STOP = WM_USER + 5;
constexpr unsigned WM_NEXTFRAME = WM_USER + 6;
constexpr unsigned WM_PREVFRAME = WM_USER + 7;
constexpr unsigned WM_INTERPOLATE = WM_USER + 8;
constexpr unsigned WM_SETFRAME = WM_USER + 9;

// What a view is doing, between the generator's MODE_IDLE (1) and MODE_MORPH (4).
constexpr std::int16_t MODE_DRAG = 2;
constexpr std::int16_t MODE_PLAY = 3;

constexpr int PLAY_TIMER_ID = 12;
constexpr int PLAY_INTERVAL_MS = 100;
// Play preview shows a frame every 100 ms too.
constexpr int PREVIEW_PLAY_INTERVAL_MS = 100;

}  // namespace quelvane
