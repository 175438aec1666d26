/*
 * Registers the window class, creates the top-level window and routes its messages to the
 * callbacks in MainWindowEvents. createMainWindow hands a heap-allocated state to CreateWindowExW;
 * the window procedure stores it on the window at WM_NCCREATE, reads it back on later messages and
 * frees it at WM_DESTROY. Settings hold sizes in logical pixels, which outerSize turns into outer
 * pixels for the DPI in force.
 */
#include "win/main_window.h"

#include "win/wide_text.h"

namespace tamiro::win {
namespace {

constexpr wchar_t kWindowClass[] = L"TamiroMainWindow";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

struct WindowState {
  app::MainWindowSettings settings;
  // Borrowed: the caller's object must outlive the window, which reads the callbacks through this
  // pointer.
  MainWindowEvents* events;
};

// The outer size whose client area is `width` by `height` logical pixels.
SIZE outerSize(HWND window, int width, int height) {
  const UINT dpi = window ? GetDpiForWindow(window) : GetDpiForSystem();
  // At 144 DPI a width of 800 becomes 800 * 144 / 96 = 1200 pixels.
  RECT rect{0, 0, MulDiv(width, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI),
            MulDiv(height, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI)};
  AdjustWindowRectExForDpi(&rect, kStyle, FALSE, 0, dpi);
  // The frame pushes left and top below zero, so the size is a difference, not just right and
  // bottom.
  return {rect.right - rect.left, rect.bottom - rect.top};
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The break below matters: DefWindowProcW must still handle this message, or creation stops.
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_GETMINMAXINFO:
      // This message can arrive before WM_NCCREATE, when no state is stored yet.
      if (state) {
        const SIZE minimum = outerSize(window, state->settings.minWidth, state->settings.minHeight);
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {minimum.cx, minimum.cy};
      }
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      if (state && state->events->resized) {
        RECT client{};
        GetClientRect(window, &client);
        state->events->resized(client);
      }
      return 0;
    case kHandOverMessage:
      if (state && state->events->handOver) state->events->handOver(lParam);
      return 0;
    case kFatalMessage:
      if (state && state->events->fatal) state->events->fatal(lParam);
      return 0;
    case WM_DESTROY:
      delete state;
      // Messages such as WM_NCDESTROY still follow and must find null here, not the freed state.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

Result<HWND> createMainWindow(const app::MainWindowSettings& settings, MainWindowEvents& events) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &windowProcedure;
  windowClass.hInstance = instance;
  // Resource 1 is the icon group (resources/tamiro.rc).
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hIconSm = windowClass.hIcon;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kWindowClass;
  // A class registered by an earlier call is reused.
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail("cannot register the window class (error " + std::to_string(GetLastError()) + ")");
  }
  const SIZE size = outerSize(nullptr, settings.width, settings.height);
  auto* state = new WindowState{settings, &events};
  HWND window = CreateWindowExW(0, kWindowClass, widen(settings.title).c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                size.cx, size.cy, nullptr, nullptr, instance, state);
  if (!window) {
    delete state;
    return fail("cannot create the main window (error " + std::to_string(GetLastError()) + ")");
  }
  // Created at the system DPI; a window that lands on another monitor is sized again.
  const SIZE scaled = outerSize(window, settings.width, settings.height);
  // This call and ShowWindow can send WM_SIZE, so `resized` may run before the caller has the
  // handle.
  SetWindowPos(window, nullptr, 0, 0, scaled.cx, scaled.cy, SWP_NOMOVE | SWP_NOZORDER);
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  return window;
}

}  // namespace tamiro::win
