/*
 * Answers the program's questions to Windows: single instance and wake calls, folders and names,
 * sealed text, registry values, starting programs, interrupts and crash reports. Results leave as
 * Result values, with text turned from UTF-8 to UTF-16 for the system and back again by Wide and
 * Utf8. A wake passes from WakeInstance through named semaphores to the thread of a
 * SemaphoreListener, which runs the callback and then counts an answer back. Interrupts and
 * crashes arrive from the system without a context argument, so their callback and file path sit
 * in globals, each behind its own mutex. Handles and descriptors belong to small RAII types, so
 * early error returns release them.
 */
#include "platform/win32/system.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wincrypt.h>
#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/ascii.h"
#include "base/files.h"
#include "base/format.h"
#include "base/syserr.h"
#include "platform/errors.h"
#include "platform/win32/wide.h"

namespace bd::platform::win32 {
namespace fs = std::filesystem;
namespace {

// Converts in two calls, the first with no buffer to learn the length. The byte count is passed
// explicitly, so no terminator is counted: "ä" is 2 bytes and gives n = 1. Empty text returns
// early because the system call refuses a length of 0. With flags 0, malformed UTF-8 becomes
// replacement characters instead of an error.
std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// Mirrors Wide: measure, then fill. The two null arguments at the end are required with CP_UTF8,
// which accepts no default character.
std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Reads the calling thread's last error, so call it right after the failing function, before
// another system call can overwrite the code.
Error LastError(std::string_view what) { return Errorf("{}: {}", what, SystemErrorText(::GetLastError())); }

// Asks the shell for a folder by its id; what only words the error message.
Result<fs::path> KnownFolder(REFKNOWNFOLDERID id, std::string_view what) {
  PWSTR path = nullptr;
  const HRESULT hr = ::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  // The system wants the path buffer freed whether the call succeeded or not; freeing null does
  // nothing.
  if (FAILED(hr)) {
    ::CoTaskMemFree(path);
    return Failf("{} folder: {}", what, SystemErrorText(static_cast<uint32_t>(hr)));
  }
  // Copied before the system's buffer is freed.
  fs::path out(path);
  ::CoTaskMemFree(path);
  return out;
}

// Holds the single instance by keeping the named mutex's handle open. The mutex is never owned by
// a thread, so the lock may be released from another thread than the one that took it.
class MutexLock : public InstanceLock {
 public:
  explicit MutexLock(HANDLE h) : h_(h) {}
  ~MutexLock() override { Release(); }
  void Release() override {
    // The exchange empties h_ first, so a second Release, or the destructor after a Release,
    // closes nothing twice.
    if (h_ != nullptr) ::CloseHandle(std::exchange(h_, nullptr));
  }

