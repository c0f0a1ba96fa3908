// The program's folder, a writability probe and the known folder for application data.
#include "platform/win32/win32_directories.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <shlobj.h>

#include <string>
#include <system_error>

namespace sorvane {

namespace fs = std::filesystem;

Win32Directories ChooseWin32Directories(const fs::path& programDir,
                                        const std::function<bool(const fs::path&)>& writable,
                                        const std::function<std::optional<fs::path>()>& appData) {
  Win32Directories dirs{programDir, programDir, std::nullopt};
  const std::optional<fs::path> base = appData();
  if (writable(programDir)) {
    if (base) {
      dirs.otherData = *base / "Sorvane";
    }
    return dirs;
  }
  if (base) {
    const fs::path own = *base / "Sorvane";
    std::error_code ec;
    fs::create_directories(own, ec);
    if (fs::is_directory(own, ec)) {
      dirs.data = own;
      dirs.otherData = programDir;
    }
  }
  return dirs;
}

fs::path ExecutableDir() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) {
      std::error_code ec;
      return fs::current_path(ec);
    }
    if (n < buffer.size()) {
      buffer.resize(n);
      return fs::path(buffer).parent_path();
    }
    buffer.resize(buffer.size() * 2);  // the path was cut: ask again with more room
  }
}

bool FolderWritable(const fs::path& folder) {
  const fs::path probe =
      folder / (L"sorvane-write-test-" + std::to_wstring(GetCurrentProcessId()) + L".tmp");
  // Created new and deleted when closed, so nothing stays behind even if the program dies.
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  CloseHandle(file);
  return true;
}

std::optional<fs::path> RoamingAppData() {
  PWSTR raw = nullptr;
  std::optional<fs::path> path;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &raw) == S_OK &&
      raw != nullptr) {
    path = fs::path(raw);
  }
  CoTaskMemFree(raw);
  return path;
}

Win32Directories ProgramDirectories() {
  return ChooseWin32Directories(ExecutableDir(), FolderWritable, RoamingAppData);
}

}  // namespace sorvane
