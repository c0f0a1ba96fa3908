// DirectInput controllers read through mapping lines, skipping the ones XInput reads.
#define DIRECTINPUT_VERSION 0x0800
#include "platform/win32/direct_input_pads.h"

#include <dinput.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>

#include "platform/win32/wide_text.h"

namespace sorvane {

// The south button (cross, or B on a Switch pad), Start (options, plus), the D-pad on the first
// hat and the left stick on the first two axes, as these pads report themselves over USB and
// Bluetooth alike.
const char* const kDirectInputPadMappings =
    "030000004c050000c405000000000000,PS4 Controller,a:b1,b:b2,x:b0,y:b3,back:b8,start:b9,"
    "guide:b12,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,rightx:a2,"
    "righty:a5,platform:Windows,\n"
    "030000004c050000cc09000000000000,PS4 Controller,a:b1,b:b2,x:b0,y:b3,back:b8,start:b9,"
    "guide:b12,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,rightx:a2,"
    "righty:a5,platform:Windows,\n"
    "030000004c050000e60c000000000000,PS5 Controller,a:b1,b:b2,x:b0,y:b3,back:b8,start:b9,"
    "guide:b12,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,rightx:a2,"
    "righty:a5,platform:Windows,\n"
    "030000007e0500000920000000000000,Nintendo Switch Pro Controller,a:b0,b:b1,x:b2,y:b3,"
    "back:b8,start:b9,guide:b12,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,leftx:a0,"
    "lefty:a1,rightx:a2,righty:a3,platform:Windows,\n";

// Each environment mapping first removes whatever merged holds for the same guid and is then added
// at the end, so of two environment lines for one controller the later wins. Only the
// environment's errors are returned.
PadMappings DirectInputMappings(const std::string& environmentText) {
  PadMappings merged = ParsePadMappings(kDirectInputPadMappings, "Windows");
  PadMappings fromEnvironment = ParsePadMappings(environmentText, "Windows");
  for (PadMapping& mapping : fromEnvironment.mappings) {
    std::erase_if(merged.mappings,
                  [&mapping](const PadMapping& m) { return m.guid == mapping.guid; });
    merged.mappings.push_back(std::move(mapping));
  }
  merged.errors = std::move(fromEnvironment.errors);
  return merged;
}

// Adding half a step, 2250, rounds to the nearest of eight directions. 4500 gives 6750 / 4500 = 1,
// up and right; 35000 gives 37250 / 4500 = 8, which the remainder turns back into 0, up. The
// centred value is tested first, as the arithmetic would make a direction of it.
int HatFromPov(DWORD pov) {
  if (LOWORD(pov) == 0xFFFF) {
    return 0;
  }
  const int eighth = static_cast<int>(((pov + 2250) / 4500) % 8);
  constexpr std::array<int, 8> kMasks = {
      kHatUp,   kHatUp | kHatRight,  kHatRight, kHatRight | kHatDown,
      kHatDown, kHatDown | kHatLeft, kHatLeft,  kHatLeft | kHatUp,
  };
  return kMasks.at(static_cast<size_t>(eighth));
}

namespace {

using DirectInputCreateFn = HRESULT(WINAPI*)(HINSTANCE, DWORD, REFIID, LPVOID*, LPUNKNOWN);

// The axes in the order SDL numbers a DirectInput joystick's axes, as far as it has them.
constexpr std::array<DWORD, 8> kAxisOffsets = {
    DIJOFS_X,  DIJOFS_Y,  DIJOFS_Z,         DIJOFS_RX,
    DIJOFS_RY, DIJOFS_RZ, DIJOFS_SLIDER(0), DIJOFS_SLIDER(1),
};

// The vendor and product ids (as DirectInput packs them, product in the high word) of the
// controllers that XInput reads: their raw input names carry "IG_". Read by both APIs, they
// would count twice.
std::set<DWORD> XInputProducts() {
  std::set<DWORD> products;
  UINT count = 0;
  // With a null buffer the call only reports the count; the second call fills the list and returns
  // how many entries it wrote. When either fails the set is empty, and Enumerate then skips
  // nothing on XInput's account.
  if (GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) != 0 || count == 0) {
    return products;
  }
  std::vector<RAWINPUTDEVICELIST> list(count);
  const UINT listed = GetRawInputDeviceList(list.data(), &count, sizeof(RAWINPUTDEVICELIST));
  if (listed == static_cast<UINT>(-1)) {
    return products;
  }
  list.resize(listed);
  for (const RAWINPUTDEVICELIST& device : list) {
    if (device.dwType != RIM_TYPEHID) {
      continue;
    }
    UINT length = 0;
    GetRawInputDeviceInfoW(device.hDevice, RIDI_DEVICENAME, nullptr, &length);
    std::wstring name(length, L'\0');
    if (length == 0 || GetRawInputDeviceInfoW(device.hDevice, RIDI_DEVICENAME, name.data(),
                                              &length) == static_cast<UINT>(-1)) {
      continue;
    }
    RID_DEVICE_INFO info{};
    info.cbSize = sizeof(info);
    UINT size = sizeof(info);
    if (name.find(L"IG_") != std::wstring::npos &&
        GetRawInputDeviceInfoW(device.hDevice, RIDI_DEVICEINFO, &info, &size) !=
            static_cast<UINT>(-1)) {
      // Vendor 0x1234 and product 0x5678 become 0x56781234, the form of guidProduct.Data1, which
      // Enumerate looks up in this set.
      products.insert(static_cast<DWORD>(MAKELONG(info.hid.dwVendorId, info.hid.dwProductId)));
    }
  }
  return products;
}

}  // namespace