 private:
  HANDLE h_;
};

// OwnedHandle closes a kernel object's handle on every way out.
class OwnedHandle {
 public:
  // Null is the one value that means "no handle". That fits the tokens, events, mutexes and
  // semaphores kept here, whose calls give null on failure; a file handle, which fails with
  // INVALID_HANDLE_VALUE, would need another test.
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE h) : h_(h) {}
  ~OwnedHandle() {
    if (h_ != nullptr) ::CloseHandle(h_);
  }
  // The source is left null, so exactly one object closes the handle.
  OwnedHandle(OwnedHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&&) = delete;
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HANDLE h_ = nullptr;
};

// How long a wake call waits for its turn and then for the answer.
constexpr DWORD kWakeTimeoutMs = 2000;

// UserOnly is a security descriptor that names this user (the process
// token's) the owner and lets no one else open the object: the wake channel
// is this user's alone, as the Unix socket's mode and peer check make it on
// Linux.
class UserOnly {
 public:
  // Builds the descriptor in three steps: read the user's SID from the process token, write it
  // into a descriptor string, and let the system parse that string.
  static Result<UserOnly> Make() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return Fail(LastError("process token"));
    OwnedHandle owned(token);
    // The first query has no buffer and is expected to fail; it only reports the size, which
    // varies with the length of the SID.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    UserOnly u;
    u.user_.resize(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, u.user_.data(), size, &size)) {
      return Fail(LastError("process token's user"));
    }
    LPWSTR sidText = nullptr;
    if (!::ConvertSidToStringSidW(u.Sid(), &sidText)) return Fail(LastError("process token's user"));
    // In the descriptor language, O: names the owner, D:P a protected access list that inherits
    // nothing, and (A;;GA;;;sid) allows full access to that SID. With this as the only entry,
    // other accounts are granted nothing.
    const std::wstring sddl = std::wstring(L"O:") + sidText + L"D:P(A;;GA;;;" + sidText + L")";
    ::LocalFree(sidText);
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr)) {
      return Fail(LastError("wake channel's security descriptor"));
    }
    u.sd_ = sd;
    return u;
  }
  // TOKEN_USER holds a pointer to a SID inside the same buffer. Moving the vector hands over its
  // heap block without relocating it, so the pointer stays valid; copying the bytes to a new
  // buffer would leave it pointing into the old one.
  UserOnly(UserOnly&& o) noexcept : user_(std::move(o.user_)), sd_(std::exchange(o.sd_, nullptr)) {}
  UserOnly& operator=(UserOnly&&) = delete;
  ~UserOnly() {
    if (sd_ != nullptr) ::LocalFree(sd_);
  }

  PSID Sid() const { return reinterpret_cast<const TOKEN_USER*>(user_.data())->User.Sid; }
  // Filled anew at each call, since sd_ may have moved here from another object. The returned
  // pointer leads to a member, so this object must outlive the system call that uses it. FALSE
  // keeps child processes from inheriting the handle.
  SECURITY_ATTRIBUTES* Attributes() {
    sa_ = {sizeof sa_, sd_, FALSE};
    return &sa_;
  }
  // OwnedByThisUser tells whether the object behind h belongs to this user
  // (and not to one who made it first under the same name).
  bool OwnedByThisUser(HANDLE h) const {
    // owner will point into the descriptor returned in got, so the comparison has to come before
    // got is freed. A failed query counts as "not this user".
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR got = nullptr;
    if (::GetSecurityInfo(h, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                          &got) != ERROR_SUCCESS) {
      return false;
    }
    const bool same = owner != nullptr && ::EqualSid(owner, Sid());
    ::LocalFree(got);
    return same;
  }

 private:
  UserOnly() = default;
  std::vector<unsigned char> user_;
  PSECURITY_DESCRIPTOR sd_ = nullptr;
  SECURITY_ATTRIBUTES sa_{};
};

// The wake channel of name is three objects of this session's namespace: a
// semaphore the callers count their calls up on, one the listener counts its
// answers up on (one answer per call, each after the wake ran), and a mutex
// that lets one caller at a time through, so that a caller takes its own
// answer and never another's.
std::wstring WakeObject(std::string_view name, std::wstring_view part) {
  // For the name "bd" and the part "calls" this gives Local\bd.calls. Listener and callers both
  // build their names here, which is what makes them meet.
  return L"Local\\" + Wide(name) + L"." + std::wstring(part);
}

// Serves the channel on a thread of its own from construction to destruction. The wake callback
// therefore runs on that thread, not on the one that called ListenForWake.
class SemaphoreListener : public WakeListener {
 public:
  SemaphoreListener(OwnedHandle calls, OwnedHandle answers, OwnedHandle stop, std::function<void()> wake)
      : calls_(std::move(calls)), answers_(std::move(answers)), stop_(std::move(stop)) {
    // Started in the body, once the three handles are in place, because Serve reads them at once.
    thread_ = std::thread([this, wake = std::move(wake)] { Serve(wake); });
  }
  ~SemaphoreListener() override {
    ::SetEvent(stop_.get());
    // The join waits for a wake that is still running, and the handles close only afterwards.
    // Destroying the listener from inside its own callback would make the thread join itself.
    thread_.join();
  }

