// Whether a Linux desktop asks for less motion, read from the files the desktops keep the
// setting in, so no desktop library is needed: KDE's kdeglobals (an animation speed of 0),
// GNOME's dconf database (enable-animations off), and GTK's settings.ini
// (gtk-enable-animations off), which Xfce, LXDE, MATE and KDE's own GTK settings bridge write.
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

// What dconf's user database says: /org/gnome/desktop/interface/enable-animations false asks
// for less motion; none when it does not say (GNOME's default is on).
std::optional<bool> GnomeAsksLessMotion(std::string_view dconfUser);

// The desktop's answer from the files under configHome ($XDG_CONFIG_HOME, or ~/.config). The
// desktop in use speaks first (currentDesktop is $XDG_CURRENT_DESKTOP): kdeglobals on KDE,
// dconf/user on GNOME and the desktops built on it ("ubuntu:GNOME"); then GTK 4's and GTK 3's
// settings.ini, on every desktop. Each desktop's own file is read only on it, as another
// desktop's may be left from an earlier session. False when none of them says: animations are
// on by default everywhere.
bool DesktopAsksLessMotion(const std::filesystem::path& configHome,
                           std::string_view currentDesktop);

}  // namespace sorvane
