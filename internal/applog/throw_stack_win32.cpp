// The stack of a failing task on Windows (see throw_stack_posix.cpp for why
// it is taken at the throw). The linker sends every C++ throw here
// (--wrap=__cxa_throw, set in this package's CMakeLists.txt): the throwing
// thread's frames are recorded and the runtime's own __cxa_throw goes on.
// Frames are written as the function, from the COFF symbol table the linker
// leaves in the program file (none in a stripped one), and module+offset.
#include <windows.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "applog/detail.h"
#include "base/files.h"

namespace bd::applog::detail {
namespace {

constexpr int kMaxThrowFrames = 62;  // RtlCaptureStackBackTrace's limit

thread_local void* throwFrames[kMaxThrowFrames];
thread_local int throwFrameCount = 0;

// Functions is a module's functions by their offset in the loaded image,
// read from its file's COFF symbol table; empty when it has none.
using Functions = std::vector<std::pair<uint32_t, std::string>>;

// Headers is the module's headers as loaded (the headers are in memory; the
// symbol table only in the file); null when they are not a program's.
const IMAGE_NT_HEADERS* Headers(HMODULE module) {
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return nt->Signature == IMAGE_NT_SIGNATURE ? nt : nullptr;
}

Functions ReadFunctions(HMODULE module, const std::filesystem::path& file) {
  const IMAGE_NT_HEADERS* nt = Headers(module);
  if (nt == nullptr) return {};
  const IMAGE_FILE_HEADER& head = nt->FileHeader;
  if (head.PointerToSymbolTable == 0 || head.NumberOfSymbols == 0) return {};
  const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);

  std::ifstream in(file, std::ios::binary);
  if (!in.seekg(head.PointerToSymbolTable)) return {};
  std::vector<unsigned char> symbols(std::size_t{head.NumberOfSymbols} * IMAGE_SIZEOF_SYMBOL);
  uint32_t stringsSize = 0;
  if (!in.read(reinterpret_cast<char*>(symbols.data()), static_cast<std::streamsize>(symbols.size())) ||
      !in.read(reinterpret_cast<char*>(&stringsSize), sizeof stringsSize) || stringsSize < 4) {
    return {};
  }
  // The string table's size counts its own four bytes.
  std::string strings(stringsSize, '\0');
  if (!in.read(strings.data() + 4, stringsSize - 4)) return {};

  Functions out;
  for (std::size_t i = 0; i < head.NumberOfSymbols; ++i) {
    IMAGE_SYMBOL sym;
    std::memcpy(&sym, symbols.data() + i * IMAGE_SIZEOF_SYMBOL, sizeof sym);
    const std::size_t aux = sym.NumberOfAuxSymbols;
    const bool function = ISFCN(sym.Type) && sym.SectionNumber > 0 && sym.SectionNumber <= head.NumberOfSections &&
                          (sym.StorageClass == IMAGE_SYM_CLASS_EXTERNAL || sym.StorageClass == IMAGE_SYM_CLASS_STATIC);
    if (function) {
      std::string name;
      if (sym.N.Name.Short != 0) {
        const char* shortName = reinterpret_cast<const char*>(sym.N.ShortName);
        name.assign(shortName, strnlen(shortName, sizeof sym.N.ShortName));
      } else if (sym.N.Name.Long < strings.size()) {
        name = strings.c_str() + sym.N.Name.Long;
      }
      if (!name.empty()) out.emplace_back(sections[sym.SectionNumber - 1].VirtualAddress + sym.Value, std::move(name));
    }
    i += aux;
  }
  std::sort(out.begin(), out.end());
  return out;
}

// FunctionAt names the function around offset in module, demangled; empty
// when the module's file lists none before it, or offset lies outside it
// (the system answers a null frame with the program's own module).
std::string FunctionAt(HMODULE module, const std::filesystem::path& file, uintptr_t offset) {
  const IMAGE_NT_HEADERS* nt = Headers(module);
  if (nt == nullptr || offset >= nt->OptionalHeader.SizeOfImage) return {};
  static std::mutex mu;
  static std::map<HMODULE, std::shared_ptr<const Functions>> read;
  std::shared_ptr<const Functions> functions;
  {
    std::lock_guard lock(mu);
    auto& slot = read[module];
    if (!slot) slot = std::make_shared<const Functions>(ReadFunctions(module, file));
    functions = slot;
  }
  auto after = std::upper_bound(functions->begin(), functions->end(), offset,
                                [](uintptr_t o, const auto& f) { return o < f.first; });
  if (after == functions->begin()) return {};
  const std::string& mangled = std::prev(after)->second;
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? std::string(name.get()) : mangled;
}

}  // namespace

void ForgetThrowStack() { throwFrameCount = 0; }

std::string FormatFrames(void* const* frames, int n) {
  std::string out;
  for (int i = 0; i < n; i++) {
    HMODULE module = nullptr;
    wchar_t name[MAX_PATH] = L"?";
    if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCWSTR>(frames[i]), &module)) {
      ::GetModuleFileNameW(module, name, MAX_PATH);
    }
    const auto offset = reinterpret_cast<uintptr_t>(frames[i]) - reinterpret_cast<uintptr_t>(module);
    const std::filesystem::path file(name);
    const std::string function = module != nullptr ? FunctionAt(module, file, offset) : std::string();
    out += fmt::format("  {}{}({}+0x{:x})\n", function, function.empty() ? "" : " ", PathUtf8(file.filename()),
                       offset);
  }
  return out;
}

std::string ThrowStack() {
  if (throwFrameCount == 0) {
    void* frames[kMaxThrowFrames];
    const int n = ::RtlCaptureStackBackTrace(0, kMaxThrowFrames, frames, nullptr);
    return "(taken where the failure was caught)\n" + FormatFrames(frames, n);
  }
  return FormatFrames(throwFrames, throwFrameCount);
}

}  // namespace bd::applog::detail

extern "C" {

[[noreturn]] void __real___cxa_throw(void* obj, void* type, void (*dest)(void*));

[[noreturn]] void __wrap___cxa_throw(void* obj, void* type, void (*dest)(void*)) {
  using namespace bd::applog::detail;
  // Skips this frame: the stack starts where the throw was written.
  throwFrameCount = ::RtlCaptureStackBackTrace(1, kMaxThrowFrames, throwFrames, nullptr);
  __real___cxa_throw(obj, type, dest);
}

}  // extern "C"