 private:
  void Serve(const std::function<void()>& wake) {
    // The order matters twice: the wait reports the lowest signalled index, and the loop goes on
    // only for index 1, the calls. A stop, or a failed wait, ends it. Each successful wait takes
    // one from the calls semaphore, so three queued calls give three wakes and three answers.
    const HANDLE waits[2] = {stop_.get(), calls_.get()};
    // The stop event comes first, so a stop is seen even with calls waiting.
    while (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
      wake();
      ::ReleaseSemaphore(answers_.get(), 1, nullptr);
    }
  }

  OwnedHandle calls_;
  OwnedHandle answers_;
  OwnedHandle stop_;
  std::thread thread_;
};

// Carries no data; RegisterThread hands it out so that callers hold a tag on this platform too.
class NoTag : public ThreadTag {};

// The user's key store: the current user's registry key "Software\Brannockdale".
constexpr wchar_t kStoreKey[] = L"Software\\Brannockdale";

// QuoteArgument quotes one argument so that the C runtime of the started
// program reads it back as it was (backslashes count only before a quote).
std::wstring QuoteArgument(const std::wstring& a) {
  // An argument without blanks or quotes passes unchanged, backslashes included. The empty one
  // must still be quoted, or it would vanish from the command line.
  if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
  std::wstring out = L"\"";
  // Counts the backslashes seen but not yet written, since how many to write depends on the
  // character that follows them.
  std::size_t slashes = 0;
  for (wchar_t c : a) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Before a quote, each backslash is doubled and one more escapes the quote: one backslash and
    // a quote become three backslashes and a quote. Before other characters the run is written as
    // it was.
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, L'\\');
  out += L'"';
  return out;
}

// The last console event plus one, so that 0 can mean "none yet"; Ctrl+C itself is event 0.
std::atomic<DWORD> g_lastCtrl{0};
std::mutex g_interruptMu;
// Points at the function inside the living CtrlWatch, or is null. Guarded by g_interruptMu.
std::function<void()>* g_onInterrupt = nullptr;

// Records the event before anything else, so LastInterrupt can already name it inside the
// callback. The mutex stays held while the callback runs, which keeps the CtrlWatch that owns it
// from going away meanwhile. FALSE passes the event on to the next handler, by default the one
// that ends the process.
BOOL WINAPI CtrlHandler(DWORD type) {
  g_lastCtrl.store(type + 1);
  std::lock_guard lock(g_interruptMu);
  if (g_onInterrupt == nullptr) return FALSE;
  // Windows calls this on a thread of its own, as the contract asks.
  (*g_onInterrupt)();
  return TRUE;
}

// There is one slot for the callback: a second watch takes it over from the first, and the end of
// either empties it.
class CtrlWatch : public InterruptWatch {
 public:
  explicit CtrlWatch(std::function<void()> fn) : fn_(std::move(fn)) {
    std::lock_guard lock(g_interruptMu);
    g_onInterrupt = &fn_;
  }
  // Unregisters the handler first, then takes the mutex, which waits for a callback in progress;
  // only after that is fn_ destroyed. The callback must not destroy its own watch, as it runs with
  // this mutex held.
  ~CtrlWatch() override {
    ::SetConsoleCtrlHandler(CtrlHandler, FALSE);
    std::lock_guard lock(g_interruptMu);
    g_onInterrupt = nullptr;
  }

 private:
  std::function<void()> fn_;
};

// Guards g_crashFile, which InstallCrashReport sets and WriteCrash reads, possibly on different
// threads.
std::mutex g_crashMu;
std::wstring g_crashFile;

