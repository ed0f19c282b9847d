/*
 * Helpers the end-to-end tests use to run HALVEX and wallsim as child processes: temporary folders
 * removed with their content, whole-file reads and writes, a wallsim process held from its ready
 * line until destruction, and one HALVEX run. RunHalvexIn copies the executable into the given
 * folder, starts the copy from a second temporary current folder, waits with a hang guard, then
 * reads MAC.txt, IP.txt and the captured stderr back. CountLines counts the CR LF lines in what
 * was read.
 */
#include "HalvexRun.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace e2e {
namespace {

// wallsim must print its ready line within this time, or the Wallsim constructor stops it and
// throws.
constexpr auto kReadyTimeout = std::chrono::seconds(20);

// A missing path or one that is not a regular file, such as a folder standing in its place, gives
// nullopt rather than empty content.
std::optional<std::string> ReadRegularFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  return ReadFileBytes(path);
}

}  // namespace

TempFolder::TempFolder(const std::string& name_part) {
  std::random_device random;
  // create_directories returns false when the folder already exists, so a name clash tries a fresh
  // random part; after 100 clashes the constructor throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << "e2e-" << getpid() << "-" << std::hex << random() << "-" << name_part;
    path_ = fs::temp_directory_path() / name.str();
    if (fs::create_directories(path_)) return;
  }
  throw std::runtime_error("cannot make a temporary folder for " + name_part);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::string ReadFileBytes(const fs::path& path) {
  // Binary mode keeps CR LF bytes as written; a file that cannot be opened yields an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

Wallsim::Wallsim(const fs::path& exe, std::vector<std::string> args, const fs::path& log_file)
    : log_file_(log_file) {
  std::vector<std::string> argv{exe.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  // The flags are added after the caller's arguments.
  argv.insert(argv.end(), {"--log", log_file.string(), "--duration-ms", "60000"});
  SpawnOptions options;
  options.pipe_stdout = true;
  process_ = std::make_unique<ChildProcess>(argv, options);
  // A throwing constructor runs no destructor, so the child is stopped here (SIGTERM, then SIGKILL
  // after 2 s) before the throw.
  if (!process_->WaitForLine("wallsim: ready", kReadyTimeout)) {
    process_->Stop(std::chrono::seconds(2));
    throw std::runtime_error("wallsim did not get ready");
  }
}

Wallsim::~Wallsim() { process_->Stop(std::chrono::seconds(5)); }

HalvexCommand HalvexUnderTest(const fs::path& built_exe) {
  const char* exe = std::getenv("E2E_HALVEX_EXE");
  const char* launcher = std::getenv("E2E_HALVEX_LAUNCHER");
  // An unset or empty E2E_HALVEX_EXE selects the built executable with no launcher; an unset
  // launcher gives an empty path.
  if (exe == nullptr || *exe == '\0') return {built_exe, {}};
  return {exe, launcher != nullptr ? launcher : ""};
}

HandoffRun RunHalvexIn(const HalvexCommand& halvex, const fs::path& folder,
                       std::chrono::milliseconds timeout) {
  // overwrite_existing lets the folder already hold a copy from an earlier run.
  const fs::path copy = folder / halvex.exe.filename();
  fs::copy_file(halvex.exe, copy, fs::copy_options::overwrite_existing);
  // Started from another folder, so files landing in the current folder would be missed.
  const TempFolder elsewhere("cwd");
  const fs::path stderr_file = elsewhere.path() / "stderr.txt";

  SpawnOptions options;
  options.cwd = elsewhere.path();
  options.stderr_file = stderr_file;
  options.stdout_file = elsewhere.path() / "stdout.txt";
  std::vector<std::string> argv{copy.string()};
  // Without a launcher the copy is argv[0]; with one, the launcher comes first and the copy
  // becomes its argument.
  if (halvex.launcher.empty()) {
    options.env = {{"QT_QPA_PLATFORM", "offscreen"}};
  } else {
    argv.insert(argv.begin(), halvex.launcher.string());
  }
  // Declared after `elsewhere`, so the child is killed and reaped before its current folder is
  // removed.
  ChildProcess process(argv, options);

  HandoffRun run;
  run.outcome = process.Wait(timeout);
  // Only a run still going after the timeout is stopped, with 1 s grace.
  if (!run.outcome.finished) process.Stop(std::chrono::seconds(1));
  run.mac_txt = ReadRegularFile(folder / "MAC.txt");
  run.ip_txt = ReadRegularFile(folder / "IP.txt");
  run.stderr_text = ReadFileBytes(stderr_file);
  return run;
}

// Example: "a\r\nb\r\nc" counts 2; text after the last CR LF is not counted, and at += 2 resumes
// past the pair found.
std::size_t CountLines(const std::string& bytes) {
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  return lines;
}

}  // namespace e2e