// One opened controller. It owns its DirectInput interface and gives it back in the destructor, so
// it cannot be copied: two copies would release the same interface twice. The interface may still
// be null when opening failed halfway.
struct DirectInputPads::Device {
  IDirectInputDevice8W* device = nullptr;
  GUID instance{};
  // Chosen from the mappings_ of the owning DirectInputPads, which must therefore not change while
  // devices are open.
  const PadMapping* mapping = nullptr;
  int pad = 0;
  // Byte offsets into DIJOYSTATE2 of the axes this controller has, in the order of kAxisOffsets.
  // Missing axes leave no gap: a pad with X, Y, Z and RZ only has RZ as its fourth axis, a3 in a
  // mapping line.
  std::vector<DWORD> axisOffsets;
  DWORD buttons = 0;
  DWORD hats = 0;
  // The state at the last poll, against which the next one is compared.
  PadState state;

  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device() {
    if (device != nullptr) {
      device->Unacquire();
      device->Release();
    }
  }

  // The joystick's state now; none once it is gone.
  std::optional<JoystickState> Read() {
    DIJOYSTATE2 raw{};
    // Some controllers deliver fresh data only when polled. The result matters only for a lost or
    // missing acquisition; any other failure shows up in GetDeviceState.
    HRESULT result = device->Poll();
    if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED) {
      device->Acquire();
    }
    result = device->GetDeviceState(sizeof(raw), &raw);
    // Access can be lost again between the two calls, so there is one more try. If that fails too
    // the controller counts as gone, and DirectInputPads::Poll drops it.
    if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED) {
      if (FAILED(device->Acquire())) {
        return std::nullopt;
      }
      result = device->GetDeviceState(sizeof(raw), &raw);
    }
    if (FAILED(result)) {
      return std::nullopt;
    }
    JoystickState joystick;
    const auto* bytes = reinterpret_cast<const BYTE*>(&raw);
    for (const DWORD offset : axisOffsets) {
      LONG value = 0;
      // The offset selects a LONG inside the raw state; copying its bytes reads it without a
      // pointer cast to another type.
      std::copy_n(bytes + offset, sizeof(value), reinterpret_cast<BYTE*>(&value));
      joystick.axes.push_back(std::clamp<int>(value, -32768, 32767));
    }
    for (DWORD i = 0; i < buttons && i < std::size(raw.rgbButtons); ++i) {
      joystick.buttons.push_back((raw.rgbButtons[i] & 0x80U) != 0);
    }
    for (DWORD i = 0; i < hats && i < std::size(raw.rgdwPOV); ++i) {
      joystick.hats.push_back(HatFromPov(raw.rgdwPOV[i]));
    }
    return joystick;
  }
};