// Writes to stderr first, so the report appears there even when no file is set or it cannot be
// opened. The path is copied under the lock and the lock dropped before the file is touched.
// Appending keeps earlier reports.
void WriteCrash(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::wstring file;
  {
    std::lock_guard lock(g_crashMu);
    file = g_crashFile;
  }
  if (file.empty()) return;
  if (FILE* f = ::_wfopen(file.c_str(), L"ab")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

// FramesHere names the frames of the calling thread as module+offset.
std::string FramesHere() {
  void* frames[48];
  // Skips one frame, this function's own, and takes at most 48.
  const USHORT n = ::RtlCaptureStackBackTrace(1, 48, frames, nullptr);
  std::string out;
  for (USHORT i = 0; i < n; ++i) {
    HMODULE module = nullptr;
    // Stays "?" when the address belongs to no loaded module; module is then null and the offset
    // printed is the whole address.
    wchar_t name[MAX_PATH] = L"?";
    // Finds the module by an address inside it, without raising its reference count, so there is
    // nothing to release afterwards.
    if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCWSTR>(frames[i]), &module)) {
      ::GetModuleFileNameW(module, name, MAX_PATH);
    }
    // Modules may load at a different address in each run; the distance from the module's start
    // stays the same for one build and can be looked up in its symbols.
    const auto offset = reinterpret_cast<uintptr_t>(frames[i]) - reinterpret_cast<uintptr_t>(module);
    out += fmt::format("  {}+0x{:x}\n", PathUtf8(fs::path(name).filename()), offset);
  }
  return out;
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  WriteCrash(fmt::format("crash: exception 0x{:08x} at {}\n{}", static_cast<uint32_t>(r->ExceptionCode),
                         r->ExceptionAddress, FramesHere()));
  // Lets Windows go on with its usual handling of the crash after the report is written.
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

Result<std::unique_ptr<InstanceLock>> System::AcquireSingleInstance(std::string_view name) {
  // "Local\": the lock holds for this user's session.
  const std::wstring wide = L"Local\\" + Wide(name);
  // FALSE: the mutex is created but not owned. Its mere existence is the lock, and Windows removes
  // it when the last handle closes, so a process that crashes leaves no stale lock behind.
  HANDLE h = ::CreateMutexW(nullptr, FALSE, wide.c_str());
  const DWORD err = ::GetLastError();
  // A null handle with access denied means the name is taken by an object this user may not open,
  // which has an error of its own.
  if (h == nullptr) {
    if (err == ERROR_ACCESS_DENIED) return Fail(ErrInstanceAccess());
    return Failf("single instance {}: {}", name, SystemErrorText(err));
  }
  // The call also succeeds when the mutex exists, and returns a handle to the same object. That
  // handle must be closed, or it would keep the name alive after the first instance ends.
  if (err == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(h);
    return Fail(ErrInstanceRunning());
  }
  return std::unique_ptr<InstanceLock>(new MutexLock(h));
}

Result<std::unique_ptr<WakeListener>> System::ListenForWake(std::string_view name, std::function<void()> wake) {
  if (name.empty()) return Failf("wake channel: the name is empty");
  UserOnly user = BD_TRYF(UserOnly::Make(), "wake channel: {}");
  // Either semaphore already there means another listener has the channel.
  auto make = [&](std::wstring_view part) -> Result<OwnedHandle> {
    // Starts at 0, so the listener sleeps until the first call; the high maximum lets calls queue
    // up.
    OwnedHandle h(::CreateSemaphoreW(user.Attributes(), 0, LONG_MAX, WakeObject(name, part).c_str()));
    const DWORD err = ::GetLastError();
    if (!h) return Failf("wake channel {}: {}", name, SystemErrorText(err));
    if (err == ERROR_ALREADY_EXISTS) return Failf("wake channel {}: another instance listens", name);
    return h;
  };
  // If the second semaphore cannot be made, the first one's handle closes on return and the
  // channel is not left half open.
  OwnedHandle calls = BD_TRY(make(L"calls"));
  OwnedHandle answers = BD_TRY(make(L"answers"));
  // Manual reset and unnamed: once set it stays set, and no other process can find it by name.
  OwnedHandle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop) return Fail(LastError("wake channel's stop event"));
  return std::unique_ptr<WakeListener>(
      new SemaphoreListener(std::move(calls), std::move(answers), std::move(stop), std::move(wake)));
}

