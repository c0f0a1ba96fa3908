// The languages the game's texts come in; chosen once at start-up.
#pragma once

namespace sorvane {

enum class Language {
  kJapanese,  // the default, whatever the system's locale
  kEnglish,
};

}  // namespace sorvane
