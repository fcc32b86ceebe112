#pragma once

#include <QtGlobal>

// Whether a window can be shown: a display named in the environment, or a
// platform chosen by hand (offscreen in tests). Without one, Qt aborts.
inline bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// What the commands say, after their name, when displayAvailable() is false.
inline constexpr const char *noDisplayText =
    "pencereyi gösterecek ekran yok (ne DISPLAY ne WAYLAND_DISPLAY tanımlı)";