Result<void> System::WakeInstance(std::string_view name) {
  if (name.empty()) return Failf("wake: the name is empty");
  UserOnly user = BD_TRYF(UserOnly::Make(), "wake: {}");
  // One right for each use below: waiting on a semaphore, counting it up, and reading its owner.
  constexpr DWORD kAccess = SYNCHRONIZE | SEMAPHORE_MODIFY_STATE | READ_CONTROL;
  OwnedHandle calls(::OpenSemaphoreW(kAccess, FALSE, WakeObject(name, L"calls").c_str()));
  OwnedHandle answers(::OpenSemaphoreW(kAccess, FALSE, WakeObject(name, L"answers").c_str()));
  if (!calls || !answers) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) return Failf("wake: no running instance listens");
    return Failf("wake: {}", SystemErrorText(err));
  }
  // Checked before the first count is added, so a channel of another account is neither called nor
  // believed.
  if (!user.OwnedByThisUser(calls.get()) || !user.OwnedByThisUser(answers.get())) {
    return Failf("wake: the listener runs as another user");
  }
  OwnedHandle turn(::CreateMutexW(user.Attributes(), FALSE, WakeObject(name, L"caller").c_str()));
  if (!turn) return Fail(LastError("wake: the callers' mutex"));
  // A caller that died holding the mutex leaves it abandoned: ours all the same.
  const DWORD got = ::WaitForSingleObject(turn.get(), 2 * kWakeTimeoutMs);
  if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) return Failf("wake: another call does not end");
  // An answer left by a call that gave up waiting is not this call's.
  while (::WaitForSingleObject(answers.get(), 0) == WAIT_OBJECT_0) {
  }
  // The answer is awaited while the mutex is held, so no other caller can take it. The outcome is
  // kept in a variable so that the mutex is released on success and failure alike.
  const bool answered = ::ReleaseSemaphore(calls.get(), 1, nullptr) &&
                        ::WaitForSingleObject(answers.get(), kWakeTimeoutMs) == WAIT_OBJECT_0;
  ::ReleaseMutex(turn.get());
  if (!answered) return Failf("wake: the running instance did not answer");
  return Ok();
}

// A console program is started with its parent's console already.
void System::AttachParentConsole() {}

void System::EnableDpiAwareness() {
  // Per monitor, version 2 (Windows 10 1703): the system scales nothing of
  // ours, tells each window of a new DPI with WM_DPICHANGED and its suggested
  // rectangle, and answers every geometry in physical pixels.
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  // Looked up at run time because older systems lack the function, and importing it directly would
  // keep the program from loading there. The static keeps the result for later calls.
  static const auto setContext = SystemFunction<SetContextFn>(L"user32.dll", "SetProcessDpiAwarenessContext");
  if (setContext != nullptr && setContext(kPerMonitorAwareV2)) return;
  // Windows 8.1: per monitor as first made (no scaled dialogs or menus).
  using SetAwarenessFn = HRESULT(WINAPI*)(int);
  static const auto setAwareness = SystemFunction<SetAwarenessFn>(L"shcore.dll", "SetProcessDpiAwareness");
  constexpr int kProcessPerMonitorAware = 2;
  if (setAwareness != nullptr && SUCCEEDED(setAwareness(kProcessPerMonitorAware))) return;
  // Older systems: the screen's one DPI.
  ::SetProcessDPIAware();
}

std::string DpiAwareness() {
  using ThreadContextFn = HANDLE(WINAPI*)();
  using AwarenessFn = int(WINAPI*)(HANDLE);
  using EqualFn = BOOL(WINAPI*)(HANDLE, HANDLE);
  static const auto threadContext = SystemFunction<ThreadContextFn>(L"user32.dll", "GetThreadDpiAwarenessContext");
  static const auto awarenessOf = SystemFunction<AwarenessFn>(L"user32.dll", "GetAwarenessFromDpiAwarenessContext");
  static const auto equal = SystemFunction<EqualFn>(L"user32.dll", "AreDpiAwarenessContextsEqual");
  if (threadContext == nullptr || awarenessOf == nullptr) {
    return ::IsProcessDPIAware() ? "system" : "unaware";
  }
  // The context is an opaque value that need not equal the constant bit for bit, hence the
  // system's own comparison. Version 2 is asked about first, since awarenessOf gives 2 for both
  // per-monitor versions.
  HANDLE context = threadContext();
  if (equal != nullptr && equal(context, kPerMonitorAwareV2)) return "per monitor v2";
  switch (awarenessOf(context)) {
    case 0:
      return "unaware";
    case 1:
      return "system";
    case 2:
      return "per monitor";
    default:
      return "unknown";
  }
}

