// tests/support/TempDir.cpp: temporary folders and file helpers for the file tests.
#include "tests/support/TempDir.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

// Makes a uniquely named folder under the system's temporary directory and removes it again with
// the object. If it cannot be made, path_ stays empty, which callers can test. smallDisk() records
// its mounts in mounts_, so that the destructor can undo them before deleting. The static helpers
// work on whatever path or watch they are given.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "jmold-test-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data())) path_ = name.data();
}

TempDir::~TempDir() {
  // Mounts go first, because a mount point cannot be removed; MNT_DETACH works even while files
  // there are still open.
  for (const std::string& mount : mounts_) umount2(mount.c_str(), MNT_DETACH);
  std::error_code ignored;
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

std::string TempDir::fullDevice() const {
  std::string path = file("full");
  // Fails without the privilege to make devices, and also when the node already exists from an
  // earlier call.
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return "";
  return path;
}

std::string TempDir::smallDisk(const std::string& name, size_t bytes) {
  std::string path = file(name);
  std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  if (mkdir(path.c_str(), 0777) != 0) return "";
  if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) return "";
  mounts_.push_back(path);
  return path;
}

void TempDir::writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A folder that cannot be opened throws here, unlike RunTool::listing(), which returns a marker.
std::string TempDir::entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : "|") + n;
  return out;
}

int TempDir::awaitEvents(int watch, std::string_view prefix) {
  alignas(struct inotify_event) char buf[4096];
  for (;;) {
    struct pollfd p = {watch, POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) return 0;
    ssize_t n = read(watch, buf, sizeof buf);
    if (n <= 0) return 0;
    int count = 0;
    for (char* at = buf; at < buf + n;) {
      auto* e = reinterpret_cast<struct inotify_event*>(at);
      // Events about the watched folder itself carry no name and have len 0.
      if (e->len && std::string_view(e->name).substr(0, prefix.size()) == prefix) ++count;
      // len includes the null padding after the name, so this step lands on the next event.
      at += sizeof(struct inotify_event) + e->len;
    }
    if (count) return count;
  }
}
