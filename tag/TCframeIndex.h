// tag/TCframeIndex.h: which converted files a stack frame may point into. A frame
// names only a file's base name and its class's package, so the files of one base
// name are kept in a tree of their folders read from the last one up ("game", then
// "app" for /w/app/game/Main.java). The tree grows only as deep as frames ask, and
// what a frame's package selects is worked out once: a log of many frames against
// a list of many files of one name costs the sum of their sizes, not the product.
#ifndef JMOLD_TAG_TCFRAMEINDEX_H
#define JMOLD_TAG_TCFRAMEINDEX_H

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/TChash.h"

class TCframeIndex {
 public:
  TCframeIndex();

  // Adds file number entry, which must be the number of files added so far, at
  // path: absolute, without "", "." and ".." components.
  void add(size_t entry, std::string_view path);
  // File number entry was given anew, at path (the same, or one that reached the
  // same file through a link): what candidates() worked out with it is worked out
  // again, so its package is asked for again. Its folders become path's; it stays
  // a file of the base name it was added with.
  void replace(size_t entry, std::string_view path);
  // The files, in the order placed (a file replaced with other folders is placed
  // again), that a frame naming base in a class of the package at packagePath
  // ("app/game") may point into: those of that base name whose folder ends in
  // packagePath's folders, any folder for the default package ""; when that
  // leaves more than one, only those for which declares(entry) is true (the file
  // declares the package). Worked out once for a base name and a package; the
  // reference is valid until the next add() or replace().
  const std::vector<size_t>& candidates(std::string_view base, std::string_view packagePath,
                                        const std::function<bool(size_t)>& declares);

 private:
  // One placing of a file in the tree; a file placed again in other folders
  // leaves its old placing dead where it was.
  struct Placing {
    std::string folder;  // the file's path up to its last "/"
    size_t baseNode;     // the node of the base name it was added with
    size_t entry;
    bool alive = true;
  };
  struct Node {
    std::vector<size_t> placings;  // those below it, in the order placed
    size_t consumed = 0;           // bytes at the end of their folders it stands for ("/app/game")
    bool expanded = false;         // its children hold every placing below it with a folder left
    bool narrowed = false;         // chosen holds what candidates() gives for it
    std::vector<size_t> chosen;
  };

  // Puts a placing into its base name's node and every node made below it for
  // its folders; those below are made when a frame first asks for them.
  void place(size_t placing);
  // Forgets what candidates() worked out in the nodes of a placing.
  void forget(size_t placing);
  // The node below node for the folder (or, below the root, the base name)
  // name; kNone when there is none and create is false.
  size_t child(size_t node, std::string_view name, bool create);
  // The placing's folder one above those node stands for; empty when none is left.
  std::string_view nextFolder(size_t node, size_t placing) const;
  // Gives node its children, each live placing going to the one of its next folder.
  void expand(size_t node);
  // The node of a package's folders below a base name's node; kNone when no
  // file lies in such folders.
  size_t descend(size_t node, std::string_view packagePath);

  static constexpr size_t kRoot = 0;
  static constexpr size_t kNone = static_cast<size_t>(-1);
  std::deque<Node> nodes_;  // a deque: a reference to a node stays valid as nodes are added
  // Node number and name in one key: the node's bytes, then the name.
  std::unordered_map<std::string, size_t, TCbytesHash> children_;
  std::vector<Placing> placings_;
  std::vector<size_t> placingOf_;  // each file's live placing
};

#endif  // JMOLD_TAG_TCFRAMEINDEX_H