Result<fs::path> System::ExecutablePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return Fail(LastError("executable path"));
    // On success n leaves out the terminator and is smaller than the buffer. n equal to the size
    // means the path was cut off, so the buffer grows, 260 to 520 and on, and the call is
    // repeated.
    if (n < buf.size()) {
      buf.resize(n);
      return fs::path(buf);
    }
    buf.resize(buf.size() * 2);
  }
}

Result<fs::path> System::WorkingFolder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  if (ec) return Failf("working folder: {}", ec.message());
  return p;
}

Result<void> System::ChangeWorkingFolder(const fs::path& dir) {
  std::error_code ec;
  fs::current_path(dir, ec);
  if (ec) return Failf("change folder to {}: {}", Quote(PathUtf8(dir)), ec.message());
  return Ok();
}

Result<fs::path> System::CacheFolder() { return KnownFolder(FOLDERID_LocalAppData, "local application data"); }
// Local application data is not emptied by Windows' cache cleaning.
Result<fs::path> System::DataFolder() { return CacheFolder(); }

Result<fs::path> System::DesktopFolder() {
  // Falls back to the user's profile folder when the desktop cannot be found; only a failure of
  // both is returned.
  if (auto d = KnownFolder(FOLDERID_Desktop, "desktop")) return d;
  return KnownFolder(FOLDERID_Profile, "profile");
}

Result<std::string> System::HostName() {
  wchar_t buf[MAX_COMPUTERNAME_LENGTH + 1];
  // Goes in as the buffer's size with the terminator and comes back as the name's length without
  // it.
  DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
  if (!::GetComputerNameW(buf, &n)) return Fail(LastError("host name"));
  return Utf8(std::wstring_view(buf, n));
}

std::string System::UiLanguage() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return {};
  // "de-DE" is lowered to "de-de" and cut to "de". Languages with three letters, such as "fil-PH",
  // give an empty string, as does a failed query.
  std::string lang = LowerAscii(Utf8(name));
  const std::size_t dash = lang.find('-');
  if (dash != std::string::npos) lang.resize(dash);
  return lang.size() == 2 ? lang : std::string();
}

std::optional<std::string> System::LookupEnv(std::string_view name) {
  const std::wstring wide = Wide(name);
  // The size asked for includes the terminator, so a variable set to nothing gives 1 and an empty
  // string, while an unset one gives 0 and no value. The second call returns the length without
  // the terminator, which trims value.
  const DWORD n = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring value(n, L'\0');
  const DWORD got = ::GetEnvironmentVariableW(wide.c_str(), value.data(), n);
  value.resize(got);
  return Utf8(value);
}

uint32_t System::ProcessId() { return static_cast<uint32_t>(::GetCurrentProcessId()); }

// Sealed with the Data Protection API: only this user on this machine opens it.
Result<std::string> System::Seal(std::string_view plain) {
  // The blob type has no const form; the input is only read. CRYPTPROTECT_UI_FORBIDDEN makes the
  // call fail instead of showing a prompt.
  DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
  DATA_BLOB out{};
  if (!::CryptProtectData(&in, L"Brannockdale", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return Fail(LastError("seal"));
  }
  std::string sealed(reinterpret_cast<const char*>(out.pbData), out.cbData);
  ::LocalFree(out.pbData);
  return sealed;
}

Result<std::string> System::Unseal(std::string_view sealed) {
  DATA_BLOB in{static_cast<DWORD>(sealed.size()), reinterpret_cast<BYTE*>(const_cast<char*>(sealed.data()))};
  DATA_BLOB out{};
  if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return Fail(LastError("unseal"));
  }
  // The system's buffer holds the plain text, so it is overwritten once copied and before it is
  // freed. The returned string is the caller's to look after.
  std::string plain(reinterpret_cast<const char*>(out.pbData), out.cbData);
  ::SecureZeroMemory(out.pbData, out.cbData);
  ::LocalFree(out.pbData);
  return plain;
}

