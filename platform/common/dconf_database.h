// One boolean read from a dconf database (~/.config/dconf/user): the GVDB file GNOME keeps its
// settings in, read with no library. The file is outside input: every offset is checked.
#pragma once

#include <optional>
#include <string_view>

namespace sorvane {

// The boolean the database's bytes hold under key, a full dconf path such as
// "/org/gnome/desktop/interface/enable-animations"; none when the key is not there, holds
// another type, or the bytes are no database this reader knows.
std::optional<bool> DconfBoolean(std::string_view database, std::string_view key);

}  // namespace sorvane
