// tag/TCprogramNames.h: the names of one program. Every source of a program is
// converted on its own; this gathers, per name space, each marked name with its
// uses in all sources and every name reserved in any of them, and gives each
// marked name the generated name every source is to use.
#ifndef JMOLD_TAG_TCPROGRAMNAMES_H
#define JMOLD_TAG_TCPROGRAMNAMES_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rename/TCrenameTable.h"
#include "text/TCnameKey.h"

class TCprogramNames {
 public:
  // Adds what the two tables of one converted source hold.
  void add(const TCrenameTable& functions, const TCrenameTable& variables);
  // The names file: in each name space the names in order of descending uses (ties
  // in code order) take the generator's names one after another, skipping every
  // name reserved in any source, so the most used names get the shortest. The
  // bytes depend only on what was added, not on the order it was added in.
  std::string format() const;

 private:
  // Ordered containers of keys (text/TCnameKey.h): the uses in the code order of
  // the map file; their cost stays logarithmic whatever names a source holds.
  struct Space {
    std::map<std::string, uint64_t, TCnameKey::Before> uses;
    std::set<std::string> reserved;  // one key per name, so byte order will do
    void add(const TCrenameTable& table);
    // The entries ascending by source, each with its assigned name; the new names
    // are kept in *names, which must outlive the entries.
    std::vector<TCrenameEntry> assign(std::vector<std::string>* names) const;
  };
  Space functions_;
  Space variables_;
};

#endif  // JMOLD_TAG_TCPROGRAMNAMES_H