namespace {

// The first call returns the length with the terminating null, the second the length without it,
// so the resize drops the terminator: for "abc" they return 4 and 3. An unset variable gives an
// empty string.
std::string EnvironmentMappings() {
  const DWORD length = GetEnvironmentVariableW(L"SDL_GAMECONTROLLERCONFIG", nullptr, 0);
  if (length == 0) {
    return {};
  }
  std::wstring value(length, L'\0');
  value.resize(GetEnvironmentVariableW(L"SDL_GAMECONTROLLERCONFIG", value.data(), length));
  return Narrow(value);
}

PadMappings MappingsTold() {
  PadMappings mappings = DirectInputMappings(EnvironmentMappings());
  ReportPadMappingErrors(mappings.errors);
  return mappings;
}

}  // namespace

DirectInputPads::DirectInputPads() : DirectInputPads(MappingsTold()) {}

// Any failure here leaves directInput_ null, and Poll then returns no events. The library stays
// loaded even if the interface could not be made; the destructor frees it.
DirectInputPads::DirectInputPads(PadMappings mappings)
    : mappings_(std::move(mappings)), library_(LoadLibraryW(L"dinput8.dll")) {
  if (library_ == nullptr) {
    return;
  }
  const auto create = reinterpret_cast<DirectInputCreateFn>(
      reinterpret_cast<void*>(GetProcAddress(library_, "DirectInput8Create")));
  IDirectInput8W* directInput = nullptr;
  if (create == nullptr ||
      FAILED(create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                    reinterpret_cast<LPVOID*>(&directInput), nullptr))) {
    return;
  }
  directInput_ = directInput;
}

// The order matters: the devices and the DirectInput object run code inside the library, so they
// are released before it is unloaded.
DirectInputPads::~DirectInputPads() {
  devices_.clear();
  if (directInput_ != nullptr) {
    static_cast<IDirectInput8W*>(directInput_)->Release();
  }
  if (library_ != nullptr) {
    FreeLibrary(library_);
  }
}

// Tells what the last Poll left open, so it is false before the first one.
bool DirectInputPads::AnyConnected() const { return !devices_.empty(); }

// Hands out each counted press once: the count grows in Poll and starts again from 0 here.
int DirectInputPads::TakeStartPresses() {
  const int presses = startPresses_;
  startPresses_ = 0;
  return presses;
}

