// tag/TCframeIndex.cpp: the tree of folders below each base name, and the files a
// frame's package selects in it.
#include "tag/TCframeIndex.h"

#include <cassert>
#include <utility>

namespace {

const std::vector<size_t> kNoFiles;

// The path up to its last "/".
std::string_view folderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return path.substr(0, slash == std::string_view::npos ? 0 : slash);
}

}  // namespace

TCframeIndex::TCframeIndex() : nodes_(1) {}

void TCframeIndex::add(size_t entry, std::string_view path) {
  assert(entry == placingOf_.size() && "files are numbered in the order added");
  size_t baseNode = child(kRoot, path.substr(path.rfind('/') + 1), true);
  placingOf_.push_back(placings_.size());
  placings_.push_back(Placing{std::string(folderOf(path)), baseNode, entry});
  place(placings_.size() - 1);
}

void TCframeIndex::replace(size_t entry, std::string_view path) {
  size_t old = placingOf_[entry];
  forget(old);
  if (placings_[old].folder == folderOf(path)) return;
  placings_[old].alive = false;
  placingOf_[entry] = placings_.size();
  placings_.push_back(Placing{std::string(folderOf(path)), placings_[old].baseNode, entry});
  place(placings_.size() - 1);
}

void TCframeIndex::place(size_t placing) {
  for (size_t node = placings_[placing].baseNode;;) {
    Node& n = nodes_[node];
    n.placings.push_back(placing);
    n.narrowed = false;
    if (!n.expanded) return;
    std::string_view name = nextFolder(node, placing);
    if (name.empty()) return;
    node = child(node, name, true);
  }
}

void TCframeIndex::forget(size_t placing) {
  for (size_t node = placings_[placing].baseNode; node != kNone;) {
    Node& n = nodes_[node];
    n.narrowed = false;
    std::string_view name = n.expanded ? nextFolder(node, placing) : std::string_view();
    node = name.empty() ? kNone : child(node, name, false);
  }
}

const std::vector<size_t>& TCframeIndex::candidates(std::string_view base,
                                                    std::string_view packagePath,
                                                    const std::function<bool(size_t)>& declares) {
  size_t node = child(kRoot, base, false);
  if (node != kNone && !packagePath.empty()) node = descend(node, packagePath);
  if (node == kNone) return kNoFiles;
  Node& n = nodes_[node];
  if (n.narrowed) return n.chosen;
  n.chosen.clear();
  for (size_t placing : n.placings) {
    if (placings_[placing].alive) n.chosen.push_back(placings_[placing].entry);
  }
  // A class of the default package fits files in package folders too (Main.java
  // beside program/Main.java), and folders need not follow packages: the frame
  // names its package exactly, so a file that declares another one is no match.
  if (n.chosen.size() > 1) std::erase_if(n.chosen, [&](size_t i) { return !declares(i); });
  n.narrowed = true;
  return n.chosen;
}

size_t TCframeIndex::descend(size_t node, std::string_view packagePath) {
  for (std::string_view rest = packagePath;;) {
    size_t slash = rest.rfind('/');
    // An empty name ("a//b") is no folder's: the paths hold no empty component.
    std::string_view name = rest.substr(slash == std::string_view::npos ? 0 : slash + 1);
    if (!nodes_[node].expanded) expand(node);
    node = name.empty() ? kNone : child(node, name, false);
    if (node == kNone || slash == std::string_view::npos) return node;
    rest = rest.substr(0, slash);
  }
}

void TCframeIndex::expand(size_t node) {
  Node& n = nodes_[node];
  for (size_t placing : n.placings) {
    std::string_view name = placings_[placing].alive ? nextFolder(node, placing) : "";
    if (!name.empty()) nodes_[child(node, name, true)].placings.push_back(placing);
  }
  n.expanded = true;
}

std::string_view TCframeIndex::nextFolder(size_t node, size_t placing) const {
  std::string_view left(placings_[placing].folder);
  left.remove_suffix(nodes_[node].consumed);
  return left.substr(left.rfind('/') + 1);  // npos + 1 is 0: "" when nothing is left
}

size_t TCframeIndex::child(size_t node, std::string_view name, bool create) {
  std::string key(reinterpret_cast<const char*>(&node), sizeof node);
  key.append(name);
  auto found = children_.find(key);
  if (found != children_.end()) return found->second;
  if (!create) return kNone;
  // Below the root the name is a base name, of no folder.
  size_t consumed = node == kRoot ? 0 : nodes_[node].consumed + 1 + name.size();
  nodes_.emplace_back();
  nodes_.back().consumed = consumed;
  children_.emplace(std::move(key), nodes_.size() - 1);
  return nodes_.size() - 1;
}
