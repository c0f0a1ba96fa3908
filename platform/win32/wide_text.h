// UTF-8, the text of the game and toolkit, to UTF-16, the text of every Win32 call, and back.
#pragma once

#include <string>

namespace sorvane {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

}  // namespace sorvane
