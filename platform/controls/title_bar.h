#pragma once

class QWidget;

// The buttons of a fixed window's title bar.
enum class TitleBarButtons {
    None,  // a title and nothing else: no system menu, no buttons
    Close, // the system menu and the close button
};

// Tells an X11 window manager which title bar and which functions the
// window has, through _MOTIF_WM_HINTS with its decorations and functions
// both given: never minimise, maximise or resize, and close only with
// TitleBarButtons::Close. Qt gives a title bar without buttons only the
// functions, which leaves the decorations to the window manager. Does
// nothing off X11.
void setTitleBarButtons(QWidget *window, TitleBarButtons buttons);
