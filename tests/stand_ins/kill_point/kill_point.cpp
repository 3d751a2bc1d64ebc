// A stand-in loaded into the command-line program (LD_PRELOAD) that kills it
// outright at one step of its work, as a pulled plug or a SIGKILL would: so
// that a test can cut a run short at exactly the point it names, not at
// whatever point a timer happens to hit.
//
// TARNWICK_KILL_AT="mkdir:TEXT" kills the program right after it made a
// folder whose path ends in TEXT; "open:TEXT" kills it as it opens for
// writing a file whose path holds TEXT, before anything is written.
// TARNWICK_KILL_AT_COUNT=N (default 1) picks the Nth such step, and
// TARNWICK_KILL_MARK names a file made just before the kill, so that the
// test knows the point was reached. Only the program itself is watched, not
// the programs it starts.

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Step { MadeFolder, OpenForWriting };

bool watched() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0)
    return false;
  self[n] = '\0';
  const char* name = std::strrchr(self, '/');
  return std::strcmp(name ? name + 1 : self, "tarnwick-cli") == 0;
}

// Called at each step; kills the program at the one named.
void reached(Step step, const char* path) {
  const char* at = std::getenv("TARNWICK_KILL_AT");
  if (!at || !path)
    return;
  const std::string spec = at;
  const std::string prefix = step == Step::MadeFolder ? "mkdir:" : "open:";
  if (spec.compare(0, prefix.size(), prefix) != 0)
    return;
  const std::string text = spec.substr(prefix.size());
  std::string seen = path;
  while (step == Step::MadeFolder && seen.size() > 1 && seen.back() == '/')
    seen.pop_back();
  const bool matches = step == Step::MadeFolder ? seen.size() >= text.size() &&
                                                      seen.compare(seen.size() - text.size(), text.size(), text) == 0
                                                : seen.find(text) != std::string::npos;
  if (!matches || !watched())
    return;
  static int count = 0;
  const char* wanted = std::getenv("TARNWICK_KILL_AT_COUNT");
  if (++count != (wanted ? std::atoi(wanted) : 1))
    return;
  if (const char* mark = std::getenv("TARNWICK_KILL_MARK"))
    if (std::FILE* file = std::fopen(mark, "w"))
      std::fclose(file);
  raise(SIGKILL);
}

template <class Function> Function next(const char* name) { return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name)); }

// The open of any of the system's names, watched: `lead` is the folder
// descriptor of the *at forms.
template <class Function, class... Lead>
int watchedOpen(const char* name, const char* path, int flags, mode_t mode, Lead... lead) {
  if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0)
    reached(Step::OpenForWriting, path);
  return next<Function>(name)(lead..., path, flags, mode);
}

template <class Function, class... Lead>
int watchedMkdir(const char* name, const char* path, mode_t mode, Lead... lead) {
  const int made = next<Function>(name)(lead..., path, mode);
  const int error = errno;
  if (made == 0)
    reached(Step::MadeFolder, path);
  errno = error;
  return made;
}

} // namespace

// The mode is there only where the flags make a file.
#define MODE_OF(flags)                                                                                                 \
  mode_t mode = 0;                                                                                                     \
  if (((flags) & (O_CREAT | O_TMPFILE)) != 0) {                                                                        \
    va_list arguments;                                                                                                 \
    va_start(arguments, flags);                                                                                        \
    mode = static_cast<mode_t>(va_arg(arguments, int));                                                                \
    va_end(arguments);                                                                                                 \
  }

extern "C" {

int open(const char* path, int flags, ...) {
  MODE_OF(flags);
  return watchedOpen<int (*)(const char*, int, ...)>("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  MODE_OF(flags);
  return watchedOpen<int (*)(const char*, int, ...)>("open64", path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  MODE_OF(flags);
  return watchedOpen<int (*)(int, const char*, int, ...)>("openat", path, flags, mode, directory);
}

int openat64(int directory, const char* path, int flags, ...) {
  MODE_OF(flags);
  return watchedOpen<int (*)(int, const char*, int, ...)>("openat64", path, flags, mode, directory);
}

int mkdir(const char* path, mode_t mode) { return watchedMkdir<int (*)(const char*, mode_t)>("mkdir", path, mode); }

int mkdirat(int directory, const char* path, mode_t mode) {
  return watchedMkdir<int (*)(int, const char*, mode_t)>("mkdirat", path, mode, directory);
}

} // extern "C"
