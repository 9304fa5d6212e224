// The program's entry: it binds nothing but the application's Main. The
// process's main thread runs Main to the end, so every call that must come
// from the thread that started the process (the run command's main loop)
// happens there.
#include <string>
#include <vector>

#include "clientapp/main.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return bd::clientapp::Main(std::move(args));
}