void DirectInputPads::Enumerate(HWND window) {
  auto* directInput = static_cast<IDirectInput8W*>(directInput_);
  struct Found {
    GUID instance;
    DWORD product;
  };
  std::vector<Found> found;
  directInput->EnumDevices(
      DI8DEVCLASS_GAMECTRL,
      [](LPCDIDEVICEINSTANCEW instance, LPVOID context) -> BOOL {
        static_cast<std::vector<Found>*>(context)->push_back(
            {instance->guidInstance, instance->guidProduct.Data1});
        return DIENUM_CONTINUE;
      },
      &found, DIEDFL_ATTACHEDONLY);
  const std::set<DWORD> readByXInput = XInputProducts();
  // The ones still plugged in stay as they are, with their state; the rest are opened.
  std::vector<std::unique_ptr<Device>> kept;
  for (const Found& f : found) {
    const auto same = std::find_if(devices_.begin(), devices_.end(), [&f](const auto& d) {
      return IsEqualGUID(d->instance, f.instance);
    });
    if (same != devices_.end()) {
      kept.push_back(std::move(*same));
      continue;
    }
    if (readByXInput.contains(f.product)) {
      continue;
    }
    // The low word of the product value is the vendor id, the high word the product id.
    const PadMapping* mapping =
        FindPadMapping(mappings_.mappings, UsbJoystickGuid(LOWORD(f.product), HIWORD(f.product)));
    if (mapping == nullptr) {
      continue;  // a joystick without a mapping line: its layout is unknown
    }
    auto device = std::make_unique<Device>();
    device->instance = f.instance;
    device->mapping = mapping;
    if (FAILED(directInput->CreateDevice(f.instance, &device->device, nullptr))) {
      continue;
    }
    DIDEVCAPS caps{};
    caps.dwSize = sizeof(caps);
    // A controller that refuses one of these steps is skipped, and leaving the loop body releases
    // its interface. The data format has to be set before the device can be acquired.
    if (FAILED(device->device->SetDataFormat(&c_dfDIJoystick2)) ||
        FAILED(
            device->device->SetCooperativeLevel(window, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE)) ||
        FAILED(device->device->GetCapabilities(&caps))) {
      continue;
    }
    // Every axis over the range the format's sticks have.
    DIPROPRANGE range{};
    range.diph.dwSize = sizeof(range);
    range.diph.dwHeaderSize = sizeof(range.diph);
    range.diph.dwHow = DIPH_DEVICE;
    range.lMin = -32768;
    range.lMax = 32767;
    // DirectInput does not change the range of an acquired device, so this comes before Acquire.
    // DIPH_DEVICE applies it to the whole device and needs dwObj to be 0, as the initializer left
    // it.
    device->device->SetProperty(DIPROP_RANGE, &range.diph);  // NOLINT(performance-no-int-to-ptr)
    for (const DWORD offset : kAxisOffsets) {
      DIDEVICEOBJECTINSTANCEW object{};
      object.dwSize = sizeof(object);
      if (SUCCEEDED(device->device->GetObjectInfo(&object, offset, DIPH_BYOFFSET))) {
        device->axisOffsets.push_back(offset);
      }
    }
    device->buttons = caps.dwButtons;
    device->hats = caps.dwPOVs;
    // The number is used up only by a controller that was opened, and it never goes back: the
    // first gets 16, the next 17, and one that is unplugged and opened again gets a new id.
    device->pad = kFirstPad + nextPad_++;
    device->device->Acquire();
    kept.push_back(std::move(device));
  }
  // Devices still owned by the old list are destroyed by this assignment, which unacquires and
  // releases them.
  devices_ = std::move(kept);
}

// A rescan comes first, then each open controller is read and compared with its last state.
// Removals are found in both parts, and each takes the device out of devices_, so a pad is
// reported as removed only once.
std::vector<PadEvent> DirectInputPads::Poll(HWND window) {
  std::vector<PadEvent> events;
  if (directInput_ == nullptr) {
    return events;
  }
  if (rescan_) {
    rescan_ = false;
    // The ids are noted beforehand because Enumerate replaces devices_; an id missing afterwards
    // belongs to a controller that is gone.
    const std::vector<int> before = [this] {
      std::vector<int> pads;
      for (const auto& d : devices_) {
        pads.push_back(d->pad);
      }
      return pads;
    }();
    Enumerate(window);
    for (const int pad : before) {
      if (std::none_of(devices_.begin(), devices_.end(),
                       [pad](const auto& d) { return d->pad == pad; })) {
        events.push_back({PadEvent::Kind::kRemoved, pad, PadEvent::Button::kSouth, false,
                          PadEvent::Axis::kLeftX, 0});
      }
    }
  }
  for (auto it = devices_.begin(); it != devices_.end();) {
    Device& device = **it;
    const std::optional<JoystickState> joystick = device.Read();
    if (!joystick) {
      events.push_back({PadEvent::Kind::kRemoved, device.pad, PadEvent::Button::kSouth, false,
                        PadEvent::Axis::kLeftX, 0});
      // Erasing destroys the Device, so its id is read for the event before this. The controller
      // is looked for again only after Rescan.
      it = devices_.erase(it);
      continue;
    }
    const PadState now = ReadPadState(*device.mapping, *joystick);
    // Only the change from up to down counts, so Start held over many polls is one press.
    if (now.start && !device.state.start) {
      ++startPresses_;
    }
    const std::vector<PadEvent> changes = PadStateChanges(device.pad, device.state, now);
    events.insert(events.end(), changes.begin(), changes.end());
    device.state = now;
    ++it;
  }
  return events;
}

}  // namespace sorvane