Result<std::string> System::ReadUserValue(std::string_view name) {
  const std::wstring wide = Wide(name);
  DWORD size = 0;
  // This call only measures, in bytes. A missing key and a missing value both come back as
  // ErrNoValue, so callers can tell "never written" from a failed read.
  LSTATUS rc = ::RegGetValueW(HKEY_CURRENT_USER, kStoreKey, wide.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size);
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return Fail(ErrNoValue());
  if (rc != ERROR_SUCCESS) return Failf("key store: read {}: {}", name, SystemErrorText(static_cast<uint32_t>(rc)));
  // Bytes become characters, with one to spare: 6 bytes give room for 4. The surplus zeros are cut
  // at the first terminator below, so a value of "" reads back as "".
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  rc = ::RegGetValueW(HKEY_CURRENT_USER, kStoreKey, wide.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &size);
  if (rc != ERROR_SUCCESS) return Failf("key store: read {}: {}", name, SystemErrorText(static_cast<uint32_t>(rc)));
  value.resize(wcsnlen(value.c_str(), value.size()));
  return Utf8(value);
}

Result<void> System::WriteUserValue(std::string_view name, std::string_view value) {
  const std::wstring wideName = Wide(name);
  const std::wstring wideValue = Wide(value);
  // Creates the key if it is missing. The size is in bytes and includes the terminator: "ab" is
  // passed as (2 + 1) * 2 = 6.
  const LSTATUS rc = ::RegSetKeyValueW(HKEY_CURRENT_USER, kStoreKey, wideName.c_str(), REG_SZ, wideValue.c_str(),
                                       static_cast<DWORD>((wideValue.size() + 1) * sizeof(wchar_t)));
  if (rc != ERROR_SUCCESS) return Failf("key store: write {}: {}", name, SystemErrorText(static_cast<uint32_t>(rc)));
  return Ok();
}

// Reports only whether the program could be started; it neither waits for it nor learns its exit
// code. The program gets this process's environment and working folder but none of its handles.
Result<void> System::StartProgram(const Program& p) {
  // By convention the program's own path is the first argument. The line stays in a non-const
  // string because CreateProcessW may write into the buffer it is given.
  std::wstring line = QuoteArgument(p.path.wstring());
  for (const std::string& a : p.args) line += L" " + QuoteArgument(Wide(a));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  DWORD flags = CREATE_UNICODE_ENVIRONMENT;
  if (p.console == Console::kHidden) flags |= CREATE_NO_WINDOW;
  if (p.console == Console::kOwnTerminal) flags |= CREATE_NEW_CONSOLE;
  // A bare name is looked up on the search path; a path is taken as it is.
  const std::wstring app = p.path.has_parent_path() ? p.path.wstring() : std::wstring();
  if (!::CreateProcessW(app.empty() ? nullptr : app.c_str(), line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                        nullptr, &si, &pi)) {
    return Fail(LastError(fmt::format("start {}", Quote(PathUtf8(p.path)))));
  }
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return Ok();
}

Result<void> System::OpenUrl(std::string_view url) {
  // The shell's "open" starts programs and documents as readily as web pages, so only two schemes
  // go through. Text without a colon gives an empty scheme and is refused; "HTTPS:" is lowered and
  // accepted.
  const std::size_t colon = url.find(':');
  const std::string scheme = LowerAscii(url.substr(0, colon == std::string_view::npos ? 0 : colon));
  if (scheme != "http" && scheme != "https") {
    return Failf("open {}: only http and https addresses are opened", Quote(url));
  }
  for (char c : url) {
    // The cast matters where char is signed: bytes of UTF-8 letters, 0x80 and up, would be
    // negative there and be taken for control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
      return Failf("open {}: the address holds spaces or control characters", Quote(url));
    }
  }
  const std::wstring wide = Wide(url);
  const auto rc = reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr,
                                                            SW_SHOWNORMAL));
  // ShellExecuteW returns a number dressed as a handle; values above 32 mean success.
  if (rc <= 32) return Failf("open {}: the browser could not be started (error {})", Quote(url), rc);
  return Ok();
}

