// The stand-in game under Wine: a Windows program that scripts/x11_try builds
// as MapleStory.exe (x86_64-w64-mingw32-g++) and runs with wine64, so the
// client meets the game as a player's desktop shows it: a window of Wine's,
// its process Wine's loader with the program's Windows path. The window is
// titled "MapleStory" and shows a 24-bit BMP, its client area the picture's
// size at x, y of the screen.
//
//   MapleStory.exe PICTURE.bmp [X Y]
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

namespace {

HBITMAP picture = nullptr;
int width = 0, height = 0;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, picture);
      BitBlt(dc, 0, 0, width, height, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      EndPaint(w, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) return 2;
  picture = static_cast<HBITMAP>(LoadImageW(nullptr, argv[1], IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (picture == nullptr) return 1;
  BITMAP bm{};
  GetObjectW(picture, sizeof bm, &bm);
  width = bm.bmWidth;
  height = bm.bmHeight;
  const int x = argc >= 4 ? _wtoi(argv[2]) : 0, y = argc >= 4 ? _wtoi(argv[3]) : 0;

  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = L"MapleStoryClass";
  RegisterClassW(&wc);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT r{x, y, x + width, y + height};
  AdjustWindowRect(&r, style, FALSE);
  HWND w = CreateWindowW(L"MapleStoryClass", L"MapleStory", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         nullptr, nullptr, instance, nullptr);
  if (w == nullptr) return 1;
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
