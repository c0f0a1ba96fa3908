// Whether a Linux desktop asks for less motion, read from the plain files the desktops keep the
// setting in, so no desktop library is needed: KDE's kdeglobals (an animation speed of 0) and
// GTK's settings.ini (gtk-enable-animations off), which Xfce, LXDE, MATE and KDE's own GTK
// settings bridge write. GNOME keeps its switch in dconf's binary database, not read here.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace sorvane {

// What a kdeglobals file says: [KDE] AnimationDurationFactor = 0 asks for less motion; none
// when the file does not say.
std::optional<bool> KdeAsksLessMotion(std::string_view kdeglobals);
// What a GTK settings.ini says: [Settings] gtk-enable-animations = false (or 0) asks for less
// motion; none when it does not say.
std::optional<bool> GtkAsksLessMotion(std::string_view settingsIni);

// The desktop's answer from the files under configHome ($XDG_CONFIG_HOME, or ~/.config):
// kdeglobals on a KDE desktop (currentDesktop is $XDG_CURRENT_DESKTOP), then GTK 4's and GTK 3's
// settings.ini. False when none of them says: animations are on by default everywhere.
bool DesktopAsksLessMotion(const std::filesystem::path& configHome,
                           std::string_view currentDesktop);

}  // namespace sorvane