Result<void> System::OpenFolder(const fs::path& dir) {
  std::error_code ec;
  // An error while looking, such as a missing drive, also gives false and ends here.
  if (!fs::is_directory(dir, ec)) return Failf("open folder {}: not an existing folder", Quote(PathUtf8(dir)));
  const fs::path abs = fs::absolute(dir, ec);
  if (ec) return Failf("open folder {}: {}", Quote(PathUtf8(dir)), ec.message());
  const auto rc = reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"explore", abs.c_str(), nullptr, nullptr,
                                                            SW_SHOWNORMAL));
  if (rc <= 32) return Failf("open folder {}: the file browser could not be started (error {})",
                             Quote(PathUtf8(dir)), rc);
  return Ok();
}

Result<void> System::RevealFile(const fs::path& file) {
  std::error_code ec;
  // A folder is refused as well, since this call is for showing a file within its folder.
  if (!fs::exists(file, ec) || fs::is_directory(file, ec)) {
    return Failf("show file {}: not an existing file", Quote(PathUtf8(file)));
  }
  fs::path abs = fs::absolute(file, ec);
  if (ec) return Failf("show file {}: {}", Quote(PathUtf8(file)), ec.message());
  // The Explorer's own switch opens the folder with the file selected.
  return StartProgram({"explorer.exe", {"/select," + PathUtf8(abs.make_preferred())}, Console::kHidden});
}

Result<std::unique_ptr<InterruptWatch>> System::WatchInterrupt(std::function<void()> onInterrupt) {
  // The callback is in place before the handler is registered, so the first event finds it. If
  // registering fails, destroying watch empties the slot again.
  auto watch = std::make_unique<CtrlWatch>(std::move(onInterrupt));
  if (!::SetConsoleCtrlHandler(CtrlHandler, TRUE)) return Fail(LastError("watch interrupts"));
  return std::unique_ptr<InterruptWatch>(std::move(watch));
}

std::string System::LastInterrupt() {
  // The cases carry the same + 1 as the stored value. An event is recorded only while a watch has
  // the handler registered, and it stays readable after the watch is gone.
  switch (g_lastCtrl.load()) {
    case 0:
      return {};
    case CTRL_C_EVENT + 1:
      return "the console asked the process to end (Ctrl+C)";
    case CTRL_BREAK_EVENT + 1:
      return "the console asked the process to end (Ctrl+Break)";
    case CTRL_CLOSE_EVENT + 1:
      return "the console window was closed";
    case CTRL_LOGOFF_EVENT + 1:
      return "the user is logging off";
    case CTRL_SHUTDOWN_EVENT + 1:
      return "the system is shutting down";
    default:
      return "the console asked the process to end";
  }
}

// Threads are not named in stack dumps yet: the tag only stands for the call.
Result<std::unique_ptr<ThreadTag>> System::RegisterThread(std::string_view) {
  return std::unique_ptr<ThreadTag>(new NoTag());
}

Result<std::string> System::DumpStacks() { return Failf("stack dumps are not built for Windows yet"); }

// A crash (an exception Windows raises, an uncaught C++ exception) writes one
// line with the code and the crashing thread's frames as module+offset.
Result<void> System::InstallCrashReport(const fs::path& crashFile) {
  {
    // Set before the filter is installed, so a crash straight afterwards already finds its file.
    // An empty path leaves the reports on stderr alone.
    std::lock_guard lock(g_crashMu);
    g_crashFile = crashFile.wstring();
  }
  ::SetUnhandledExceptionFilter(CrashFilter);
  std::set_terminate([] {
    WriteCrash(fmt::format("crash: uncaught exception or terminate\n{}", FramesHere()));
    std::abort();
  });
  return Ok();
}

}  // namespace bd::platform::win32
